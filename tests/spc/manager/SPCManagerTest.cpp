// The SPC manager over a fresh program folder with the main frame and its menu hub: the SPC file
// from the first start, the edit command and its greying for a restricted user, the editor run
// from the menu, and the end of its subscriptions.
#include "tests/app/MainFrameFixture.h"
#include "tests/spc/endtoend/SpcDialogSteps.h"

#include "app/ProgramFile.h"
#include "app/shell/T2FileSubsystem.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/storage/FAttrGroup.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileListSelector.h"
#include "forms/lists/MMListCtrlField.h"
#include "platform/controls/Button.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/dest/ReportDestSubEditor.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/control/SPCControl.h"
#include "spc/control/SPCControlEdit.h"
#include "spc/manager/SPCManager.h"
#include "spc/report/SPCReportSubEdit.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/SubsetFileFixtures.h"
#include "tests/forms/AnsweringFileDialog.h"
#include "tests/support/SelectorRead.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// The empty braces stand for the end-of-stream iterator. A file that cannot be opened gives an
// empty string and no error.
std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SPCManagerTest : public CMainFrameFixture {
protected:
    // The order matters. The frame comes first because its menu is used next, and the
    // subscriptions are counted after the file subsystem has added its own, so the difference
    // measured later belongs to the manager alone. A test that needs its own ini text writes it
    // before this call.
    void Start() {
        StartFrame();
        files = std::make_unique<CT2FileSubsystem>(CStr(u"T410"), GetProgramIniSpec());
        files->SubscribeMenuCommands(frame->GetFileSubsystemMenu());
        subscriptionsBefore = menu.GetSubscriptionCount();
        manager = CreateT3SPCManager(Folder(), &menu);
    }
    // The manager goes before the file subsystem, the reverse of their creation. Resetting an
    // empty pointer does nothing, so a test may call End itself and TearDown may call it again.
    void End() {
        manager.reset();
        files.reset();
    }
    // The manager was given the address of the fixture's menu, so it has to be gone before the
    // base class takes the frame down.
    void TearDown() override {
        End();
        CMainFrameFixture::TearDown();
    }

    CStr Folder() const { return NCatalogueTest::Text(home.Path()); }
    std::string SPCPath() const { return HomeFile("SPC_DATA.dat"); }
    // The ids of the list in the SPC file, read by a list of its own once the manager is gone.
    std::vector<short> StoredIds() {
        // A separate file manager with the same program name, so the ids come from the file and
        // not from a list still held in memory.
        CFileManager reader(CStr(u"T410"));
        CT3SPCVarList list(&reader, NCatalogueTest::SpecOf(SPCPath()));
        std::vector<short> ids;
        for (WORD i = 0; i < list.GetCount(); ++i)
            ids.push_back(list.GetVariable(i)->GetId());
        return ids;
    }
    // The list of the SPC file that another user may only read.
    static std::vector<short> ReadOnlyFileIds() { return {0, 100, 113, 115, 118, 123, 127}; }
    // The frame first gets WM_INITMENU, the message sent when a menu is about to open, so the
    // commands are brought up to date before the state is read. Reading the state alone would show
    // what the previous initialisation left.
    bool Greyed(UINT id) {
        frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu.GetSafeHmenu()), 0);
        return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    std::unique_ptr<CT2FileSubsystem> files;
    std::unique_ptr<CT3SPCManager> manager;
    // Count taken in Start just before the manager is created.
    std::size_t subscriptionsBefore = 0;
};

TEST_F(SPCManagerTest, TheFirstStartLeavesTheOneEntryListInTheSPCFile) {
    ASSERT_FALSE(std::filesystem::exists(SPCPath()));
    Start();
    EXPECT_TRUE(std::filesystem::exists(SPCPath()));
    EXPECT_EQ(manager->GetFileSpec().GetFileName(), CStr(u"SPC_DATA.dat"));
    ASSERT_NE(manager->GetVariableList(), nullptr);
    EXPECT_EQ(manager->GetVariableList()->GetCount(), 1);
    EXPECT_NE(manager->GetMaker(), nullptr);
    // The manager is ended first so that the list read next is what it left on disk.
    End();
    EXPECT_EQ(StoredIds(), (std::vector<short>{0}));
}

