#pragma once
// The main frame shell of a multiple-document interface: a top-level window whose client area
// is the MDI client, the window that holds the child frames (MdiChildWnd.h). The MDI client is
// a window of the layer's own and answers WM_MDIACTIVATE (wParam = the child, which shows if
// it was hidden),
// WM_MDIRESTORE, WM_MDIMAXIMIZE, WM_MDIDESTROY, WM_MDINEXT, WM_MDIGETACTIVE (answers the
// active child; lParam, when not 0, is a BOOL* that receives whether it is maximised),
// WM_MDICASCADE, WM_MDITILE and WM_MDIICONARRANGE (the minimised children in a row along the
// client's bottom edge). The frame's Window commands (ID_WINDOW_ARRANGE, ID_WINDOW_CASCADE,
// ID_WINDOW_TILE_HORZ) send them to the client.
#include "platform/window/Wnd.h"

class CMDIChildWnd;

constexpr UINT ID_WINDOW_ARRANGE = 0xE131;
constexpr UINT ID_WINDOW_CASCADE = 0xE132;
constexpr UINT ID_WINDOW_TILE_HORZ = 0xE133;

class CMDIFrameWnd : public CWnd {
public:
    // A rect with no area gives the layer's default size (800 x 600).
    BOOL Create(const WCHAR* title, DWORD style = WS_OVERLAPPEDWINDOW, const RECT& rect = RECT{},
                CWnd* parent = nullptr);
    CWnd* GetMDIClient() const;
    CMDIChildWnd* MDIGetActive(BOOL* maximized = nullptr) const;
    void MDIActivate(CWnd* child);
    void MDINext();
    void MDICascade();
    void MDITile();
    void MDIIconArrange();

    // The Window commands; then CWnd's.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
};
