/*
 * Checks how the report font dialog turns the user's choices into a ReportFontStyle. Each test
 * queues a callback that works the controls, then calls EditReportFont, which opens the dialog on
 * the fixture's font and returns whether it was accepted. The tests compare that font afterwards:
 * OK stores the new style, OK with the use-default box checked changes only the flag, and Cancel
 * changes nothing.
 */
#include "reportsys/gui/RptFontDialog.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/Wnd.h"

#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using NPlatform::CScriptedDialogRunner;

// The state vectors in the test of the use-default box follow this order, so index i there belongs
// to the id at index i here.
constexpr std::array<int, 16> kFontControls = {1136, 1137, 1138, 1139, 1140, 1040, 1041, 1088,
                                               1089, 1090, 1091, 1092, 1093, 1094, 1072, 1073};

class RptFontDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(10, 10, 410, 310), nullptr, 0));
        // The starting font differs from what the tests choose (not Verdana, not 13, bold), so a
        // value that was stored or wrongly kept shows up.
        font.useDefault = 0;
        font.style.face = CStr(u"Verdana");
        font.style.size = 13;
        font.style.effects = 0;
    }

    // Gives null when the id has no control or the control is not a combo box.
    static CComboBox* Combo(CDialog& dialog, int id) {
        return dynamic_cast<CComboBox*>(dialog.GetDlgItem(id));
    }

    CReportHome home;
    CWnd top;
    ReportFontStyle font;
    CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(RptFontDialogTest, TwelvePointArialStoresSizeSeventeen) {
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        CComboBox* faces = Combo(dialog, CFontDialog::kFaceList);
        // Arial may not be installed where the test runs. A negative result means the list lacks
        // it, and the name is then inserted and selected by hand.
        if (faces && faces->SelectString(-1, u"Arial") < 0) {
            faces->InsertString(0, u"Arial");
            faces->SetCurSel(0);
        }
        Combo(dialog, CFontDialog::kSizeList)->SelectString(-1, u"12");
        Combo(dialog, CFontDialog::kStyleList)->SetCurSel(2);
        dialog.SendMessage(WM_COMMAND, IDOK);
        return IDOK;
    });
    ASSERT_TRUE(EditReportFont(font, &top));
    // 12 points are 12 * 96 / 72 = 16 pixels, or 16.67 hundredths of an inch, stored as 17.
    EXPECT_EQ(font.style.size, 17);
    EXPECT_EQ(font.style.face, CStr(u"Arial"));
    EXPECT_TRUE(font.style.effects & REPORT_FONT_BOLD);
    LOGFONT back;
    font.ToLogFont(96, back);
    // Back at 96 dpi, 17 * 96 / 100 = 16.32 truncates to 16. The minus sign is the LOGFONT
    // convention for character height, as opposed to cell height.
    EXPECT_EQ(back.lfHeight, -16);
    // Comparing the whole list also proves that no second dialog was opened.
    EXPECT_EQ(runner.Dialogs(), std::vector<UINT>{CRptFontDialog::kTemplate});
}

TEST_F(RptFontDialogTest, TheUseDefaultBoxGreysTheFontControls) {
    std::vector<bool> enabledAtStart;
    std::vector<bool> enabledWhenChecked;
    std::vector<bool> enabledWhenCleared;
    const auto states = [](CDialog& dialog) {
        std::vector<bool> states;
        for (int id : kFontControls) {
            CWnd* control = dialog.GetDlgItem(id);
            // A missing control counts as disabled, which keeps the vector as long as the id list.
            states.push_back(control && control->IsWindowEnabled());
        }
        return states;
    };
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        enabledAtStart = states(dialog);
        dialog.CheckDlgButton(CRptFontDialog::kUseDefault, BST_CHECKED);
        // CheckDlgButton sets the mark without notifying the dialog, so the click is sent
        // separately; the greying depends on it.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRptFontDialog::kUseDefault, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(CRptFontDialog::kUseDefault)));
        enabledWhenChecked = states(dialog);
        dialog.CheckDlgButton(CRptFontDialog::kUseDefault, BST_UNCHECKED);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRptFontDialog::kUseDefault, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(CRptFontDialog::kUseDefault)));
        enabledWhenCleared = states(dialog);
        // Checked again, and OK: only the flag changes.
        dialog.CheckDlgButton(CRptFontDialog::kUseDefault, BST_CHECKED);
        // No click was sent after the last check mark, so the size list is still enabled and takes
        // 48. OK must go by the box itself and leave the stored size at 13.
        Combo(dialog, CFontDialog::kSizeList)->SelectString(-1, u"48");
        dialog.SendMessage(WM_COMMAND, IDOK);
        return IDOK;
    });
    const ReportFontStyle before = font;
    ASSERT_TRUE(EditReportFont(font, &top));
    // Compared after the dialog has closed, from the states recorded while it was open.
    for (std::size_t i = 0; i < kFontControls.size(); ++i) {
        // 1093 is no control of the template; the others follow the box.
        if (kFontControls[i] == 1093)
            continue;
        EXPECT_TRUE(enabledAtStart[i]) << kFontControls[i];
        EXPECT_FALSE(enabledWhenChecked[i]) << kFontControls[i];
        EXPECT_TRUE(enabledWhenCleared[i]) << kFontControls[i];
    }
    EXPECT_EQ(font.useDefault, 1);
    EXPECT_EQ(font.style.size, before.style.size);
    EXPECT_EQ(font.style.face, before.style.face);
}

TEST_F(RptFontDialogTest, CancelChangesNothing) {
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        Combo(dialog, CFontDialog::kSizeList)->SelectString(-1, u"48");
        dialog.CheckDlgButton(CRptFontDialog::kUseDefault, BST_CHECKED);
        // The full click is sent, so the dialog has reacted to both changes before Cancel has to
        // discard them.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CRptFontDialog::kUseDefault, BN_CLICKED),
                           reinterpret_cast<LPARAM>(dialog.GetDlgItem(CRptFontDialog::kUseDefault)));
        dialog.SendMessage(WM_COMMAND, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_FALSE(EditReportFont(font, &top));
    EXPECT_EQ(font.useDefault, 0);
    EXPECT_EQ(font.style.size, 13);
}

} // namespace
