#pragma once
// The dialog fonts every form shares, and the size of a dialog template before it is shown.
// "MS Shell Dlg" is mapped by the window layer to a font Debian ships, so layouts are the same on
// every machine. Both fonts are made on first use and live to the end of the program.
#include "platform/window/GdiObjects.h"

// "MS Shell Dlg" at 8 points.
CFont* GetDialogFont();
const TEXTMETRIC& GetDialogFontMetrics();
// The same face at 8 points, heavy (weight 900): titles and drawn texts.
CFont* GetDialogLogFont();
const TEXTMETRIC& GetDialogTextMetrics();

struct SDialogTemplateSize {
    int width = 0;
    int height = 0;
    bool ok = false;
};

// The pixel size of a dialog template in its own font. A template that does not exist gives a zero
// size, and message 1771 tells the user.
SDialogTemplateSize MeasureDialogTemplate(UINT templateId);
CSize MeasureDialogTemplateSize(UINT templateId);
