#pragma once
// Where the spreadsheet export puts the cells of a report's items: the items lay out their texts
// and numbers by row and column, the workbook writer behind this interface stores them.
#include "core/text/Str.h"

class IXlsCellSink {
public:
    virtual ~IXlsCellSink() = default;
    virtual void WriteText(int row, int column, const CStr& text) = 0;
    virtual void WriteNumber(int row, int column, double value) = 0;
    // A number from a quantity stored in single precision (CDataSetColumn::IsSinglePrecision):
    // the sink may drop the digits a single does not hold.
    virtual void WriteSingleNumber(int row, int column, double value) { WriteNumber(row, column, value); }

    // A number of a data-set column, in the precision the column's numbers were stored in.
    void WriteColumnNumber(int row, int column, double value, bool singlePrecision) {
        if (singlePrecision)
            WriteSingleNumber(row, column, value);
        else
            WriteNumber(row, column, value);
    }
};

// The block of cells an item used, so that the next item starts below it.
struct SXlsExtent {
    int rows = 0;
    int columns = 0;
};
