// The derived columns and summary values: percentages, pore numbers, both distributions, the
// medians, the 4V/A diameter, the threshold pressure and the interpolation of a column.
#include "ReductionTestSupport.h"
#include "reduction/prepared/T2PreparedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

TEST(Distributions, PercentOfTotalAndIncrementsOfSetZero) {
    CSampleParts parts;
    parts.AddSet({{10, 0.0}, {100, 0.1}, {1000, 0.4}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_FLOAT_EQ(data->GetRow(0, 2).Get(COL_CUMULATIVE_PERCENT), 100.0f);
    EXPECT_FLOAT_EQ(data->GetRow(0, 1).Get(COL_CUMULATIVE_PERCENT), 25.0f);
    EXPECT_FLOAT_EQ(data->GetRow(0, 2).Get(COL_INCREMENTAL_PERCENT), 75.0f);
    EXPECT_FLOAT_EQ(data->GetRow(0, 2).Get(COL_INCREMENTAL_VOLUME), 0.3f);
    EXPECT_EQ(data->GetRow(0, 0).Get(COL_INCREMENTAL_VOLUME), 0.0f);
    // Cumulative area is the running sum of the incremental areas 40000 dV / Dm.
    const double k = parts.K();
    const double area1 = 0.1 * 40000 / ((k / 10 + k / 100) / 2);
    EXPECT_NEAR(data->GetRow(0, 1).Get(COL_INCREMENTAL_AREA), area1, area1 * 1e-6);
    EXPECT_NEAR(data->GetRow(0, 2).Get(COL_CUMULATIVE_AREA),
                data->GetRow(0, 1).Get(COL_CUMULATIVE_AREA) + data->GetRow(0, 2).Get(COL_INCREMENTAL_AREA),
                1e-6);
    EXPECT_FLOAT_EQ(static_cast<float>(data->GetTotalPoreArea()),
                    data->GetRow(0, 2).Get(COL_CUMULATIVE_AREA));
    EXPECT_NEAR(data->GetAverageDiameter4VA(), 0.4 * 40000 / data->GetTotalPoreArea(), 1e-3);
}

TEST(Distributions, EqualDiametersGiveNoDivisionByZero) {
    CSampleParts parts;
    parts.AddSet({{100, 0.1}, {100, 0.2}, {200, 0.3}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_EQ(data->GetRow(0, 1).Get(COL_DIFFERENTIAL_VOLUME), 0.0f);
    EXPECT_EQ(data->GetRow(0, 1).Get(COL_LOG_DIFFERENTIAL_VOLUME), 0.0f);
    EXPECT_EQ(data->GetRow(0, 1).Get(COL_DIFFERENTIAL_AREA), 0.0f);
    EXPECT_TRUE(std::isfinite(data->GetRow(0, 2).Get(COL_DIFFERENTIAL_VOLUME)));
}

TEST(Distributions, PoreNumbersRiseInIntrusionAndFallInExtrusion) {
    CSampleParts parts;
    parts.AddSet({{10, 0.0}, {100, 0.1}, {1000, 0.3}, {10000, 0.4}});
    parts.AddSet({{5000, 0.38}, {500, 0.3}, {50, 0.2}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    const std::vector<double> up = Column(*data, 0, COL_CUMULATIVE_NUMBER_PERCENT);
    EXPECT_TRUE(std::is_sorted(up.begin(), up.end()));
    EXPECT_FLOAT_EQ(static_cast<float>(up.back()), 100.0f);
    const std::vector<double> down = Column(*data, 1, COL_CUMULATIVE_NUMBER_PERCENT);
    EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend()));
    EXPECT_LT(down.front(), 100.0);
    EXPECT_NEAR(down.back(), 0.0, 1e-3);
}

TEST(Distributions, SmoothedDistributionOfOneRowIsZero) {
    CSampleParts parts;
    parts.params.reductionOptionB = 1;
    parts.AddSet({{100, 0.1}});
    parts.AddSet({{50, 0.05}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    for (WORD set : {WORD{0}, WORD{1}}) {
        const CPorosityInfo& row = data->GetRow(set, 0);
        for (int col : {COL_DIFFERENTIAL_VOLUME, COL_LOG_DIFFERENTIAL_VOLUME, COL_DIFFERENTIAL_PERCENT,
                        COL_DIFFERENTIAL_AREA})
            EXPECT_EQ(row.Get(col), 0.0f) << "set " << set << " column " << col;
    }
}

TEST(Distributions, FlatCurveHasNoAverageDiameter) {
    CSampleParts parts;
    parts.AddSet({{10, 0.1}, {100, 0.1}, {1000, 0.1}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_EQ(data->GetTotalPoreArea(), 0.0);
    EXPECT_EQ(data->GetAverageDiameter4VA(), 0.0);
}

// A logistic intrusion of 0.5 mL at 10 psia steps from 100 to 1,000 psia, steepest at 500 psia.
std::vector<SPoint> LogisticRise() {
    std::vector<SPoint> points;
    for (double p = 100; p <= 1000; p += 10)
        points.push_back({p, 0.5 / (1 + std::exp(-(p - 500) / 40))});
    return points;
}

TEST(Distributions, ThresholdIsTheSteepestRise) {
    CSampleParts parts;
    parts.AddSet(LogisticRise());
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_NEAR(data->GetThresholdPressureValue(), 500, 10);
    const auto threshold = data->GetThresholdPressure();
    EXPECT_FALSE(threshold.first);
    EXPECT_EQ(threshold.second.GetValue(), data->GetThresholdPressureValue());
    // The material's own pressure takes its place when it has one.
    parts.material.hasPressure = 1;
    parts.material.pressure.SetValue(321);
    auto withMaterial = parts.Make();
    EXPECT_TRUE(withMaterial->GetThresholdPressure().first);
    EXPECT_EQ(withMaterial->GetThresholdPressure().second.GetValue(), 321.0);
}

// A curve and the threshold pressure the search must find on it, within the tolerance.
struct SThresholdCase {
    std::vector<SPoint> points;
    double threshold;
    double tolerance;
};

class ThresholdPressure : public testing::TestWithParam<SThresholdCase> {};

TEST_P(ThresholdPressure, IsFoundOnTheCurve) {
    const SThresholdCase& c = GetParam();
    CSampleParts parts;
    parts.AddSet(c.points);
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_NEAR(data->GetThresholdPressureValue(), c.threshold, c.tolerance);
}

// Exactly piecewise-linear intrusion curves at 10 psia steps: flat to 60 psia, rising by 0.1 mL per
// psia up to `top`, then by 0.01 mL per psia up to 200 psia. The rows hold them to single
// precision only, so the slopes of each straight stretch agree only within rounding; the search
// must take them as equal, as exact arithmetic does. The expected thresholds are the search
// evaluated in exact arithmetic: with one steep segment, its knot at 60 psia.
SThresholdCase LinearCase(double top, double threshold) {
    std::vector<SPoint> points;
    double volume = 0;
    for (double p = 10; p <= 200; p += 10) {
        if (p > 10)
            volume += (p <= 60 ? 0.0 : p <= top ? 0.1 : 0.01) * 10;
        points.push_back({p, volume});
    }
    return {points, threshold, threshold * 1e-6};
}

INSTANTIATE_TEST_SUITE_P(LinearSegments, ThresholdPressure,
                         testing::Values(LinearCase(70, 60.0), LinearCase(80, 70.13290370191717),
                                         LinearCase(90, 74.86869328610182)));

// Densely sampled smooth curves: 2,500 points, evenly spaced in log pressure from 1 to 60,000 psia,
// of a log-normal intrusion V = T * Phi(ln(P / Pm) / s), whose steepest rise dV/dP lies exactly at
// Pm * exp(-s^2). Near it the slopes of neighbouring points agree within the rows' rounding over
// several points without the curve being straight; the search must still find the crest, within
// half a point spacing (0.44 %), as the search without any rounding rule does on these curves.
SThresholdCase DenseLogNormalCase(double spread, double threshold) {
    constexpr int kPoints = 2500;
    constexpr double kTotal = 0.5;
    const double median = threshold * std::exp(spread * spread);
    std::vector<SPoint> points;
    for (int i = 0; i < kPoints; ++i) {
        const double p = std::pow(60000.0, static_cast<double>(i) / (kPoints - 1));
        const double u = std::log(p / median) / (spread * std::sqrt(2.0));
        points.push_back({p, kTotal * 0.5 * (1 + std::erf(u))});
    }
    return {points, threshold, threshold * 0.0025};
}

INSTANTIATE_TEST_SUITE_P(DenseLogNormal, ThresholdPressure,
                         testing::Values(DenseLogNormalCase(0.3, 140), DenseLogNormalCase(0.3, 1400),
                                         DenseLogNormalCase(0.45, 140), DenseLogNormalCase(0.45, 1400),
                                         DenseLogNormalCase(0.6, 140), DenseLogNormalCase(0.6, 1400),
                                         DenseLogNormalCase(0.8, 140), DenseLogNormalCase(0.8, 1400),
                                         DenseLogNormalCase(1.0, 140), DenseLogNormalCase(1.0, 1400)));

TEST(Distributions, SkippedComparisonsLeaveThresholdAndPorosityAlone) {
    CSampleParts parts;
    parts.AddSet(LogisticRise());
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare(true));
    EXPECT_EQ(data->GetThresholdPressureValue(), 0.0);
}

TEST(Distributions, InterpolateColumnInBothDirections) {
    CSampleParts parts;
    parts.AddSet({{10, 0.0}, {100, 0.1}, {1000, 0.2}, {10000, 0.3}});
    parts.AddSet({{5000, 0.28}, {500, 0.18}, {50, 0.08}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    double y = 0;
    ASSERT_TRUE(data->InterpolateColumn(0, COL_PRESSURE, COL_CUMULATIVE_VOLUME, 100, y));
    EXPECT_NEAR(y, 0.1, 1e-6);
    const double d = data->GetRow(0, 2).Get(COL_PORE_DIAMETER);
    ASSERT_TRUE(data->InterpolateColumn(0, COL_PORE_DIAMETER, COL_CUMULATIVE_VOLUME, d, y));
    EXPECT_NEAR(y, 0.2, 1e-6);
    ASSERT_TRUE(data->InterpolateColumn(1, COL_PRESSURE, COL_CUMULATIVE_VOLUME, 500, y));
    EXPECT_NEAR(y, 0.18, 1e-6);
    EXPECT_FALSE(data->InterpolateColumn(2, COL_PRESSURE, COL_CUMULATIVE_VOLUME, 500, y));
}

TEST(Distributions, MedianByVolumeIsBisectedOnTheCurve) {
    CSampleParts parts;
    // Linear in pressure: half of the volume at 550.
    parts.AddSet({{100, 0.0}, {400, 0.3}, {700, 0.6}, {1000, 0.9}});
    auto data = parts.Make();
    ASSERT_TRUE(data->Prepare());
    EXPECT_FLOAT_EQ(static_cast<float>(data->GetHalfIntrusionVolume()), 0.45f);
    EXPECT_NEAR(data->GetMedianPressureByVolume(), 550, 550 * 2e-6);
    EXPECT_DOUBLE_EQ(data->GetMedianDiameterByVolume(), parts.K() / data->GetMedianPressureByVolume());
    const auto median = data->GetVolumeMedian();
    EXPECT_EQ(median.first.GetValue(), data->GetMedianPressureByVolume());
    EXPECT_EQ(data->GetFinalPressure(), 1000.0);
}

TEST(Distributions, PorosityPercentOfTwoDensities) {
    EXPECT_DOUBLE_EQ(PorosityPercent(1.0, 2.0), 50.0);
    EXPECT_EQ(PorosityPercent(1.0, 0.0), 0.0);
}

} // namespace

namespace {

// Densities of the packed bed, from the material.
void SetDensities(CSampleParts& parts, double bulk, double skeletal) {
    parts.material.hasDensities = 1;
    parts.material.firstDensity.SetValue(bulk);
    parts.material.thirdDensity.SetValue(skeletal);
}

TEST(ParticleColumns, PorosityAndFactorOfThePackedBed) {
    struct Case {
        double bulk;
        double skeletal;
        double advancing;
        double porosity;
        double factor; // 0: not checked
    };
    const Case cases[] = {
        {1.0, 2.0, 130, 0.4763, 0},
        {1.5, 2.0, 180, 0.2595, 11.32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bulk);
        CSampleParts parts;
        SetDensities(parts, c.bulk, c.skeletal);
        parts.cond.m_mercury->m_advancingAngle.SetValue(c.advancing);
        parts.AddSet({{10, 0.0}, {100, 0.1}, {0.5 * 1000, 0.2}});
        parts.AddSet({{200, 0.15}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        ASSERT_TRUE(data->IsMayerStoweValid());
        EXPECT_NEAR(data->GetMayerStowePorosity(), c.porosity, 1e-12);
        if (c.factor != 0) {
            EXPECT_NEAR(data->GetMayerStoweFactorIntrusion(), c.factor, 1e-9);
        }
        EXPECT_GT(data->GetMayerStoweFactorExtrusion(), 0.0);
        // Void volume 1/bulk - 1/skeletal; the row at 0.1 mL has filled that much of it.
        const double voidVolume = 1 / c.bulk - 1 / c.skeletal;
        EXPECT_NEAR(data->GetRow(0, 1).Get(COL_VOID_REMAINING_PERCENT), (1 - 0.1 / voidVolume) * 100, 1e-4);
        // P D = 2 K surface tension / 6.89476 with D in micrometres; the rows hold Å.
        const double k = data->GetMayerStoweFactorIntrusion();
        const double tension = parts.cond.m_mercury->m_surfaceTension.GetValue();
        const double diameter = k * tension * 2 / (100 * 6.89476) * 10000;
        EXPECT_NEAR(data->GetRow(0, 1).Get(COL_PARTICLE_DIAMETER), diameter, diameter * 1e-6);
    }
}

TEST(ParticleColumns, RefusedDensitiesLeaveTheColumnsAlone) {
    struct Case {
        double bulk;
        double skeletal;
    };
    for (const Case c : {Case{2.0, 2.0}, Case{2.5, 2.0}}) {
        SCOPED_TRACE(c.bulk);
        CSampleParts parts;
        SetDensities(parts, c.bulk, c.skeletal);
        parts.AddSet({{10, 0.0}, {100, 0.1}});
        auto data = parts.Make();
        ASSERT_TRUE(data->Prepare());
        EXPECT_FALSE(data->IsMayerStoweValid());
        EXPECT_EQ(data->GetRow(0, 1).Get(COL_PARTICLE_DIAMETER), 0.0f);
        EXPECT_EQ(data->GetRow(0, 1).Get(COL_VOID_REMAINING_PERCENT), 0.0f);
    }
}

// A collected point at pressure 0 has no pore size and gives no row, even where the range starts
// at 0: every row has a particle diameter and finite mean diameters.
TEST(ParticleColumns, APointAtPressureZeroGivesNoRow) {
    CSampleParts parts;
    SetDensities(parts, 1.0, 2.0);
    parts.AddSet({{0, 0.0}, {10, 0.05}, {100, 0.1}});
    SGraphRange graph;
    graph.pressure[0] = 0;
    graph.pressure[1] = 1000;
    auto data = parts.Make(&graph);
    ASSERT_TRUE(data->Prepare());
    ASSERT_TRUE(data->IsMayerStoweValid());
    EXPECT_EQ(Column(*data, 0, COL_PRESSURE), (std::vector<double>{10, 100}));
    EXPECT_EQ(data->GetNonPositivePointCount(), 1);
    for (WORD j = 0; j < data->GetPointCount(0); ++j) {
        EXPECT_GT(data->GetRow(0, j).Get(COL_PARTICLE_DIAMETER), 0.0f) << j;
        EXPECT_TRUE(std::isfinite(data->GetRow(0, j).Get(COL_MEAN_DIAMETER))) << j;
    }
}

TEST(ParticleColumns, ParticleSizeRangeBecomesBreakthroughPressures) {
    CSampleParts parts;
    SetDensities(parts, 1.0, 2.0);
    parts.AddSet({{1, 0.0}, {10, 0.05}, {100, 0.1}, {1000, 0.2}});
    SGraphRange graph;
    graph.kind = 2;
    graph.particleSize[0] = 1e6; // 100 µm
    graph.particleSize[1] = 1e4; // 1 µm
    auto data = parts.Make(&graph);
    const auto range = data->GetPressureRangeFromParticleRange({1e6, 1e4}, false);
    EXPECT_EQ(data->GetRangePressureLow(), range.first.GetValue());
    EXPECT_EQ(data->GetRangePressureHigh(), range.second.GetValue());
    // A hundred times the diameter breaks through at a hundredth of the pressure.
    EXPECT_NEAR(range.second.GetValue() / range.first.GetValue(), 100, 1e-9);
    EXPECT_EQ(data->GetParticleSizeRange().first.GetValue(), 1e6);
    EXPECT_EQ(data->GetParticleSizeRange().second.GetValue(), 1e4);

    // Without usable densities the default range stays.
    CSampleParts refused;
    SetDensities(refused, 2.0, 2.0);
    refused.AddSet({{1, 0.0}, {10, 0.05}});
    auto kept = refused.Make(&graph);
    EXPECT_EQ(kept->GetRangePressureLow(), 0.1);
    EXPECT_EQ(kept->GetRangePressureHigh(), 61000.0);
}

} // namespace
