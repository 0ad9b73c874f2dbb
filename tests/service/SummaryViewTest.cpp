/*
 * Runs a summary sub-report view inside a test frame while blocks of records arrive behind it. The
 * expected flow is that a value placed in given is picked up when the next block is sent and the
 * rig is pumped, and then shows in the view's table. The tests check the view before any record,
 * after a block, once closed and after its frame is destroyed. The view pointer must not be used
 * after DestroyRigFrame.
 */
#include "SummaryTestSupport.h"
#include "ViewRigSupport.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "service/summary/ScrSummarySubRptView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NSummaryTest;

class SummaryViewTest : public CSummaryFileTest {
protected:
    SummaryViewTest() {
        CScrRptSummaryVar* mean = AddVariable(u"MeanT");
        mean->SetLabel(CStr(u"Mean temperature"));
        mean->SetDecimals(2);
        mean->SetShown(true);
        subReport = AddFormula(u"Temperature", u"MeanT");
        subReport->SetDecimals(4);
        subReport->SetUnits(CStr(u"C"));
        subReport->SetLimit(CScrSummarySubRpt::LimitIndex(false, 0), true, 19.0);
        subReport->SetLimit(CScrSummarySubRpt::LimitIndex(true, 0), true, 21.0);
        // 20.2995 lies between the limits 19.0 and 21.0 and needs all four decimals, so the value
        // row shows the sub-report's setting of 4 and not the 2 of the variable.
        given.Set("MeanT", 20.2995);
    }

    void Send(UINT count) {
        NServiceTest::SendTestRecords(*Data(), 0, kSummaryValues, count, sent);
        sent += count;
    }
    // Row 0 is the formula and row 1 the value. The placeholder keeps a table that is too short
    // from being read past its end and shows up in the failure text.
    std::string ValueRow() const {
        const Rows rows = TableRows(view->GetTable());
        return rows.size() > 1 ? rows[1].second : "<none>";
    }

    CScrSummarySubRpt* subReport = nullptr;
    CScrSummarySubRptView* view = nullptr;
    UINT sent = 40;
};

TEST_F(SummaryViewTest, AppendedBlocksRebuildTheTableAndAClosedViewIsToldNothing) {
    NViewFrameTest::CFrameRig rig;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        view = new CScrSummarySubRptView(&frame, CRect(0, 0, 700, 300), *subReport, &recordings, Data());
        frame.AddView(view);
    });
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetReportWindow(), nullptr);
    EXPECT_EQ(view->GetModel().GetTitle(), CStr(u"SVT 1-D Stat Report Model"));
    EXPECT_EQ(view->GetTable()->GetTitle(), CStr(u"Temperature"));
    EXPECT_EQ(TableRows(view->GetTable()).size(), 4u) << "formula, value, the shown variable, a blank row";
    EXPECT_NE(ValueRow().find("20.2995 C"), std::string::npos) << ValueRow();
    const std::filesystem::path picture = std::filesystem::current_path() / "service_summary_view.png";
    std::filesystem::remove(picture);
    EXPECT_TRUE(view->SaveImage(picture.string()));

    // 22.5 is above the limit of 21.0, so the rebuilt row must start with the limit text; rfind
    // from position 0 tests just the start.
    given.Set("MeanT", 22.5);
    Send(30);
    rig.Pump();
    EXPECT_EQ(ValueRow().rfind(Text(kIdsSummaryLimitBroken), 0), 0u) << ValueRow();
    EXPECT_NE(ValueRow().find("22.5000 C"), std::string::npos) << ValueRow();
    EXPECT_EQ(TableRows(view->GetTable()).size(), 4u) << "rebuilt, not appended to";

    view->CloseEntryView();
    EXPECT_EQ(view->GetReportWindow(), nullptr);
    // 20.0 differs from the 22.5 on show, so a view that still followed the data would give itself
    // away here.
    given.Set("MeanT", 20.0);
    Send(10);
    rig.Pump();
    EXPECT_NE(ValueRow().find("22.5000 C"), std::string::npos) << "a closed view follows the data no more";
    NServiceTest::DestroyRigFrame(rig);
    // The view is gone; the recorded data must not call it (AddressSanitizer watches).
    Send(10);
    // 40 records from the start plus 30, 10, 10 and the sends' sum is 90, so each block reached
    // the table with or without a view.
    EXPECT_EQ(Data()->GetTable(0)->RecordCount, 90u);
}

TEST_F(SummaryViewTest, AViewOverNoRecordsShowsNothingUntilTheFirstBlock) {
    doc.reset();
    NewTestFile("empty.SVT");
    doc = Open("empty.SVT", kRunWriteStatus);
    // The new file holds no records, so the next block has to start at record 0 and not at 40.
    sent = 0;
    NViewFrameTest::CFrameRig rig;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        view = new CScrSummarySubRptView(&frame, CRect(0, 0, 700, 300), *subReport, &recordings, Data());
        frame.AddView(view);
    });
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(TableRows(view->GetTable()).empty());
    Send(5);
    rig.Pump();
    EXPECT_EQ(TableRows(view->GetTable()).size(), 4u);
    NServiceTest::DestroyRigFrame(rig);
    Send(5);
}

} // namespace
