/*
 * Checks how dialogs are built from resource templates, run and closed. Template rectangles are
 * converted from dialog units through the size of the dialog font, and the controls are compared
 * with the template for order, style, text and font. Modal runs go through a scripted runner
 * installed for the length of a test: its scripts and queued answers are used in order, and it
 * records each dialog and message box for later checks. Modeless dialogs have no such run, so the
 * tests cover their visibility, placement, ownership and destruction directly.
 */
#include "WindowTestSupport.h"

#include "platform/controls/Button.h"
#include "platform/controls/Static.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/runtime/Resources.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/ScriptedDialogRunner.h"

#include <gtest/gtest.h>

namespace {

using NPlatform::CScopedDialogRunner;
using NPlatform::CScriptedDialogRunner;

constexpr UINT kAllControls = 60001;
constexpr UINT kChildForm = 60002;
constexpr UINT kModeless = 60003;
constexpr UINT kUnits = 60004;
// No template has this id. The tests for failing creation depend on that.
constexpr UINT kMissing = 60099;

class DialogTemplateTest : public ::testing::Test {
protected:
    // Work that a test left in the event queue runs here, before the next test starts.
    void TearDown() override { NPlatform::ProcessUiEvents(); }
    TLog log;
};

// One row of the table: a rectangle in dialog units, the average width and height of the font, and
// the rectangle expected in pixels.
struct SUnitsCase {
    RECT units;
    NPlatform::SDialogBaseUnits base;
    RECT pixels;
};

class DialogUnitsTest : public ::testing::TestWithParam<SUnitsCase> {};

// x * average width / 4 and y * height / 8, rounded half away from zero.
TEST_P(DialogUnitsTest, ConvertsThroughTheFontsBaseUnits) {
    const SUnitsCase& c = GetParam();
    EXPECT_EQ(CRect(NPlatform::DialogUnitsToPixels(c.units, c.base)), CRect(c.pixels));
}

// In the second row 20 * 13 / 8 = 32.5 becomes 33 and 36 * 13 / 8 = 58.5 becomes 59. The last row
// fixes the negative side: -4 * 13 / 8 = -6.5 becomes -7, not -6.
INSTANTIATE_TEST_SUITE_P(Table, DialogUnitsTest,
                         ::testing::Values(SUnitsCase{{4, 8, 8, 16}, {6, 13}, {6, 13, 12, 26}},
                                           SUnitsCase{{10, 20, 50, 36}, {6, 13}, {15, 33, 75, 59}},
                                           SUnitsCase{{1, 1, 2, 3}, {7, 14}, {2, 2, 4, 5}},
                                           SUnitsCase{{0, 0, 0, 0}, {6, 13}, {0, 0, 0, 0}},
                                           SUnitsCase{{-2, -4, 2, 4}, {6, 13}, {-3, -7, 3, 7}}),
                         [](const ::testing::TestParamInfo<SUnitsCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the index is used instead of the rectangle's values.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(DialogTemplateTest, ShellDialogFontIsDejaVuSansEightPoint) {
    EXPECT_EQ(MapFontFace(u"MS Shell Dlg"), u"DejaVu Sans");
    // The face name is matched without regard to case. A name with no mapping comes back
    // unchanged, as the last check shows.
    EXPECT_EQ(MapFontFace(u"ms shell dlg 2"), u"DejaVu Sans");
    EXPECT_EQ(MapFontFace(u"Courier New"), u"DejaVu Sans Mono");
    EXPECT_EQ(MapFontFace(u"Some Other"), u"Some Other");

    const NPlatform::SDialogBaseUnits shell = NPlatform::DialogBaseUnits(u"MS Shell Dlg", 8);
    const NPlatform::SDialogBaseUnits dejaVu = NPlatform::DialogBaseUnits(u"DejaVu Sans", 8);
    EXPECT_EQ(shell.averageWidth, dejaVu.averageWidth);
    EXPECT_EQ(shell.height, dejaVu.height);
    // 8 pt at 96 pixels per inch is an 11-pixel font: about 6 pixels wide and 13 high.
    EXPECT_GE(shell.averageWidth, 5);
    EXPECT_LE(shell.averageWidth, 8);
    EXPECT_GE(shell.height, 11);
    EXPECT_LE(shell.height, 16);
}

TEST_F(DialogTemplateTest, DialogAndControlsAreSizedInDialogUnits) {
    CDialog dialog(kUnits);
    ASSERT_TRUE(dialog.Create(kUnits));
    const NRes::SDialogTemplate* units = NRes::FindDialog(kUnits);
    ASSERT_NE(units, nullptr);
    const NPlatform::SDialogBaseUnits base = NPlatform::DialogBaseUnits(*units);

    CRect client;
    dialog.GetClientRect(&client);
    // The template's 100 by 50 units are the size of the client area, so a frame or caption does
    // not take space from the controls.
    EXPECT_EQ(client, CRect(NPlatform::DialogUnitsToPixels(RECT{0, 0, 100, 50}, base)));

    CRect edit;
    dialog.GetDlgItem(401)->GetWindowRect(&edit);
    // GetWindowRect answers in screen coordinates, while the template places controls relative to
    // the dialog's client area.
    dialog.ScreenToClient(&edit);
    EXPECT_EQ(edit, CRect(NPlatform::DialogUnitsToPixels(RECT{10, 20, 50, 36}, base)));

    CRect mapped(10, 20, 50, 36);
    dialog.MapDialogRect(&mapped);
    // MapDialogRect has to agree with the conversion used when the controls were placed, or
    // controls positioned by code would not line up with those from the template.
    EXPECT_EQ(mapped, edit);
    dialog.DestroyWindow();
}

TEST_F(DialogTemplateTest, ControlsComeFromTheTemplateInItsOrder) {
    CDialog dialog(kAllControls);
    ASSERT_TRUE(dialog.Create(kAllControls));
    std::vector<int> ids;
    // The walk follows the sibling order of the windows, which must equal the template's order.
    for (CWnd* child = dialog.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT))
        ids.push_back(child->GetDlgCtrlID());
    const std::vector<int> expected{100, 101, 102, 103, 104, 105, 106,  107,
                                    108, 109, 110, 111, 112, 113, IDOK, IDCANCEL};
    EXPECT_EQ(ids, expected);

    EXPECT_NE(dynamic_cast<CEdit*>(dialog.GetDlgItem(101)), nullptr);
    EXPECT_NE(dynamic_cast<CButton*>(dialog.GetDlgItem(104)), nullptr);
    EXPECT_NE(dynamic_cast<CStatic*>(dialog.GetDlgItem(100)), nullptr);
    EXPECT_EQ(dialog.GetWindowText(), u"Window layer test");
    EXPECT_EQ(Text(dialog.GetDlgItem(100)), u"&Name:") << "the text keeps its mnemonic mark";
    EXPECT_TRUE(dialog.GetDlgItem(103)->GetStyle() & ES_UPPERCASE);
    EXPECT_TRUE(dialog.GetDlgItem(106)->GetStyle() & WS_GROUP);
    EXPECT_TRUE(dialog.GetDlgItem(101)->GetStyle() & WS_TABSTOP);
    // The button type is a number held in the low bits and not a single flag, so it is masked out
    // and compared as a whole.
    EXPECT_EQ(dialog.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    EXPECT_EQ(dialog.GetDefID(), IDOK);

    const CFont* font = dialog.GetDlgItem(101)->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->LogFont().lfHeight, -11);
    // The font keeps the face name written in the template. The mapping to an installed face does
    // not show in it.
    EXPECT_EQ(std::u16string(font->LogFont().lfFaceName), u"MS Shell Dlg");
    dialog.DestroyWindow();
}

TEST_F(DialogTemplateTest, InitDialogOnceThenFocusOnTheFirstTabStop) {
    CNotingDialog dialog(kAllControls, log);
    ASSERT_TRUE(dialog.Create(kAllControls));
    EXPECT_EQ(dialog.initCount, 1);
    // Control 100 comes first but is a static text, so the focus goes to 101, the first control
    // with a tab stop.
    EXPECT_EQ(dialog.initFocus, static_cast<HWND>(dialog.GetDlgItem(101)));
    // The dialog is activated before the real focus is compared. The line above checks only the
    // window handed to the initialisation.
    NPlatform::ActivateForTest(&dialog);
    EXPECT_EQ(CWnd::GetFocus(), dialog.GetDlgItem(101));
    dialog.DestroyWindow();
}

TEST_F(DialogTemplateTest, AMissingTemplateBuildsNothing) {
    CDialog modeless(kMissing);
    EXPECT_FALSE(modeless.Create(kMissing));
    CScriptedDialogRunner runner;
    CScopedDialogRunner scoped(runner);
    CDialog modal(kMissing);
    // -1 tells a dialog that could not be built from one that was cancelled. The runner is not
    // reached, so it records nothing.
    EXPECT_EQ(modal.DoModal(), -1);
    EXPECT_TRUE(runner.Dialogs().empty()) << "nothing to run";
}

TEST_F(DialogTemplateTest, ScriptedModalAnswers) {
    CScriptedDialogRunner runner;
    CScopedDialogRunner scoped(runner);
    // Queues a single answer. The first DoModal uses it up and the second finds the script empty.
    runner.AnswerDialog(IDOK);
    CDialog first(kAllControls);
    EXPECT_EQ(first.DoModal(), IDOK);
    EXPECT_EQ(first.GetSafeHwnd(), nullptr) << "the run destroys the window";

    CDialog second(kAllControls);
    EXPECT_EQ(second.DoModal(), IDCANCEL) << "an empty script cancels";
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{kAllControls, kAllControls}));
}

