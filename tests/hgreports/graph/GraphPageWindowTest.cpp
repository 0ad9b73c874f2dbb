// The running program opens a sample with collected data on its first editor page, which is the
// main graph's interactive page; a sample without data opens on its editor pages as before.
#include "../../reduction/BundleOfTubes.h"
#include "../summary/SummarySamples.h"
#include "tests/hgreports/SampleReportHooks.h"
#include "tests/sample/document/SampleAppFixture.h"

#include "core/catalogue/SubsetFactory.h"
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "sample/cache/T2FileCache.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"

#include <gtest/gtest.h>

namespace {

using namespace NSampleAppTest;

// Writes sample files into the test's data folder, opens them through the program's open command
// and checks which page the new window shows first. WriteSample fills a document and saves it, and
// Open then hands its path to the file choice and returns the active window. The report hooks go
// in once the base fixture is up, and TearDown also empties the file cache, which is one instance
// shared by the tests of the process.
class GraphPageWindowTest : public CSampleAppFixture {
protected:
    void SetUp() override {
        CSampleAppFixture::SetUp();
        m_hooks.Install(&m_reports);
    }
    // The hooks go back in the reverse order of their installation: the program's own before the
    // program itself, which puts back what it replaced.
    void TearDown() override {
        m_hooks.Restore();
        CSampleAppFixture::TearDown();
        CT2FileCache::Instance().DeleteAll();
    }

    std::u16string PathOf(const std::string& name) const {
        return NCatalogueTest::Text(DataFolder() + "/" + name).Value();
    }
    // A sample of the bundle with one cycle, or none, written whole.
    void WriteSample(const std::string& name, bool withData) {
        std::unique_ptr<CCoordSubset> made =
            CreateCoordSubset(kSampleDocumentType, CFileSpec(CStr(PathOf(name))), HUB_EXCLUSIVE, true);
        auto* sample = dynamic_cast<CT2Sample*>(made.get());
        // A fatal assertion leaves only this method, so the tests wrap the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_TRUE(sample && sample->IsBound());
        sample->SetDefaults();
        if (withData) {
            const SBundle bundle;
            sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(bundle.sampleMass);
            sample->GetT2SampleInfo()->GetAssemblyMass().SetValue(150);
            // The penetrometer is filled in before the points, because ReadingFromVolume takes it
            // to turn each volume into a reading.
            CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
            pen.m_constant.SetValue(10);
            pen.m_stemVolume.SetValue(2);
            pen.m_correctionType = CORRECTION_NONE;
            CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
            points.AddMarker(0);
            // The pressures are worked out with the sample's own Washburn factor, so they agree
            // with its analysis conditions.
            for (const SPoint& p : bundle.Points(sample->GetAnalysisCond()->GetWashburnFactor(true))) {
                // The count before the add serves as the new point's index, which appends it, and
                // also spaces the points 60000 apart in the next to last value.
                const WORD n = points.GetPointCount();
                ASSERT_TRUE(points.AddPoint(n, p.pressure, CIntrusionData::ReadingFromVolume(p.volume, pen),
                                            n * 60000u, false));
            }
            sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        }
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    CContainer* Open(const std::string& name) {
        // The path is queued before the menu command runs, since the command asks for the file
        // while it is running.
        files.Choose({PathOf(name)});
        if (!Menu(kOpen))
            return nullptr;
        return ActiveContainer();
    }

    NSummaryTest::CSummaryMaker m_summaryMaker;
    // Declared before m_hooks, which is given its address, so that it is destroyed after the
    // hooks.
    CHgSampleReports m_reports;

private:
    CSampleReportHooks m_hooks;
};

TEST_F(GraphPageWindowTest, ASampleWithDataOpensOnTheMainGraphsInteractivePage) {
    ASSERT_NO_FATAL_FAILURE(WriteSample("data.SMP", true));
    CContainer* window = Open("data.SMP");
    ASSERT_NE(window, nullptr);
    auto* page = dynamic_cast<CPorosimetryInteractiveEditor*>(window->GetCurrentPage());
    ASSERT_NE(page, nullptr);
    // Range data and at least one curve show that the page was filled, not merely created.
    EXPECT_NE(page->GetRangeData(), nullptr);
    EXPECT_GT(page->GetGraphItem(CPorosimetryInteractiveEditor::kItemGraphPosition)->GetCurveCount(), 0);
    for (const auto& shown : messages->shown)
        ADD_FAILURE() << "message: " << shown.second.GetNarrow();
    Snapshot(*window, "porosimetry_interactive_window.png");
}

TEST_F(GraphPageWindowTest, ASampleWithoutDataOpensOnItsEditors) {
    ASSERT_NO_FATAL_FAILURE(WriteSample("empty.SMP", false));
    CContainer* window = Open("empty.SMP");
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(dynamic_cast<CPorosimetryInteractiveEditor*>(window->GetCurrentPage()), nullptr);
    // The cast above also gives null for a missing page, so this check is what proves that some
    // other page is open.
    EXPECT_NE(window->GetCurrentPage(), nullptr);
}

} // namespace
