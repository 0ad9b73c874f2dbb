#include "core/units/DHGPoreSize.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DHGPoreSize::Formatter() {
    // The value is scaled by both families; only the length shows a label.
    static const TFormatter<double> formatter(
        UnitExpression(SmallLength_T::Instance(), CircleArea_T::Instance()), 5.0, 50000000.0, 5.0,
        SNumberFormat{10, 1, NUMBER_FIXED}, SNumberFormat{0, 1, NUMBER_FIXED});
    return formatter;
}
