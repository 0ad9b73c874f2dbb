/*
 * Checks the arithmetic of the statistics on small tables whose results can be worked out by hand,
 * without a report. For one variable, a pass over a column fills running figures and the largest
 * window spread, from which a statistic is then asked for by number. For two variables, a first
 * pass forms the line and the x and y figures, the band is derived from y, and a second pass
 * gathers deviations and band points. That order matters, because the second pass takes the line
 * and the band as input. The helper structs hold the accumulated state so that a test can ask for
 * several quantities after one run.
 */
#include "StatTestSupport.h"
#include "service/stats/Scr1DComboBoxData.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrStatCompute.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace NStatTest;

// Record times are in milliseconds.
constexpr DWORD kMinute = 60000;

// The outcome of one accumulating pass. The spread is kept beside the running figures because the
// pass returns it separately and it has to be handed back for statistic 6.
struct SOneVariable {
    CRunningStats stats;
    double spread = 0;
    double Stat(DWORD i, CScrCollTableData& table) const {
        bool ok = false;
        // Works on a copy, so that the accumulated figures stay as they were whichever statistics
        // are asked for, and in whatever order.
        CRunningStats copy = stats;
        const double value = ComputeStatistic1D(i, copy, table, spread, ok);
        // Usable for the known numbers 0 to 6 only; the test of unknown numbers calls
        // ComputeStatistic1D directly.
        EXPECT_TRUE(ok) << i;
        return value;
    }
};

// The window is in minutes and sets the stretches over which the spread is measured.
SOneVariable Accumulate(CScrCollTableData& table, WORD column, WORD window = 60) {
    SOneVariable r;
    AccumulateColumn1D(r.stats, column, table, r.spread, window);
    return r;
}

class StatComputeTest : public CStatTableTest {};

TEST_F(StatComputeTest, OneRecordGivesTheValueAndNoSpread) {
    CScrCollTableData& table = FillColumn(2, {5000}, {21.5f});
    const SOneVariable r = Accumulate(table, 2);
    // In order of number: mean, deviation, coefficient of variation, minimum, maximum, elapsed
    // minutes, largest spread within a window. One record has no deviation, no elapsed time and no
    // spread.
    const double expected[] = {21.5, 0, 0, 21.5, 21.5, 0, 0};
    for (DWORD i = 0; i < 7; ++i)
        EXPECT_DOUBLE_EQ(r.Stat(i, table), expected[i]) << "statistic " << i;
}

TEST_F(StatComputeTest, CoefficientOfVariationNeedsAPositiveMean) {
    struct SCase {
        std::vector<float> values;
        double cv;
    };
    // The coefficient is deviation over mean: 1 and 3 have mean 2 and deviation 1, giving 0.5. A
    // mean of zero or below gives 0 instead of a division.
    const SCase cases[] = {
        {{-1.f, 0.f, 1.f}, 0.0}, {{-3.f, -1.f}, 0.0}, {{0.f, 0.f}, 0.0}, {{1.f, 3.f}, 0.5}};
    for (const SCase& c : cases) {
        std::vector<DWORD> times(c.values.size(), 0);
        CScrCollTableData& table = FillColumn(0, times, c.values);
        EXPECT_DOUBLE_EQ(Accumulate(table, 0).Stat(2, table), c.cv) << c.values.front();
    }
}

TEST_F(StatComputeTest, ElapsedMinutesRoundAt31Seconds) {
    // Pairs of span in milliseconds and expected minutes. 30.9 s is still 0 and 31 s is 1; the
    // next step has been made by 91 s. A span of 0 means two records with the same time.
    const std::pair<DWORD, DWORD> cases[] = {{30900, 0}, {31000, 1}, {89900, 1}, {91000, 2}, {0, 0}};
    for (const auto& [span, minutes] : cases) {
        // The first record is not at 0, so that the difference is what counts.
        CScrCollTableData& table = FillColumn(0, {7000, 7000 + span}, {1.f, 2.f});
        EXPECT_EQ(ElapsedMinutes(table), minutes) << span;
        EXPECT_DOUBLE_EQ(Accumulate(table, 0).Stat(5, table), minutes) << span;
    }
    // With no records there is no first or last time to subtract, and the result is 0.
    CScrCollTableData& empty = Fill({});
    EXPECT_EQ(ElapsedMinutes(empty), 0u);
}

