/*
 * Shows log lines in a list box that it trims from the top, with the newest line selected.
 */
#include "app/ErrorLogView.h"

CErrorLogView::CErrorLogView(CMMViewFrame* frame) : CMMFormView(frame, kForm, RECT{}, true) {
    // The list can only be attached once the form has its window; otherwise m_list stays without
    // one, which AddLine tests for.
    if (GetSafeHwnd())
        m_list.SubclassDlgItem(kListControl, this);
}

void CErrorLogView::AddLine(const CStr& line) {
    if (!m_list.GetSafeHwnd())
        return;
    // At 100 lines the next one still goes in, making 101; the one after that first cuts the list
    // to 99 and ends at 100.
    if (m_list.GetCount() > kMaxLines) {
        while (m_list.GetCount() > kMaxLines - 1)
            m_list.DeleteString(0);
    }
    const int index = m_list.AddString(line.Value().c_str());
    if (index >= 0)
        m_list.SetCurSel(index);
}

int CErrorLogView::GetLineCount() const {
    return m_list.GetSafeHwnd() ? m_list.GetCount() : 0;
}

CStr CErrorLogView::GetLine(int index) const {
    return CStr(m_list.GetText(index));
}

int CErrorLogView::GetSelectedLine() const {
    if (!m_list.GetSafeHwnd())
        return -1;
    const int selected = m_list.GetCurSel();
    return selected < 0 ? -1 : selected;
}

void CErrorLogView::OnSizeHook(UINT type, int cx, int cy) {
    CMMFormView::OnSizeHook(type, cx, cy);
    // The list fills the view.
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(0, 0, cx, cy);
}
