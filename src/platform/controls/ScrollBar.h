#pragma once
// The scroll bar control ("ScrollBar"; SBS_VERT for a vertical one). As on the system it stands
// for, the bar does not move by itself: what the user does reaches the parent as WM_HSCROLL or
// WM_VSCROLL (line, page, top, bottom, SB_THUMBTRACK while dragging, SB_THUMBPOSITION on release,
// then SB_ENDSCROLL), and the parent sets the new position. With a page size the highest position
// is the maximum less the page plus one.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

class CScrollBar : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
    void GetScrollRange(int* minimum, int* maximum) const;
    // The former position.
    int SetScrollPos(int position, BOOL redraw = TRUE);
    int GetScrollPos() const;
    BOOL SetScrollInfo(const SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(SCROLLINFO* info, UINT mask = SIF_ALL) const;
};
