#pragma once
// The high-pressure servo pump's target pressure: 0 to 61,000.
#include "core/units/FormattedNumeric.h"

class DServoPumpPress : public TFormattedNumeric<double> {
public:
    DServoPumpPress() : TFormattedNumeric<double>(Formatter()) {}

    static const TFormatter<double>& Formatter();
};
