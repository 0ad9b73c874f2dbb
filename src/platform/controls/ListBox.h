#pragma once
// The list box ("ListBox"): a list of texts with a data value each (0 until set), with single
// selection, or several selected items with LBS_MULTIPLESEL (a click toggles) or
// LBS_EXTENDEDSEL (Shift and Ctrl extend); LBS_NOSEL selects nothing. LBS_SORT places added
// strings in order (without case); inserted ones go where they are put. The caret item is the
// item with the focus frame (the selected one in a single-selection list).
//
// Every call below is an LB_* message sent to the window, so a handler that takes the control
// over sees them in its WindowProc. Notifications go to the parent as WM_COMMAND:
// - with LBS_NOTIFY, LBN_SELCHANGE when the user changes the selection (click, keyboard) and
//   LBN_DBLCLK after a double click on an item; never for LB_SETCURSEL / LB_SETSEL;
// - LBN_SETFOCUS / LBN_KILLFOCUS after WM_SETFOCUS / WM_KILLFOCUS of the list.
// Owner drawing (LBS_OWNERDRAWFIXED or LBS_OWNERDRAWVARIABLE): each item is drawn through
// WM_DRAWITEM (ODT_LISTBOX, ODA_DRAWENTIRE, ODS_SELECTED / ODS_FOCUS / ODS_DISABLED), offered to
// the list's handler first (CListBox::DrawItem) and then to the parent; the list draws the item
// itself when nobody answers TRUE. With LBS_WANTKEYBOARDINPUT every key pressed on the list is
// first offered as WM_VKEYTOITEM (wParam = MAKEWPARAM(key, caret index)), again to the handler
// first (CListBox::VKeyToItem) and then to the parent: an answer of -2 means handled (the list
// does nothing more), -1 the list's own handling, an index >= 0 moves the caret there first.
// GetKeyState tells whether Ctrl or Shift is held meanwhile.
// With LBS_USETABSTOPS a tab in an item's text moves what follows to the next tab stop: the stops
// set with SetTabStops (in dialog units of the list's font: a quarter of its average character
// width), every 32 units until then. LBS_DISABLENOSCROLL keeps the vertical scroll bar shown.
#include "platform/controls/ListConst.h"
#include "platform/window/Wnd.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace NPlatform {
// Where each tab-separated part of the text starts, in pixels from the text's left edge: the next
// stop beyond the end of the part before it, or beyond the last stop one average character after
// that end. measure gives a part's width in pixels; stops are ascending pixels.
std::vector<int> LayoutTabbedText(std::u16string_view text, const std::vector<int>& stops, int averageWidth,
                                  const std::function<int(std::u16string_view)>& measure);
} // namespace NPlatform

class CListBox : public CWnd {
public:
    int GetCount() const;
    // The selected item of a single-selection list (LB_ERR without one); the caret item of a
    // multiple-selection one.
    int GetCurSel() const;
    // Single selection only: selects the item and makes it the caret item. LB_ERR for -1 (which
    // clears the selection), an index out of range (nothing changes) or a multiple-selection list.
    int SetCurSel(int select);
    // Positive when the item is selected, 0 when not, LB_ERR for a bad index.
    int GetSel(int index) const;
    // Multiple selection only: selects or deselects the item (index -1: every item).
    int SetSel(int index, BOOL select = TRUE);
    // Multiple selection only (LB_ERR otherwise).
    int GetSelCount() const;
    // Fills up to maxItems indexes of selected items, ascending; answers how many.
    int GetSelItems(int maxItems, int* indexes) const;
    int GetCaretIndex() const;
    int SetCaretIndex(int index, BOOL scroll = TRUE);
    int GetTopIndex() const;
    int SetTopIndex(int index);
    // The index of the new item, or LB_ERR for a null text.
    int AddString(const WCHAR* text);
    // index -1 appends.
    int InsertString(int index, const WCHAR* text);
    // The count left, or LB_ERR for a bad index.
    int DeleteString(UINT index);
    void ResetContent();
    // Empty for a bad index.
    std::u16string GetText(int index) const;
    int GetTextLen(int index) const;
    // As the combo box's searches (ComboBox.h).
    int FindString(int startAfter, const WCHAR* text) const;
    int FindStringExact(int startAfter, const WCHAR* text) const;
    // Selects the first item that begins with the text (single selection).
    int SelectString(int startAfter, const WCHAR* text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
    // The width in pixels the list can scroll horizontally (0 until set).
    int GetHorizontalExtent() const;
    void SetHorizontalExtent(int extent);
    // The item's rectangle in the list's client coordinates; LB_ERR for a bad index.
    int GetItemRect(int index, RECT* rect) const;
    int GetItemHeight(int index) const;
    // The item nearest the point (client coordinates); outside is set when the point is below
    // the last item or beside the items.
    UINT ItemFromPoint(CPoint point, BOOL& outside) const;
    // Tab stops in dialog units, for a list with LBS_USETABSTOPS: none given is every 32 units,
    // one is every that many units, more are the stops themselves (sorted). False for a negative
    // count or a null array with a count.
    BOOL SetTabStops();
    BOOL SetTabStops(int eachUnits);
    BOOL SetTabStops(int count, const int* stops);

    // Draws an owner-drawn item; the base fills the item's rectangle (highlight colour when
    // selected, window colour otherwise) and draws its text.
    virtual void DrawItem(DRAWITEMSTRUCT* drawItem);
    // A key pressed on a list with LBS_WANTKEYBOARDINPUT: -2 handled, -1 the list's own handling
    // (the base), or the index of the item to move the caret to first.
    virtual int VKeyToItem(UINT key, UINT caretIndex);

    // Takes WM_DRAWITEM (DrawItem, answering TRUE) and WM_VKEYTOITEM (VKeyToItem).
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};
