// The statistics items over signals a unit really records: a value that is not a number (or is
// infinite) somewhere in a column, a constant, and a small spread far from zero. Every expected
// value is computed here from the numbers read back out of the recorded table.
#include "StatTestSupport.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/report/ScrRecordWindow.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrStatCompute.h"
#include "service/stats/ScrStatStrings.h"
#include "service/summary/ScrRptSummaryVar.h"
#include "service/summary/ScrSummaryValue.h"
#include "tests/support/TwoPassReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace NStatTest;
using E = SScrStatEntry;

constexpr float kNaNf = std::numeric_limits<float>::quiet_NaN();
constexpr float kInff = std::numeric_limits<float>::infinity();

// Statistics of the column computed here in long double, two passes, from the recorded floats.
struct SReference {
    long double mean = 0;
    long double sd = 0;
    double min = 0;
    double max = 0;
};

SReference ReferenceOf(CScrCollTableData& table, std::size_t column) {
    SReference r;
    std::vector<double> values;
    for (DWORD i = 0; i < table.RecordCount; ++i)
        values.push_back(static_cast<double>(RecordValueOf(table.GetRecord(i), column)));
    const STwoPassReference two = TwoPassOf(values);
    r.mean = two.mean;
    r.sd = two.Deviation(static_cast<long double>(values.size()));
    r.min = *std::min_element(values.begin(), values.end());
    r.max = *std::max_element(values.begin(), values.end());
    return r;
}

class StatNonFiniteTest : public CStatTableTest {
protected:
    StatNonFiniteTest() { item.GetChoice().variable = kVarC; }

    // Only statistic i reported, with first-level limits every finite value here lies within.
    void JudgeOnly(int i) {
        for (int k = 0; k < 7; ++k)
            item.GetEntry(k) = SScrStatEntry{};
        SScrStatEntry& e = item.GetEntry(i);
        e.selected = 1;
        e.on = {1, 1, 0, 0};
        e.limit = {-1e6, 1e6, 0, 0};
    }
    std::string OnlyResult() {
        SResultTable result;
        const Rows rows = RowsOf(item.FillResultTable(result.builder, recording, Table()));
        EXPECT_EQ(rows.size(), 2u);
        return rows.size() == 2 ? rows[1].second : std::string();
    }
    // Records a minute apart with the column's values as given.
    CScrCollTableData& Column(const std::vector<float>& values) {
        std::vector<DWORD> times;
        for (std::size_t i = 0; i < values.size(); ++i)
            times.push_back(static_cast<DWORD>(60000 * i));
        return FillColumn(2, times, values);
    }

    CScrRpt1DStat item{0};
};

// One table: each statistic against each placement of a value that is not finite.
TEST_F(StatNonFiniteTest, OneValueThatIsNotFiniteLeavesEveryStatisticOfItsColumnNotEvaluated) {
    struct SSignal {
        const char* name;
        std::vector<float> values;
    };
    const SSignal signals[] = {
        {"NaN in the middle", {20.f, 21.f, kNaNf, 22.f, 23.f}},
        {"NaN first", {kNaNf, 20.f, 21.f, 22.f}},
        {"NaN last", {20.f, 21.f, 22.f, kNaNf}},
        {"only NaN", {kNaNf, kNaNf, kNaNf}},
        {"one NaN record", {kNaNf}},
        {"infinity", {20.f, kInff, 22.f}},
        {"minus infinity", {-kInff, 20.f, 22.f}},
    };
    const char* const names[] = {"mean", "deviation", "variation", "minimum", "maximum", "elapsed", "change"};
    for (const SSignal& s : signals) {
        Column(s.values);
        for (int i = 0; i < 7; ++i) {
            JudgeOnly(i);
            const SScrItemVerdict verdict = item.GetVerdict(recording, &Table());
            const std::string row = OnlyResult();
            if (i == 5) {
                // The elapsed time reads only the time stamps: still judged.
                EXPECT_TRUE(verdict.GetFlag(0)) << s.name << ": " << names[i];
                EXPECT_NE(row, Text(kIdsStatCannotEvaluate)) << s.name << ": " << names[i];
                continue;
            }
            EXPECT_EQ(row, Text(kIdsStatCannotEvaluate)) << s.name << ": " << names[i];
            EXPECT_TRUE(verdict.GetFlag(3)) << s.name << ": " << names[i];
            EXPECT_FALSE(verdict.GetFlag(0) || verdict.GetFlag(1) || verdict.GetFlag(2))
                << s.name << ": " << names[i];
        }
    }
}

