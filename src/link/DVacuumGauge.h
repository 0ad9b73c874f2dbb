#pragma once
// The vacuum gauge's reading: microns of mercury, 0 to 15,000.
#include "core/units/FormattedNumeric.h"

class DVacuumGauge : public TFormattedNumeric<double> {
public:
    DVacuumGauge() : TFormattedNumeric<double>(Formatter()) {}

    static const TFormatter<double>& Formatter();
};
