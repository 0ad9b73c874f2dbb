// The sample a simulated unit measures: the Washburn conversion, a curve that never overfills the
// stem, entrapment on the way down, a re-intrusion that rejoins the curve, and a low-pressure run
// followed by a high-pressure run that continue one curve.
#include "link/sim/SimSampleModel.h"
#include "link/sim/SimUnitSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr double kStem = 0.392;

// Pressures of a run as the analysis tables give them: low pressure up to about 30 psia, then the
// high-pressure side up to the top and back down.
std::vector<double> Rising(double from, double to, int steps) {
    std::vector<double> pressures;
    for (int i = 0; i <= steps; ++i)
        pressures.push_back(from * std::pow(to / from, static_cast<double>(i) / steps));
    return pressures;
}

TEST(SimSampleModelTest, WashburnGivesTheDiameterOfTheDefaultMercury) {
    const CSimSampleModel model(SSimSample{}, kStem);
    // 4 γ |cos θ| / p with 485 dynes/cm and 130°: 180.86 µm at 1 psia.
    EXPECT_NEAR(model.DiameterAt(1.0), 180.86, 0.01);
    EXPECT_NEAR(model.DiameterAt(60000.0), 180.86 / 60000.0, 1e-6);
    EXPECT_NEAR(model.DiameterAt(361.73), 0.5, 1e-3);
    SSimSample flatter;
    flatter.contactAngle = 140.0;
    EXPECT_NEAR(CSimSampleModel(flatter, kStem).DiameterAt(1.0) / model.DiameterAt(1.0),
                std::cos(140.0 * M_PI / 180) / std::cos(130.0 * M_PI / 180), 1e-6);
}

TEST(SimSampleModelTest, HalfThePoreVolumeLiesAboveTheMedian) {
    SSimSample sample;
    sample.medianDiameter = 1.5;
    const CSimSampleModel model(sample, kStem);
    EXPECT_NEAR(model.PoreVolumeAbove(1.5), model.GetPoreVolume() / 2, 1e-12);
    EXPECT_GT(model.PoreVolumeAbove(0.5), model.PoreVolumeAbove(1.5));
    EXPECT_LT(model.PoreVolumeAbove(4.5), model.PoreVolumeAbove(1.5));
    // Without compression the median of the whole curve is the distribution's; the compression
    // adds volume at the highest pressures and moves it a little toward smaller pores.
    const double withCompression = model.MedianDiameter(0.5, 60000.0);
    EXPECT_LT(withCompression, 1.5);
    EXPECT_NEAR(withCompression, 1.5, 1.5 * 0.02);
    sample.compression = 0;
    EXPECT_NEAR(CSimSampleModel(sample, kStem).MedianDiameter(0.5, 60000.0), 1.5, 1e-6);
}

// The fill at the top pressure is the chosen share of the stem; at no pressure does the curve
// leave the stem, whatever the distribution, and it never falls while the pressure rises.
TEST(SimSampleModelTest, TheCurveStaysWithinTheStem) {
    struct SCase {
        double median;
        double spread;
        double fill;
    };
    for (const SCase& c : std::vector<SCase>{
             {0.5, 0.5, 0.5}, {0.003, 2.0, 0.5}, {200.0, 1.0, 0.5}, {1.0, 0.0, 0.5}, {1.0, 0.5, 0.9}}) {
        SCOPED_TRACE(c.median);
        SSimSample sample;
        sample.medianDiameter = c.median;
        sample.spread = c.spread;
        sample.stemFill = c.fill;
        const CSimSampleModel model(sample, kStem);
        EXPECT_NEAR(model.IntrusionVolume(sample.topPressure), kStem * c.fill, 1e-9);
        double before = 0;
        for (const double p : Rising(0.5, 60000.0, 400)) {
            const double v = model.IntrusionVolume(p);
            EXPECT_LE(v, kStem * c.fill + 1e-12) << p;
            EXPECT_GE(v, before - 1e-15) << p;
            before = v;
        }
    }
}

TEST(SimSampleModelTest, CompressionIsASmallLinearShareOfTheFill) {
    const CSimSampleModel model(SSimSample{}, kStem);
    EXPECT_NEAR(model.GetCompressionSlope() * 60000.0, kStem * 0.5 * 0.02, 1e-12);
    // Above the smallest pores only the compression goes on.
    SSimSample big;
    big.medianDiameter = 20.0;
    const CSimSampleModel coarse(big, kStem);
    EXPECT_NEAR(coarse.IntrusionVolume(50000.0) - coarse.IntrusionVolume(40000.0),
                coarse.GetCompressionSlope() * 10000.0, 1e-9);
}

