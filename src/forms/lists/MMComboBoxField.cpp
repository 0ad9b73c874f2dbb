/*
 * Joins the list base to a combo box and keeps m_selection in step with the control's current
 * item. A pick by the user comes in through OnChildNotify to OnSelChange, which stores the index,
 * may commit it and then raises the selection event. Several methods ask GetControl first, because
 * the field can exist before its window does.
 */
#include "forms/lists/MMComboBoxField.h"

#include "forms/views/DialogFont.h"
#include "forms/views/MMBaseView.h"

namespace {

constexpr DWORD kDefaultComboStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST;

} // namespace

CMMComboBoxField::CMMComboBoxField(int controlId) : CMMListBoxBase(controlId) {}

CMMComboBoxField::CMMComboBoxField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId)
    : CMMListBoxBase(owner, controlId) {
    CWnd* parent = owner ? owner->GetWnd() : nullptr;
    // Without a parent window the field is still constructed, only with no control behind it.
    if (!parent || !parent->GetSafeHwnd())
        return;
    if (CreateEx(0, u"ComboBox", u"", style ? style : kDefaultComboStyle, rect, parent,
                 static_cast<UINT>(controlId)))
        SetFont(GetDialogFont(), TRUE);
}

int CMMComboBoxField::SelectString(const CStr& text, bool /*state*/) {
    if (!GetControl())
        return -1;
    // The -1 starts the search at the top of the list; the match is by prefix and ignores case.
    const int found = CComboBox::SelectString(-1, text.c_str());
    if (found < 0)
        return -1;
    // OnSelectionChanged runs while m_selection still holds the old index, although the control
    // already shows the new one. Finding the item that is already selected calls nothing.
    if (found != m_selection)
        OnSelectionChanged();
    m_selection = found;
    return found;
}

int CMMComboBoxField::SelectIndex(int index, bool state) {
    SetSel(index, state);
    if (state)
        m_selection = index;
    if (GetCurSel() != m_selection)
        OnSelectionChanged();
    return m_selection;
}

int CMMComboBoxField::GetCurSel() {
    // Before the window exists the stored index stands in for the control's.
    return GetControl() ? CComboBox::GetCurSel() : m_selection;
}

bool CMMComboBoxField::IsSelected(int index) {
    return index == GetCurSel();
}

CStr CMMComboBoxField::GetItemText(int index) {
    return CStr(GetLBText(index));
}

DWORD CMMComboBoxField::GetItemData(int index) {
    return static_cast<DWORD>(CComboBox::GetItemData(index));
}

void* CMMComboBoxField::GetItemDataPointer(int index) {
    return GetItemDataPtr(index);
}

int CMMComboBoxField::SetItemData(int index, DWORD value) {
    return CComboBox::SetItemData(index, value);
}

int CMMComboBoxField::SetItemDataPointer(int index, void* pointer) {
    return SetItemDataPtr(index, pointer);
}

void CMMComboBoxField::ResetContent() {
    CMMListBoxBase::ResetContent();
    if (GetControl())
        CComboBox::ResetContent();
}

// The result refers to a member that the next call refills, so copy it to keep it. It holds one
// index at most, and none without a window.
const std::vector<int>& CMMComboBoxField::GetSelectedIndices() {
    m_selectedIndices.clear();
    const int current = GetControl() ? CComboBox::GetCurSel() : -1;
    if (current >= 0)
        m_selectedIndices.push_back(current);
    return m_selectedIndices;
}

// A combo box has a single selection, so a false state changes nothing. The answer is what the
// control really selected: -1 if index was out of range.
int CMMComboBoxField::SetSel(int index, bool state) {
    if (state) {
        SetCurSel(index);
        m_selection = index;
    }
    return CComboBox::GetCurSel();
}

int CMMComboBoxField::AddControlString(const CStr& text) {
    return CComboBox::AddString(text.c_str());
}

int CMMComboBoxField::InsertControlString(int index, const CStr& text) {
    return CComboBox::InsertString(index, text.c_str());
}

int CMMComboBoxField::FindStringExact(const CStr& text) {
    if (text.IsEmpty())
        return FindPendingItem(text);
    return CComboBox::FindStringExact(-1, text.c_str());
}

CWnd* CMMComboBoxField::GetControl() {
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CMMComboBoxField::GetWnd() {
    return this;
}

void CMMComboBoxField::OnSelChange() {
    // Stored first, so that OnSelectionChanged and CommitChange see the new pick. If
    // OnSelectionChanged answers false, the commit is skipped.
    m_selection = GetCurSel();
    if (OnSelectionChanged() && m_commitOnSelection)
        CommitChange();
    // Raised even when the commit was skipped: listeners may act on the pick itself.
    FireList(LIST_EVENT_SELECTION, m_selection);
}

LRESULT CMMComboBoxField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS: {
        // On gaining focus the control goes first and the field is told afterwards; on losing it
        // the field is told first. In both messages wParam is the other window, which may be null.
        const LRESULT result = CComboBox::WindowProc(msg, wParam, lParam);
        OnGotFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return result;
    }
    case WM_KILLFOCUS:
        OnLostFocus(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return CComboBox::WindowProc(msg, wParam, lParam);
    default:
        return CComboBox::WindowProc(msg, wParam, lParam);
    }
}

BOOL CMMComboBoxField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg != WM_COMMAND)
        return CComboBox::OnChildNotify(msg, wParam, lParam, result);
    switch (HIWORD(wParam)) {
    case CBN_SELCHANGE:
        OnSelChange();
        break;
    case CBN_DROPDOWN:
        if (m_fireOnDropDown)
            FireList(LIST_EVENT_CLICK, m_selection);
        else
            OnDropDown();
        break;
    case CBN_EDITCHANGE:
        // CBS_DROPDOWNLIST (3) contains the CBS_DROPDOWN bit (2), so of the combo types only
        // CBS_SIMPLE (1) stops here. A drop-down list has no edit box and does not send this
        // notification.
        if ((GetStyle() & CBS_DROPDOWN) == 0)
            break;
        if (m_commitOnSelection)
            CommitChange();
        OnEditChanged();
        break;
    default:
        break;
    }
    // The form may have its own handling of the notification.
    return FALSE;
}
