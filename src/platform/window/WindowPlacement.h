#pragma once
// A top-level window's placement: its show state and its normal rectangle (screen coordinates,
// frame included), which a window keeps while it is maximised or minimised, so that a program
// can store where the user left it and put it back there.
#include "platform/window/Geometry.h"

class CWnd;

struct WINDOWPLACEMENT {
    UINT length = 44;
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

// showCmd is SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED or SW_SHOWNORMAL (also for a hidden window).
// FALSE without a window or when length is not 44.
BOOL GetWindowPlacement(const CWnd* wnd, WINDOWPLACEMENT* placement);
// Moves the window to the normal rectangle and shows it with showCmd (SW_HIDE leaves it hidden
// there; a maximised or minimised show keeps the rectangle for when it is restored). FALSE
// without a window or when length is not 44.
BOOL SetWindowPlacement(CWnd* wnd, const WINDOWPLACEMENT* placement);