TEST_F(StatNonFiniteTest, AConstantSignalHasExactlyZeroSpreadAndPassesATightLimit) {
    std::vector<float> values(86400, 14.7f);
    CScrCollTableData& table = Column(values);
    const SReference ref = ReferenceOf(table, 2);
    ASSERT_EQ(ref.sd, 0.0L);
    CRunningStats stats;
    double spread = 0;
    AccumulateColumn1D(stats, 2, table, spread, 60);
    bool ok = false;
    const double expected[] = {static_cast<double>(ref.mean), 0, 0, ref.min, ref.max, -1, 0};
    for (DWORD i = 0; i < 7; ++i) {
        const double value = ComputeStatistic1D(i, stats, table, spread, ok);
        if (i != 5) {
            EXPECT_EQ(value, expected[i]) << "statistic " << i;
        }
    }
    // A deviation limit of one part in a billion holds.
    JudgeOnly(1);
    item.GetEntry(1).limit = {0, 1e-9, 0, 0};
    EXPECT_TRUE(item.GetVerdict(recording, &table).GetFlag(0));
    EXPECT_FALSE(item.GetVerdict(recording, &table).GetFlag(1));
}

TEST_F(StatNonFiniteTest, ASmallSpreadFarFromZeroIsJudgedOnItsTrueValue) {
    // About 0.01 psia of ripple on 29,876 psia, one record a second for a day.
    std::vector<float> values;
    for (int i = 0; i < 86400; ++i)
        values.push_back(static_cast<float>(29876.0 + 0.01 * std::sin(0.37 * i)));
    std::vector<SRecord> records;
    for (std::size_t i = 0; i < values.size(); ++i)
        records.push_back({static_cast<DWORD>(1000 * i), {0.f, 0.f, values[i]}});
    CScrCollTableData& table = Fill(records);
    const SReference ref = ReferenceOf(table, 2);
    CRunningStats stats;
    double spread = 0;
    AccumulateColumn1D(stats, 2, table, spread, 60);
    bool ok = false;
    const double sd = static_cast<double>(ref.sd);
    EXPECT_NEAR(ComputeStatistic1D(1, stats, table, spread, ok), sd, 1e-9 * sd);
    EXPECT_NEAR(ComputeStatistic1D(0, stats, table, spread, ok), static_cast<double>(ref.mean), 1e-9);
    EXPECT_NEAR(ComputeStatistic1D(2, stats, table, spread, ok), sd / static_cast<double>(ref.mean),
                1e-9 * sd / 29876.0);
    EXPECT_EQ(ComputeStatistic1D(3, stats, table, spread, ok), ref.min);
    EXPECT_EQ(ComputeStatistic1D(4, stats, table, spread, ok), ref.max);
    // Limits a hundredth of a percent around the true deviation pass it.
    JudgeOnly(1);
    item.GetEntry(1).limit = {sd * 0.9999, sd * 1.0001, 0, 0};
    const SScrItemVerdict verdict = item.GetVerdict(recording, &table);
    EXPECT_TRUE(verdict.GetFlag(0));
    EXPECT_FALSE(verdict.GetFlag(1) || verdict.GetFlag(3));
}

