/*
 * Drives edits, buttons, labels and a status bar in live dialogs through simulated keys, clicks
 * and pastes, and checks both the resulting state and the notifications the parent receives. Most
 * tests share a fixture that opens template 60001 with a logging dialog; some put a logging edit
 * in place of control 101, writing to the same log, so that the order between control and parent
 * can be compared. The colour, status bar and multi-line tests build their own parents from other
 * templates. Focus changes are followed by a run of the event queue, since later input goes by
 * where the focus has arrived.
 */
#include "WindowTestSupport.h"

#include "platform/controls/Button.h"
#include "platform/controls/StatusBarCtrl.h"
#include "platform/window/Clipboard.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/WndNative.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <algorithm>

namespace {

constexpr UINT kAllControls = 60001;
constexpr UINT kModeless = 60003;
constexpr UINT kUnits = 60004;

// A live dialog of template 60001, active, with the focus in the first edit.
class ControlsTest : public ::testing::Test {
protected:
    // Clears the log last, so that notifications from creating and activating the dialog do not
    // count in the tests.
    void SetUp() override {
        ASSERT_TRUE(dialog.Create(kAllControls));
        NPlatform::ActivateForTest(&dialog);
        log.clear();
    }
    void TearDown() override {
        dialog.DestroyWindow();
        NPlatform::ProcessUiEvents();
    }

    CWnd* Item(int id) { return dialog.GetDlgItem(id); }
    int Count(const std::string& entry) const {
        return static_cast<int>(std::count(log.begin(), log.end(), entry));
    }
    // Leaves the log as it is, focus notifications included; a test that compares the whole log
    // clears it after this call.
    void Focus(int id) {
        Item(id)->SetFocus();
        NPlatform::ProcessUiEvents();
    }

