// The report of a unit's event log: the table the log's text columns make, and the log window's
// report dialog with the real destination editor, sending the report to the screen and to a file.
#include "reportsys/gui/export/EventLogReport.h"
#include "ReportTestSupport.h"
#include "app/MainFrameBase.h"
#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogConfig.h"
#include "app/instlog/InstLogFile.h"
#include "app/instlog/InstLogFrame.h"
#include "app/instlog/InstLogView.h"
#include "app/instlog/ReportLogDlg.h"
#include "core/storage/IniFile.h"
#include "forms/fields/MMField.h"
#include "forms/views/MMViewFrame.h"
#include "platform/controls/Button.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/export/LogReportServices.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

// 14 November 2023, 22:13:20 UTC. The fake clock starts from it and the log entries are dated back
// from it, so the results do not depend on the day of the run.
constexpr std::time_t kNow = 1'700'000'000;

std::string Narrow(const CStr& text) {
    return text.GetNarrow();
}

// The vectors run in parallel: index i of each one belongs to row i. Row 2, for example, is
// 11/13/2023, 8:00:00 AM, Message, Other. Keep their lengths equal when adding a row.
NInstLog::SLogReportColumns ThreeRows() {
    NInstLog::SLogReportColumns columns;
    columns.date = {CStr(u"11/14/2023"), CStr(u"11/14/2023"), CStr(u"11/13/2023")};
    columns.time = {CStr(u"10:00:00 PM"), CStr(u"9:00:00 PM"), CStr(u"8:00:00 AM")};
    columns.category = {CStr(u"Message"), CStr(u"Analysis"), CStr(u"Message")};
    columns.text = {CStr(u"Note"), CStr(u"Started"), CStr(u"Other")};
    return columns;
}

// Builds the model straight from prepared columns, without a log, window or dialog, so a failure
// here lies in the model and not in the way the columns were gathered.
TEST(EventLogReportModelTest, FourColumnsOfTheLogUnderAHeader) {
    const auto model = MakeEventLogReportModel(ThreeRows(), CStr(u"T4100123 (1)"), 0, 0);
    EXPECT_EQ(model->GetTitle(), CStr(2260u));
    ASSERT_EQ(model->GetReportTypes().size(), 1u);
    CReportTypeData& type = *model->GetReportTypes().front();
    EXPECT_EQ(type.GetCaption(), CStr(2260u));
    // Looks through the items for one of the header type. Only its presence is checked, not its
    // place among them.
    bool header = false;
    for (const auto& entry : type.GetItems())
        header = header || dynamic_cast<CReportHeaderData*>(entry.GetItem()) != nullptr;
    EXPECT_TRUE(header);
    CReportTableData* table = FirstTableOf(*model);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 4);
    // The widths for a log without numbers. The last two, 100 and 400, are the ones that change
    // when the number column is on.
    const DWORD widths[] = {70, 100, 100, 400};
    for (int c = 0; c < 4; ++c) {
        STableColumnInfo* info = table->GetColumn(c);
        // The captions are numbered in column order, from 2261 for the date to 2264 for the text.
        EXPECT_EQ(info->caption, CStr(static_cast<UINT>(2261 + c)));
        EXPECT_EQ(info->displayWidth, widths[c]);
        // Neither alignment flag may be set on a column.
        EXPECT_EQ(info->flags & (TABLE_COLUMN_CENTRED | TABLE_COLUMN_RIGHT), 0u);
    }
    EXPECT_EQ(Narrow(table->GetColumn(0)->GetCellText(2)), "11/13/2023");
    EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(0)), "10:00:00 PM");
    EXPECT_EQ(Narrow(table->GetColumn(2)->GetCellText(1)), "Analysis");
    EXPECT_EQ(Narrow(table->GetColumn(3)->GetCellText(2)), "Other");
    // Row 3 is one past the last of the three rows. Asking for it gives empty text, and the other
    // tests use this to show that a table has ended.
    EXPECT_EQ(Narrow(table->GetColumn(3)->GetCellText(3)), "");
}

// The number gets no column of its own but is appended to the category. That column grows from 100
// to 130 and the text column shrinks from 400 to 370, so together they still take 500.
TEST(EventLogReportModelTest, TheNumberColumnWidensTheCategory) {
    NInstLog::SLogReportColumns columns = ThreeRows();
    columns.numberColumn = true;
    // An empty entry does not move the numbers on.
    columns.number = {CStr(u"9"), CStr(), CStr(u" ")};
    const auto model = MakeEventLogReportModel(columns, CStr(), 0, 0);
    CReportTableData* table = FirstTableOf(*model);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumn(2)->displayWidth, 130u);
    EXPECT_EQ(table->GetColumn(3)->displayWidth, 370u);
    // The number follows the category after one space and is filled up with spaces to eight
    // characters: "9" and seven spaces.
    EXPECT_EQ(Narrow(table->GetColumn(2)->GetCellText(0)), "Message 9       ");
    // Rows without a visible number show the bare category, with no padding after it.
    EXPECT_EQ(Narrow(table->GetColumn(2)->GetCellText(1)), "Analysis");
    EXPECT_EQ(Narrow(table->GetColumn(2)->GetCellText(2)), "Message");
}

