/*
 * Supplies the number formats behind the summary's quantities: unit, limits, default value, width
 * and digits. The constructors in the header call Formatter(), which builds its object on first
 * use and afterwards returns the same one, so instances of a class share one format.
 */
#include "hgreports/summary/SummaryDescriptors.h"

#include "core/units/UnitFamilies.h"

namespace {

// For quantities without a unit; the empty UnitExpression says so. DPermConstant, for instance,
// defaults to 1/226, about 0.00442, within its limits of 0.0025 and 0.01.
TFormatter<double> Plain(double minimum, double maximum, double defaultValue, int width, int digits) {
    return FixedFormatter(UnitExpression(), minimum, maximum, defaultValue, width, digits);
}

// The limits are fixed at 0 and 100, so values are percentages, not fractions.
TFormatter<double> Percentage(double defaultValue, int width, int digits) {
    return FixedFormatter(UnitExpression(Percentage_T::Instance()), 0.0, 100.0, defaultValue, width, digits);
}

} // namespace

// The static local makes the returned reference valid after the call and avoids depending on the
// initialisation order of other source files.
#define HGPORO_SUMMARY_FORMATTER(Name, Maker)                                                                \
    const TFormatter<double>& Name::Formatter() {                                                            \
        static const TFormatter<double> formatter = Maker;                                                   \
        return formatter;                                                                                    \
    }

HGPORO_SUMMARY_FORMATTER(DBreakthroughPressRatio, Plain(0.0, 1.0, 1.0, 6, 4))
// The limits bound what an operator types; a computed result outside them is kept as computed
// (a permeability of several darcies is a real result).
HGPORO_SUMMARY_FORMATTER(DPermeability,
                         FixedFormatter(UnitExpression(millidarcy_T::Instance()), 0.0, 1000.0, 200.0, 9, 4))
HGPORO_SUMMARY_FORMATTER(DPermConstant, Plain(0.0025, 0.01, 1.0 / 226.0, 7, 5))
HGPORO_SUMMARY_FORMATTER(DTortFactor, Plain(0.0, 1500.0, 200.0, 7, 3))
HGPORO_SUMMARY_FORMATTER(DTortuosity, Plain(0.0, 1500.0, 200.0, 9, 4))
HGPORO_SUMMARY_FORMATTER(DPoreShapeExp, Plain(0.02, 2.0, 1.0, 4, 2))
HGPORO_SUMMARY_FORMATTER(DFractalDim, Plain(0.0, 1500.0, 200.0, 9, 3))
HGPORO_SUMMARY_FORMATTER(DGeneric, Plain(-10000.0, 10000.0, 0.0, 11, 4))
HGPORO_SUMMARY_FORMATTER(DPercent2, Percentage(0.0, 6, 2))
HGPORO_SUMMARY_FORMATTER(DPercent3, Percentage(5.0, 8, 4))
HGPORO_SUMMARY_FORMATTER(DBreakthroughRatioLimit, Plain(0.0, 1500.0, 200.0, 9, 4))
