/*
 * A curve is used in two steps: Build filters a table of points and says whether a curve came of
 * it, and Evaluate then interpolates between the accepted points. The tests check the filter
 * through the accepted points and the interpolation through values known for small tables. The
 * object carries state between calls, namely the last build and the interval Evaluate last used,
 * so some tests repeat calls in another order or after a failure.
 */
#include "reportsys/numeric/SplineCurve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

std::vector<CMMPoint> Points(std::initializer_list<std::pair<double, double>> xy) {
    std::vector<CMMPoint> points;
    for (const auto& [x, y] : xy)
        points.emplace_back(x, y);
    return points;
}

// The gaps are unequal, y both rises and falls, and both end points have y = 1. The literals in
// KnownValuesOfTheAkimaCurve follow from these numbers, so changing a point means working them out
// again.
const std::vector<CMMPoint> kTable = Points({{1, 1}, {2, 4}, {3, 2}, {5, 6}, {6, 6.5}, {8, 1}});

// Without a curve Evaluate gives 0.0, which is also a possible curve value, so only IsBuilt or the
// result of Build tells the two apart.
TEST(SplineCurve, BuildFailures) {
    CSplineCurve spline;
    EXPECT_FALSE(spline.IsBuilt());
    EXPECT_EQ(spline.Evaluate(2.0), 0.0);
    // No points, fewer points in the table than asked for, a maximum below 3.
    EXPECT_FALSE(spline.Build(kTable, 0, 0, 0, false, false));
    EXPECT_FALSE(spline.Build(kTable, 7, 0, 0, false, false));
    EXPECT_FALSE(spline.Build(kTable, 6, 0, 0, false, false, 2));
    EXPECT_EQ(spline.Evaluate(2.0), 0.0);
    // A failed build leaves nothing of an earlier one.
    ASSERT_TRUE(spline.Build(kTable, 6, 0, 0, false, false));
    EXPECT_FALSE(spline.Build(kTable, 7, 0, 0, false, false));
    EXPECT_EQ(spline.Evaluate(2.0), 0.0);
}

// For x = 1.5 the chord slopes 3, -2, 2 are extended to the left by 8 and 13. Akima's weights then
// give slope 5.5 at x = 1 and 2/9 at x = 2, and the middle of the cubic is 2.5 + (5.5 - 2/9) / 8 =
// 3.15972.
TEST(SplineCurve, KnownValuesOfTheAkimaCurve) {
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(kTable, 6, 0, 0, false, false));
    EXPECT_EQ(spline.GetAcceptedCount(), 6);
    // At 5.5 the value is held at 6.5, the higher of the two neighbouring points. The last
    // interval is a straight chord of slope -2.75, so 7.9 gives 6.5 - 2.75 * 1.9 = 1.275.
    const struct {
        double x;
        double y;
    } cases[] = {{1.5, 3.1597222222222223},
                 {2.5, 2.8931623931623927},
                 {4.0, 3.976127320954907},
                 {5.5, 6.5},
                 {7.0, 3.75},
                 {7.9, 1.2749999999999986}};
    // Ascending, then descending, then at random: the cached interval must not change a value.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(spline.Evaluate(c.x), c.y) << c.x;
    for (auto it = std::rbegin(cases); it != std::rend(cases); ++it)
        EXPECT_DOUBLE_EQ(spline.Evaluate(it->x), it->y) << it->x;
    for (int i : {3, 0, 5, 1, 4, 2})
        EXPECT_DOUBLE_EQ(spline.Evaluate(cases[i].x), cases[i].y) << cases[i].x;
}

TEST(SplineCurve, ExactAtNodesAndEndsHeld) {
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(kTable, 6, 0, 0, false, false));
    for (const CMMPoint& p : kTable)
        EXPECT_EQ(spline.Evaluate(p.GetX()), p.GetY()) << p.GetX();
    EXPECT_EQ(spline.Evaluate(-100.0), 1.0);
    EXPECT_EQ(spline.Evaluate(0.999), 1.0);
    EXPECT_EQ(spline.Evaluate(8.001), 1.0);
    EXPECT_EQ(spline.Evaluate(1e9), 1.0);
    EXPECT_EQ(spline.Evaluate(-1e9), 1.0);
}

