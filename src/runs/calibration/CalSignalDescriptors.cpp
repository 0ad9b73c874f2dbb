/*
 * Supplies the formatter shared by all objects of each calibration number class. A class's
 * Formatter() builds it on the first call and returns the same object from then on; the
 * constructors in the header pass it to their base. The local helpers fix what the signals have in
 * common: Reading sets limits that are symmetric around zero, RawCount starts at zero and has
 * neither units nor decimals, and both go through Fixed.
 */
#include "runs/calibration/CalSignalDescriptors.h"

#include "core/units/UnitFamilies.h"

namespace {

constexpr double kReadingLimit = 9'900'000'000.0;

TFormatter<double> Fixed(const UnitExpression& units, double minimum, double maximum, int width, int digits) {
    const SNumberFormat format{width, digits, NUMBER_FIXED};
    return TFormatter<double>(units, minimum, maximum, 0.0, format, format);
}

TFormatter<double> Reading(const UnitExpression& units, int width, int digits) {
    return Fixed(units, -kReadingLimit, kReadingLimit, width, digits);
}

// A count cannot go below zero or show a fraction: RawCount(999'999.0, 6) spans 0 to 999,999 in
// width 6 with 0 digits.
TFormatter<double> RawCount(double maximum, int width) {
    return Fixed(UnitExpression(), 0.0, maximum, width, 0);
}

} // namespace

// The static sits inside the function, so a number object created during program start-up still
// finds its formatter built, whatever the order of the source files. The second argument is pasted
// in as the initializer and therefore runs once.
#define HGPORO_CAL_SIGNAL_FORMATTER(Name, made)                                                              \
    const TFormatter<double>& Name::Formatter() {                                                            \
        static const TFormatter<double> formatter = made;                                                    \
        return formatter;                                                                                    \
    }

HGPORO_CAL_SIGNAL_FORMATTER(DCapReading, Reading(UnitExpression(), 6, 2))
HGPORO_CAL_SIGNAL_FORMATTER(DCapRawCount, RawCount(9'999'999.0, 6))
HGPORO_CAL_SIGNAL_FORMATTER(DVacmmHgReading, Reading(UnitExpression(), 6, 0))
HGPORO_CAL_SIGNAL_FORMATTER(DVacmmHgRawCount, RawCount(999'999.0, 6))
HGPORO_CAL_SIGNAL_FORMATTER(D50PSIAReading, Reading(UnitExpression(Pressure_T::Instance()), 6, 2))
HGPORO_CAL_SIGNAL_FORMATTER(D50PSIARawCount, RawCount(9'999'999.0, 6))
HGPORO_CAL_SIGNAL_FORMATTER(D5000PSIAReading, Reading(UnitExpression(Pressure_T::Instance()), 7, 1))
HGPORO_CAL_SIGNAL_FORMATTER(D5000PSIARawCount, RawCount(9'999'999.0, 6))
HGPORO_CAL_SIGNAL_FORMATTER(D60000PSIAReading, Reading(UnitExpression(Pressure_T::Instance()), 7, 1))
HGPORO_CAL_SIGNAL_FORMATTER(D60000PSIARawCount, RawCount(9'999'999.0, 6))
HGPORO_CAL_SIGNAL_FORMATTER(DCalTemperature,
                            Fixed(UnitExpression(Temperature_T::Instance()), 0.0, 100.0, 5, 1))
HGPORO_CAL_SIGNAL_FORMATTER(DCalTemperatureRawCount, RawCount(9'999'999.0, 8))

#undef HGPORO_CAL_SIGNAL_FORMATTER
