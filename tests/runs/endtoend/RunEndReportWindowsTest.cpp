// A run's end in the running program shows the sample's report and its summary on the screen; a
// window already open on the sample's report takes the new data in place, so that after the
// low- and then the high-pressure run one window of each title is open and it shows the
// high-pressure data.
#include "AnalysisRunRig.h"
#include "support/ReportPointTable.h"

#include "reportsys/model/ReportTypeData.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/measured/T2CollectedData.h"

#include <boost/format.hpp>

#include <algorithm>
#include <filesystem>

namespace {

using NEndToEnd::CAnalysisRunRig;

const std::string kName = "first.SMP";

class RunEndReportWindowsTest : public CAnalysisRunRig {
protected:
    static CStr ReportTitle() {
        CStr title(static_cast<UINT>(kIdsReportTitle));
        title += SampleSpec(kName).GetCompactPath(54);
        return title;
    }
    static CStr SummaryTitle() {
        return CStr(FormatFromResource(kIdsSummaryTitle) % SampleSpec(kName).GetFileName());
    }
    static WORD PointsInTheFile() {
        auto sample = CreateT2Sample(SampleSpec(kName), HUB_READ);
        return sample && sample->GetT2CollectedData()
                   ? sample->GetT2CollectedData()->GetIntrusionData().GetPointCount()
                   : 0;
    }
    // The pressures the window's pages list, page after page.
    static std::vector<std::string> PressuresShown(const CReportFrame& window) {
        std::vector<std::string> shown;
        for (const auto& page : window.GetModel()->GetReportTypes()) {
            const std::vector<std::string> texts = PointTablePressureTexts(*page);
            shown.insert(shown.end(), texts.begin(), texts.end());
        }
        return shown;
    }
    // The highest of the pressures a page lists ("1,502.39" reads 1502.39).
    static double Highest(const std::vector<std::string>& texts) {
        double highest = 0;
        for (std::string text : texts) {
            text.erase(std::remove(text.begin(), text.end(), ','), text.end());
            highest = std::max(highest, std::stod(text));
        }
        return highest;
    }
    // The one window of the title; null (and a failure) when there is none or more than one.
    CReportFrame* OnlyWindow(const CStr& title) const {
        const std::vector<CReportFrame*> windows = ReportsTitled(title);
        EXPECT_EQ(windows.size(), 1u) << title.GetNarrow();
        return windows.size() == 1 ? windows.front() : nullptr;
    }
};

TEST_F(RunEndReportWindowsTest, TheHighPressureRunShowsItsDataInTheWindowsOfTheLowPressureRun) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeRunSample(kName));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kName, "145.25", "1.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    ClickWizardButton(kCancelButton);
    Settle();
    const WORD lowPressurePoints = PointsInTheFile();
    ASSERT_GT(lowPressurePoints, 0);
    CReportFrame* report = OnlyWindow(ReportTitle());
    CReportFrame* summary = OnlyWindow(SummaryTitle());
    ASSERT_TRUE(report && summary);
    const std::vector<std::string> lowPressureListed = PressuresShown(*summary);
    EXPECT_EQ(lowPressureListed.size(), lowPressurePoints);
    EXPECT_EQ(PressuresShown(*report).size(), lowPressurePoints);

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(0, kName, "145.25"));
    ASSERT_NO_FATAL_FAILURE(RunToReview());
    Settle();
    const WORD allPoints = PointsInTheFile();
    ASSERT_GT(allPoints, lowPressurePoints) << "the high-pressure points were added";

    CReportFrame* reportAfter = OnlyWindow(ReportTitle());
    CReportFrame* summaryAfter = OnlyWindow(SummaryTitle());
    ASSERT_TRUE(reportAfter && summaryAfter);
    EXPECT_EQ(reportAfter, report) << "the window that was open shows the new report";
    EXPECT_EQ(summaryAfter, summary) << "the window that was open shows the new summary";
    EXPECT_EQ(ReportFrames().size(), 2u) << "no other report window";

    // Both list every point of the file, the high-pressure ones included, and the report's
    // window still has a tab for each of its items.
    const std::vector<std::string> listed = PressuresShown(*summaryAfter);
    EXPECT_EQ(listed.size(), allPoints);
    const std::vector<std::string> tabled = PressuresShown(*reportAfter);
    EXPECT_EQ(tabled.size(), allPoints);
    EXPECT_NEAR(Highest(tabled), Highest(listed), Highest(listed) * 1e-4) << "the high-pressure end";
    EXPECT_GT(Highest(tabled), 100.0 * Highest(lowPressureListed));
    EXPECT_EQ(reportAfter->GetWindowText(), ReportTitle().Value());
    ASSERT_NE(reportAfter->GetView(), nullptr);
    EXPECT_EQ(reportAfter->GetView()->GetTabCtrl().GetItemCount(), 3);
    std::filesystem::create_directories("/tmp/hgtools/shots");
    Snapshot(*reportAfter, "/tmp/hgtools/shots/report_after_hp.png");
}

} // namespace
