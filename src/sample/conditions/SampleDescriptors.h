#pragma once
// The numeric quantities of the sample documents (analysis conditions, penetrometer, collected
// volumes), each bound to its own formatter (unit family, limits, default and the digits shown).
// Values are held in the family's base unit.
#include "core/units/FormattedNumeric.h"

#define HGPORO_SAMPLE_DESCRIPTOR(Name, Type)                                                                 \
    class Name : public TFormattedNumeric<Type> {                                                            \
    public:                                                                                                  \
        Name() : TFormattedNumeric<Type>(Formatter()) {}                                                     \
        explicit Name(Type v) : TFormattedNumeric<Type>(Formatter()) { SetValue(v); }                        \
        static const TFormatter<Type>& Formatter();                                                          \
    };

// Low-pressure evacuation.
HGPORO_SAMPLE_DESCRIPTOR(DHGEvacRate, double)
HGPORO_SAMPLE_DESCRIPTOR(DMediumCrossoverPressure, double)
HGPORO_SAMPLE_DESCRIPTOR(DMediumCrossoverVacuum, double)
HGPORO_SAMPLE_DESCRIPTOR(DEvacFastCrossover, double)
HGPORO_SAMPLE_DESCRIPTOR(DHGEvacPressure, double)
HGPORO_SAMPLE_DESCRIPTOR(UEvacTime, unsigned short)
// Equilibration.
HGPORO_SAMPLE_DESCRIPTOR(UEquilInterval, unsigned short)
HGPORO_SAMPLE_DESCRIPTOR(DEquilRate, double)
// Mercury.
HGPORO_SAMPLE_DESCRIPTOR(DContactAngle, double)
HGPORO_SAMPLE_DESCRIPTOR(DHgSurfaceTension, double)
HGPORO_SAMPLE_DESCRIPTOR(DHgDensity, double)
HGPORO_SAMPLE_DESCRIPTOR(DHGTemperature, double)
HGPORO_SAMPLE_DESCRIPTOR(DLinearCompressibility, double)
HGPORO_SAMPLE_DESCRIPTOR(DQuadraticCompressibility, double)
// Pressure table.
HGPORO_SAMPLE_DESCRIPTOR(DT2PressureIncrement, double)
HGPORO_SAMPLE_DESCRIPTOR(UPointsPerDecade, unsigned short)
HGPORO_SAMPLE_DESCRIPTOR(DSpecificIntVol, double)
HGPORO_SAMPLE_DESCRIPTOR(DPressScanRate, double)
HGPORO_SAMPLE_DESCRIPTOR(DIntrScanRate, double)
HGPORO_SAMPLE_DESCRIPTOR(DFillPressure, double)
// Reverberi analysis.
HGPORO_SAMPLE_DESCRIPTOR(DReverberiPoreSize, double)
HGPORO_SAMPLE_DESCRIPTOR(UReverberiSizes, unsigned short)
// Penetrometer.
HGPORO_SAMPLE_DESCRIPTOR(DPenConstant, double)
HGPORO_SAMPLE_DESCRIPTOR(DAssemblyMass, double)
HGPORO_SAMPLE_DESCRIPTOR(DPenVolume, double)
HGPORO_SAMPLE_DESCRIPTOR(DPenStemVolume, double)
HGPORO_SAMPLE_DESCRIPTOR(DPenHeadPress, double)
// Collected volumes.
HGPORO_SAMPLE_DESCRIPTOR(DIntrusionVol, double)
// Sample masses and density.
HGPORO_SAMPLE_DESCRIPTOR(DSampleMass, double)
HGPORO_SAMPLE_DESCRIPTOR(DSampleDensity, double)
// Material properties.
HGPORO_SAMPLE_DESCRIPTOR(DBETSurfaceArea, double)
HGPORO_SAMPLE_DESCRIPTOR(DT2Density, double)
HGPORO_SAMPLE_DESCRIPTOR(DCondFormationFact, double)
// Report parameters.
HGPORO_SAMPLE_DESCRIPTOR(DBitmapHeight, double)
HGPORO_SAMPLE_DESCRIPTOR(DBitmapWidth, double)
HGPORO_SAMPLE_DESCRIPTOR(DT2ParticleSize, double)

#undef HGPORO_SAMPLE_DESCRIPTOR

// Two values compared at the precision of one formatter: equal edit texts are equal values. A
// comparison of two quantities with their own formatters names the one whose texts the operator
// reads them in; comparing each value's own text would call 0.50 and 0.500 different.
template <class T> bool SameEditTextIn(const TFormatter<T>& formatter, T a, T b) {
    return formatter.FormatEdit(a) == formatter.FormatEdit(b);
}

// a is not greater than b in the formatter's texts: equal as edited, or b is the greater.
template <class T> bool NotGreaterIn(const TFormatter<T>& formatter, T a, T b) {
    return SameEditTextIn(formatter, a, b) || b > a;
}

// Two values of one quantity that show the same edit text count as equal: what the operator sees
// is what is compared.
template <class T> bool SameEditText(const TFormattedNumeric<T>& a, const TFormattedNumeric<T>& b) {
    return SameEditTextIn(a.GetFormatter(), a.GetValue(), b.GetValue());
}

// a is not greater than b: equal as edited, or b is the greater.
template <class T> bool NotGreaterAsDisplayed(const TFormattedNumeric<T>& a, const TFormattedNumeric<T>& b) {
    return NotGreaterIn(a.GetFormatter(), a.GetValue(), b.GetValue());
}
