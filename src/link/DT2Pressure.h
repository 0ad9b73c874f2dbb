#pragma once
// The pressure a low-side transducer reads: psia, 0.1 to 61,000.
#include "core/units/FormattedNumeric.h"

class DT2Pressure : public TFormattedNumeric<double> {
public:
    DT2Pressure() : TFormattedNumeric<double>(Formatter()) {}

    static const TFormatter<double>& Formatter();
    // "value unit" of a pressure in the user's units, as messages quote it.
    static CStr TextWithUnits(double value);
};
