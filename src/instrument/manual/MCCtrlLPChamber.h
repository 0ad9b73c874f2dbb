#pragma once
// A low-pressure port chamber: frame 0 free, 1 and 2 for the other port states; filled grey while
// the port is in use and red while the alarm word is set.
#include "instrument/manual/MCCtrlBitmap.h"

class CMCCtrlLPChamber : public CMCCtrlBitmap {
public:
    static constexpr WORD kBitmap = 3007;

    explicit CMCCtrlLPChamber(char letter);

    COLORREF GetFillColour() const override;
    void SetPortState(bool inUse, bool alarm);
    bool IsInUse() const { return m_inUse != 0; }
    bool IsAlarm() const { return m_alarm != 0; }

protected:
    CMCCtrlBitmap* MakeClone() const override { return new CMCCtrlLPChamber(GetLayoutLetter()); }

private:
    BYTE m_inUse = 0;
    BYTE m_alarm = 0;
};
