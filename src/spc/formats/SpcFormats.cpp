#include "spc/formats/SpcFormats.h"

#include "core/units/UnitFamilies.h"

namespace {

TFormatter<double> Fixed(const UnitExpression& units, double minimum, double maximum, double defaultValue,
                         int width, int digits) {
    return TFormatter<double>(units, minimum, maximum, defaultValue,
                              SNumberFormat{width, digits, NUMBER_FIXED},
                              SNumberFormat{0, digits, NUMBER_FIXED});
}

} // namespace

const TFormatter<double>& DEquilTimeValue() {
    static const TFormatter<double> formatter =
        Fixed(UnitExpression(Seconds_T::Instance()), 0.0, 10000.0, 0.0, 5, 0);
    return formatter;
}

const TFormatter<double>& DEvacTimeValue() {
    static const TFormatter<double> formatter =
        Fixed(UnitExpression(Minutes_T::Instance()), 0.0, 10000.0, 5.0, 5, 0);
    return formatter;
}

const TFormatter<double>& DUserParameterValue() {
    static const TFormatter<double> formatter = Fixed(UnitExpression(), 0.0, 999.999, 0.0, 7, 3);
    return formatter;
}

const TFormatter<double>& DNSigma::Formatter() {
    static const TFormatter<double> formatter = Fixed(UnitExpression(), 0.0, 9.0, 3.0, 3, 1);
    return formatter;
}
