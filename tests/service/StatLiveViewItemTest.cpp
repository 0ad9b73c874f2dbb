// The live views the statistics items make for a section's view: placed on the host window's
// place, owned by the caller, and never deleting themselves when their window goes with its parent.
#include "StatTestSupport.h"
#include "ViewRigSupport.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/stats/ScrRptStatView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

namespace {

using namespace NStatTest;

class StatLiveViewItemTest : public CStatItemsLiveTest {};

// Row 0 names the variable, so the first statistic is in row 1. strtod skips the padding and stops
// at the unit. A missing row gives -1, which matches none of the expected values.
double FirstNumber(const CReportTableData* table) {
    const Rows rows = RowsOf(table);
    return rows.size() > 1 ? std::strtod(rows[1].second.c_str(), nullptr) : -1.0;
}

TEST_F(StatLiveViewItemTest, TheViewTakesTheHostsPlaceAndOutlivesItsWindow) {
    struct SCase {
        const char* name;
        CScrRptItemBase* item;
        double valueOf30; // over records 0 .. 29 (value 1 + i, one a second)
        double valueOf70;
    };
    // Values 1 .. 30 have the mean 15.5 and 1 .. 70 the mean 35.5. The slope is one a second, 60 a
    // minute, however many records there are.
    const SCase cases[] = {{"one variable: the mean", &one, 15.5, 35.5},
                           {"two variables: the slope a minute", &two, 60.0, 60.0}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases share one table, so the count and the records start afresh for each.
        sent = 0;
        Fill({});
        Send(30);
        NViewFrameTest::CFrameRig rig;
        rig.Open([](NViewFrameTest::CTestFrame&) {}, CRect(0, 0, 800, 500));
        CWnd host;
        ASSERT_TRUE(
            host.CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(20, 30, 620, 330), rig.frame, 7));
        // The rectangle passed is empty: the place has to come from the host window. The caller
        // owns the view through "made", and the pointer below only borrows it.
        std::unique_ptr<CScrRptEntryView> made =
            c.item->CreateView(rig.frame, &host, SScrRect{}, recording, &Table(), nullptr);
        auto* view = dynamic_cast<CScrRptStatView*>(made.get());
        ASSERT_NE(view, nullptr);
        rig.Pump();
        CRect place;
        view->GetWindowRect(&place);
        rig.frame->ScreenToClient(&place);
        EXPECT_EQ(place, CRect(20, 30, 620, 330));
        EXPECT_NEAR(FirstNumber(view->GetTable()), c.valueOf30, 1e-6);
        Send(40);
        EXPECT_NEAR(FirstNumber(view->GetTable()), c.valueOf70, 1e-6);

        // The host grows: the view follows when told.
        host.MoveWindow(10, 10, 700, 400, TRUE);
        view->ResizeEntryView();
        view->GetWindowRect(&place);
        rig.frame->ScreenToClient(&place);
        EXPECT_EQ(place, CRect(10, 10, 710, 410));
        CRect window;
        view->GetReportWindow()->GetClientRect(&window);
        EXPECT_EQ(window.Width(), 700);

        // The parent goes first: the view stays for its owner and follows the table no more.
        host.DestroyWindow();
        // Destroys the view's window while "made" still holds the object, so the calls below are
        // made on a living view without a window.
        NServiceTest::DestroyRigFrame(rig);
        EXPECT_EQ(view->GetSafeHwnd(), nullptr);
        EXPECT_EQ(view->GetReportWindow(), nullptr);
        Send(10);
        // A mean that still followed the table would now be 40.5, over the values 1 .. 80.
        EXPECT_NEAR(FirstNumber(view->GetTable()), c.valueOf70, 1e-6);
        made.reset();
        Send(10);
        // 30 + 40 + 10 + 10 records: the table goes on taking records after the view is deleted.
        EXPECT_EQ(Table().RecordCount, 90u);
    }
}

TEST_F(StatLiveViewItemTest, AViewOverNoTableShowsNothingAndClosesCleanly) {
    NViewFrameTest::CFrameRig rig;
    rig.Open([](NViewFrameTest::CTestFrame&) {}, CRect(0, 0, 800, 500));
    for (CScrRptItemBase* item : {static_cast<CScrRptItemBase*>(&one), static_cast<CScrRptItemBase*>(&two)}) {
        // Without a host the rectangle gives the place, and without a table there are no rows, not
        // even the one naming the variable.
        std::unique_ptr<CScrRptEntryView> view =
            item->CreateView(rig.frame, nullptr, SScrRect{0, 0, 300, 200}, recording, nullptr, nullptr);
        auto* stats = dynamic_cast<CScrRptStatView*>(view.get());
        ASSERT_NE(stats, nullptr);
        EXPECT_TRUE(RowsOf(stats->GetTable()).empty());
        // Closing drops the report window but not the object, which is still asked afterwards and
        // goes with its pointer.
        view->CloseEntryView();
        EXPECT_EQ(stats->GetReportWindow(), nullptr);
    }
}

} // namespace
