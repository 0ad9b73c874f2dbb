// The demonstration sample (the default sample of a new program folder, its penetrometer and
// masses) measured at low and then high pressure on port 1 of the simulated unit, reduced with the
// compressibility correction from the material's linear coefficient, its decreases held and kept.
// The figures are checked against a reduction written here from the file's points: the corrected
// volume falls where the coefficient exceeds what the sample measured, and a fall counts once it
// exceeds the smallest volume step the reports show (0.0001 mL/g) below the highest the corrected
// volume reached. Besides the demonstration material's coefficient, one that cancels the
// simulated sample's own compression, which leaves nothing but rounding to fall.
#include "AnalysisRunRig.h"

#include "link/sim/SimSampleModel.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/material/T2MaterialProp.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/report/T2ReportOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using NEndToEnd::CAnalysisRunRig;

const std::string kName = "demo.SMP";
// The lowest pressure the reduction takes by default (psia).
constexpr double kRangeLow = 0.1;
// The smallest volume step the summary shows (mL/g).
constexpr double kShownStep = 1e-4;

// What a reduction of the intrusion gives: the corrected cumulative volumes (mL/g) at the
// pressures, their totals and medians, and the pressure the warning names (0 for none).
struct SReduced {
    std::vector<double> pressures;
    std::vector<double> volumes;
    double total = 0;
    double area = 0;
    double medianByVolume = 0;
    double medianByArea = 0;
    double warningFrom = 0;
};

// The pressure at which the rising curve (pressures, y) reaches y = half, interpolated in log
// pressure; 0 when it does not.
double PressureAtHalf(const std::vector<double>& pressures, const std::vector<double>& y, double half) {
    for (std::size_t i = 1; i < y.size(); ++i) {
        if (y[i] < half || y[i - 1] >= half)
            continue;
        const double t = (half - y[i - 1]) / (y[i] - y[i - 1]);
        return std::exp(std::log(pressures[i - 1]) +
                        t * (std::log(pressures[i]) - std::log(pressures[i - 1])));
    }
    return 0;
}

// The reduction of the intrusion set of the file: its points from the range's low end on, per gram
// from the first, the correction added, falls beyond the shown step held unless kept.
SReduced Reduce(const CT2Sample& sample, double linear, double quadratic, bool kept) {
    const CT2CollectedData& collected = *sample.GetT2CollectedData();
    const CT2PenetrometerProp& pen = *collected.GetPenetrometerProp();
    const CIntrusionData& points = collected.GetIntrusionData();
    const double mass = sample.GetT2SampleInfo()->GetMasses().sampleMass.GetValue();
    SReduced r;
    std::vector<double> measured;
    for (WORD j = 0; j < points.GetSetPointCount(0); ++j) {
        const double p = points.GetSetPressure(0, j, pen);
        if (p < kRangeLow)
            continue;
        r.pressures.push_back(p);
        measured.push_back(points.GetSetVolume(0, j, pen));
    }
    for (std::size_t i = 0; i < measured.size(); ++i) {
        const double p = r.pressures[i];
        const double v = (measured[i] - measured[0]) / mass;
        r.volumes.push_back(v + linear * p + quadratic * p * p);
    }
    std::size_t top = 0;
    for (std::size_t i = 1; i < r.volumes.size(); ++i) {
        const double fallen = r.volumes[top] - r.volumes[i];
        if (measured[i] < measured[i - 1] || fallen < 0) {
            top = i;
            continue;
        }
        if (r.volumes[i] >= r.volumes[i - 1] || fallen <= kShownStep)
            continue;
        if (r.warningFrom == 0)
            r.warningFrom = r.pressures[top];
        if (!kept)
            r.volumes[i] = r.volumes[i - 1];
    }
    const CMercuryProperties& mercury = *sample.GetAnalysisCond()->m_mercury;
    const double washburn = std::cos(mercury.m_advancingAngle.GetValue() * 0.0174532925) *
                            (mercury.m_surfaceTension.GetValue() * -5801.52);
    std::vector<double> area(1, 0.0);
    for (std::size_t i = 1; i < r.volumes.size(); ++i) {
        const double mean = (washburn / r.pressures[i] + washburn / r.pressures[i - 1]) / 2;
        area.push_back(area.back() + (r.volumes[i] - r.volumes[i - 1]) * 40000 / mean);
    }
    r.total = r.volumes.back() - r.volumes.front();
    r.area = area.back();
    std::vector<double> fromFirst;
    for (const double v : r.volumes)
        fromFirst.push_back(v - r.volumes.front());
    r.medianByVolume = washburn / PressureAtHalf(r.pressures, fromFirst, r.total / 2);
    r.medianByArea = r.area > 0 ? washburn / PressureAtHalf(r.pressures, area, r.area / 2) : 0.0;
    return r;
}