TEST_F(StatComputeTest, TheRecordThatClosesAWindowOpensTheNext) {
    // The fourth record lies exactly 60 minutes after the first, on the edge between two windows.
    // The expected spread is the larger of the two windows' ranges.
    const std::vector<DWORD> times = {0, 30 * kMinute, 59 * kMinute, 60 * kMinute, 90 * kMinute};
    struct SCase {
        std::vector<float> values;
        double spread;
    };
    const SCase cases[] = {
        // [0, 60) spans 5, the window from 60 spans 3.
        {{0.f, 5.f, 2.f, 10.f, 13.f}, 5.0},
        // The second window is the larger.
        {{0.f, 1.f, 2.f, 10.f, 20.f}, 10.0},
        // Were the record at 60 in the first window, its range would be 100.
        {{0.f, 1.f, 2.f, 100.f, 101.f}, 2.0},
    };
    for (const SCase& c : cases) {
        CScrCollTableData& table = FillColumn(1, times, c.values);
        const SOneVariable r = Accumulate(table, 1, 60);
        EXPECT_DOUBLE_EQ(r.spread, c.spread) << c.values[1];
        EXPECT_DOUBLE_EQ(r.Stat(6, table), c.spread);
    }
}

// For 1 to n the mean is (n + 1) / 2 and the variance, divided by n, is (n² - 1) / 12. For n = 2
// that is a deviation of 0.5; dividing by n - 1 would give 0.707.
TEST_F(StatComputeTest, OneToNGiveTheClosedFormMeanAndDeviation) {
    for (int n : {1, 2, 10, 1000}) {
        std::vector<DWORD> times;
        std::vector<float> values;
        for (int i = 1; i <= n; ++i) {
            times.push_back(static_cast<DWORD>(i) * 1000);
            values.push_back(static_cast<float>(i));
        }
        CScrCollTableData& table = FillColumn(0, times, values);
        const SOneVariable r = Accumulate(table, 0);
        EXPECT_NEAR(r.Stat(0, table), (n + 1) / 2.0, 1e-9) << n;
        EXPECT_NEAR(r.Stat(1, table), std::sqrt((static_cast<double>(n) * n - 1) / 12.0), 1e-6) << n;
        EXPECT_DOUBLE_EQ(r.Stat(3, table), 1.0);
        EXPECT_DOUBLE_EQ(r.Stat(4, table), n);
    }
}

TEST_F(StatComputeTest, AColumnBeyondTheRecordsReadsNothing) {
    CScrCollTableData& table = FillColumn(0, {0, 1000}, {1.f, 2.f});
    // Column 3 lies past columns 0 to 2, which the other tests fill.
    const SOneVariable r = Accumulate(table, 3);
    EXPECT_EQ(r.stats.GetCount(), 0.0);
    EXPECT_EQ(r.spread, 0.0);
}

TEST_F(StatComputeTest, UnknownStatisticsAreRefused) {
    CScrCollTableData& table = FillColumn(0, {0}, {1.f});
    CRunningStats stats;
    bool ok = true;
    // 7 is the first number after the known ones. `ok` starts as true, so the call itself must
    // clear it, and the spread of 3 shows that the 0 is not just passed through.
    EXPECT_EQ(ComputeStatistic1D(7, stats, table, 3.0, ok), 0.0);
    EXPECT_FALSE(ok);
    CLinearFit fit, band;
    bool fitBased = true;
    // Set again because the call above cleared it.
    ok = true;
    EXPECT_EQ(ComputeStatistic2D(15, fit, band, stats, stats, SScr2DExtremes{}, ok, fitBased), 0.0);
    EXPECT_FALSE(ok);
}

// The two passes over the table with the item's settings, and the quantities.
struct STwoVariable {
    CLinearFit fit{0};
    CLinearFit band{0};
    CRunningStats xs;
    CRunningStats ys;
    SScr2DExtremes extremes;
    // A quantity that cannot be formed comes back as not a number or as the marker with `ok` still
    // true; `ok` is cleared for an unknown number.
    double Q(DWORD n) const {
        bool ok = false;
        bool fitBased = false;
        const double v = ComputeStatistic2D(n, fit, band, xs, ys, extremes, ok, fitBased);
        EXPECT_TRUE(ok);
        return v;
    }
};

