/*
 * Keeps the gauge's range, 0 to 15,000 in the unit of microMetersHg_T, in a formatter built on
 * first use.
 */
#include "link/DVacuumGauge.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DVacuumGauge::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(microMetersHg_T::Instance()), 0.0, 15000.0, 0.0,
                                              SNumberFormat{6, 0, NUMBER_FIXED},
                                              SNumberFormat{0, 0, NUMBER_FIXED});
    return formatter;
}