// An Akima cubic can bulge past the points it joins, so the bounds are taken for each interval and
// not for the whole table.
TEST(SplineCurve, ClampedBetweenTheBracketingPoints) {
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(kTable, 6, 0, 0, false, false));
    for (std::size_t k = 1; k < kTable.size(); ++k) {
        const CMMPoint& q = kTable[k - 1];
        const CMMPoint& p = kTable[k];
        for (int step = 0; step <= 20; ++step) {
            const double x = q.GetX() + (p.GetX() - q.GetX()) * step / 20.0;
            const double y = spline.Evaluate(x);
            EXPECT_GE(y, std::min(q.GetY(), p.GetY())) << x;
            EXPECT_LE(y, std::max(q.GetY(), p.GetY())) << x;
        }
    }
}

// Every chord has slope 2, so both of Akima's slope-difference weights are zero and a plain
// weighted mean would be 0/0. The curve needs a fallback slope there.
TEST(SplineCurve, StraightLineIsReproduced) {
    std::vector<CMMPoint> line;
    for (int i = 0; i < 10; ++i)
        line.emplace_back(i * 0.5, 2 * (i * 0.5) + 1);
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(line, 10, 0, 0, false, false));
    for (double x = 0; x <= 4.5; x += 0.1)
        EXPECT_NEAR(spline.Evaluate(x), 2 * x + 1, 1e-12) << x;
}

TEST(SplineCurve, RepeatedAbscissasAreSkipped) {
    const std::vector<CMMPoint> table = Points({{1, 10}, {2, 20}, {2, 99}, {3, 30}, {2.5, 77}});
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(table, 5, 0, 0, false, false));
    // The second point at x = 2 is dropped, so the first y of a repeat wins, and 2.5 is dropped
    // because it comes after 3.
    ASSERT_EQ(spline.GetAcceptedCount(), 3);
    EXPECT_EQ(spline.GetAcceptedPoint(1).GetY(), 20);
    EXPECT_EQ(spline.GetAcceptedPoint(2).GetY(), 30);
    EXPECT_EQ(spline.Evaluate(2.0), 20);
}

TEST(SplineCurve, DescendingSourceGivesTheSameCurve) {
    std::vector<CMMPoint> reversed(kTable.rbegin(), kTable.rend());
    // A point that does not descend is skipped.
    reversed.insert(reversed.begin() + 2, CMMPoint(7, 50));
    CSplineCurve up;
    CSplineCurve down;
    ASSERT_TRUE(up.Build(kTable, 6, 0, 0, false, false));
    // The third argument says that the source descends. Of the seven points read, (7, 50) follows
    // x = 6 and is dropped, and the rest are held in ascending order, which puts x = 8 last.
    ASSERT_TRUE(down.Build(reversed, 7, 1, 0, false, false));
    ASSERT_EQ(down.GetAcceptedCount(), 6);
    EXPECT_EQ(down.GetAcceptedPoint(5).GetX(), 8);
    for (double x = 0.5; x < 9; x += 0.25)
        EXPECT_EQ(down.Evaluate(x), up.Evaluate(x)) << x;
}

TEST(SplineCurve, AbscissaFromTheSecondCoordinate) {
    std::vector<CMMPoint> swapped;
    for (const CMMPoint& p : kTable)
        swapped.emplace_back(p.GetY(), p.GetX());
    CSplineCurve normal;
    CSplineCurve flipped;
    ASSERT_TRUE(normal.Build(kTable, 6, 0, 0, false, false));
    // A fourth argument of 1 takes the abscissa from the second coordinate and the value from the
    // first.
    ASSERT_TRUE(flipped.Build(swapped, 6, 0, 1, false, false));
    EXPECT_EQ(flipped.Evaluate(4.0), normal.Evaluate(4.0));
}

