/*
 * Follows a table view as recorded blocks reach the table behind it. Send adds records, Pump lets
 * the frame's messages run, and Rows then tells how many the view has taken in. The tests also end
 * the view in two ways, by closing it before the frame goes and by destroying the frame alone; the
 * table must go on recording after either.
 */
#include "ServiceTestSupport.h"
#include "ViewRigSupport.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTableData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/report/ScrRptTableView.h"
#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace NServiceTest;

constexpr WORD kValues = 3;

class TableViewTest : public CRecordingFileTest {
protected:
    TableViewTest() {
        RegisterStepPrototypesT300();
        recording = recordings.Add(CStr(u"Readings"));
        recording->GetValues() = {1, 3, 7};
        NewTestFile("v.SVT");
        doc = Open("v.SVT", kRunWriteStatus);
    }
    // Members are destroyed in reverse order, which would take the item before the document; the
    // reset lets the document go first.
    ~TableViewTest() override { doc.reset(); }

    // Sends the next records, in blocks as the unit does.
    void Send(UINT count) {
        SendTestRecords(*doc->collected, 0, kValues, count, sent);
        // The next block starts where this one ended, so the record numbers run on without a gap.
        sent += count;
    }
    // -1 means there is no table or column, while 0 means a column without rows. The view must
    // exist when this is called.
    int Rows() const {
        const CReportTableData* table = view->GetTable();
        const STableColumnInfo* first = table ? table->GetColumn(0) : nullptr;
        return first && first->column ? first->column->GetValueCount() : -1;
    }
    CScrCollTableData& Table() { return *doc->collected->GetTable(0); }

    CScrNamedValues recordings{0};
    CScrNamedEntry* recording = nullptr;
    std::unique_ptr<CRecordingDoc> doc;
    CScrRptTable item{0};
    CScrRptTableView* view = nullptr;
    UINT sent = 0;
};

TEST_F(TableViewTest, TheRowsGrowWithTheTableAndAClosedViewIsToldNothing) {
    Send(30);
    NViewFrameTest::CFrameRig rig;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        view = new CScrRptTableView(&frame, CRect(0, 0, 700, 400), item, recording, &Table());
        frame.AddView(view);
    });
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->GetReportWindow(), nullptr);
    ASSERT_NE(view->GetReportWindow()->GetSafeHwnd(), nullptr);
    EXPECT_EQ(view->GetModel().GetTitle(), CStr(u"SVT Table Report Model"));
    EXPECT_EQ(view->GetTable()->GetColumnCount(), 3) << "the time since the first record and two variables";
    EXPECT_EQ(Rows(), 30);
    Send(40);
    // The row count is read only after the waiting messages have run; 30 and 40 records make 70
    // rows.
    rig.Pump();
    EXPECT_EQ(Rows(), 70) << "a new block refills the view";
    CRect client;
    view->GetClientRect(&client);
    CRect window;
    view->GetReportWindow()->GetClientRect(&window);
    // The report window has to fill the width of the view.
    EXPECT_EQ(window.Width(), client.Width());
    const std::filesystem::path picture = std::filesystem::current_path() / "service_table_view.png";
    std::filesystem::remove(picture);
    EXPECT_TRUE(view->SaveImage(picture.string()));

    view->CloseEntryView();
    EXPECT_EQ(view->GetReportWindow(), nullptr);
    Send(10);
    rig.Pump();
    // The table now holds 80 records. The 10 missing rows show that closing cut the link, while
    // the rows already made can still be read.
    EXPECT_EQ(Rows(), 70) << "a closed view follows the table no more";
    NServiceTest::DestroyRigFrame(rig);
    // The view is gone; the table must not call it (AddressSanitizer watches).
    Send(10);
    // 30 + 40 + 10 + 10 records: the table took each block, whatever state the view was in.
    EXPECT_EQ(Table().RecordCount, 90u);
}

// CloseEntryView is not called here, so destroying the frame must by itself end the view's link to
// the table.
TEST_F(TableViewTest, AViewDestroyedWithItsFrameLeavesTheTable) {
    NViewFrameTest::CFrameRig rig;
    rig.Open([&](NViewFrameTest::CTestFrame& frame) {
        view = new CScrRptTableView(&frame, CRect(0, 0, 700, 400), item, recording, &Table());
        frame.AddView(view);
    });
    ASSERT_NE(view, nullptr);
    // 0 and not -1: the columns are already there before the first record.
    EXPECT_EQ(Rows(), 0) << "nothing recorded yet";
    NServiceTest::DestroyRigFrame(rig);
    Send(5);
    EXPECT_EQ(Table().RecordCount, 5u);
}

} // namespace
