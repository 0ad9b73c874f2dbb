// The value of a summary variable over a small recorded table: each statistic of one variable and
// of a pair, the unit choices, and the errors of missing columns, empty tables and lines without
// points.
#include "StatTestSupport.h"
#include "service/stats/ScrStatCompute.h"
#include "service/summary/ScrRptSummaryVar.h"
#include "service/summary/ScrSummaryValue.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace NStatTest;

class SummaryValueTest : public CStatTableTest {
protected:
    explicit SummaryValueTest(int variant = 0) : variable(variant, nullptr) {
        variable.SetRecordingName(CStr(u"Readings"));
    }

    SScrSummaryValue Compute() { return ComputeScrSummaryValue(variable, *recording, Table()); }

    // Variable 7 reads 10, 12, 14, 20 a minute apart.
    void FillTemperatures() { FillColumn(2, {0, 60000, 120000, 180000}, {10.f, 12.f, 14.f, 20.f}); }
    // y = 2 x + 1 with x = 0, 1, 2, 3 in variable 1 and the minutes since the first record.
    void FillLine() { FillXY({0.f, 1.f, 2.f, 3.f}, {1.f, 3.f, 5.f, 7.f}); }

    void OneVariable(WORD id, short statistic, WORD windowMinutes = 60) {
        variable.SetKind(CScrRptSummaryVar::kStat1D);
        variable.Get1D().variable = id;
        variable.Get1D().windowMinutes = windowMinutes;
        variable.SetStat1D(statistic);
    }
    void Pair(WORD xMode, WORD x, WORD y, short statistic) {
        variable.SetKind(CScrRptSummaryVar::kStat2D);
        variable.Get2D().xMode = xMode;
        variable.Get2D().xVariable = x;
        variable.Get2D().yVariable = y;
        variable.SetStat2D(statistic);
    }

    CScrRptSummaryVar variable;
};

struct SOneCase {
    short statistic;
    WORD windowMinutes;
    double expected;
};

TEST_F(SummaryValueTest, EachOneVariableStatisticOverEveryRecord) {
    FillTemperatures();
    const SOneCase cases[] = {
        {0, 60, 14.0},                   // mean
        {1, 60, std::sqrt(14.0)},        // spread of the values (of all records)
        {2, 60, std::sqrt(14.0) / 14.0}, // coefficient of variation
        {3, 60, 10.0},                   // smallest
        {4, 60, 20.0},                   // largest
        {5, 60, 3.0},                    // whole minutes from first to last record
        {6, 60, 10.0},                   // every record in one window
        {6, 2, 6.0},                     // the second window holds 14 and 20
        {7, 60, 0.0},                    // a selector beyond the statistics
    };
    for (const SOneCase& c : cases) {
        OneVariable(kVarC, c.statistic, c.windowMinutes);
        const SScrSummaryValue value = Compute();
        EXPECT_EQ(value.error, -1) << "statistic " << c.statistic;
        EXPECT_NEAR(value.value, c.expected, 1e-5)
            << "statistic " << c.statistic << " window " << c.windowMinutes;
    }
}

TEST_F(SummaryValueTest, MissingColumnsAndEmptyTablesGiveErrorOneAndOtherKindsErrorThree) {
    FillTemperatures();
    OneVariable(kNotRecorded, 0);
    EXPECT_EQ(Compute().error, 1) << "a variable the recording does not hold";
    EXPECT_EQ(Compute().value, kScrSummaryNotFormed);

    Pair(CScr2DComboBoxData::X_ELAPSED, 0, kNotRecorded, 0);
    EXPECT_EQ(Compute().error, 1) << "a y variable the recording does not hold";
    Pair(CScr2DComboBoxData::X_VARIABLE, kNotRecorded, kVarC, 0);
    EXPECT_EQ(Compute().error, 1) << "an x variable the recording does not hold";

    variable.SetKind(3);
    EXPECT_EQ(Compute().error, 3);

    Fill({});
    OneVariable(kVarC, 0);
    EXPECT_EQ(Compute().error, 1) << "no records";
    Pair(CScr2DComboBoxData::X_ELAPSED, 0, kVarC, 0);
    EXPECT_EQ(Compute().error, 1) << "no records";
}

struct SPairCase {
    WORD xMode;
    short statistic;
    double expected;
};

