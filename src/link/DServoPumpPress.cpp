/*
 * Holds this pressure's limits in a function-local static, which C++ builds once even if several
 * threads race to call first.
 */
#include "link/DServoPumpPress.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DServoPumpPress::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), 0.0, 61000.0, 0.0,
                                              SNumberFormat{9, 1, NUMBER_FIXED},
                                              SNumberFormat{0, 1, NUMBER_FIXED});
    return formatter;
}
