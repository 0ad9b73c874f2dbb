#include "hgreports/editors/TabularListGrid.h"

#include "forms/lists/MMGridField.h"
#include "forms/lists/NumericGridColumns.h"
#include "hgreports/table/TabularList.h"

#include <algorithm>

CTabularListGrid::CTabularListGrid(CMMBaseView* owner, int gridControlId, std::shared_ptr<CTabularList> list)
    : CMMGridSubEditor(owner, gridControlId), m_list(std::move(list)) {
    SetMinRows(1);
    SetMaxRows(CTabularList::kMaxEntries);
}

void CTabularListGrid::FillGrid() {
    // Room for the row numbers up to 2,500.
    constexpr int kRowNumberWidth = 6;
    if (CMMGridField* grid = GetGrid())
        grid->SetColumnWidth(0, kRowNumberWidth * GetWidthUnit());
    AddNumericGridColumn(m_list->GetColumnCaption(), m_list->GetColumnNote(), m_list->GetFormatter(), *this);
    SetEntryColumn(0);
    Refill(0);
}

void CTabularListGrid::Refill(int focusRow) {
    CMMGridField* grid = GetGrid();
    if (!grid || !grid->GetSafeHwnd())
        return;
    if (m_list->GetCount() == 0)
        m_list->Add(m_list->GetDefaultValue().GetValue());
    BeginCellBatch();
    RebuildGrid();
    for (WORD i = 0; i < m_list->GetCount(); ++i) {
        SetNumericGridCell(i, 0, *this, (*m_list)[i]);
        SetRowHeader(i);
    }
    EndCellBatch();
    if (IsReadOnly() || IsDisabled())
        CMMGridSubEditor::SetReadOnly(true);
    grid->SetFocusCell(std::clamp(focusRow, 0, m_list->GetCount() - 1) + 1, 1);
    grid->Invalidate();
    UpdateButtons(true);
}

double CTabularListGrid::ParsedOrDefault(const CStr& text) const {
    double value = 0.0;
    int stop = 0;
    if (!m_list->GetFormatter().Parse(text, stop, value))
        return m_list->GetDefaultValue().GetValue();
    return value;
}

bool CTabularListGrid::ValidateCell(int row, int /*column*/, const CStr& text) {
    return row >= 0 && m_list->CanSetValueAt(static_cast<WORD>(row), ParsedOrDefault(text));
}

void CTabularListGrid::OnCellChanged(int row, int /*column*/, const CStr& text) {
    if (row >= 0)
        m_list->SetValueAt(static_cast<WORD>(row), ParsedOrDefault(text));
}

bool CTabularListGrid::InsertRow(int row) {
    if (m_list->GetCount() >= CTabularList::kMaxEntries || row < 0 || row > m_list->GetCount())
        return false;
    const auto index = static_cast<WORD>(row);
    if (!m_list->InsertAt(index, m_list->SuggestValue(index)))
        return false;
    Refill(row);
    return true;
}

bool CTabularListGrid::AppendRow() {
    const WORD count = m_list->GetCount();
    if (count >= CTabularList::kMaxEntries)
        return false;
    m_list->Add(m_list->SuggestValue(count));
    Refill(count);
    return true;
}

bool CTabularListGrid::DeleteRow(int row) {
    if (m_list->GetCount() <= 1 || row < 0 || row >= m_list->GetCount())
        return false;
    m_list->RemoveAt(static_cast<WORD>(row));
    Refill(std::min(row, m_list->GetCount() - 1));
    return true;
}

void CTabularListGrid::Rebuild() {
    m_list->RemoveAll();
    Refill(0);
}
