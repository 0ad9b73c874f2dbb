#include "reduction/model/QuadraticFit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Points {
    std::vector<double> p;
    std::vector<double> v;
};

Points Sample(const std::vector<double>& pressures, double a, double b, double c) {
    Points points{pressures, {}};
    for (double p : pressures)
        points.v.push_back(a + b * p + c * p * p);
    return points;
}

// The normal equations solved by Cramer's rule on raw power sums, written out as a reference
// for data whose sums are small enough to be exact in doubles.
CQuadraticFit RawCramer(const Points& points) {
    double n = 0, sx = 0, sx2 = 0, sx3 = 0, sx4 = 0, sy = 0, sxy = 0, sx2y = 0;
    for (std::size_t i = 0; i < points.p.size(); ++i) {
        const double x = points.p[i];
        const double y = -points.v[i];
        n += 1;
        sx += x;
        sx2 += x * x;
        sx3 += x * x * x;
        sx4 += x * x * x * x;
        sy += y;
        sxy += x * y;
        sx2y += x * x * y;
    }
    const double d = n * sx2 * sx4 + 2 * sx * sx2 * sx3 - sx2 * sx2 * sx2 - n * sx3 * sx3 - sx * sx * sx4;
    CQuadraticFit fit;
    fit.c0 = (sy * sx2 * sx4 + sx3 * sx * sx2y + sxy * sx2 * sx3 - sx2y * sx2 * sx2 - sx3 * sx3 * sy -
              sxy * sx4 * sx) /
             d;
    fit.c1 = (sy * sx3 * sx2 + sxy * n * sx4 + sx2 * sx * sx2y - sxy * sx2 * sx2 - sx2y * sx3 * n -
              sx4 * sx * sy) /
             d;
    fit.c2 =
        (sxy * sx * sx2 + sx2 * n * sx2y + sy * sx * sx3 - sx2 * sx2 * sy - sxy * sx3 * n - sx2y * sx * sx) /
        d;
    return fit;
}

} // namespace

TEST(QuadraticFit, StraightLineGivesNegatedCoefficients) {
    const Points line = Sample({0, 1000, 2000, 5000, 10000, 20000, 40000, 60000}, 0.001, 2e-6, 0);
    CQuadraticFit fit;
    EXPECT_EQ(fit.Solve(line.p, line.v), CQuadraticFit::kStatusFitted);
    EXPECT_TRUE(fit.IsFitted());
    EXPECT_NEAR(fit.c0, -0.001, 1e-15);
    EXPECT_NEAR(fit.c1, -2e-6, 1e-18);
    EXPECT_NEAR(fit.c2, 0.0, 1e-22);
    for (std::size_t i = 0; i < line.p.size(); ++i)
        EXPECT_NEAR(fit.Evaluate(line.p[i]), line.v[i], 1e-14) << line.p[i];
}

