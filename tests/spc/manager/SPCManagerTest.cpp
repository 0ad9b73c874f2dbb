// The SPC manager over a fresh program folder with the main frame and its menu hub: the SPC file
// from the first start, the edit command and its greying for a restricted user, the editor run
// from the menu, and the end of its subscriptions.
#include "tests/app/MainFrameFixture.h"

#include "app/ProgramFile.h"
#include "app/shell/T2FileSubsystem.h"
#include "core/catalogue/FileManager.h"
#include "core/storage/SubsetFile.h"
#include "platform/controls/Button.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "spc/control/ControlGraphEdit.h"
#include "spc/control/SPCControlEdit.h"
#include "spc/manager/SPCManager.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCOptionsEditor.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"
#include "tests/core/SubsetFileFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Counts the file-error messages that name one file.
class CFileErrorCounter : public IUserMessageService {
public:
    explicit CFileErrorCounter(std::string path) : m_path(std::move(path)) {}
    int Show(int /*kind*/, const CStr& text, HWND /*parent*/, DWORD /*flags*/) override {
        if (std::string(text.GetNarrow()).find(m_path) != std::string::npos)
            ++count;
        return 0;
    }
    int count = 0;

private:
    std::string m_path;
};

std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SPCManagerTest : public CMainFrameFixture {
protected:
    void Start() {
        StartFrame();
        files = std::make_unique<CT2FileSubsystem>(CStr(u"T410"), GetProgramIniSpec());
        files->SubscribeMenuCommands(frame->GetFileSubsystemMenu());
        subscriptionsBefore = menu.GetSubscriptionCount();
        manager = CreateT3SPCManager(Folder(), &menu);
    }
    void End() {
        manager.reset();
        files.reset();
    }
    void TearDown() override {
        End();
        CMainFrameFixture::TearDown();
    }

    CStr Folder() const { return NCatalogueTest::Text(home.Path()); }
    std::string SPCPath() const { return HomeFile("SPC_DATA.dat"); }
    // The ids of the list in the SPC file, read by a list of its own once the manager is gone.
    std::vector<short> StoredIds() {
        CFileManager reader(CStr(u"T410"));
        CT3SPCVarList list(&reader, NCatalogueTest::SpecOf(SPCPath()));
        std::vector<short> ids;
        for (WORD i = 0; i < list.GetCount(); ++i)
            ids.push_back(list.GetVariable(i)->GetId());
        return ids;
    }
    bool Greyed(UINT id) {
        frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu.GetSafeHmenu()), 0);
        return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    std::unique_ptr<CT2FileSubsystem> files;
    std::unique_ptr<CT3SPCManager> manager;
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
    End();
    EXPECT_EQ(StoredIds(), (std::vector<short>{0}));
}

TEST(SPCManagerFile, AProductFamilyNamesItsFileWithHG) {
    const CTempHome home;
    CFileManager family(CStr(u"Lumivex"));
    const CStr folder = NCatalogueTest::Text(home.Path());
    EXPECT_EQ(CT3SPCManager::FileSpecFor(&family, folder).GetFileName(), CStr(u"SPC_DATAHG.dat"));
    CFileManager own(CStr(u"T410"));
    EXPECT_EQ(CT3SPCManager::FileSpecFor(&own, folder).GetFileName(), CStr(u"SPC_DATA.dat"));
}

TEST_F(SPCManagerTest, TheEditCommandIsEnabledForAnUnrestrictedUserAndTheReportsWithoutTheirKindStayGreyed) {
    Start();
    ASSERT_FALSE(files->IsRestricted());
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_FALSE(Greyed(CT3SPCManager::kEditCommand));
        for (UINT id : {8002u})
            EXPECT_TRUE(Greyed(id)) << id;
    }
}

TEST_F(SPCManagerTest, ARestrictedUserFindsTheEditCommandGreyedAtEveryMenuInitialisation) {
    WriteIni("[private]\nRestrictUser=1\n");
    Start();
    ASSERT_TRUE(files->IsRestricted());
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(Greyed(CT3SPCManager::kEditCommand));
        for (UINT id : {8002u})
            EXPECT_TRUE(Greyed(id)) << id;
    }
}