    TLog log;
    // Declared after the log because it keeps a reference to it; members are destroyed in reverse
    // order, so the log outlives the dialog.
    CNotingDialog dialog{kAllControls, log};
};

TEST_F(ControlsTest, TypingChangesTheTextOneNotificationPerCharacter) {
    Focus(101);
    log.clear();
    NPlatform::SimulateTyping(u"Hg 5");
    EXPECT_EQ(Text(Item(101)), u"Hg 5");
    // Four characters, four notifications; the Backspace that follows is a change of its own and
    // makes it five.
    EXPECT_EQ(Count("EN_CHANGE 101"), 4);
    NPlatform::SimulateKey(VK_BACK);
    EXPECT_EQ(Text(Item(101)), u"Hg ");
    EXPECT_EQ(Count("EN_CHANGE 101"), 5);
}

TEST_F(ControlsTest, SettingTheTextNotifiesAndIgnoresTheLimit) {
    auto* edit = dynamic_cast<CEdit*>(Item(101));
    ASSERT_NE(edit, nullptr);
    edit->SetLimitText(3);
    // These 17 characters stay whole despite the limit of 3, which holds for what the user types.
    edit->SetWindowText(u"longer than three");
    EXPECT_EQ(Text(edit), u"longer than three");
    EXPECT_EQ(log, TLog{"EN_CHANGE 101"});
    EXPECT_FALSE(edit->GetModify()) << "set by the program, not by the user";
}

TEST_F(ControlsTest, TheLimitStopsTyping) {
    auto* edit = dynamic_cast<CEdit*>(Item(101));
    edit->SetLimitText(3);
    EXPECT_EQ(edit->GetLimitText(), 3u);
    Focus(101);
    NPlatform::SimulateTyping(u"abcd");
    EXPECT_EQ(Text(edit), u"abc");
    // The first three characters fit; the d is the one refused, which gives a single EN_MAXTEXT.
    EXPECT_EQ(Count("EN_MAXTEXT 101"), 1);
    EXPECT_TRUE(edit->GetModify());
}

TEST_F(ControlsTest, UppercaseStyleConvertsTypedAndPastedText) {
    Focus(103);
    NPlatform::SimulateTyping(u"ab");
    NPlatform::SimulatePaste(u"cd");
    EXPECT_EQ(Text(Item(103)), u"ABCD");
}

TEST_F(ControlsTest, ACharacterFilterDropsRefusedKeys) {
    CNotingEdit field(log);
    field.refused = u"0123456789";
    // From here the messages of control 101 go through the field's WindowProc, where the filter
    // sits, before the edit handles them.
    ASSERT_TRUE(field.SubclassDlgItem(101, &dialog));
    Focus(101);
    NPlatform::SimulateTyping(u"a1b2");
    EXPECT_EQ(Text(&field), u"ab");
    // Sent straight to the control with no keyboard involved: the 7 is dropped by the filter and
    // the c is added to ab.
    field.SendMessage(WM_CHAR, u'7');
    field.SendMessage(WM_CHAR, u'c');
    EXPECT_EQ(Text(&field), u"abc") << "sent characters take the same path";
}

TEST_F(ControlsTest, PasteReachesTheControlFirstAndStopsAtALineEnd) {
    CNotingEdit field(log);
    ASSERT_TRUE(field.SubclassDlgItem(101, &dialog));
    Focus(101);
    log.clear();
    NPlatform::SimulatePaste(u"1x\nsecond line");
    EXPECT_EQ(Text(&field), u"1x");
    // Ends the test here if there are fewer entries, so that the two lines below do not read past
    // the end of the log.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "101 WM_PASTE");
    EXPECT_EQ(log[1], "EN_CHANGE 101");
    // The single-line edit took the text up to the line end, while the clipboard still holds both
    // lines.
    EXPECT_EQ(NPlatform::GetClipboardText(), u"1x\nsecond line");
}

TEST_F(ControlsTest, DeleteKeyComesDownAndUpAroundTheChange) {
    CNotingEdit field(log);
    ASSERT_TRUE(field.SubclassDlgItem(101, &dialog));
    field.SetWindowText(u"abc");
    Focus(101);
    // Puts the caret before the a with nothing selected, so Delete removes that one character and
    // bc remains.
    field.SetSel(0, 0);
    log.clear();
    NPlatform::SimulateKey(VK_DELETE);
    EXPECT_EQ(Text(&field), u"bc");
    const TLog expected{"101 WM_KEYDOWN VK_DELETE", "EN_CHANGE 101", "101 WM_KEYUP VK_DELETE"};
    EXPECT_EQ(log, expected);
}

TEST_F(ControlsTest, FocusLossNotifiesBeforeTheNextControlGainsIt) {
    CNotingEdit field(log);
    ASSERT_TRUE(field.SubclassDlgItem(101, &dialog));
    Focus(101);
    NPlatform::SimulateTyping(u"5");
    log.clear();
    NPlatform::SimulateKey(VK_TAB);
    // The control's own message comes first, then its notification to the parent, and after both
    // the next control's gain. Code that checks a field on leaving it can thus run before the next
    // field reports the focus.
    const TLog expected{"101 WM_KILLFOCUS", "EN_KILLFOCUS 101", "EN_SETFOCUS 103"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(CWnd::GetFocus(), Item(103));
    // WM_KILLFOCUS names the window that gets the focus, so the edit being left already knows
    // where it goes.
    EXPECT_EQ(field.lastOther, static_cast<HWND>(Item(103)));
}

TEST_F(ControlsTest, TabAndShiftTabWalkTheTabStops) {
    Focus(101);
    NPlatform::SimulateKey(VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), Item(103));
    NPlatform::SimulateKey(VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), Item(104));
    NPlatform::SimulateKey(VK_TAB, true);
    EXPECT_EQ(CWnd::GetFocus(), Item(103));
    EXPECT_EQ(log.end(), std::find(log.begin(), log.end(), "code9 103")) << "Tab is no character";
}

TEST_F(ControlsTest, TabIntoARadioGroupLandsOnItsCheckedButton) {
    // Checks 107, the middle button of the group 106 to 108, so that landing on the first or the
    // last one would show as a failure.
    dialog.CheckRadioButton(106, 108, 107);
    Focus(105);
    NPlatform::SimulateKey(VK_TAB);
    EXPECT_EQ(CWnd::GetFocus(), Item(107));
}

