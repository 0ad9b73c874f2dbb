// The file-list report over files the catalogue knows, and the unit menus' commands on
// service-test files with a double of the service tests.
#include "reportsys/gui/export/ListFilesReport.h"
#include "ReportTestSupport.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "support/UiSteps.h"
#include "tests/forms/AnsweringFileDialog.h"

#include "app/MainFrameBase.h"
#include "app/ReportServices.h"
#include "app/SampleServices.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/runtime/DateTime.h"
#include "forms/files/FileSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/export/ExportOptionsEditor.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "reportsys/model/ReportHeaderData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "reportsys/output/ReportDest.h"
#include "tests/app/ServiceDoubles.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

using NCatalogueTest::Text;
using NPlatform::CScriptedDialogRunner;

// Both numbers are handed to RegisterDocumentType for *.SMP in SetUp. That registration is what
// gives .SMP files a status name in the list, while .DAT and .SVT files stay without one.
constexpr WORD kSampleKind = 625;
constexpr WORD kSampleType = 626;

std::string Narrow(const CStr& text) {
    return text.GetNarrow();
}

// Handling one event can post further messages, so a single pass may leave work behind. Three
// rounds are a fixed bound, not a wait until the queues are empty.
void Pump() {
    for (int i = 0; i < 3; ++i) {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
    }
}

// Gives the tests a main window with one registered document type and four catalogued files. In
// the pairs passed to MakeFile, field 4 comes back as the description column and field 3 picks the
// status name: "32" and "8" have one, "77" has none. Notes.DAT is of no registered kind and has no
// field 3.
class FileListTest : public NCatalogueTest::CCatalogueTest {
protected:
    void SetUp() override {
        host = std::make_unique<CMainFrameBase>(128, nullptr);
        ASSERT_TRUE(host->LoadFrame(WS_OVERLAPPEDWINDOW, CStr(u"Main")));
        // The frame becomes the main window once it is loaded; TearDown takes this back after the
        // frame is gone.
        SetMainWnd(host.get());
        host->RegisterDocumentType(kSampleKind, kSampleType, CStr(u"*.SMP"), 1);
        MakeFile("First.SMP", {{1, "x"}}, {{4, "Bundle sample"}, {3, "32"}});
        MakeFile("Second.SMP", {{1, "x"}}, {{4, "Unsuitable one"}, {3, "8"}});
        MakeFile("Third.SMP", {{1, "x"}}, {{4, "No status"}, {3, "77"}});
        MakeFile("Notes.DAT", {{1, "x"}}, {{4, "Notes"}});
    }
    // Pending messages are delivered while the frame still exists. The frame is then destroyed
    // before the main window pointer is cleared, and the last pump handles what the destruction
    // itself posted.
    void TearDown() override {
        Pump();
        host.reset();
        SetMainWnd(nullptr);
        Pump();
    }

    std::unique_ptr<CMainFrameBase> host;
};