// Needs no frame or menu, as FileSpecFor is called without a manager object. The name given to the
// file manager decides: T410 gets the plain file name, the other name gets the HG one.
TEST(SPCManagerFile, AProductFamilyNamesItsFileWithHG) {
    const CTempHome home;
    CFileManager family(CStr(u"Lumivex"));
    const CStr folder = NCatalogueTest::Text(home.Path());
    EXPECT_EQ(CT3SPCManager::FileSpecFor(&family, folder).GetFileName(), CStr(u"SPC_DATAHG.dat"));
    CFileManager own(CStr(u"T410"));
    EXPECT_EQ(CT3SPCManager::FileSpecFor(&own, folder).GetFileName(), CStr(u"SPC_DATA.dat"));
}

TEST_F(SPCManagerTest, TheEditCommandAndTheThreeReportCommandsAreEnabledForAnUnrestrictedUser) {
    Start();
    ASSERT_FALSE(files->IsRestricted());
    // The second pass shows that initialising the menu again does not change the states.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(Greyed(CT3SPCManager::kEditCommand));
        for (UINT id : {8002u, 8003u, 8004u})
            EXPECT_FALSE(Greyed(id)) << id;
    }
}

TEST_F(SPCManagerTest, ARestrictedUserFindsTheEditCommandGreyedAtEveryMenuInitialisation) {
    // Written before Start, because the file subsystem is built there from the program's ini file.
    // The greying must hit the edit command alone; the three report commands stay enabled.
    WriteIni("[private]\nRestrictUser=1\n");
    Start();
    ASSERT_TRUE(files->IsRestricted());
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(Greyed(CT3SPCManager::kEditCommand));
        for (UINT id : {8002u, 8003u, 8004u})
            EXPECT_FALSE(Greyed(id)) << id;
    }
}

TEST_F(SPCManagerTest, TheVariablesCommandEditsTheListAndWritesItOnlyWhenConfirmed) {
    Start();
    const std::string first = FileBytes(SPCPath());
    // The first run changes a box and cancels. The file must stay identical byte for byte, and the
    // list in memory must still have its one entry.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(101));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    Command(CT3SPCManager::kEditCommand);
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CT3SPCOptionsEditor::kTemplateId}));
    EXPECT_EQ(FileBytes(SPCPath()), first);
    EXPECT_EQ(manager->GetVariableList()->GetCount(), 1);

    // The second run ticks four boxes, fills in the density pressure and confirms. The box numbers
    // are control ids, not variable ids: the file ends with 100, 113, 118 and 123 after the
    // initial 0. The click on OK is what confirms the edit, although the handler returns IDCANCEL.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int box : {101, 112, 130, 117})
            NPlatform::SimulateClick(dialog.GetDlgItem(box));
        NSpcDialogSteps::TypeDensityPressure(dialog, u"20");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDCANCEL;
    });
    Command(CT3SPCManager::kEditCommand);
    // Written at once: the file holds the new list while the program runs.
    EXPECT_NE(FileBytes(SPCPath()), first);
    End();
    EXPECT_EQ(StoredIds(), (std::vector<short>{0, 100, 113, 118, 123}));
}

TEST_F(SPCManagerTest, TheSubscriptionsEndWithTheManager) {
    Start();
    // The baseline already includes the file subsystem's subscriptions, so the five are the
    // manager's.
    EXPECT_EQ(menu.GetSubscriptionCount(), subscriptionsBefore + 5);
    // The manager alone is reset here. End would also remove the file subsystem, whose
    // subscriptions are part of the baseline.
    manager.reset();
    EXPECT_EQ(menu.GetSubscriptionCount(), subscriptionsBefore);
    // The command reaches nobody now.
    Command(CT3SPCManager::kEditCommand);
    EXPECT_TRUE(runner.Dialogs().empty());
}

