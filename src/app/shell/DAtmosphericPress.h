#pragma once
// The atmospheric pressure around the instrument, in the pressure base unit (psia): 10 to 20,
// 14.7 when nothing else is known.
#include "core/units/FormattedNumeric.h"

class DAtmosphericPress : public TFormattedNumeric<double> {
public:
    DAtmosphericPress() : TFormattedNumeric<double>(Formatter()) {}

    static const TFormatter<double>& Formatter();
};
