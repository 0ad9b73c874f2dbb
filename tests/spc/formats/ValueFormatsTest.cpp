// The formats of the porosimetry value descriptors and of the report and sample parameters, each
// reached through its descriptor wherever it lives, against their agreed units, limits, defaults
// and number formats.
#include "app/shell/DAtmosphericPress.h"
#include "core/units/DHGPoreSize.h"
#include "core/units/DPressureReading.h"
#include "core/units/GasDescriptors.h"
#include "core/units/UnitFamilies.h"
#include "hgreports/reverberi/ReverberiValues.h"
#include "hgreports/summary/SummaryDescriptors.h"
#include "link/DServoPumpPress.h"
#include "link/DT2HighPressure.h"
#include "link/DT2Pressure.h"
#include "link/DVacuumGauge.h"
#include "reduction/prepared/ReductionDescriptors.h"
#include "sample/conditions/SampleDescriptors.h"
#include "spc/formats/SpcFormats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Short names for the two number modes, so that a table row below stays readable; N(9, 4, F) means
// nine wide, four decimals, fixed notation.
constexpr int F = NUMBER_FIXED;
// The two compressibilities use this mode for both display and edit, the two differential pore
// volumes for the edit format alone; every other row is fixed in both.
constexpr int E = NUMBER_EXPONENT;

using FamilyGetter = const CUnitsType& (*)();
// Wraps the family's Instance() so that families of different classes share the one pointer type
// FamilyGetter and can stand in one vector. A table row stores just the address of this function,
// so no family object is touched until a test calls it.
template <class U> const CUnitsType& Fam() {
    return U::Instance();
}

// One expected row of the format table. The rows are filled by position, so the order of these
// fields must match the rows in Cases(). Minimum, maximum and default share a type, so swapping
// two of them would still compile and show up as a failing comparison.
struct SFormatCase {
    const char* name;
    // A function rather than a reference, called anew by each test. It returns the common base
    // because the rows mix formatters of double and of unsigned short.
    const CBaseFormatter& (*formatter)();
    // Selects the type the base is cast to in the table test: true for TFormatter<double>, false
    // for TFormatter<unsigned short>, which the three rows beginning with U need.
    bool isDouble;
    // Empty for a value without units, such as DConicityRatio; the formatter's own expression must
    // then hold no family either.
    std::vector<FamilyGetter> families; // in the order the expression is built from
    // The limits and the default are kept as double for the unsigned short rows too, and are cast
    // back before they are compared.
    double minimum;
    double maximum;
    double defaultValue;
    SNumberFormat display;
    // Width 0 in every row but DElapsedTimeValue, which edits in a field of 7; the examples test
    // holds the table to this.
    SNumberFormat edit;
};

// Reaches the formatter through the descriptor class's static Formatter() and returns it as the
// base, which gives descriptors of either value type the same function type for the table.
template <class D> const CBaseFormatter& Of() {
    return D::Formatter();
}
// For the formats reached through a free function instead of a descriptor class. The function is a
// template argument because a pointer to a function returning TFormatter<double> does not convert
// to one returning CBaseFormatter; this wrapper converts the returned reference instead.
template <const TFormatter<double>& (*G)()> const CBaseFormatter& Direct() {
    return G();
}

// The arguments are in the order width, precision, mode. Width and precision are both int, so a
// swapped pair compiles and is noticed when the formats are compared.
SNumberFormat N(int width, int precision, int mode) {
    return SNumberFormat{width, precision, mode};
}

