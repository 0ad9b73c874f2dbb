#pragma once
// Internal to src/platform/: how the list controls tell their parents, with the control kept alive
// while the handlers run. A handler may destroy the control (and with it the window class object
// that sent the notification); each call answers whether the control still exists, and the
// caller touches nothing of the window afterwards when it does not.
#include "platform/controls/ListConst.h"
#include "platform/window/WndNative.h"

class QWidget;

namespace NPlatform {

// The window of a widget of a control while it exists (the widget's own link), else null.
SNative* LiveNative(QWidget* widget);

// WM_COMMAND with the notification code to the parent (see NotifyParent).
bool NotifyCommand(QWidget* widget, WORD code);

// A message for the parent that the control's own handler sees first (OnChildNotify): the
// handler's answer when it took it, else the parent's. alive is set to whether the control
// still exists afterwards.
LRESULT NotifyReflected(QWidget* widget, UINT msg, WPARAM wParam, LPARAM lParam, bool& alive);

// WM_NOTIFY with hdr filled in (sender, id, code) through NotifyReflected.
LRESULT NotifyStructure(QWidget* widget, NMHDR& hdr, UINT code, bool& alive);

// WM_HSCROLL or WM_VSCROLL with the scroll code and position, the control as lParam, through
// NotifyReflected. Answers whether the control still exists.
bool NotifyScroll(QWidget* widget, bool vertical, WORD code, int position);

} // namespace NPlatform
