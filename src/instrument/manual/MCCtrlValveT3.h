#pragma once
// A valve of the instrument: opening, closing and pulsing send the manual commands for its number;
// the symbol changes only when the unit reports the new state.
#include "instrument/manual/MCCtrlValve.h"

class CCommManual;
class CManualCommand;

class CMCCtrlValveT3 : public CMCCtrlValve {
public:
    CMCCtrlValveT3(CCommManual* channel, WORD orientation, char letter);

    void Open() override;
    void Close() override;
    // Open, wait 200 ms, close.
    void Pulse() override;

protected:
    // A valve drawn from its own strip, with the pulse menu.
    CMCCtrlValveT3(CCommManual* channel, WORD bitmapId, WORD orientation, char letter);

    CMCCtrlBitmap* MakeClone() const override;
    // Sends the command on the manual channel; without a channel nothing is sent.
    void Send(CManualCommand command) const;
    CCommManual* GetChannel() const { return m_channel; }

private:
    CCommManual* m_channel;
};
