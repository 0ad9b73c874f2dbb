/*
 * Colours a keyed symbol from two flags that SetPortState replaces together; an alarm outranks a
 * port in use.
 */
#include "instrument/manual/MCCtrlLPChamber.h"

CMCCtrlLPChamber::CMCCtrlLPChamber(char letter) : CMCCtrlBitmap(kBitmap, 3, false, 0, 0, true, letter) {
    SetKeyed(true);
}

COLORREF CMCCtrlLPChamber::GetFillColour() const {
    if (m_alarm)
        return kRed;
    return m_inUse ? kGrey : kWhite;
}

void CMCCtrlLPChamber::SetPortState(bool inUse, bool alarm) {
    m_inUse = inUse ? 1 : 0;
    m_alarm = alarm ? 1 : 0;
}