TEST_F(DialogTemplateTest, AScriptDrivesTheLiveDialog) {
    CScriptedDialogRunner runner;
    CScopedDialogRunner scoped(runner);
    std::u16string seen;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // Simulated typing carries no target window, so the edit control needs the focus first.
        dialog.GetDlgItem(101)->SetFocus();
        NPlatform::SimulateTyping(u"Hg");
        seen = dialog.GetDlgItem(101)->GetWindowText();
        // Enter goes to the edit control too and has to reach the dialog's default button from
        // there.
        NPlatform::SimulateKey(VK_RETURN);
        // 99 is no button of this dialog, so the IDOK expected below can only come from the Enter
        // key.
        return 99;
    });
    CNotingDialog dialog(kAllControls, log);
    EXPECT_EQ(dialog.DoModal(), IDOK) << "Enter pressed the default button, which ended the run";
    EXPECT_EQ(seen, u"Hg");
    EXPECT_TRUE(runner.AllAnswersUsed());
}

TEST_F(DialogTemplateTest, EscapeCancelsAndCloseIsCancel) {
    CScriptedDialogRunner runner;
    CScopedDialogRunner scoped(runner);
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateKey(VK_ESCAPE);
        return 99;
    });
    // Scripts are taken in the order they were added: Escape drives the first DoModal below and
    // WM_CLOSE the second.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dialog.SendMessage(WM_CLOSE);
        return 99;
    });
    CDialog escaped(kAllControls);
    EXPECT_EQ(escaped.DoModal(), IDCANCEL);
    CDialog closed(kAllControls);
    EXPECT_EQ(closed.DoModal(), IDCANCEL);
}

