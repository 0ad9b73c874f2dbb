/*
 * Opens the graph and histogram report views in a test frame over a live recording table and
 * checks that their curves follow the records that arrive. The fixture opens a recording document
 * and Send appends records to its table 0, the same table that the views are given. The tests pump
 * messages after a Send where they expect the curves to have grown. Each test ends by destroying
 * the frame and sending more, so that the table is seen to work on without its view.
 */
#include "ServiceTestSupport.h"
#include "ViewRigSupport.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/report/ScrRptGraphView.h"
#include "service/report/ScrRptHistogramView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>

namespace {

using namespace NServiceTest;

// Must match the number of values given to the recording in the fixture.
constexpr WORD kValues = 3;

class ChartViewTest : public CRecordingFileTest {
protected:
    ChartViewTest() {
        RegisterStepPrototypesT300();
        recording = recordings.Add(CStr(u"Readings"));
        recording->GetValues() = {1, 3, 7};
        NewTestFile("c.SVT");
        doc = Open("c.SVT", kRunWriteStatus);
    }
    // Closes the document while the other members and the base fixture still exist.
    ~ChartViewTest() override { doc.reset(); }

    // Passes the running total as the start, so a later batch continues where the previous one
    // ended.
    void Send(UINT count) {
        SendTestRecords(*doc->collected, 0, kValues, count, sent);
        sent += count;
    }
    CScrCollTableData& Table() { return *doc->collected->GetTable(0); }
    static std::size_t Points(const CScrRptChartView& view, int curve) {
        return view.GetGraph()->GetCurve(curve)->GetColumn(CURVE_SLOT_Y)->GetNumbers().size();
    }
    // Adds up the bar heights, which equals the number of records that fell into a bar.
    static double Counted(const CScrRptChartView& view) {
        const auto& counts = view.GetGraph()->GetCurve(0)->GetColumn(CURVE_SLOT_Y)->GetNumbers();
        return std::accumulate(counts.begin(), counts.end(), 0.0);
    }
    static void Picture(CWnd& view, const std::string& name) {
        NViewFrameTest::CFrameRig::Pump();
        const std::filesystem::path picture = std::filesystem::current_path() / name;
        // Removes the picture of an earlier run, so a file found afterwards comes from this one.
        std::filesystem::remove(picture);
        EXPECT_TRUE(view.SaveImage(picture.string()));
    }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<CRecordingDoc> doc;
    UINT sent = 0;
};

TEST_F(ChartViewTest, TheGraphViewsCurvesGrowWithTheTableUntilItIsClosed) {
    CScrRptGraph item(0);
    // Slot 1 gets a variable but no on flag, slot 2 gets both, and the view shows two curves.
    item.GetSlot(1).variable = 1;
    item.GetSlot(2).on = 1;
    item.GetSlot(2).variable = 3;
    // Sent before the view opens, so these 20 points must be picked up from the table's existing
    // contents.
    Send(20);
    NViewFrameTest::CFrameRig rig;
    CScrRptGraphView* view = nullptr;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        view = new CScrRptGraphView(&frame, CRect(0, 0, 700, 450), item, recording, &Table());
        frame.AddView(view);
    });
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetGraphWindow(), nullptr);
    EXPECT_EQ(view->GetModel().GetTitle(), CStr(u"SVT Graph Report Model"));
    ASSERT_EQ(view->GetGraph()->GetCurveCount(), 2);
    EXPECT_EQ(Points(*view, 0), 20u);
    Send(100);
    rig.Pump();
    EXPECT_EQ(Points(*view, 0), 120u);
    EXPECT_EQ(Points(*view, 1), 120u);
    Picture(*view, "service_graph_view.png");
    // The graph lays its axes out over its window: a window wider than the view loses the right axis.
    CRect client;
    CRect graphClient;
    view->GetClientRect(&client);
    view->GetGraphWindow()->GetClientRect(&graphClient);
    EXPECT_EQ(graphClient.Size(), client.Size());
    view->CloseEntryView();
    EXPECT_EQ(view->GetGraphWindow(), nullptr);
    // Closing destroys the graph window but leaves the curve data readable, which lets the test
    // compare the point count before and after.
    const std::size_t closedWith = Points(*view, 0);
    Send(10);
    EXPECT_EQ(Points(*view, 0), closedWith) << "a closed view follows the table no more";
    NServiceTest::DestroyRigFrame(rig);
    Send(10);
    // 20 + 100 + 10 + 10 records: the table keeps counting after the view has closed and its frame
    // is gone.
    EXPECT_EQ(Table().RecordCount, 140u);
}

TEST_F(ChartViewTest, TheHistogramViewCountsEveryNewRecord) {
    CScrRptHistogram item(0);
    item.SetSlot(0, true, 1);
    item.SetRange(true, 0.0, 1000.0, 50);
    NViewFrameTest::CFrameRig rig;
    CScrRptHistogramView* view = nullptr;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        view = new CScrRptHistogramView(&frame, CRect(0, 0, 700, 450), item, recording, &Table());
        frame.AddView(view);
    });
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetModel().GetTitle(), CStr(u"SVT Histogram Report Model"));
    EXPECT_EQ(Points(*view, 0), 0u) << "nothing before the first records";
    Send(300);
    rig.Pump();
    // The sum reaches 300 only if no record is skipped or counted twice.
    EXPECT_EQ(Counted(*view), 300.0);
    Picture(*view, "service_histogram_view.png");
    NServiceTest::DestroyRigFrame(rig);
    Send(10);
    EXPECT_EQ(Table().RecordCount, 310u);
}

} // namespace
