/*
 * Gives each calibration descriptor class its one number formatter, built from a unit and fixed
 * limits on the first call of its Formatter() and then shared by every object of that class.
 */
#include "instrument/cal/CalDescriptors.h"

#include "core/units/UnitFamilies.h"

// A static inside the function is complete before its first use, so a descriptor made during the
// start-up of another source file still gets a finished formatter.
#define HGPORO_CAL_FORMATTER(Name, ...)                                                                      \
    const TFormatter<double>& Name::Formatter() {                                                            \
        static const TFormatter<double> formatter = FixedFormatter(__VA_ARGS__);                             \
        return formatter;                                                                                    \
    }

// After the unit come minimum, maximum and default: the last entry lets the operator edit from 10
// to 40 with 25 as default, while the stored threshold may run from 0 to 999.
HGPORO_CAL_FORMATTER(DCapCal, UnitExpression(Picofarad_T::Instance()), 0.0, 999.99, 0.0, 0, 2)
HGPORO_CAL_FORMATTER(DVacuumGaugeCal, UnitExpression(microMetersHg_T::Instance()), 0.0, 999999.0, 0.0, 0, 0)
HGPORO_CAL_FORMATTER(DLPCal, UnitExpression(Pressure_T::Instance()), 0.0, 99.99, 0.0, 0, 2)
HGPORO_CAL_FORMATTER(DServoCal, UnitExpression(Pressure_T::Instance()), 0.0, 999999.99, 0.0, 0, 2)
HGPORO_CAL_FORMATTER(DHPCal, UnitExpression(Pressure_T::Instance()), 0.0, 99999.9, 0.0, 0, 1)
HGPORO_CAL_FORMATTER(DHGTemperatureCal, UnitExpression(Temperature_T::Instance()), 0.0, 999.0, 0.0, 0, 1)
HGPORO_CAL_FORMATTER(DPercentScale, UnitExpression(Percentage_T::Instance()), -1000.0, 1000.0, 0.0, 0, 2)
HGPORO_CAL_FORMATTER(DMonitorTempWarning, UnitExpression(Temperature_T::Instance()), 0.0, 999.0, 0.0, 5, 1)
HGPORO_CAL_FORMATTER(DMonitorTempWarningDisplay, UnitExpression(Temperature_T::Instance()), 10.0, 40.0, 25.0,
                     5, 1)
