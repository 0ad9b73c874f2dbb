// The editor of one control chart (form 1142), driven through its controls: the variable
// preselected from the list, the line fields enabled by their buttons, the chosen settings
// assigned back on OK and left alone on Cancel.
#include "spc/control/ControlGraphEdit.h"
#include "platform/controls/Button.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using NPlatform::CScriptedDialogRunner;

// Drives the chart editor without a person at the screen: a test queues a handler with the
// scripted runner, then calls Edit on the chart, and the handler works the dialog's controls. What
// the handler reads goes into locals captured by reference, which are checked once Edit has
// returned. The fixture's list, chart and runner are shared by the handler and the checks, so a
// test may add to the list, but only before Edit opens the dialog on it. The handler has to be
// queued before Edit, since Edit itself is what brings up the dialog.
class ControlGraphEditTest : public ::testing::Test {
protected:
    ControlGraphEditTest() {
        // Entry 3 is the same variable as entry 1: the later one is preselected.
        for (short id : {113, 100, 113})
            list.AddVariable(CT3SPCVariable(id, 0, 0));
        // Id 113 matches entries 1 and 3 of the list, so the preselected entry shows which of two
        // duplicates wins.
        graph.SetVariable(CT3SPCVariable(113, 0, 0));
        // Matches none of the modes the buttons stand for. The editor has to show some button for
        // it, and Cancel has to hand the odd number back unchanged.
        graph.centerMode = 5;
        graph.limitMode = CControlGraph::kLimitsAtSigma;
        graph.sigma.SetValue(2.0);
    }
    // A missing control, or one that is not a button, counts as unchecked. A true result therefore
    // also proves that the button exists, while a false one does not.
    static bool Checked(CDialog& dialog, int id) {
        auto* button = dynamic_cast<CButton*>(dialog.GetDlgItem(id));
        return button && button->GetCheck() != 0;
    }
    // Keyed by control id, so that one comparison covers the state of all four line fields. Each
    // id must exist in the dialog, as the pointer is used without a test.
    static std::map<int, bool> Enabled(CDialog& dialog) {
        std::map<int, bool> enabled;
        for (int id : {CControlGraphEdit::kCenterValue, CControlGraphEdit::kSigma, CControlGraphEdit::kLimit1,
                       CControlGraphEdit::kLimit2})
            enabled[id] = dialog.GetDlgItem(id)->IsWindowEnabled() != FALSE;
        return enabled;
    }

    CT3SPCVarList list{nullptr, CFileSpec::NullSpec()};
    CControlGraph graph;
    CScriptedDialogRunner runner;
    // Declared after the runner it refers to: members are destroyed in reverse order, so the scope
    // ends while the runner still exists.
    NPlatform::CScopedDialogRunner scope{runner};
};

