#pragma once
// The size message as every form window takes it: the window's own sizing first, its answer kept,
// then the window's size hook with the sizing type and the new client width and height.
#include "platform/window/WinConst.h"

template <class Window> LRESULT AfterSizing(Window& window, LRESULT sized, WPARAM wParam, LPARAM lParam) {
    window.OnSizeHook(static_cast<UINT>(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return sized;
}
