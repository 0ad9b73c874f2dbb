#pragma once
// How a number is written, and the conversions between numbers and text in the user's regional
// settings (decimal separator and digit grouping) that the formatters use.
#include "core/text/Str.h"

#include <cstdint>

enum ENumberMode : int {
    NUMBER_FIXED = 0,
    NUMBER_EXPONENT = 1,
    NUMBER_SIGNIFICANT = 2,
    // Fixed point for magnitudes inside (lower, upper), exponent form outside.
    NUMBER_AUTOMATIC = 3,
};

struct SNumberFormat {
    int width = 0;     // minimum field width; blanks fill the space in front
    int precision = 0; // decimals (fixed, exponent) or significant digits
    int mode = NUMBER_FIXED;
    double upperBound = 0.0; // automatic mode only
    double lowerBound = 0.0;
    int exponentPrecision = 0; // automatic mode, when the exponent form is chosen

    bool operator==(const SNumberFormat&) const = default;
};

namespace NNumberText {

// The number written in the user's regional settings: fixed, exponent or general notation by the
// mode (another mode keeps general notation), padded in front to the width.
CStr Write(double value, const SNumberFormat& format);
CStr Write(long value, const SNumberFormat& format);

// The text without the user's digit-grouping character.
CStr WithoutGrouping(const CStr& text);

// Decimal conversions in the manner of the C runtime's: leading white space is skipped, then an
// optional sign and digits (with the user's decimal separator and an exponent for a double). stop
// is where the conversion ended, 0 when nothing converted. False when nothing converted or the
// number is beyond the type (a double that overflows; a long beyond +-10^15 saturates there).
bool ScanDouble(const CStr& text, int& stop, double& value);
bool ScanLong(const CStr& text, int& stop, long long& value);

} // namespace NNumberText
