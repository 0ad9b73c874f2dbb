/*
 * Sets up a numeric column in two steps, first the column itself and then the description that
 * carries its formatter, and hands single values to cells.
 */
#include "forms/lists/NumericGridColumns.h"

#include "core/units/FormattedNumeric.h"
#include "forms/lists/MMColumnInfo.h"
#include "forms/lists/MMGridSubEditor.h"

#include <memory>

namespace {

// Wide enough for a pressure or pore size in any unit with its decimals.
constexpr int kNumericColumnWidth = 14;

} // namespace

int AddNumericGridColumn(const CStr& caption, const CStr& note, const TFormatter<double>& formatter,
                         CMMGridSubEditor& grid) {
    const int column = grid.AddColumn(caption, kNumericColumnWidth, note);
    // A negative answer means no column was added; it goes back to the caller and must not be used
    // as an index below.
    if (column < 0)
        return column;
    grid.SetColumnInfo(
        column, std::make_unique<CMMColumnInfo<double>>(TFormattedNumeric<double>(formatter), caption, note));
    return column;
}

void SetNumericGridCell(int row, int column, CMMGridSubEditor& grid, double value) {
    grid.SetCellValue(row, column, value);
}
