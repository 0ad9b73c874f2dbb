#pragma once
// Mouse cursors of the resource module (CURSOR statements naming PNG files in res/; the hot spot
// is the picture's centre), shown over a window's client area.
#include "platform/runtime/WinTypes.h"

class CWnd;

// Shows the cursor over the window until another is set; FALSE when the window or the cursor
// resource is missing (the window's cursor is then unchanged).
BOOL SetWindowCursor(CWnd* wnd, UINT cursorId);
// Takes the window's own cursor back: the standard arrow shows over it again; FALSE without a
// window.
BOOL SetWindowArrowCursor(CWnd* wnd);

namespace NPlatform {

// The resource id of the cursor last set over the window, 0 for none (the arrow).
UINT GetWindowCursorId(const CWnd* wnd);

} // namespace NPlatform
