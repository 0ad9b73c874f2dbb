#pragma once
// The number descriptors of the calibration values and of the temperature warning: each binds
// a value in its base unit to a fixed-notation formatter of its own.
#include "core/units/FormattedNumeric.h"

#define HGPORO_CAL_DESCRIPTOR(Name)                                                                          \
    class Name : public TFormattedNumeric<double> {                                                          \
    public:                                                                                                  \
        Name() : TFormattedNumeric<double>(Formatter()) {}                                                   \
        explicit Name(double value) : TFormattedNumeric<double>(Formatter()) { SetValue(value); }            \
        static const TFormatter<double>& Formatter();                                                        \
    };

// Capacitance channels, picofarad.
HGPORO_CAL_DESCRIPTOR(DCapCal)
// Vacuum gauge, micrometres of mercury.
HGPORO_CAL_DESCRIPTOR(DVacuumGaugeCal)
// Low-pressure transducer.
HGPORO_CAL_DESCRIPTOR(DLPCal)
// Low-pressure servo.
HGPORO_CAL_DESCRIPTOR(DServoCal)
// High-pressure transducer, both ranges.
HGPORO_CAL_DESCRIPTOR(DHPCal)
// Mercury thermometer.
HGPORO_CAL_DESCRIPTOR(DHGTemperatureCal)
// Gains, percent of nominal.
HGPORO_CAL_DESCRIPTOR(DPercentScale)
// The temperature-warning threshold, 0 to 999, in the base temperature unit.
HGPORO_CAL_DESCRIPTOR(DMonitorTempWarning)
// The threshold as the operator edits it: 10 to 40, default 25.
HGPORO_CAL_DESCRIPTOR(DMonitorTempWarningDisplay)

#undef HGPORO_CAL_DESCRIPTOR
