/*
 * Checks a table of points that is interpolated linearly (mode 0) or with Akima's method (mode 1),
 * and the value, slope and next extremum it reports. Points are sorted and merged by x before use,
 * or thinned to a rising sequence by the envelope setters. Slopes computed for Akima must follow
 * any later change of mode, points or rounding. Most expected numbers can be worked out by hand
 * from small tables.
 */
#include "core/numeric/InterpTable.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Knots (0,0) (1,1) (2,0) (3,1) (4,0). Worked by hand: segment slopes 1, -1, 1, -1 with the
// left end extrapolated to 3 and 5 and the right end repeated; node slopes 2, 0, 0, -1, -1.
CInterpTable Zigzag(int mode = 1) {
    return CInterpTable(CNumArray{0, 1, 2, 3, 4}, CNumArray{0, 1, 0, 1, 0}, mode);
}

} // namespace

// An empty table answers 0 to everything. One point makes a constant, whose slope is 0 and whose
// extremum is the point's own x, in either mode.
TEST(InterpTable, EmptyAndSinglePointTables) {
    const CInterpTable empty(1);
    EXPECT_EQ(empty.Evaluate(3), 0);
    EXPECT_EQ(empty.GetSlope(3), 0);
    EXPECT_EQ(empty.FindNextExtremum(3), 0);
    for (int mode : {0, 1}) {
        const CInterpTable single(CNumArray{2}, CNumArray{7}, mode);
        EXPECT_EQ(single.Evaluate(-100), 7);
        EXPECT_EQ(single.GetSlope(2), 0);
        EXPECT_EQ(single.FindNextExtremum(0), 2);
    }
}

TEST(InterpTable, DescendingPointsAreSortedFirst) {
    const CInterpTable t(CNumArray{3, 1, 2}, CNumArray{30, 10, 20}, 0);
    ASSERT_EQ(t.GetCount(), 3u);
    EXPECT_EQ(t.GetX()[0], 1);
    EXPECT_EQ(t.GetY()[0], 10);
    EXPECT_EQ(t.GetX()[2], 3);
    EXPECT_EQ(t.GetY()[2], 30);
    EXPECT_EQ(t.Evaluate(1.5), 15);
}

// The three points at x = 2 have y values 1, 2 and 6, so their mean is 3; they need not be
// neighbours in the input.
TEST(InterpTable, PointsSharingAnXBecomeOneWithTheMeanY) {
    const CInterpTable t(CNumArray{2, 1, 2, 0, 2}, CNumArray{1, 5, 2, 0, 6}, 0);
    ASSERT_EQ(t.GetCount(), 3u);
    EXPECT_EQ(t.GetX()[2], 2);
    EXPECT_EQ(t.GetY()[2], 3);
    EXPECT_EQ(t.Evaluate(2), 3);
}

// The third x has no y and is dropped. At 2 the line through (0,0) and (1,2) is extended and gives
// 4.
TEST(InterpTable, ArraysOfDifferentLengthUseTheCommonPoints) {
    const CInterpTable t(CNumArray{0, 1, 2}, CNumArray{0, 2}, 0);
    EXPECT_EQ(t.GetCount(), 2u);
    EXPECT_EQ(t.Evaluate(2), 4);
}

// Beyond the ends the last slope goes on: 0 - 1*2 = -2 at x = -1, and 3 + 2*0.5 = 4 at x = 5.
TEST(InterpTable, LinearModeExtrapolatesAlongTheEndSegments) {
    const CInterpTable t(CNumArray{0, 1, 3}, CNumArray{0, 2, 3}, 0);
    struct Case {
        double x, y, slope;
    };
    const Case cases[] = {{-1, -2, 2}, {0, 0, 2}, {0.5, 1, 2}, {2, 2.5, 0.5}, {3, 3, 0.5}, {5, 4, 0.5}};
    for (const Case& c : cases) {
        EXPECT_EQ(t.Evaluate(c.x), c.y) << c.x;
        EXPECT_EQ(t.GetSlope(c.x), c.slope) << c.x;
    }
    EXPECT_EQ(t.FindNextExtremum(0), 3);
}

// Unlike linear mode, Akima does not extrapolate: outside the knots the value stays at the end
// knot's and the slope is 0.
TEST(InterpTable, AkimaHoldsTheEndValues) {
    const CInterpTable t = Zigzag();
    EXPECT_EQ(t.Evaluate(-5), 0);
    EXPECT_EQ(t.Evaluate(0), 0);
    EXPECT_EQ(t.Evaluate(4), 0);
    EXPECT_EQ(t.Evaluate(9), 0);
    EXPECT_EQ(t.GetSlope(-0.1), 0);
    EXPECT_EQ(t.GetSlope(4.1), 0);
}

