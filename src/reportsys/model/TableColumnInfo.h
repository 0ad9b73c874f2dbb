#pragma once
// One column of a table item: the data-set column it shows (bound by id, and by name when one is
// set), its caption, widths, alignment and number format.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <iosfwd>

class CDataSetColumn;

enum ETableColumnFlag : DWORD {
    TABLE_COLUMN_VISIBLE = 1,
    TABLE_COLUMN_CENTRED = 2,
    TABLE_COLUMN_RIGHT = 4,
    TABLE_COLUMN_SIZABLE = 8,
};

enum ETableFormatKind : DWORD {
    TABLE_FORMAT_EXPONENT = 0,
    TABLE_FORMAT_FIXED = 1,
    TABLE_FORMAT_GENERAL = 2,
    // Exponent form outside the limits, fixed inside.
    TABLE_FORMAT_AUTOMATIC = 4,
};

struct STableColumnInfo {
    // Stored widths and precisions come from files: a format is built only from these bounds.
    static constexpr DWORD kMaxTextWidth = 64;
    static constexpr DWORD kMaxPrecision = 30;

    STableColumnInfo() = default;
    virtual ~STableColumnInfo() = default;

    // A number row formatted by the column's format (NaN gives ""), a text row as it stands;
    // nothing for a row past the end or a column that is not bound.
    CStr GetCellText(int row);
    void SetCellText(int row, const CStr& text);
    bool IsExponentForm(int row) const;
    // Binds the data-set column: pointer, id and name.
    void Bind(CDataSetColumn* bound);

    // The column record of a table body. A stored kind 3 (older files: upper limit and exponent
    // precision only) is read as kind 4. A record read whole replaces the format fields.
    bool Write(std::ostream& os) const;
    bool Read(std::istream& is);

    bool IsVisible() const { return (flags & TABLE_COLUMN_VISIBLE) != 0; }

    CStr caption;
    DWORD textWidth = 5;
    DWORD displayWidth = 100;
    DWORD position = 0;
    DWORD flags = TABLE_COLUMN_VISIBLE | TABLE_COLUMN_SIZABLE;
    DWORD formatKind = TABLE_FORMAT_FIXED;
    DWORD precision = 2;
    DWORD exponentPrecision = 2;
    double upperLimit = 0;
    double lowerLimit = 0;
    std::int32_t columnId = -1;
    CStr columnName;
    CDataSetColumn* column = nullptr;
    CStr cellText;
};

// The number written as the column's format says; exposed for the exports that print the same.
CStr FormatTableNumber(double value, DWORD formatKind, DWORD textWidth, DWORD precision,
                       DWORD exponentPrecision, double upperLimit, double lowerLimit);
