// The error dialog made modeless, as the service-test choice, the summary editor, the report
// scripts and the analysis wizard make it: it is on screen once created, in both its forms, with
// its message and its one button, and it goes when the operator closes it.
#include "forms/views/MMPostErrorDlg.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"
#include "support/UiSteps.h"

#include <gtest/gtest.h>

namespace {

struct SPostErrorCase {
    bool shortForm;
    bool showCancel;
};

class PostErrorDlgTest : public ::testing::TestWithParam<SPostErrorCase> {
protected:
    PostErrorDlgTest() {
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600));
        main.ShowWindow(SW_SHOW);
        SetMainWnd(&main);
    }
    ~PostErrorDlgTest() override {
        SetMainWnd(nullptr);
        main.DestroyWindow();
        Settle();
    }
    static void Settle() { NUiSteps::Settle(); }

    CMDIFrameWnd main;
};

TEST_P(PostErrorDlgTest, AModelessErrorDialogIsShownOnceCreated) {
    const SPostErrorCase c = GetParam();
    bool deleted = false;
    struct CProbe : CMMPostErrorDlg {
        CProbe(CWnd* parent, bool shortForm, bool showCancel, bool* flag)
            : CMMPostErrorDlg(parent, CStr(u"The test has no steps."), shortForm, showCancel), deleted(flag) {
        }
        ~CProbe() override { *deleted = true; }
        bool* deleted;
    };
    auto* dialog = new CProbe(&main, c.shortForm, c.showCancel, &deleted);
    ASSERT_TRUE(dialog->CreateModeless(&main));
    const HWND window = dialog->GetSafeHwnd();
    Settle();
    EXPECT_TRUE(dialog->IsWindowVisible());
    ASSERT_NE(dialog->GetDlgItem(1007), nullptr);
    EXPECT_EQ(dialog->GetDlgItem(1007)->GetWindowText(), u"The test has no steps.");
    ASSERT_NE(dialog->GetDlgItem(IDOK), nullptr);
    EXPECT_TRUE(dialog->GetDlgItem(IDOK)->IsWindowVisible());
    ASSERT_NE(dialog->GetDlgItem(IDCANCEL), nullptr);
    EXPECT_EQ(dialog->GetDlgItem(IDCANCEL)->IsWindowVisible() != FALSE, c.showCancel);

    NPlatform::SimulateClick(dialog->GetDlgItem(IDOK));
    Settle();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(deleted);
}

INSTANTIATE_TEST_SUITE_P(Forms, PostErrorDlgTest,
                         ::testing::Values(SPostErrorCase{true, false}, SPostErrorCase{false, false},
                                           SPostErrorCase{true, true}));

} // namespace