// Builds the whole table anew on each call and returns it by value, so a test can loop over the
// result directly. A row added or removed here also changes the count expected in
// EveryFormatMatchesItsTable.
std::vector<SFormatCase> Cases() {
    // Reading a row: DAtmosphericPress runs from 10 to 20 with default 14.7, displays 7 wide with
    // 3 decimals, and edits with 3 decimals and width 0. Whole-number literals are accepted as
    // doubles inside the braces because they are constants a double holds exactly, even
    // 9000000000; an int variable there would be a narrowing error.
    return {
        {"DAssemblyMass", &Of<DAssemblyMass>, true, {&Fam<Weight_T>}, 1, 1000, 1, N(9, 4, F), N(0, 4, F)},
        {"DAtmosphericPress",
         &Of<DAtmosphericPress>,
         true,
         {&Fam<Pressure_T>},
         10,
         20,
         14.7,
         N(7, 3, F),
         N(0, 3, F)},
        {"DBETSurfaceArea",
         &Of<DBETSurfaceArea>,
         true,
         {&Fam<SurfaceArea_T>},
         0.0001,
         9999.9999,
         200,
         N(9, 4, F),
         N(0, 4, F)},
        {"DBreakthroughPressRatio", &Of<DBreakthroughPressRatio>, true, {}, 0, 1, 1, N(6, 4, F), N(0, 4, F)},
        {"DBreakthroughRatioValue",
         &Direct<&DBreakthroughRatioValue>,
         true,
         {},
         0,
         1500,
         200,
         N(9, 4, F),
         N(0, 4, F)},
        {"DCondFormationFact", &Of<DCondFormationFact>, true, {}, 0.001, 1, 0.025, N(5, 3, F), N(0, 3, F)},
        {"DConicityRatio", &Of<DConicityRatio>, true, {}, 0, 1, 1, N(4, 2, F), N(0, 2, F)},
        {"DContactAngle",
         &Of<DContactAngle>,
         true,
         {&Fam<Degrees_T>},
         90.1,
         179.9,
         130,
         N(7, 3, F),
         N(0, 3, F)},
        {"DElapsedTimeValue",
         &Direct<&DElapsedTimeValue>,
         true,
         {&Fam<Time_Minutes_T>},
         0,
         10000,
         0,
         N(7, 1, F),
         N(7, 2, F)},
        {"DEquilRate", &Of<DEquilRate>, true, {&Fam<IntrusionEquil_T>}, 0, 1000, 0, N(8, 3, F), N(0, 3, F)},
        {"DEquilTimeValue",
         &Direct<&DEquilTimeValue>,
         true,
         {&Fam<Seconds_T>},
         0,
         10000,
         0,
         N(5, 0, F),
         N(0, 0, F)},
        {"DEvacFastCrossover",
         &Of<DEvacFastCrossover>,
         true,
         {&Fam<microMetersHg_T>},
         100,
         50000,
         900,
         N(5, 0, F),
         N(0, 0, F)},
        {"DEvacTimeValue",
         &Direct<&DEvacTimeValue>,
         true,
         {&Fam<Minutes_T>},
         0,
         10000,
         5,
         N(5, 0, F),
         N(0, 0, F)},
        {"DFillPressure", &Of<DFillPressure>, true, {&Fam<Pressure_T>}, 0.2, 20, 0.5, N(6, 3, F), N(0, 3, F)},
        {"DFractalDim", &Of<DFractalDim>, true, {}, 0, 1500, 200, N(9, 3, F), N(0, 3, F)},
        {"DHgDensity",
         &Of<DHgDensity>,
         true,
         {&Fam<Grams_per_mL_T>},
         13,
         14,
         13.5335,
         N(7, 4, F),
         N(0, 4, F)},
        {"DHGEvacPressure",
         &Of<DHGEvacPressure>,
         true,
         {&Fam<microMetersHg_T>},
         15,
         500,
         50,
         N(7, 0, F),
         N(0, 0, F)},
        {"DHGEvacRate", &Of<DHGEvacRate>, true, {&Fam<PressureRate_T>}, 0.2, 10, 5, N(6, 1, F), N(0, 1, F)},
        {"DHGPoreSize",
         &Of<DHGPoreSize>,
         true,
         {&Fam<CircleArea_T>, &Fam<SmallLength_T>},
         5,
         50000000,
         5,
         N(10, 1, F),
         N(0, 1, F)},
        {"DHgSurfaceTension",
         &Of<DHgSurfaceTension>,
         true,
         {&Fam<Dynes_per_cm_T>},
         400,
         600,
         485,
         N(7, 3, F),
         N(0, 3, F)},
        {"DHGTemperature",
         &Of<DHGTemperature>,
         true,
         {&Fam<AbsTempInternalC_T>},
         10,
         50,
         25,
         N(5, 2, F),
         N(0, 2, F)},
        {"DIntrScanRate",
         &Of<DIntrScanRate>,
         true,
         {&Fam<IntrusionSpecific_T>, &Fam<Time_Seconds_T>},
         1e-05,
         1,
         0.001,
         N(7, 5, F),
         N(0, 5, F)},
        {"DIntrusionVol",
         &Of<DIntrusionVol>,
         true,
         {&Fam<IntrusionSpecific_T>},
         -100,
         100,
         0,
         N(9, 4, F),
         N(0, 4, F)},
        {"DLinearCompressibility",
         &Of<DLinearCompressibility>,
         true,
         {&Fam<Pressure_Inv_T>},
         -1,
         0,
         -2.74e-07,
         N(12, 4, E),
         N(0, 4, E)},
        // Six wide, not four: in MPa four would leave no significant digit of the crossover pressure.
        {"DMediumCrossoverPressure",
         &Of<DMediumCrossoverPressure>,
         true,
         {&Fam<Pressure_T>},
         0.1,
         0.5,
         0.2,
         N(6, 2, F),
         N(0, 2, F)},
        {"DMediumCrossoverVacuum",
         &Of<DMediumCrossoverVacuum>,
         true,
         {&Fam<microMetersHg_T>},
         500,
         25000,
         10000,
         N(5, 0, F),
         N(0, 0, F)},
        {"DPenConstant", &Of<DPenConstant>, true, {&Fam<uL_per_pF_T>}, 1, 50, 10.79, N(6, 3, F), N(0, 3, F)},
        {"DPenHeadPress", &Of<DPenHeadPress>, true, {&Fam<Pressure_T>}, 3, 5, 4.68, N(5, 3, F), N(0, 3, F)},
        {"DPenStemVolume",
         &Of<DPenStemVolume>,
         true,
         {&Fam<Intrusion_T>},
         0.02,
         10,
         0.412,
         N(7, 4, F),
         N(0, 4, F)},
        {"DPenVolume", &Of<DPenVolume>, true, {&Fam<Intrusion_T>}, 1, 30, 1, N(7, 4, F), N(0, 4, F)},
        {"DPercent", &Of<DPercent>, true, {&Fam<Percentage_T>}, 0, 100, 0, N(8, 4, F), N(0, 4, F)},
        {"DPercent2", &Of<DPercent2>, true, {&Fam<Percentage_T>}, 0, 100, 0, N(6, 2, F), N(0, 2, F)},
        {"DPercent3", &Of<DPercent3>, true, {&Fam<Percentage_T>}, 0, 100, 5, N(8, 4, F), N(0, 4, F)},
        {"DPercentStem", &Of<DPercentStem>, true, {&Fam<Percentage_T>}, 0, 100, 0, N(3, 0, F), N(0, 0, F)},
        {"DPermConstant",
         &Of<DPermConstant>,
         true,
         {},
         0.0025,
         0.01,
         0.004424778761061947,
         N(7, 5, F),
         N(0, 5, F)},
        {"DPermeability",
         &Of<DPermeability>,
         true,
         {&Fam<millidarcy_T>},
         0,
         1000,
         200,
         N(9, 4, F),
         N(0, 4, F)},
        {"DPoreNumberPercent",
         &Of<DPoreNumberPercent>,
         true,
         {&Fam<Percentage_T>},
         0,
         100,
         0,
         N(7, 3, F),
         N(0, 3, F)},
        {"DPoreShapeExp", &Of<DPoreShapeExp>, true, {}, 0.02, 2, 1, N(4, 2, F), N(0, 2, F)},
        {"DPressScanRate",
         &Of<DPressScanRate>,
         true,
         {&Fam<MinutesPerDecade_T>},
         1,
         180,
         5,
         N(5, 1, F),
         N(0, 1, F)},
        {"DPressureReading",
         &Of<DPressureReading>,
         true,
         {&Fam<Pressure_T>},
         -9000000000,
         9000000000,
         0.1,
         N(9, 2, F),
         N(0, 2, F)},
        {"DQuadraticCompressibility",
         &Of<DQuadraticCompressibility>,
         true,
         {&Fam<Pressure_Inv_Sqr_T>},
         -1,
         1,
         2.85e-13,
         N(12, 4, E),
         N(0, 4, E)},
        {"DReverberiPoreSize",
         &Of<DReverberiPoreSize>,
         true,
         {&Fam<CircleArea_T>, &Fam<SmallLength_T>},
         30,
         60000,
         30,
         N(7, 1, F),
         N(0, 1, F)},
        {"DServoPumpPress",
         &Of<DServoPumpPress>,
         true,
         {&Fam<Pressure_T>},
         0,
         61000,
         0,
         N(9, 1, F),
         N(0, 1, F)},
        {"DSpecificIntVol",
         &Of<DSpecificIntVol>,
         true,
         {&Fam<IntrusionSpecific_T>},
         0,
         100,
         0,
         N(7, 3, F),
         N(0, 3, F)},
        {"DT2Density", &Of<DT2Density>, true, {&Fam<Grams_per_mL_T>}, 0.001, 50, 1, N(9, 4, F), N(0, 4, F)},
        {"DT2DiffPoreVolume",
         &Of<DT2DiffPoreVolume>,
         true,
         {&Fam<IntrusionSpecific_T>, &Fam<SmallLength_Inv_T>, &Fam<CircleArea_Inv_T>},
         -1,
         1,
         0,
         N(12, 3, F),
         N(0, 3, E)},
        {"DT2HighPressure",
         &Of<DT2HighPressure>,
         true,
         {&Fam<Pressure_T>},
         0.1,
         61000,
         0.1,
         N(9, 1, F),
         N(0, 1, F)},
        {"DT2LogDiffPoreVolume",
         &Of<DT2LogDiffPoreVolume>,
         true,
         {&Fam<IntrusionSpecific_T>},
         -10000,
         10000,
         0,
         N(12, 3, F),
         N(0, 3, E)},
        {"DT2ParticleSize",
         &Of<DT2ParticleSize>,
         true,
         {&Fam<CircleArea_T>, &Fam<SmallLength_T>},
         10,
         50000000,
         10,
         N(9, 0, F),
         N(0, 0, F)},
        {"DT2PoreArea",
         &Of<DT2PoreArea>,
         true,
         {&Fam<SurfaceArea_T>},
         -10000,
         10000,
         0,
         N(10, 3, F),
         N(0, 3, F)},
        {"DT2PoreVolume",
         &Of<DT2PoreVolume>,
         true,
         {&Fam<IntrusionSpecific_T>},
         -100,
         100,
         0.1,
         N(9, 4, F),
         N(0, 4, F)},
        {"DT2Porosity", &Of<DT2Porosity>, true, {&Fam<Percentage_T>}, 1, 1000, 1, N(9, 4, F), N(0, 4, F)},
        {"DT2Pressure", &Of<DT2Pressure>, true, {&Fam<Pressure_T>}, 0.1, 61000, 0.1, N(9, 2, F), N(0, 2, F)},
        // 0, not 0.1: a new pressure-table row steps nowhere until an increment is typed.
        {"DT2PressureIncrement",
         &Of<DT2PressureIncrement>,
         true,
         {&Fam<Pressure_T>},
         0,
         61000,
         0,
         N(9, 2, F),
         N(0, 2, F)},
        {"DTortFactor", &Of<DTortFactor>, true, {}, 0, 1500, 200, N(7, 3, F), N(0, 3, F)},
        {"DTortuosity", &Of<DTortuosity>, true, {}, 0, 1500, 200, N(9, 4, F), N(0, 4, F)},
        {"DUserParameterValue",
         &Direct<&DUserParameterValue>,
         true,
         {},
         0,
         999.999,
         0,
         N(7, 3, F),
         N(0, 3, F)},
        {"DVacuumGauge",
         &Of<DVacuumGauge>,
         true,
         {&Fam<microMetersHg_T>},
         0,
         15000,
         0,
         N(6, 0, F),
         N(0, 0, F)},
        {"UEquilInterval",
         &Of<UEquilInterval>,
         false,
         {&Fam<Seconds_T>},
         0,
         10000,
         0,
         N(5, 0, F),
         N(0, 0, F)},
        {"UEvacTime", &Of<UEvacTime>, false, {&Fam<Minutes_T>}, 0, 10000, 5, N(5, 0, F), N(0, 0, F)},
        {"UPointsPerDecade", &Of<UPointsPerDecade>, false, {}, 0, 500, 0, N(3, 0, F), N(0, 0, F)},
        // The report and sample parameters.
        {"DBitmapHeight",
         &Of<DBitmapHeight>,
         true,
         {&Fam<GraphicSize_T>},
         0.1,
         7.5,
         0.25,
         N(5, 3, F),
         N(0, 3, F)},
        {"DBitmapWidth", &Of<DBitmapWidth>, true, {&Fam<GraphicSize_T>}, 0.1, 7.5, 2, N(5, 3, F), N(0, 3, F)},
        {"DGeneric", &Of<DGeneric>, true, {}, -10000, 10000, 0, N(11, 4, F), N(0, 4, F)},
        {"DNSigma", &Of<DNSigma>, true, {}, 0, 9, 3, N(3, 1, F), N(0, 1, F)},
        {"DSampleMass", &Of<DSampleMass>, true, {&Fam<Mass_T>}, 0.0001, 999.9999, 1, N(8, 4, F), N(0, 4, F)},
        {"DSampleDensity",
         &Of<DSampleDensity>,
         true,
         {&Fam<Density_T>},
         0,
         99.999,
         1,
         N(6, 3, F),
         N(0, 3, F)},
        {"DActiveGasPctConc", &Of<DActiveGasPctConc>, true, {}, 0, 100, 0, N(7, 3, F), N(0, 3, F)},
        {"DHardSphereDiameter",
         &Of<DHardSphereDiameter>,
         true,
         {&Fam<SmallLength_T>},
         1,
         10,
         3.86,
         N(4, 1, F),
         N(0, 1, F)},
        {"DMFCGasConstant", &Of<DMFCGasConstant>, true, {}, 0.01, 2, 1, N(5, 3, F), N(0, 3, F)},
        {"DManifoldPress",
         &Of<DManifoldPress>,
         true,
         {&Fam<GasPressure_T>},
         0.01,
         7650,
         925,
         N(7, 2, F),
         N(0, 2, F)},
    };
}

