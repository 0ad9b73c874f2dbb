/*
 * Checks where a histogram puts its values: into one of its bins, or into the underflow or
 * overflow counter. Setup fixes the count, range and scale and clears all counts; FindBin then
 * returns a reference to the matching counter, and the caller does the adding. The two helpers
 * build on that reference, one to tell where a value lands and one to count a list of values.
 */
#include "core/numeric/HistogramBins.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

constexpr int kLinear = 0;
constexpr int kLog = CHistogramBins::kLogarithmic;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Where a value went: -1 underflow, -2 overflow, else the bin index. Nothing is counted.
int Landing(CHistogramBins& bins, double x) {
    // The reference points at the counter itself, so comparing addresses identifies the bin.
    double& counter = bins.FindBin(x);
    for (std::uint32_t i = 0; i < bins.GetBinCount(); ++i) {
        if (&counter == &bins.GetBins()[i])
            return static_cast<int>(i);
    }
    const double underflow = bins.GetUnderflow();
    // Outside the bins, a trial count shows which counter was returned: if the underflow did not
    // move, it was the overflow. Taking it off again leaves the histogram as it was.
    counter += 1;
    const bool isUnderflow = bins.GetUnderflow() != underflow;
    counter -= 1;
    return isUnderflow ? -1 : -2;
}

// Counts values the way the reports do (FindBin, then add 1) and returns every counter.
struct SCounts {
    std::vector<double> bins;
    double underflow;
    double overflow;
};

// Adds to whatever is already counted, since only Setup clears; an empty list just reads the
// counters. The bins are copied, so the result outlives a later Setup.
SCounts Count(CHistogramBins& bins, const std::vector<double>& values) {
    for (double x : values)
        bins.FindBin(x) += 1;
    return {std::vector<double>(bins.GetBins().begin(), bins.GetBins().end()), bins.GetUnderflow(),
            bins.GetOverflow()};
}

} // namespace

// Even before any Setup, FindBin must return a counter that can be written to.
TEST(HistogramBinsTest, ConstructedEmpty) {
    CHistogramBins bins;
    EXPECT_EQ(bins.GetBinCount(), 0u);
    bins.FindBin(1.0) += 1;
    EXPECT_EQ(bins.GetUnderflow() + bins.GetOverflow(), 1.0);
}

// A bin includes its lower edge and excludes its upper one, so 3 goes to bin 3 and 10, the end of
// the range, to the overflow.
TEST(HistogramBinsTest, LinearEdgesLandInTheirBins) {
    CHistogramBins bins;
    bins.Setup(10, 0, 10, kLinear);
    ASSERT_EQ(bins.GetBinCount(), 10u);
    struct SCase {
        double x;
        int landing;
    };
    for (const SCase& c : {SCase{0, 0}, SCase{3, 3}, SCase{9.999, 9}, SCase{10, -2}, SCase{-0.001, -1},
                           SCase{0.999999, 0}, SCase{1e300, -2}, SCase{-kInf, -1}, SCase{kInf, -2}}) {
        EXPECT_EQ(Landing(bins, c.x), c.landing) << c.x;
    }
}

TEST(HistogramBinsTest, CountsAccumulateAndSetupClearsThem) {
    CHistogramBins bins;
    bins.Setup(4, 0, 4, kLinear);
    // 4, 7 and NaN make the overflow 3, and -1 is the one underflow.
    SCounts counts = Count(bins, {0.5, 0.5, 1.5, 3.99, 4, 7, -1, kNaN});
    EXPECT_EQ(counts.bins, (std::vector<double>{2, 1, 0, 1}));
    EXPECT_EQ(counts.underflow, 1);
    EXPECT_EQ(counts.overflow, 3);

    // A second set-up with fewer bins reuses the storage and must not keep the old counts.
    bins.Setup(2, 0, 4, kLinear);
    counts = Count(bins, {});
    EXPECT_EQ(counts.bins, (std::vector<double>{0, 0}));
    EXPECT_EQ(counts.underflow, 0);
    EXPECT_EQ(counts.overflow, 0);
    // Growing back to four bins would reveal old counts left behind in the last two.
    bins.Setup(4, 0, 4, kLinear);
    EXPECT_EQ(Count(bins, {}).bins, (std::vector<double>{0, 0, 0, 0}));
}

