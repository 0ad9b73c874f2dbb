#pragma once
// Where a graph puts its legend and in which font (default style 9 unless changed).
#include "reportsys/style/ReportFontStyle.h"

#include <cstdint>
#include <iosfwd>

class GraphLegendSettings {
public:
    static constexpr BYTE kVersion = 1;
    static constexpr WORD kLegendStyleIndex = 9;

    explicit GraphLegendSettings(DWORD position = 0);

    // Version byte 1, the position as one byte, the font's stream form.
    bool Write(std::ostream& os) const;
    // Any other version fails the stream and reads nothing more.
    bool Read(std::istream& is);

    DWORD position;
    ReportFontStyle font;
};