TEST_F(SummaryValueTest, EachPairFitsItsLineAgainstTheChosenX) {
    FillLine();
    const SPairCase cases[] = {
        {CScr2DComboBoxData::X_ELAPSED, 0, 2.0},   // slope per minute
        {CScr2DComboBoxData::X_ELAPSED, 1, 1.0},   // intercept
        {CScr2DComboBoxData::X_ELAPSED, 2, -0.5},  // x where the line crosses zero
        {CScr2DComboBoxData::X_ELAPSED, 3, 1.0},   // correlation
        {CScr2DComboBoxData::X_VARIABLE, 0, 2.0},  // slope against variable 1
        {CScr2DComboBoxData::X_VARIABLE, 8, 3.0},  // largest x
        {CScr2DComboBoxData::X_VARIABLE, 10, 7.0}, // largest y
        {CScr2DComboBoxData::X_VARIABLE, 14, 4.0}, // largest |x - y|
        {CScr2DComboBoxData::X_VARIABLE, 15, 0.0}, // a selector beyond the quantities
    };
    for (const SPairCase& c : cases) {
        Pair(c.xMode, kVarA, kVarC, c.statistic);
        const SScrSummaryValue value = Compute();
        EXPECT_EQ(value.error, -1) << "quantity " << c.statistic;
        EXPECT_NEAR(value.value, c.expected, 1e-9) << "x mode " << c.xMode << " quantity " << c.statistic;
    }
}

TEST_F(SummaryValueTest, ALineWithoutPointsIsErrorTwoAndThroughOnePointCannotBeFormed) {
    FillLine();
    Pair(CScr2DComboBoxData::X_ELAPSED, 0, kVarC, 0);
    variable.Get2D().rangeRestricted = 1;
    variable.Get2D().rangeMin = 10.0;
    variable.Get2D().rangeMax = 20.0;
    const SScrSummaryValue none = Compute();
    EXPECT_EQ(none.error, 2);
    EXPECT_EQ(none.value, kScrSummaryNotFormed);

    variable.Get2D().rangeMin = 1.0;
    variable.Get2D().rangeMax = 1.0;
    const SScrSummaryValue one = Compute();
    EXPECT_EQ(one.error, -1);
    EXPECT_EQ(one.value, kScrSummaryNotFormed) << "a slope through one point";
    variable.SetStat2D(10);
    EXPECT_EQ(Compute().value, 3.0) << "the largest y needs no line";

    variable.Get2D().rangeMin = 0.0;
    variable.Get2D().rangeMax = 3.0;
    EXPECT_NEAR(Compute().value, 7.0, 1e-9) << "the range's ends count";
}

// Variant 1 with a unit choice for variable 7, as a family may carry.
class SummaryUnitValueTest : public SummaryValueTest {
protected:
    SummaryUnitValueTest() : SummaryValueTest(1) {
        if (GetScriptVariableTable(1).GetVariableCount() != 0)
            return;
        SetScriptVariables(1, 8, kDescs, kChoices);
        registered = true;
    }
    ~SummaryUnitValueTest() override {
        if (registered)
            SetScriptVariables(1, 0, nullptr, nullptr);
    }
    static constexpr WORD kUnitIds[2] = {2111, 2112};
    static constexpr double kFactors[2] = {1.0, 0.5};
    static constexpr SScrVariableDesc kDescs[8] = {};
    static constexpr SScrUnitChoices kChoices[8] = {{}, {}, {}, {}, {}, {}, {}, {2, kUnitIds, kFactors}};
    bool registered = false;
};

TEST_F(SummaryUnitValueTest, TheUnitChoiceScalesValuesInTheVariablesUnitOnly) {
    ASSERT_TRUE(registered);
    FillTemperatures();
    const SOneCase cases[] = {
        {0, 60, 7.0},                    // the mean in the second unit
        {4, 60, 10.0},                   // the largest
        {2, 60, std::sqrt(14.0) / 14.0}, // a ratio keeps no unit
        {5, 60, 3.0},                    // minutes stay minutes
    };
    for (const SOneCase& c : cases) {
        OneVariable(kVarC, c.statistic);
        variable.Get1D().unitChoice = 1;
        EXPECT_NEAR(Compute().value, c.expected, 1e-5) << "statistic " << c.statistic;
    }

    FillLine();
    Pair(CScr2DComboBoxData::X_ELAPSED, 0, kVarC, 0);
    variable.Get2D().yUnitChoice = 1;
    EXPECT_NEAR(Compute().value, 1.0, 1e-9) << "the slope in the y unit per minute";
    variable.SetStat2D(3);
    EXPECT_NEAR(Compute().value, 1.0, 1e-9) << "the correlation has no unit";
}

} // namespace
