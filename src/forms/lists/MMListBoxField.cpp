/*
 * Puts the shared list field on a real list box. Selection reaches it from two sides: the program
 * calls SelectIndex, and the user's clicks arrive in OnChildNotify; both update m_selection,
 * commit and raise the selection event. The enabled copy gates both sides without touching the
 * window's own state.
 */
#include "forms/lists/MMListBoxField.h"

#include "forms/fields/FocusForwarding.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/DeviceContext.h"

namespace {

constexpr DWORD kDefaultListStyle =
    WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_SORT;

} // namespace

CMMListBoxField::CMMListBoxField(int controlId) : TMMListBoxFieldBase(controlId) {}

// Without an owner window nothing is created, and added items stay pending until Attach. A
// caller's own style replaces the default whole, so it needs LBS_NOTIFY for clicks to be reported.
CMMListBoxField::CMMListBoxField(CMMBaseView* owner, const RECT& rect, DWORD style, int controlId)
    : TMMListBoxFieldBase(owner, controlId) {
    CWnd* parent = owner ? owner->GetWnd() : nullptr;
    if (!parent || !parent->GetSafeHwnd())
        return;
    if (CreateEx(0, u"ListBox", u"", style ? style : kDefaultListStyle, rect, parent,
                 static_cast<UINT>(controlId)))
        SetFont(GetDialogFont(), TRUE);
}

int CMMListBoxField::SelectString(const CStr& text, bool state) {
    return SelectIndex(FindStringExact(text), state);
}

int CMMListBoxField::SelectIndex(int index, bool state) {
    // A refused selection is remembered too: SetSel then answers -1, which replaces the old
    // selection and goes out with the event.
    m_selection = SetSel(index, state);
    CommitChange();
    FireList(LIST_EVENT_SELECTION, m_selection);
    return m_selection;
}

int CMMListBoxField::SetSel(int index, bool state) {
    if (!m_enabledCopy)
        return -1;
    return SelectInList(index, state);
}

int CMMListBoxField::AddControlString(const CStr& text) {
    WidenExtentFor(text);
    // The qualified name matters: plain AddString is the field's own, which would come back here
    // through AddOrInsert.
    return CListBox::AddString(text.c_str());
}

int CMMListBoxField::InsertControlString(int index, const CStr& text) {
    WidenExtentFor(text);
    return CListBox::InsertString(index, text.c_str());
}

void CMMListBoxField::WidenExtentFor(const CStr& text) {
    if (!GetControl())
        return;
    CClientDC dc(this);
    // A new device context starts with the system font, so the list's font is selected before
    // measuring.
    if (CFont* font = GetFont())
        dc.SelectObject(font);
    const int width = dc.GetTextExtent(text.Value()).cx;
    const int measure = (GetStyle() & LBS_USETABSTOPS) ? width + 2 : width + 3;
    // The range only grows here. Without tab stops, a text 100 wide measures 103 and sets 106; a
    // later one of 102 measures 105 and changes nothing.
    if (GetHorizontalExtent() < measure)
        SetHorizontalExtent(measure + 3);
}

void CMMListBoxField::Enable(bool enable) {
    m_enabledState = enable ? FIELD_STATE_ENABLED : FIELD_STATE_DISABLED;
    m_enabledCopy = enable ? 1 : 0;
}

void CMMListBoxField::OnControlSubclassed() {
    m_enabledCopy = IsEnabled() ? 1 : 0;
}

LRESULT CMMListBoxField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return ForwardFocusToField<CListBox>(*this, *this, msg, wParam, lParam, m_enabledCopy != 0);
    default:
        return CListBox::WindowProc(msg, wParam, lParam);
    }
}

BOOL CMMListBoxField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg != WM_COMMAND)
        return CListBox::OnChildNotify(msg, wParam, lParam, result);
    if (!m_enabledCopy)
        return FALSE;
    switch (HIWORD(wParam)) {
    case LBN_SELCHANGE:
        // The caret item is the one the user acted on, which in a multiple-selection list may just
        // have been turned off. GetCurSel would only return the remembered, older selection.
        m_selection = GetCaretIndex();
        CommitChange();
        OnSelectionChanged();
        FireList(LIST_EVENT_SELECTION, m_selection);
        break;
    case LBN_DBLCLK:
        FireList(LIST_EVENT_DOUBLE_CLICK, GetCaretIndex());
        break;
    default:
        break;
    }
    return FALSE;
}
