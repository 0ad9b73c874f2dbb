/*
 * Builds the one formatter that all pressure readings share, created on the first call and
 * returned by reference from then on.
 */
#include "core/units/DPressureReading.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DPressureReading::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), -9.0e9, 9.0e9, 0.1,
                                              SNumberFormat{9, 2, NUMBER_FIXED},
                                              SNumberFormat{0, 2, NUMBER_FIXED});
    return formatter;
}
