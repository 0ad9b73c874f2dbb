#pragma once
// The parameter descriptors of the script steps: times, slope limits and repeat counts, each bound
// to its own formatter (limits, default, digits). The pressure, vacuum and servo-target
// descriptors the steps share with the rest of the program live with the unit link.
#include "core/units/FormattedNumeric.h"
#include "link/DLowPressure.h"
#include "link/DServoPumpPress.h"
#include "link/DT2Pressure.h"
#include "link/DVacuumGauge.h"
#include "sample/conditions/SampleDescriptors.h"

#define HGPORO_SCRIPT_DESCRIPTOR(Name)                                                                       \
    class Name : public TFormattedNumeric<double> {                                                          \
    public:                                                                                                  \
        Name() : TFormattedNumeric<double>(Formatter()) {}                                                   \
        explicit Name(double v) : TFormattedNumeric<double>(Formatter()) { SetValue(v); }                    \
        static const TFormatter<double>& Formatter();                                                        \
    };

// Minutes or seconds of a wait or a time-out: 0.01 to 99999.99.
HGPORO_SCRIPT_DESCRIPTOR(DScrTime)
// Slope limits of the pressure and the vacuum: 0.1 to 50.
HGPORO_SCRIPT_DESCRIPTOR(DPressureSlope)
HGPORO_SCRIPT_DESCRIPTOR(DVacuumSlope)
// Passes of a repeat block: 1 to 999, whole numbers.
HGPORO_SCRIPT_DESCRIPTOR(DRepeatCount)

#undef HGPORO_SCRIPT_DESCRIPTOR

// A value in the descriptor's edit format, as the step texts show it.
template <class D> CStr ScrEditText(double value) {
    D d;
    d.SetValue(value);
    return d.FormatForEdit();
}

// The value with its units label, as a reading is shown among other words (no padding).
template <class D> CStr ScrTextWithUnit(double value) {
    D d;
    d.SetValue(value);
    CStr text = d.FormatWithUnit();
    return text.Trim();
}

// Seconds between two recorded points: 0.01 to 999.99.
class DScrInterval : public TFormattedNumeric<double> {
public:
    DScrInterval() : TFormattedNumeric<double>(Formatter()) {}
    static const TFormatter<double>& Formatter();
};
