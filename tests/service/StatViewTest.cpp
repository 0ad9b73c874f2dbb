#include "StatTestSupport.h"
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

constexpr WORD kViewValues = 3;

double ViewNumber(const Rows& rows, std::size_t row) {
    return row < rows.size() ? std::strtod(rows[row].second.c_str(), nullptr) : -1.0;
}

class StatViewTest : public CStatTableTest {
protected:
    StatViewTest() {
        one.GetChoice().variable = kVarC;
        one.GetEntry(CScrRpt1DStat::MEAN).selected = 1;
        one.GetEntry(CScrRpt1DStat::MEAN).decimals = CStr(u"3");
        two.GetPair().xMode = CScr2DComboBoxData::X_ELAPSED;
        two.GetPair().yVariable = kVarC;
        two.GetEntry(0).selected = 1;
    }
    // Sends the next records of the test recording (value i + 0.5 j at i seconds), in blocks.
    void Send(UINT count) {
        NServiceTest::SendTestRecords(*doc->collected, kStatTable, kViewValues, count, sent);
        sent += count;
    }

    CScrRpt1DStat one{0};
    CScrRpt2DStat two{0};
    CScrRpt1DStatView* oneView = nullptr;
    CScrRpt2DStatView* twoView = nullptr;
    UINT sent = 0;
};

TEST_F(StatViewTest, BothViewsFollowTheTableUntilClosed) {
    Send(30);
    NViewFrameTest::CFrameRig rig;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        oneView = new CScrRpt1DStatView(&frame, CRect(0, 0, 600, 200), one, recording, &Table());
        frame.AddView(oneView);
        twoView = new CScrRpt2DStatView(&frame, CRect(0, 200, 600, 400), two, recording, &Table());
        frame.AddView(twoView);
    });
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
    Send(10);
    rig.Pump();
    EXPECT_NEAR(ViewNumber(RowsOf(oneView->GetTable()), 1), 35.5, 1e-9) << "a closed view follows no more";
    rig.frame->DestroyWindow();
    rig.frame = nullptr;
    rig.Pump();
    // The views are gone; the table must not call them (AddressSanitizer watches).
    Send(10);
    EXPECT_EQ(Table().RecordCount, 90u);
}

TEST_F(StatViewTest, ViewsDestroyedWithTheirFrameLeaveTheTable) {
    NViewFrameTest::CFrameRig rig;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        oneView = new CScrRpt1DStatView(&frame, CRect(0, 0, 600, 200), one, recording, &Table());
        frame.AddView(oneView);
        twoView = new CScrRpt2DStatView(&frame, CRect(0, 200, 600, 400), two, recording, &Table());
        frame.AddView(twoView);
    });
    EXPECT_TRUE(RowsOf(oneView->GetTable()).empty()) << "nothing recorded yet";
    rig.frame->DestroyWindow();
    rig.frame = nullptr;
    rig.Pump();
    Send(5);
    EXPECT_EQ(Table().RecordCount, 5u);
}

} // namespace
