#pragma once
// The spreadsheet export's cell writer: the report items put their numbers and texts at (row,
// column) plus the offsets the export sets between report types, and Close saves the workbook.
// Cells past the last row or column of a worksheet are not written (never wrapped onto earlier
// ones); Close then says how far the report went.
#include "core/storage/FileSpec.h"
#include "core/text/Str.h"
#include "platform/xls/Workbook.h"
#include "reportsys/model/XlsCellSink.h"

#include <cstdint>

class CXlsTableWriter : public IXlsCellSink {
public:
    // Message 3329: the report went past the last row or column of a worksheet.
    static constexpr UINT kIdsTooLarge = 3329;
    static constexpr std::int64_t kLastRow = 65535;
    static constexpr std::int64_t kLastColumn = 255;

    explicit CXlsTableWriter(const CFileSpec& path);

    // The cell gets the number the report shows: the shortest decimal of the value in its own
    // precision (see CellNumber); with singlePrecision, in the precision of the single it was
    // taken from (see SingleCellNumber).
    void SetNumber(std::int64_t row, std::int64_t column, double value, bool singlePrecision = false);
    void SetText(std::int64_t row, std::int64_t column, const CStr& text);
    void SetOffsets(std::int64_t row, std::int64_t column) {
        m_rowOffset = row;
        m_columnOffset = column;
    }
    // Reports cells that did not fit (message 3329, shown and, when columns overflowed, written
    // into the sheet two rows below the last row), then saves the workbook. False, with the path
    // and the reason shown and logged, when the file could not be written; the earlier file then
    // stays as it was.
    bool Close();

    std::int64_t GetLastRow() const { return m_lastRow; }
    std::int64_t GetLastColumn() const { return m_lastColumn; }
    const YExcel::CWorkbook& GetWorkbook() const { return m_workbook; }

    // A value a single holds exactly came from single-precision data, and its last double digits
    // are noise (0.10000000149011612 for a stored 0.1): it becomes the decimal the single reads as
    // (see SingleCellNumber), as a double. Any other value was computed in double precision and
    // stays as it is, every digit kept; so do whole numbers and values a single cannot hold (too
    // large, too small, not finite).
    static double CellNumber(double value);
    // A number taken from a single, perhaps converted in double to the unit the report shows (a
    // diameter stored in angstroms and shown in nm: 361727.07500000001): the shortest decimal of
    // the single itself, or, converted, the value to the nine digits a single can carry in any
    // unit (361727.075), so that the conversion's noise goes and none of the stored digits. Either
    // takes more digits where it would round otherwise than the value at a coarser precision
    // (9.042105 for 9.0421052, which the report prints as 9.04211): printed to any precision the
    // report prints it, the cell reads as the report does. Whole numbers and values a single
    // cannot hold stay as they are.
    static double SingleCellNumber(double value);

    // IXlsCellSink, for the items' WriteXls.
    void WriteText(int row, int column, const CStr& text) override { SetText(row, column, text); }
    void WriteNumber(int row, int column, double value) override { SetNumber(row, column, value); }
    void WriteSingleNumber(int row, int column, double value) override {
        SetNumber(row, column, value, true);
    }

private:
    // Adds the offsets and raises the last row and column; false when the cell lies outside.
    bool Place(std::int64_t& row, std::int64_t& column);
    CStr TooLargeText() const;

    CFileSpec m_path;
    std::int64_t m_rowOffset = 0;
    std::int64_t m_columnOffset = 0;
    std::int64_t m_lastRow = 0;
    std::int64_t m_lastColumn = 0;
    YExcel::CWorkbook m_workbook;
};
