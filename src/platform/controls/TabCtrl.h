#pragma once
// The tab control ("SysTabControl32"): a strip of tabs, one selected. A tab the user picks (mouse
// or keyboard) is first offered to the parent as TCN_SELCHANGING, which may refuse it, and then
// reported as TCN_SELCHANGE; selecting from code (SetCurSel) tells nobody. A highlighted tab is
// drawn in the error colour.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

#include <string>

class CTabCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // The index of the new tab, or -1.
    int InsertItem(int index, const WCHAR* text, LPARAM param = 0);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    // -1 without tabs.
    int GetCurSel() const;
    // The former selection, or -1 for a bad index.
    int SetCurSel(int index);
    BOOL GetItemRect(int index, RECT* rect) const;
    std::u16string GetItemText(int index) const;
    BOOL SetItemText(int index, const WCHAR* text);
    LPARAM GetItemData(int index) const;
    BOOL HighlightItem(int index, BOOL highlight = TRUE);
    bool IsItemHighlighted(int index) const;
    // True while the tabs are wider than the strip and its scroll arrows show.
    bool HasScrollArrows() const;
};
