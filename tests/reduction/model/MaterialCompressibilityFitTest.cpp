/*
 * Exercises a compressibility fit that takes the points lying inside both the fit range and the
 * pressure range, fits a quadratic to their volumes and keeps the coefficients, residual and
 * fitted volumes for its getters. The caller's CQuadraticFit receives the same solution and the
 * solver's status. Ranges must be set before Fit, because the points are selected there. The
 * coefficients carry the opposite sign to the curve that made the volumes.
 */
#include "reduction/model/MaterialCompressibilityFit.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr WORD kPrepared = 4;

// Twelve points from 1,000 to 60,000 psia on v = 0.01 + 1e-6 p + 2e-12 p^2.
struct SRun {
    std::vector<double> p{1000, 2000, 5000, 10000, 15000, 20000, 25000, 30000, 40000, 45000, 50000, 60000};
    std::vector<double> v;
    SRun() {
        for (double x : p)
            v.push_back(0.01 + 1e-6 * x + 2e-12 * x * x);
    }
};

} // namespace

TEST(MaterialCompressibility, DefaultsSpanThePressureRange) {
    CMaterialCompressibilityFit item;
    EXPECT_EQ(item.GetShowGraph(), 1);
    EXPECT_EQ(item.GetShowTable(), 0);
    EXPECT_DOUBLE_EQ(item.GetFitMinimum().GetValue(), 0.1);
    EXPECT_DOUBLE_EQ(item.GetFitMaximum().GetValue(), 61000.0);
    // Both settings are moved off their defaults first, so the checks after Reset pass only if it
    // restores them.
    item.SetShowGraph(0);
    item.SetFitRange(100, 200);
    item.Reset();
    EXPECT_EQ(item.GetShowGraph(), 1);
    EXPECT_DOUBLE_EQ(item.GetFitMaximum().GetValue(), 61000.0);
}

TEST(MaterialCompressibility, FitsThePointsInsideBothRanges) {
    const SRun run;
    CMaterialCompressibilityFit item;
    item.SetFitRange(5000, 50000);
    item.SetPressureRange(45000, 2000); // either order
    CQuadraticFit fit;
    ASSERT_TRUE(item.Fit(kPrepared, run.p, run.v, fit));
    // The two ranges overlap from 5,000 to 45,000 psia, and points on either end count as inside.
    // 2,000 fails only the fit range and 50,000 only the pressure range, so ignoring either range
    // would change these lists.
    EXPECT_EQ(item.GetPressuresInRange(),
              (std::vector<double>{5000, 10000, 15000, 20000, 25000, 30000, 40000, 45000}));
    EXPECT_EQ(item.GetPressuresOutOfRange(), (std::vector<double>{1000, 2000, 50000, 60000}));
    EXPECT_EQ(item.GetVolumesOutOfRange().size(), 4u);
    EXPECT_NEAR(item.GetLinearCoefficient(), -1e-6, 1e-15);
    EXPECT_NEAR(item.GetQuadraticCoefficient(), -2e-12, 1e-20);
    EXPECT_EQ(item.GetLinearCoefficient(), fit.c1);
    EXPECT_NEAR(item.GetResidual(), 0.0, 1e-12);
    ASSERT_EQ(item.GetFittedVolumes().size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_NEAR(item.GetFittedVolumes()[i], item.GetVolumesInRange()[i], 1e-12);
}

TEST(MaterialCompressibility, ResidualIsTheRootMeanSquareOfTheMisfit) {
    // Volumes alternating 0.001 above and below a straight line with a centred, symmetric set
    // of pressures: the best quadratic is the line itself, so every misfit is 0.001.
    std::vector<double> p{1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000};
    std::vector<double> v;
    // Raised points 0, 3, 5, 6 and lowered points 1, 2, 4, 7 have equal index sums (14) and equal
    // sums of squares (70), so no constant, linear or quadratic term can absorb the misfit.
    for (std::size_t i = 0; i < p.size(); ++i)
        v.push_back(0.1 + 1e-6 * p[i] + ((i == 0 || i == 3 || i == 5 || i == 6) ? 0.001 : -0.001));
    CMaterialCompressibilityFit item;
    CQuadraticFit fit;
    ASSERT_TRUE(item.Fit(kPrepared, p, v, fit));
    // The mean is over the number of points: sqrt(8 * 1e-6 / 8) = 0.001. Dividing by 8 - 3 would
    // give about 0.00126.
    EXPECT_NEAR(item.GetResidual(), 0.001, 1e-9);
}

TEST(MaterialCompressibility, FailedFitsLeaveZeroResults) {
    const SRun run;
    struct Case {
        const char* name;
        WORD status;
        double fitMin, fitMax;
        std::size_t fitted; // zeros appended for the points in range
        WORD fitStatus;
    };
    // From 1,500 to 27,000 lie the six points 2,000 to 25,000, one short of the seven a fit needs.
    // Unprepared data never reach the solver, so its status stays preset.
    const Case cases[] = {
        {"data not prepared", 0x21, 0.1, 61000, 0, CQuadraticFit::kStatusPreset},
        {"six points in range", kPrepared, 1500, 27000, 6, CQuadraticFit::kStatusTooFewPoints},
        {"fit range outside the calculation range", 5, 61000, 61000, 0, CQuadraticFit::kStatusTooFewPoints},
    };
    for (const Case& c : cases) {
        CMaterialCompressibilityFit item;
        item.SetFitRange(c.fitMin, c.fitMax);
        item.SetPressureRange(0.1, 60000);
        CQuadraticFit fit;
        // A marker: failure zeroes the item's own results but must not touch the caller's
        // coefficients.
        fit.c1 = 42;
        EXPECT_FALSE(item.Fit(c.status, run.p, run.v, fit)) << c.name;
        EXPECT_EQ(fit.status, c.fitStatus) << c.name;
        EXPECT_EQ(fit.c1, 42) << c.name;
        EXPECT_EQ(item.GetLinearCoefficient(), 0.0) << c.name;
        EXPECT_EQ(item.GetQuadraticCoefficient(), 0.0) << c.name;
        EXPECT_EQ(item.GetResidual(), 0.0) << c.name;
        EXPECT_EQ(item.GetFittedVolumes(), std::vector<double>(c.fitted, 0.0)) << c.name;
    }
}

TEST(MaterialCompressibility, ANewFitForgetsThePreviousOne) {
    const SRun run;
    CMaterialCompressibilityFit item;
    CQuadraticFit fit;
    ASSERT_TRUE(item.Fit(kPrepared, run.p, run.v, fit));
    // The first fit filled the lists, so they must be cleared even when the status refuses the new
    // data.
    EXPECT_FALSE(item.Fit(1, run.p, run.v, fit));
    EXPECT_TRUE(item.GetPressuresInRange().empty());
    EXPECT_TRUE(item.GetPressuresOutOfRange().empty());
    EXPECT_EQ(item.GetLinearCoefficient(), 0.0);
}