// At 0.5 the cubic is the mean of the end values plus (2-0)/8 from the node slopes, 0.5 + 0.25 =
// 0.75, and its slope is 1.5*1 - (2+0)/4 = 1.
TEST(InterpTable, AkimaValuesAndSlopesOfTheZigzag) {
    const CInterpTable t = Zigzag();
    struct Case {
        double x, y, slope;
    };
    const Case cases[] = {
        {0, 0, 2}, {0.5, 0.75, 1}, {1, 1, 0},      {1.5, 0.5, -1.5},
        {2, 0, 0}, {3, 1, -1},     {3.5, 0.5, -1}, {4, 0, -1},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(t.Evaluate(c.x), c.y) << c.x;
        EXPECT_DOUBLE_EQ(t.GetSlope(c.x), c.slope) << c.x;
    }
}

TEST(InterpTable, AkimaPassesThroughItsKnotsInAnyOrderOfQueries) {
    const CInterpTable t(CNumArray{0, 0.5, 2, 2.5, 4, 7}, CNumArray{1, 3, -2, 0, 8, 8}, 1);
    // Jumps back and forth so that the segment remembered from one query is the wrong one for the
    // next.
    for (std::uint32_t i : {5u, 0u, 4u, 1u, 3u, 2u})
        EXPECT_NEAR(t.Evaluate(t.GetX()[i]), t.GetY()[i], 1e-12) << i;
    const double forward = t.Evaluate(3.1);
    t.Evaluate(0.1);
    EXPECT_EQ(t.Evaluate(3.1), forward) << "the remembered segment does not change results";
}

// All segment slopes are equal here, so the Akima weights are both 0 and their quotient is
// undefined; the node slope must still come out as 2.
TEST(InterpTable, AkimaReproducesAStraightLine) {
    const CInterpTable t(CNumArray{0, 1, 2, 4}, CNumArray{1, 3, 5, 9}, 1);
    for (double x : {0.25, 1.5, 3.0, 3.75}) {
        EXPECT_DOUBLE_EQ(t.Evaluate(x), 1 + 2 * x) << x;
        EXPECT_DOUBLE_EQ(t.GetSlope(x), 2) << x;
    }
}

TEST(InterpTable, AkimaThroughAStepStaysWithinItsValues) {
    const CInterpTable t(CNumArray{0, 1, 2, 3}, CNumArray{0, 0, 1, 1}, 1);
    // Steps by hundredths from -0.1 to 3.1, past both ends, to catch an overshoot between knots as
    // well.
    for (int i = -10; i <= 310; ++i) {
        const double y = t.Evaluate(i / 100.0);
        EXPECT_GE(y, 0) << i;
        EXPECT_LE(y, 1) << i;
    }
}

// Two points give one slope, (6-2)/(3-1) = 2. A straight line has no extremum inside, so the last
// x is returned.
TEST(InterpTable, AkimaWithTwoPointsIsTheLine) {
    const CInterpTable t(CNumArray{1, 3}, CNumArray{2, 6}, 1);
    EXPECT_DOUBLE_EQ(t.Evaluate(2), 4);
    EXPECT_DOUBLE_EQ(t.GetSlope(2.5), 2);
    EXPECT_EQ(t.FindNextExtremum(0), 3);
}

TEST(InterpTable, NextExtremumOfTheZigzag) {
    const CInterpTable t = Zigzag();
    struct Case {
        double from, extremum;
    };
    // On segment 0 the derivative's zero lies on the knot 1, which belongs to segment 1; segment
    // 3 has no zero at all.
    const Case cases[] = {{-3, 1},          {0, 1},    {0.9, 1}, {1, 2}, {1.5, 2},
                          {2, 2 + 8.0 / 9}, {2.95, 4}, {3, 4},   {10, 4}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(t.FindNextExtremum(c.from), c.extremum) << c.from;
    EXPECT_EQ(Zigzag(0).FindNextExtremum(0), 4) << "linear mode gives the last x";
}

// The mode can change after the table has been used, and each change must take effect on the next
// query.
TEST(InterpTable, SetModeSwitchesBetweenLinearAndAkima) {
    CInterpTable t = Zigzag(0);
    EXPECT_EQ(t.Evaluate(0.5), 0.5);
    t.SetMode(1);
    EXPECT_DOUBLE_EQ(t.Evaluate(0.5), 0.75);
    t.SetMode(0);
    EXPECT_EQ(t.Evaluate(0.5), 0.5);
    t.SetMode(7);
    EXPECT_EQ(t.Evaluate(0.5), 0.5) << "modes other than 1 are linear";
}

// Keeps a point only if its x exceeds the last one kept: 2 and 0 fall behind, and the second 4 is
// no advance, so its y of 41 is lost to 40.
TEST(InterpTable, ForwardEnvelopeKeepsRisingX) {
    CInterpTable t(1);
    t.SetEnvelopeForward(CNumArray{1, 3, 2, 4, 4, 5, 0}, CNumArray{10, 30, 20, 40, 41, 50, 0});
    ASSERT_EQ(t.GetCount(), 4u);
    const double xs[] = {1, 3, 4, 5};
    const double ys[] = {10, 30, 40, 50};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.GetX()[i], xs[i]);
        EXPECT_EQ(t.GetY()[i], ys[i]);
    }
}

