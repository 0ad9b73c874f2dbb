/*
 * Supplies the shared formatters, with unit, limits and number formats, behind the values that the
 * manual-control widgets show. Each is a function-local static, built on the first call, so the
 * unit family it names is not needed during program start-up.
 */
#include "instrument/manual/ManualDescriptors.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DManualTemperature::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(Temperature_T::Instance()), 0.0, 100.0, 0.0,
                                              SNumberFormat{5, 1, NUMBER_FIXED},
                                              SNumberFormat{5, 1, NUMBER_FIXED});
    return formatter;
}

// The limits are whole percentages, 0 to 100 inclusive, held as unsigned short.
const TFormatter<unsigned short>& UFixedPowerPercent::Formatter() {
    static const TFormatter<unsigned short> formatter(UnitExpression(Percentage_T::Instance()), 0, 100, 0,
                                                      SNumberFormat{3, 0, NUMBER_FIXED},
                                                      SNumberFormat{3, 0, NUMBER_FIXED});
    return formatter;
}

namespace NManualFormats {

// Returned by reference to one object, so callers need not keep a copy.
const TFormatter<double>& ScanRate() {
    static const TFormatter<double> formatter(UnitExpression(MinutesPerDecade_T::Instance()), 1.0, 180.0, 5.0,
                                              SNumberFormat{5, 1, NUMBER_FIXED},
                                              SNumberFormat{0, 1, NUMBER_FIXED});
    return formatter;
}

} // namespace NManualFormats
