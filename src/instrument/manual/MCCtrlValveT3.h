#pragma once
// An isolation valve of the instrument: opening, closing and pulsing send the manual commands for
// its number; the symbol changes only when the unit reports the new state.
#include "instrument/manual/MCCtrlValve.h"

class CCommManual;

class CMCCtrlValveT3 : public CMCCtrlValve {
public:
    CMCCtrlValveT3(CCommManual* channel, WORD orientation, char letter);

    void Open() override;
    void Close() override;
    // Open, wait 200 ms, close.
    void Pulse() override;

protected:
    CMCCtrlBitmap* MakeClone() const override;

private:
    CCommManual* m_channel;
};