TEST_F(SPCManagerTest, AnUnreadableListGivesTheOneEntryListAndTheProgramRuns) {
    {
        // Puts a subset of the list's type with a two-byte payload into the file before the first
        // start, so the manager finds the right entry but cannot read a list from it. The block
        // closes the file before Start opens it.
        CSubsetFile file(nullptr, NCatalogueTest::SpecOf(SPCPath()), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(kSPCVarListSubsetType, std::string("\x01\x05", 2));
        ASSERT_TRUE(file.WriteSubset(item));
        ASSERT_TRUE(file.Commit());
    }
    Start();
    EXPECT_EQ(manager->GetVariableList()->GetCount(), 1);
    End();
    // The fallback also reaches the disk: the damaged entry has given way to a list that reads
    // back as the single id 0.
    EXPECT_EQ(StoredIds(), (std::vector<short>{0}));
}

// An SPC file this user may not write: the lab's list is read and shown, the user is told once at
// start-up that changes cannot be saved, a saved control chart keeps its chart; a confirmed edit
// of the list and the chart editor's Save each tell the user why nothing was saved; the file
// stays as it was.
TEST_F(SPCManagerTest, AnSPCFileThisUserMayNotWriteShowsItsListAndTellsEveryFailedSave) {
    // This half runs as the file's owner: it writes the list and a chart, then has the disabled
    // test below run as another user, and last compares the file's bytes.
    const std::vector<short> ids = ReadOnlyFileIds();
    {
        CFileManager writer(CStr(u"T410"));
        // This manager has no menu, since it serves just to write the file. The block ends it and
        // its file manager before the file is read again.
        CT3SPCManager first(&writer, Folder());
        // Starts at 1 because a new list already holds the entry with id 0, the first of the
        // expected ids.
        for (std::size_t i = 1; i < ids.size(); ++i)
            first.GetVariableList()->AddVariable(CT3SPCVariable(ids[i], 0, 0));
        ASSERT_TRUE(first.SaveVariableList());
        CSPCControl chart(&writer, first.GetFileSpec(), first.GetVariableList()->Clone(), first.GetMaker());
        // The chart's variable 113 is also in the list; the other user's half looks for it to show
        // that a saved chart can still be read.
        chart.charts[0].SetVariable(CT3SPCVariable(113, 0, 0));
        ASSERT_TRUE(chart.SaveDefinition());
    }
    // Mode 0644 lets the owner write and others just read, which sets up the situation for the
    // other user.
    std::filesystem::permissions(SPCPath(), std::filesystem::perms(0644));
    const std::string before = FileBytes(SPCPath());
    ASSERT_EQ(StoredIds(), ids);
    // The test is found by its full name as text, so renaming it means changing this string too.
    // Its failures reach this test through the result, which must be 0.
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  home.Path(), "SPCManagerTest.DISABLED_AsAnotherUserUsesTheReadOnlySPCFile"),
              0);
    EXPECT_EQ(FileBytes(SPCPath()), before);
}

