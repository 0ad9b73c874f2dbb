#pragma once
// The pressure on the high-pressure side: psia, 0.1 to 61,000.
#include "core/units/FormattedNumeric.h"

class DT2HighPressure : public TFormattedNumeric<double> {
public:
    DT2HighPressure() : TFormattedNumeric<double>(Formatter()) {}

    static const TFormatter<double>& Formatter();
};
