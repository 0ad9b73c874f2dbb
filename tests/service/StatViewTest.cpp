/*
 * Two statistics views share one live table and are checked through the text rows they fill.
 * Records enter with Send, Pump lets an open view take them in, and RowsOf with ViewNumber reads
 * the figures back. The tests then end the views in two ways, by closing them first or by
 * destroying the frame under them, and keep sending so that a view still attached to the table
 * would show up.
 */
#include "StatTestSupport.h"
#include "ViewRigSupport.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrRptStatView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

using namespace NStatTest;

// Gives -1.0 for a missing row, so an unfilled view fails the comparison instead of being read out
// of range.
double ViewNumber(const Rows& rows, std::size_t row) {
    return row < rows.size() ? std::strtod(rows[row].second.c_str(), nullptr) : -1.0;
}

class StatViewTest : public CStatItemsLiveTest {
protected:
    // Both views over the table, one above the other in the frame.
    void OpenBothViews(NViewFrameTest::CFrameRig& rig) {
        rig.Open([&](NViewFrameTest::CTestFrame& frame) {
            oneView = new CScrRpt1DStatView(&frame, CRect(0, 0, 600, 200), one, recording, &Table());
            frame.AddView(oneView);
            twoView = new CScrRpt2DStatView(&frame, CRect(0, 200, 600, 400), two, recording, &Table());
            frame.AddView(twoView);
        });
    }

    // Plain pointers to views that go with the frame; do not use them after DestroyRigFrame.
    CScrRpt1DStatView* oneView = nullptr;
    CScrRpt2DStatView* twoView = nullptr;
};

TEST_F(StatViewTest, BothViewsFollowTheTableUntilClosed) {
    Send(30);
    NViewFrameTest::CFrameRig rig;
    OpenBothViews(rig);
    ASSERT_NE(oneView, nullptr);
    ASSERT_NE(twoView, nullptr);
    ASSERT_NE(oneView->GetReportWindow(), nullptr);
    EXPECT_EQ(oneView->GetModel().GetTitle(), CStr(u"SVT 1-D Stat Report Model"));
    EXPECT_EQ(twoView->GetModel().GetTitle(), CStr(u"SVT 2-D Stat Report Model"));
    // Values 1 + i for the records i = 0 .. 29: the mean 15.5; one a second: slope 60 a minute.
    EXPECT_NEAR(ViewNumber(RowsOf(oneView->GetTable()), 1), 15.5, 1e-9);
    EXPECT_NEAR(ViewNumber(RowsOf(twoView->GetTable()), 1), 60.0, 1e-6);
    Send(40);
    rig.Pump();
    // The table now holds the values 1 to 70, whose mean is (1 + 70) / 2 = 35.5.
    EXPECT_NEAR(ViewNumber(RowsOf(oneView->GetTable()), 1), 35.5, 1e-9) << "a new block refills the view";
    EXPECT_EQ(RowsOf(twoView->GetTable()).size(), 2u);
    CRect client;
    oneView->GetClientRect(&client);
    CRect window;
    oneView->GetReportWindow()->GetClientRect(&window);
    EXPECT_EQ(window.Width(), client.Width());
    for (auto [view, name] : {std::pair<CMMDrawView*, const char*>{oneView, "service_stat1d_view.png"},
                              std::pair<CMMDrawView*, const char*>{twoView, "service_stat2d_view.png"}}) {
        const std::filesystem::path picture = std::filesystem::current_path() / name;
        std::filesystem::remove(picture);
        EXPECT_TRUE(view->SaveImage(picture.string()));
    }

    oneView->CloseEntryView();
    twoView->CloseEntryView();
    EXPECT_EQ(oneView->GetReportWindow(), nullptr);
    // Values 71 to 80 would raise the mean to 40.5 if the closed view still followed.
    Send(10);
    rig.Pump();
    EXPECT_NEAR(ViewNumber(RowsOf(oneView->GetTable()), 1), 35.5, 1e-9) << "a closed view follows no more";
    NServiceTest::DestroyRigFrame(rig);
    // The views are gone; the table must not call them (AddressSanitizer watches).
    Send(10);
    // 30 + 40 + 10 + 10 records: the table goes on counting without views.
    EXPECT_EQ(Table().RecordCount, 90u);
}

TEST_F(StatViewTest, ViewsDestroyedWithTheirFrameLeaveTheTable) {
    NViewFrameTest::CFrameRig rig;
    OpenBothViews(rig);
    EXPECT_TRUE(RowsOf(oneView->GetTable()).empty()) << "nothing recorded yet";
    NServiceTest::DestroyRigFrame(rig);
    Send(5);
    EXPECT_EQ(Table().RecordCount, 5u);
}

} // namespace
