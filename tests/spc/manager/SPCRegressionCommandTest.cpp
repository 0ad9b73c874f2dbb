// SPC > New Regression Report over a fresh program folder with the main frame and its menu hub:
// the command is enabled, opens the regression's editor (form 1140) on the list's clone, refuses
// OK without x and y and without a sample, and runs nothing on Cancel.
#include "tests/app/MainFrameFixture.h"

#include "app/ProgramFile.h"
#include "app/shell/T2FileSubsystem.h"
#include "platform/controls/ComboBox.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "spc/manager/SPCManager.h"
#include "spc/regression/SPCRegressionEdit.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"
#include "tests/core/CatalogueTestSupport.h"

#include <gtest/gtest.h>

namespace {

class SPCRegressionCommandTest : public CMainFrameFixture {
protected:
    void Start() {
        StartFrame();
        files = std::make_unique<CT2FileSubsystem>(CStr(u"T410"), GetProgramIniSpec());
        files->SubscribeMenuCommands(frame->GetFileSubsystemMenu());
        manager = CreateT3SPCManager(NCatalogueTest::Text(home.Path()), &menu);
    }
    void TearDown() override {
        manager.reset();
        files.reset();
        CMainFrameFixture::TearDown();
    }
    bool Greyed(UINT id) {
        frame->SendMessage(WM_INITMENU, reinterpret_cast<WPARAM>(menu.GetSafeHmenu()), 0);
        return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0;
    }

    std::unique_ptr<CT2FileSubsystem> files;
    std::unique_ptr<CT3SPCManager> manager;
};

TEST_F(SPCRegressionCommandTest, TheCommandIsEnabledAndOpensTheRegressionsEditor) {
    Start();
    EXPECT_FALSE(Greyed(CT3SPCManager::kRegressionCommand));
    NCatalogueTest::CMessageRecorder messages;
    manager->GetVariableList()->AddVariable(CT3SPCVariable(100, 0, 0));
    manager->GetVariableList()->AddVariable(CT3SPCVariable(113, 0, 0));
    std::u16string caption;
    std::size_t afterFirstOk = 0;
    int entries = 0;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        caption = dialog.GetWindowText();
        entries =
            dynamic_cast<CComboBox*>(dialog.GetDlgItem(CSPCRegressionEdit::kVariableCombos[0]))->GetCount();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        afterFirstOk = messages.shown.size();
        for (std::size_t slot : {0u, 1u}) {
            dialog.GetDlgItem(CSPCRegressionEdit::kVariableCombos[slot])->SetFocus();
            for (std::size_t step = 0; step <= slot; ++step)
                NPlatform::SimulateKey(VK_DOWN);
        }
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    Command(CT3SPCManager::kRegressionCommand);
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CSPCRegressionEdit::kTemplateId}));
    EXPECT_EQ(caption, u"SPC Regression") << NPlatform::Utf16ToUtf8(caption);
    // The empty variable and the two chosen ones: the list's clone, not an empty list.
    EXPECT_EQ(entries, 3);
    EXPECT_EQ(afterFirstOk, 1u);
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0].second, CStr(CSPCRegressionEdit::kIdsNoVariable));
    EXPECT_EQ(messages.shown[1].second, CStr(CSPCRegressionEdit::kIdsNoSample));
}

} // namespace
