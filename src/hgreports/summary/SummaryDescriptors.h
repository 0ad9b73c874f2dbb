#pragma once
// The quantities of the summary page that neither the samples nor the prepared data define: the
// pore-structure and Mayer-Stowe results, fractal dimensions, the limits of generic and ratio
// tests, and the percentages of the percentile and peak settings. Values are in base units.
#include "core/units/FormattedNumeric.h"

#define HGPORO_SUMMARY_DESCRIPTOR(Name)                                                                      \
    class Name : public TFormattedNumeric<double> {                                                          \
    public:                                                                                                  \
        Name() : TFormattedNumeric<double>(Formatter()) {}                                                   \
        explicit Name(double v) : TFormattedNumeric<double>(Formatter()) { SetValue(v); }                    \
        static const TFormatter<double>& Formatter();                                                        \
    };

HGPORO_SUMMARY_DESCRIPTOR(DBreakthroughPressRatio)
HGPORO_SUMMARY_DESCRIPTOR(DPermeability)
HGPORO_SUMMARY_DESCRIPTOR(DPermConstant)
HGPORO_SUMMARY_DESCRIPTOR(DTortFactor)
HGPORO_SUMMARY_DESCRIPTOR(DTortuosity)
HGPORO_SUMMARY_DESCRIPTOR(DPoreShapeExp)
HGPORO_SUMMARY_DESCRIPTOR(DFractalDim)
HGPORO_SUMMARY_DESCRIPTOR(DGeneric)
// Percentages 0 to 100.
HGPORO_SUMMARY_DESCRIPTOR(DPercent2)
HGPORO_SUMMARY_DESCRIPTOR(DPercent3)
// The limits of a pass/fail test on the break-through pressure ratio: no unit, 0 to 1,500.
HGPORO_SUMMARY_DESCRIPTOR(DBreakthroughRatioLimit)

#undef HGPORO_SUMMARY_DESCRIPTOR

// The break-through ratio format as the statistics code names it: the very object behind the
// pass/fail limits' descriptor.
inline const TFormatter<double>& DBreakthroughRatioValue() {
    return DBreakthroughRatioLimit::Formatter();
}