STwoVariable Run2D(const CScrRecording* recording, CScrCollTableData& table, const CScrRpt2DStat& settings) {
    STwoVariable r;
    AccumulateFit2D(recording, table, r.fit, r.xs, r.ys, settings);
    // Needs the y figures of the first pass, and the second pass needs the band to pick its
    // points.
    r.extremes = Make2DBand(r.ys);
    AccumulateDeviations2D(recording, table, r.fit, r.band, r.extremes, settings);
    return r;
}

// By default y is the third recorded variable over the first. The fixture is built anew for each
// test, so changes a test makes to `item` do not reach the next.
class TwoVariableComputeTest : public CStatTableTest {
protected:
    TwoVariableComputeTest() {
        item.GetPair().xMode = CScr2DComboBoxData::X_VARIABLE;
        item.GetPair().xVariable = kVarA;
        item.GetPair().yVariable = kVarC;
    }
    CScrRpt2DStat item{0};
};

// A line over x that does not vary cannot be formed: its slope, intercept and correlation are not
// numbers (the items then say they cannot be evaluated), never a 0 that limits would judge.
TEST_F(TwoVariableComputeTest, ConstantXFormsNoLine) {
    CScrCollTableData& table = FillXY({0, 0, 0}, {1, 5, 2});
    const STwoVariable r = Run2D(recording, table, item);
    EXPECT_TRUE(std::isnan(r.Q(0)));
    EXPECT_TRUE(std::isnan(r.Q(1)));
    EXPECT_TRUE(std::isnan(r.Q(3)));
}

TEST_F(TwoVariableComputeTest, ZeroYGivesABandOfOneValue) {
    CScrCollTableData& table = FillXY({0, 1, 2, 3}, {0, 0, 0, 0});
    const STwoVariable r = Run2D(recording, table, item);
    // The intercept of x on y, the correlation and the band's span need a y that varies.
    EXPECT_TRUE(std::isnan(r.Q(2)));
    EXPECT_TRUE(std::isnan(r.Q(3)));
    EXPECT_EQ(r.extremes.y10, 0.0);
    EXPECT_EQ(r.extremes.y90, 0.0);
    // All four points have y = 0, equal to both ends of the band, so the ends count as inside.
    EXPECT_EQ(r.band.GetCount(), 4);
    EXPECT_EQ(r.Q(12), 0.0);
    EXPECT_TRUE(std::isnan(r.Q(13)));
}

TEST_F(TwoVariableComputeTest, TimeModesGiveMinutes) {
    struct SCase {
        WORD mode;
        double min, max;
    };
    // Elapsed time counts from the first record, clock time does not: records at 1, 2 and 3
    // minutes run from 0 to 2 or from 1 to 3. The shift leaves the slope at 1 per minute.
    const SCase cases[] = {{CScr2DComboBoxData::X_ELAPSED, 0, 2}, {CScr2DComboBoxData::X_TIME, 1, 3}};
    for (const SCase& c : cases) {
        item.GetPair().xMode = c.mode;
        // The x variable's own column is constant, so a slope of 1 can only come from the times.
        CScrCollTableData& table = Fill({{60000, {0, 0, 1}}, {120000, {0, 0, 2}}, {180000, {0, 0, 3}}});
        const STwoVariable r = Run2D(recording, table, item);
        EXPECT_DOUBLE_EQ(r.Q(7), c.min) << c.mode;
        EXPECT_DOUBLE_EQ(r.Q(8), c.max) << c.mode;
        EXPECT_DOUBLE_EQ(r.Q(0), 1.0) << c.mode;
    }
}

TEST_F(TwoVariableComputeTest, ARestrictedRangeIncludesItsEnds) {
    item.GetPair().rangeRestricted = 1;
    item.GetPair().rangeMin = 1;
    item.GetPair().rangeMax = 2;
    // Of x = 0 to 3 the range 1 to 2 keeps two points, with y 6 and 7. The 100 at x = 3 must not
    // reach the maximum of y.
    CScrCollTableData& table = FillXY({0, 1, 2, 3}, {5, 6, 7, 100});
    const STwoVariable r = Run2D(recording, table, item);
    EXPECT_EQ(r.fit.GetCount(), 2);
    EXPECT_DOUBLE_EQ(r.Q(7), 1.0);
    EXPECT_DOUBLE_EQ(r.Q(8), 2.0);
    EXPECT_DOUBLE_EQ(r.Q(10), 7.0);
}