TEST(QuadraticFit, RefusalsLeaveTheCoefficients) {
    struct Case {
        const char* name;
        std::vector<double> p;
        std::vector<double> v;
        WORD status;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<Case> cases = {
        {"six points", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, CQuadraticFit::kStatusTooFewPoints},
        {"unequal counts", {1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6}, CQuadraticFit::kStatusTooFewPoints},
        {"no points", {}, {}, CQuadraticFit::kStatusTooFewPoints},
        {"all at pressure 0", {0, 0, 0, 0, 0, 0, 0}, {1, 2, 3, 4, 5, 6, 7}, CQuadraticFit::kStatusSingular},
        {"all at one pressure", std::vector<double>(9, 50000.0), std::vector<double>(9, 0.1),
         CQuadraticFit::kStatusSingular},
        // Differences far below the pressures' own rounding cannot carry a curve.
        {"spread lost in rounding",
         {50000, 50000 + 1e-8, 50000 + 2e-8, 50000 + 3e-8, 50000 + 4e-8, 50000 + 5e-8, 50000 + 6e-8},
         {0.1, 0.2, 0.1, 0.3, 0.1, 0.2, 0.4},
         CQuadraticFit::kStatusSingular},
        // Two distinct pressures determine a line at most.
        {"two distinct pressures",
         {60000, 60000, 60000, 59000, 60000, 60000, 60000},
         {0.5, 0.5, 0.5, 0.4, 0.5, 0.5, 0.5},
         CQuadraticFit::kStatusSingular},
        {"a volume not a number",
         {1, 2, 3, 4, 5, 6, 7},
         {1, 2, nan, 4, 5, 6, 7},
         CQuadraticFit::kStatusSingular},
    };
    for (const Case& c : cases) {
        CQuadraticFit fit;
        fit.c0 = 7;
        fit.c1 = 8;
        fit.c2 = 9;
        EXPECT_EQ(fit.Solve(c.p, c.v), c.status) << c.name;
        EXPECT_EQ(fit.status, c.status) << c.name;
        EXPECT_FALSE(fit.IsFitted()) << c.name;
        EXPECT_EQ(fit.c0, 7) << c.name;
        EXPECT_EQ(fit.c1, 8) << c.name;
        EXPECT_EQ(fit.c2, 9) << c.name;
    }
}

TEST(QuadraticFit, SevenPointsAndThreeDistinctPressuresAreEnough) {
    const Points seven = Sample({1, 2, 3, 4, 5, 6, 7}, 0.5, -0.25, 0.125);
    const Points three = Sample({10, 10, 20, 20, 30, 30, 30}, 0.5, -0.25, 0.125);
    for (const Points* points : {&seven, &three}) {
        CQuadraticFit fit;
        ASSERT_EQ(fit.Solve(points->p, points->v), CQuadraticFit::kStatusFitted);
        EXPECT_NEAR(fit.c0, -0.5, 1e-12);
        EXPECT_NEAR(fit.c1, 0.25, 1e-12);
        EXPECT_NEAR(fit.c2, -0.125, 1e-13);
    }
}

TEST(QuadraticFit, WellConditionedDataMatchTheNormalEquations) {
    // Scattered volumes over small pressures, where the raw sums stay exact: the centred and
    // scaled solution agrees with Cramer's rule on the normal equations.
    Points points;
    for (int i = 0; i < 15; ++i) {
        const double p = 1.0 + 0.7 * i;
        points.p.push_back(p);
        points.v.push_back(0.3 + 0.02 * p - 0.001 * p * p + 0.004 * std::sin(3.0 * i));
    }
    const CQuadraticFit reference = RawCramer(points);
    CQuadraticFit fit;
    ASSERT_EQ(fit.Solve(points.p, points.v), CQuadraticFit::kStatusFitted);
    EXPECT_NEAR(fit.c0, reference.c0, 1e-12 * std::fabs(reference.c0));
    EXPECT_NEAR(fit.c1, reference.c1, 1e-10 * std::fabs(reference.c1));
    EXPECT_NEAR(fit.c2, reference.c2, 1e-10 * std::fabs(reference.c2));
}

TEST(QuadraticFit, HighPressuresKeepTheirDigits) {
    // The compressibility range of a real run: the raw fourth-power sums reach 1e20, yet the
    // curvature comes back to eight digits.
    std::vector<double> pressures;
    for (double p = 20000; p <= 60000; p += 2500)
        pressures.push_back(p);
    const Points points = Sample(pressures, 0.02, 3e-6, -1.5e-11);
    CQuadraticFit fit;
    ASSERT_EQ(fit.Solve(points.p, points.v), CQuadraticFit::kStatusFitted);
    EXPECT_NEAR(fit.c0, -0.02, 1e-10);
    EXPECT_NEAR(fit.c1, -3e-6, 3e-14);
    EXPECT_NEAR(fit.c2, 1.5e-11, 1.5e-19);
}

TEST(QuadraticFit, NarrowHighPressureRangeKeepsTheSignOfTheLinearTerm) {
    // Seven points 10 psia apart at 60,000 psia: the raw normal equations cancel to noise there
    // (Cramer's rule in doubles even turns c1 positive); the centred fit keeps every digit needed.
    std::vector<double> pressures;
    for (int k = 0; k <= 6; ++k)
        pressures.push_back(60000.0 + 10.0 * k);
    const Points points = Sample(pressures, 0.001, 2e-6, 1e-11);
    CQuadraticFit fit;
    ASSERT_EQ(fit.Solve(points.p, points.v), CQuadraticFit::kStatusFitted);
    EXPECT_NEAR(fit.c1, -2e-6, 2e-6 * 1e-6);
    EXPECT_NEAR(fit.c2, -1e-11, 1e-11 * 1e-6);
    for (std::size_t i = 0; i < points.p.size(); ++i)
        EXPECT_NEAR(fit.Evaluate(points.p[i]), points.v[i], 1e-15);
}
