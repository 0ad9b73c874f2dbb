/*
 * Supplies the one formatter that the default-constructed pressures share, built on the first call
 * and kept for later ones.
 */
#include "app/shell/DAtmosphericPress.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DAtmosphericPress::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), 10.0, 20.0, 14.7,
                                              SNumberFormat{7, 3, NUMBER_FIXED},
                                              SNumberFormat{0, 3, NUMBER_FIXED});
    return formatter;
}
