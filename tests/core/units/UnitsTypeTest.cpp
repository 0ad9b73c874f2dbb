/*
 * Checks single unit families: their conversions, their labels and the control table in which they
 * register. Copies of a family share one index into that table, whose entries hold the type id,
 * ini key, flags and record array. A record is picked by its unit code, and a missing one leaves
 * values and labels as they were. The table and the count of live objects are shared by the tests,
 * so counts are compared with a lower bound or with an earlier reading.
 */
#include "core/units/UnitsType.h"
#include "core/units/UnitFamilies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Gives each family's Instance() the same signature, so that a case can hold it as a plain
// function pointer. Building a list of cases then does not itself call Instance(); that waits
// until a test calls the pointer.
template <class F> const CUnitsType& Family() {
    return F::Instance();
}

// Close to the last few digits, whatever the magnitude.
void ExpectClose(double actual, double expected) {
    // The tolerance is relative above 1 and absolute below it: 6894.73 may be off by about 7e-9,
    // and an expected 0 still has 1e-12 to spare instead of none.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
}

struct SConversionCase {
    const char* name;
    const CUnitsType& (*family)();
    short code;
    double base;
    double display;
};

// GoogleTest finds this by argument lookup and uses it to describe a case; without it the report
// would show raw bytes.
void PrintTo(const SConversionCase& example, std::ostream* os) {
    *os << example.name << " code " << example.code;
}

class UnitConversion : public testing::TestWithParam<SConversionCase> {};

// Each direction is compared with the case's own numbers. A round trip alone would pass even if
// both directions used the same wrong factor.
TEST_P(UnitConversion, BothDirections) {
    const SConversionCase& c = GetParam();
    const CUnitsType& family = c.family();
    ExpectClose(family.ToDisplay(c.base, c.code), c.display);
    ExpectClose(family.ToBase(c.display, c.code), c.base);
}

// Families differ in how they convert. Pressure multiplies, temperature shifts, and the logarithm
// of a pressure shifts as well, since ln(750 × 0.1333224) = ln 750 + ln 0.1333224.
INSTANTIATE_TEST_SUITE_P(
    Families, UnitConversion,
    testing::Values(
        // Kelvin base, Celsius display by offset; the identity for the base code.
        SConversionCase{"AbsTemp", &Family<AbsTemp_T>, 53, 300.0, 26.85},
        SConversionCase{"AbsTemp", &Family<AbsTemp_T>, 53, 273.15, 0.0},
        SConversionCase{"AbsTemp", &Family<AbsTemp_T>, 54, 300.0, 300.0},
        // The internal Celsius family keeps its base in the other scale.
        SConversionCase{"AbsTempInternalC", &Family<AbsTempInternalC_T>, 54, 26.85, 300.0},
        SConversionCase{"AbsTempInternalC", &Family<AbsTempInternalC_T>, 53, 26.85, 26.85},
        SConversionCase{"Pressure", &Family<Pressure_T>, 21, 1.0, 6.8947332607512255},
        SConversionCase{"Pressure", &Family<Pressure_T>, 22, 1.0, 6894.733260751225},
        SConversionCase{"Pressure", &Family<Pressure_T>, 13, 1.0, 0.006894757},
        SConversionCase{"Pressure_Inv", &Family<Pressure_Inv_T>, 13, 1.0, 145.03773773},
        SConversionCase{"Height", &Family<Height_T>, 25, 2.0, 50.8},
        SConversionCase{"Height", &Family<Height_T>, 47, 2.0, 5.08},
        SConversionCase{"Height", &Family<Height_T>, 48, 2.0, 2.0},
        // Code 34 is the base of the logarithm families.
        SConversionCase{"GasLnPressure", &Family<GasLnPressure_T>, 34, 1.5, 1.5},
        SConversionCase{"GasLnPressure", &Family<GasLnPressure_T>, 32, std::log(750.0),
                        std::log(750.0 * 0.1333224)},
        // A code the family lacks converts nothing.
        SConversionCase{"GasVacLevel", &Family<GasVacLevel_T>, 35, 42.0, 42.0},
        SConversionCase{"Pressure", &Family<Pressure_T>, 99, 42.0, 42.0},
        // A single-unit family converts with its one record whatever the code.
        SConversionCase{"Volume", &Family<Volume_T>, UNIT_CODE_UNKNOWN, 3.5, 3.5}),
    [](const testing::TestParamInfo<SConversionCase>& info) {
        // Test names must be unique within the suite. The first two cases share both family and
        // code, so the index is what tells AbsTemp_0 from AbsTemp_1.
        return std::string(info.param.name) + "_" + std::to_string(info.index);
    });

