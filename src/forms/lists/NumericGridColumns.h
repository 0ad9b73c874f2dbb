#pragma once
// Numeric columns and cells of a grid sub-editor, as the list editors of the reports use them: a
// column described by a caption, a second text and the formatter of its values, and a cell holding
// one value.
#include "core/text/Str.h"
#include "core/units/Formatter.h"

class CMMGridSubEditor;

// Adds the column after the grid's last one; its cells read and show values through the formatter.
// Answers the new data column.
int AddNumericGridColumn(const CStr& caption, const CStr& note, const TFormatter<double>& formatter,
                         CMMGridSubEditor& grid);

// The value in the cell at data row and column; a row just past the last grows the grid by one row,
// row -1 is the heading row.
void SetNumericGridCell(int row, int column, CMMGridSubEditor& grid, double value);
