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

// Whole below 2^53 (beyond it every double is whole).
bool IsWhole(double value) {
    constexpr double kExactWhole = 9007199254740992.0;
    return std::fabs(value) < kExactWhole && value == std::trunc(value);
}

// Enough significant digits to tell every double from its neighbours.
constexpr int kDoubleDigits = 17;
// Enough to tell every single from its neighbours, whatever unit it is shown in.
constexpr int kSingleDigits = 9;

// The value to that many significant digits, rounded as printf rounds it (and so as the report's
// texts are); empty when it cannot be written.
std::string Rounded(double value, int digits) {
    char text[48];
    const auto written =
        std::to_chars(std::begin(text), std::end(text), value, std::chars_format::scientific, digits - 1);
    return written.ec == std::errc() ? std::string(text, written.ptr) : std::string();
}

// The significant digits of the shortest decimal that reads back as the single.
int ShortestDigits(float single) {
    char text[32];
    const auto written =
        std::to_chars(std::begin(text), std::end(text), single, std::chars_format::scientific);
    if (written.ec != std::errc())
        return kSingleDigits;
    const char* const first = text;
    const char* const exponent = std::find(first, static_cast<const char*>(written.ptr), 'e');
    return static_cast<int>(std::count_if(first, exponent, [](char c) { return c >= '0' && c <= '9'; }));
}

// The cell shows what the value shows at every precision up to `digits` significant digits, so
// that a report printing it to fewer digits prints both alike.
bool RoundsAlike(double cell, double value, int digits) {
    for (int n = 1; n <= digits; ++n) {
        if (Rounded(cell, n) != Rounded(value, n))
            return false;
    }
    return true;
}

} // namespace

double CXlsTableWriter::CellNumber(double value) {
    if (!InSingleRange(value) || IsWhole(value))
        return value;
    // A value a single cannot hold exactly was computed in double precision (statistics, limits,
    // fit coefficients, times): it keeps every digit.
    if (static_cast<double>(static_cast<float>(value)) != value)
        return value;
    return SingleCellNumber(value);
}

double CXlsTableWriter::SingleCellNumber(double value) {
    // A whole number is all digits, and a report may print every one of them.
    if (!InSingleRange(value) || IsWhole(value))
        return value;
    const float single = static_cast<float>(value);
    // A single itself needs only the digits of its shortest decimal. A value converted from a single
    // stored in another unit carries a single's digits in that unit, not in this one: it keeps all a
    // single can need, and the conversion's noise beyond them goes. (A converted value that happens
    // to be a single is taken for one: its shortest decimal still holds a single's precision here.)
    const bool isSingle = static_cast<double>(single) == value;
    for (int digits = isSingle ? ShortestDigits(single) : kSingleDigits; digits < kDoubleDigits; ++digits) {
        // A decimal that ends on a 5 (9.042105) may round the other way than the value at a
        // coarser precision (9.04211): such a cell takes a digit more.
        const std::string text = Rounded(value, digits);
        double cell = value;
        if (text.empty() || std::from_chars(text.data(), text.data() + text.size(), cell).ec != std::errc())
            return value;
        if (RoundsAlike(cell, value, isSingle ? digits : kSingleDigits))
            return cell;
    }
    return value;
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
