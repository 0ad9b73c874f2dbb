// The statistics items in the running program: Open Files with Reports on the installed example
// judges its temperature, and a copy with narrowed limits names the item that failed.
#include "ExampleTestSupport.h"
#include "ProgramWindowsSupport.h"
#include "ServiceTestControllerProgram.h"
#include "tests/sample/ReportTextSupport.h"

#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportModel.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceStrings.h"
#include "service/ServiceTests.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrSample.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptList.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrStatStrings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Reads the number at the front of a report cell. strtod stops at the first character that cannot
// belong to the number, so text after it is ignored; text that does not begin with a number gives
// 0.
double LeadingStatNumber(const std::string& text) {
    return std::strtod(text.c_str(), nullptr);
}

// Matches by the title's text, not by its id, and returns the first table that fits. The result is
// null when no title matches, so callers assert on it before reading rows.
const CReportTableData* StatTableTitled(const CReportTypeData& type, UINT title) {
    for (const CReportTableData* table : NReportText::Tables(type)) {
        if (table->GetTitle() == CStr(title))
            return table;
    }
    return nullptr;
}

class ServiceStatProgramTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    // The next file selector chooses the files of the folder it starts in.
    void ChooseInSelector(std::vector<std::string> names) {
        // This only registers the handler, which runs when the next dialog opens. The names are
        // captured by value because the parameter is gone by then.
        runner.OnNextDialog([names](CDialog& dialog) -> INT_PTR {
            // The cast is to a reference, so a dialog of another kind throws std::bad_cast instead
            // of being answered as a selector.
            auto& selector = dynamic_cast<CFileSelector&>(dialog);
            NPlatform::ActivateForTest(&selector);
            return NServiceTest::ConfirmSelectorFiles(selector, names);
        });
    }
    std::vector<CReportFrame*> ReportFrames() const { return NServiceTest::ReportFramesOf(frame); }
    // The report Open Files with Reports shows for the file of the service folder.
    const CReportModel* OpenWithReports(const std::string& name) {
        // The count taken before the command shows whether it opened exactly one new report frame:
        // 0 before needs 1 after. No new frame, or more than one, gives null.
        const std::size_t before = ReportFrames().size();
        // Must come before the command, whose selector would otherwise find no handler waiting for
        // it.
        ChooseInSelector({name});
        Command(CInstrumentSystemBase::kOpenServiceFilesOffset);
        const std::vector<CReportFrame*> frames = ReportFrames();
        return frames.size() == before + 1 ? frames.back()->GetModel() : nullptr;
    }
};

TEST_F(ServiceStatProgramTest, TheExampleShowsItsStatisticsAndTheyPass) {
    ASSERT_TRUE(StartProgram());
    const CReportModel* model = OpenWithReports("Example.SVT");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetReportTypes().size(), 4u);
    const CReportTypeData& summary = *model->GetReportTypes().front();
    const CReportTableData* results = StatTableTitled(summary, kIdsScrSummaryTable);
    ASSERT_NE(results, nullptr);
    for (const auto& row : NReportText::Rows(results))
        EXPECT_EQ(row.first.find("Readings"), std::string::npos) << "the statistics items pass";

    // The third report type; the size check above keeps this step within the list.
    const CReportTypeData& readings = **std::next(model->GetReportTypes().begin(), 2);
    const CReportTableData* statistics = StatTableTitled(readings, kIdsStat1DTitle);
    const CReportTableData* trend = StatTableTitled(readings, kIdsStat2DTitle);
    ASSERT_NE(statistics, nullptr);
    ASSERT_NE(trend, nullptr);
    const auto rows = NReportText::Rows(statistics);
    ASSERT_GE(rows.size(), 2u);
    // The second row's value must lie within 0.0001 of 20.2995, whatever text follows the number.
    EXPECT_NEAR(LeadingStatNumber(rows[1].second), 20.2995, 1e-4);
    const auto trendRows = NReportText::Rows(trend);
    ASSERT_GE(trendRows.size(), 2u);
    EXPECT_NEAR(LeadingStatNumber(trendRows[1].second), 0.06, 1e-4);
    Snapshot(*ReportFrames().back(), "service_statistics_page.png");
}

TEST_F(ServiceStatProgramTest, NarrowedMeanLimitsFailTheItem) {
    ASSERT_TRUE(StartProgram());
    std::filesystem::copy_file(Path("service/Example.SVT"), Path("service/Narrow.SVT"));
    {
        CStr path;
        path = Path("service/Narrow.SVT");
        // The inner block destroys this exclusively opened test before the program is asked to
        // open the same file.
        CScrSample test(0, GetFileCatalogue(), CFileSpec(path), HUB_EXCLUSIVE, true);
        ASSERT_TRUE(test.IsBound());
        // A fatal assertion inside the helper only returns from the helper; the wrapper makes it
        // end this test as well.
        ASSERT_NO_FATAL_FAILURE(NServiceTest::NarrowExampleMeanLimit(test));
    }
    const CReportModel* model = OpenWithReports("Narrow.SVT");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->GetReportTypes().size(), 4u);
    const CReportTypeData& summary = *model->GetReportTypes().front();
    const CReportTableData* readings = nullptr;
    // There is no break, so the last table with this title wins, and tables with other titles
    // leave the earlier find in place.
    for (const CReportTableData* table : NReportText::Tables(summary))
        readings = table->GetTitle() == CStr(u"Readings") ? table : readings;
    ASSERT_NE(readings, nullptr);
    const auto rows = NReportText::Rows(readings);
    // Exactly one row means that the narrowed item is the only one listed under this title.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].first, std::string(CStr(kIdsStat1DTitle).GetNarrow()) + ":");
    EXPECT_EQ(rows[0].second, std::string(CStr(kIdsScrFailed).GetNarrow()));
}

} // namespace