TEST_F(ControlsTest, ClickingAButtonTakesTheFocusFirst) {
    Focus(101);
    log.clear();
    NPlatform::SimulateClick(Item(113));
    // The edit reports its loss before the button reports the click, so the owner can take in the
    // edited value before it acts on the button.
    const TLog expected{"EN_KILLFOCUS 101", "BN_CLICKED 113"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(CWnd::GetFocus(), Item(113));
}

TEST_F(ControlsTest, ADisabledButtonIgnoresClicks) {
    Item(113)->EnableWindow(FALSE);
    NPlatform::SimulateClick(Item(113));
    auto* button = dynamic_cast<CButton*>(Item(113));
    // Click is tried as well as the simulated mouse, since a press made by the program must not
    // get through to a disabled button either.
    button->Click();
    EXPECT_EQ(Count("BN_CLICKED 113"), 0);
}

TEST_F(ControlsTest, CheckBoxesOfEachKind) {
    auto* check = dynamic_cast<CButton*>(Item(104));
    auto* three = dynamic_cast<CButton*>(Item(105));
    auto* manual = dynamic_cast<CButton*>(Item(112));
    NPlatform::SimulateClick(check);
    EXPECT_EQ(check->GetCheck(), static_cast<int>(BST_CHECKED));
    NPlatform::SimulateClick(check);
    EXPECT_EQ(check->GetCheck(), static_cast<int>(BST_UNCHECKED));
    EXPECT_EQ(Count("BN_CLICKED 104"), 2);

    std::vector<int> states;
    for (int i = 0; i < 3; ++i) {
        three->Click();
        states.push_back(three->GetCheck());
    }
    // Starting unchecked, three clicks pass through checked and indeterminate and come back to the
    // start.
    EXPECT_EQ(states, (std::vector<int>{BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}));

    manual->Click();
    // The click is reported but leaves the mark alone; it appears when the owner calls
    // CheckDlgButton, as the test does next.
    EXPECT_EQ(manual->GetCheck(), static_cast<int>(BST_UNCHECKED)) << "not automatic: the owner checks it";
    EXPECT_EQ(Count("BN_CLICKED 112"), 1);
    dialog.CheckDlgButton(112, BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(112), BST_CHECKED);
    manual->SetCheck(BST_INDETERMINATE);
    EXPECT_EQ(manual->GetCheck(), static_cast<int>(BST_CHECKED)) << "two states only";
}

TEST_F(ControlsTest, RadioButtonsClearTheirGroupOnly) {
    // Gives the second group, 109 and 110, a mark of its own, so that the test can see whether a
    // click in the first group disturbs it.
    dialog.CheckRadioButton(109, 110, 109);
    dialog.CheckRadioButton(106, 108, 108);
    EXPECT_EQ(dialog.IsDlgButtonChecked(108), BST_CHECKED);
    NPlatform::SimulateClick(Item(107));
    EXPECT_EQ(dialog.IsDlgButtonChecked(106), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(107), BST_CHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(108), BST_UNCHECKED);
    EXPECT_EQ(dialog.IsDlgButtonChecked(109), BST_CHECKED) << "another group";
    EXPECT_EQ(Count("BN_CLICKED 107"), 1);
}

// The arrow keys select within the group, as a click would, round from its end to its start;
// a disabled or hidden button is passed over, and the other group is left alone.
TEST_F(ControlsTest, ArrowKeysSelectTheNextRadioButtonOfTheGroup) {
    struct SStep {
        UINT key;
        int selected;
    };
    // From 106, Down and Right go forward to 107 and 108, the next Down wraps to 106, Up wraps
    // back to 108, and Left ends on 107. Each step depends on where the one before it stopped.
    const std::vector<SStep> steps{
        {VK_DOWN, 107}, {VK_RIGHT, 108}, {VK_DOWN, 106}, {VK_UP, 108}, {VK_LEFT, 107}};
    dialog.CheckRadioButton(109, 110, 110);
    dialog.CheckRadioButton(106, 108, 106);
    Focus(106);
    log.clear();
    for (const SStep& step : steps) {
        const std::string click = "BN_CLICKED " + std::to_string(step.selected);
        // 107 and 108 are each reached twice in the steps, so the test looks for one more click
        // than before and not for a fixed total.
        const int clicksBefore = Count(click);
        NPlatform::SimulateKey(step.key);
        for (int id = 106; id <= 108; ++id)
            EXPECT_EQ(dialog.IsDlgButtonChecked(id), id == step.selected ? BST_CHECKED : BST_UNCHECKED)
                << "key " << step.key << ", button " << id;
        EXPECT_EQ(CWnd::GetFocus(), Item(step.selected)) << "key " << step.key;
        EXPECT_EQ(Count(click), clicksBefore + 1) << "the owner hears of it";
    }
    EXPECT_EQ(dialog.IsDlgButtonChecked(110), BST_CHECKED) << "another group";

    Item(108)->EnableWindow(FALSE);
    // The steps ended on 107. With 108 disabled, Down passes over it and wraps to 106.
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(dialog.IsDlgButtonChecked(106), BST_CHECKED) << "the disabled button is passed over";
    Item(107)->ShowWindow(SW_HIDE);
    NPlatform::SimulateKey(VK_DOWN);
    EXPECT_EQ(dialog.IsDlgButtonChecked(106), BST_CHECKED) << "alone in its group: nothing moves";
    EXPECT_EQ(CWnd::GetFocus(), Item(106));
}

TEST_F(ControlsTest, MnemonicsFocusTheLabelledControlOrClickTheButton) {
    Focus(101);
    NPlatform::SimulateKey('V', false, false, true);
    // A label cannot hold the focus itself, so its mnemonic goes to the edit it labels; on a check
    // box or a push button a mnemonic acts as a click, as the lines below show.
    EXPECT_EQ(CWnd::GetFocus(), Item(103)) << "the label passes the focus to its edit";
    NPlatform::SimulateKey('C', false, false, true);
    EXPECT_EQ(dialog.IsDlgButtonChecked(104), BST_CHECKED);
    EXPECT_EQ(Count("BN_CLICKED 104"), 1);
    NPlatform::SimulateKey('P', false, false, true);
    EXPECT_EQ(Count("BN_CLICKED 113"), 1);
    EXPECT_EQ(CWnd::GetFocus(), Item(113));
}

// The label "&Name:" drawn as it is and drawn without its mark: the two pictures differ only under
// the "N", where the underline is.
TEST_F(ControlsTest, ALabelDrawsItsMnemonicUnderlined) {
    CWnd* label = Item(100);
    QWidget* widget = label->Native()->outer;
    const QImage marked = widget->grab().toImage();
    label->SetWindowText(u"Name:");
    // Handles what the text change set off before the second picture is taken, which has to show
    // the label without its mark.
    NPlatform::ProcessUiEvents();
    const QImage plain = widget->grab().toImage();
    // The loops use the same coordinates in both pictures, which makes sense only if the sizes
    // agree.
    ASSERT_EQ(marked.size(), plain.size());
    int differing = 0;
    int lowest = 0;
    int rightmost = 0;
    for (int y = 0; y < marked.height(); ++y) {
        for (int x = 0; x < marked.width(); ++x) {
            if (marked.pixel(x, y) == plain.pixel(x, y))
                continue;
            ++differing;
            // Keeps the lowest row and the rightmost column in which the pictures differ; together
            // they bound the underline from below and from the right.
            lowest = std::max(lowest, y);
            rightmost = std::max(rightmost, x);
        }
    }
    EXPECT_GT(differing, 2) << "the underline is drawn";
    EXPECT_GT(lowest, marked.height() / 2) << "below the letters' middle";
    // The underline may reach as far as the letter N is wide in the label's font, with two pixels
    // to spare; a line under the whole word would go well beyond that.
    EXPECT_LT(rightmost, widget->fontMetrics().horizontalAdvance(QStringLiteral("N")) + 2)
        << "under the first letter only";
}

TEST_F(ControlsTest, EnterOnAFocusedPushButtonPressesThatButton) {
    Focus(113);
    NPlatform::SimulateKey(VK_RETURN);
    EXPECT_EQ(Count("BN_CLICKED 113"), 1);
    // Id 1 is IDOK: the focused button takes Return for itself, and the dialog's OK button is not
    // pressed as well.
    EXPECT_EQ(Count("BN_CLICKED 1"), 0);
}

TEST_F(ControlsTest, EnterWithADisabledDefaultButtonDoesNothing) {
    Focus(101);
    Item(IDOK)->EnableWindow(FALSE);
    NPlatform::SimulateKey(VK_RETURN);
    EXPECT_EQ(Count("BN_CLICKED 1"), 0);
    EXPECT_FALSE(dialog.HasEnded());
}

// A parent that answers the colour requests of its edits: red while `error` is set.
class CColouringParent : public CDialog {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORSTATIC) {
            asked.push_back(msg);
            if (error) {
                // In this layer wParam carries a pointer to a CDC object, not a bare handle. The
                // brush goes back as the answer; it is a member, so it is still there when the
                // control paints with it.
                reinterpret_cast<CDC*>(wParam)->SetBkMode(TRANSPARENT);
                return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(&red));
            }
        }
        return CDialog::WindowProc(msg, wParam, lParam);
    }
    CBrush red{RGB(255, 0, 0)};
    bool error = false;
    // Each colour request in the order received, also while `error` is off; tests look at the last
    // one to see how the edit asked.
    std::vector<UINT> asked;
};

