#pragma once
// A lamp drawn from its strip's frame alone (no mask), as the diagnostics view shows meters.
#include "instrument/manual/MCCtrlBitmap.h"

class CMCCtrlLED : public CMCCtrlBitmap {
public:
    CMCCtrlLED(WORD bitmapId, char letter);

    // The widget as a lamp when it is one, else null.
    static CMCCtrlLED* FromControl(CMCControl* control);

protected:
    CMCCtrlBitmap* MakeClone() const override { return new CMCCtrlLED(GetBitmapId(), GetLayoutLetter()); }
};
