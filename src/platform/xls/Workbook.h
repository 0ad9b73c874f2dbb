#pragma once
// The spreadsheet workbook the report export writes: one worksheet of numbers and texts, saved as
// a BIFF8 workbook (the binary format of the older spreadsheet files, *.XLS) inside a compound
// file. Only what the export needs is offered: a cell by row and column within the format's
// 65,536 rows and 256 columns, a number or a text in it, and saving under a path.
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace YExcel {

constexpr std::uint32_t kMaxRows = 65536;
constexpr std::uint32_t kMaxColumns = 256;
// The most characters a cell holds; longer texts are cut there.
constexpr std::size_t kMaxTextLength = 32767;

class CWorksheet {
public:
    using Value = std::variant<double, std::u16string>;

    // False, and nothing stored, outside the sheet. A non-finite number empties the cell.
    bool SetNumber(std::uint32_t row, std::uint32_t column, double value);
    bool SetText(std::uint32_t row, std::uint32_t column, std::u16string text);
    void ClearCell(std::uint32_t row, std::uint32_t column);
    // The cell's value, or null when it is empty or outside the sheet.
    const Value* Cell(std::uint32_t row, std::uint32_t column) const;
    bool IsEmpty() const { return m_cells.empty(); }
    // One past the last row and column holding a cell (0 for an empty sheet).
    std::uint32_t RowEnd() const;
    std::uint32_t ColumnEnd() const;
    // Cells in row order, then column order: the key is row * kMaxColumns + column.
    const std::map<std::uint32_t, Value>& Cells() const { return m_cells; }

private:
    std::map<std::uint32_t, Value> m_cells;
};

class CWorkbook {
public:
    CWorksheet& Sheet() { return m_sheet; }
    const CWorksheet& Sheet() const { return m_sheet; }
    // The Workbook stream: global records, then the sheet's; padded so that it never falls under
    // the compound file's mini-stream cutoff.
    std::string WorkbookStream() const;
    // Writes the file through a temporary file renamed over path. False with error set (what
    // failed, with the path) and errorCode (the system's error number) when the file cannot be
    // written; the earlier file is then unchanged.
    bool Save(const std::string& path, std::string& error, int& errorCode) const;

private:
    CWorksheet m_sheet;
};

} // namespace YExcel
