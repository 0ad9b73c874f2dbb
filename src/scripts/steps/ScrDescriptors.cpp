/*
 * Builds one shared formatter per script quantity on first use, holding its limits, default and
 * digits. The descriptors' constructors call these functions, so all instances of a class start
 * from the same static object.
 */
#include "scripts/steps/ScrDescriptors.h"

#include "core/units/UnitFamilies.h"

namespace {

// The empty unit expression leaves the value unconverted, which lets DScrTime serve minutes and
// seconds alike. Both formats share the decimals; only the first has a width.
TFormatter<double> NoUnit(double minimum, double maximum, double defaultValue, int width, int decimals) {
    return TFormatter<double>(UnitExpression(), minimum, maximum, defaultValue,
                              SNumberFormat{width, decimals, NUMBER_FIXED},
                              SNumberFormat{0, decimals, NUMBER_FIXED});
}

} // namespace

const TFormatter<double>& DScrTime::Formatter() {
    static const TFormatter<double> formatter = NoUnit(0.01, 99999.99, 1.0, 8, 2);
    return formatter;
}

const TFormatter<double>& DPressureSlope::Formatter() {
    static const TFormatter<double> formatter = NoUnit(0.1, 50.0, 1.0, 5, 2);
    return formatter;
}

const TFormatter<double>& DVacuumSlope::Formatter() {
    static const TFormatter<double> formatter = NoUnit(0.1, 50.0, 1.0, 5, 2);
    return formatter;
}

const TFormatter<double>& DRepeatCount::Formatter() {
    static const TFormatter<double> formatter = NoUnit(1.0, 999.0, 1.0, 3, 0);
    return formatter;
}

const TFormatter<double>& DScrInterval::Formatter() {
    static const TFormatter<double> formatter = NoUnit(0.01, 999.99, 1.0, 3, 2);
    return formatter;
}
