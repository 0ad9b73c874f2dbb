/*
 * Works out the label, width, decimals and fixed or exponent form for a quantity's numbers.
 * AdjustFormatForUnits reshapes a format by the scale of the active units, while ResolveFormat
 * settles the form for one display value and needs no unit. The active units are read from
 * CBaseUnits when needed and not kept here.
 */
#include "core/units/BaseFormatter.h"

#include "core/units/BaseUnits.h"

#include <algorithm>
#include <cmath>

namespace {

// Digits of a magnitude: ceiling of log10, 0 for nothing measurable.
int CeilLog10(double value) {
    value = std::fabs(value);
    // Zero and non-finite values have no finite logarithm to cast to int.
    if (value == 0.0 || !std::isfinite(value))
        return 0;
    return static_cast<int>(std::ceil(std::log10(value)));
}

} // namespace

CStr CBaseFormatter::GetUnitsLabel() const {
    return CBaseUnits::Instance().GetLabel(m_units, 1);
}

SNumberFormat CBaseFormatter::AdjustFormatForUnits(const SNumberFormat& format) const {
    if (format.mode != NUMBER_FIXED || m_units.MatchesFamilies(UnitExpression()))
        return format;
    const int width = format.width;
    const int precision = format.precision;
    const int integerDigits = precision > 0 ? width - precision - 1 : width - precision;
    const double largest = std::pow(10.0, integerDigits) - 1.0;
    const double scale = CBaseUnits::Instance().GetScale(m_units);
    const double shift = scale != 0.0 ? std::log10(std::fabs(scale)) : 0.0;
    const int neededDigits = CeilLog10(std::fabs(largest) * scale);
    // A scale from 1/7 to 7 counts as no shift of the decimal point.
    const double tolerance = 1.0 - std::log10(7.0);
    // Width 9 with 2 decimals and a scale of 0.069: the shift of -1.16 becomes -1, giving 3
    // decimals; 999999 scales to about 69000, 5 integer digits, so the width is 5 + 3 + 1 = 9.
    const int decimalsShift =
        static_cast<int>(shift < 0.0 ? std::ceil(shift - tolerance) : std::floor(shift + tolerance));
    SNumberFormat adjusted;
    adjusted.mode = NUMBER_FIXED;
    adjusted.precision = std::max(0, precision - decimalsShift);
    adjusted.width = width;
    if (width > 0) {
        adjusted.precision = std::min(adjusted.precision, width - 2);
        adjusted.width = neededDigits + adjusted.precision + (adjusted.precision > 0 ? 1 : 0);
    }
    return adjusted;
}

SNumberFormat CBaseFormatter::ResolveFormat(const SNumberFormat& format, double displayValue) {
    const double magnitude = std::fabs(displayValue);
    SNumberFormat resolved;
    resolved.width = format.width;
    switch (format.mode) {
    case NUMBER_AUTOMATIC: {
        // Both bounds are exclusive: a nonzero magnitude equal to either takes the exponent form.
        const bool fixed =
            magnitude == 0.0 || (magnitude < format.upperBound && magnitude > format.lowerBound);
        resolved.precision = fixed ? format.precision : format.exponentPrecision;
        resolved.mode = fixed ? NUMBER_FIXED : NUMBER_EXPONENT;
        return resolved;
    }
    case NUMBER_SIGNIFICANT: {
        // The nudge lifts a value just under a power of ten, which would round up to it, into that
        // power. With width 10 and precision 4, 123.4 has power 2 and gets 4 - 2 = 2 decimals.
        const double nudge = std::pow(10.0, -(format.precision + 1));
        const int integerPower = magnitude >= 10.0 && std::isfinite(magnitude)
                                     ? static_cast<int>(std::floor(std::log10(magnitude + nudge)))
                                     : 0;
        resolved.precision = std::max(0, std::min(format.width - 2, format.precision) - integerPower);
        resolved.mode = NUMBER_FIXED;
        return resolved;
    }
    default:
        return format;
    }
}