// Checks the whole shape of the list: title, header text, six columns, and one row per file in the
// order the files were passed in. Captions and status names are compared with string resources by
// number, so the test does not depend on their wording.
TEST_F(FileListTest, OneRowPerFileWithTheStatusNameOfTheRegisteredKind) {
    const auto model = MakeFileListReportModel(
        CStr(u"Listed"), {Spec("First.SMP"), Spec("Notes.DAT"), Spec("Second.SMP"), Spec("Third.SMP")},
        host.get());
    EXPECT_EQ(model->GetTitle(), CStr(1676u));
    ASSERT_EQ(model->GetReportTypes().size(), 1u);
    CReportTypeData& type = *model->GetReportTypes().front();
    EXPECT_EQ(type.GetCaption(), CStr(1676u));
    ASSERT_NE(type.GetHeader(), nullptr);
    EXPECT_EQ(type.GetHeader()->GetTitleItem()->GetText(), CStr(u"Listed"));
    CReportTableData* table = FirstTableOf(*model);
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetColumnCount(), 6);
    const UINT captions[] = {2289, 2290, 2261, 2262, 1674, 1675};
    const DWORD widths[] = {45, 150, 70, 100, 200, 120};
    for (int c = 0; c < 6; ++c) {
        STableColumnInfo* info = table->GetColumn(c);
        EXPECT_EQ(info->caption, CStr(captions[c]));
        EXPECT_EQ(info->displayWidth, widths[c]);
        // Just column 0, the row number, is right-aligned; for c = 0 both sides are true and for 1
        // to 5 both are false.
        EXPECT_EQ((info->flags & TABLE_COLUMN_RIGHT) != 0, c == 0) << c;
        EXPECT_NE(info->flags & TABLE_COLUMN_VISIBLE, 0u) << c;
    }
    struct SRow {
        const char* number;
        const char* name;
        const char* description;
        CStr status;
    };
    // The status "32" of First.SMP gives string 1513 and the "8" of Second.SMP gives 1509.
    // Third.SMP has a status the registered kind does not name and Notes.DAT has no registered
    // kind, and both end with an empty cell.
    const SRow rows[] = {{"1", "First.SMP", "Bundle sample", CStr(1513u)},
                         {"2", "Notes.DAT", "Notes", CStr()},
                         {"3", "Second.SMP", "Unsuitable one", CStr(1509u)},
                         {"4", "Third.SMP", "No status", CStr()}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(Narrow(table->GetColumn(0)->GetCellText(r)), rows[r].number);
        EXPECT_EQ(Narrow(table->GetColumn(1)->GetCellText(r)), rows[r].name);
        EXPECT_EQ(Narrow(table->GetColumn(4)->GetCellText(r)), rows[r].description);
        EXPECT_EQ(table->GetColumn(5)->GetCellText(r), rows[r].status) << r;
    }
    // The date and time of the catalogue.
    const std::int64_t modified = catalogue.GetFileLastModified(Spec("First.SMP"));
    // A time of zero would make the two comparisons below meaningless, so the test stops here in
    // that case.
    ASSERT_NE(modified, 0);
    CDateTime when(static_cast<std::time_t>(modified));
    EXPECT_EQ(table->GetColumn(2)->GetCellText(0), when.FormatDate());
    EXPECT_EQ(table->GetColumn(3)->GetCellText(0), when.FormatTime());
}

// Both files are .DAT, so no row can have a status name and column 5 loses its visible flag. The
// column itself still exists and is read by its index. The description in column 4 stays visible
// although More.DAT is made without a description.
TEST_F(FileListTest, TheStatusColumnIsHiddenWhenNoFileIsOfARegisteredKind) {
    MakeFile("More.DAT", {{1, "x"}}, {});
    const auto model = MakeFileListReportModel(CStr(u"t"), {Spec("Notes.DAT"), Spec("More.DAT")}, host.get());
    CReportTableData* table = FirstTableOf(*model);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumn(5)->flags & TABLE_COLUMN_VISIBLE, 0u);
    EXPECT_NE(table->GetColumn(4)->flags & TABLE_COLUMN_VISIBLE, 0u);
}

TEST_F(FileListTest, AStarNamedTextDestinationWritesListInItsFolder) {
    const std::filesystem::path out = std::filesystem::path(home.Path()) / "lists";
    std::filesystem::create_directories(out);
    CFileSpec spec;
    spec.SetFolder(Text(out.string()));
    // The star stands for a name the report chooses itself; the file list turns it into List and
    // the text format adds .TXT.
    spec.SetName(CStr(u"*"));
    const CReportDest dest(kDestFile, spec, 1, 1, kExportTxt, 1);
    ASSERT_TRUE(ListFilesReport(CStr(u"t"), {Spec("First.SMP"), Spec("Notes.DAT")}, dest));
    ASSERT_TRUE(std::filesystem::exists(out / "List.TXT"));
    std::ifstream in(out / "List.TXT");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // UTF-16: the ASCII letters with their zero bytes dropped.
    text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
    EXPECT_NE(text.find("First.SMP"), std::string::npos) << text;
    EXPECT_NE(text.find("Notes.DAT"), std::string::npos);
}

