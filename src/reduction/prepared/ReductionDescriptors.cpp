/*
 * Gives each descriptor class its one shared formatter, which ties together the unit families, the
 * accepted range, the default value and the number formats for display and editing. A descriptor's
 * constructors ask for Formatter(), so the object is built at the first use of that quantity and
 * then serves every later value of it. Since nothing is built at program start, descriptors may be
 * used from the static initialisation of other sources.
 */
#include "reduction/prepared/ReductionDescriptors.h"

#include "core/units/UnitFamilies.h"

namespace {

TFormatter<double> MakeFormatter(const UnitExpression& units, double minimum, double maximum,
                                 double defaultValue, SNumberFormat display, SNumberFormat edit) {
    return TFormatter<double>(units, minimum, maximum, defaultValue, display, edit);
}

// The constructor used here joins two families, so the third has to be added in a separate step.
UnitExpression ThreeFamilies(const CUnitsType& a, const CUnitsType& b, const CUnitsType& c) {
    UnitExpression units(a, b);
    units.Add(c);
    return units;
}

} // namespace

// The arguments after the name follow MakeFormatter: units, minimum, maximum, default, display
// format, edit format. They must stay variadic, because the preprocessor splits SNumberFormat{9,
// 4, NUMBER_FIXED} at its commas and __VA_ARGS__ puts the pieces back together.
#define HGPORO_REDUCTION_FORMATTER(Name, ...)                                                                \
    const TFormatter<double>& Name::Formatter() {                                                            \
        static const TFormatter<double> formatter = MakeFormatter(__VA_ARGS__);                              \
        return formatter;                                                                                    \
    }

// Volumes and areas accept negative values, while the percentages start at 0 and DT2Porosity at 1.
HGPORO_REDUCTION_FORMATTER(DT2PoreVolume, UnitExpression(IntrusionSpecific_T::Instance()), -100.0, 100.0, 0.1,
                           SNumberFormat{9, 4, NUMBER_FIXED}, SNumberFormat{0, 4, NUMBER_FIXED})
HGPORO_REDUCTION_FORMATTER(DT2DiffPoreVolume,
                           ThreeFamilies(IntrusionSpecific_T::Instance(), SmallLength_Inv_T::Instance(),
                                         CircleArea_Inv_T::Instance()),
                           -1.0, 1.0, 0.0, SNumberFormat{12, 3, NUMBER_FIXED},
                           SNumberFormat{0, 3, NUMBER_EXPONENT})
HGPORO_REDUCTION_FORMATTER(DT2LogDiffPoreVolume, UnitExpression(IntrusionSpecific_T::Instance()), -10000.0,
                           10000.0, 0.0, SNumberFormat{12, 3, NUMBER_FIXED},
                           SNumberFormat{0, 3, NUMBER_EXPONENT})
HGPORO_REDUCTION_FORMATTER(DT2PoreArea, UnitExpression(SurfaceArea_T::Instance()), -10000.0, 10000.0, 0.0,
                           SNumberFormat{10, 3, NUMBER_FIXED}, SNumberFormat{0, 3, NUMBER_FIXED})
HGPORO_REDUCTION_FORMATTER(DPercent, UnitExpression(Percentage_T::Instance()), 0.0, 100.0, 0.0,
                           SNumberFormat{8, 4, NUMBER_FIXED}, SNumberFormat{0, 4, NUMBER_FIXED})
HGPORO_REDUCTION_FORMATTER(DPercentStem, UnitExpression(Percentage_T::Instance()), 0.0, 100.0, 0.0,
                           SNumberFormat{3, 0, NUMBER_FIXED}, SNumberFormat{0, 0, NUMBER_FIXED})
HGPORO_REDUCTION_FORMATTER(DT2Porosity, UnitExpression(Percentage_T::Instance()), 1.0, 1000.0, 1.0,
                           SNumberFormat{9, 4, NUMBER_FIXED}, SNumberFormat{0, 4, NUMBER_FIXED})
HGPORO_REDUCTION_FORMATTER(DPoreNumberPercent, UnitExpression(Percentage_T::Instance()), 0.0, 100.0, 0.0,
                           SNumberFormat{7, 3, NUMBER_FIXED}, SNumberFormat{0, 3, NUMBER_FIXED})
HGPORO_REDUCTION_FORMATTER(DElapsedMinutes, UnitExpression(Time_Minutes_T::Instance()), 0.0, 10000.0, 0.0,
                           SNumberFormat{7, 1, NUMBER_FIXED}, SNumberFormat{7, 2, NUMBER_FIXED})
