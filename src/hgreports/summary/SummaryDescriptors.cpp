#include "hgreports/summary/SummaryDescriptors.h"

#include "core/units/UnitFamilies.h"

namespace {

TFormatter<double> Plain(double minimum, double maximum, double defaultValue, int digits) {
    return TFormatter<double>(UnitExpression(), minimum, maximum, defaultValue,
                              SNumberFormat{10, digits, NUMBER_FIXED},
                              SNumberFormat{0, digits, NUMBER_FIXED});
}

TFormatter<double> WithUnits(const CUnitsType& family, double minimum, double maximum, double defaultValue,
                             int digits) {
    return TFormatter<double>(UnitExpression(family), minimum, maximum, defaultValue,
                              SNumberFormat{10, digits, NUMBER_FIXED},
                              SNumberFormat{0, digits, NUMBER_FIXED});
}

} // namespace

#define HGPORO_SUMMARY_FORMATTER(Name, Maker)                                                                \
    const TFormatter<double>& Name::Formatter() {                                                            \
        static const TFormatter<double> formatter = Maker;                                                   \
        return formatter;                                                                                    \
    }

HGPORO_SUMMARY_FORMATTER(DBreakthroughPressRatio, Plain(0.0, 1500.0, 0.0, 4))
// The limits bound what an operator types; a computed result outside them is kept as computed
// (a permeability of several darcies is a real result).
HGPORO_SUMMARY_FORMATTER(DPermeability, WithUnits(millidarcy_T::Instance(), 0.0, 1000.0, 200.0, 4))
HGPORO_SUMMARY_FORMATTER(DPermConstant, Plain(0.0025, 0.01, 1.0 / 226.0, 6))
HGPORO_SUMMARY_FORMATTER(DTortFactor, Plain(0.0, 1500.0, 200.0, 4))
HGPORO_SUMMARY_FORMATTER(DTortuosity, Plain(0.0, 1500.0, 200.0, 4))
HGPORO_SUMMARY_FORMATTER(DPoreShapeExp, Plain(0.02, 2.0, 1.0, 4))
HGPORO_SUMMARY_FORMATTER(DFractalDim, Plain(0.0, 10.0, 0.0, 4))
HGPORO_SUMMARY_FORMATTER(DGeneric, Plain(-1e30, 1e30, 0.0, 4))
HGPORO_SUMMARY_FORMATTER(DPercent2, WithUnits(Percentage_T::Instance(), 0.0, 100.0, 5.0, 2))
HGPORO_SUMMARY_FORMATTER(DPercent3, WithUnits(Percentage_T::Instance(), 0.0, 100.0, 5.0, 3))
HGPORO_SUMMARY_FORMATTER(DBreakthroughRatioLimit, Plain(0.0, 1500.0, 200.0, 4))