TEST(UnitFamilyTable, AllFamiliesRegisterWithTheirTypeIds) {
    RegisterAllUnitFamilies();
    const CUnitsControlTable* table = CUnitsType::GetControlTable();
    ASSERT_NE(table, nullptr);
    // A lower bound, because other tests in this program register families 300 and 301 and may
    // have run before this one.
    EXPECT_GE(table->GetCount(), 92);
    struct SCase {
        const CUnitsType& family;
        WORD typeId;
        const char16_t* iniKey;
        bool labelShown;
        bool singleUnit;
    };
    // The type id identifies a family, the ini key does not: 129 and 147 share "GasPressureRate",
    // and several families have an empty key.
    const SCase cases[] = {
        {InvalidUnits_T::Instance(), 100, u"", false, true},
        {SmallLength_T::Instance(), 101, u"Length", true, false},
        {CircleArea_T::Instance(), 104, u"Poresize", false, false},
        {Volume_T::Instance(), 110, u"", true, true},
        {Pressure_T::Instance(), 114, u"Pressure", true, false},
        {GasPressureRate_T::Instance(), 129, u"GasPressureRate", true, false},
        {GasPressureRateMin_T::Instance(), 147, u"GasPressureRate", true, false},
        {Intrusion_T::Instance(), 177, u"Intrusion", true, false},
        {PercentFullScalePerMin_T::Instance(), 185, u"", true, true},
        {Degrees_T::Instance(), 400, u"", true, true},
        {millidarcy_T::Instance(), 414, u"", true, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.typeId);
        EXPECT_EQ(c.family.GetTypeId(), c.typeId);
        EXPECT_EQ(c.family.GetIniKey().Value(), c.iniKey);
        EXPECT_EQ(c.family.IsLabelShown(), c.labelShown);
        EXPECT_EQ(c.family.IsSingleUnit(), c.singleUnit);
        // Follows the family's index back into the table, which must lead to the entry with the
        // same type id.
        EXPECT_EQ(table->GetEntry(c.family.GetIndex()).typeId, c.typeId);
    }
}

// GetRecords gives a bare pointer without a length, so UNIT_CODE_END is the only mark of where an
// array stops. Height has four records, and the fifth is the end record, whose scale of 1.0 is
// neutral. Reordering a table changes which unit stands first.
TEST(UnitFamilyTable, RecordArraysKeepTheirStoredOrderAndEndRecord) {
    const UnitTableRecord* height = Height_T::Instance().GetRecords();
    EXPECT_EQ(height[0].code, 48);
    EXPECT_EQ(height[4].code, UNIT_CODE_END);
    EXPECT_EQ(height[4].labelId0, kNoUnitLabelId);
    EXPECT_EQ(height[4].scale, 1.0);
    EXPECT_EQ(GasAmountAdsorbed_T::Instance().GetRecords()[0].code, 26);
    EXPECT_EQ(GasPressure_T::Instance().GetRecords()[0].code, 32);
    EXPECT_EQ(SmallLength_T::Instance().GetRecords()[0].code, 1);
    EXPECT_EQ(Volume_T::Instance().GetRecords()[0].code, UNIT_CODE_SINGLE);
    EXPECT_EQ(Volume_T::Instance().GetRecords()[1].code, UNIT_CODE_END);
}

// Exact comparison is intended, since the factors are used as stored. The two for code 13 multiply
// to only about 0.99999996, so neither can be computed from the other without changing results.
TEST(UnitFamilyTable, SameCodeMeansTheSameChoiceAcrossFamilies) {
    EXPECT_EQ(Pressure_T::Instance().ToDisplay(1.0, 21), 6.8947332607512255);
    EXPECT_EQ(Pressure_T::Instance().ToDisplay(1.0, 22), 6894.733260751225);
    EXPECT_EQ(Pressure_T::Instance().GetScale(13), 0.006894757);
    EXPECT_EQ(Pressure_Inv_T::Instance().GetScale(13), 145.03773773);
    // The rate and vacuum families store the rounder factors; both are used as stored.
    EXPECT_EQ(GasPressure_T::Instance().GetScale(32), 0.1333224);
    EXPECT_EQ(GasPressureRate_T::Instance().GetScale(32), 0.133322);
    EXPECT_EQ(GasVacLevel_T::Instance().GetScale(33), 1.33322);
    EXPECT_EQ(GasOutgasRate_T::Instance().GetScale(33), 1.33322);
}