// ---- the unit menus' commands ----------------------------------------------------------------

// The service tests: a file whose name starts with "Bad" does not open; the others build a report
// with one text naming the file.
class CServiceTestDouble : public IServiceTestSamples {
public:
    // The double installs itself on construction and puts back the one it replaced on destruction,
    // so doubles have to be destroyed in the reverse order of their creation.
    CServiceTestDouble() : m_previous(SetServiceTestSamples(this)) {}
    ~CServiceTestDouble() override { SetServiceTestSamples(m_previous); }
    // The registered pointer is the address of this object, and a copy would restore the previous
    // samples a second time when it is destroyed.
    CServiceTestDouble(const CServiceTestDouble&) = delete;
    CServiceTestDouble& operator=(const CServiceTestDouble&) = delete;

    // The request is recorded before the name is looked at, so a refused file still counts in
    // asked. Find returns the position of the match, and 0 means the name begins with "Bad". A
    // refused file leaves the model untouched, without a title, which is how the tests recognise
    // its report.
    bool BuildReport(int variant, const CFileSpec& file, CReportModel& model) override {
        asked.emplace_back(variant, file.GetFileName());
        if (file.GetName().Find(CStr(u"Bad")) == 0)
            return false;
        model.SetTitle(file.GetFileName());
        CReportTypeData* type = model.AddReportType(file.GetFileName());
        if (CReportTextData* text = type->AddText())
            text->SetText(file.GetFileName());
        return true;
    }

    // The variant and file name of each request, in the order they came.
    std::vector<std::pair<int, CStr>> asked;

private:
    IServiceTestSamples* m_previous;
};

// Adds three .SVT files, the service-test double, the report services and a scripted dialog runner
// to the file list fixture. The runner is declared before the scope that is built from it, so the
// scope is destroyed first and never outlives the runner.
class UnitCommandsTest : public FileListTest {
protected:
    // The options dialog's answer: the reports go to files (button 1362), then OK.
    void AnswerReportsToFiles() {
        // The answer is only queued here and runs when the command opens its dialog. The events
        // are processed between the click and IDOK so that the dialog has taken the new
        // destination before it closes.
        runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            NPlatform::SimulateClick(dialog.GetDlgItem(1362));
            NPlatform::ProcessUiEvents();
            dialog.SendMessage(WM_COMMAND, IDOK);
            return IDOK;
        });
    }
    // The base set-up has to come first, since it creates the frame and the folder's catalogue
    // entries the commands work on. The previous report services are kept for TearDown.
    void SetUp() override {
        FileListTest::SetUp();
        for (const char* name : {"One.SVT", "Two.SVT", "Bad.SVT"})
            MakeFile(name, {{1, "x"}}, {});
        m_previousReports = SetReportServices(&services);
    }
    // Undoes SetUp in reverse: the services are put back first, then the frame and its windows go.
    void TearDown() override {
        SetReportServices(m_previousReports);
        FileListTest::TearDown();
    }
    // Report windows are found among the auxiliary windows of the frame, so the list is empty when
    // the reports went to files.
    std::vector<CReportFrame*> ReportFrames() const {
        return NUiSteps::WindowsOfKind<CReportFrame>(host->GetAuxiliaryWindows());
    }
    // A frame without a model gives an empty title, and so does a model whose title was never set.
    // Equal titles fall together in the set, so a test that cares about the number of reports must
    // count the frames as well.
    std::set<std::string> FrameTitles() const {
        std::set<std::string> titles;
        for (CReportFrame* frame : ReportFrames())
            titles.insert(frame->GetModel() ? Narrow(frame->GetModel()->GetTitle()) : "");
        return titles;
    }

    CServiceTestDouble tests;
    CReportServicesImpl services{nullptr};
    IReportServices* m_previousReports = nullptr;
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scope{runner};
};

