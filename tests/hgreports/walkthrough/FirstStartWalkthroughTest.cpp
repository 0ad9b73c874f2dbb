// A newcomer's first start in a program folder that run.sh prepared: the default sample it left
// there (written by the tool run.sh runs) makes every new sample report its summary, its table and
// its main graph. Without it the program's own default sample ticks nothing, as its rule for new
// report lists says, and the same steps end in "No report is selected".
#include "ReportWalkthroughFixture.h"

#include "hgreports/lists/ReportListData.h"
#include "reportsys/report/BaseReport.h"
#include "sample/base/SampleBaseStrings.h"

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

    // File > New Sample, then its Report button, as a newcomer tries it first.
    CT2Sample* NewSampleAndReport() {
        CContainer* window = NewSampleWindow();
        CT2Sample* sample = SampleOf(window);
        if (!sample || !window->GetReportButton())
            return sample;
        NPlatform::SimulateClick(window->GetReportButton());
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        return sample;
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

    CT2Sample* sample = NewSampleAndReport();
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(Ticked(*sample), (std::vector<WORD>{POSITION_SUMMARY, POSITION_TABLE, POSITION_MAIN_GRAPH}));
    EXPECT_EQ(sample->CountSelectedReports(), 3);
    EXPECT_FALSE(messages->SawString(kIdsNothingToReport));
    const std::vector<CReportFrame*> frames = ReportFrames();
    ASSERT_EQ(frames.size(), 1u);
    ASSERT_NE(frames.front()->GetModel(), nullptr);
    EXPECT_GE(frames.front()->GetModel()->GetReportTypes().size(), 3u);
}

TEST_F(FirstStartWalkthroughTest, WithoutThePreparedSampleANewListTicksNothing) {
    // The program wrote its own default sample on its first start.
    EXPECT_FALSE(ReadBytes(DefaultSamplePath()).empty());
    CT2Sample* sample = NewSampleAndReport();
    ASSERT_NE(sample, nullptr);
    EXPECT_TRUE(Ticked(*sample).empty());
    EXPECT_TRUE(messages->SawString(kIdsNothingToReport));
    EXPECT_TRUE(ReportFrames().empty());
}

} // namespace
