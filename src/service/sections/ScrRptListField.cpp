// The check list of a service test's report sections.

#include "service/sections/ScrRptListField.h"

#include "service/sections/ScrRptList.h"

// Shows the sections of a list as check box rows and carries each tick back to its section's
// enabled flag. Filling stores the section's index as the row's data, and ApplyTick uses that data
// to find the section again. Ticks set by code and ticks made by the operator both end in
// ApplyTick. The list is only pointed to and may be null, and the rows have to be refilled when
// its sections change, since the stored indexes would no longer fit.
CScrRptListField::CScrRptListField(int controlId, CScrRptList* list, bool trailingEmptyRow)
    : CMMCheckListBoxField(controlId), m_list(list), m_trailingEmptyRow(trailingEmptyRow) {}

void CScrRptListField::Fill() {
    ResetContent();
    if (m_list) {
        for (std::size_t i = 0; i < m_list->GetCount(); ++i) {
            CScrRpt* section = m_list->GetAt(i);
            CStr name;
            const int row = AddItem(section->GetName(name), static_cast<DWORD>(i), false);
            if (row >= 0 && section->IsEnabled())
                SetSel(row, true);
        }
    }
    // The empty row carries the count, one past the last index. With three sections the rows hold
    // 0, 1 and 2 and the empty row 3, for which GetAt returns null.
    if (m_trailingEmptyRow)
        AddItem(CStr(), static_cast<DWORD>(m_list ? m_list->GetCount() : 0), false);
}

void CScrRptListField::Refresh() {
    if (!GetControl()) {
        Fill();
        return;
    }
    const int top = GetTopIndex();
    const int selected = GetCurSel();
    Fill();
    if (top >= 0 && top < GetCount())
        SetTopIndex(top);
    // The field's firing value is zero only while the selection is put back, and then returns to
    // what it was.
    const BYTE saved = firing;
    firing = 0;
    SelectIndex(selected >= 0 && selected < GetCount() ? selected : 0, true);
    firing = saved;
}

void CScrRptListField::SetCheckAndNotify(int index, bool state) {
    SetSel(index, state);
    ApplyTick(index);
    FireList(LIST_EVENT_CHECK_CHANGED, index);
}

BOOL CScrRptListField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    // The section is updated before the base class handles the message, so whatever the base sets
    // off already finds the new enabled flag.
    if (msg == WM_COMMAND && HIWORD(wParam) == CLBN_CHKCHANGE)
        ApplyTick(GetCaretIndex());
    return CMMCheckListBoxField::OnChildNotify(msg, wParam, lParam, result);
}

void CScrRptListField::ApplyTick(int index) {
    if (!m_list || index < 0 || index >= GetCount())
        return;
    CScrRpt* section = m_list->GetAt(GetItemData(index));
    if (!section) {
        // The empty row switches nothing on.
        if (IsChecked(index))
            SetSel(index, false);
        return;
    }
    const bool ticked = IsChecked(index);
    if (section->IsEnabled() != ticked)
        section->SetEnabled(ticked);
}
