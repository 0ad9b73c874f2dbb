/*
 * Builds an unselectable, single-frame widget and recognises one at run time by dynamic_cast.
 */
#include "instrument/manual/MCCtrlLED.h"

CMCCtrlLED::CMCCtrlLED(WORD bitmapId, char letter) : CMCCtrlBitmap(bitmapId, 1, false, 0, 0, false, letter) {}

CMCCtrlLED* CMCCtrlLED::FromControl(CMCControl* control) {
    return dynamic_cast<CMCCtrlLED*>(control);
}
