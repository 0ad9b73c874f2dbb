#pragma once
// The trackbar ("msctls_trackbar32"): a thumb on a range (0 to 100 at first). What the user does
// reaches the parent as WM_HSCROLL (WM_VSCROLL with TBS_VERT): line and page steps, home and end,
// SB_THUMBTRACK while dragging and SB_THUMBPOSITION on release, each followed by SB_ENDSCROLL.
// Setting the position from code tells nobody.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

class CSliderCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
    int GetRangeMin() const;
    int GetRangeMax() const;
    void SetPos(int position);
    int GetPos() const;
    int SetPageSize(int size);
    int SetLineSize(int size);
    void SetTicFreq(int frequency);
};