// The offset is read as the display value of 0, where the scale has no effect.
struct SDerivedCase {
    const char* name;
    const CUnitsType& (*family)();
    short code;
    double scale;
    double offset; // ToDisplay of 0
};

// The expected values follow from the plain factor f. A logarithm turns f into an offset, log(p ×
// f) = log p + log f, so the scale stays 1. A root turns it into a scale, √(p × f) = √p × √f, with
// no offset. The base code has f = 1, which gives offset 0 or scale 1. For ln and code 32 the
// offset is about −2.015.
TEST(UnitFamilyTable, DerivedTablesAreCompletedAtStartUp) {
    const SDerivedCase cases[] = {
        {"ln", &Family<GasLnPressure_T>, 32, 1.0, std::log(0.1333224)},
        {"ln", &Family<GasLnPressure_T>, 33, 1.0, std::log(1.333224)},
        {"ln", &Family<GasLnPressure_T>, 35, 1.0, std::log(0.0013157894736842105)},
        {"ln", &Family<GasLnPressure_T>, 36, 1.0, std::log(0.0013322)},
        {"ln", &Family<GasLnPressure_T>, 37, 1.0, std::log(0.01933684210526316)},
        {"ln", &Family<GasLnPressure_T>, 34, 1.0, 0.0},
        {"log", &Family<GasLogPressure_T>, 32, 1.0, std::log10(0.1333224)},
        {"log", &Family<GasLogPressure_T>, 36, 1.0, std::log10(0.0013322)},
        {"log", &Family<GasLogPressure_T>, 37, 1.0, std::log10(0.01933684210526316)},
        {"log", &Family<GasLogPressure_T>, 34, 1.0, 0.0},
        {"sqrt", &Family<GasSqrtPressure_T>, 36, std::sqrt(0.0013322), 0.0},
        {"sqrt", &Family<GasSqrtPressure_T>, 33, std::sqrt(1.333224), 0.0},
        {"sqrt", &Family<GasSqrtPressure_T>, 34, 1.0, 0.0},
        {"amount", &Family<GasLogAmountAdsorbed_T>, 26, 1.0, std::log10(0.04461477373617499)},
        {"amount", &Family<GasLogAmountAdsorbed_T>, 28, 1.0, std::log10(44.614773736174996)},
        {"amount", &Family<GasLogAmountAdsorbed_T>, 27, 1.0, 0.0},
    };
    for (const SDerivedCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.code));
        ExpectClose(c.family().GetScale(c.code), c.scale);
        ExpectClose(c.family().ToDisplay(0.0, c.code), c.offset);
    }
}

TEST(UnitsType, LabelsByStyleAndCode) {
    // One string serves all the calls. It still holds "mL" before the last one, so the empty
    // result there shows that a record without a label overwrites the text.
    CStr label;
    EXPECT_EQ(Pressure_T::Instance().GetUnitLabel(label, 12, 0).Value(), u"psia");
    EXPECT_EQ(Pressure_T::Instance().GetUnitLabel(label, 13, 1).Value(), u"MPa");
    EXPECT_EQ(SmallLength_Sqr_T::Instance().GetUnitLabel(label, 0, 0).Value(), u"nm");
    EXPECT_EQ(SmallLength_Sqr_T::Instance().GetUnitLabel(label, 0, 1).Value(), u"nm\u00B2");
    EXPECT_EQ(AbsTemp_T::Instance().GetUnitLabel(label, 53, 1).Value(), u"\u00B0C");
    EXPECT_EQ(Pressure_Inv_T::Instance().GetUnitLabel(label, 12, 1).Value(), u"/psia");
    // Any style other than 0 takes the second label.
    EXPECT_EQ(SmallLength_Inv_T::Instance().GetUnitLabel(label, 0, 7).Value(), u"/nm");
    // A single-unit family labels with its one record whatever the code.
    EXPECT_EQ(Volume_T::Instance().GetUnitLabel(label, UNIT_CODE_UNKNOWN, 1).Value(), u"mL");
    // Records without a label of their own.
    EXPECT_EQ(GasLnPressure_T::Instance().GetUnitLabel(label, 32, 1).Value(), u"");
}

// A code without a record differs from a record without a label: the text passed in stays. A
// caller that reuses a string must clear it first.
TEST(UnitsType, MissingRecordLeavesTheLabelAlone) {
    CStr label(u"unchanged");
    GasVacLevel_T::Instance().GetUnitLabel(label, 36, 1);
    EXPECT_EQ(label.Value(), u"unchanged");
    EXPECT_EQ(GasVacLevel_T::Instance().GetScale(36), 1.0);
}