TEST(ControlColours, TheParentsBrushPaintsTheEdit) {
    CColouringParent parent;
    ASSERT_TRUE(parent.Create(kUnits));
    CWnd* edit = parent.GetDlgItem(401);
    // Takes the read-only style away, since a read-only edit would ask with WM_CTLCOLORSTATIC, as
    // the end of the test shows.
    edit->ModifyStyle(ES_READONLY, 0);
    CRect r;
    edit->GetClientRect(&r);
    // Four pixels from the right edge at half height, where the background shows beside the text.
    const int x = r.Width() - 4;
    const int y = r.Height() / 2;
    EXPECT_EQ(edit->GetWindowPixel(x, y), RGB(255, 255, 255));
    parent.error = true;
    EXPECT_EQ(edit->GetWindowPixel(x, y), RGB(255, 0, 0));
    EXPECT_EQ(parent.asked.back(), WM_CTLCOLOREDIT);
    edit->ModifyStyle(0, ES_READONLY);
    // The colour does not matter here; reading a pixel makes the edit paint, and with that ask its
    // parent again.
    edit->GetWindowPixel(x, y);
    EXPECT_EQ(parent.asked.back(), WM_CTLCOLORSTATIC) << "read-only edits ask as statics";
    parent.DestroyWindow();
}

