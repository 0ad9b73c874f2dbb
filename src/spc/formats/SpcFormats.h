#pragma once
// The value formats only statistical process control uses: the equilibration and evacuation times
// and the user parameters of a sample shown as SPC values, and the sigma count of control-chart
// limits. Each is one program-wide object built on first use.
#include "core/units/FormattedNumeric.h"

// Seconds, 0 to 10,000: the equilibration interval read as a value.
const TFormatter<double>& DEquilTimeValue();
// Minutes, 0 to 10,000, default 5: the evacuation time read as a value.
const TFormatter<double>& DEvacTimeValue();
// No unit, 0 to 999.999: the value of a sample's user parameter.
const TFormatter<double>& DUserParameterValue();

// The number of standard deviations between a control chart's centre line and its limits.
class DNSigma : public TFormattedNumeric<double> {
public:
    DNSigma() : TFormattedNumeric<double>(Formatter()) {}
    explicit DNSigma(double v) : TFormattedNumeric<double>(Formatter()) { SetValue(v); }

    static const TFormatter<double>& Formatter();
};
