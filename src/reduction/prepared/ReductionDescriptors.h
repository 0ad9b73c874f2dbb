#pragma once
// The quantities of the prepared data that no sample subset holds: pore volumes and areas, the
// two distributions, percentages, porosity and the elapsed time of a point, each bound to its own
// formatter. Values are held in the family's base unit (mL/g, m²/g, Å, percent, minutes).
#include "core/units/FormattedNumeric.h"

#define HGPORO_REDUCTION_DESCRIPTOR(Name)                                                                    \
    class Name : public TFormattedNumeric<double> {                                                          \
    public:                                                                                                  \
        Name() : TFormattedNumeric<double>(Formatter()) {}                                                   \
        explicit Name(double v) : TFormattedNumeric<double>(Formatter()) { SetValue(v); }                    \
        static const TFormatter<double>& Formatter();                                                        \
    };

HGPORO_REDUCTION_DESCRIPTOR(DT2PoreVolume)
HGPORO_REDUCTION_DESCRIPTOR(DT2DiffPoreVolume)
HGPORO_REDUCTION_DESCRIPTOR(DT2LogDiffPoreVolume)
HGPORO_REDUCTION_DESCRIPTOR(DT2PoreArea)
HGPORO_REDUCTION_DESCRIPTOR(DPercent)
HGPORO_REDUCTION_DESCRIPTOR(DPercentStem)
HGPORO_REDUCTION_DESCRIPTOR(DT2Porosity)
HGPORO_REDUCTION_DESCRIPTOR(DPoreNumberPercent)
// The elapsed time of a measured point, in minutes.
HGPORO_REDUCTION_DESCRIPTOR(DElapsedMinutes)

#undef HGPORO_REDUCTION_DESCRIPTOR

// The elapsed-time format as the statistics code names it: the very object behind DElapsedMinutes.
inline const TFormatter<double>& DElapsedTimeValue() {
    return DElapsedMinutes::Formatter();
}