// One IDOK is queued for three files, and the runner must have seen exactly one dialog. Bad.SVT is
// asked for like the others, and its untitled report is the empty string in the expected set.
TEST_F(UnitCommandsTest, SeveralFilesGiveOneOptionsDialogAndOneReportEach) {
    runner.AnswerDialog(IDOK);
    ReportServiceTestFileList(0, {Spec("One.SVT"), Spec("Two.SVT"), Spec("Bad.SVT")});
    Pump();
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{IDD_EXPORT_OPTIONS});
    EXPECT_EQ(tests.asked.size(), 3u);
    // The file that does not open still gives its empty report.
    EXPECT_EQ(ReportFrames().size(), 3u);
    EXPECT_EQ(FrameTitles(), (std::set<std::string>{"One.SVT", "Two.SVT", ""}));
}

TEST_F(UnitCommandsTest, SeveralReportsToFilesNeverOverwriteEachOther) {
    // The user sends the reports to files; two of the files share a name.
    AnswerReportsToFiles();
    // The double works from the name alone, so the test makes no file for elsewhere/One.SVT. Both
    // One.SVT files want One.REP; the second becomes One_2.REP, and Two.REP needs no number.
    ReportServiceTestFileList(0, {Spec("One.SVT"), Spec("elsewhere/One.SVT"), Spec("Two.SVT")});
    Pump();
    EXPECT_TRUE(ReportFrames().empty());
    for (const char* name : {"One.REP", "One_2.REP", "Two.REP"}) {
        CReportModel model;
        // Loading the files, rather than testing that they exist, shows that each holds a complete
        // report.
        EXPECT_TRUE(model.LoadFile(PathOf(name))) << name;
    }
}

// The dialog comes before any file is opened: after IDCANCEL the double has not been asked once.
TEST_F(UnitCommandsTest, CancellingTheOptionsDialogReportsNothing) {
    runner.AnswerDialog(IDCANCEL);
    ReportServiceTestFileList(0, {Spec("One.SVT"), Spec("Two.SVT")});
    Pump();
    EXPECT_TRUE(tests.asked.empty());
    EXPECT_TRUE(ReportFrames().empty());
}

// No answer is queued, and the empty dialog list proves that none was needed. A single file goes
// straight to a report window.
TEST_F(UnitCommandsTest, OneFileIsReportedWithoutTheOptionsDialog) {
    ReportServiceTestFileList(0, {Spec("Two.SVT")});
    Pump();
    EXPECT_TRUE(runner.Dialogs().empty());
    EXPECT_EQ(FrameTitles(), (std::set<std::string>{"Two.SVT"}));
}

// The header reads string 2093, " - " and the folder, here taken from One.SVT. As .SVT is not
// registered with the frame, the status column is hidden.
TEST_F(UnitCommandsTest, TheListOfServiceTestFilesIsTitledWithTheFolder) {
    ListServiceTestFileList({Spec("One.SVT"), Spec("Two.SVT")});
    Pump();
    ASSERT_EQ(ReportFrames().size(), 1u);
    CReportModel* model = ReportFrames().front()->GetModel();
    ASSERT_NE(model, nullptr);
    CReportTypeData& type = *model->GetReportTypes().front();
    ASSERT_NE(type.GetHeader(), nullptr);
    CStr title(2093u);
    title += CStr(u" - ");
    title += Spec("One.SVT").GetFolder();
    EXPECT_EQ(type.GetHeader()->GetTitleItem()->GetText(), title);
    CReportTableData* table = FirstTableOf(*model);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetColumn(5)->flags & TABLE_COLUMN_VISIBLE, 0u);
}