// Down from the top a fixed share of the pore volume stays; going up again follows the way down
// back to the top and then the intrusion curve.
TEST(SimSampleModelTest, ExtrusionKeepsTheEntrappedShareAndReintrusionRejoins) {
    SSimSample sample;
    sample.entrapment = 0.3;
    CSimSampleModel model(sample, kStem);
    for (const double p : Rising(1.0, 30000.0, 50))
        model.Step(p);
    const double top = model.Step(30000.0);
    const double pores = model.GetPoreVolume() * 0.5 *
                         std::erfc(std::log(model.DiameterAt(30000.0) / 0.5) / (0.5 * std::sqrt(2.0)));
    const double low = model.Step(1.0);
    EXPECT_NEAR(low, 0.3 * pores + model.GetCompressionSlope() * 1.0, 1e-9);
    EXPECT_GT(model.Step(300.0), low) << "the way down is retraced upwards";
    EXPECT_GT(model.Step(300.0), model.IntrusionVolume(300.0)) << "the way down lies above the way up";
    EXPECT_NEAR(model.Step(30000.0), top, 1e-12);
    EXPECT_NEAR(model.Step(60000.0), model.IntrusionVolume(60000.0), 1e-12) << "on the curve above the top";
    EXPECT_DOUBLE_EQ(model.GetHighest(), 60000.0);
}

// The high-pressure side gets a new model over the same sample and starts from where the low-
// pressure run ended, as the simulated unit does it: the two runs give one curve.
TEST(SimSampleModelTest, AHighPressureRunContinuesTheLowPressureCurve) {
    const SSimSample sample = CSimSampleModel::DefaultForPort(1);
    CSimSampleModel lp(sample, kStem);
    double lastLP = 0;
    for (const double p : Rising(0.5, 30.0, 20))
        lastLP = lp.Step(p);
    CSimSampleModel hp(sample, kStem);
    const double offset = static_cast<float>(lastLP) - hp.Step(30.0);
    EXPECT_NEAR(offset, 0.0, 1e-7);
    CSimSampleModel whole(sample, kStem);
    for (const double p : Rising(30.0, 60000.0, 60))
        EXPECT_NEAR(hp.Step(p) + offset, whole.Step(p), 1e-7) << p;
}

// On the high-pressure side the mercury still in the stem stands above the sample.
TEST(SimSampleModelTest, TheHeadAddsWhatRemainsInTheStem) {
    const CSimSampleModel model(SSimSample{}, kStem);
    EXPECT_DOUBLE_EQ(model.SamplePressure(100.0, 0.0), 100.0);
    EXPECT_NEAR(model.SamplePressure(20.0, 3.0), 23.0, 1e-4)
        << "hardly anything intruded yet: the whole head";
    const double at = model.SamplePressure(60000.0, 3.0);
    EXPECT_NEAR(at, 60000.0 + 3.0 * (1 - model.IntrusionVolume(at) / kStem), 1e-9);
    EXPECT_NEAR(at, 60001.5, 1e-3) << "half the stem emptied into the sample at the top";
    CSimSampleModel stepped(SSimSample{}, kStem);
    EXPECT_DOUBLE_EQ(stepped.Step(300.0, 3.0), model.IntrusionVolume(model.SamplePressure(300.0, 3.0)));
    EXPECT_DOUBLE_EQ(stepped.GetHighest(), model.SamplePressure(300.0, 3.0));
}

TEST(SimSampleModelTest, EachPortHasItsOwnMedianByDefault) {
    const SSimUnitSettings settings;
    for (unsigned i = 0; i < SSimUnitSettings::kPorts; ++i)
        EXPECT_DOUBLE_EQ(settings.samples[i].medianDiameter, 0.5 * (i + 1));
    EXPECT_TRUE(settings.stateFile.empty());
    EXPECT_FALSE(settings.forceDownload);
}

TEST(SimSampleModelTest, TheUnitsSettingsChooseTheDistribution) {
    const std::map<std::string, std::string> keys = {{"SimMedian1", "0.25"},   {"SimMedian3", "garbage"},
                                                     {"SimMedian4", "-1"},     {"SimSpread", "0.8"},
                                                     {"SimEntrapment", "0.1"}, {"SimForceDownload", "1"}};
    const SSimUnitSettings settings = SSimUnitSettings::Read([&keys](const std::string& key) {
        const auto found = keys.find(key);
        return found == keys.end() ? std::string() : found->second;
    });
    EXPECT_DOUBLE_EQ(settings.samples[0].medianDiameter, 0.25);
    EXPECT_DOUBLE_EQ(settings.samples[1].medianDiameter, 1.0) << "missing: the default";
    EXPECT_DOUBLE_EQ(settings.samples[2].medianDiameter, 1.5) << "not a number: the default";
    EXPECT_DOUBLE_EQ(settings.samples[3].medianDiameter, 2.0) << "not positive: the default";
    for (const SSimSample& sample : settings.samples) {
        EXPECT_DOUBLE_EQ(sample.spread, 0.8);
        EXPECT_DOUBLE_EQ(sample.entrapment, 0.1);
        EXPECT_DOUBLE_EQ(sample.stemFill, 0.5);
    }
    EXPECT_TRUE(settings.forceDownload);
}

} // namespace