// Reduces an expression to the type ids of its families, keeping their order and any repeats. An
// expression without families gives an empty vector, which matches a row with an empty family
// list.
std::vector<WORD> FamilyIds(const UnitExpression& units) {
    std::vector<WORD> ids;
    for (const CUnitsType& family : units)
        ids.push_back(family.GetTypeId());
    return ids;
}

// A copied expression holds its families in reverse, and the pore sizes were built with the length
// family first; the conversion and the label do not depend on the order, so the families are
// compared as a set.
std::vector<WORD> Sorted(std::vector<WORD> ids) {
    // Sorting keeps repeats, so a family held twice on one side and once on the other still counts
    // as a difference. The vector is taken by value, which leaves the caller's ids in their order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Walks the table once: units first, then limits, default and both number formats through the
// typed formatter. The EXPECT checks let one run report several wrong fields.
TEST(ValueFormats, EveryFormatMatchesItsTable) {
    const std::vector<SFormatCase> cases = Cases();
    // Catches a row lost or added without notice, which the loop below could not tell by itself.
    EXPECT_EQ(cases.size(), 71u);
    for (const SFormatCase& c : cases) {
        // Adds the row's name to each failure inside the loop; without it a message would show two
        // numbers and not the format they belong to.
        SCOPED_TRACE(c.name);
        const CBaseFormatter& base = c.formatter();
        std::vector<WORD> expected;
        for (FamilyGetter g : c.families)
            expected.push_back(g().GetTypeId());
        EXPECT_EQ(Sorted(FamilyIds(base.GetUnits())), Sorted(expected));
        if (c.isDouble) {
            // The base gives the units, but limits, default and formats are read from the typed
            // formatter. The cast also checks the value type: a double row whose formatter is of
            // another type yields null.
            const auto* f = dynamic_cast<const TFormatter<double>*>(&base);
            // ASSERT, because the lines below dereference the pointer. It leaves the whole test on
            // failure, so the rows after a wrongly typed one are not checked in that run.
            ASSERT_NE(f, nullptr);
            EXPECT_DOUBLE_EQ(f->GetMinimum(), c.minimum);
            EXPECT_DOUBLE_EQ(f->GetMaximum(), c.maximum);
            // The comparison allows a few units in the last place, so a default computed in code,
            // such as 1/226, can match the decimal literal written in the table.
            EXPECT_DOUBLE_EQ(f->GetDefault(), c.defaultValue);
            EXPECT_EQ(f->GetRawDisplayFormat(), c.display);
            EXPECT_EQ(f->GetRawEditFormat(), c.edit);
        } else {
            // The same checks for the whole-number formats. Their limits, at most 10000, lie well
            // inside the range of unsigned short, so the casts below lose nothing.
            const auto* f = dynamic_cast<const TFormatter<unsigned short>*>(&base);
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(f->GetMinimum(), static_cast<unsigned short>(c.minimum));
            EXPECT_EQ(f->GetMaximum(), static_cast<unsigned short>(c.maximum));
            EXPECT_EQ(f->GetDefault(), static_cast<unsigned short>(c.defaultValue));
            EXPECT_EQ(f->GetRawDisplayFormat(), c.display);
            EXPECT_EQ(f->GetRawEditFormat(), c.edit);
        }
    }
}

TEST(ValueFormats, EachFormatIsOneObjectWhicheverNameReachesIt) {
    // Addresses are compared, not contents: two formatters with equal limits and formats would
    // still fail here.
    EXPECT_EQ(&DElapsedTimeValue(), &DElapsedMinutes::Formatter());
    EXPECT_EQ(&DBreakthroughRatioValue(), &DBreakthroughRatioLimit::Formatter());
    // Descriptors and their copies point at the program-wide object.
    const DT2Pressure a;
    DT2Pressure b;
    // Giving b a value of its own must not give it a formatter of its own; it still shares the one
    // that the untouched a points at.
    b.SetValue(20.0);
    EXPECT_EQ(&a.GetFormatter(), &b.GetFormatter());
    EXPECT_EQ(&a.GetFormatter(), &DT2Pressure::Formatter());
    // The descriptor here is a temporary, so the formatter it returns must belong to the class and
    // not to the instance.
    EXPECT_EQ(&DNSigma().GetFormatter(), &DNSigma::Formatter());
    // Asks each getter twice; one that built a new object per call would return differing
    // addresses.
    for (const SFormatCase& c : Cases())
        EXPECT_EQ(&c.formatter(), &c.formatter()) << c.name;
}

// A value shows inside the limits when its display text reads back as within them.
bool InsideLimits(const TFormatter<double>& f, double base) {
    // Judges the value after display rounding, with both limits included. When no unit conversion
    // steps in, 0.0996 in a format with two decimals reads back as 0.10 and counts as inside a
    // minimum of 0.1.
    return f.ValueAsDisplayed(base) >= f.GetMinimum() && f.ValueAsDisplayed(base) <= f.GetMaximum();
}

TEST(ValueFormats, ExamplesOfTheTables) {
    // Left at its default, -2.74e-07, which the 12 wide, 4 decimal exponent format then shows.
    const DLinearCompressibility linear;
    CStr shown = linear.FormatForDisplay();
    // The field of 12, and one more place that negative values take for their sign.
    EXPECT_EQ(shown.GetLength(), 13) << shown;
    // The number itself takes 11 characters, so the text of 13 carries two blanks. The copy is
    // trimmed, and shown keeps its padding.
    EXPECT_EQ(CStr(shown).Trim(), CStr(u"-2.7400e-07"));

    EXPECT_EQ(DT2DiffPoreVolume::Formatter().GetRawDisplayFormat().mode, NUMBER_FIXED);
    EXPECT_EQ(DT2DiffPoreVolume::Formatter().GetRawEditFormat().mode, NUMBER_EXPONENT);
    // Fixed notation with three decimals would cut 0.0123 to 0.012, so the text offered for
    // editing must carry an exponent.
    EXPECT_NE(DT2DiffPoreVolume(0.0123).FormatForEdit().Find(u'e'), -1);

    // This is exactly the lower limit of the reading, which must count as inside.
    EXPECT_TRUE(InsideLimits(DPressureReading::Formatter(), -9e9));
    EXPECT_FALSE(InsideLimits(DT2Pressure::Formatter(), 0.05));
    EXPECT_TRUE(InsideLimits(DT2Pressure::Formatter(), 0.1));

    EXPECT_EQ(DElapsedTimeValue().GetRawEditFormat().width, 7);
    for (const SFormatCase& c : Cases()) {
        // The name is a plain character pointer; making a string of it compares the text rather
        // than the addresses.
        if (std::string(c.name) != "DElapsedTimeValue") {
            EXPECT_EQ(c.edit.width, 0) << c.name;
        }
    }
    // The table writes this default as a decimal literal; here it is held to the fraction it comes
    // from.
    EXPECT_DOUBLE_EQ(DPermConstant().GetValue(), 1.0 / 226.0);

    // The braced list holds pointers, and both must have the same type for the loop to deduce its
    // element type.
    for (const TFormatter<double>* f : {&DBitmapHeight::Formatter(), &DBitmapWidth::Formatter()}) {
        // Below 0.1 and above 7.5 must fall outside, while the two limits themselves, tested next,
        // are still inside.
        EXPECT_FALSE(InsideLimits(*f, 0.05));
        EXPECT_FALSE(InsideLimits(*f, 8.0));
        EXPECT_TRUE(InsideLimits(*f, 0.1));
        EXPECT_TRUE(InsideLimits(*f, 7.5));
    }
    EXPECT_DOUBLE_EQ(DBitmapHeight().GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(DBitmapWidth().GetValue(), 2.0);
}

// Narrowing a format's limits loses no stored value: what was stored before is kept as it is.
TEST(ValueFormats, NarrowedLimitsKeepStoredValues) {
    // Each stored value lies above its format's present maximum: 50 against 20, 2000 against 1500,
    // 3 against 1, and 1e6 against 10000.
    const struct {
        const char* name;
        double stored;
        // Each row's lambda builds its own descriptor from the number and reads it back. The
        // lambdas capture nothing, so they convert to this plain function pointer.
        double (*roundTrip)(double);
    } cases[] = {
        {"DFillPressure 50 psia", 50.0, [](double v) { return DFillPressure(v).GetValue(); }},
        {"DFractalDim 2000", 2000.0, [](double v) { return DFractalDim(v).GetValue(); }},
        {"DBreakthroughPressRatio 3", 3.0, [](double v) { return DBreakthroughPressRatio(v).GetValue(); }},
        {"DGeneric 1e6", 1e6, [](double v) { return DGeneric(v).GetValue(); }},
    };
    // A constructor that clamped to the limits would fail here; DFillPressure(50.0) would then
    // return 20.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.roundTrip(c.stored), c.stored) << c.name;
}

} // namespace