// Walks from the end and keeps a point only if its x exceeds the last one kept: 4, 6, 9, then 10,
// with 8 dropped because 9 was kept before it. The result is again in rising x.
TEST(InterpTable, BackwardEnvelopeWalksFromTheLastPoint) {
    CInterpTable t(1);
    t.SetEnvelopeBackward(CNumArray{10, 8, 9, 6, 4}, CNumArray{1, 2, 3, 4, 5});
    ASSERT_EQ(t.GetCount(), 4u);
    const double xs[] = {4, 6, 9, 10};
    const double ys[] = {5, 4, 3, 1};
    for (std::uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(t.GetX()[i], xs[i]);
        EXPECT_EQ(t.GetY()[i], ys[i]);
    }
}

TEST(InterpTable, EnvelopesDropComputedSlopes) {
    CInterpTable t = Zigzag();
    // This query makes the table compute its slopes, so that old ones exist when the points are
    // replaced. The new points lie on 1 + 2x, which gives 7 at 3.
    ASSERT_DOUBLE_EQ(t.Evaluate(0.5), 0.75);
    t.SetEnvelopeForward(CNumArray{0, 1, 2, 4}, CNumArray{1, 3, 5, 9});
    EXPECT_DOUBLE_EQ(t.Evaluate(3), 7);
    t.SetEnvelopeBackward(CNumArray{}, CNumArray{});
    EXPECT_EQ(t.Evaluate(3), 0);
}

// A flat stretch, then a straight rise, stored to single precision: the rise's segment slopes
// differ by rounding only. With that rounding known, the knee weighs them as equal (the 0/0
// case: the mean of the slopes either side), as the exact line would.
TEST(InterpTable, SlopesEqualWithinTheRoundingWeighAsEqual) {
    CNumArray x{0, 1, 2, 3, 4, 5, 6};
    CNumArray y(7);
    // The cast to float brings in the rounding. The segments are flat up to x = 3 and rise by 0.1
    // after it, so the mean at the knee is (0 + 0.1)/2 = 0.05.
    for (std::uint32_t i = 0; i < 7; ++i)
        y[i] = static_cast<float>(3.7 + 0.1 * (i <= 3 ? 0.0 : i - 3.0));
    CInterpTable exact(x, y, 1);
    // Unrounded, the rise's slopes differ: the knee's node slope is one side's, not the mean.
    ASSERT_NE(exact.GetSlope(3), 0.05);
    CInterpTable rounded(x, y, 1);
    // Tells the table the relative precision of its y values, here that of float.
    rounded.SetRounding(std::numeric_limits<float>::epsilon());
    EXPECT_NEAR(rounded.GetSlope(3), 0.05, 1e-7);
    EXPECT_NEAR(rounded.GetSlope(5), 0.1, 1e-6);
    // The table also estimates how far rounding may have moved a slope; without any rounding set
    // the estimate is exactly 0.
    EXPECT_GT(rounded.GetSlopeRounding(5), 0.0);
    EXPECT_LT(rounded.GetSlopeRounding(5), 1e-5);
    EXPECT_EQ(exact.GetSlopeRounding(5), 0.0);
    // Rounding given per point (absolute, on y) counts the same way.
    CInterpTable perPoint(x, y, 1);
    // The relative part is 0, so only the absolute amounts count, one for each of the seven
    // points.
    perPoint.SetRounding(0, CNumArray{1e-7, 1e-7, 1e-7, 1e-7, 1e-7, 1e-7, 1e-7});
    EXPECT_NEAR(perPoint.GetSlope(3), 0.05, 1e-7);
}