// The sorted range 1 to 5 has ten bins of width 0.4, so the outer centres lie 0.2 inside the
// bounds, at 1.2 and 4.8.
TEST(HistogramBinsTest, SwappedBoundsAreSorted) {
    CHistogramBins bins;
    bins.Setup(10, 5, 1, kLinear);
    EXPECT_EQ(bins.GetLow(), 1);
    EXPECT_EQ(bins.GetHigh(), 5);
    EXPECT_EQ(bins.GetBinCount(), 10u);
    EXPECT_EQ(Landing(bins, 1), 0);
    EXPECT_EQ(Landing(bins, 4.9), 9);
    EXPECT_EQ(Landing(bins, 0.5), -1);
    CNumArray centres;
    bins.GetBinCenters(centres);
    ASSERT_EQ(centres.GetCount(), 10u);
    EXPECT_DOUBLE_EQ(centres[0], 1.2);
    EXPECT_DOUBLE_EQ(centres[9], 4.8);
}

TEST(HistogramBinsTest, RangesWithoutBins) {
    // Equal bounds, a logarithmic range from 0 or below, bounds that are no numbers and no bin
    // count: no bins, and every value lands in a counter, never at an index.
    struct SCase {
        const char* name;
        int n;
        double low;
        double high;
        int scale;
    };
    for (const SCase& c :
         {SCase{"equal", 5, 3, 3, kLinear}, SCase{"log from 0", 2, 0, 100, kLog},
          SCase{"log negative", 2, -5, 100, kLog}, SCase{"log both negative", 2, -5, -1, kLog},
          SCase{"NaN bound", 4, kNaN, 10, kLinear}, SCase{"infinite bound", 4, 0, kInf, kLinear},
          SCase{"no count", 0, 0, 10, kLinear}, SCase{"negative count", -3, 0, 10, kLinear}}) {
        CHistogramBins bins;
        // Starts from eight working bins, so a rejected range must also remove the bins that were
        // there.
        bins.Setup(8, 1, 2, kLinear);
        bins.Setup(c.n, c.low, c.high, c.scale);
        EXPECT_EQ(bins.GetBinCount(), 0u) << c.name;
        const SCounts counts = Count(bins, {-10, 0, 0.5, 1, 3, 50, 100, 1e6, kNaN});
        EXPECT_TRUE(counts.bins.empty()) << c.name;
        EXPECT_EQ(counts.underflow + counts.overflow, 9) << c.name;
        // Filled beforehand to show that the centres are cleared, not left alone, when there are
        // no bins.
        CNumArray centres{1, 2, 3};
        bins.GetBinCenters(centres);
        EXPECT_EQ(centres.GetCount(), 0u) << c.name;
    }
}

// With no width between the bounds, the bound itself counts as the excluded upper end: 3 goes to
// the overflow with 3.1, and only 2.9 is underflow.
TEST(HistogramBinsTest, EqualBoundsSplitBetweenCounters) {
    CHistogramBins bins;
    bins.Setup(5, 3, 3, kLinear);
    const SCounts counts = Count(bins, {2.9, 3, 3.1});
    EXPECT_EQ(counts.underflow, 1);
    EXPECT_EQ(counts.overflow, 2);
}

// Bins are equally wide in the logarithm, so 1 to 100 splits at 10. Centres are taken there as
// well: the first is 10^0.5, about 3.16, not the arithmetic middle 5.5.
TEST(HistogramBinsTest, Logarithmic) {
    CHistogramBins bins;
    bins.Setup(2, 1, 100, kLog);
    ASSERT_EQ(bins.GetBinCount(), 2u);
    EXPECT_EQ(Landing(bins, 20), 1);
    EXPECT_EQ(Landing(bins, 9.99), 0);
    EXPECT_EQ(Landing(bins, 1), 0);
    EXPECT_EQ(Landing(bins, 100), -2);
    EXPECT_EQ(Landing(bins, 0.5), -1);
    EXPECT_EQ(Landing(bins, kNaN), -2);
    CNumArray centres;
    bins.GetBinCenters(centres);
    ASSERT_EQ(centres.GetCount(), 2u);
    EXPECT_NEAR(centres[0], std::pow(10, 0.5), 1e-12 * std::pow(10, 0.5));
    EXPECT_NEAR(centres[1], std::pow(10, 1.5), 1e-12 * std::pow(10, 1.5));
}

// NaN fails every ordered comparison, so it needs a fixed destination; its sign makes no
// difference.
TEST(HistogramBinsTest, NotANumberGoesToOverflow) {
    CHistogramBins bins;
    bins.Setup(3, 0, 3, kLinear);
    const SCounts counts = Count(bins, {kNaN, -kNaN});
    EXPECT_EQ(counts.overflow, 2);
    EXPECT_EQ(counts.underflow, 0);
    EXPECT_EQ(counts.bins, (std::vector<double>{0, 0, 0}));
}
