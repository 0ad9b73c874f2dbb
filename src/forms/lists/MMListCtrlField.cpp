/*
 * Connects a list view window to the field and event machinery of a form. Attach subclasses the
 * window; from then on messages pass through WindowProc, and notifications reflected by the parent
 * reach OnChildNotify, which lets OnNotify turn them into field events or a sort. A heading click
 * runs through OnColumnClick, which updates the sort column and flag, into ApplySort, which reads
 * both. Enable changes m_enabledCopy, and that copy decides whether notifications are acted on.
 */
#include "forms/lists/MMListCtrlField.h"

#include "forms/fields/FocusForwarding.h"
#include "forms/lists/MMListBoxBase.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/DeviceContext.h"

CMMListCtrlField::CMMListCtrlField(int controlId, bool multiSelect, PFNLVCOMPARE compare)
    : CMMField(controlId), m_compare(compare), m_multiSelect(multiSelect ? 1 : 0) {}

void CMMListCtrlField::DeselectItems(int index) {
    if (!GetControl())
        return;
    if (index >= 0) {
        SetItemState(index, 0, LVIS_SELECTED);
        return;
    }
    // The search restarts from the top each time: the item just cleared no longer matches, so the
    // loop ends once nothing is selected.
    for (int item = GetNextItem(-1, LVNI_SELECTED); item >= 0; item = GetNextItem(-1, LVNI_SELECTED))
        SetItemState(item, 0, LVIS_SELECTED);
}

int CMMListCtrlField::InsertColumnChars(int column, const CStr& title, int widthInChars) {
    if (!GetControl())
        return -1;
    CClientDC dc(this);
    // The list's font must be in the device context before measuring, or the width would come from
    // the context's default font.
    if (CFont* font = GetFont())
        dc.SelectObject(font);
    // With an "H" 7 pixels wide, 10 characters give a column of 70 pixels.
    const int width = widthInChars * static_cast<int>(dc.GetTextExtent(u"H").cx);
    return InsertColumn(column, title.c_str(), LVCFMT_LEFT, width);
}

void CMMListCtrlField::SetHeaderSortMark(int column, int mark) {
    CHeaderCtrl* header = GetHeaderCtrl();
    if (!header || column < 0)
        return;
    HDITEM item;
    // The mask limits both GetItem and SetItem to the format, so the heading's text and width stay
    // as they are.
    item.mask = HDI_FORMAT;
    if (!header->GetItem(column, &item))
        return;
    // Both arrow bits are cleared first, so a heading never shows two arrows and a mark of 0
    // removes the arrow.
    item.fmt = (item.fmt & ~(HDF_SORTUP | HDF_SORTDOWN)) | mark;
    header->SetItem(column, &item);
}

void CMMListCtrlField::ApplySort() {
    SetHeaderSortMark(m_sortColumn, m_sortFlag ? HDF_SORTDOWN : HDF_SORTUP);
    SetSelectedColumn(m_sortColumn);
    if (CHeaderCtrl* header = GetHeaderCtrl())
        header->Invalidate();
    if (m_sortColumn < 0 || !m_compare)
        return;
    // The sign carries the flag, and the added 1 keeps column 0 usable, since 0 has no sign:
    // column 2 gives 3 or -3, column 0 gives 1 or -1.
    const LPARAM parameter = m_sortFlag ? m_sortColumn + 1 : -(m_sortColumn + 1);
    SortItems(m_compare, static_cast<DWORD_PTR>(parameter));
}

void CMMListCtrlField::OnColumnClick(int column) {
    // This has to run while m_sortColumn still names the old column, because ApplySort marks the
    // new one without clearing another.
    if (m_sortColumn >= 0)
        SetHeaderSortMark(m_sortColumn, 0);
    if (!m_compare || GetItemCount() < 3)
        return;
    // Clicking column 1 twice and then column 3 gives flag 1, 0 and 1, so the compare function
    // gets 2, -2 and 4.
    m_sortFlag = (column == m_sortColumn) ? !m_sortFlag : 1;
    m_sortColumn = column;
    ApplySort();
}

bool CMMListCtrlField::Attach(CMMBaseView* view) {
    if (GetControl())
        return true;
    if (!m_subclass.Subclass(*this, *this, view))
        return false;
    m_enabledCopy = IsEnabled() ? 1 : 0;
    ReapplyStates();
    // The present extended styles are read and kept; only full row selection is added.
    SetExtendedStyle(GetExtendedStyle() | LVS_EX_FULLROWSELECT);
    if (!m_multiSelect)
        ModifyStyle(0, LVS_SHOWSELALWAYS | LVS_SINGLESEL);
    return true;
}

CWnd* CMMListCtrlField::GetControl() {
    // Null until a window is attached, which is how the other methods test for one; GetWnd answers
    // the object in either case.
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CMMListCtrlField::GetWnd() {
    return this;
}

void CMMListCtrlField::Enable(bool enable) {
    m_enabledState = enable ? FIELD_STATE_ENABLED : FIELD_STATE_DISABLED;
    m_enabledCopy = enable ? 1 : 0;
}

void CMMListCtrlField::ReleaseControls() {
    m_subclass.Release(this);
}

LRESULT CMMListCtrlField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        return ForwardFocusToField<CListCtrl>(*this, *this, msg, wParam, lParam, m_enabledCopy != 0);
    case WM_KEYUP: {
        const LRESULT result = CListCtrl::WindowProc(msg, wParam, lParam);
        // The low word of lParam is the repeat count and the high word the key flags: 0xC0010001
        // gives 1 and 0xC001.
        OnKeyUp(static_cast<UINT>(wParam), static_cast<UINT>(lParam & 0xFFFF),
                static_cast<UINT>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFF));
        return result;
    }
    default:
        return CListCtrl::WindowProc(msg, wParam, lParam);
    }
}

void CMMListCtrlField::OnNotify(const NMHDR& header) {
    switch (header.code) {
    case NM_CLICK:
    case NM_RCLICK:
        // The class has two bases; the cast makes the CMMField part the source of the event, not
        // the list control part.
        Fire(static_cast<CMMField*>(this), LIST_EVENT_CLICK, static_cast<DWORD>(m_controlId), 0, 0);
        break;
    case NM_DBLCLK:
        Fire(static_cast<CMMField*>(this), LIST_EVENT_DOUBLE_CLICK, static_cast<DWORD>(m_controlId), 0, 0);
        break;
    case LVN_ITEMCHANGED: {
        const auto& change = reinterpret_cast<const NMLISTVIEW&>(header);
        // This notification also comes for items that lose their selection. When the selection
        // moves from row 2 to row 5, only the change of row 5 fires.
        if ((change.uChanged & LVIF_STATE) && (change.uNewState & LVIS_SELECTED))
            Fire(static_cast<CMMField*>(this), LIST_EVENT_SELECTION, static_cast<DWORD>(m_controlId), 0, 0);
        break;
    }
    case LVN_COLUMNCLICK:
        OnColumnClick(reinterpret_cast<const NMLISTVIEW&>(header).iSubItem);
        break;
    default:
        break;
    }
}

BOOL CMMListCtrlField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg != WM_NOTIFY || lParam == 0)
        return CListCtrl::OnChildNotify(msg, wParam, lParam, result);
    if (m_enabledCopy)
        OnNotify(*reinterpret_cast<const NMHDR*>(lParam));
    // The form may want the notification too.
    return FALSE;
}