TEST_F(ControlGraphEditTest, TheButtonsEnableTheirFieldsAndOkAssignsTheChoice) {
    // Starts at a value no expectation accepts, as do the flags and maps below, so a handler that
    // never ran fails the checks.
    int selected = -1;
    std::u16string caption;
    bool firstCenterButton = false;
    bool sigmaButton = false;
    std::map<int, bool> before;
    std::map<int, bool> after;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        caption = dialog.GetWindowText();
        selected =
            dynamic_cast<CComboBox*>(dialog.GetDlgItem(CControlGraphEdit::kVariableCombo))->GetCurSel();
        firstCenterButton = Checked(dialog, CControlGraphEdit::kFirstCenterButton);
        sigmaButton = Checked(dialog, CControlGraphEdit::kSigmaButton);
        // Taken before any click, so it shows what the stored settings alone enable: the sigma
        // field only, because the stored limit mode is the sigma one.
        before = Enabled(dialog);
        // Both buttons are clicked before anything is typed, because the value fields are disabled
        // until their own button is chosen. Choosing the limit values also disables the sigma
        // field.
        NPlatform::SimulateClick(dialog.GetDlgItem(CControlGraphEdit::kCenterValueButton));
        NPlatform::SimulateClick(dialog.GetDlgItem(CControlGraphEdit::kLimitValuesButton));
        after = Enabled(dialog);
        for (auto [id, text] :
             {std::pair{CControlGraphEdit::kCenterValue, u"0.5"}, std::pair{CControlGraphEdit::kLimit1, u"1"},
              std::pair{CControlGraphEdit::kLimit2, u"2"}}) {
            CWnd* edit = dialog.GetDlgItem(id);
            edit->SetFocus();
            // Emptied first, so that the typed text is the whole content of the field and is not
            // added to what the editor had put there.
            edit->SetWindowText(u"");
            NPlatform::SimulateTyping(text);
        }
        NPlatform::ProcessUiEvents();
        EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_control_graph_1142.png"));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    // The last argument is the chart's index counted from 0, while the caption counts from 1:
    // index 1 gives "Chart 2".
    EXPECT_TRUE(graph.Edit(nullptr, &list, 1));
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{CControlGraphEdit::kTemplateId}));
    EXPECT_EQ(caption, u"Chart 2");
    // Entry 0 stands for no variable, so the three listed variables are entries 1 to 3 and the
    // later 113 is entry 3.
    EXPECT_EQ(selected, 3);
    EXPECT_TRUE(firstCenterButton) << "a stored mode 5 shows the first button";
    EXPECT_TRUE(sigmaButton);
    using E = CControlGraphEdit;
    EXPECT_EQ(before,
              (std::map<int, bool>{
                  {E::kCenterValue, false}, {E::kSigma, true}, {E::kLimit1, false}, {E::kLimit2, false}}));
    EXPECT_EQ(after,
              (std::map<int, bool>{
                  {E::kCenterValue, true}, {E::kSigma, false}, {E::kLimit1, true}, {E::kLimit2, true}}));
    // The combo box was not touched, so OK writes back the variable that was preselected.
    EXPECT_EQ(graph.GetVariable().GetId(), 113);
    EXPECT_EQ(graph.centerMode, CControlGraph::kCenterAtValue);
    EXPECT_EQ(graph.limitMode, CControlGraph::kLimitsAtValues);
    EXPECT_DOUBLE_EQ(graph.centerValue.GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(graph.limit1.GetValue(), 1.0);
    EXPECT_DOUBLE_EQ(graph.limit2.GetValue(), 2.0);
}

TEST_F(ControlGraphEditTest, AnotherVariableChosenInTheListIsTaken) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        dialog.GetDlgItem(CControlGraphEdit::kVariableCombo)->SetFocus();
        // One step up from the preselected entry 3 lands on entry 2, which is id 100.
        NPlatform::SimulateKey(VK_UP);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(graph.Edit(nullptr, &list, 0));
    EXPECT_EQ(graph.GetVariable().GetId(), 100);
}

TEST_F(ControlGraphEditTest, CancelLeavesTheChart) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        // Changes a control first, so that Cancel has something to discard. Without this click the
        // test would pass even if edits reached the chart at once.
        NPlatform::SimulateClick(dialog.GetDlgItem(CControlGraphEdit::kCenterValueButton));
        NPlatform::SimulateClick(dialog.GetDlgItem(IDCANCEL));
        return IDCANCEL;
    });
    EXPECT_FALSE(graph.Edit(nullptr, &list, 0));
    // Still the odd stored number: showing it as the first button did not rewrite it in the chart.
    EXPECT_EQ(graph.centerMode, 5);
    EXPECT_EQ(graph.limitMode, CControlGraph::kLimitsAtSigma);
    EXPECT_DOUBLE_EQ(graph.sigma.GetValue(), 2.0);
}

