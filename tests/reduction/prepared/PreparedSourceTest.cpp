// The parts the prepared data take from a sample's subsets, and a reduction over them.
#include "reduction/prepared/PreparedSource.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportParams.h"

#include <gtest/gtest.h>

namespace {

// The values set here are told apart by number, so a part taken from the wrong subset shows up at
// once. Points, penetrometer, conditions, material and report parameters are compared by address:
// the source points at the subsets' own objects, which must therefore outlive it.
TEST(PreparedSource, TakesThePartsOfTheSampleSubsets) {
    CT2CollectedData collected(static_cast<CCoordSubset*>(nullptr));
    CT2SampleInfo info(static_cast<CCoordSubset*>(nullptr));
    CT2AnalysisCond cond(static_cast<Hub*>(nullptr));
    CT2ReportParams params;
    info.GetMasses().sampleMass.SetValue(2.5);
    info.GetAssemblyMass().SetValue(120);
    info.SetText(CStr(u"sandstone"));
    cond.m_mercury->m_densitySource = DENSITY_FIXED;
    cond.m_mercury->m_density.SetValue(13.52);
    CT2PenetrometerProp& pen = *collected.GetPenetrometerProp();
    CIntrusionData& points = collected.GetIntrusionData();
    points.AddMarker(0);
    points.AddPoint(0, 1, CIntrusionData::ReadingFromVolume(0.0, pen), 0, false);
    points.AddPoint(1, 20, CIntrusionData::ReadingFromVolume(0.1, pen), 60000, false);
    // Called between the second and third point on purpose: the count takes in the two points
    // stored so far, and the later point at 2000 leaves it at 2.
    collected.UpdateLowPressurePointCount();
    points.AddPoint(2, 2000, CIntrusionData::ReadingFromVolume(0.3, pen), 120000, false);

    const SPreparedSource source = MakePreparedSource(collected, info, cond, params);
    EXPECT_EQ(source.points, &collected.GetIntrusionData());
    EXPECT_EQ(source.penetrometer, collected.GetPenetrometerProp().get());
    EXPECT_EQ(source.lowPressurePointCount, 2);
    EXPECT_EQ(source.conditions, &cond);
    EXPECT_EQ(source.material, info.GetMaterialProp().get());
    EXPECT_EQ(source.reportParams, &params);
    EXPECT_EQ(source.mercuryDensity, 13.52);
    EXPECT_EQ(source.sampleMass, 2.5);
    EXPECT_EQ(source.assemblyMass, 120.0);
    EXPECT_EQ(source.description, CStr(u"sandstone"));

    CT2PreparedData data(source, nullptr);
    ASSERT_TRUE(data.Prepare());
    EXPECT_EQ(data.GetLowPressureRows(), 2);
    EXPECT_EQ(data.GetDescription(), CStr(u"sandstone"));
    // The last volume over the sample mass: 0.3 / 2.5 = 0.12. The tolerance leaves room for the
    // volume's way through a penetrometer reading and back.
    EXPECT_NEAR(data.GetTotalIntrusionVolume(), 0.3 / 2.5, 1e-7);
    // True asks the conditions for the intrusion factor and false for the extrusion factor, so a
    // swap of the two shows if they differ.
    EXPECT_DOUBLE_EQ(data.GetWashburnIntrusion(), cond.GetWashburnFactor(true));
    EXPECT_DOUBLE_EQ(data.GetWashburnExtrusion(), cond.GetWashburnFactor(false));
}

} // namespace
