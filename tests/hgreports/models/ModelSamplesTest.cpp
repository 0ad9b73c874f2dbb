// The model samples as written files: the common set-up gives a bulk volume of exactly 2 mL, and
// sample A and its variants carry the volumes and pressures their generator promises.
#include "ModelSamples.h"

#include "reduction/prepared/PreparedSource.h"
#include "reduction/prepared/T2PreparedData.h"

#include <cmath>

using namespace NModelTest;

namespace {

// Works at two levels: one test writes a spec to a sample file, reopens it and reads it through
// the prepared data, while the other inspects curves straight from the generator, which need only
// the Washburn constant from K().
class ModelSamplesTest : public CModelSampleFixture {};

TEST_F(ModelSamplesTest, SampleAReadsBackWithItsBulkVolumeAndCurve) {
    WriteModelSample("a.smp", SampleA());
    std::unique_ptr<CT2Sample> sample = OpenSample("a.smp");
    ASSERT_NE(sample, nullptr);
    const double k = sample->GetAnalysisCond()->GetWashburnFactor(true);
    EXPECT_NEAR(k, 1808635.0, 2.0);
    EXPECT_NEAR(K(), k, 1e-9 * k);
    CT2PreparedData data(MakePreparedSource(*sample), nullptr);
    EXPECT_NEAR(data.GetBulkVolume(), 2.0, 1e-6);
    // Steps -10 to 90 make 101 intrusion points (branch 0); the extrusion is branch 1. Step j is
    // therefore row j + 10.
    ASSERT_EQ(data.GetPointCount(0), 101);
    ASSERT_EQ(data.GetPointCount(1), 20);
    const SModelSpec spec = SampleA();
    for (const int j : {-10, 0, 40, 80, 90})
        EXPECT_NEAR(data.GetRow(0, static_cast<WORD>(j + 10)).Get(0), spec.Pressure(k, j),
                    1e-6 * spec.Pressure(k, j))
            << j;
}

TEST_F(ModelSamplesTest, VariantsChangeVolumeRangeAndExtrusion) {
    const double k = K();
    SModelSpec wide = SampleA();
    wide.d1 *= 4;
    wide.d2 *= 4;
    // Steps depends only on d2 / d1: 4e6 / 400 is still 1e4, four decades of 20 steps.
    EXPECT_EQ(wide.Steps(), 80);
    EXPECT_NEAR(wide.Pressure(k, 0), k / 4e6, 1e-12);
    SModelSpec noExtrusion = SampleE();
    noExtrusion.extrusion = false;
    const SCurve curve = noExtrusion.Curve(k);
    EXPECT_TRUE(curve.extrusion.empty());
    EXPECT_DOUBLE_EQ(curve.intrusion.back().volume, 0.08);
    const SCurve c = SampleC(k).Curve(k);
    // Index 90 is step 80, where p equals p1 and both compressibility terms vanish. The last
    // pressure lies about 39,108 psia higher, which adds roughly 0.0391 + 0.0153 mL/g.
    const double p1 = c.intrusion[90].pressure;
    const double top = c.intrusion.back().pressure;
    EXPECT_DOUBLE_EQ(c.intrusion[90].volume, 0.5);
    EXPECT_NEAR(c.intrusion.back().volume, 0.5 + kAlpha * (top - p1) + kBeta * (top - p1) * (top - p1),
                1e-12);
    // Curve takes the top point after adjust has run, so the extrusion keeps the raised volume,
    // not vt.
    EXPECT_DOUBLE_EQ(c.extrusion.front().volume, c.intrusion.back().volume);
}

} // namespace
