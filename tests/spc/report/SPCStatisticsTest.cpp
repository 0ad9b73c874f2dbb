// The statistics of a control chart's series: mean, sample deviation, coefficient of variation
// and count, against a two-pass reference in long double and the rules for the edge cases.
#include "spc/report/SPCStatistics.h"
#include "tests/spc/report/SpcNumpyReference.h"
#include "tests/support/TwoPassReference.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <sstream>
#include <string>

namespace {

// Compares ComputeSPCStatistics with two independent references, a two-pass calculation in long
// double and numpy, and then with exact results for very short or constant series. Normal supplies
// the same seeded series to both comparisons, and the tolerances scale with the expected value
// because the series differ widely in size.
struct SReference {
    long double mean = 0;
    long double deviation = 0;
};

// Dividing by n - 1 gives the sample deviation. The series needs at least two values: one makes
// the divisor 0, and none makes the unsigned subtraction wrap around.
SReference TwoPass(const std::vector<double>& values) {
    const STwoPassReference two = TwoPassOf(values);
    return {two.mean, two.Deviation(static_cast<long double>(values.size() - 1))};
}

// The same seed repeats the series within one build, but the standard leaves the method of
// normal_distribution open, so other libraries may give other values. Tests should compare with a
// reference, not with fixed numbers.
std::vector<double> Normal(unsigned seed, std::size_t n, double mean, double deviation) {
    std::mt19937_64 random(seed);
    std::normal_distribution<double> normal(mean, deviation);
    std::vector<double> values;
    for (std::size_t i = 0; i < n; ++i)
        values.push_back(normal(random));
    return values;
}

TEST(SPCStatistics, SeededSeriesAgainstATwoPassReference) {
    // The series around 1e7 is the hard one: its squares are near 1e14, where neighbouring doubles
    // lie about 0.016 apart, while the spread is only 1. Subtracting large sums of squares would
    // lose the deviation there.
    const struct {
        const char* name;
        std::vector<double> values;
        double tolerance;
    } cases[] = {
        {"25 around 13.5335", Normal(1, 25, 13.5335, 0.002), 1e-9},
        {"50 around 1e7", Normal(2, 50, 1e7, 1.0), 1e-9},
        {"around -2.74e-7", Normal(3, 30, -2.74e-7, 1e-8), 1e-9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SSPCStatistics s = ComputeSPCStatistics(c.values);
        const SReference r = TwoPass(c.values);
        EXPECT_EQ(s.count, c.values.size());
        EXPECT_NEAR(s.mean, static_cast<double>(r.mean), std::abs(static_cast<double>(r.mean)) * 1e-12);
        EXPECT_NEAR(s.deviation, static_cast<double>(r.deviation),
                    static_cast<double>(r.deviation) * c.tolerance);
        // The absolute value keeps the tolerance positive for the series with a negative mean; a
        // negative tolerance could never be met.
        EXPECT_NEAR(s.variation, static_cast<double>(r.deviation / r.mean),
                    std::abs(static_cast<double>(r.deviation / r.mean)) * c.tolerance);
    }
    // A negative mean gives a negative coefficient of variation.
    EXPECT_LT(ComputeSPCStatistics(Normal(3, 30, -2.74e-7, 1e-8)).variation, 0.0);
}

using NSPCReportTest::Numpy;
using NSPCReportTest::SNumpy;

TEST(SPCStatistics, SeededSeriesAgainstNumpy) {
    const struct {
        const char* name;
        std::vector<double> values;
        double tolerance;
    } cases[] = {
        {"25 around 13.5335", Normal(1, 25, 13.5335, 0.002), 1e-12},
        {"50 around 1e7", Normal(2, 50, 1e7, 1.0), 1e-9},
        {"around -2.74e-7", Normal(3, 30, -2.74e-7, 1e-8), 1e-12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SNumpy expected = Numpy(c.values);
        // Stops the test here, because without numpy's figures the comparisons below would mean
        // nothing.
        ASSERT_TRUE(expected.ok) << "the numpy reference did not run";
        const SSPCStatistics s = ComputeSPCStatistics(c.values);
        EXPECT_EQ(s.count, expected.count);
        EXPECT_NEAR(s.mean, expected.mean, std::abs(expected.mean) * 1e-12);
        EXPECT_NEAR(s.deviation, expected.deviation, expected.deviation * c.tolerance);
        EXPECT_NEAR(s.variation, expected.variation, std::abs(expected.variation) * c.tolerance);
    }
}

TEST(SPCStatistics, EdgeCasesAreExact) {
    // For -1 and 1 the squares add up to 2 over a divisor of 1, so the deviation is the root of 2,
    // and the variation is 0 instead of a division by the zero mean. A single value has deviation
    // 0.
    const struct {
        const char* name;
        std::vector<double> values;
        double mean;
        double deviation;
        double variation;
    } cases[] = {
        {"one value", {5.0}, 5.0, 0.0, 0.0},
        {"seven values 0.1", std::vector<double>(7, 0.1), 0.1, 0.0, 0.0},
        {"-1 and 1", {-1.0, 1.0}, 0.0, std::sqrt(2.0), 0.0},
        {"none", {}, 0.0, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const SSPCStatistics s = ComputeSPCStatistics(c.values);
        EXPECT_EQ(s.count, c.values.size());
        EXPECT_EQ(s.mean, c.mean);
        EXPECT_EQ(s.deviation, c.deviation);
        EXPECT_EQ(s.variation, c.variation);
    }
}

} // namespace
