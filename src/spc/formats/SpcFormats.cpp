/*
 * Keeps each format in a function-local static, so that it exists by the time a caller needs it,
 * whatever order the program's other static objects are initialized in.
 */
#include "spc/formats/SpcFormats.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DEquilTimeValue() {
    static const TFormatter<double> formatter =
        FixedFormatter(UnitExpression(Seconds_T::Instance()), 0.0, 10000.0, 0.0, 5, 0);
    return formatter;
}

const TFormatter<double>& DEvacTimeValue() {
    static const TFormatter<double> formatter =
        FixedFormatter(UnitExpression(Minutes_T::Instance()), 0.0, 10000.0, 5.0, 5, 0);
    return formatter;
}

const TFormatter<double>& DUserParameterValue() {
    static const TFormatter<double> formatter = FixedFormatter(UnitExpression(), 0.0, 999.999, 0.0, 7, 3);
    return formatter;
}

// Static because the constructors of DNSigma pass it to the base before the object itself exists.
const TFormatter<double>& DNSigma::Formatter() {
    static const TFormatter<double> formatter = FixedFormatter(UnitExpression(), 0.0, 9.0, 3.0, 3, 1);
    return formatter;
}
