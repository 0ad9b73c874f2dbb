/*
 * Gives table grids a minimum of one row and a caller-set maximum, and ends a refill by closing
 * the cell batch before restoring read-only state, focus and buttons.
 */
#include "sample/conditions/editors/TableGrid.h"

#include "forms/lists/MMGridField.h"

CTableGridBase::CTableGridBase(CMMBaseView* owner, int gridControlId, int maxRows)
    : CMMGridSubEditor(owner, gridControlId) {
    SetMinRows(1);
    SetMaxRows(maxRows);
}

void CTableGridBase::WidenRowNumberColumn() {
    constexpr int kRowNumberWidth = 6;
    if (CMMGridField* grid = GetGrid())
        grid->SetColumnWidth(0, kRowNumberWidth * GetWidthUnit());
}

bool CTableGridBase::HasGridWindow() const {
    const CMMGridField* grid = GetGrid();
    return grid && grid->GetSafeHwnd();
}

void CTableGridBase::FinishRefill(int focusRow, int rows) {
    CMMGridField* grid = GetGrid();
    EndCellBatch();
    if (IsReadOnly() || IsDisabled())
        CMMGridSubEditor::SetReadOnly(true);
    // Row 7 of 5 is clamped to 4 and focuses grid row 5; without rows the clamp bounds would be
    // inverted.
    if (rows > 0)
        grid->SetFocusCell(std::clamp(focusRow, 0, rows - 1) + 1, 1);
    grid->Invalidate();
    UpdateButtons(rows > 0);
}
