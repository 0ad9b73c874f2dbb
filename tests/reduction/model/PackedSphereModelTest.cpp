/*
 * Exercises a model of packed spheres built from contact angle, surface tension, bulk density and
 * skeletal density. The densities give a porosity and a void volume; porosity and angle together
 * select a geometry factor from tables, and that factor with the surface tension links
 * breakthrough pressure to particle diameter. Densities that leave no void make the model
 * unusable, yet its getters still return finite numbers.
 */
#include "reduction/model/PackedSphereModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(PackedSphereModel, PackingPorositiesRiseFromRhombohedralToCubic) {
    const CNumArray& porosities = CPackedSphereModel::PackingPorosities();
    ASSERT_EQ(porosities.GetCount(), 23u);
    EXPECT_NEAR(porosities[0], 0.2595, 5e-5);
    EXPECT_NEAR(porosities[22], 0.4764, 5e-5);
    for (std::uint32_t i = 1; i < porosities.GetCount(); ++i)
        EXPECT_GT(porosities[i], porosities[i - 1]) << i;
}

TEST(PackedSphereModel, PorosityIsLimitedToThePackings) {
    struct Case {
        double bulk, skeletal, porosity, voidVolume;
    };
    // Porosity is 1 - bulk / skeletal held between 0.2595 and 0.4763, so 1 - 1.3 / 2 = 0.35 passes
    // unchanged. The void volume 1 / bulk - 1 / skeletal comes straight from the densities and is
    // not limited.
    const Case cases[] = {
        {1.0, 2.0, 0.4763, 0.5},             // 0.5 lowered
        {1.5, 2.0, 0.2595, 1.0 / 1.5 - 0.5}, // 0.25 raised
        {1.3, 2.0, 0.35, 1.0 / 1.3 - 0.5},
    };
    for (const Case& c : cases) {
        const CPackedSphereModel model(130.0, 485.0, c.bulk, c.skeletal);
        EXPECT_TRUE(model.IsUsable());
        EXPECT_NEAR(model.GetPorosity(), c.porosity, 1e-12) << c.bulk;
        EXPECT_NEAR(model.GetVoidVolume(), c.voidVolume, 1e-12) << c.bulk;
    }
}

TEST(PackedSphereModel, GeometryFactorFromTheTables) {
    struct Case {
        double angle, bulk, factor, tolerance;
    };
    // With skeletal density 2.0, bulk 1.5 gives the lowest porosity and bulk 1.0 the highest. The
    // upper limit 0.4763 lies just short of the last packing, about 0.4764, hence the wider
    // tolerance there.
    const Case cases[] = {
        {180.0, 1.5, 11.32, 1e-9}, // densest packing, the table's corner
        {100.0, 1.0, 1.14, 0.01},  // loosest packing
        {90.0, 1.5, 2.89, 1e-9},   // below the table: the 100 degree row
        {190.0, 1.5, 11.32, 1e-9}, // above: the 180 degree row
        {140.0, 1.5, 9.46, 1e-9},  // a row of the table exactly
    };
    for (const Case& c : cases) {
        const CPackedSphereModel model(c.angle, 485.0, c.bulk, 2.0);
        EXPECT_NEAR(model.GetGeometryFactor(), c.factor, c.tolerance) << c.angle;
    }
    // Between rows the factor lies between theirs.
    const double k = CPackedSphereModel(135.0, 485.0, 1.5, 2.0).GetGeometryFactor();
    EXPECT_GT(k, 8.32);
    EXPECT_LT(k, 9.46);
}

TEST(PackedSphereModel, BreakthroughRelatesPressureAndDiameter) {
    const CPackedSphereModel model(180.0, 485.0, 1.5, 2.0);
    const double pressure = 100.0;
    // Pressure times diameter is constant, so one function converts either way: 100 psia gives
    // about 15.93 micrometres, and 15.93 gives 100 back.
    const double diameter = model.GetBreakthroughValue(pressure);
    EXPECT_NEAR(diameter, 11.32 * 485.0 * 2.0 / (100.0 * 6.89476), 1e-9);
    EXPECT_NEAR(model.GetBreakthroughValue(diameter), pressure, 1e-9);
    // The void volume is 1 / 1 - 1 / 2 = 0.5, so 0.125 intruded leaves 1 - 0.125 / 0.5 = 0.75.
    EXPECT_NEAR(CPackedSphereModel(130.0, 485.0, 1.0, 2.0).GetUnfilledFraction(0.125), 0.75, 1e-12);
}

TEST(PackedSphereModel, NoInfinitiesFromDegenerateInput) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        double bulk, skeletal;
    };
    // Equal densities would make the void volume, a divisor, zero. Ordered comparisons with NaN
    // are false, so a test that only looks for bad values would let it through.
    const Case refused[] = {
        {"bulk equals skeletal", 2.0, 2.0}, {"bulk above skeletal", 2.5, 2.0}, {"no bulk density", 0.0, 2.0},
        {"no skeletal density", 1.0, 0.0},  {"negative", -1.0, 2.0},           {"not a number", nan, 2.0},
    };
    for (const Case& c : refused) {
        EXPECT_FALSE(CPackedSphereModel::CanModel(c.bulk, c.skeletal)) << c.name;
        const CPackedSphereModel model(140.0, 485.0, c.bulk, c.skeletal);
        EXPECT_FALSE(model.IsUsable()) << c.name;
        EXPECT_EQ(model.GetUnfilledFraction(0.1), 0.0) << c.name;
        EXPECT_TRUE(std::isfinite(model.GetGeometryFactor())) << c.name;
        EXPECT_TRUE(std::isfinite(model.GetPorosity())) << c.name;
    }
    const CPackedSphereModel model(140.0, 485.0, 1.2, 2.0);
    // Even a usable model answers 0 for values that have no finite, positive counterpart.
    for (double x : {0.0, -5.0, nan, std::numeric_limits<double>::infinity()})
        EXPECT_EQ(model.GetBreakthroughValue(x), 0.0) << x;
}
