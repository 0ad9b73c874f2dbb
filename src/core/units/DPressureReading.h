#pragma once
// A raw pressure reading: any value a gauge may report, below vacuum or above the instrument's
// range included, shown in the user's pressure unit.
#include "core/units/FormattedNumeric.h"

class DPressureReading : public TFormattedNumeric<double> {
public:
    DPressureReading() : TFormattedNumeric<double>(Formatter()) {}
    explicit DPressureReading(double v) : TFormattedNumeric<double>(Formatter()) { SetValue(v); }

    // Base unit: psia, -9e9 to 9e9.
    static const TFormatter<double>& Formatter();
};