class CompressibilityCorrectionRunTest : public CAnalysisRunRig {
protected:
    void MeasureTheDemonstrationSample() {
        const std::string prepare = std::string(HGPORO_DEFAULTSAMPLE) + " '" + home.Path() + "'";
        ASSERT_EQ(std::system(prepare.c_str()), 0);
        ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
        {
            // File > New Sample's sample: the default sample's penetrometer, material and masses.
            auto sample = CreateT2Sample(SampleSpec(kName), HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        }
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
        ASSERT_NO_FATAL_FAILURE(ChooseSample(0, kName));
        ASSERT_NO_FATAL_FAILURE(RunToReview());
        ClickWizardButton(kCancelButton);
        Settle();
        ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
        ASSERT_NO_FATAL_FAILURE(ChooseSample(0, kName));
        ASSERT_NO_FATAL_FAILURE(RunToReview());
        ClickWizardButton(kCancelButton);
        Settle();
    }
};

TEST_F(CompressibilityCorrectionRunTest, HeldAndKeptCurvesMatchAReductionOfTheFilesPoints) {
    ASSERT_NO_FATAL_FAILURE(MeasureTheDemonstrationSample());
    auto sample = CreateT2Sample(SampleSpec(kName), HUB_READ);
    ASSERT_TRUE(sample && sample->GetT2CollectedData() &&
                sample->GetT2CollectedData()->GetPenetrometerProp());
    CT2MaterialProp& material = *sample->GetMaterialProp();
    const double mass = sample->GetT2SampleInfo()->GetMasses().sampleMass.GetValue();
    ASSERT_GT(mass, 0);
    // The simulated sample's own compression (mL per psia) in the demonstration penetrometer's stem.
    const CSimSampleModel model(CSimSampleModel::DefaultForPort(0),
                                static_cast<float>(sample->GetPenetrometerProp()->m_stemVolume.GetValue()));
    struct SCase {
        const char* name;
        double linear;
        double quadratic;
        // Where the corrected volume falls from, roughly (0: nowhere).
        double fallLow;
        double fallHigh;
    };
    const double demonstration = material.linearCompressibility.GetValue();
    ASSERT_LT(demonstration, -model.GetCompressionSlope() / mass)
        << "the coefficient exceeds the sample's own";
    const SCase cases[] = {
        {"the demonstration material's coefficient", demonstration, 0, 800, 2300},
        {"a coefficient that cancels the sample's compression", -model.GetCompressionSlope() / mass, 0, 0, 0},
    };
    for (const SCase& c : cases) {
        for (const bool kept : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (kept ? ", decreases kept" : ", decreases held"));
            material.linearCompressibility.SetValue(c.linear);
            material.quadraticCompressibility.SetValue(c.quadratic);
            CT2ReportParams& params = sample->GetReportOptions()->GetParams();
            params.correctCompressibility = 1;
            params.compressibilitySource = COMPRESSIBILITY_FROM_MATERIAL_LINEAR;
            params.reductionOptionA = kept ? 1 : 0;
            CT2PreparedData data(MakePreparedSource(*sample), nullptr);
            ASSERT_TRUE(data.Prepare());
            const SReduced expected = Reduce(*sample, c.linear, c.quadratic, kept);

            if (c.fallHigh > 0) {
                EXPECT_GE(expected.warningFrom, c.fallLow);
                EXPECT_LE(expected.warningFrom, c.fallHigh);
            } else {
                EXPECT_EQ(expected.warningFrom, 0);
            }
            EXPECT_NEAR(data.GetCorrectionExceedsFrom(), expected.warningFrom, 0.5)
                << "where the warning starts";
            EXPECT_EQ(data.GetCompressibilityWarning().IsEmpty(), expected.warningFrom == 0);
            EXPECT_NEAR(data.GetTotalIntrusionVolume(), expected.total, 2e-6);
            EXPECT_NEAR(data.GetTotalPoreArea(), expected.area, std::fabs(expected.area) * 1e-3 + 1e-3);
            EXPECT_NEAR(data.GetMedianDiameterByVolume(), expected.medianByVolume,
                        expected.medianByVolume * 0.02);
            if (expected.area > 0) {
                EXPECT_NEAR(data.GetMedianDiameterByArea(), expected.medianByArea,
                            expected.medianByArea * 0.02);
            } else {
                EXPECT_EQ(data.GetMedianDiameterByArea(), 0) << "no area, no area median";
            }
            // The rows hold the corrected curve the reduction above gives (the first row of the
            // data is the range's own low end, fitted below the first point).
            ASSERT_EQ(data.GetPointCount(0), expected.volumes.size() + 1);
            const double first = data.GetRow(0, 1).Get(COL_CUMULATIVE_VOLUME) - expected.volumes.front();
            for (std::size_t i = 0; i < expected.volumes.size(); ++i) {
                const CPorosityInfo& row = data.GetRow(0, static_cast<WORD>(i + 1));
                EXPECT_NEAR(row.Get(COL_PRESSURE), expected.pressures[i], expected.pressures[i] * 1e-6);
                EXPECT_NEAR(row.Get(COL_CUMULATIVE_VOLUME) - first, expected.volumes[i], 2e-6)
                    << "row " << i + 1;
            }
        }
    }
}

} // namespace
