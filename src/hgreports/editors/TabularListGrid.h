#pragma once
// One list of a table's interval values in a grid: a numeric column in the list's units, new rows
// continuing their neighbours, values that would print like a neighbour's refused, at least one
// and at most 2,500 rows.
#include "hgreports/table/TabularList.h"
#include "sample/conditions/editors/TableGrid.h"

#include <memory>

class CTabularListGrid : public TTableGrid<CTabularList> {
public:
    CTabularListGrid(CMMBaseView* owner, int gridControlId, std::shared_ptr<CTabularList> list);

    void FillGrid() override;
    bool ValidateCell(int row, int column, const CStr& text) override;
    void OnCellChanged(int row, int column, const CStr& text) override;
    // The clear button (after its question): the list's default value alone.
    void Rebuild() override;

    // Buttons bound to several grids act on the active one only.
    void SetActive(bool active) { SetButtonHandlers(active); }
    const std::shared_ptr<CTabularList>& GetList() const { return m_list; }

private:
    bool InsertNewRow(WORD index) override;
    void PutRow(WORD row) override;
    // The list is never shown empty: it gets its default value.
    void FillEmptyTable() override;
    double ParsedOrDefault(const CStr& text) const;

    std::shared_ptr<CTabularList> m_list;
};
