/*
 * Defines the one shared formatter behind each numeric quantity: its unit, limits, default and the
 * digits shown. Each macro line below becomes the Formatter() of one class declared in the header,
 * and the constructors of that class pass the result to their base. All values of one type
 * therefore share the same rules, and a change to a line reaches every one of them. A new quantity
 * needs a declaration in the header and a line here with the same number type.
 */
#include "sample/conditions/SampleDescriptors.h"

#include "core/units/UnitFamilies.h"

namespace {

// The macro names T explicitly, so plain literals such as 0, 10000 and 5 convert to unsigned short
// for the count types; left to deduction they would be int. The mode comes last because it has a
// default, and only the two compressibilities pass another one.
template <class T>
TFormatter<T> MakeFormatter(const UnitExpression& units, T minimum, T maximum, T defaultValue, int width,
                            int decimals, int mode = NUMBER_FIXED) {
    // Both number formats share the decimals and the mode; only the first carries the field width,
    // the second has width 0. For DHgDensity that makes {7, 4} and {0, 4}, so one decimals
    // argument governs the digits of both.
    return TFormatter<T>(units, minimum, maximum, defaultValue, SNumberFormat{width, decimals, mode},
                         SNumberFormat{0, decimals, mode});
}

} // namespace

// Arguments after the type go straight to MakeFormatter: units, minimum, maximum, default, width,
// decimals and, if wanted, the mode. The static is built on the first call and kept, so the
// reference stays valid for the values that use it, and a static object in another file can ask
// for a formatter before this file's own statics are set up. Since C++11 the first call is also
// guarded against two threads building it at once.
#define HGPORO_SAMPLE_FORMATTER(Name, Type, ...)                                                             \
    const TFormatter<Type>& Name::Formatter() {                                                              \
        static const TFormatter<Type> formatter = MakeFormatter<Type>(__VA_ARGS__);                          \
        return formatter;                                                                                    \
    }

// Limits and defaults are numbers in the family's base unit, whatever unit is on display; this
// line allows 0.2 to 10.0, starts at 5.0 and shows one decimal. The numbers in this list also
// steer calculations and file reading: the DHgDensity limits decide when a table lookup falls
// back, the compressibility defaults complete version 1 mercury records, and the
// DReverberiPoreSize limits become the default range of the Reverberi options. Each default lies
// within its own limits, and an edit should keep it there.
HGPORO_SAMPLE_FORMATTER(DHGEvacRate, double, UnitExpression(PressureRate_T::Instance()), 0.2, 10.0, 5.0, 6, 1)
// Six wide: in MPa the display keeps four decimals (0.0014 MPa); four wide would show 0.00.
HGPORO_SAMPLE_FORMATTER(DMediumCrossoverPressure, double, UnitExpression(Pressure_T::Instance()), 0.1, 0.5,
                        0.2, 6, 2)
HGPORO_SAMPLE_FORMATTER(DMediumCrossoverVacuum, double, UnitExpression(microMetersHg_T::Instance()), 500.0,
                        25000.0, 10000.0, 5, 0)
HGPORO_SAMPLE_FORMATTER(DEvacFastCrossover, double, UnitExpression(microMetersHg_T::Instance()), 100.0,
                        50000.0, 900.0, 5, 0)
HGPORO_SAMPLE_FORMATTER(DHGEvacPressure, double, UnitExpression(microMetersHg_T::Instance()), 15.0, 500.0,
                        50.0, 7, 0)
HGPORO_SAMPLE_FORMATTER(UEvacTime, unsigned short, UnitExpression(Minutes_T::Instance()), 0, 10000, 5, 5, 0)
HGPORO_SAMPLE_FORMATTER(UEquilInterval, unsigned short, UnitExpression(Seconds_T::Instance()), 0, 10000, 0, 5,
                        0)
HGPORO_SAMPLE_FORMATTER(DEquilRate, double, UnitExpression(IntrusionEquil_T::Instance()), 0.0, 1000.0, 0.0, 8,
                        3)
HGPORO_SAMPLE_FORMATTER(DContactAngle, double, UnitExpression(Degrees_T::Instance()), 90.1, 179.9, 130.0, 7,
                        3)
HGPORO_SAMPLE_FORMATTER(DHgSurfaceTension, double, UnitExpression(Dynes_per_cm_T::Instance()), 400.0, 600.0,
                        485.0, 7, 3)
HGPORO_SAMPLE_FORMATTER(DHgDensity, double, UnitExpression(Grams_per_mL_T::Instance()), 13.0, 14.0, 13.5335,
                        7, 4)
HGPORO_SAMPLE_FORMATTER(DHGTemperature, double, UnitExpression(AbsTempInternalC_T::Instance()), 10.0, 50.0,
                        25.0, 5, 2)