// A pressure variable shows up to 61,000 psia: limits, a centre and an axis range beyond the plain
// ±10,000 are taken.
TEST_F(ControlGraphEditTest, ValueFieldsTakeWhatTheListsVariablesShow) {
    // Added before Edit, because the range the value fields accept comes from the variables in the
    // list. The chart's own variable stays 113.
    list.AddVariable(CT3SPCVariable(124, 0, 0));
    const auto type = [](CDialog& dialog, int id, const char16_t* text) {
        CWnd* edit = dialog.GetDlgItem(id);
        edit->SetFocus();
        edit->SetWindowText(u"");
        NPlatform::SimulateTyping(text);
    };
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        NPlatform::ActivateForTest(&dialog);
        NPlatform::SimulateClick(dialog.GetDlgItem(CControlGraphEdit::kLimitValuesButton));
        type(dialog, CControlGraphEdit::kLimit1, u"60000");
        // Lower than the first limit on purpose: the two limits are taken as typed, 60000 and
        // 45000, and are neither sorted nor refused.
        type(dialog, CControlGraphEdit::kLimit2, u"45000");
        NPlatform::SimulateClick(dialog.GetDlgItem(CControlGraphEdit::kAxisBase));
        // The axis controls are addressed by offset from their base id: 2 is the field for the
        // minimum and 3 the one for the maximum, as the checks after Edit show. Renumbering the
        // controls in that block breaks these lines.
        type(dialog, CControlGraphEdit::kAxisBase + 2, u"20000");
        type(dialog, CControlGraphEdit::kAxisBase + 3, u"61000");
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    EXPECT_TRUE(graph.Edit(nullptr, &list, 0));
    EXPECT_DOUBLE_EQ(graph.limit1.GetValue(), 60000.0);
    EXPECT_DOUBLE_EQ(graph.limit2.GetValue(), 45000.0);
    EXPECT_DOUBLE_EQ(graph.axis.minimum.GetValue(), 20000.0);
    EXPECT_DOUBLE_EQ(graph.axis.maximum.GetValue(), 61000.0);
}

// The last list entry that is the chart's variable; none gives entry 0.
TEST(ControlGraphEditMatch, TheLastMatchingEntryOrNone) {
    CT3SPCVarList list(nullptr, CFileSpec::NullSpec());
    for (short id : {113, 100, 113})
        list.AddVariable(CT3SPCVariable(id, 0, 0));
    // The result is an entry of the combo box, not an index into the list, so it is one higher
    // than the position: the 113 at position 2 gives 3, and the 100 at position 1 gives 2.
    EXPECT_EQ(CControlGraphEdit::MatchingEntry(list, CT3SPCVariable(113, 0, 0)), 3);
    EXPECT_EQ(CControlGraphEdit::MatchingEntry(list, CT3SPCVariable(100, 0, 0)), 2);
    EXPECT_EQ(CControlGraphEdit::MatchingEntry(list, CT3SPCVariable(118, 20, 0)), 0);
}

} // namespace

// A list of no variable but "None" says where variables are chosen; a list with some does not.
TEST_F(ControlGraphEditTest, AnEmptyVariableListSaysWhereVariablesAreChosen) {
    struct Case {
        bool withVariables;
        bool hintShown;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        CT3SPCVarList empty{nullptr, CFileSpec::NullSpec()};
        CBaseSPCVarList& shown = c.withVariables ? static_cast<CBaseSPCVarList&>(list) : empty;
        // Starts as the opposite of what the case expects, so only the handler can make the check
        // succeed.
        bool visible = !c.hintShown;
        std::u16string text;
        int entries = -1;
        runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
            NPlatform::ActivateForTest(&dialog);
            CWnd* hint = dialog.GetDlgItem(CControlGraphEdit::kNoVariablesHint);
            // A missing hint counts as hidden and has an empty text. The search for the menu path
            // below then fails, instead of the handler using a null pointer.
            visible = hint && hint->IsWindowVisible();
            text = hint ? hint->GetWindowText() : std::u16string();
            entries = dynamic_cast<CComboBox*>(dialog.GetDlgItem(CControlGraphEdit::kVariableCombo))->GetCount();
            if (!c.withVariables)
                EXPECT_TRUE(dialog.SaveImage(::testing::TempDir() + "spc_control_graph_no_variables.png"));
            return IDCANCEL;
        });
        CControlGraph chart;
        EXPECT_FALSE(chart.Edit(nullptr, &shown, 0));
        EXPECT_EQ(visible, c.hintShown) << c.withVariables;
        // Holds in both cases: the hint keeps its text while it is hidden, and only its visibility
        // depends on the list.
        EXPECT_NE(text.find(u"SPC > Variables"), std::u16string::npos);
        // The entry for no variable is there in both cases: 1 + 3 listed variables give 4, and an
        // empty list gives 1.
        EXPECT_EQ(entries, c.withVariables ? 4 : 1);
    }
}