// The unit of the log: serial "T4100123", unit 2, files in the program folder's Hardware folder.
class CUnit : public NInstLog::IUnitConfig {
public:
    explicit CUnit(std::string home) : m_home(std::move(home)) {}
    CStr GetSerial() const override { return CStr(u"T4100123"); }
    CFileSpec GetHardwareFolder() const override {
        CFileSpec folder;
        folder.SetFolder(Path("/Hardware/"));
        return folder;
    }
    // The default is applied twice: once by the INI read and once more when the result is empty. A
    // key that is present with an empty value therefore also yields the default.
    void ReadUnitString(const CStr& key, CStr& out, const CStr& defaultText) const override {
        CIniFile(Ini()).GetString(CStr(u"Unit 2"), key, out, 81, defaultText);
        if (out.IsEmpty())
            out = defaultText;
    }
    // Can be const because it changes the INI file and not this object. The file is opened anew
    // for each call, so a later read sees what was written.
    void WriteUnitString(const CStr& key, const CStr& value) const override {
        CIniFile(Ini()).WriteString(CStr(u"Unit 2"), key, value);
    }
    CFileSpec GetStateFileSpec() const override { return CFileSpec(Path("/Hardware/T4100123.sst")); }
    int GetUnitNumber() const override { return 2; }

private:
    CStr Path(const std::string& tail) const {
        const std::string path = m_home + tail;
        // Widens byte by byte, which holds for ASCII paths. The home path is expected to be one.
        return CStr(std::u16string(path.begin(), path.end()));
    }
    // Lies directly in the home folder, outside Hardware. Its section name, "Unit 2", has to agree
    // with GetUnitNumber.
    CFileSpec Ini() const { return CFileSpec(Path("/unit.ini")); }
    std::string m_home;
};

// Unlike a queue of answers, step stays set and answers each modal dialog until it is replaced.
class CScriptedRunner : public NPlatform::IDialogRunner {
public:
    // Without a step a dialog is cancelled, so an unexpected one cannot block the test.
    INT_PTR RunModal(CDialog& dialog) override { return step ? step(dialog) : IDCANCEL; }
    int RunMessageBox(const NPlatform::SMessageBox&) override { return IDOK; }
    std::function<INT_PTR(CDialog&)> step;
};

// Puts a log on a temporary home folder and shows it in a real main window. The clock, the main
// window and the report services are shared by the whole process, so SetUp installs them and
// TearDown takes them out again. A test adds its entries, calls Open, sets runner.step and then
// calls OnReport on the view.
class LogReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(home.Path() + "/Hardware");
        m_previousClock = NPlatform::InstallClock(&m_clock);
        host = std::make_unique<CMainFrameBase>(128, nullptr);
        ASSERT_TRUE(host->LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main")));
        SetMainWnd(host.get());
        host->MoveWindow(0, 0, 1000, 800);
        host->ShowWindow(SW_SHOW);
        m_previousServices = NInstLog::SetLogReportServices(&services);
        unit = std::make_shared<CUnit>(home.Path());
        config = std::make_shared<CInstLogConfig>(unit);
        // The log file is made from the config and then handed back to it, so the config must
        // exist first. The log itself is created only when that data is in place.
        config->SetData(CreateInstLogFile(config));
        log = std::make_unique<CInstLog>(config);
    }

    void TearDown() override {
        // The frame works on a raw pointer to the log, so its window goes first and the log is
        // released only further down.
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        Pump();
        host.reset();
        SetMainWnd(nullptr);
        Pump();
        log.reset();
        // The services and the clock are members of this fixture. They must be uninstalled here,
        // before the members are destroyed.
        NInstLog::SetLogReportServices(m_previousServices);
        NPlatform::InstallClock(m_previousClock);
    }

    // Handling an event in one queue can put new work in the other. Repeating both passes lets
    // such follow-up work run before the test looks at the result.
    static void Pump() {
        for (int i = 0; i < 3; ++i) {
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
        }
    }

    CInstLogView* Open() {
        // Kept in the member even when CreateChild fails, so that TearDown can still find it. The
        // caller has to check for null.
        frame = new CInstLogFrame(log.get());
        if (!frame->CreateChild(CRect(0, 0, 700, 400)))
            return nullptr;
        return frame->view;
    }

    CReportHome home;
    NPlatform::CFakeClock m_clock{0, kNow};
    NPlatform::IClock* m_previousClock = nullptr;
    std::unique_ptr<CMainFrameBase> host;
    CLogReportServicesImpl services{nullptr};
    NInstLog::ILogReportServices* m_previousServices = nullptr;
    std::shared_ptr<CUnit> unit;
    std::shared_ptr<CInstLogConfig> config;
    std::unique_ptr<CInstLog> log;
    CInstLogFrame* frame = nullptr;
    CScriptedRunner runner;
    // Declared last, so the runner is uninstalled before it is destroyed.
    NPlatform::CScopedDialogRunner scoped{runner};
};

