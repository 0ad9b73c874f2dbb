#pragma once
// What the form library's frames, views and dialogs do alike with their windows: the tracking
// sizes they hold the window to and the background colour they fill it with.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

class CDC;
class CWnd;

// Sets the tracking sizes of the rectangles that give one; a rectangle of zero width or height
// leaves that size as the system has it. Nothing for a null info.
void ApplyTrackRects(MINMAXINFO* info, const CRect& minRect, const CRect& maxRect);
// Fills the window's client area with the colour; FALSE (nothing erased) without a device context.
BOOL FillClientBackground(CWnd& window, CDC* dc, COLORREF colour);