// The DISABLED_ prefix keeps it out of ordinary runs. Started directly, it cannot become the other
// user and is skipped.
TEST_F(SPCManagerTest, DISABLED_AsAnotherUserUsesTheReadOnlySPCFile) {
    if (!NSubsetFileTest::BecomeOtherUser())
        GTEST_SKIP() << "started by AnSPCFileThisUserMayNotWriteShowsItsListAndTellsEveryFailedSave";
    const CStr readOnly(19853u);
    // Must exist before Start, or the start-up message would go unrecorded.
    NCatalogueTest::CMessageRecorder messages;
    // The messages that name the SPC file (start-up tells of others too).
    const auto aboutTheFile = [&messages] {
        std::vector<CStr> texts;
        for (const auto& [kind, text] : messages.shown) {
            // Filters by message kind and file name. The result covers all messages so far, so the
            // count grows from 1 after start-up to 2 after the edit and 3 after the chart, and the
            // last entry is the newest.
            if (kind == UMK_OK && text.Find(CStr(u"SPC_DATA.dat")) >= 0)
                texts.push_back(text);
        }
        return texts;
    };
    Start();
    const CBaseSPCVarList& list = *manager->GetVariableList();
    std::vector<short> shown;
    for (WORD i = 0; i < list.GetCount(); ++i)
        shown.push_back(list.GetVariable(i)->GetId());
    EXPECT_EQ(shown, ReadOnlyFileIds());
    // One message at start-up, saying that changes cannot be saved; no file error.
    ASSERT_EQ(aboutTheFile().size(), 1u);
    EXPECT_GE(aboutTheFile()[0].Find(CStr(u"cannot be saved")), 0);
    // The variables' boxes show the list.
    bool boxOn = false;
    runner.OnNextDialog([&boxOn](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        auto* box = dynamic_cast<CButton*>(dialog.GetDlgItem(112));
        boxOn = box && box->GetCheck() == BST_CHECKED;
        // Clicking another box changes the list, which gives OK something to save and so a save
        // that can fail.
        NPlatform::SimulateClick(dialog.GetDlgItem(101));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    Command(CT3SPCManager::kEditCommand);
    EXPECT_TRUE(boxOn);
    ASSERT_EQ(aboutTheFile().size(), 2u);
    EXPECT_GE(aboutTheFile()[1].Find(readOnly), 0);
    // Built without a file manager of its own, while the manager still holds the file. It must
    // read the saved variable 113, and its failed save must return false and add one message.
    CSPCControl chart(manager->GetFileSpec(), manager->GetVariableList()->Clone(), manager->GetMaker());
    EXPECT_EQ(chart.charts[0].GetVariable().GetId(), 113);
    EXPECT_FALSE(chart.SaveDefinition());
    ASSERT_EQ(aboutTheFile().size(), 3u);
    EXPECT_GE(aboutTheFile()[2].Find(readOnly), 0);
    End();
    // Shutting down must not try to save again and tell the user a fourth time.
    EXPECT_EQ(aboutTheFile().size(), 3u);
    EndSelfChild();
}

// SPC > New Control Chart opens the report's editor (form 1141) on the list's clone: OK is refused
// without a variable and without a sample; a chart's button opens its editor (form 1142) and the
// chosen variable's name shows beside it; Cancel runs nothing.
TEST_F(SPCManagerTest, TheControlChartCommandOpensTheReportsEditor) {
    Start();
    NCatalogueTest::CMessageRecorder messages;
    // Gives the chart editor a variable to choose beside the one-entry list's initial entry.
    manager->GetVariableList()->AddVariable(CT3SPCVariable(113, 0, 0));
    std::u16string caption;
    std::u16string name;
    // Starts as the opposite of what is expected, so a handler that never ran would fail the
    // check.
    bool hiddenShown = true;
    std::size_t boxesAfterFirstOk = 0;
    // The clicks walk through the refusals in order. The first OK fails for want of a variable,
    // the chart's button then supplies one, and the second OK fails for want of a sample. The
    // message count is kept after the first OK to tie each message to its click.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        caption = dialog.GetWindowText();
        hiddenShown = dialog.GetDlgItem(CSPCControlEdit::kHidden)->IsWindowVisible() != FALSE;
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        boxesAfterFirstOk = messages.shown.size();
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCControlEdit::kChartButtons[0]));
        name = dialog.GetDlgItem(CSPCControlEdit::kChartNames[0])->GetWindowText();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::ProcessUiEvents();
        EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_control_chart_1141.png"));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    // Queued after the report editor's handler but before the command runs, because the chart
    // editor opens from inside the first handler and takes the next one in the queue.
    NSpcDialogSteps::ChooseNextChartVariable(runner);
    Command(CT3SPCManager::kControlChartCommand);
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CSPCControlEdit::kTemplateId, CControlGraphEdit::kTemplateId}));
    EXPECT_EQ(caption, u"SPC Control Chart") << NPlatform::Utf16ToUtf8(caption);
    EXPECT_FALSE(hiddenShown);
    EXPECT_EQ(boxesAfterFirstOk, 1u);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].second, CStr(CSPCControlEdit::kIdsNoVariable));
    EXPECT_EQ(messages.shown[1].second, CStr(CSPCControlEdit::kIdsNoSample));
    EXPECT_EQ(name, CT3SPCVariable(113, 0, 0).GetNameText().Value());
}

