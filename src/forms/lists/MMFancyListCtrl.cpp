/*
 * Creates the list field, passes item calls on to it and turns its move message into a call of
 * OnMoveEntry.
 */
#include "forms/lists/MMFancyListCtrl.h"

#include "forms/lists/MMFancyListField.h"

namespace {

constexpr DWORD kFancyListStyle = LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_WANTKEYBOARDINPUT;

} // namespace

CMMFancyListCtrl::CMMFancyListCtrl(CMMBaseView* owner, int controlId, DWORD style) : CSubEditor(owner) {
    auto* field = new CMMFancyListField(controlId, this, style | kFancyListStyle);
    // The form owns the field; it refuses (and deletes) one whose id it already lists.
    if (AddField(field))
        m_field = field;
}

int CMMFancyListCtrl::InsertItem(int index, const CStr& text, DWORD value, bool select, COLORREF colour) {
    if (!m_field)
        return -1;
    // The colour goes in before the item, at the same index, so it is there once the item exists.
    m_field->InsertColour(index, colour);
    return m_field->InsertItem(index, text, value, select);
}

void CMMFancyListCtrl::ResetContent() {
    if (m_field)
        m_field->ResetContent();
}

int CMMFancyListCtrl::DeleteString(int index) {
    return m_field ? m_field->DeleteString(index) : LB_ERR;
}

LRESULT CMMFancyListCtrl::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == MoveListBoxEntryMessage()) {
        OnMoveEntry(static_cast<UINT>(wParam), static_cast<int>(lParam));
        return 0;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}
