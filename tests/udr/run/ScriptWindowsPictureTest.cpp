// Pictures of the windows a script run shows: the wait window, the approval question and the
// error window with a traceback, written as PNG files to look at.
#include "ScriptTestSupport.h"

#include "forms/views/MMPostErrorDlg.h"
#include "platform/window/Wnd.h"
#include "tests/support/TempHome.h"
#include "udr/approval/ScriptApprovalDlg.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/run/ScriptWaitDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace NScriptTest;

namespace {

// Opens the windows of a script run, saves a picture of each while it is on screen and checks a
// text or an answer along with it. The modal windows go through CScriptDialogRunner, which has to
// exist before the window opens; its callbacks are the one moment when the controls can be read
// and the image taken. The error window is modeless, so its test pumps the messages itself. The
// pictures go to the test framework's temporary folder under fixed names.
std::string PicturePath(const char* name) {
    return testing::TempDir() + name;
}

TEST(ScriptWindowsPicture, WaitWindowShowsTheJobsTitle) {
    CScriptDialogRunner dialogs;
    auto job = std::make_shared<CTestScript>(std::make_shared<TSubReportList>(), CStr(u"Pore statistics :"),
                                             CStr(u"import time\ntime.sleep(1.0)\n"));
    std::string title;
    bool saved = false;
    dialogs.onWait = [&](CDialog& dialog) {
        title = U(CStr(dialog.GetDlgItem(kIdcScriptWaitTitle)->GetWindowText()));
        saved = dialog.SaveImage(PicturePath("udr_script_wait.png"));
    };
    CPyManager::Instance().Enqueue(job);
    EXPECT_TRUE(WaitForScript(job));
    EXPECT_EQ(title, "Pore statistics :");
    EXPECT_TRUE(saved);
}

TEST(ScriptWindowsPicture, ApprovalQuestionShowsTheScript) {
    CTempHome home;
    CScriptDialogRunner dialogs;
    bool saved = false;
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        saved = dialog.SaveImage(PicturePath("udr_script_approval.png"));
        return IDCANCEL;
    });
    // A refusal alone would not show that the user was asked; saved turns true only inside the
    // dialog's callback, so the two checks belong together.
    EXPECT_FALSE(MayRunScript(CStr(u"Median by volume"),
                              CStr(u"import numpy as np\nd, v = intrusion('diameter')\n"
                                   u"summary('Median').add('m', ['d50'], "
                                   u"[np.median(d)])\n"),
                              CStr(u"/home/lab/incoming/clay-0412.SMP")));
    EXPECT_TRUE(saved);
    // The approvals are one instance for the whole process, so the refusal just given is dropped
    // before another test asks.
    CScriptApprovals::Instance().ForgetRefusals();
}

TEST(ScriptWindowsPicture, ApprovalQuestionShowsHiddenCharactersAndTheWholeWarning) {
    CTempHome home;
    CScriptDialogRunner dialogs;
    bool saved = false;
    std::string warning;
    dialogs.scripted.OnNextDialog([&](CDialog& dialog) {
        warning = U(CStr(dialog.GetDlgItem(kIdcApprovalWarning)->GetWindowText()));
        saved = dialog.SaveImage(PicturePath("udr_script_approval_hidden.png"));
        return IDCANCEL;
    });
    EXPECT_FALSE(MayRunScript(CStr(u"Median by volume"),
                              CStr(u"role = 'user'\nif role != \"user\uFEFF\":\n"
                                   u"    summary('Access').add('a', ['granted'], [1])\n"),
                              CStr(u"/home/lab/incoming/clay-0412.SMP")));
    EXPECT_TRUE(saved);
    // The search is literal, dots included, and the count of 1 is the single U+FEFF in the script.
    EXPECT_NE(warning.find("<U+....>, 1 in all."), std::string::npos) << warning;
    CScriptApprovals::Instance().ForgetRefusals();
}

TEST(ScriptWindowsPicture, ErrorWindowShowsTheTraceback) {
    auto job = RunJob("x = 1\ny = 0\nz = x / y\n");
    CMMPostErrorDlg* dialog = new CMMPostErrorDlg(nullptr, job->GetMessage(), true, false);
    ASSERT_TRUE(dialog->CreateModeless(nullptr));
    // CreateModeless returns at once, so the posted messages are delivered here before the picture
    // is taken.
    NPlatform::PumpMessages();
    EXPECT_TRUE(dialog->SaveImage(PicturePath("udr_script_error.png")));
    EXPECT_NE(U(dialog->GetMessage()).find("ZeroDivisionError"), std::string::npos);
    dialog->DestroyWindow();
    NPlatform::PumpMessages();
}

} // namespace