// The report editor's own controls over the SPC file the manager holds: the folder's sample files
// chosen in the selector, Save, and what a new report of the kind then shows.
class SPCReportEditorTest : public SPCManagerTest {
protected:
    // The sample folder: a folder of its own, listed first once the application names are known
    // (the program sets them at start-up; the catalogue keeps them per folder).
    void StartWithSamples() {
        // Start has to come first, since it creates both the manager whose list is extended and
        // the catalogue that gets the application names.
        Start();
        manager->GetVariableList()->AddVariable(CT3SPCVariable(113, 0, 0));
        // The last number of an entry is its category. T410 and Pycnometer share 4 and Gas
        // Analyzer has 2, which is what decides the files offered in the selector.
        files->GetCatalogue().SetIncludeList({CAppNameEntry(FATTR_APPNAME, CStr(u"T410"), 4),
                                              CAppNameEntry(FATTR_APPNAME, CStr(u"Gas Analyzer"), 2),
                                              CAppNameEntry(FATTR_APPNAME, CStr(u"Pycnometer"), 4)});
        sampleFolder = home.Path() + "/samples";
        std::filesystem::create_directories(sampleFolder);
        MakeSample("a.SMP", "T410");
        MakeSample("b.SMP", "T410");
        MakeSample("c.SMP", "Pycnometer");
        MakeSample("gas.SMP", "Gas Analyzer");
        // The added "/x" stands in for a file name, so GetFolder returns the sample folder itself
        // and not its parent.
        files->FindSelectorInfo(1).SetFolder(
            CFileSpec(NCatalogueTest::Text(sampleFolder + "/x")).GetFolder());
    }
    // Writes a subset file with one small sample entry, the application name and a status. A
    // failed ASSERT leaves this helper but not the test that called it.
    void MakeSample(const std::string& name, const std::string& application) {
        CSubsetFile file(nullptr, NCatalogueTest::SpecOf(sampleFolder + "/" + name), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(NCatalogueTest::kSample, "x");
        ASSERT_TRUE(file.WriteSubset(item));
        file.SetAttribute(FATTR_APPNAME, NCatalogueTest::Text(application));
        file.SetAttribute(FATTR_STATUS, CStr(u"1"));
        ASSERT_TRUE(file.Commit());
    }
    // The stored control chart, read beside the manager's hold.
    std::unique_ptr<CSPCControl> Stored() {
        // Gets its own clone of the list but shares the manager's maker, so the result should be
        // released before the manager ends.
        return std::make_unique<CSPCControl>(manager->GetFileSpec(), manager->GetVariableList()->Clone(),
                                             manager->GetMaker());
    }
    // Typing goes to the window with the focus, so the field is focused first. It is emptied so
    // that the new text replaces the old, and the pending events are then processed so the dialog
    // has seen the change.
    static void TypeInto(CDialog& dialog, int id, const char16_t* text) {
        CWnd* edit = dialog.GetDlgItem(id);
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(text);
        NPlatform::ProcessUiEvents();
    }
    static bool Enabled(CDialog& dialog, int id) { return dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE; }
    // The stored list as a list of its own writes it.
    std::string ListBytes() {
        // Reads the file through its own file manager and writes the list out again, which makes
        // it comparable with the bytes of the list held in memory.
        CFileManager reader(CStr(u"T410"));
        CT3SPCVarList list(&reader, NCatalogueTest::SpecOf(SPCPath()));
        std::ostringstream os(std::ios::binary);
        list.Write(os);
        return os.str();
    }

    std::string sampleFolder;
};

TEST_F(SPCReportEditorTest, SelectedSamplesAndSaveReachTheNextReportWhileTheListStays) {
    StartWithSamples();
    // Stores the added variable 113 now, because the last check compares the list in the file with
    // the one held before the command.
    ASSERT_TRUE(manager->GetVariableList()->WriteToFile(CFileSpec::NullSpec()));
    std::vector<std::string> listed;
    std::u16string selectorCaption;
    std::vector<CStr> chosen;
    std::u16string destinationFolder;
    bool titleEnabledBefore = false;
    bool titleEnabledUnchecked = true;
    // Three handlers are queued in the order the dialogs open: this editor, the sample selector,
    // the chart editor. The last two run inside this one's clicks, so moving a click here means
    // moving its handler too.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        titleEnabledBefore = Enabled(dialog, CSPCReportSubEdit::kTitle);
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kShowTitle));
        titleEnabledUnchecked = Enabled(dialog, CSPCReportSubEdit::kTitle);
        // The second click ticks the title box again, as the title field must be enabled before
        // text is typed into it.
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kShowTitle));
        TypeInto(dialog, CSPCReportSubEdit::kTitle, u"Weekly Check");
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSelectSamples));
        destinationFolder = dialog.GetDlgItem(IDC_RDEST_FOLDER)->GetWindowText();
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCControlEdit::kChartButtons[0]));
        // By date: Save stores the x-axis type chosen before it.
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCControlEdit::kFirstAxisButton + 2));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSave));
        // Leaving with Cancel after Save shows that Save alone stores the definition.
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        selectorCaption = dialog.GetWindowText();
        // The cast to a reference throws if another dialog opened here, so a wrong order of
        // handlers shows at once.
        auto& selector = dynamic_cast<CFileListSelector&>(dialog);
        // The rows are read after this wait, so that the names collected are the full list and not
        // a part of it.
        NSelectorRead::WaitUntilRead(selector);
        CMMListCtrlField& list = *selector.GetListField();
        for (int row = 0; row < list.GetItemCount(); ++row)
            listed.push_back(CStr(list.GetItemText(row, 0)).GetNarrow());
        // Adds the files one at a time, b before a. Row -1 addresses all rows, which clears the
        // selection so that Add takes just the one file. What order results is the selector's
        // affair and is kept in chosen.
        for (const char* name : {"b.SMP", "a.SMP"}) {
            list.SetItemState(-1, 0, LVIS_SELECTED);
            for (int row = 0; row < list.GetItemCount(); ++row) {
                if (CStr(list.GetItemText(row, 0)).GetNarrow() == std::string(name))
                    list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
            }
            NPlatform::ProcessUiEvents();
            NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_ADD));
            NPlatform::ProcessUiEvents();
        }
        for (const CStr& path : selector.GetEditedPaths())
            chosen.push_back(CFileSpec(path).GetFileName());
        EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_select_samples.png"));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_FSEL_OK));
        return IDOK;
    });
    NSpcDialogSteps::ChooseNextChartVariable(runner);
    // The list as it is in memory before the command, the reference for what the file must hold at
    // the end.
    std::ostringstream held(std::ios::binary);
    manager->GetVariableList()->Write(held);
    const std::string listBefore = held.str();
    Command(CT3SPCManager::kControlChartCommand);
    EXPECT_TRUE(titleEnabledBefore);
    EXPECT_FALSE(titleEnabledUnchecked);
    EXPECT_EQ(selectorCaption, u"SPC Samples for the Control Chart")
        << NPlatform::Utf16ToUtf8(selectorCaption);
    // Sorted because the check is about which files are offered, not the order of the rows.
    std::sort(listed.begin(), listed.end());
    // Files of the gas analyser (category 2) are not offered; another application of the
    // porosimeter's category is.
    EXPECT_EQ(listed, (std::vector<std::string>{"a.SMP", "b.SMP", "c.SMP"}));
    // rfind from position 0 returns 0 only when the path begins with the sample folder.
    EXPECT_EQ(CFileSpec(CStr(destinationFolder)).GetLocalPath().rfind(sampleFolder, 0), 0u)
        << NPlatform::Utf16ToUtf8(destinationFolder);

    auto stored = Stored();
    EXPECT_EQ(stored->GetTitle(), CStr(u"Weekly Check"));
    // The list in the selector's order.
    ASSERT_EQ(chosen.size(), 2u);
    ASSERT_EQ(stored->GetSamples().GetSampleCount(), 2);
    EXPECT_EQ(stored->GetSamples().GetSampleFile(0).GetFileName(), chosen[0]);
    EXPECT_EQ(stored->GetSamples().GetSampleFile(1).GetFileName(), chosen[1]);
    EXPECT_EQ(stored->charts[0].GetVariable().GetId(), 113);
    EXPECT_EQ(stored->xAxisType, CSPCSampleList::kSortDate);
    EXPECT_EQ(stored->destination.GetFileSpec().GetFolder(), files->FindSelectorInfo(1).GetFolder());
    // Released while the manager whose maker it was built with still exists.
    stored.reset();
    // The manager still holds its list, which the save left as it was.
    EXPECT_EQ(manager->GetVariableList()->GetFileStatus(), kSPCVarListMode);
    End();
    EXPECT_EQ(ListBytes(), listBefore);
}

