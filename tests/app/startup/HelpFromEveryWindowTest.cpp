// F1 in the running program opens the help from wherever the focus is: the main window, a sample
// window's field or its background, the material window, a unit's window, the analysis window,
// and modal dialogs, one with an owner and one without.
#include "tests/runs/endtoend/RunningProgram.h"

#include "app/FileCommandIds.h"
#include "forms/editors/Container.h"
#include "forms/editors/Editor.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "platform/controls/Edit.h"
#include "platform/window/Dialog.h"
#include "platform/window/HelpWindow.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using NEndToEnd::CRunningProgram;

constexpr WORD kMaterialType = 634;
constexpr int kLowPressureCommand = 30;
constexpr int kLowPressureKind = 0;
constexpr int kPasswordField = 1014;

// The first edit that can be typed into, searched through the window's children and theirs.
CEdit* FirstField(CWnd& window) {
    for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        auto* edit = dynamic_cast<CEdit*>(child);
        if (edit && edit->IsWindowVisible() && edit->IsWindowEnabled())
            return edit;
        if (CEdit* inner = FirstField(*child))
            return inner;
    }
    return nullptr;
}

class HelpFromEveryWindowTest : public CRunningProgram {
protected:
    bool HelpShown() const {
        const NPlatform::CHelpWindow* help = frame->GetHelpWindow();
        return help && help->IsShown();
    }
    void Fire(UINT command) {
        app->GetMenuHub()->Fire(frame, MENU_EVENT_COMMAND, command);
        Settle();
    }
    // F1 where the focus is now: whether the help window showed the user guide. It is closed
    // again (Escape), so that the next place starts without it.
    bool F1ShowsTheGuide() {
        NPlatform::SimulateKey(VK_F1);
        Settle();
        if (!HelpShown())
            return false;
        const bool guide = frame->GetHelpWindow()->GetTitle() == u"hgporo user guide";
        NPlatform::SimulateKey(VK_ESCAPE);
        Settle();
        EXPECT_FALSE(HelpShown()) << "Escape closes the help window";
        return guide;
    }
    // Clicks the window's first field, as the user does before typing.
    static void ClickFirstField(CWnd& window) {
        NPlatform::ActivateForTest(&window);
        CEdit* field = FirstField(window);
        ASSERT_NE(field, nullptr);
        NPlatform::SimulateClick(field);
        Settle();
        ASSERT_EQ(CWnd::GetFocus(), field);
    }
    CContainer* ActiveDocumentWindow() const { return dynamic_cast<CContainer*>(frame->MDIGetActive()); }
    CWnd* UnitWindow() const {
        for (const auto& controller : Unit()->GetControllers()) {
            if (CWnd* window = controller->GetFrame())
                return window;
        }
        return nullptr;
    }
};

TEST_F(HelpFromEveryWindowTest, F1OpensTheHelpFromEveryWindowAndDialog) {
    privateLines = "ServiceModePassword=Lab7\n";
    ASSERT_TRUE(Start("T430"));
    bool ownedDialogShowed = false;
    bool ownerlessDialogShowed = false;
    const std::vector<std::pair<std::string, std::function<void()>>> places{
        {"the main window", [this] { NPlatform::ActivateForTest(frame); }},
        {"a sample window's field",
         [this] {
             Fire(kNewSampleCommand);
             ASSERT_NE(ActiveDocumentWindow(), nullptr);
             ClickFirstField(*ActiveDocumentWindow());
         }},
        {"a sample window's background",
         [this] {
             CContainer* sample = ActiveDocumentWindow();
             ASSERT_NE(sample, nullptr);
             NPlatform::ActivateForTest(sample);
             NPlatform::SimulateClickAt(sample->GetCurrentPage(), POINT{3, 3});
             Settle();
         }},
        {"the material window's field",
         [this] {
             CContainer* material = frame->NewDocument(kMaterialType);
             ASSERT_NE(material, nullptr);
             Settle();
             ClickFirstField(*material);
         }},
        {"a unit window",
         [this] {
             CWnd* window = UnitWindow();
             ASSERT_NE(window, nullptr);
             NPlatform::ActivateForTest(window);
             NPlatform::SimulateClickAt(window, POINT{3, 3});
             Settle();
         }},
        {"the analysis window",
         [this] {
             Command(kLowPressureCommand);
             ASSERT_NE(Frame(kLowPressureKind), nullptr);
             NPlatform::ActivateForTest(Frame(kLowPressureKind));
             Settle();
         }},
    };
    for (const auto& [name, focus] : places) {
        focus();
        EXPECT_TRUE(F1ShowsTheGuide()) << name;
    }

    // The About box: owned by the main window, the focus on its OK button.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        Settle();
        ownedDialogShowed = F1ShowsTheGuide();
        return IDOK;
    });
    frame->SendMessage(WM_COMMAND, CMainFrameBase::kAboutCommand, 0);
    Settle();
    EXPECT_TRUE(ownedDialogShowed) << "the About box";

    // The service-mode password: a dialog of its own, the focus in its field.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        ClickFirstField(dialog);
        EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(kPasswordField));
        ownerlessDialogShowed = F1ShowsTheGuide();
        return IDCANCEL;
    });
    Fire(CDefaults::kServiceModeCommand);
    EXPECT_EQ(runner.Dialogs().size(), 2u);
    EXPECT_TRUE(ownerlessDialogShowed) << "the service-mode password";
}

} // namespace