TEST_F(SPCManagerTest, TheVariablesCommandEditsTheListAndWritesItOnlyWhenConfirmed) {
    Start();
    const std::string first = FileBytes(SPCPath());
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

    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        for (int box : {101, 112, 130, 117})
            NPlatform::SimulateClick(dialog.GetDlgItem(box));
        CWnd* edit = dialog.GetDlgItem(CT3SPCOptionsEditor::kPressureEdit);
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(u"20");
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
    EXPECT_EQ(menu.GetSubscriptionCount(), subscriptionsBefore + 4);
    manager.reset();
    EXPECT_EQ(menu.GetSubscriptionCount(), subscriptionsBefore);
    // The command reaches nobody now.
    Command(CT3SPCManager::kEditCommand);
    EXPECT_TRUE(runner.Dialogs().empty());
}

TEST_F(SPCManagerTest, AnUnreadableListGivesTheOneEntryListAndTheProgramRuns) {
    {
        CSubsetFile file(nullptr, NCatalogueTest::SpecOf(SPCPath()), CHubKey{}, 2);
        ASSERT_TRUE(file.IsValid());
        NCatalogueTest::CPayloadItem item(kSPCVarListSubsetType, std::string("\x01\x05", 2));
        ASSERT_TRUE(file.WriteSubset(item));
        ASSERT_TRUE(file.Commit());
    }
    Start();
    EXPECT_EQ(manager->GetVariableList()->GetCount(), 1);
    End();
    EXPECT_EQ(StoredIds(), (std::vector<short>{0}));
}

// An SPC file this user may not write: the failure is reported once at start-up and the program
// runs on the one-entry list; a confirmed edit reports the failed write; the file stays as it was.
TEST_F(SPCManagerTest, AnSPCFileThisUserMayNotWriteIsReportedAndLeftAsItWas) {
    {
        CFileManager writer(CStr(u"T410"));
        CT3SPCManager first(&writer, Folder());
        first.GetVariableList()->AddVariable(CT3SPCVariable(100, 0, 0));
    }
    std::filesystem::permissions(SPCPath(), std::filesystem::perms(0644));
    const std::string before = FileBytes(SPCPath());
    ASSERT_EQ(StoredIds(), (std::vector<short>{0, 100}));
    const int result = NSubsetFileTest::RunAsOtherUser(home.Path(), [this] {
        CFileErrorCounter errors(SPCPath());
        IUserMessageService* previous = InstallUserMessageService(&errors);
        Start();
        int code = 0;
        if (errors.count != 1)
            code = 1;
        else if (manager->GetVariableList()->GetCount() != 1)
            code = 2;
        runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            NPlatform::SimulateClick(dialog.GetDlgItem(101));
            NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
            return IDCANCEL;
        });
        Command(CT3SPCManager::kEditCommand);
        if (code == 0 && errors.count != 2)
            code = 3;
        End();
        if (code == 0 && errors.count != 2)
            code = 4;
        InstallUserMessageService(previous);
        return code;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(FileBytes(SPCPath()), before);
}

// SPC > New Control Chart opens the report's editor (form 1141) on the list's clone: OK is refused
// without a variable and without a sample; a chart's button opens its editor (form 1142) and the
// chosen variable's name shows beside it; Cancel runs nothing.
TEST_F(SPCManagerTest, TheControlChartCommandOpensTheReportsEditor) {
    Start();
    NCatalogueTest::CMessageRecorder messages;
    manager->GetVariableList()->AddVariable(CT3SPCVariable(113, 0, 0));
    std::u16string caption;
    std::u16string name;
    bool hiddenShown = true;
    std::size_t boxesAfterFirstOk = 0;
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
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        dialog.GetDlgItem(CControlGraphEdit::kVariableCombo)->SetFocus();
        NPlatform::SimulateKey(VK_DOWN);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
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

} // namespace
