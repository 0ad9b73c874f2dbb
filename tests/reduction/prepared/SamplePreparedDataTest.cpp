// A sample saved as the program saves it, reopened read-only and reduced; and the reference files
// of the report options prepared through the program's cache.
#include "reduction/prepared/SamplePreparedData.h"
#include "BundleOfTubes.h"
#include "core/catalogue/SubsetFactory.h"
#include "core/storage/SubsetOptions.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/T2PreparedData.h"
#include "sample/cache/T2FileCache.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/hgreports/BundleSample.h"
#include "tests/hgreports/SavedBundleSample.h"

#include <gtest/gtest.h>

namespace {

class SamplePreparedDataTest : public NCatalogueTest::CCatalogueTest {
protected:
    // As the program starts: the document kinds, then the reduction's access.
    SamplePreparedDataTest()
        : m_context(GetCurrentSubsetOptions()),
          m_previousAccess(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))) {
        // Runs after the initialisers have kept the subset options and the previous access, so the
        // destructor can put both back.
        RegisterSampleDocuments();
    }
    // The cached prepared data hold samples open in this fixture's catalogue: they go first.
    ~SamplePreparedDataTest() override {
        CT2FileCache::Instance().DeleteAll();
        SetPreparedDataAccess(m_previousAccess);
        RestoreCurrentSubsetOptions(m_context);
        // Leaves no opener behind for tests that run later in the same process.
        CT2PenetrometerProp::SetBlankSampleOpener(nullptr);
    }

    // A sample of the bundle, made through the registered kinds and saved whole.
    void MakeBundleSample(const std::string& name, const SBundle& bundle) {
        // The lambda fills the sample before the helper saves it, so masses, points and status all
        // reach the file.
        SaveNewBundleSample(Spec(name), [&](CT2Sample& sample) {
            const CT2PenetrometerProp& pen = SetBundleMassesAndPenetrometer(sample, bundle.sampleMass);
            CIntrusionData& points = sample.GetT2CollectedData()->GetIntrusionData();
            points.AddMarker(0);
            // Taken from the sample's own conditions, so the bundle's pressures are made with the
            // same intrusion factor that the sample's conditions give.
            const double k = sample.GetAnalysisCond()->GetWashburnFactor(true);
            // A failed ASSERT_TRUE in this loop leaves the lambda only, not the test. That is why
            // the tests wrap this method in ASSERT_NO_FATAL_FAILURE; without it they would go on
            // with a sample that lacks points.
            for (const SPoint& p : bundle.Points(k))
                ASSERT_TRUE(AddBundlePoint(points, pen, p.pressure, p.volume));
            sample.SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        });
    }

private:
    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_previousAccess;
};

// A round trip: the points are computed from a known bundle, saved, read back and reduced, and the
// reduction must return the bundle's volume and median diameter.
TEST_F(SamplePreparedDataTest, SavedSampleReopensAndReducesToItsBundle) {
    SBundle bundle;
    ASSERT_NO_FATAL_FAILURE(MakeBundleSample("bundle.SMP", bundle));

    std::unique_ptr<CT2PreparedData> data = MakePreparedDataFromFile(Spec("bundle.SMP"));
    ASSERT_NE(data, nullptr);
    // The table is built before Prepare is called. Status, description and assembly mass are read
    // at this stage too, so they do not wait for the reduction.
    EXPECT_EQ(data->GetState(), PREPARED_TABLE_BUILT);
    EXPECT_EQ(data->GetFile().GetPath(), Spec("bundle.SMP").GetPath());
    EXPECT_EQ(data->GetSampleStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    EXPECT_EQ(data->GetDescription(), NCatalogueTest::Text("Bundle"));
    EXPECT_DOUBLE_EQ(data->GetAssemblyMass().GetValue(), 150.0);
    ASSERT_TRUE(data->Prepare());
    // Checked as ratios, so the tolerances are relative: one part in ten thousand for the volume,
    // one in a thousand for the median diameter.
    EXPECT_NEAR(data->GetTotalIntrusionVolume() / bundle.totalVolume, 1.0, 1e-4);
    EXPECT_NEAR(data->GetMedianDiameterByVolume() / bundle.medianDiameter, 1.0, 1e-3);
}

TEST_F(SamplePreparedDataTest, ReferenceFileOfTheReportOptionsLoadsThroughTheCache) {
    ASSERT_NO_FATAL_FAILURE(MakeBundleSample("reference.SMP", SBundle{}));
    ASSERT_NO_FATAL_FAILURE(MakeBundleSample("sample.SMP", SBundle{}));
    std::unique_ptr<CT2Sample> sample = CreateT2Sample(Spec("sample.SMP"), HUB_READ);
    ASSERT_TRUE(sample && sample->IsBound());
    // A reference into the open sample; the sample must stay alive as long as the parameters and
    // their rows are used.
    CT2ReportParams& params = sample->GetReportOptions()->GetParams();

    // Kept by reference so that the change of path further down acts on the row that already holds
    // a use of the cache.
    TRefDataFile& row = params.refFiles[0];
    row.spec = Spec("reference.SMP");
    const CT2PreparedData* loaded = row.LoadData();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(row.GetResultCode(), CT2FileCache::kCodeReady);
    EXPECT_EQ(loaded->GetFile().GetPath(), Spec("reference.SMP").GetPath());
    // One load counts as one use. Index 0 is the reference file only if the cache was empty at the
    // start, which the fixture's DeleteAll ensures after each of its tests.
    EXPECT_EQ(CT2FileCache::Instance().GetEntry(0).useCount, 1);

    // A path the file names no longer: refused, and the use of the earlier file given back.
    row.spec = Spec("missing.SMP");
    EXPECT_EQ(row.LoadData(), nullptr);
    EXPECT_EQ(row.GetResultCode(), CT2FileCache::kCodeNoData);
    EXPECT_FALSE(row.HoldsRef());
    EXPECT_EQ(CT2FileCache::Instance().GetEntry(0).useCount, 0);
}

TEST_F(SamplePreparedDataTest, FileThatIsNoSampleGivesNoPreparedData) {
    EXPECT_EQ(MakePreparedDataFromFile(Spec("missing.SMP")), nullptr);
    // The attempt to read must not create the file it failed to find.
    EXPECT_FALSE(std::filesystem::exists(PathOf("missing.SMP")));
    // This file does exist, but its conditions entry holds plain text, so the refusal has to come
    // from the content and not from a failed lookup of the path.
    MakeFile("other.SMP", {{NCatalogueTest::kConditions, "not a sample"}});
    EXPECT_EQ(MakePreparedDataFromFile(Spec("other.SMP")), nullptr);
}

} // namespace
