// A newcomer's first start in a program folder that run.sh prepared: the default sample it left
// there (written by the tool run.sh runs) makes every new sample report its summary, its table and
// its main graph. Without it the program's own default sample ticks nothing, as its rule for new
// report lists says, and the same steps end in "No report is selected".
#include "ReportWalkthroughFixture.h"

#include "hgreports/lists/ReportListData.h"
#include "reportsys/report/BaseReport.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/measured/CollectedDataBase.h"

#include <cstdlib>

namespace {

using namespace NSampleAppTest;

std::vector<WORD> Ticked(const CT2Sample& sample) {
    std::vector<WORD> positions;
    const CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
    for (WORD i = 0; list && i < list->GetCount(); ++i) {
        if (const CBaseReport* item = list->GetAt(i); item && item->IsEnabled())
            positions.push_back(i);
    }
    return positions;
}

std::string Quote(const std::string& text) {
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

class FirstStartWalkthroughTest : public CReportWalkthroughFixture {
protected:
    std::string DefaultSamplePath() const { return home.Path() + "/hgporo.SMP"; }

    // What run.sh runs on the program folder before the program starts.
    int PrepareProgramFolder() const {
#ifdef HGPORO_DEFAULTSAMPLE
        return std::system((Quote(HGPORO_DEFAULTSAMPLE) + " " + Quote(home.Path())).c_str());
#else
        return -1;
#endif
    }

    // File > New Sample, saved as it stands; a low- and high-pressure run of a bundle of tubes
    // then measures it, and the run's end sends the sample's report to the screen.
    std::vector<WORD> NewSampleMeasuredAndReported() {
        CContainer* window = NewSampleWindow();
        CT2Sample* sample = SampleOf(window);
        if (!sample) {
            ADD_FAILURE() << "File > New Sample made no sample";
            return {};
        }
        const std::vector<WORD> ticked = Ticked(*sample);
        const CFileSpec spec = sample->GetFileSpec();
        EXPECT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
        CloseWindow(window);
        Measure(spec);
        OpenSampleFileAndApply(spec, 0, true);
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        return ticked;
    }

private:
    static void Measure(const CFileSpec& spec) {
        std::unique_ptr<CT2Sample> sample = CreateT2Sample(spec, kRunWriteStatus);
        ASSERT_TRUE(sample && sample->IsBound() && sample->IsComplete());
        SBundle bundle;
        // Within the default penetrometer's stem.
        bundle.sampleMass = 0.2;
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(bundle.sampleMass);
        const CT2PenetrometerProp& pen = *sample->GetPenetrometerProp();
        CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        points.AddMarker(0);
        for (const SPoint& p : bundle.Points(sample->GetAnalysisCond()->GetWashburnFactor(true))) {
            const WORD i = points.GetPointCount();
            ASSERT_TRUE(points.AddPoint(i, p.pressure, CIntrusionData::ReadingFromVolume(p.volume, pen),
                                        i * 60000u, false));
        }
        sample->SetStatus(SAMPLE_HIGH_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
};

class PreparedFirstStartTest : public FirstStartWalkthroughTest {
protected:
    void SetUp() override {
        prepared = PrepareProgramFolder();
        CReportWalkthroughFixture::SetUp();
    }
    int prepared = -1;
};

TEST_F(PreparedFirstStartTest, ANewSampleReportsTheSummaryTheTableAndTheMainGraph) {
    ASSERT_EQ(prepared, 0);
    // A second run keeps the file the first wrote (and so a default sample the user edited).
    const std::string written = ReadBytes(DefaultSamplePath());
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(PrepareProgramFolder(), 0);
    EXPECT_EQ(ReadBytes(DefaultSamplePath()), written);

    EXPECT_EQ(NewSampleMeasuredAndReported(),
              (std::vector<WORD>{POSITION_SUMMARY, POSITION_TABLE, POSITION_MAIN_GRAPH}));
    EXPECT_FALSE(messages->SawString(kIdsNothingToReport));
    const std::vector<CReportFrame*> frames = ReportFrames();
    ASSERT_EQ(frames.size(), 1u);
    const CReportModel* model = frames.front()->GetModel();
    ASSERT_NE(model, nullptr);
    // The summary's page, the table's page and the main graph's page, each calculated.
    EXPECT_EQ(model->GetReportTypes().size(), 3u);
    for (const std::string& failure : FailureTexts(*model))
        ADD_FAILURE() << failure;
}

TEST_F(FirstStartWalkthroughTest, WithoutThePreparedSampleANewListTicksNothing) {
    // The program wrote its own default sample on its first start.
    EXPECT_FALSE(ReadBytes(DefaultSamplePath()).empty());
    EXPECT_TRUE(NewSampleMeasuredAndReported().empty());
    EXPECT_TRUE(messages->SawString(kIdsNothingToReport));
    EXPECT_TRUE(ReportFrames().empty());
}

} // namespace
