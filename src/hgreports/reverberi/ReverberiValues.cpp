/*
 * Supplies the formatter that conicity ratios share: unitless, built on the first call and
 * returned by reference to each later caller.
 */
#include "hgreports/reverberi/ReverberiValues.h"

#include "core/units/NumberFormat.h"
#include "core/units/UnitExpression.h"

const TFormatter<double>& DConicityRatio::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(), 0.0, 1.0, 1.0,
                                              SNumberFormat{4, 2, NUMBER_FIXED},
                                              SNumberFormat{0, 2, NUMBER_FIXED});
    return formatter;
}