HGPORO_SAMPLE_FORMATTER(DLinearCompressibility, double, UnitExpression(Pressure_Inv_T::Instance()), -1.0, 0.0,
                        -2.74e-7, 12, 4, NUMBER_EXPONENT)
HGPORO_SAMPLE_FORMATTER(DQuadraticCompressibility, double, UnitExpression(Pressure_Inv_Sqr_T::Instance()),
                        -1.0, 1.0, 2.85e-13, 12, 4, NUMBER_EXPONENT)
// A new pressure-table row steps nowhere until an increment is typed: a default step would fill
// every new table with points 0.1 psia apart.
HGPORO_SAMPLE_FORMATTER(DT2PressureIncrement, double, UnitExpression(Pressure_T::Instance()), 0.0, 61000.0,
                        0.0, 9, 2)
HGPORO_SAMPLE_FORMATTER(UPointsPerDecade, unsigned short, UnitExpression(), 0, 500, 0, 3, 0)
HGPORO_SAMPLE_FORMATTER(DSpecificIntVol, double, UnitExpression(IntrusionSpecific_T::Instance()), 0.0, 100.0,
                        0.0, 7, 3)
HGPORO_SAMPLE_FORMATTER(DPressScanRate, double, UnitExpression(MinutesPerDecade_T::Instance()), 1.0, 180.0,
                        5.0, 5, 1)
HGPORO_SAMPLE_FORMATTER(DIntrScanRate, double,
                        UnitExpression(IntrusionSpecific_T::Instance(), Time_Seconds_T::Instance()), 0.00001,
                        1.0, 0.001, 7, 5)
HGPORO_SAMPLE_FORMATTER(DFillPressure, double, UnitExpression(Pressure_T::Instance()), 0.2, 20.0, 0.5, 6, 3)
HGPORO_SAMPLE_FORMATTER(DReverberiPoreSize, double,
                        UnitExpression(SmallLength_T::Instance(), CircleArea_T::Instance()), 30.0, 60000.0,
                        30.0, 7, 1)
HGPORO_SAMPLE_FORMATTER(UReverberiSizes, unsigned short, UnitExpression(), 2, 20, 10, 2, 0)
HGPORO_SAMPLE_FORMATTER(DPenConstant, double, UnitExpression(uL_per_pF_T::Instance()), 1.0, 50.0, 10.79, 6, 3)
HGPORO_SAMPLE_FORMATTER(DAssemblyMass, double, UnitExpression(Weight_T::Instance()), 1.0, 1000.0, 1.0, 9, 4)
HGPORO_SAMPLE_FORMATTER(DPenVolume, double, UnitExpression(Intrusion_T::Instance()), 1.0, 30.0, 1.0, 7, 4)
HGPORO_SAMPLE_FORMATTER(DPenStemVolume, double, UnitExpression(Intrusion_T::Instance()), 0.02, 10.0, 0.412, 7,
                        4)
HGPORO_SAMPLE_FORMATTER(DPenHeadPress, double, UnitExpression(Pressure_T::Instance()), 3.0, 5.0, 4.68, 5, 3)
HGPORO_SAMPLE_FORMATTER(DIntrusionVol, double, UnitExpression(IntrusionSpecific_T::Instance()), -100.0, 100.0,
                        0.0, 9, 4)
HGPORO_SAMPLE_FORMATTER(DSampleMass, double, UnitExpression(Mass_T::Instance()), 0.0001, 999.9999, 1.0, 8, 4)
HGPORO_SAMPLE_FORMATTER(DSampleDensity, double, UnitExpression(Density_T::Instance()), 0.0, 99.999, 1.0, 6, 3)
HGPORO_SAMPLE_FORMATTER(DBETSurfaceArea, double, UnitExpression(SurfaceArea_T::Instance()), 0.0001, 9999.9999,
                        200.0, 9, 4)
HGPORO_SAMPLE_FORMATTER(DT2Density, double, UnitExpression(Grams_per_mL_T::Instance()), 0.001, 50.0, 1.0, 9,
                        4)
HGPORO_SAMPLE_FORMATTER(DCondFormationFact, double, UnitExpression(), 0.001, 1.0, 0.025, 5, 3)
HGPORO_SAMPLE_FORMATTER(DBitmapHeight, double, UnitExpression(GraphicSize_T::Instance()), 0.1, 7.5, 0.25, 5,
                        3)
HGPORO_SAMPLE_FORMATTER(DBitmapWidth, double, UnitExpression(GraphicSize_T::Instance()), 0.1, 7.5, 2.0, 5, 3)
HGPORO_SAMPLE_FORMATTER(DT2ParticleSize, double,
                        UnitExpression(CircleArea_T::Instance(), SmallLength_T::Instance()), 10.0, 50000000.0,
                        10.0, 9, 0)
