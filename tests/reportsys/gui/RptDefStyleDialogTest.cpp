/*
 * Drives the default style dialog without a user. Each test queues a callback on the scripted
 * runner, and RunDefaultStyleDialog then opens the dialog and hands it to that callback, which
 * sends the commands a user would cause. The checks cover what Close keeps or drops, which message
 * a failed save gives, and what a successful save leaves on disk and in the curve defaults. The
 * font style table and the curve defaults outlive a single dialog, so the fixture resets both
 * around each test.
 */
#include "reportsys/gui/RptDefStyleDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/FontDialog.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/Wnd.h"
#include "reportsys/style/CurveDefaults.h"
#include "reportsys/style/FontStyleTable.h"
#include "reportsys/style/UserDataFile.h"

#include "ReportTestSupport.h"
#include "app/MessageRecorder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using NPlatform::CScriptedDialogRunner;

class RptDefStyleDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetFontStyleTable();
        ResetCurveDefaults();
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310), nullptr, 0));
    }
    void TearDown() override {
        ResetFontStyleTable();
        ResetCurveDefaults();
    }

    // The style dialog changes style 1 to 24-point type through the font dialog.
    void ChangeFirstStyleTo24Points() {
        // This only queues the script, so it has to be called before the font dialog is opened.
        // The -1 makes SelectString search the size list from its first entry.
        runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
            dynamic_cast<CComboBox*>(dialog.GetDlgItem(CFontDialog::kSizeList))->SelectString(-1, u"24");
            dialog.SendMessage(WM_COMMAND, IDOK);
            return IDOK;
        });
    }

    // A folder where the file would go, in the program folder and in the user's.
    static void BlockFile(const char* name) {
        // A folder under the file's own name cannot be opened for writing. Both places are blocked
        // so that neither can take the file.
        std::filesystem::create_directories(NReportFiles::ProgramCopy(name));
        std::filesystem::create_directories(NReportFiles::UserCopy(name));
    }

    CReportHome home;
    CWnd top;
    CScriptedDialogRunner runner;
    // Built from the runner and declared after it, so it is destroyed while the runner still
    // exists.
    NPlatform::CScopedDialogRunner scoped{runner};
    CMessageRecorder messages;
};

TEST_F(RptDefStyleDialogTest, CloseDropsAChangeWhenTheFileExistsAndKeepsItWhenNot) {
    EnsureFontStyleTable();
    const std::int32_t before = FontStyleTable()[1].size;
    // The pass without a file has to come first: both passes share one home, and the second writes
    // the file into it.
    for (bool fileExists : {false, true}) {
        ResetFontStyleTable();
        EnsureFontStyleTable();
        if (fileExists) {
            ASSERT_TRUE(SaveFontStyleTable());
        }
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            auto& styles = dynamic_cast<CRptDefStyleDialog&>(dialog);
            // Scripts nest here: this callback runs inside the style dialog and queues the next
            // one for the font dialog that ChangeFont opens.
            ChangeFirstStyleTo24Points();
            EXPECT_TRUE(styles.ChangeFont());
            EXPECT_NE(FontStyleTable()[1].size, before) << "changed in the table at once";
            dialog.SendMessage(WM_COMMAND, CRptDefStyleDialog::kClose);
            return IDCANCEL;
        });
        // 24 points are 24 * 96 / 72 = 32 pixels, or 33.3 hundredths of an inch. Stored as 33 they
        // would come back as 31.68 pixels, short of 32; 34 gives 32.64, which truncates to 32.
        RunDefaultStyleDialog(&top);
        const std::int32_t expected = fileExists ? before : 34;
        // 24 points at 96 dpi are 32 pixels, stored as 34 hundredths of an inch (32 again).
        EXPECT_EQ(FontStyleTable()[1].size, expected) << (fileExists ? "dropped" : "kept");
    }
}

TEST_F(RptDefStyleDialogTest, AFailedSaveNamesWhatFailedAndTheDialogStaysOpen) {
    struct SCase {
        const char* blocked;
        UINT message;
    };
    for (const SCase& c : {SCase{"font.dta", CRptDefStyleDialog::kStylesNotSaved},
                           SCase{"curve.dta", CRptDefStyleDialog::kCurvesNotSaved}}) {
        // A home for this pass alone. With a shared one, the folder blocking font.dta would still
        // be there in the curve.dta pass, and both saves would fail instead of one.
        CReportHome fresh;
        BlockFile(c.blocked);
        messages.messages.clear();
        bool stayedOpen = false;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRptDefStyleDialog::kSave, BN_CLICKED),
                               reinterpret_cast<LPARAM>(dialog.GetDlgItem(CRptDefStyleDialog::kSave)));
            // Read before kClose is sent, since closing ends the dialog in either case.
            stayedOpen = !dialog.HasEnded();
            dialog.SendMessage(WM_COMMAND, CRptDefStyleDialog::kClose);
            return IDCANCEL;
        });
        RunDefaultStyleDialog(&top);
        EXPECT_TRUE(stayedOpen) << c.blocked;
        // Asserted, not just expected, because the next line indexes the first message.
        ASSERT_EQ(messages.messages.size(), 1u) << c.blocked;
        EXPECT_EQ(messages.messages[0].text, CStr(c.message));
    }
    // With both files blocked there is a single message for the two failures, not one for each.
    CReportHome fresh;
    BlockFile("font.dta");
    BlockFile("curve.dta");
    messages.messages.clear();
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRptDefStyleDialog::kSave, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(CRptDefStyleDialog::kSave)));
        dialog.SendMessage(WM_COMMAND, CRptDefStyleDialog::kClose);
        return IDCANCEL;
    });
    RunDefaultStyleDialog(&top);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].text, CStr(CRptDefStyleDialog::kNothingSaved));
}

TEST_F(RptDefStyleDialogTest, SaveWritesBothFilesAndTheCurveDefaults) {
    INT_PTR result = 0;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        dialog.SetDlgItemText(CRptDefStyleDialog::kLineWidth, u"5");
        // Text without a digit, so the frame width should stay at 1, the value it has after the
        // reset in SetUp.
        dialog.SetDlgItemText(CRptDefStyleDialog::kFrameWidth, u"x");
        dynamic_cast<CComboBox*>(dialog.GetDlgItem(CRptDefStyleDialog::kFill))->SetCurSel(2);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRptDefStyleDialog::kSave, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(CRptDefStyleDialog::kSave)));
        // A dialog still open after Save gives -1, and a callback that never ran leaves 0. Neither
        // equals IDOK, so both fail the check below.
        result = dialog.HasEnded() ? dialog.EndResult() : -1;
        return result;
    });
    RunDefaultStyleDialog(&top);
    EXPECT_EQ(result, IDOK);
    EXPECT_TRUE(messages.messages.empty());
    // Tests for a regular file, as a folder of that name would satisfy a plain existence check.
    EXPECT_TRUE(std::filesystem::is_regular_file(NReportFiles::ProgramCopy("font.dta")));
    EXPECT_TRUE(std::filesystem::is_regular_file(NReportFiles::ProgramCopy("curve.dta")));
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    EXPECT_EQ(defaults.defaultLineWidth, 5);
    EXPECT_EQ(defaults.frameWidth, 1) << "no digit keeps the value";
    EXPECT_EQ(defaults.defaultFill, CurveFillFromListIndex(2));
}

} // namespace
