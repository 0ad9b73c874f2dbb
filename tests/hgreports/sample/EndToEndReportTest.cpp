// A sample written by the test, with the table, the main graph and two linked graphs of equal
// title switched on, reported through the sample's own report, written as a report file and read
// back; its XML checked by an outside reader and the report window shown.
#include "../SampleFixture.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/table/PorosimetryTable.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "tests/reportsys/ReportViewWindow.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class EndToEndReportTest : public CHgSampleFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MakeBundleSample("e2e.SMP", SBundle{}, 3, [](CT2Sample& sample) {
            CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
            ASSERT_NE(list, nullptr);
            for (WORD p : {1, 2, 7, 11})
                list->GetAt(p)->SetEnabled(1);
            auto* main = dynamic_cast<CPorosimetryGraph*>(list->GetReport(POSITION_MAIN_GRAPH));
            ASSERT_NE(main, nullptr);
            main->SetDisplays(SHOW_EVERY_CYCLE, SHOW_EVERY_CYCLE);
        }));
        sample = OpenSample("e2e.SMP");
        ASSERT_TRUE(sample && sample->IsBound());
    }

    std::unique_ptr<CT2Sample> sample;
};

TEST_F(EndToEndReportTest, ReportFileHoldsOnePagePerItemWithHeaders) {
    CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(sample->CountSelectedReports(), 4);
    const std::string table = list->GetReport(1)->GetTitle().GetNarrow();
    const std::string main = list->GetReport(2)->GetTitle().GetNarrow();
    const std::string linked = list->GetReport(7)->GetTitle().GetNarrow();
    ASSERT_EQ(linked, std::string(list->GetReport(11)->GetTitle().GetNarrow()));

    CReportModel model;
    sample->BuildReport(model);
    const std::string path = PathOf("e2e.rpt");
    ASSERT_TRUE(model.SaveFile(path));

    CReportModel read;
    ASSERT_TRUE(read.LoadFile(path));
    EXPECT_EQ(ReportTypeNames(read), (std::vector<std::string>{table, main, linked + " 1", linked + " 2"}));
    int page = 0;
    for (const auto& type : read.GetReportTypes()) {
        EXPECT_NE(type->GetHeader(), nullptr) << page;
        ++page;
    }
    // The main graph draws every cycle: three intrusions and three extrusions.
    const auto& mainPage = *std::next(read.GetReportTypes().begin());
    const CReportGraphData* graph = nullptr;
    for (const auto& entry : mainPage->GetItems()) {
        if (auto* g = dynamic_cast<const CReportGraphData*>(entry.GetItem()))
            graph = g;
    }
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->GetCurveCount(), 6);

    const std::string xml = PathOf("e2e.xml");
    ASSERT_TRUE(read.SaveXmlFile(xml));
    const std::string command = "xmllint --noout '" + xml + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(EndToEndReportTest, ScreenshotOfTheReportWindow) {
    CReportModel model;
    sample->BuildReport(model);
    ASSERT_EQ(model.GetReportTypes().size(), 4u);
    CReportViewWindow window(model, 640, std::next(model.GetReportTypes().begin())->get());
    ASSERT_TRUE(window.IsOpen());
    // The main graph's page, as a click on its tab shows it.
    EXPECT_TRUE(window.ClickTab(1));
    const std::string path = ::testing::TempDir() + "porosimetry_report_window.png";
    ASSERT_TRUE(window.SaveImage(path));
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
