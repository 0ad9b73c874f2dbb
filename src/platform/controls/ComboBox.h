#pragma once
// The combo box ("ComboBox"): a drop-down list (CBS_DROPDOWNLIST) or a drop-down list with an
// edit field (CBS_DROPDOWN; CBS_SIMPLE shows as CBS_DROPDOWN). Items are texts with a data value
// each (0 until set); CBS_SORT places added strings in order (without case), inserted ones go
// where they are put. No item is selected until one is chosen.
//
// Every call below is a CB_* message sent to the window, so a handler that takes the control
// over sees them in its WindowProc. Notifications go to the parent as WM_COMMAND:
// - CBN_SELCHANGE when the user changes the selection (keyboard, mouse wheel, or a pick from
//   the dropped list); not for CB_SETCURSEL, CB_SELECTSTRING or changes of the items;
// - CBN_DROPDOWN before the list drops down, CBN_CLOSEUP after it closed;
// - CBN_EDITCHANGE when the user changed the text of the edit field (CBS_DROPDOWN);
// - CBN_SETFOCUS / CBN_KILLFOCUS after WM_SETFOCUS / WM_KILLFOCUS of the combo box.
// CBN_DBLCLK belongs to the always-open list of CBS_SIMPLE and is never sent.
//
// The window text is the edit field's text (CBS_DROPDOWN) or the selected item's (empty
// without one); WM_SETTEXT sets the edit field's text.
#include "platform/controls/ListConst.h"
#include "platform/window/Wnd.h"

#include <string>

class CComboBox : public CWnd {
public:
    int GetCount() const;
    // CB_ERR when no item is selected.
    int GetCurSel() const;
    // -1 clears the selection (and answers CB_ERR); an index out of range clears it too and
    // answers CB_ERR.
    int SetCurSel(int select);
    // The index of the new item, or CB_ERR for a null text.
    int AddString(const WCHAR* text);
    // index -1 appends.
    int InsertString(int index, const WCHAR* text);
    // The count left, or CB_ERR for a bad index.
    int DeleteString(UINT index);
    void ResetContent();
    // Empty for a bad index.
    std::u16string GetLBText(int index) const;
    // CB_ERR for a bad index.
    int GetLBTextLen(int index) const;
    // CB_ERR (as DWORD_PTR) for a bad index.
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
    void* GetItemDataPtr(int index) const;
    int SetItemDataPtr(int index, void* data);
    // Searches start after startAfter (-1: from the first item), wrap around once, and ignore
    // case. FindString and SelectString match items that begin with the text, FindStringExact
    // whole texts. SelectString selects what it found and leaves the selection alone otherwise.
    int FindString(int startAfter, const WCHAR* text) const;
    int FindStringExact(int startAfter, const WCHAR* text) const;
    int SelectString(int startAfter, const WCHAR* text);
    // The text area and the button of the closed box for its present size, style and font; a
    // caller sizing the box for its longest item adds the difference to its own width.
    BOOL GetComboBoxInfo(COMBOBOXINFO* info) const;
    void ShowDropDown(BOOL show = TRUE);
    BOOL GetDroppedState() const;
};
