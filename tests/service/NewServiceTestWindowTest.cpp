// A new service test made with the New button of the service-test window: until the operator
// changes something it is not a changed document, whichever view of it is shown (the chooser
// keeping the focus while its arrow keys switch), so closing it asks nothing; its Save As stays
// on offer all the while.
#include "ServiceTestControllerProgram.h"

#include "forms/editors/Container.h"
#include "forms/lists/MMComboBoxTypedField.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <gtest/gtest.h>

namespace {

using NServiceTestProgram::kLowPressureOffset;

class NewServiceTestWindowTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    CWnd* ChoicePage() const {
        CScrWindowFrame* window = ServiceFrame(kLowPressureOffset);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        return dynamic_cast<CServiceTestSelectSamplesStateView*>(view ? view->GetViewWindow() : nullptr);
    }
    CContainer* ActiveDocument() const {
        auto* main = dynamic_cast<CMDIFrameWnd*>(frame);
        return main ? dynamic_cast<CContainer*>(main->MDIGetActive()) : nullptr;
    }
    // The view chooser of the window's bar, moved one entry with the arrow key as the operator does.
    static void SwitchView(CContainer& window, UINT key) {
        CWnd* chooser = window.GetPageChooser();
        ASSERT_NE(chooser, nullptr);
        chooser->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(key);
        Settle();
    }
};

TEST_F(NewServiceTestWindowTest, AViewSwitchAloneLeavesTheNewTestUnchangedAndClosingItAsksNothing) {
    ASSERT_TRUE(StartProgram());
    Command(kLowPressureOffset);
    ASSERT_NE(ChoicePage(), nullptr);
    CWnd* newButton = ChoicePage()->GetDlgItem(CAnalysisSamplesSubEditor::kNewButton);
    ASSERT_NE(newButton, nullptr);
    NPlatform::SimulateClick(newButton);
    Settle();
    CContainer* window = ActiveDocument();
    ASSERT_NE(window, nullptr) << "the new test's window is in front";
    const HWND handle = window->GetSafeHwnd();
    EXPECT_TRUE(window->IsUntitled());
    EXPECT_FALSE(window->IsModified()) << "nothing of the operator's in it yet";
    ASSERT_NE(window->GetSaveButton(), nullptr);
    EXPECT_TRUE(window->GetSaveButton()->IsWindowEnabled()) << "Save As is on offer";

    const int firstView = window->GetPageChooser()->GetCurSel();
    ASSERT_NO_FATAL_FAILURE(SwitchView(*window, VK_DOWN));
    EXPECT_NE(window->GetPageChooser()->GetCurSel(), firstView) << "the other view is shown";
    EXPECT_EQ(CWnd::GetFocus(), window->GetPageChooser()) << "the chooser keeps the focus";
    EXPECT_FALSE(window->IsModified()) << "after a view switch";
    ASSERT_NO_FATAL_FAILURE(SwitchView(*window, VK_UP));
    EXPECT_EQ(window->GetPageChooser()->GetCurSel(), firstView);
    EXPECT_FALSE(window->IsModified()) << "after the switch back";

    const std::size_t shownBefore = messages->shown.size();
    window->SendMessage(WM_SYSCOMMAND, SC_CLOSE);
    Settle();
    EXPECT_FALSE(IsWindow(handle)) << "closed";
    EXPECT_EQ(messages->shown.size(), shownBefore) << "no question about saving";
}

} // namespace
