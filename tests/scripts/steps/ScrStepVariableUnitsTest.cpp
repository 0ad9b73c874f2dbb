// The recordable variables of the family as the running program registers them: each variable's
// units, its unit choices with their factors, and the display format.
#include "scripts/steps/ScrStepFamily.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Building a CStr from a UINT looks up the string with that id; the cast from WORD selects that
// constructor.
std::string Text(WORD id) {
    return CStr(static_cast<UINT>(id)).GetNarrow();
}

struct SUnitChoice {
    std::string units;
    double factor;
};

struct SVariableUnits {
    int id;
    std::string name;
    std::string units;                // empty: a plain number
    std::vector<SUnitChoice> choices; // empty: only the recorded unit
};

// 100 psia reads as 689.4757 kPa or 0.689476 MPa. The test compares factors exactly, so a digit
// changed in the table must be changed here too.
const std::vector<SUnitChoice> kPressure{{"psia", 1.0}, {"kPa", 6.894757}, {"MPa", 0.00689476}};
const std::vector<SUnitChoice> kPressureSlope{
    {"psia/min", 1.0}, {"kPa/min", 6.894757}, {"MPa/min", 0.00689476}};
const std::vector<SUnitChoice> kVacuum{{"\u00B5mHg", 1.0}, {"Pa", 0.133322}};
const std::vector<SUnitChoice> kVacuumSlope{{"\u00B5mHg/min", 1.0}, {"Pa/min", 0.133322}};

// Copies the choice lists above, so it has to stay below them: objects in one source file are
// initialised from top to bottom. Its length is also the expected variable count, so a new
// variable needs a row here.
const std::vector<SVariableUnits> kExpected{
    {0, "Time", "s", {}},
    {1, "LP pressure", "psia", kPressure},
    {2, "HP pressure", "psia", kPressure},
    {3, "Vacuum", "\u00B5mHg", kVacuum},
    {4, "LP servo target", "psia", kPressure},
    {5, "HP pump target", "psia", kPressure},
    {6, "HP pump rate", "", {}},
    {7, "Temperature", "\u00B0C", {}},
    {8, "Capacitance", "pF", {}},
    {9, "Volume", "mL", {}},
    {10, "Pressure slope", "psia/min", kPressureSlope},
    {11, "LP pressure slope", "psia/min", kPressureSlope},
    {12, "Vacuum slope", "\u00B5mHg/min", kVacuumSlope},
    {13, "Pump position", "", {}},
    {14, "HP pressure slope", "psia/min", kPressureSlope},
    {15, "Intrusion volume", "mL", {}},
    {16, "Servo valve", "", {}},
    {17, "Pump power", "%", {}},
    {18, "Step number", "", {}},
    {19, "Note 1", "", {}},
    {20, "Note 2", "", {}},
    {21, "Note 3", "", {}},
    {22, "Note 4", "", {}},
    {23, "Note 5", "", {}},
    {24, "Note 6", "", {}},
};

class ScrStepVariableUnitsTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterStepPrototypesT300(); }
    // Bound when the fixture is constructed, before SetUp registers anything. The tests therefore
    // rely on registration filling this same table object instead of replacing it.
    const CScrFamilyTable& table = GetScriptVariableTable(kScrFamilyVariant);
};

TEST_F(ScrStepVariableUnitsTest, EveryVariableNamesTheUnitItIsRecordedIn) {
    ASSERT_EQ(table.GetVariableCount(), static_cast<int>(kExpected.size()));
    for (const SVariableUnits& expected : kExpected) {
        const SScrVariableDesc* variable = table.GetVariable(expected.id);
        // A missing variable stops the test, because the checks below dereference the pointer.
        ASSERT_NE(variable, nullptr) << expected.id;
        EXPECT_EQ(Text(variable->nameId), expected.name) << expected.id;
        // No unit is stored as string id 0, not as the id of an empty text.
        if (expected.units.empty())
            EXPECT_EQ(variable->secondId, 0) << expected.name << " is a plain number";
        else
            EXPECT_EQ(Text(variable->secondId), expected.units) << expected.name;
        EXPECT_EQ(variable->width, 10) << expected.name;
        EXPECT_EQ(variable->decimals, 3) << expected.name;
        EXPECT_EQ(variable->notation, 0u) << expected.name;
    }
}