TEST_F(DialogTemplateTest, MessageBoxesGoThroughTheRunner) {
    CScriptedDialogRunner runner;
    CScopedDialogRunner scoped(runner);
    runner.AnswerMessageBox(IDYES);
    CWnd owner;
    EXPECT_EQ(MessageBox(&owner, u"Save?", u"Question", MB_YESNO | MB_ICONQUESTION), IDYES);
    // The one queued answer is spent, so the default depends on the buttons: No for Yes/No, OK for
    // a lone OK, and Cancel where a Cancel button exists.
    EXPECT_EQ(MessageBox(nullptr, u"Again?", nullptr, MB_YESNO), IDNO) << "script empty: the negative answer";
    EXPECT_EQ(MessageBox(nullptr, u"Done", nullptr, MB_OK), IDOK);
    EXPECT_EQ(MessageBox(nullptr, u"Go on?", nullptr, MB_YESNOCANCEL), IDCANCEL);
    // Boxes answered by default are recorded as well, in the order they were shown.
    ASSERT_EQ(runner.MessageBoxes().size(), 4u);
    EXPECT_EQ(runner.MessageBoxes()[0].text, u"Save?");
    EXPECT_EQ(runner.MessageBoxes()[0].caption, u"Question");
    EXPECT_EQ(runner.MessageBoxes()[0].type, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(runner.MessageBoxes()[0].parent, static_cast<HWND>(&owner));
}

TEST_F(DialogTemplateTest, ModelessDialogShowsItselfWhenItsTemplateSaysSo) {
    CDialog visible;
    ASSERT_TRUE(visible.Create(kModeless));
    EXPECT_TRUE(visible.IsWindowVisible());
    CDialog hidden;
    ASSERT_TRUE(hidden.Create(kAllControls));
    EXPECT_FALSE(hidden.IsWindowVisible());
    // The object still has its window, so a second Create is refused and the first window stays.
    EXPECT_FALSE(hidden.Create(kAllControls)) << "one window per object";

    // A modeless dialog's Cancel only hides it; its owner destroys it.
    visible.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    EXPECT_FALSE(visible.IsWindowVisible());
    EXPECT_TRUE(visible.HasEnded());
    EXPECT_EQ(visible.EndResult(), IDCANCEL);
    // HasEnded is already true, but the window still exists and has to be destroyed explicitly.
    visible.DestroyWindow();
    hidden.DestroyWindow();
}

// A modeless dialog that closes and deletes itself from its own button's click.
class CSelfClosingDialog : public CDialog {
public:
    // Keeps a reference to the caller's flag and writes it in the destructor, so the flag must
    // outlive the dialog.
    explicit CSelfClosingDialog(bool& deleted) : m_deleted(deleted) {}
    ~CSelfClosingDialog() override { m_deleted = true; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        if (LOWORD(wParam) == 113 && HIWORD(wParam) == BN_CLICKED) {
            DestroyWindow();
            // The command is reported as handled and the base class is not called, because the
            // window is gone by now.
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
    // The last call for a destroyed window. It still runs inside the button's click, with methods
    // of the dialog and its button on the stack, so the object may only be deleted after they have
    // returned.
    void PostNcDestroy() override { NPlatform::DeleteLater(this); }

private:
    bool& m_deleted;
};

TEST_F(DialogTemplateTest, ADialogClosedFromItsOwnButtonDeletesItselfLater) {
    bool deleted = false;
    // Made with new because the object deletes itself. The pointers to the dialog and to its
    // button must not be used after the click.
    auto* dialog = new CSelfClosingDialog(deleted);
    ASSERT_TRUE(dialog->Create(kAllControls));
    NPlatform::ActivateForTest(dialog);
    CWnd* button = dialog->GetDlgItem(113);
    NPlatform::SimulateClick(button);
    // The deferred deletion is expected to have run by the time the simulated click returns.
    EXPECT_TRUE(deleted);
}

TEST_F(DialogTemplateTest, OwnedDialogsGoWithTheirOwner) {
    auto owner = std::make_unique<CDialog>(kAllControls);
    ASSERT_TRUE(owner->Create(kAllControls));
    CDialog owned;
    ASSERT_TRUE(owned.Create(kModeless, owner.get()));
    EXPECT_EQ(owned.GetParent(), owner.get());
    owner->DestroyWindow();
    // Destroying the owner takes the owned window with it, but the C++ object on the stack remains
    // and now has no window.
    EXPECT_EQ(owned.GetSafeHwnd(), nullptr);
}

// A dialog of its own (modeless, from a template without a place) opens centred over its owner,
// the main window when it is made without one, instead of at the screen's corner.
TEST_F(DialogTemplateTest, AModelessDialogOpensOverItsOwner) {
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, nullptr, u"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                              CRect(200, 150, 700, 550), nullptr, 0));
    // This pointer is shared by the whole program. It is cleared at the end of the test, before
    // the local window it refers to goes away.
    SetMainWnd(&main);
    CWnd owner;
    ASSERT_TRUE(owner.CreateEx(0, nullptr, u"Owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                               CRect(100, 80, 500, 400), nullptr, 0));
    NPlatform::ProcessUiEvents();
    struct SCase {
        const char* name;
        CWnd* owner;
        CWnd* over;
    };
    // The centres are 300, 240 for the owner and 450, 350 for the main window. They lie 150 and
    // 110 pixels apart, far more than the tolerances of 12 and 24, so a dialog centred over the
    // wrong window fails.
    for (const SCase& c : {SCase{"with an owner", &owner, &owner}, SCase{"without one", nullptr, &main}}) {
        SCOPED_TRACE(c.name);
        CDialog dialog;
        ASSERT_TRUE(dialog.Create(kUnits, c.owner));
        dialog.ShowWindow(SW_SHOW);
        NPlatform::ProcessUiEvents();
        CRect placed;
        dialog.GetWindowRect(&placed);
        CRect over;
        c.over->GetWindowRect(&over);
        EXPECT_NEAR(placed.CenterPoint().x, over.CenterPoint().x, 12);
        EXPECT_NEAR(placed.CenterPoint().y, over.CenterPoint().y, 24);
        dialog.DestroyWindow();
    }
    SetMainWnd(nullptr);
    owner.DestroyWindow();
    main.DestroyWindow();
}

TEST_F(DialogTemplateTest, ChildFormCarriesTheTemplateControls) {
    CWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, u"", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    CNotingDialog form(kChildForm, log, &top);
    ASSERT_TRUE(form.Create(kChildForm, &top));
    EXPECT_EQ(form.GetParent(), &top);
    // The same class gives a child window here, inside its parent, where the modeless dialogs
    // above are windows of their own.
    EXPECT_TRUE(form.GetStyle() & WS_CHILD);
    EXPECT_NE(form.GetDlgItem(201), nullptr);
    EXPECT_EQ(Text(form.GetDlgItem(202)), u"Go");
    // Destroying the top window takes the form and its controls with it, so the form needs no call
    // of its own.
    top.DestroyWindow();
}

} // namespace
