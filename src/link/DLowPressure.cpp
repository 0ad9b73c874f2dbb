/*
 * Keeps this pressure's limits, default and number formats in one formatter, built on the first
 * call and shared by later ones.
 */
#include "link/DLowPressure.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DLowPressure::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), 0.1, 50.0, 14.7,
                                              SNumberFormat{5, 2, NUMBER_FIXED},
                                              SNumberFormat{0, 2, NUMBER_FIXED});
    return formatter;
}
