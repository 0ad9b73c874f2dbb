// The curves of imported distributions: running sums, cumulative volumes turned into increments,
// the interval and smoothed densities against a distribution known in closed form, the curves
// filled into a graph's columns in the display unit, and intervals of no width.
#include "core/units/BaseUnits.h"
#include "core/units/UnitFamilies.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "udr/imported/ImportedPoreDistribution.h"
#include "udr/imported/PoreCurveMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

// The array gets its final length first and is then filled by index, with the casts narrowing
// size_t to the 32-bit index that CNumArray takes.
CNumArray Array(const std::vector<double>& values) {
    CNumArray result(static_cast<std::uint32_t>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
        result[static_cast<std::uint32_t>(i)] = values[i];
    return result;
}

std::vector<double> Values(const CNumArray& array) {
    return std::vector<double>(array.begin(), array.end());
}

// V = c log10(Dmax / D) from 10 µm down to 10 nm (in ångströms), 0.1 cm³/g per decade, 30 bounds
// per decade, as a start-first distribution of increments.
constexpr double kPerDecade = 0.1;
constexpr double kLargest = 100000.0;

// Three decades of 30 intervals take 91 bounds and 90 increments. Each bound is the one before it
// divided by 10^(1/30), so each increment is 0.1 / 30, about 0.00333, and all 90 add up to 0.3.
CImportedPoreDistribution LogUniform() {
    const int count = 3 * 30 + 1;
    CNumArray bounds(count);
    CNumArray increments(count - 1);
    for (int i = 0; i < count; ++i)
        bounds[i] = kLargest * std::pow(10.0, -i / 30.0);
    // The increment comes from the bounds as stored, not from the constant 0.1 / 30, so rounding
    // in the bounds cancels when a density divides by the same logarithm.
    for (int i = 0; i + 1 < count; ++i)
        increments[i] = kPerDecade * std::log10(bounds[i] / bounds[i + 1]);
    return CImportedPoreDistribution(bounds, increments, 0, 0);
}

// A curve whose x and y columns are free columns of its own.
class CCurveWithColumns {
public:
    // The curve fills x and y through the addresses handed over here, so a test reads the results
    // from the two members. They are declared before the curve and therefore outlive it on
    // destruction.
    CCurveWithColumns() {
        curve.SetColumn(CURVE_SLOT_X, &x, 1);
        curve.SetColumn(CURVE_SLOT_Y, &y, 2);
    }
    CDataSetColumn x{1};
    CDataSetColumn y{2};
    CRSGraphCurveData curve;
};

// Forward, each element becomes the sum up to and including itself. Backward, it becomes the sum
// from itself to the end: 4, 3 + 4 = 7, 2 + 7 = 9, 1 + 9 = 10. Both work in place, and an empty
// array returns false.
TEST(PoreCurveMath, AccumulatesForwardAndBackwardAndRefusesNothing) {
    CNumArray forward = Array({1, 2, 3, 4});
    ASSERT_TRUE(AccumulateValues(forward, true));
    EXPECT_EQ(Values(forward), (std::vector<double>{1, 3, 6, 10}));
    CNumArray backward = Array({1, 2, 3, 4});
    ASSERT_TRUE(AccumulateValues(backward, false));
    EXPECT_EQ(Values(backward), (std::vector<double>{10, 9, 7, 4}));
    CNumArray empty;
    EXPECT_FALSE(AccumulateValues(empty, true));
}

// The majority of the steps between neighbouring volumes sets the direction. Rising, an increment
// is the later volume minus the earlier one and the first volume is returned as start; falling,
// the subtraction is reversed and the last volume is returned as end. For 0.9, 0.5, 0.4 that gives
// 0.4 and 0.1, with 0.4 left at the end.
TEST(PoreCurveMath, CumulativeVolumesBecomeIncrementsByTheDirectionThatPrevails) {
    struct SCase {
        std::vector<double> volumes;
        bool accepted;
        std::vector<double> increments;
        double start;
        double end;
    };
    const SCase cases[] = {
        // Five rises, one fall: rising, the fall a negative increment.
        {{0, 0.1, 0.3, 0.2, 0.5, 0.6, 0.7}, true, {0.1, 0.2, -0.1, 0.3, 0.1, 0.1}, 0, 0},
        {{0.2, 0.3, 0.5}, true, {0.1, 0.2}, 0.2, 0},
        // Falling: the last volume is kept at the end.
        {{0.9, 0.5, 0.4}, true, {0.4, 0.1}, 0, 0.4},
        // Equal volumes, or as many rises as falls: no direction.
        {{0.3, 0.3, 0.3}, false, {}, 0, 0},
        {{0, 1, 0, 1, 0}, false, {}, 0, 0},
        // Three rises against three falls is no majority either.
        {{0, 1, 2, 3, 2, 1, 0}, false, {}, 0, 0},
    };
    for (const SCase& c : cases) {
        CNumArray increments;
        // No case expects -1, so an accepted case must have written both values, even the one that
        // is 0.
        double start = -1;
        double end = -1;
        const CNumArray volumes = Array(c.volumes);
        const CNumArray sizes(volumes.GetCount());
        EXPECT_EQ(CumulativeToIncremental(sizes, volumes, increments, start, end), c.accepted)
            << c.volumes[1];
        if (!c.accepted)
            continue;
        ASSERT_EQ(increments.GetCount(), c.increments.size());
        for (std::size_t i = 0; i < c.increments.size(); ++i)
            EXPECT_NEAR(increments[static_cast<std::uint32_t>(i)], c.increments[i], 1e-15);
        EXPECT_DOUBLE_EQ(start, c.start);
        EXPECT_DOUBLE_EQ(end, c.end);
    }
    CNumArray increments;
    double start = 0;
    double end = 0;
    EXPECT_FALSE(CumulativeToIncremental(CNumArray(2), Array({1, 2, 3}), increments, start, end));
}

// A volume linear in log10 D has the constant density 0.1 per decade and, by the chain rule, 0.1 /
// (D ln 10) per ångström, so each curve can be compared with a formula.
TEST(ImportedDistribution, AKnownLogUniformDistributionGivesItsDensitiesAndCumulativeCurve) {
    const CImportedPoreDistribution distribution = LogUniform();
    ASSERT_TRUE(distribution.IsValid());
    CNumArray perLog;
    ASSERT_TRUE(distribution.GetDensityPerLogDiameter(perLog, false));
    ASSERT_EQ(perLog.GetCount(), 90u);
    for (double value : perLog)
        EXPECT_NEAR(value, kPerDecade, 1e-12);

    CNumArray smoothedPerLog;
    ASSERT_TRUE(distribution.GetDensityPerLogDiameter(smoothedPerLog, true));
    ASSERT_EQ(smoothedPerLog.GetCount(), 90u);
    for (double value : smoothedPerLog)
        EXPECT_NEAR(value, kPerDecade, 1e-9);

    CNumArray midpoints;
    ASSERT_TRUE(distribution.GetIntervalMidpoints(midpoints));
    CNumArray perDiameter;
    ASSERT_TRUE(distribution.GetDensityPerDiameter(perDiameter, true));
    ASSERT_EQ(perDiameter.GetCount(), midpoints.GetCount());
    for (std::uint32_t i = 0; i < midpoints.GetCount(); ++i) {
        // At 1000 Å this is 0.1 / 2302.6, about 4.3e-5. The values differ about a thousandfold
        // over the range, so the ratio is compared, which makes the tolerance a relative one.
        const double expected = kPerDecade / (midpoints[i] * std::numbers::ln10);
        EXPECT_NEAR(perDiameter[i] / expected, 1.0, 1e-4) << midpoints[i];
    }

    CNumArray x;
    CNumArray y;
    ASSERT_TRUE(distribution.GetCumulativeCurve(x, y, true));
    ASSERT_EQ(x.GetCount(), 91u);
    ASSERT_EQ(y.GetCount(), 91u);
    for (std::uint32_t i = 0; i < x.GetCount(); ++i)
        EXPECT_NEAR(y[i], kPerDecade * std::log10(kLargest / x[i]), 1e-12);
}

// An end volume passed third stands at the first bound, ahead of the increments; passed fourth, it
// stands at the last bound, after them. Either way two increments and one end volume give the
// three bounds a point each.
TEST(ImportedDistribution, TheFormOfTheEndVolumeDecidesThePointVolumes) {
    const CNumArray bounds = Array({100, 50, 10});
    const CNumArray increments = Array({0.2, 0.3});
    CNumArray x;
    CNumArray y;
    const CImportedPoreDistribution startFirst(bounds, increments, 0.1, 0);
    ASSERT_TRUE(startFirst.GetIncrementalCurve(x, y));
    EXPECT_EQ(Values(x), (std::vector<double>{100, 50, 10}));
    EXPECT_EQ(Values(y), (std::vector<double>{0.1, 0.2, 0.3}));
    ASSERT_TRUE(startFirst.GetCumulativeCurve(x, y, true));
    EXPECT_NEAR(y[2], 0.6, 1e-15);
    const CImportedPoreDistribution endLast(bounds, increments, 0, 0.4);
    ASSERT_TRUE(endLast.GetIncrementalCurve(x, y));
    EXPECT_EQ(Values(y), (std::vector<double>{0.2, 0.3, 0.4}));
    // Summed from the small end: 0.4, then 0.3 + 0.4 = 0.7, then 0.2 + 0.7 = 0.9.
    ASSERT_TRUE(endLast.GetCumulativeCurve(x, y, false));
    ASSERT_EQ(y.GetCount(), 3u);
    EXPECT_NEAR(y[0], 0.9, 1e-15);
    EXPECT_NEAR(y[1], 0.7, 1e-15);
    EXPECT_NEAR(y[2], 0.4, 1e-15);
    // Arrays that do not fit make an empty distribution, whose curves are refused.
    const CImportedPoreDistribution invalid(bounds, Array({0.2}), 0.1, 0);
    EXPECT_FALSE(invalid.IsValid());
    // x and y still hold three values from the curves above, so the count of zero shows that a
    // refused call empties its output.
    EXPECT_FALSE(invalid.GetCumulativeCurve(x, y, true));
    EXPECT_EQ(x.GetCount(), 0u);
    CNumArray out;
    EXPECT_FALSE(invalid.GetDensityPerLogDiameter(out, false));
}

TEST(ImportedDistribution, IntervalsWithoutWidthGiveNoDensityAndOnlyFiniteValues) {
    // Sizes 10, 10, 5 are taken as non-increasing: the first interval has no width.
    const CImportedPoreDistribution distribution(Array({10, 10, 5}), Array({0.2, 0.3}), 0.1, 0);
    for (const bool perLog : {false, true}) {
        CNumArray density;
        ASSERT_TRUE(distribution.GetIntervalDensity(density, perLog));
        ASSERT_EQ(density.GetCount(), 2u);
        // 0.2 divided by no width would be infinite; the density is exactly 0 instead.
        EXPECT_EQ(density[0], 0.0);
        EXPECT_TRUE(std::isfinite(density[1]) && density[1] > 0);
        CNumArray smoothed;
        if (distribution.GetDerivativeDensity(smoothed, perLog)) {
            for (double value : smoothed)
                EXPECT_TRUE(std::isfinite(value));
        }
    }
    // All bounds equal: no grid to differentiate over.
    const CImportedPoreDistribution flat(Array({10, 10, 10}), Array({0.2, 0.3}), 0.1, 0);
    CNumArray smoothed;
    EXPECT_FALSE(flat.GetDerivativeDensity(smoothed, true));
    EXPECT_EQ(smoothed.GetCount(), 0u);
    CCurveWithColumns target;
    // The results are ignored because a kind may be refused here. What matters is that no infinity
    // or NaN reaches the y column.
    for (int kind = 0; kind < 4; ++kind) {
        flat.AddToGraphColumns(target.curve, kind, SmallLength_T::Instance(), true, true);
        for (double value : target.y.GetNumbers())
            EXPECT_TRUE(std::isfinite(value)) << kind;
        distribution.AddToGraphColumns(target.curve, kind, SmallLength_T::Instance(), true, false);
        for (double value : target.y.GetNumbers())
            EXPECT_TRUE(std::isfinite(value)) << kind;
    }
    EXPECT_FALSE(flat.AddToGraphColumns(target.curve, 3, SmallLength_T::Instance(), true, true));
    EXPECT_TRUE(target.x.GetNumbers().empty());
}

// The active unit is state of a singleton that all tests share. The constructor saves it and the
// destructor puts it back, even when a failed ASSERT leaves the test body early.
class GraphColumns : public ::testing::Test {
protected:
    GraphColumns() : m_unit(CBaseUnits::Instance().GetActiveUnit(SmallLength_T::Instance())) {}
    ~GraphColumns() override { CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), m_unit); }