// Families registered by the tests themselves use type ids the program leaves free.
constexpr UnitTableRecord kHalfDone[] = {
    {1, 1114, 1115, 0, 2.0, 1.0},
    {2, 1116, 1117, 0, 0.0, 5.0}, // a placeholder not completed
    {UNIT_CODE_END, kNoUnitLabelId, kNoUnitLabelId, 0, 1.0, 0.0},
};

// Code 1 is also in kHalfDone, with scale 2 instead of 10, so the scale tells which of the two
// arrays is in use.
constexpr UnitTableRecord kOther[] = {
    {1, 1137, 1138, 0, 10.0, 0.0},
    {UNIT_CODE_END, kNoUnitLabelId, kNoUnitLabelId, 0, 1.0, 0.0},
};

// Code 1 gives (5 − 1) / 2 = 2. Code 2 has scale 0, so its offset of 5 is ignored as well and 7
// stays 7 both ways; using the record would mean dividing 2 by 0.
TEST(UnitsType, ScaleZeroCountsAsNoRecordAndIsNeverDividedBy) {
    const CUnitsType family(300, kHalfDone, u"", 1, 0);
    EXPECT_DOUBLE_EQ(family.ToBase(5.0, 1), 2.0);
    EXPECT_EQ(family.ToBase(7.0, 2), 7.0);
    EXPECT_EQ(family.ToDisplay(7.0, 2), 7.0);
    EXPECT_EQ(family.GetScale(2), 1.0);
    CStr label;
    EXPECT_TRUE(family.GetUnitLabel(label, 2, 1).IsEmpty());
}

// The first registration of a type id wins. The second object gets the same index, and its own key
// and records have no effect, so its scale for code 1 is 2 and not 10.
TEST(UnitsType, RegistrationFindsAnExistingTypeIdAndIgnoresTheRest) {
    const CUnitsType first(301, kHalfDone, u"First", 1, 0);
    const CUnitsType again(301, kOther, u"Second", 0, 1);
    EXPECT_EQ(again.GetIndex(), first.GetIndex());
    EXPECT_EQ(again.GetIniKey().Value(), u"First");
    EXPECT_EQ(again.GetScale(1), 2.0);
    EXPECT_TRUE(again.IsSameType(first));
    EXPECT_FALSE(again.IsSameType(Pressure_T::Instance()));
}

TEST(UnitsType, CopiesShareTheIndexAndCountAsLiveObjects) {
    // Both instances are fetched before the count is read, so that an object created on first use
    // cannot shift the numbers below.
    Pressure_T::Instance();
    AbsTemp_T::Instance();
    const std::uint32_t before = CUnitsType::GetLiveCount();
    {
        const CUnitsType copy(Pressure_T::Instance());
        EXPECT_EQ(CUnitsType::GetLiveCount(), before + 1);
        EXPECT_EQ(copy.GetIndex(), Pressure_T::Instance().GetIndex());
        EXPECT_TRUE(copy.IsSameType(Pressure_T::Instance()));
        CUnitsType assigned(AbsTemp_T::Instance());
        // Assignment changes which family the object stands for, here to 114, but creates no
        // object, so the count stays at two more than before.
        assigned = copy;
        EXPECT_EQ(assigned.GetTypeId(), 114);
        EXPECT_EQ(CUnitsType::GetLiveCount(), before + 2);
    }
    EXPECT_EQ(CUnitsType::GetLiveCount(), before);
}

TEST(UnitsControlTable, IndexesBeyondTheCountGiveTheInvalidFamily) {
    Pressure_T::Instance();
    const CUnitsControlTable* table = CUnitsType::GetControlTable();
    ASSERT_NE(table, nullptr);
    // The entry given beyond the count is not the registered InvalidUnits_T entry, though both
    // have type id 100: this one shows its label and is not single-unit, the registered one is the
    // reverse.
    const SUnitsControlEntry& entry = table->GetEntry(table->GetCount());
    EXPECT_EQ(entry.typeId, 100);
    EXPECT_TRUE(entry.iniKey.IsEmpty());
    EXPECT_EQ(entry.labelShown, 1);
    EXPECT_EQ(entry.singleUnit, 0);
    EXPECT_EQ(entry.records[0].code, UNIT_CODE_UNKNOWN);
    EXPECT_EQ(table->FindTypeId(114), Pressure_T::Instance().GetIndex());
    // An unknown type id yields the count, and GetEntry answers that index with the invalid entry,
    // so the result can be passed on without a check.
    EXPECT_EQ(table->FindTypeId(399), table->GetCount());
}

} // namespace
