/*
 * Supplies the one formatter this pressure type shares, and text for a bare value.
 */
#include "link/DT2Pressure.h"

#include "core/units/UnitFamilies.h"

const TFormatter<double>& DT2Pressure::Formatter() {
    static const TFormatter<double> formatter(UnitExpression(Pressure_T::Instance()), 0.1, 61000.0, 0.1,
                                              SNumberFormat{9, 2, NUMBER_FIXED},
                                              SNumberFormat{0, 2, NUMBER_FIXED});
    return formatter;
}

// A temporary object carries the value through that formatter; trimming comes before the unit, so
// padding cannot widen the gap.
CStr DT2Pressure::TextWithUnits(double value) {
    DT2Pressure pressure;
    pressure.SetValue(value);
    CStr text = pressure.FormatForDisplay();
    text.Trim();
    text += u" ";
    text += pressure.GetUnitsLabel();
    return text;
}