TEST(SplineCurve, SinglePointIsAConstant) {
    const std::vector<CMMPoint> table = Points({{5, 3}, {5, 8}, {4, 9}});
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(table, 3, 0, 0, false, false));
    EXPECT_EQ(spline.GetAcceptedCount(), 1);
    for (double x : {-1.0, 5.0, 100.0})
        EXPECT_EQ(spline.Evaluate(x), 3.0);
}

TEST(SplineCurve, LogarithmicAxes) {
    EXPECT_EQ(CSplineCurve::Transform(0.0, true), -9.0);
    EXPECT_EQ(CSplineCurve::Transform(-5.0, true), -9.0);
    EXPECT_EQ(CSplineCurve::Transform(1000.0, true), 3.0);
    EXPECT_EQ(CSplineCurve::Transform(-5.0, false), -5.0);

    const std::vector<CMMPoint> table = Points({{0, 1}, {10, 10}, {100, 1000}, {1000, 100}});
    CSplineCurve spline;
    // With both axes logarithmic, Evaluate takes a logarithm and returns one: x = 2 stands for
    // 100, and the result 3 for 1000. Nothing is converted back.
    ASSERT_TRUE(spline.Build(table, 4, 0, 0, true, true));
    EXPECT_EQ(spline.GetAcceptedPoint(0).GetX(), -9.0);
    EXPECT_EQ(spline.GetAcceptedPoint(0).GetY(), 0.0);
    EXPECT_EQ(spline.Evaluate(2.0), 3.0);
    EXPECT_EQ(spline.Evaluate(std::log10(1000.0)), 2.0);
}

TEST(SplineCurve, ValuesThatAllBecomeTheLogOfNothingCountOnce) {
    // -1 and 0 ascend as given but both land on -9: the second would give a chord of zero width.
    const std::vector<CMMPoint> table = Points({{-1, 1}, {0, 2}, {1, 3}, {10, 4}});
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(table, 4, 0, 0, true, false));
    // Abscissas are compared after the transform, so -9, 0 and 1 remain.
    ASSERT_EQ(spline.GetAcceptedCount(), 3);
    EXPECT_EQ(spline.GetAcceptedPoint(1).GetX(), 0.0);
    for (double x = -9; x <= 1; x += 0.5)
        EXPECT_TRUE(std::isfinite(spline.Evaluate(x))) << x;
}

TEST(SplineCurve, LongTablesAreThinnedByTheStride) {
    std::vector<CMMPoint> table;
    for (int i = 0; i < 5000; ++i)
        table.emplace_back(i, std::sqrt(static_cast<double>(i)));
    CSplineCurve spline;
    // The stride is the count divided by the maximum, rounded up: 5000 / 2500 gives 2 and 2501 /
    // 2500 also gives 2. The accepted points stop one short of the maximum, so the last is number
    // 2498, at 2498 * 2 = 4996.
    ASSERT_TRUE(spline.Build(table, 5000, 0, 0, false, false, 2500));
    EXPECT_EQ(spline.GetStride(), 2);
    EXPECT_EQ(spline.GetAcceptedCount(), 2499);
    EXPECT_EQ(spline.GetAcceptedPoint(1).GetX(), 2.0);
    EXPECT_EQ(spline.GetAcceptedPoint(2498).GetX(), 4996.0);

    ASSERT_TRUE(spline.Build(table, 2500, 0, 0, false, false, 2500));
    EXPECT_EQ(spline.GetStride(), 1);
    EXPECT_EQ(spline.GetAcceptedCount(), 2499);
    ASSERT_TRUE(spline.Build(table, 2501, 0, 0, false, false, 2500));
    EXPECT_EQ(spline.GetStride(), 2);
}

TEST(SplineCurve, NaNArgumentIsNotAnIndex) {
    CSplineCurve spline;
    ASSERT_TRUE(spline.Build(kTable, 6, 0, 0, false, false));
    // NaN fails every ordered comparison, so range checks written as "less than" or "greater than"
    // let it through to the interval search. The next call shows that the remembered interval is
    // still usable.
    EXPECT_TRUE(std::isnan(spline.Evaluate(NAN)));
    EXPECT_DOUBLE_EQ(spline.Evaluate(1.5), 3.1597222222222223);
}

} // namespace