class Stat2DNonFiniteTest : public StatNonFiniteTest {
protected:
    Stat2DNonFiniteTest() {
        two.GetPair().xMode = CScr2DComboBoxData::X_VARIABLE;
        two.GetPair().xVariable = kVarA;
        two.GetPair().yVariable = kVarC;
    }
    void JudgeOnly2D(int n) {
        for (int k = 0; k < 15; ++k)
            two.GetEntry(k) = SScrStatEntry{};
        SScrStatEntry& e = two.GetEntry(n);
        e.selected = 1;
        e.on = {1, 1, 0, 0};
        e.limit = {-1e6, 1e6, 0, 0};
    }
    std::string Result2D(int n) {
        SResultTable result;
        for (const auto& [label, value] : RowsOf(two.FillResultTable(result.builder, recording, Table()))) {
            if (label == Text(kIdsStat2DFirstLabel + n) + ":")
                return value;
        }
        return "(no row)";
    }
    CScrRpt2DStat two{0};
};

// One table: each of the fifteen quantities against a NaN in x and a NaN in y. A quantity that
// reads the column holding it cannot be evaluated; the extremes and spread of the other column can.
TEST_F(Stat2DNonFiniteTest, ANaNInOneColumnLeavesEveryQuantityThatReadsItNotEvaluated) {
    const std::vector<float> x = {0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f};
    const std::vector<float> y = {1.f, 3.f, 5.f, 7.f, 9.f, 11.f, 13.f, 15.f, 17.f, 19.f, 21.f};
    const std::set<int> xOnly = {4, 7, 8};
    const std::set<int> yOnly = {5, 9, 10};
    for (const bool inX : {true, false}) {
        std::vector<float> xs = x;
        std::vector<float> ys = y;
        (inX ? xs : ys)[4] = kNaNf;
        FillXY(xs, ys);
        for (int n = 0; n < 15; ++n) {
            JudgeOnly2D(n);
            const bool reads = inX ? !yOnly.count(n) : !xOnly.count(n);
            const std::string row = Result2D(n);
            const std::string where =
                std::string(inX ? "NaN in x, quantity " : "NaN in y, quantity ") + std::to_string(n);
            if (reads)
                EXPECT_EQ(row, Text(kIdsStatCannotEvaluate)) << where;
            else
                EXPECT_NE(row, Text(kIdsStatCannotEvaluate)) << where;
            if (!Is2DJudged(n))
                continue;
            const SScrItemVerdict verdict = two.GetVerdict(recording, &Table());
            EXPECT_EQ(verdict.GetFlag(3) != 0, reads) << where;
            EXPECT_EQ(verdict.GetFlag(0) != 0, !reads) << where;
        }
    }
}

