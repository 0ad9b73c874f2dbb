/*
 * Uses the same limits and default as DT2Pressure; just the number formats differ, with 1 instead
 * of 2 as second value.
 */
#include "link/DT2HighPressure.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DT2HighPressure::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), 0.1, 61000.0, 0.1,
                                              SNumberFormat{9, 1, NUMBER_FIXED},
                                              SNumberFormat{0, 1, NUMBER_FIXED});
    return formatter;
}
