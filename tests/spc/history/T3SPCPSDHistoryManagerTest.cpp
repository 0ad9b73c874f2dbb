// SPC > New Pore-Size History through the manager on the main frame: the command is enabled, opens
// the history's editor (form 19064).
#include "tests/app/MainFrameFixture.h"

#include "app/ProgramFile.h"
#include "app/shell/T2FileSubsystem.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "spc/history/T3SPCPSDHistoryEdit.h"
#include "spc/manager/SPCManager.h"
#include "spc/variables/SPCVarList.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

class T3SPCPSDHistoryManagerTest : public CMainFrameFixture {
protected:
    // Takes things down in the reverse of the order the test made them: the manager, then the file
    // subsystem, and the frame last.
    void TearDown() override {
        manager.reset();
        files.reset();
        CMainFrameFixture::TearDown();
    }
    bool HistoryGreyed() {
        // The message a window gets before its menu opens; sending it first lets the commands
        // bring their state up to date before it is read.
        frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu.GetSafeHmenu()), 0);
        return (menu.GetMenuState(CT3SPCManager::kHistoryCommand, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    std::unique_ptr<CT2FileSubsystem> files;
    std::unique_ptr<CT3SPCManager> manager;
};

TEST_F(T3SPCPSDHistoryManagerTest, TheCommandIsEnabledAndOpensTheHistorysEditor) {
    StartFrame();
    files = std::make_unique<CT2FileSubsystem>(CStr(u"T410"), GetProgramIniSpec());
    files->SubscribeMenuCommands(frame->GetFileSubsystemMenu());
    // Created on the fixture's menu once the frame and the file subsystem are in place, so its
    // commands can be reached through the frame.
    manager = CreateT3SPCManager(NCatalogueTest::Text(home.Path()), &menu);
    EXPECT_FALSE(HistoryGreyed());
    // Recorded in the callback and checked after the command, so it stays false if no editor
    // opened.
    bool firstRange = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        firstRange = dialog.GetDlgItem(CT3SPCPSDHistoryEdit::kFirstRangeButton) != nullptr;
        // Clicks the last button of the range group and then cancels, which leaves the dialog
        // without storing the choice.
        NPlatform::SimulateClick(dialog.GetDlgItem(CT3SPCPSDHistoryEdit::kLastRangeButton));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    Command(CT3SPCManager::kHistoryCommand);
    // Comparing the whole list proves that the command opened this one dialog and no second one.
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CT3SPCPSDHistoryEdit::kTemplateId}));
    EXPECT_TRUE(firstRange);
}

} // namespace
