// The history of twelve samples on screen: the surface with its reversed sample axis and its
// logarithmic grid axis, saved as a picture to look at.
#include "tests/hgreports/summary/SummarySamples.h"

#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/history/T3SPCPSDHistory.h"
#include "spc/history/T3SPCPSDHistoryPrint.h"
#include "spc/variables/SPCVarList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

class T3SPCPSDHistoryPictureTest : public CSummarySampleFixture {
protected:
    // The view is a child of top, so it is destroyed before the fixture and the members go. The
    // handle is checked because the test can stop before the view is created.
    void TearDown() override {
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        CSummarySampleFixture::TearDown();
    }

    CWnd top;
    CReportTypeWin view{CReportTypeWin::kModeItems};
};

TEST_F(T3SPCPSDHistoryPictureTest, TwelveSamplesOnScreen) {
    auto report = std::make_unique<CT3SPCPSDHistory>(
        nullptr, CFileSpec::NullSpec(), std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec()),
        nullptr);
    for (int i = 0; i < 12; ++i) {
        // Counting from 10 keeps all the names at two digits, s10 to s21, so their order as text
        // is the order of their numbers.
        const std::string name = "s" + std::to_string(10 + i) + ".SMP";
        // Runs from 0.5 for the first sample to 1.6 for the twelfth, so the surface rises steadily
        // along the sample axis.
        const double scale = 0.5 + 0.1 * i;
        WriteSample(name, [scale](double k) {
            NSummaryTest::SCurve curve = NSummaryTest::SampleA(k);
            for (SPoint& p : curve.intrusion)
                p.volume *= scale;
            for (SPoint& p : curve.extrusion)
                p.volume *= scale;
            return curve;
        });
        report->GetSamples().AddSampleFile(Spec(name));
    }
    report->rangeKind = CT3SPCPSDHistory::kOverPoreSize;
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"History"));
    CInteruptFunc* job = report->Generate(type, &model);
    auto* history = dynamic_cast<CT3SPCPSDHistoryPrint*>(job);
    ASSERT_NE(history, nullptr);
    // The graph exists after the first step; its pointer is kept because the view is looked up by
    // the graph's id and name later.
    job = job->Step();
    CReportGraphData* graph = history->GetGraph();
    ASSERT_NE(graph, nullptr);
    // A job still set after 1000 steps fails the assertion below instead of blocking the test.
    for (int steps = 0; job && steps < 1000; ++steps)
        job = job->Step();
    ASSERT_EQ(job, nullptr);
    ASSERT_EQ(graph->GetSurface()->GetColumnCount(), 12);

    ASSERT_TRUE(top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 760), nullptr, 0));
    // The finished report is attached before the window is created, and top has to exist by then
    // as its parent.
    view.Attach(type);
    ASSERT_TRUE(view.Create(u"", CRect(0, 0, 980, 740), &top));
    NPlatform::ActivateForTest(&top);
    NPlatform::ProcessUiEvents();
    // Looked up after the pending events have been handled. The cast gives null if the item's view
    // is missing or of another kind.
    auto* win = dynamic_cast<CReportGraphWin*>(view.FindItemView(graph->GetId(), graph->GetName()));
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->GetSurfaceView(), nullptr);
    // Checks that the picture could be saved, not what it shows; that is left to whoever opens it.
    EXPECT_TRUE(win->SaveImage(::testing::TempDir() + "spc_history_twelve_samples.png"));
}

} // namespace