// The control answers its own colour request when the parent offers it back.
class CReflectingEdit : public CEdit {
public:
    // Returning TRUE tells the parent that `result` holds the answer; FALSE leaves the message to
    // its usual handling.
    BOOL OnChildNotify(UINT msg, WPARAM, LPARAM, LRESULT* result) override {
        if (msg != WM_CTLCOLOREDIT)
            return FALSE;
        *result = reinterpret_cast<LRESULT>(static_cast<HBRUSH>(&yellow));
        return TRUE;
    }
    CBrush yellow{RGB(255, 255, 0)};
};

TEST(ControlColours, AControlMayAnswerItsOwnColourRequest) {
    CDialog parent;
    ASSERT_TRUE(parent.Create(kUnits));
    parent.GetDlgItem(401)->ModifyStyle(ES_READONLY, 0);
    CReflectingEdit edit;
    // The parent is a plain CDialog that sets no colours, so the yellow can only come from the
    // edit's own answer.
    ASSERT_TRUE(edit.SubclassDlgItem(401, &parent));
    CRect r;
    edit.GetClientRect(&r);
    EXPECT_EQ(edit.GetWindowPixel(r.Width() - 4, r.Height() / 2), RGB(255, 255, 0));
    parent.DestroyWindow();
}

TEST(StatusBar, SimplePaneText) {
    CDialog parent;
    ASSERT_TRUE(parent.Create(kModeless));
    CStatusBarCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_BOTTOM | CCS_NORESIZE,
                           CRect(0, 100, 200, 123), &parent, 0));
    EXPECT_TRUE(bar.SetSimple(TRUE));
    EXPECT_TRUE(bar.IsSimple());
    // 255 is the number the status bar uses for its simple pane; an ordinary pane number such as 3
    // is refused in this mode.
    EXPECT_TRUE(bar.SetText(u"Value out of range", 255, 0));
    EXPECT_EQ(bar.GetText(), u"Value out of range");
    EXPECT_FALSE(bar.SetText(u"other", 3, 0)) << "simple mode has one pane";
    CRect r;
    bar.GetClientRect(&r);
    // The client area starts at 0, 0, and the height follows from the rectangle given to Create:
    // 123 - 100 = 23.
    EXPECT_EQ(r, CRect(0, 0, 200, 23)) << "CCS_NORESIZE keeps the rectangle given";
    parent.DestroyWindow();
}

TEST(MultiLineEdit, EnterTypesALineBreakWhenTheEditWantsIt) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kModeless));
    NPlatform::ActivateForTest(&dialog);
    dialog.GetDlgItem(301)->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateTyping(u"one");
    NPlatform::SimulateKey(VK_RETURN);
    NPlatform::SimulateTyping(u"two");
    // Return went into the text as one line feed and did not press the default button, so the
    // dialog is still open.
    EXPECT_EQ(dialog.GetDlgItem(301)->GetWindowText(), u"one\ntwo");
    EXPECT_FALSE(dialog.HasEnded());
    dialog.DestroyWindow();
    NPlatform::ProcessUiEvents();
}

// A read-only edit types nothing, a line break neither: Return is the dialog's default button's,
// as in a message shown in an edit.
TEST(MultiLineEdit, EnterInAReadOnlyEditPressesTheDefaultButton) {
    CDialog dialog;
    ASSERT_TRUE(dialog.Create(kModeless));
    NPlatform::ActivateForTest(&dialog);
    auto* edit = dynamic_cast<CEdit*>(dialog.GetDlgItem(301));
    ASSERT_NE(edit, nullptr);
    // The text is set while the edit is still writable; the later comparison shows that Return
    // added nothing to it.
    edit->SetWindowText(u"A run with a blank needs two samples.");
    edit->SetReadOnly(TRUE);
    edit->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_RETURN);
    EXPECT_EQ(edit->GetWindowText(), u"A run with a blank needs two samples.");
    EXPECT_TRUE(dialog.HasEnded());
    EXPECT_EQ(dialog.EndResult(), IDOK);
    dialog.DestroyWindow();
    NPlatform::ProcessUiEvents();
}

} // namespace