// The entries are added oldest first, at two hours, one hour and one minute before kNow. The
// report lists them newest first, so the last one added is expected in row 0 and the first in row
// 2.
TEST_F(LogReportTest, TheReportOpensOnTheScreenWithEveryAdmittedEntry) {
    log->AddEntry(0, CDateTime(kNow - 7200), CStr(u"Analysis started on port 1"), 0);
    log->AddEntry(2, CDateTime(kNow - 3600), CStr(u"Mercury refilled"), 0);
    log->AddEntry(1, CDateTime(kNow - 60), CStr(u"Transducer calibrated"), 0);
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::filesystem::path picture = std::filesystem::current_path() / "reportsys_log_report_dialog.png";
    // A picture left by an earlier run would satisfy the check at the end, so it is removed first.
    std::filesystem::remove(picture);
    runner.step = [&](CDialog& dialog) {
        // The destination editor sits on the form: its screen button is on.
        auto* screen = dynamic_cast<CButton*>(dialog.GetDlgItem(1360));
        EXPECT_NE(screen, nullptr);
        if (screen) {
            EXPECT_EQ(screen->GetCheck(), BST_CHECKED);
        }
        EXPECT_TRUE(dialog.SaveImage(picture.string()));
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // A dialog that is still open after OK counts as cancelled here. The checks on the report
        // window then show the failure.
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    };
    view->OnReport();
    Pump();
    // The new report is expected as the last auxiliary window. The cast rejects a window of
    // another type.
    const auto& windows = host->GetAuxiliaryWindows();
    ASSERT_FALSE(windows.empty());
    auto* reportFrame = dynamic_cast<CReportFrame*>(windows.back());
    ASSERT_NE(reportFrame, nullptr);
    CReportModel* model = reportFrame->GetModel();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->GetTitle(), CStr(2260u));
    CReportTableData* table = FirstTableOf(*model);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(Narrow(table->GetColumn(3)->GetCellText(0)), "Transducer calibrated");
    EXPECT_EQ(Narrow(table->GetColumn(3)->GetCellText(2)), "Analysis started on port 1");
    // An empty row 3 shows that the table holds no further entry after the three.
    EXPECT_EQ(Narrow(table->GetColumn(3)->GetCellText(3)), "");
    EXPECT_TRUE(std::filesystem::exists(picture));
}

// Drives the destination controls as a user would and then checks both the kind the view remembers
// and the file on disk.
TEST_F(LogReportTest, AFileDestinationChosenOnTheDialogWritesTheReport) {
    log->AddEntry(2, CDateTime(kNow - 60), CStr(u"A note"), 0);
    CInstLogView* view = Open();
    ASSERT_NE(view, nullptr);
    const std::string out = home.Path() + "/out";
    std::filesystem::create_directories(out);
    bool ended = false;
    std::string errors;
    runner.step = [&](CDialog& dialog) {
        // The file button comes first, then the folder and the name are filled in. The view's
        // destination kind at the end shows that this choice was taken.
        dialog.GetDlgItem(1362)->SendMessage(BM_CLICK);
        // Typed into the fields, each committed as the focus leaves it.
        auto type = [&dialog](int id, const std::u16string& text) {
            // Events are processed after the focus change and again after the text change, so each
            // step is complete before the next begins.
            dialog.GetDlgItem(id)->SetFocus();
            NPlatform::ProcessUiEvents();
            dialog.GetDlgItem(id)->SetWindowText(text.c_str());
            NPlatform::ProcessUiEvents();
        };
        type(1443, std::u16string(out.begin(), out.end()));
        type(1430, u"EventLog");
        // Moves the focus off the name field, which commits it. Sending the command alone would
        // leave the last typed text uncommitted.
        dialog.GetDlgItem(IDOK)->SetFocus();
        NPlatform::ProcessUiEvents();
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ended = dialog.HasEnded();
        // Collects the control ids of fields in error, such as "1430 ", so that a refused dialog
        // names them in the failure message.
        for (int i = 0; i < static_cast<CReportLogDlg&>(dialog).GetFieldCount(); ++i) {
            CMMField* field = static_cast<CReportLogDlg&>(dialog).GetFieldAt(i);
            if (field && field->HasError())
                errors += std::to_string(field->GetControlId()) + " ";
        }
        return ended ? dialog.EndResult() : IDCANCEL;
    };
    view->OnReport();
    Pump();
    EXPECT_TRUE(ended) << errors;
    EXPECT_EQ(view->GetDestination()->GetKind(), NInstLog::IReportDestination::kFile);
    // The name was typed without an extension, and the written file carries .REP.
    EXPECT_TRUE(std::filesystem::exists(out + "/EventLog.REP"));
}

} // namespace