private:
    short m_unit;
};

TEST_F(GraphColumns, EveryPlotKindFillsTheCurveWithSizesInTheDisplayUnit) {
    constexpr short kMicrometre = 18;
    CBaseUnits::Instance().SetActiveUnit(SmallLength_T::Instance(), kMicrometre);
    const CImportedPoreDistribution distribution = LogUniform();
    CCurveWithColumns target;
    struct SKind {
        int kind;
        std::size_t points;
    };
    // Kinds 0 and 1 have a point per bound, 2 and 3 a point per interval. The same columns are
    // filled four times, so points added to the old ones instead of replacing them would show in
    // the counts.
    for (const SKind& k : {SKind{0, 91}, SKind{1, 91}, SKind{2, 90}, SKind{3, 90}}) {
        ASSERT_TRUE(
            distribution.AddToGraphColumns(target.curve, k.kind, SmallLength_T::Instance(), true, false));
        ASSERT_EQ(target.x.GetNumbers().size(), k.points) << k.kind;
        ASSERT_EQ(target.y.GetNumbers().size(), k.points) << k.kind;
    }
    // Kind 3 as the last: midpoints, 1e-4 µm per ångström, and the density per decade.
    CNumArray midpoints;
    ASSERT_TRUE(distribution.GetIntervalMidpoints(midpoints));
    for (std::uint32_t i = 0; i < midpoints.GetCount(); ++i) {
        EXPECT_NEAR(target.x.GetNumbers()[i], midpoints[i] * 1e-4, 1e-12 * midpoints[i]);
        EXPECT_NEAR(target.y.GetNumbers()[i], kPerDecade, 1e-12);
    }
    ASSERT_TRUE(distribution.AddToGraphColumns(target.curve, 0, SmallLength_T::Instance(), true, false));
    // Kind 0 is the cumulative curve: 100000 Å is 10 µm at the front, and three decades at 0.1
    // give 0.3 at the back.
    EXPECT_DOUBLE_EQ(target.x.GetNumbers().front(), 10.0);
    EXPECT_NEAR(target.y.GetNumbers().back(), 0.3, 1e-12);
    // Another kind gives nothing and leaves the columns empty.
    EXPECT_FALSE(distribution.AddToGraphColumns(target.curve, 4, SmallLength_T::Instance(), true, false));
    EXPECT_TRUE(target.x.GetNumbers().empty());
    EXPECT_TRUE(target.y.GetNumbers().empty());
}

} // namespace
