/*
 * Checks two ways of finding peaks on curves short enough to work out by hand: one scans a whole
 * curve, the other begins at given positions. Both give parallel arrays of peaks, starts and ends,
 * which ExpectPeaks compares with a table row. All three hold indices, and an end is one past the
 * last point, so a peak that runs to the end of seven points has end 7.
 */
#include "core/numeric/PeakSearch.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Expected {
    std::vector<int> peaks, starts, ends;
};

void ExpectPeaks(const CPeakResult& r, const Expected& e, const char* name) {
    // The counts are compared first because ASSERT_EQ leaves this helper on a mismatch, which
    // keeps the loop from reading past a shorter array. The caller still goes on to its next case.
    ASSERT_EQ(r.GetCount(), e.peaks.size()) << name;
    ASSERT_EQ(r.starts.GetCount(), e.peaks.size()) << name;
    ASSERT_EQ(r.ends.GetCount(), e.peaks.size()) << name;
    for (std::uint32_t i = 0; i < r.GetCount(); ++i) {
        EXPECT_EQ(r.peaks[i], e.peaks[i]) << name << " peak " << i;
        EXPECT_EQ(r.starts[i], e.starts[i]) << name << " start " << i;
        EXPECT_EQ(r.ends[i], e.ends[i]) << name << " end " << i;
    }
}

CNumArray Ramp(std::uint32_t n) {
    CNumArray a(n);
    for (std::uint32_t i = 0; i < n; ++i)
        a[i] = i;
    return a;
}

} // namespace

TEST(PeakSearch, CurveExamples) {
    struct Case {
        const char* name;
        CNumArray curve;
        double depth, span;
        Expected expected;
    };
    const CNumArray example{0, 1, 3, 2, 1, 4, 0};
    // In the example the valley of 1 after the peak of 3 is a fall of 2/3: enough at depth 0.5,
    // not at 0.7. A fall of exactly the depth still merges, and of two equal peaks the first is
    // kept.
    const Case cases[] = {
        {"two peaks, the second search starting at 5", example, 0.5, 0, {{2, 5}, {0, 5}, {5, 7}}},
        {"valley not deep enough: merged into the higher", example, 0.7, 0, {{5}, {0}, {7}}},
        {"equal depth merges", CNumArray{0, 3, 1, 3, 0}, 2.0 / 3, 0, {{1}, {0}, {5}}},
        {"plateau before the fall", CNumArray{0, 2, 2, 1, 0}, 0, 0, {{2}, {0}, {5}}},
        {"a zero ends a peak", CNumArray{1, 3, 0, 0, 2, 1}, 0, 0, {{1, 4}, {0, 3}, {3, 6}}},
        {"room for n/2 peaks", CNumArray{1, 0, 1, 0, 1, 0}, 0, 0, {{0, 2, 4}, {0, 2, 4}, {2, 4, 6}}},
        {"rising to the end has no peak", CNumArray{0, 1, 2, 3}, 0, 0, {}},
        {"all zero", CNumArray{0, 0, 0, 0}, 0, 0, {}},
        {"peaks that are not positive stay separate",
         CNumArray{-1, -3, -2, -4},
         0.5,
         0,
         {{0, 2}, {0, 2}, {2, 4}}},
        {"single point", CNumArray{5}, 0, 0, {}},
        {"empty", CNumArray{}, 0, 0, {}},
    };
    for (const Case& c : cases)
        ExpectPeaks(FindPeaksInCurve(c.curve, Ramp(c.curve.GetCount()), c.depth, c.span), c.expected, c.name);
}

TEST(PeakSearch, NarrowPeaksAreDropped) {
    const CNumArray curve{0, 1, 3, 2, 1, 4, 0};
    // The axis is 6 long, so span 0.4 asks for an extent of 2.4, 1/6 asks for 1, which an equal
    // extent meets, and 0.9 asks for 5.4, more than either peak has.
    const CNumArray axis{0, 1, 2, 3, 4, 5, 6};
    // Extents on the axis: 5 and, for the peak that runs to the last point, 1.
    ExpectPeaks(FindPeaksInCurve(curve, axis, 0.5, 0.4), {{2}, {0}, {5}}, "span 0.4");
    ExpectPeaks(FindPeaksInCurve(curve, axis, 0.5, 1.0 / 6), {{2, 5}, {0, 5}, {5, 7}}, "span 1/6");
    ExpectPeaks(FindPeaksInCurve(curve, axis, 0.5, 0.9), {}, "span 0.9");
    ExpectPeaks(FindPeaksInCurve(curve, CNumArray{}, 0.5, 0.9), {{2, 5}, {0, 5}, {5, 7}}, "no axis");
}

TEST(PeakSearch, FromStartRecords) {
    const CNumArray curve{0, 1, 3, 2, 1, 4, 0};
    const CNumArray axis = Ramp(7);
    struct Case {
        const char* name;
        std::vector<CIntArray> starts;
        Expected expected;
    };
    // Seven points allow 7 / 2 = 3 records, so a fourth is left out. An empty record still takes
    // up a row of the result.
    const Case cases[] = {
        {"one peak each, an empty record gives zeros",
         {CIntArray{0}, CIntArray{}, CIntArray{3, 4}},
         {{2, 0, 3}, {0, 0, 3}, {5, 0, 5}}},
        {"the first record without a peak ends the search",
         {CIntArray{0}, CIntArray{6}, CIntArray{3}},
         {{2}, {0}, {5}}},
        {"a start outside the curve ends the search", {CIntArray{9}, CIntArray{0}}, {}},
        {"the same peak found twice merges", {CIntArray{0}, CIntArray{1}}, {{2}, {0}, {5}}},
        {"separate starts of one hill", {CIntArray{1}, CIntArray{4}}, {{2, 5}, {1, 4}, {5, 7}}},
        {"at most n/2 records",
         {CIntArray{0}, CIntArray{}, CIntArray{}, CIntArray{}},
         {{2, 0, 0}, {0, 0, 0}, {5, 0, 0}}},
        {"no records", {}, {}},
    };
    for (const Case& c : cases)
        ExpectPeaks(FindPeaksFromStarts(curve, axis, c.starts), c.expected, c.name);
}
