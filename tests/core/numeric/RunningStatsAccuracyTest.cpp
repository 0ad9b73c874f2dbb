// The running statistics and the straight-line fit keep their digits where raw sums of squares
// cancel (a constant or a signal far from zero), and a value that is not finite makes every
// statistic not a number instead of a plausible one.

#include "core/numeric/LinearFit.h"
#include "core/numeric/RunningStats.h"
#include "tests/support/TwoPassReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Two passes in long double: the reference the accumulators are held to.
struct SReference {
    long double mean = 0;
    long double sd = 0;
};

SReference TwoPass(const std::vector<double>& values) {
    const STwoPassReference two = TwoPassOf(values);
    return {two.mean, two.Deviation(static_cast<long double>(values.size()))};
}

CRunningStats StatsOf(const std::vector<double>& values) {
    CRunningStats stats;
    for (double v : values)
        stats.Add(v);
    return stats;
}

} // namespace

TEST(RunningStatsAccuracy, ConstantSignalHasExactlyZeroSpread) {
    // The checks below are exact, not near. 14.7f widened to double is a different number from
    // 14.7, and levels such as 0.1 have no exact binary form, so a plain sum of 86400 of them
    // picks up rounding that would show in the mean or the spread.
    for (double level : {14.7, static_cast<double>(14.7f), 29876.0, 0.1, -3.3e5, 1e-9}) {
        const CRunningStats stats = StatsOf(std::vector<double>(86400, level));
        EXPECT_EQ(stats.GetStdDev(), 0.0) << level;
        EXPECT_EQ(stats.GetMean(), level) << level;
        EXPECT_EQ(stats.GetCV(), 0.0) << level;
        EXPECT_EQ(stats.GetMin(), level);
        EXPECT_EQ(stats.GetMax(), level);
    }
}

TEST(RunningStatsAccuracy, SmallSpreadFarFromZeroKeepsItsDigits) {
    struct Case {
        const char* name;
        double offset, amplitude;
        int count;
    };
    // In the first case the squares are near 8.9e8 while the variance is about 0.01 * 0.01 / 2 =
    // 5e-5, a ratio of 1.8e13. A double holds about 16 digits, so raw sums of squares would leave
    // two or three of them. At 1e6 with 1e-3 the ratio is 2e18 and nothing would be left.
    const Case cases[] = {
        {"0.01 at 29,876 over a day of seconds", 29876.0, 0.01, 86400},
        {"1e-4 at 14.7", 14.7, 1e-4, 5000},
        {"1e-3 at 1e6", 1e6, 1e-3, 20000},
        {"0.5 at -7e4", -7e4, 0.5, 999},
    };
    for (const Case& c : cases) {
        std::vector<double> values;
        for (int i = 0; i < c.count; ++i)
            values.push_back(c.offset + c.amplitude * std::sin(0.37 * i));
        const SReference ref = TwoPass(values);
        const CRunningStats stats = StatsOf(values);
        EXPECT_NEAR(stats.GetStdDev(), static_cast<double>(ref.sd), 1e-9 * static_cast<double>(ref.sd))
            << c.name;
        // The tolerance scales with the offset, about 3e-8 at 29,876. The absolute value is needed
        // for the case at -7e4, since a negative tolerance can never be met.
        EXPECT_NEAR(stats.GetMean(), static_cast<double>(ref.mean), 1e-12 * std::fabs(c.offset)) << c.name;
    }
}

TEST(RunningStatsAccuracy, NonFiniteValueMakesEveryStatisticNotANumber) {
    struct Case {
        const char* name;
        std::vector<double> values;
        double nonFinite;
    };
    // The position of the bad value matters: comparisons with NaN are false, so a minimum or
    // maximum kept by comparing alone could pass over it and answer 5 and 6.
    const Case cases[] = {
        {"one NaN among values", {1, 2, kNaN, 4}, 1},
        {"NaN first", {kNaN, 5, 6}, 1},
        {"NaN last", {5, 6, kNaN}, 1},
        {"only NaN", {kNaN, kNaN}, 2},
        {"infinity", {1, kInf, 3}, 1},
        {"minus infinity", {-kInf, 2}, 1},
    };
    for (const Case& c : cases) {
        const CRunningStats stats = StatsOf(c.values);
        EXPECT_EQ(stats.GetNonFiniteCount(), c.nonFinite) << c.name;
        EXPECT_TRUE(stats.HasNonFinite()) << c.name;
        EXPECT_TRUE(std::isnan(stats.GetMean())) << c.name;
        EXPECT_TRUE(std::isnan(stats.GetStdDev())) << c.name;
        EXPECT_TRUE(std::isnan(stats.GetCV())) << c.name;
        EXPECT_TRUE(std::isnan(stats.GetMin())) << c.name;
        EXPECT_TRUE(std::isnan(stats.GetMax())) << c.name;
    }
    // Reset must clear the non-finite count along with the sums, or the NaN seen earlier would
    // spoil the mean of the single 2 added afterwards.
    CRunningStats cleared = StatsOf({1, kNaN});
    cleared.Reset();
    cleared.Add(2);
    EXPECT_FALSE(cleared.HasNonFinite());
    EXPECT_EQ(cleared.GetMean(), 2);
}

