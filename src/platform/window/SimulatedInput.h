#pragma once
// The user's input, made by tests: key presses and clicks go through the toolkit as real input
// would, so focus moves, pre-translation, the controls' own handling and the notifications all
// run as they do for a person. Works without a window system (QT_QPA_PLATFORM=offscreen). While a
// modal dialog or box runs, clicks and keys aimed at any other window of the program reach
// nothing, as the toolkit drops real input there.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

#include <string_view>

class CWnd;

namespace NPlatform {

// Delivers what the toolkit has pending (focus and activation changes, paints) and the posted
// messages.
void ProcessUiEvents();
// Shows the window's top-level window if hidden, makes it the active window and delivers the
// resulting messages.
void ActivateForTest(CWnd* wnd);
// A key press and release on the focus window: a virtual key (VK_TAB, VK_RETURN, VK_DELETE,
// 'A' ...) with modifiers.
void SimulateKey(UINT vk, bool shift = false, bool control = false, bool alt = false);
// Each character typed on the focus window, as its key (press and release).
void SimulateTyping(std::u16string_view text);
// Puts text on the clipboard and presses Ctrl+V on the focus window.
void SimulatePaste(std::u16string_view text);
// A left click (press and release) in the middle of the window; on a check box or radio button,
// on its box, where the toolkit takes clicks.
void SimulateClick(CWnd* wnd);
// A left click at a point of the window's client area (see CListBox::GetItemRect,
// CHeaderCtrl::GetItemRect, CGridCtrl::GetCellRect), delivered to whatever part of the control is
// there (an item, a heading, a cell), with Ctrl and Shift as given.
void SimulateClickAt(CWnd* wnd, POINT point, bool control = false, bool shift = false);
// The same with the right button.
void SimulateRightClickAt(CWnd* wnd, POINT point);
// A left double click at the point: press, release, double-click press, release.
void SimulateDoubleClickAt(CWnd* wnd, POINT point);
// A left-button drag: press at from, moves in steps along the straight way with the button held,
// release at to; Ctrl and Shift held throughout as given. The part of the control under the press
// (a grid's cells, say) gets the whole drag.
void SimulateDragAt(CWnd* wnd, POINT from, POINT to, bool control = false, bool shift = false, int steps = 4);
// The mouse moved to a point with no button held.
void SimulateMouseMoveAt(CWnd* wnd, POINT point);

} // namespace NPlatform
