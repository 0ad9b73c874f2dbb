#pragma once
// An overlay line of a graph: a function y(x) (a range-limited polynomial) or a vertical line at
// an x value, drawn against one pair of axes.
#include "core/numeric/Polynomial.h"
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <iosfwd>

class CRSGraphOverlayData {
public:
    static constexpr BYTE kVersion = 3;

    CRSGraphOverlayData() = default;

    // Version 3: kind, the function's own record, x value, visible flag, colour, style, axis ids.
    bool Write(std::ostream& os) const;
    // Versions 1 and 2 hold a straight line (slope, then intercept); any version outside 1 to 3
    // fails the stream and reads nothing more. A failed read leaves the record as it was.
    bool Read(std::istream& is);

    WORD kind = 0;
    CPolynomial function;
    double xValue = 0;
    BYTE visible = 1;
    std::int32_t lineColour = 0;
    std::int32_t lineStyle = 0;
    std::int32_t xAxisId = 0;
    std::int32_t yAxisId = 0;
};