TEST(LinearFitAccuracy, LineFarFromZeroKeepsItsDigits) {
    // y = 3 + 2e-3 x sampled at x around 29,876 with a small ripple: raw sums cancel here.
    CLinearFit fit(0);
    long double mx = 0, my = 0;
    // The points are kept because the reference needs both means before it can sum centred
    // products in a second pass.
    std::vector<std::pair<double, double>> points;
    for (int i = 0; i < 86400; ++i) {
        const double x = 29876.0 + 0.01 * std::sin(0.37 * i);
        // Over the x range of 0.01 either side the line moves y by only 2e-5, so the ripple of
        // 1e-6 is a twentieth of the signal. That puts the correlation near 0.9988 instead of at a
        // trivial 1.
        const double y = 3.0 + 2e-3 * x + 1e-6 * std::cos(1.3 * i);
        points.emplace_back(x, y);
        mx += x;
        my += y;
    }
    mx /= points.size();
    my /= points.size();
    long double sxx = 0, syy = 0, sxy = 0;
    for (const auto& [x, y] : points) {
        fit.Add(x, y);
        sxx += (x - mx) * (x - mx);
        syy += (y - my) * (y - my);
        sxy += (x - mx) * (y - my);
    }
    const double slope = static_cast<double>(sxy / sxx);
    EXPECT_NEAR(fit.GetSlope(), slope, 1e-8 * std::fabs(slope));
    // A slope error reaches the intercept multiplied by the mean of x. The 1e-8 allowed above
    // would shift it by about 6e-7, twice the 3e-7 allowed here, so this check is the stricter one
    // on the slope.
    const double intercept = static_cast<double>(my - sxy / sxx * mx);
    EXPECT_NEAR(fit.GetIntercept(), intercept, 1e-7 * std::fabs(intercept));
    const double r = static_cast<double>(sxy / std::sqrt(sxx * syy));
    EXPECT_NEAR(fit.GetCorrelation(), r, 1e-9);
    // The divisor is the number of points, not one less: at 86400 points the two differ by about
    // 1e-5 of the value, far more than the tolerance.
    const double covariance = static_cast<double>(sxy / points.size());
    EXPECT_NEAR(fit.GetCovariance(), covariance, 1e-9 * std::fabs(covariance));
}

// Only x is constant, so the points stand on a vertical line that has no slope. The spread of x
// has to come out as exactly zero, because dividing by a tiny rounding remainder would give an
// arbitrary slope in place of the agreed zeros.
TEST(LinearFitAccuracy, ConstantCoordinatesGiveAnExactlyDegenerateLine) {
    for (double level : {14.7, 29876.01, 0.3}) {
        CLinearFit fit(0);
        for (int i = 0; i < 1000; ++i)
            fit.Add(level, 0.5 * i);
        EXPECT_EQ(fit.GetSlope(), 0) << level;
        EXPECT_EQ(fit.GetIntercept(), 0) << level;
        EXPECT_EQ(fit.GetCorrelation(), 0) << level;
        EXPECT_EQ(fit.GetCovariance(), 0) << level;
    }
}

TEST(LinearFitAccuracy, NonFinitePointMakesEveryQuantityNotANumber) {
    struct Case {
        const char* name;
        double x, y;
    };
    const Case cases[] = {
        {"NaN y", 2, kNaN}, {"NaN x", kNaN, 2}, {"infinite y", 2, kInf}, {"infinite x", -kInf, 1}};
    for (const Case& c : cases) {
        for (int mode : {0, 1}) {
            CLinearFit fit(mode);
            // The three finite points lie on y = 2x + 1, so a fit that merely skipped the bad one
            // would answer a believable slope of 2. A good point follows the bad one to show that
            // later input does not bring the results back.
            fit.Add(0, 1);
            fit.Add(1, 3);
            fit.Add(c.x, c.y);
            fit.Add(3, 7);
            EXPECT_EQ(fit.GetCount(), 3) << c.name;
            EXPECT_EQ(fit.GetNonFiniteCount(), 1) << c.name;
            EXPECT_TRUE(std::isnan(fit.GetSlope())) << c.name << mode;
            EXPECT_TRUE(std::isnan(fit.GetIntercept())) << c.name << mode;
            EXPECT_TRUE(std::isnan(fit.GetXIntercept())) << c.name << mode;
            EXPECT_TRUE(std::isnan(fit.GetCovariance())) << c.name << mode;
            EXPECT_TRUE(std::isnan(fit.GetCorrelation())) << c.name << mode;
        }
    }
}