TEST_F(TwoVariableComputeTest, ANonPositiveFitAddsNoRelativeDeviation) {
    // The line is -1.3 - 0.8x, negative at all four points, so no point contributes.
    CScrCollTableData& table = FillXY({0, 1, 2, 3}, {-1, -3, -2, -4});
    const STwoVariable r = Run2D(recording, table, item);
    EXPECT_LT(r.Q(0), 0.0);
    EXPECT_EQ(r.Q(11), 0.0);
    // A positive fit does count.
    CScrCollTableData& positive = FillXY({0, 1, 2, 3}, {10, 12, 11, 13});
    EXPECT_GT(Run2D(recording, positive, item).Q(11), 0.0);
}

TEST_F(TwoVariableComputeTest, TheTransitOfTheBand) {
    std::vector<float> x, y;
    for (int i = 0; i <= 10; ++i) {
        x.push_back(static_cast<float>(i));
        y.push_back(10.f * static_cast<float>(i));
    }
    // y runs from 0 to 100, so the band is 10 to 90 and holds the nine points x = 1 to 9. Its
    // slope is 10, and crossing 80 of y at that slope takes 8 of x.
    CScrCollTableData& table = FillXY(x, y);
    const STwoVariable r = Run2D(recording, table, item);
    EXPECT_DOUBLE_EQ(r.extremes.y10, 10.0);
    EXPECT_DOUBLE_EQ(r.extremes.y90, 90.0);
    EXPECT_EQ(r.band.GetCount(), 9);
    EXPECT_NEAR(r.Q(12), 10.0, 1e-9);
    EXPECT_NEAR(r.Q(13), 8.0, 1e-9);
    EXPECT_NEAR(r.Q(14), 90.0, 1e-9);
}

TEST_F(TwoVariableComputeTest, AnExactLine) {
    // The points lie on y = 2x + 3, which crosses y = 0 at x = -1.5; that is the intercept of x on
    // y.
    CScrCollTableData& table = FillXY({0, 1, 2, 3, 4}, {3, 5, 7, 9, 11});
    const STwoVariable r = Run2D(recording, table, item);
    EXPECT_NEAR(r.Q(0), 2.0, 1e-12);
    EXPECT_NEAR(r.Q(1), 3.0, 1e-12);
    EXPECT_NEAR(r.Q(3), 1.0, 1e-12);
    EXPECT_NEAR(r.Q(2), -1.5, 1e-12);
}

TEST_F(TwoVariableComputeTest, FewerThanTwoBandPointsGiveTheMarker) {
    // y spans 0 to 10, so the band is 1 to 9 and neither point falls inside it.
    CScrCollTableData& table = FillXY({0, 1}, {0, 10});
    const STwoVariable r = Run2D(recording, table, item);
    EXPECT_EQ(r.band.GetCount(), 0);
    EXPECT_EQ(r.Q(12), kScrStatMarker);
    EXPECT_EQ(r.Q(13), kScrStatMarker);
}

TEST_F(TwoVariableComputeTest, AVariableNotRecordedReadsNothing) {
    CScrCollTableData& table = FillXY({0, 1, 2}, {1, 2, 3});
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share one list.
    for (auto change : {+[](CScr2DComboBoxData& p) { p.xVariable = kNotRecorded; },
                        +[](CScr2DComboBoxData& p) { p.yVariable = kNotRecorded; }}) {
        // Changes a separate item, so that the fixture's own one keeps both variables for the last
        // check.
        CScrRpt2DStat missing(0);
        missing.GetPair() = item.GetPair();
        change(missing.GetPair());
        const STwoVariable r = Run2D(recording, table, missing);
        EXPECT_EQ(r.fit.GetCount(), 0);
        EXPECT_EQ(r.ys.GetCount(), 0.0);
    }
    // A recording longer than the records is not trusted either.
    recording->GetValues() = {kVarA, kVarB, 9, kVarC};
    // Both variables of the item are in this recording, so only its four entries against the
    // shorter records can account for the empty fit.
    EXPECT_EQ(Run2D(recording, table, item).fit.GetCount(), 0);
}

} // namespace
