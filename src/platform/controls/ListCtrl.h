#pragma once
// The list view ("SysListView32") in report view: columns with a header, items with sub-item
// texts, a data value per item (lParam, 0 until set), and a selection and focus state per item
// (LVIS_SELECTED, LVIS_FOCUSED); an item set LVIS_CUT is drawn greyed. LVS_SINGLESEL allows one selected
// item, otherwise Shift and Ctrl extend. Rows are always selected whole (LVS_EX_FULLROWSELECT is kept but
// changes nothing); LVS_EX_GRIDLINES draws light grey lines between the columns and between the rows. Other
// views (LVS_ICON, LVS_LIST, ...) show as the report view.
//
// Every CListCtrl call is an LVM_* message sent to the window, so a handler that takes the
// control over sees them in its WindowProc. Notifications go out as WM_NOTIFY (wParam = the
// control id, lParam = the structure), offered first to the list's own handler (OnChildNotify
// with WM_NOTIFY) and sent to the parent when that handler does not take them:
// - NM_CLICK / NM_RCLICK (NMITEMACTIVATE) after a left / right click in the list, NM_DBLCLK
//   after a double click (iItem the item hit, -1 for none);
// - LVN_ITEMCHANGED (NMLISTVIEW, uChanged LVIF_STATE, uNewState / uOldState) for each item whose
//   selected or focused state changed, whether the user or a call changed it;
// - LVN_COLUMNCLICK (NMLISTVIEW, iItem -1, iSubItem the column) after a click on a column's
//   heading, unless LVS_NOSORTHEADER.
// Keys pressed on the list reach its handler as WM_KEYDOWN / WM_KEYUP.
#include "platform/controls/ListConst.h"
#include "platform/window/Wnd.h"

#include <string>

// The header of a list view: its column headings. Not a window of its own; it lives as long as
// its list view's window. A heading's format carries the sort mark: HDF_SORTUP shows an upward
// mark, HDF_SORTDOWN a downward one (one column shows a mark at a time: the last one set).
class CHeaderCtrl {
public:
    int GetItemCount() const;
    // HDI_WIDTH, HDI_TEXT (into pszText, at most cchTextMax - 1 characters), HDI_FORMAT,
    // HDI_LPARAM; FALSE for a bad index.
    BOOL GetItem(int index, HDITEM* item) const;
    BOOL SetItem(int index, const HDITEM* item);
    // The heading's rectangle in the list view's client coordinates.
    BOOL GetItemRect(int index, RECT* rect) const;
    void Invalidate(BOOL erase = TRUE);
    // The header's own style: HDS_NOSIZING keeps the user from dragging a heading's edge (the
    // program still sets the widths).
    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add);

    struct SImpl;
    explicit CHeaderCtrl(SImpl& impl) : m_impl(impl) {}
    CHeaderCtrl(const CHeaderCtrl&) = delete;
    CHeaderCtrl& operator=(const CHeaderCtrl&) = delete;

private:
    SImpl& m_impl;
};

class CListCtrl : public CWnd {
public:
    // Columns. The index of the new column, -1 on failure. width -1: fit the heading.
    int InsertColumn(int column, const LVCOLUMN* info);
    int InsertColumn(int column, const WCHAR* heading, int format = LVCFMT_LEFT, int width = -1,
                     int subItem = -1);
    BOOL DeleteColumn(int column);
    BOOL GetColumn(int column, LVCOLUMN* info) const;
    BOOL SetColumn(int column, const LVCOLUMN* info);
    int GetColumnWidth(int column) const;
    // width LVSCW_AUTOSIZE / LVSCW_AUTOSIZE_USEHEADER fits the column.
    BOOL SetColumnWidth(int column, int width);
    // Null without a window.
    CHeaderCtrl* GetHeaderCtrl() const;

    // Items. InsertItem answers the new item's index (-1 on failure); an index past the end
    // appends.
    int GetItemCount() const;
    int InsertItem(const LVITEM* item);
    int InsertItem(int item, const WCHAR* text);
    int InsertItem(int item, const WCHAR* text, LPARAM data);
    BOOL GetItem(LVITEM* item) const;
    BOOL SetItem(const LVITEM* item);
    BOOL SetItemText(int item, int subItem, const WCHAR* text);
    // Empty for a bad item or sub-item.
    std::u16string GetItemText(int item, int subItem) const;
    BOOL SetItemData(int item, DWORD_PTR data);
    DWORD_PTR GetItemData(int item) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();

    // Selection and focus. SetItemState with item -1 changes every item.
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    // The next item after start (-1: from the first) with the LVNI_SELECTED / LVNI_FOCUSED
    // state, or any (LVNI_ALL); -1 when none.
    int GetNextItem(int start, int flags) const;
    UINT GetSelectedCount() const;
    BOOL EnsureVisible(int item, BOOL partialOK);
    // code LVIR_BOUNDS (the whole row) or LVIR_LABEL (the first column), client coordinates.
    BOOL GetItemRect(int item, RECT* rect, UINT code) const;

    DWORD GetExtendedStyle() const;
    DWORD SetExtendedStyle(DWORD exStyle);
    // Sorts the items with compare(item data 1, item data 2, data); items comparing equal keep
    // their order; selection and focus stay with their items.
    BOOL SortItems(PFNLVCOMPARE compare, DWORD_PTR data);
    // The column shown as the sorted one (-1 none).
    void SetSelectedColumn(int column);
};
