#pragma once
// A field's window part tells the field of its focus messages: a gained focus once the control
// has taken it, a lost one before the control lets it go, each with the other window.
#include "forms/fields/MMField.h"
#include "platform/window/WinConst.h"

// Handles WM_SETFOCUS or WM_KILLFOCUS for the control (its class's own handling, TControl) and
// tells the field unless `tell` is false; answers what the control's handling answered.
template <class TControl>
LRESULT ForwardFocusToField(TControl& control, CMMField& field, UINT msg, WPARAM wParam, LPARAM lParam,
                            bool tell = true) {
    if (msg == WM_KILLFOCUS && tell)
        field.OnLostFocus(TControl::FromHandle(reinterpret_cast<HWND>(wParam)));
    const LRESULT result = control.TControl::WindowProc(msg, wParam, lParam);
    if (msg == WM_SETFOCUS && tell)
        field.OnGotFocus(TControl::FromHandle(reinterpret_cast<HWND>(wParam)));
    return result;
}