TEST_F(ScrStepVariableUnitsTest, UnitChoicesStartWithTheRecordedUnit) {
    for (const SVariableUnits& expected : kExpected) {
        const SScrUnitChoices* choices = table.GetUnitChoices(expected.id);
        // A variable without alternatives has no choices object at all, so code that asks for one
        // must accept null.
        if (expected.choices.empty()) {
            EXPECT_EQ(choices, nullptr) << expected.name << " is shown only as recorded";
            continue;
        }
        ASSERT_NE(choices, nullptr) << expected.name;
        // Equal counts keep the loop below inside both the table's arrays and the expected list.
        ASSERT_EQ(choices->count, expected.choices.size()) << expected.name;
        ASSERT_NE(choices->unitStringIds, nullptr);
        ASSERT_NE(choices->factors, nullptr);
        EXPECT_EQ(choices->unitStringIds[0], table.GetVariable(expected.id)->secondId)
            << expected.name << ": a stored choice of 0 means the recorded unit";
        for (std::size_t c = 0; c < expected.choices.size(); ++c) {
            EXPECT_EQ(Text(choices->unitStringIds[c]), expected.choices[c].units)
                << expected.name << " " << c;
            EXPECT_EQ(choices->factors[c], expected.choices[c].factor) << expected.name << " " << c;
        }
    }
}

// A factor turns a value in the recorded unit into the choice, not the other way round: one
// atmosphere read in each unit agrees.
TEST_F(ScrStepVariableUnitsTest, FactorsConvertFromTheRecordedUnit) {
    // Variable 1 stands for the pressure list and variable 3 for the vacuum list.
    const SScrUnitChoices* pressure = table.GetUnitChoices(1);
    const SScrUnitChoices* vacuum = table.GetUnitChoices(3);
    ASSERT_NE(pressure, nullptr);
    ASSERT_NE(vacuum, nullptr);
    const double atmospherePsia = 14.69595;
    // 14.69595 times 6.894757 is about 101.325 kPa; dividing instead would give about 2.13.
    EXPECT_NEAR(atmospherePsia * pressure->factors[1], 101.325, 1e-3);
    EXPECT_NEAR(atmospherePsia * pressure->factors[2], 0.101325, 1e-5);
    // 760 mm of mercury is 760000 microns. Times 0.133322 that is about 101324.7 Pa, which is why
    // the tolerance is as wide as 1.0.
    const double atmosphereMicronsHg = 760000.0;
    EXPECT_NEAR(atmosphereMicronsHg * vacuum->factors[1], 101325.0, 1.0);
}

TEST_F(ScrStepVariableUnitsTest, RegisteringAgainKeepsTheUnits) {
    // SetUp has already registered once, so this is the second pass over a filled table.
    RegisterStepPrototypesT300();
    const CScrFamilyTable& again = GetScriptVariableTable(kScrFamilyVariant);
    ASSERT_NE(again.GetUnitChoices(2), nullptr);
    EXPECT_EQ(Text(again.GetVariable(7)->secondId), "\u00B0C");
    EXPECT_EQ(again.GetUnitChoices(2)->factors[2], 0.00689476);
}

TEST_F(ScrStepVariableUnitsTest, ValuesKeepTheirFormat) {
    // Three decimals make "20.010", six characters, and four leading spaces fill the width of 10.
    EXPECT_EQ(std::string(CScrVariableRef(7).FormatValue(kScrFamilyVariant, 20.01).GetNarrow()),
              "    20.010");
    // An index equal to the variable count names no variable and gives an empty text, without the
    // padding.
    EXPECT_EQ(std::string(CScrVariableRef(kScrVariableCount).FormatValue(kScrFamilyVariant, 1.0).GetNarrow()),
              "");
}

} // namespace