TEST_F(SPCReportEditorTest, LeavingWithoutSaveKeepsTheStoredDefinition) {
    StartWithSamples();
    {
        // Stores a known title first, so an unchanged definition can be told from a missing one.
        // The block releases this report before the editor opens on the file.
        auto report = Stored();
        report->SetTitle(CStr(u"Stored"));
        ASSERT_TRUE(report->WriteToFile(report->GetFileSpec()));
    }
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        TypeInto(dialog, CSPCReportSubEdit::kTitle, u"Not saved");
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    Command(CT3SPCManager::kControlChartCommand);
    EXPECT_EQ(Stored()->GetTitle(), CStr(u"Stored"));
}

// A folder that does not exist in the destination's file fields: Save writes nothing; Cancel puts
// the destination back as it was when the editor opened.
TEST_F(SPCReportEditorTest, SaveWithAnErrorInTheDestinationWritesNothingAndCancelRestores) {
    StartWithSamples();
    // The report is edited directly and not through the menu, so its destination can be inspected
    // after the editor has closed.
    auto report = Stored();
    CFileSpec wildcard = NCatalogueTest::SpecOf(sampleFolder + "/*.XLS");
    report->destination.SetFileSpec(wildcard);
    report->destination.SetFileType(kExportXls);
    std::ostringstream before(std::ios::binary);
    report->destination.Write(before);
    CReportDest opened;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // Copied inside the handler, after the editor has opened but before any click, to catch
        // the file name that opening filled in.
        opened = report->destination;
        NPlatform::SimulateClick(dialog.GetDlgItem(IDC_RDEST_FILE));
        TypeInto(dialog, IDC_RDEST_FOLDER, u"/no/such/folder");
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kSave));
        EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_control_chart_1141_destination.png"));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    // Taken right before Edit, so any write by the refused Save would show as a difference.
    const std::string fileBefore = FileBytes(SPCPath());
    EXPECT_FALSE(report->Edit(frame.get()));
    EXPECT_EQ(FileBytes(SPCPath()), fileBefore);
    // The wildcard name became the report's name on opening.
    EXPECT_EQ(opened.GetFileSpec().GetFileName().CompareNoCase(CStr(u"SPCReport.XLS")), 0)
        << opened.GetFileSpec().GetFileName().GetNarrow();
    std::ostringstream now(std::ios::binary);
    report->destination.Write(now);
    // Comparing the written bytes covers the whole destination: the wildcard name is back in place
    // of SPCReport.XLS, and the click on the file choice is undone.
    EXPECT_EQ(now.str(), before.str());
    EXPECT_EQ(report->destination.GetDestination(), kDestScreen);
}

