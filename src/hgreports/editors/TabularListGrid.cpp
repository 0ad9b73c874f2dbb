/*
 * Edits a CTabularList through one numeric grid column, column 0, with PutRow copying single list
 * entries into their cells. ValidateCell and OnCellChanged both read text through ParsedOrDefault,
 * so the value that was checked is the value that gets stored.
 */
#include "hgreports/editors/TabularListGrid.h"

#include "forms/lists/NumericGridColumns.h"

// The base is initialised before m_list, so list.get() is read before the pointer is moved from.
CTabularListGrid::CTabularListGrid(CMMBaseView* owner, int gridControlId, std::shared_ptr<CTabularList> list)
    : TTableGrid(owner, gridControlId, list.get(), CTabularList::kMaxEntries), m_list(std::move(list)) {}

void CTabularListGrid::FillGrid() {
    WidenRowNumberColumn();
    AddNumericGridColumn(m_list->GetColumnCaption(), m_list->GetColumnNote(), m_list->GetFormatter(), *this);
    SetEntryColumn(0);
    Refill(0);
}

void CTabularListGrid::FillEmptyTable() {
    m_list->Add(m_list->GetDefaultValue().GetValue());
}

void CTabularListGrid::PutRow(WORD row) {
    SetNumericGridCell(row, 0, *this, (*m_list)[row]);
}

// Text the formatter cannot parse counts as the list's default value, not as an error.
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

bool CTabularListGrid::InsertNewRow(WORD index) {
    return m_list->InsertAt(index, m_list->SuggestValue(index));
}

void CTabularListGrid::Rebuild() {
    m_list->RemoveAll();
    Refill(0);
}
