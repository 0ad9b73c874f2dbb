#pragma once
// The character fields of a rich-text format (face, size, colour, effects and the masks saying
// which of them apply): the rich-edit control's format holds them, and a report font describes
// its text with them too.
#include "platform/window/GdiObjects.h"

struct SCharFormatFields {
    UINT cbSize = 0;
    DWORD dwMask = 0;
    DWORD dwEffects = 0;
    // Twips.
    LONG yHeight = 0;
    LONG yOffset = 0;
    COLORREF crTextColor = 0;
    BYTE bCharSet = 0;
    BYTE bPitchAndFamily = 0;
    WCHAR szFaceName[LF_FACESIZE] = {};
};
