// Return pressed as soon as an analysis window opens, while Start waits for a sample, does not
// close the window: the keyboard is in the sample rows, not on a Cancel button that shows no mark
// of it. Return there chooses the row's first button, whose file dialog is answered with Cancel.
#include "tests/runs/endtoend/RunningProgram.h"

#include "forms/wizard/WizzardButtonView.h"
#include "platform/window/FileDialog.h"
#include "platform/window/WinConst.h"

namespace {

using NEndToEnd::CRunningProgram;

constexpr int kStartButton = CWizzardButtonView::kFirstButtonId + 1;
constexpr int kCancelButton = CWizzardButtonView::kFirstButtonId + 3;

class AnalysisWindowReturnKeyTest : public CRunningProgram {
protected:
    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_F(AnalysisWindowReturnKeyTest, ReturnRightAfterTheWindowOpensLeavesItOpen) {
    ASSERT_TRUE(Start("T430"));
    struct SCase {
        const char* name;
        int command;
        int kind;
    };
    const SCase cases[] = {
        {"low-pressure analysis", 30, 0},
        {"high-pressure analysis", 31, 2},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Command(c.command);
        CAnalysisFrame* window = Frame(c.kind);
        ASSERT_NE(window, nullptr) << "the window opened";
        CWnd* start = Shown(*window, kStartButton);
        ASSERT_NE(start, nullptr);
        ASSERT_FALSE(start->IsWindowEnabled()) << "Start waits for a sample";
        CWnd* focus = CWnd::GetFocus();
        ASSERT_NE(focus, nullptr) << "a control of the window has the keyboard";
        EXPECT_NE(focus->GetDlgCtrlID(), kCancelButton) << "the keyboard is not on Cancel";
        EXPECT_TRUE(window->IsChild(focus)) << "the keyboard is in the window that opened";

        NPlatform::SimulateKey(VK_RETURN);
        Settle();
        ASSERT_EQ(Frame(c.kind), window) << "Return left the window open";
        EXPECT_TRUE(window->IsWindowVisible());
    }
}

} // namespace
