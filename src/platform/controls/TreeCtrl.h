#pragma once
// The tree view ("SysTreeView32"): items with a text and a value under a root, each with its
// children, expanded or collapsed. Selecting an item, by the user or from code, reaches the parent
// as TVN_SELCHANGED with the old and the new item. An item handle stays good until the item (or
// one above it) is deleted; a handle the tree no longer holds is refused.
#include "platform/controls/CommonConst.h"
#include "platform/window/Wnd.h"

#include <string>

class CTreeCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    // Null on failure. parent TVI_ROOT (or null) for a top-level item; after TVI_FIRST, TVI_LAST or
    // an item of the same parent.
    HTREEITEM InsertItem(const WCHAR* text, HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST,
                         LPARAM data = 0);
    BOOL DeleteItem(HTREEITEM item);
    BOOL DeleteAllItems();
    UINT GetCount() const;
    HTREEITEM GetRootItem() const;
    HTREEITEM GetChildItem(HTREEITEM item) const;
    HTREEITEM GetNextSiblingItem(HTREEITEM item) const;
    HTREEITEM GetPrevSiblingItem(HTREEITEM item) const;
    HTREEITEM GetParentItem(HTREEITEM item) const;
    HTREEITEM GetSelectedItem() const;
    BOOL SelectItem(HTREEITEM item);
    BOOL Expand(HTREEITEM item, UINT code);
    std::u16string GetItemText(HTREEITEM item) const;
    BOOL SetItemText(HTREEITEM item, const WCHAR* text);
    LPARAM GetItemData(HTREEITEM item) const;
    UINT GetItemState(HTREEITEM item, UINT mask) const;
};