// One table: each of the fifteen quantities over finite columns that give a divisor of zero. A
// slope over x that does not vary, a correlation or an intercept of x on y over y that does not
// vary, the deviations from a line without a slope and the span of a flat band cannot be formed:
// not evaluated, in the item and in the summary variables, rather than 0 and passed.
TEST_F(Stat2DNonFiniteTest, AQuantityWhoseDivisorIsZeroIsNotEvaluated) {
    struct SCase {
        const char* name;
        std::vector<float> x;
        std::vector<float> y;
        std::set<int> notFormed;
    };
    const std::vector<float> rising = {0.f, 1.f, 2.f, 3.f, 4.f, 5.f, 6.f, 7.f, 8.f, 9.f, 10.f};
    const std::vector<float> x5(11, 5.f);
    const std::vector<float> y7(11, 7.f);
    const SCase cases[] = {
        {"constant x", x5, rising, {0, 1, 3, 11, 12, 13}},
        {"constant y", rising, y7, {2, 3, 13}},
        {"both constant", x5, y7, {0, 1, 2, 3, 11, 12, 13}},
        {"a line", rising, rising, {}},
    };
    CScrRptSummaryVar variable(0, nullptr);
    variable.SetRecordingName(CStr(u"Readings"));
    variable.SetKind(CScrRptSummaryVar::kStat2D);
    variable.Get2D().xMode = CScr2DComboBoxData::X_VARIABLE;
    variable.Get2D().xVariable = kVarA;
    variable.Get2D().yVariable = kVarC;
    for (const SCase& c : cases) {
        FillXY(c.x, c.y);
        for (int n = 0; n < 15; ++n) {
            const std::string where = std::string(c.name) + ", quantity " + std::to_string(n);
            const bool formed = !c.notFormed.count(n);
            JudgeOnly2D(n);
            const std::string row = Result2D(n);
            if (formed)
                EXPECT_NE(row, Text(kIdsStatCannotEvaluate)) << where;
            else
                EXPECT_EQ(row, Text(kIdsStatCannotEvaluate)) << where;
            if (Is2DJudged(n)) {
                const SScrItemVerdict verdict = two.GetVerdict(recording, &Table());
                EXPECT_EQ(verdict.GetFlag(3) != 0, !formed) << where;
                EXPECT_EQ(verdict.GetFlag(0) != 0, formed) << where;
            }
            variable.SetStat2D(static_cast<short>(n));
            const SScrSummaryValue value = ComputeScrSummaryValue(variable, *recording, Table());
            EXPECT_EQ(value.value == kScrSummaryNotFormed, !formed) << where << " (summary variable)";
        }
    }
}

TEST_F(Stat2DNonFiniteTest, AnAllNaNColumnIsNotEvaluatedRatherThanWithoutPoints) {
    FillXY({0.f, 1.f, 2.f}, {kNaNf, kNaNf, kNaNf});
    for (int n : {0, 3, 9, 10, 11, 12, 13, 14}) {
        JudgeOnly2D(n);
        EXPECT_EQ(Result2D(n), Text(kIdsStatCannotEvaluate)) << n;
        EXPECT_TRUE(two.GetVerdict(recording, &Table()).GetFlag(3)) << n;
        EXPECT_FALSE(two.GetVerdict(recording, &Table()).GetFlag(0)) << n;
    }
}

// The summary variables compute through the same statistics: a column holding a NaN gives a value
// that cannot be formed, for every statistic that reads it.
TEST_F(StatNonFiniteTest, SummaryVariablesOverANaNCannotBeFormed) {
    CScrRptSummaryVar variable(0, nullptr);
    variable.SetRecordingName(CStr(u"Readings"));
    FillXY({0.f, 1.f, 2.f, 3.f}, {1.f, kNaNf, 5.f, 7.f});
    variable.SetKind(CScrRptSummaryVar::kStat1D);
    variable.Get1D().variable = kVarC;
    for (short i = 0; i < 7; ++i) {
        variable.SetStat1D(i);
        const SScrSummaryValue value = ComputeScrSummaryValue(variable, *recording, Table());
        EXPECT_EQ(value.error, -1) << i;
        if (i == 5)
            EXPECT_EQ(value.value, 3.0);
        else
            EXPECT_EQ(value.value, kScrSummaryNotFormed) << "statistic " << i;
    }
    variable.SetKind(CScrRptSummaryVar::kStat2D);
    variable.Get2D().xMode = CScr2DComboBoxData::X_VARIABLE;
    variable.Get2D().xVariable = kVarA;
    variable.Get2D().yVariable = kVarC;
    for (short n = 0; n < 15; ++n) {
        variable.SetStat2D(n);
        const SScrSummaryValue value = ComputeScrSummaryValue(variable, *recording, Table());
        EXPECT_EQ(value.error, -1) << n;
        if (n == 4 || n == 7 || n == 8)
            EXPECT_NE(value.value, kScrSummaryNotFormed) << "quantity " << n;
        else
            EXPECT_EQ(value.value, kScrSummaryNotFormed) << "quantity " << n;
    }
}

} // namespace
