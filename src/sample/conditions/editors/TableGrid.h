#pragma once
// A grid over a table of rows kept in a data object, one grid row per table row: rows are added
// only where the derived grid can propose one (at most the maximum), the last row is never
// deleted, and after each change the grid shows the table again with the focus on the row added,
// or on the row that took the deleted one's place.
#include "forms/lists/MMGridSubEditor.h"

#include <algorithm>

// What does not depend on the table's type: the row-number column and the end of a refill.
class CTableGridBase : public CMMGridSubEditor {
public:
    CTableGridBase(CMMBaseView* owner, int gridControlId, int maxRows);

protected:
    // Room in the row-number column for the numbers up to 2,500.
    void WidenRowNumberColumn();
    bool HasGridWindow() const;
    // Closes the refill's cell batch, keeps a read-only or disabled grid read only, puts the focus
    // on focusRow (held within the rows) and brings the buttons up to date.
    void FinishRefill(int focusRow, int rows);
};

// Table: a growing dynamic table (GetCount, RemoveAt); the derived grid puts its cells and
// proposes its new rows.
template <class Table> class TTableGrid : public CTableGridBase {
public:
    TTableGrid(CMMBaseView* owner, int gridControlId, Table* table, int maxRows)
        : CTableGridBase(owner, gridControlId, maxRows), m_table(table) {}

    // A new row before row (row = the row count appends).
    bool InsertRow(int row) override {
        const int count = m_table->GetCount();
        if (count >= GetMaxRows() || row < 0 || row > count)
            return false;
        if (!InsertNewRow(static_cast<WORD>(row)))
            return false;
        Refill(row);
        return true;
    }
    bool AppendRow() override { return InsertRow(m_table->GetCount()); }
    bool DeleteRow(int row) override {
        if (m_table->GetCount() <= 1 || row < 0 || row >= m_table->GetCount())
            return false;
        m_table->RemoveAt(static_cast<WORD>(row));
        Refill(std::min(row, m_table->GetCount() - 1));
        return true;
    }

    // Shows the table again, the focus on focusRow. Nothing while the grid has no window.
    void Refill(int focusRow) {
        if (!HasGridWindow())
            return;
        if (m_table->GetCount() == 0)
            FillEmptyTable();
        if (!BeginRefill(m_table->GetCount()))
            return;
        for (WORD row = 0; row < m_table->GetCount(); ++row)
            PutRow(row);
        FinishRefill(focusRow, m_table->GetCount());
    }

protected:
    Table& GetTable() const { return *m_table; }

private:
    // Puts the row a new row at index gets into the table; false when there is none to propose.
    virtual bool InsertNewRow(WORD index) = 0;
    // The cells of one table row.
    virtual void PutRow(WORD row) = 0;
    // An empty table about to be shown; by default it is shown empty.
    virtual void FillEmptyTable() {}

    Table* m_table;
};
