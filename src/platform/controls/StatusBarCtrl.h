#pragma once
// The status bar control ("msctls_statusbar32"). Only simple mode is kept: one pane, part 255
// (SB_SIMPLEID). With CCS_NORESIZE it keeps the rectangle it was created with.
#include "platform/window/Wnd.h"

class CStatusBarCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetSimple(BOOL simple = TRUE);
    BOOL IsSimple() const;
    // SB_SETTEXT: part 255 (or 0) is the simple pane.
    BOOL SetText(const WCHAR* text, int part, int type);
    std::u16string GetText(int part = SB_SIMPLEID) const;
};
