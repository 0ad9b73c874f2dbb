#pragma once
// A child frame inside the MDI client of a CMDIFrameWnd. Its client area holds its views (child
// windows placed by the frame). It gets WM_SIZE (client size), WM_MOVE, WM_GETMINMAXINFO,
// WM_CLOSE (default: destroy), WM_DESTROY, WM_NCACTIVATE (TRUE / FALSE) and WM_MDIACTIVATE
// (wParam = the child deactivated, lParam = the child activated) as activation moves among the
// children, and WM_SYSCOMMAND.
#include "platform/window/Wnd.h"

class CMDIFrameWnd;

class CMDIChildWnd : public CWnd {
public:
    // In the MDI client of parent (the main window when null, which must then be a
    // CMDIFrameWnd). rect is in the MDI client's coordinates; one with no area gives the
    // layer's default frame rectangle. WS_VISIBLE shows and activates it.
    virtual BOOL Create(const WCHAR* className, const WCHAR* title, DWORD style, const RECT& rect,
                        CMDIFrameWnd* parent = nullptr);
    // Where a child frame without a stored place opens, in the MDI client's coordinates: wanted,
    // moved down and right by a title bar's height for every child frame already there, so that
    // one opened after another leaves the other's title bar in sight.
    static POINT CascadeOrigin(POINT wanted, CMDIFrameWnd* parent = nullptr);
    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIRestore();
    void MDIMaximize();
    void MDIDestroy();
};
