#pragma once
// The number descriptors of the hardware calibration window: for each kind of calibrated signal
// its calibrated reading and its raw count, each bound to a fixed-notation formatter of its own
// whose display and edit formats are equal. Readings of the pressure and temperature signals are
// held in their family's base unit and shown in the user's unit; the others have no unit.
#include "core/units/FormattedNumeric.h"

#define HGPORO_CAL_SIGNAL(Name)                                                                              \
    class Name : public TFormattedNumeric<double> {                                                          \
    public:                                                                                                  \
        Name() : TFormattedNumeric<double>(Formatter()) {}                                                   \
        explicit Name(double value) : TFormattedNumeric<double>(Formatter()) { SetValue(value); }            \
        static const TFormatter<double>& Formatter();                                                        \
    };

HGPORO_CAL_SIGNAL(DCapReading)
HGPORO_CAL_SIGNAL(DCapRawCount)
HGPORO_CAL_SIGNAL(DVacmmHgReading)
HGPORO_CAL_SIGNAL(DVacmmHgRawCount)
HGPORO_CAL_SIGNAL(D50PSIAReading)
HGPORO_CAL_SIGNAL(D50PSIARawCount)
HGPORO_CAL_SIGNAL(D5000PSIAReading)
HGPORO_CAL_SIGNAL(D5000PSIARawCount)
HGPORO_CAL_SIGNAL(D60000PSIAReading)
HGPORO_CAL_SIGNAL(D60000PSIARawCount)
HGPORO_CAL_SIGNAL(DCalTemperature)
HGPORO_CAL_SIGNAL(DCalTemperatureRawCount)

#undef HGPORO_CAL_SIGNAL
