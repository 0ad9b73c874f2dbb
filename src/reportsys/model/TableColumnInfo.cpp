/*
 * Turns the rows of a bound data-set column into cell texts and keeps the column's settings in a
 * binary record. A number passes through FormatTableNumber, which picks a printf form by the
 * format kind and, for the automatic kind, by the two limits; a text row is handed over
 * unformatted. Bind has to supply the data-set column before rows can be shown, and a successful
 * Read drops that binding. Write and Read must go through the fields in the same order.
 */
#include "reportsys/model/TableColumnInfo.h"

#include "core/data/ByteStream.h"
#include <istream>
#include <ostream>

#include "reportsys/model/DataSetColumn.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace {

// Prints with a format such as "%*.*f", with the width and precision held within bounds. Tables
// print thousands of numbers: one print into a buffer on the stack does for all but huge texts.
std::string PrintNumber(const char* format, DWORD width, DWORD precision, double value) {
    // Bounded while still unsigned: a stored 0xFFFFFFFF becomes 64 here. Cast first, it would be
    // -1, which printf takes as left alignment for a width and as no precision at all for a
    // precision.
    const int shownWidth = static_cast<int>(std::min(width, STableColumnInfo::kMaxTextWidth));
    const int shownPrecision = static_cast<int>(std::min(precision, STableColumnInfo::kMaxPrecision));
    char buffer[128];
    const int length = std::snprintf(buffer, sizeof buffer, format, shownWidth, shownPrecision, value);
    if (length <= 0)
        return {};
    // The length snprintf returns is that of the whole text without its NUL, even when the buffer
    // cut it, so 127 characters fit and 128 do not. A fixed print of 1e200 has 201 digits before
    // the point and is printed again below into a string of the right size.
    if (static_cast<std::size_t>(length) < sizeof buffer)
        return std::string(buffer, static_cast<std::size_t>(length));
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, shownWidth, shownPrecision, value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

std::string PrintPlain(double value) {
    const int length = std::snprintf(nullptr, 0, "%f", value);
    if (length <= 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%f", value);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

// Both limits belong to the outside and the sign does not count: with 1000 and 0.01, the values
// 1000, -2000 and 0.01 are outside and 999 is inside. Zero is inside whatever the limits are, and
// with an upper limit of 0 every other number is outside.
bool OutsideLimits(double value, double upper, double lower) {
    if (value == 0)
        return false;
    const double magnitude = std::fabs(value);
    return magnitude >= upper || magnitude <= lower;
}

} // namespace

CStr FormatTableNumber(double value, DWORD formatKind, DWORD textWidth, DWORD precision,
                       DWORD exponentPrecision, double upperLimit, double lowerLimit) {
    if (std::isnan(value))
        return CStr();
    std::string text;
    // The width is a minimum, filled with spaces on the left: 3.14159 with width 5 and precision 2
    // gives " 3.14", and longer numbers are not cut. With limits 1000 and 0.01, the automatic kind
    // prints 1234.5 as "1.23e+03" and 12.5 as "12.50".
    switch (formatKind) {
    case TABLE_FORMAT_EXPONENT:
        text = PrintNumber("%*.*e", textWidth, precision, value);
        break;
    case TABLE_FORMAT_FIXED:
        text = PrintNumber("%*.*f", textWidth, precision, value);
        break;
    case TABLE_FORMAT_GENERAL:
        text = PrintNumber("%*.*g", textWidth, precision, value);
        break;
    case TABLE_FORMAT_AUTOMATIC:
        if (OutsideLimits(value, upperLimit, lowerLimit))
            text = PrintNumber("%*.*e", textWidth, exponentPrecision, value);
        else
            text = PrintNumber("%*.*f", textWidth, precision, value);
        break;
    default:
        text = PrintPlain(value);
        break;
    }
    CStr result;
    result = text;
    return result;
}

CStr STableColumnInfo::GetCellText(int row) {
    if (!column || row < 0)
        return CStr();
    if (column->GetKind() == CDataSetColumn::kNumbers) {
        const std::vector<double>& numbers = column->GetNumbers();
        if (static_cast<std::size_t>(row) >= numbers.size())
            return CStr();
        // cellText keeps the last number formatted; text rows and empty results leave it as it
        // was.
        cellText = FormatTableNumber(numbers[static_cast<std::size_t>(row)], formatKind, textWidth, precision,
                                     exponentPrecision, upperLimit, lowerLimit);
        return cellText;
    }
    const std::vector<CStr>& texts = column->GetStrings();
    if (column->GetKind() != CDataSetColumn::kTexts || static_cast<std::size_t>(row) >= texts.size())
        return CStr();
    return texts[static_cast<std::size_t>(row)];
}

void STableColumnInfo::SetCellText(int row, const CStr& text) {
    if (column)
        column->SetString(row, text);
}

bool STableColumnInfo::IsExponentForm(int row) const {
    if (!column || row < 0 || column->GetKind() != CDataSetColumn::kNumbers)
        return false;
    const std::vector<double>& numbers = column->GetNumbers();
    if (static_cast<std::size_t>(row) >= numbers.size())
        return false;
    // The limits alone decide here; formatKind is not consulted.
    return OutsideLimits(numbers[static_cast<std::size_t>(row)], upperLimit, lowerLimit);
}

void STableColumnInfo::Bind(CDataSetColumn* bound) {
    column = bound;
    // Unbinding clears the pointer but keeps the id and name of the last column.
    if (!bound)
        return;
    columnId = bound->GetId();
    columnName = bound->GetName();
}

bool STableColumnInfo::Write(std::ostream& os) const {
    caption.Write(os);
    columnName.Write(os);
    NStream::Write(os, columnId);
    NStream::Write(os, static_cast<BYTE>(flags));
    NStream::Write(os, formatKind);
    NStream::Write(os, precision);
    // The kind is written before these fields because Read decides by it whether they follow.
    if (formatKind == TABLE_FORMAT_AUTOMATIC) {
        NStream::Write(os, upperLimit);
        NStream::Write(os, lowerLimit);
        NStream::Write(os, exponentPrecision);
    }
    NStream::Write(os, textWidth);
    NStream::Write(os, displayWidth);
    return static_cast<bool>(os);
}

bool STableColumnInfo::Read(std::istream& is) {
    constexpr DWORD kOldAutomatic = 3;
    // Filled first and copied at the end, so a stream that fails midway leaves this column
    // unchanged. Fields the record does not hold get their defaults, not the values this column
    // had before.
    STableColumnInfo read;
    BYTE readFlags = 0;
    read.caption.Read(is);
    read.columnName.Read(is);
    NStream::Read(is, read.columnId);
    NStream::Read(is, readFlags);
    NStream::Read(is, read.formatKind);
    NStream::Read(is, read.precision);
    // The kind decides how many fields come next, so it must have been read successfully before it
    // is used.
    if (!is)
        return false;
    if (read.formatKind == TABLE_FORMAT_AUTOMATIC) {
        NStream::Read(is, read.upperLimit);
        NStream::Read(is, read.lowerLimit);
        NStream::Read(is, read.exponentPrecision);
    } else if (read.formatKind == kOldAutomatic) {
        // No lower limit is stored for this kind. It stays 0, which no nonzero magnitude falls to,
        // so just the upper limit switches to exponent form.
        NStream::Read(is, read.upperLimit);
        NStream::Read(is, read.exponentPrecision);
        read.formatKind = TABLE_FORMAT_AUTOMATIC;
    }
    NStream::Read(is, read.textWidth);
    NStream::Read(is, read.displayWidth);
    if (!is)
        return false;
    caption = read.caption;
    columnName = read.columnName;
    columnId = read.columnId;
    flags = readFlags;
    formatKind = read.formatKind;
    precision = read.precision;
    upperLimit = read.upperLimit;
    lowerLimit = read.lowerLimit;
    exponentPrecision = read.exponentPrecision;
    textWidth = read.textWidth;
    displayWidth = read.displayWidth;
    // The old pointer may belong to a different id than the one just read; the column has to be
    // bound again.
    column = nullptr;
    return true;
}