TEST_F(UnitCommandsTest, OpenReportFilesOpensEachChosenReportFile) {
    // A report file written by the report output.
    CFileSpec spec;
    spec.SetFolder(Text(Folder()));
    spec.SetName(CStr(u"Saved"));
    // The name is given without an extension; the report format adds .REP, which the next check
    // and the selector's answer rely on.
    ASSERT_TRUE(
        ListFilesReport(CStr(u"t"), {Spec("First.SMP")}, CReportDest(kDestFile, spec, 1, 1, kExportRep, 1)));
    Pump();
    ASSERT_TRUE(std::filesystem::exists(PathOf("Saved.REP")));
    // Stands in for the file selector and must exist before the command runs. It returns the paths
    // set here and counts how often it was asked.
    CAnsweringFileDialog files;
    files.paths = {Spec("Saved.REP").GetPath()};
    OpenFilesCommand(0, true);
    Pump();
    EXPECT_EQ(files.asked, 1);
    ASSERT_EQ(ReportFrames().size(), 1u);
    EXPECT_EQ(ReportFrames().front()->GetModel()->GetTitle(), CStr(1676u));

    // An empty path list plays a cancelled selector. The window from the first round is still
    // open, so the count stays at one instead of falling to zero.
    files.paths.clear();
    OpenFilesCommand(0, true);
    Pump();
    EXPECT_EQ(ReportFrames().size(), 1u) << "a cancelled selector opens nothing";
}

// Neither file has a valid start: one has no bytes, the other has plain text. Both are chosen in
// one go, so a failure on the first must not stop the second from being tried and reported.
TEST_F(UnitCommandsTest, AnEmptyOrTextFileOpensNoReportAndIsNamed) {
    std::ofstream(PathOf("Empty.REP")).close();
    std::ofstream(PathOf("Text.REP")) << "not a report\n";
    CAnsweringFileDialog files;
    files.paths = {Spec("Empty.REP").GetPath(), Spec("Text.REP").GetPath()};
    OpenFilesCommand(0, true);
    Pump();
    EXPECT_TRUE(ReportFrames().empty());
    // Counts the messages whose text contains the file name. Expecting exactly one per file
    // catches both a missing message and a repeated one.
    const auto named = [this](const char16_t* name) {
        return std::count_if(messages.shown.begin(), messages.shown.end(),
                             [name](const auto& shown) { return shown.second.Find(CStr(name)) >= 0; });
    };
    EXPECT_EQ(named(u"Empty.REP"), 1);
    EXPECT_EQ(named(u"Text.REP"), 1);
}

// Runs three cases in a row on one double: several files sent to files, one file, and a cancelled
// dialog. The recorded reports are cleared between the cases, but the runner's dialog list keeps
// growing.
TEST_F(UnitCommandsTest, OpenedSampleFilesAreReportedToTheDestinationOfTheOptionsDialog) {
    CSampleServicesDouble samples;
    // Several files: the options dialog, where the user picks a file destination.
    AnswerReportsToFiles();
    OpenServiceTestFileList({Spec("One.SVT"), Spec("Two.SVT")});
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{IDD_EXPORT_OPTIONS});
    ASSERT_EQ(samples.reports.size(), 2u);
    EXPECT_EQ(samples.reports[0].path, Spec("One.SVT").GetPath());
    EXPECT_EQ(samples.reports[1].path, Spec("Two.SVT").GetPath());
    for (const auto& report : samples.reports) {
        EXPECT_FALSE(report.single);
        EXPECT_EQ(report.destination.GetDestination(), kDestFile);
        // One report per file, named after it, in the first file's folder.
        EXPECT_EQ(report.destination.GetFileSpec().GetFolder(), Spec("One.SVT").GetFolder());
        // The star leaves the name open, so that one destination can serve several files without
        // them sharing a name.
        EXPECT_EQ(report.destination.GetFileSpec().GetName(), CStr(u"*"));
    }

    // One file: the screen, without the dialog.
    samples.reports.clear();
    OpenServiceTestFileList({Spec("Two.SVT")});
    // Still the one dialog from the first case, so the single file opened none.
    EXPECT_EQ(runner.Dialogs().size(), 1u);
    ASSERT_EQ(samples.reports.size(), 1u);
    EXPECT_TRUE(samples.reports[0].single);
    EXPECT_EQ(samples.reports[0].destination.GetDestination(), kDestScreen);

    // Cancel reports nothing.
    samples.reports.clear();
    runner.AnswerDialog(IDCANCEL);
    OpenServiceTestFileList({Spec("One.SVT"), Spec("Two.SVT")});
    EXPECT_TRUE(samples.reports.empty());
}

} // namespace
