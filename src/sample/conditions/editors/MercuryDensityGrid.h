#pragma once
// The mercury density table in a grid: temperatures rise strictly from row to row (as shown), a
// new row takes a temperature and density that continue its neighbours, the last row stays, and
// the reset leaves one row of 25.2 °C and 13.5335 g/mL.
#include "sample/conditions/MercuryDensityTable.h"
#include "sample/conditions/editors/TableGrid.h"

class CMercuryDensityGrid : public TTableGrid<CMercuryDensityTable> {
public:
    static constexpr int kMaxRows = 2500;

    CMercuryDensityGrid(CMMBaseView* owner, int gridControlId, CMercuryDensityTable* table);

    void FillGrid() override;
    bool ValidateCell(int row, int column, const CStr& text) override;
    void OnCellChanged(int row, int column, const CStr& text) override;
    // The reset button (after its question).
    void Rebuild() override;

    // The row a new row at index gets; false when its temperature or density repeats the row now
    // at index or the one before it (as shown).
    bool ProposeRow(int index, double& temperature, double& density) const;

private:
    bool InsertNewRow(WORD index) override;
    void PutRow(WORD row) override;
};
