#pragma once
// The conicity ratio of a Reverberi step: the start size divided by the step's pore size. It has no
// unit; its formatter's limits (0 to 1) only bound what an editor would accept: results above 1
// are stored and shown as they are.
#include "core/units/FormattedNumeric.h"

class DConicityRatio : public TFormattedNumeric<double> {
public:
    DConicityRatio() : TFormattedNumeric<double>(Formatter()) {}
    explicit DConicityRatio(double v) : TFormattedNumeric<double>(Formatter()) { SetValue(v); }
    static const TFormatter<double>& Formatter();
};
