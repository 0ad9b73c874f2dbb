#pragma once
// The mercury pore size: a length in the user's length unit, shown as diameter or radius.
#include "core/units/FormattedNumeric.h"

class DHGPoreSize : public TFormattedNumeric<double> {
public:
    DHGPoreSize() : TFormattedNumeric<double>(Formatter()) {}

    // Base unit: angstrom of diameter, 5 to 50,000,000.
    static const TFormatter<double>& Formatter();
};
