/*
 * Joins the list base to a check list box in which ticks and the highlight are separate things.
 * SetSel and SelectString work on ticks, while SelectIndex moves the highlight and records it in
 * m_selection. What the user does arrives as WM_COMMAND in OnChildNotify, which updates
 * m_selection before it raises the matching list event.
 */
#include "forms/lists/MMCheckListBoxField.h"
#include "forms/fields/FocusForwarding.h"

CMMCheckListBoxField::CMMCheckListBoxField(int controlId) : TMMListBoxFieldBase(controlId) {}

// Does not call CommitChange, unlike a tick made by the user.
void CMMCheckListBoxField::SetCheckAndNotify(int index, bool state) {
    SetSel(index, state);
    FireList(LIST_EVENT_CHECK_CHANGED, index);
}

bool CMMCheckListBoxField::IsChecked(int index) {
    return GetControl() && GetCheck(index) == BST_CHECKED;
}

int CMMCheckListBoxField::SelectString(const CStr& text, bool state) {
    return SetSel(FindStringExact(text), state);
}

int CMMCheckListBoxField::SelectIndex(int index, bool state) {
    m_selection = SelectInList(index, state);
    CommitChange();
    FireList(LIST_EVENT_SELECTION, m_selection);
    return m_selection;
}

int CMMCheckListBoxField::SetSel(int index, bool state) {
    SetCheck(index, state ? BST_CHECKED : BST_UNCHECKED);
    return index;
}

int CMMCheckListBoxField::AddControlString(const CStr& text) {
    return CListBox::AddString(text.c_str());
}

int CMMCheckListBoxField::InsertControlString(int index, const CStr& text) {
    return CListBox::InsertString(index, text.c_str());
}

bool CMMCheckListBoxField::Attach(CMMBaseView* view) {
    // A second call must not reach SelectIndex below, which would move the highlight back to the
    // first item.
    if (GetControl())
        return true;
    if (!CMMListBoxBase::Attach(view))
        return false;
    // The first item starts highlighted; that is no choice of the user's.
    const BYTE saved = firing;
    firing = 0;
    SelectIndex(0, true);
    // Put back as it was, not set to 1, so events that were already off stay off.
    firing = saved;
    return true;
}

void CMMCheckListBoxField::OnControlSubclassed() {
    constexpr DWORD kNeeded = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS;
    // Both bits must be present, so the masked style is compared with the whole mask instead of
    // with zero.
    if ((GetStyle() & kNeeded) != kNeeded)
        ModifyStyle(0, kNeeded);
}

LRESULT CMMCheckListBoxField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return ForwardFocusToField<CCheckListBox>(*this, *this, msg, wParam, lParam);
    default:
        return CCheckListBox::WindowProc(msg, wParam, lParam);
    }
}

BOOL CMMCheckListBoxField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg != WM_COMMAND)
        return CCheckListBox::OnChildNotify(msg, wParam, lParam, result);
    switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
        // Moving the highlight commits nothing; only a tick does, in the CLBN_CHKCHANGE case.
        m_selection = GetCaretIndex();
        FireList(LIST_EVENT_SELECTION, m_selection);
        break;
    case LBN_DBLCLK:
        FireList(LIST_EVENT_DOUBLE_CLICK, GetCaretIndex());
        break;
    case CLBN_CHKCHANGE:
        m_selection = GetCaretIndex();
        CommitChange();
        OnSelectionChanged();
        FireList(LIST_EVENT_CHECK_CHANGED, m_selection);
        break;
    default:
        break;
    }
    return FALSE;
}
