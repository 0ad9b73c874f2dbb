#include "reportsys/output/XlsTableWriter.h"

#include "core/runtime/UserMessage.h"
#include "platform/window/Wnd.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

CXlsTableWriter::CXlsTableWriter(const CFileSpec& path) : m_path(path) {}

bool CXlsTableWriter::Place(std::int64_t& row, std::int64_t& column) {
    row += m_rowOffset;
    column += m_columnOffset;
    if (row < 0 || column < 0)
        return false;
    m_lastRow = std::max(m_lastRow, row);
    m_lastColumn = std::max(m_lastColumn, column);
    return row <= kLastRow && column <= kLastColumn;
}

namespace {

// Whether a single holds the value's magnitude as a normal number.
bool InSingleRange(double value) {
    const double magnitude = std::fabs(value);
    return std::isfinite(value) && magnitude >= std::numeric_limits<float>::min() &&
           magnitude <= std::numeric_limits<float>::max();
}

} // namespace

double CXlsTableWriter::CellNumber(double value) {
    // Beyond 2^53 every double is whole.
    constexpr double kExactWhole = 9007199254740992.0;
    if (!InSingleRange(value))
        return value;
    if (std::fabs(value) < kExactWhole && value == std::trunc(value))
        return value;
    // A value a single cannot hold exactly was computed in double precision (statistics, limits,
    // fit coefficients, times): it keeps every digit.
    if (static_cast<double>(static_cast<float>(value)) != value)
        return value;
    return SingleCellNumber(value);
}

double CXlsTableWriter::SingleCellNumber(double value) {
    if (!InSingleRange(value))
        return value;
    char text[32];
    const auto written = std::to_chars(std::begin(text), std::end(text), static_cast<float>(value));
    double shortest = value;
    if (written.ec != std::errc() || std::from_chars(text, written.ptr, shortest).ec != std::errc())
        return value;
    return shortest;
}

void CXlsTableWriter::SetNumber(std::int64_t row, std::int64_t column, double value, bool singlePrecision) {
    if (Place(row, column))
        m_workbook.Sheet().SetNumber(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column),
                                     singlePrecision ? SingleCellNumber(value) : CellNumber(value));
}

void CXlsTableWriter::SetText(std::int64_t row, std::int64_t column, const CStr& text) {
    if (Place(row, column))
        m_workbook.Sheet().SetText(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(column),
                                   text.Value());
}

CStr CXlsTableWriter::TooLargeText() const {
    return CStr(FormatFromResource(kIdsTooLarge) % m_lastRow % m_lastColumn % kLastRow % kLastColumn);
}

bool CXlsTableWriter::Close() {
    if (m_lastColumn > kLastColumn || m_lastRow > kLastRow) {
        const CStr text = TooLargeText();
        if (m_lastColumn > kLastColumn && m_lastRow + 2 < kLastRow)
            m_workbook.Sheet().SetText(static_cast<std::uint32_t>(m_lastRow + 2), 0, text.Value());
        CWnd* main = AfxGetMainWnd();
        PostUserMessage(text, main ? main->GetSafeHwnd() : nullptr);
    }
    const std::string local = m_path.GetLocalPath();
    std::string error = "The path names no file on this system";
    int code = ENOENT;
    if (!local.empty() && m_workbook.Save(local, error, code))
        return true;
    // The log keeps the full reason; the user sees the path, the error number and its text.
    CStr reason;
    reason = error;
    PostLogMessage(reason);
    PostFileErrorMessage(code, m_path);
    return false;
}
