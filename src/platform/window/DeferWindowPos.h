#pragma once
// A batch of window placements applied in one pass: the rectangles are collected first and then
// set while the parents hold their painting, so that a layout of many children shows once,
// finished. The batch cannot fail; a null batch handle is never returned.
#include "platform/runtime/WinTypes.h"

namespace NPlatform {
class CDeferredWindowPositions;
}

using HDWP = NPlatform::CDeferredWindowPositions*;

// A new batch with room for count entries (a hint; more may be added).
HDWP BeginDeferWindowPos(int count);
// Adds one placement (as SetWindowPos takes it) and answers the batch; a null batch or window
// adds nothing and answers the batch as given.
HDWP DeferWindowPos(HDWP batch, HWND window, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
// Applies every placement with the windows' parents not painting, repaints them once and frees
// the batch. FALSE for a null batch.
BOOL EndDeferWindowPos(HDWP batch);