TEST_F(SPCReportEditorTest, TheLogoBrowseFillsTheLogoField) {
    StartWithSamples();
    // Answers the browse dialog with a fixed path and records how often it was asked and with
    // which masks.
    CAnsweringFileDialog shell;
    shell.Answer(CStr(u"/lab/pictures/logo.bmp"));
    auto report = Stored();
    std::u16string shown;
    const int logoControls[] = {CSPCReportSubEdit::kLogoFile, CSPCReportSubEdit::kBrowseLogo,
                                CSPCReportSubEdit::kLogoHeight, CSPCReportSubEdit::kLogoWidth};
    std::vector<bool> disabledWithoutLogo;
    std::vector<bool> enabledWithLogo;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kBrowseLogo));
        shown = dialog.GetDlgItem(CSPCReportSubEdit::kLogoFile)->GetWindowText();
        // The logo box enables its four controls.
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kShowLogo));
        for (int id : logoControls)
            disabledWithoutLogo.push_back(!Enabled(dialog, id));
        NPlatform::SimulateClick(dialog.GetDlgItem(CSPCReportSubEdit::kShowLogo));
        for (int id : logoControls)
            enabledWithLogo.push_back(Enabled(dialog, id));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    report->Edit(frame.get());
    EXPECT_EQ(shell.asked, 1);
    EXPECT_EQ(shown, u"/lab/pictures/logo.bmp");
    EXPECT_EQ(disabledWithoutLogo, std::vector<bool>(4, true));
    EXPECT_EQ(enabledWithLogo, std::vector<bool>(4, true));
    // The path stays in the report although the editor was left with Cancel, unlike the
    // destination, which Cancel puts back.
    EXPECT_EQ(report->logoFile, CStr(u"/lab/pictures/logo.bmp"));
    // Stops the test on an empty list, since front() on an empty container is undefined.
    ASSERT_FALSE(shell.masks.empty());
    EXPECT_EQ(shell.masks.front(), CStr(u"*.BMP"));
}

} // namespace
