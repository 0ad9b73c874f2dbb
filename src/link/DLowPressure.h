#pragma once
// The low-pressure servo's target pressure: 0.1 to 50, default 14.7.
#include "core/units/FormattedNumeric.h"

class DLowPressure : public TFormattedNumeric<double> {
public:
    DLowPressure() : TFormattedNumeric<double>(Formatter()) {}

    static const TFormatter<double>& Formatter();
};
