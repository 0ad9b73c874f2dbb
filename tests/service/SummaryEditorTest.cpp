// The summary section's editors driven through their controls by identifier: the two lists with
// their buttons and arrow keys, the OK rules of the summary editor (duplicate names and formula
// errors refuse, duplicate labels and titles warn), the variable and sub-report editors' own OK
// rules and fields, and Cancel putting back what the nested editors changed.
#include "DialogInputSupport.h"
#include "SummaryTestSupport.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMTextEditField.h"
#include "forms/lists/MMComboBoxField.h"
#include "forms/lists/MMFancyListField.h"
#include "forms/views/MMPostErrorDlg.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "service/summary/ScrRptSummaryEdit.h"
#include "service/summary/ScrRptSummaryVarEdit.h"
#include "service/summary/ScrSummarySubRptEdit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

using NServiceTest::Click;
using NServiceTest::Enabled;

using Edit = CScrRptSummaryEdit;
using VarEdit = CScrRptSummaryVarEdit;
using SubEdit = CScrSummarySubRptEdit;
using Texts = std::vector<std::string>;

// Every message the editors post, with Yes as the answer to questions when asked for.
class CSummaryMessages : public IUserMessageService {
public:
    // Installs itself for its own lifetime and hands the previous service back in the destructor.
    // Two of these must therefore end in the reverse order of their creation, and copying is ruled
    // out because a copy would restore the previous service a second time.
    CSummaryMessages() : m_previous(InstallUserMessageService(this)) {}
    ~CSummaryMessages() override { InstallUserMessageService(m_previous); }
    CSummaryMessages(const CSummaryMessages&) = delete;
    CSummaryMessages& operator=(const CSummaryMessages&) = delete;

    // The text is noted before the answer is chosen, so a question answered with No is recorded as
    // well. Yes is the return value 0, given just for UMK_YES_NO with answerYes set; the rest get
    // the answer UnshownAnswer has for their kind.
    int Show(int kind, const CStr& text, HWND /*parent*/, DWORD /*flags*/) override {
        texts.push_back(text.GetNarrow());
        return kind == UMK_YES_NO && answerYes ? 0 : UnshownAnswer(kind);
    }

    Texts texts;
    bool answerYes = false;

private:
    IUserMessageService* m_previous;
};

// Expected messages are built from their string ids, so a test compares against the program's own
// wording instead of a second copy of it here.
std::string SummaryText(UINT id) {
    return CStr(id).GetNarrow();
}

// The written form serves as a fingerprint: equal strings before and after an edit mean that
// nothing Write stores has changed.
std::string SummaryBytes(CDataContainer& object) {
    std::ostringstream os;
    object.Write(os);
    return os.str();
}

// An old picture of the same name is removed first, so a file found afterwards comes from this
// run. The expectation itself rests on the result of SaveImage.
void SaveSummaryPicture(CDialog& dialog, const char* name) {
    const std::filesystem::path picture = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove(picture);
    EXPECT_TRUE(dialog.SaveImage(picture.string())) << picture;
}

// Types over the text of a control as an operator does, then leaves it for the OK button.
void TypeText(CDialog& dialog, int id, const char16_t* text) {
    NServiceTest::TypeOver(dialog, id, text, true);
}

// The two casts fail differently: a dialog that is not a CScrStepEditor throws std::bad_cast,
// while a field that is not a fancy list gives null. RowTexts allows for the null, SelectRow does
// not.
CMMFancyListField* Rows(CDialog& dialog, int id) {
    return dynamic_cast<CMMFancyListField*>(dynamic_cast<CScrStepEditor&>(dialog).FindField(id));
}

// The pending UI events are handled before returning, so a caller that asks next whether a button
// is enabled sees the state that belongs to the new row.
void SelectRow(CDialog& dialog, int id, int row) {
    Rows(dialog, id)->SelectIndex(row, true);
    NPlatform::ProcessUiEvents();
}

// Reads the list on screen, including the empty row the editor keeps after the last entry. That is
// why expected lists end in "", and why a row number equals the index of its entry. A missing list
// gives no texts at all, which differs from an empty list's single "".
Texts RowTexts(CDialog& dialog, int id) {
    Texts texts;
    CMMFancyListField* rows = Rows(dialog, id);
    for (int i = 0; rows && i < rows->GetCount(); ++i)
        texts.push_back(rows->GetItemText(i).GetNarrow());
    return texts;
}

// The arrow key pressed in the list, which has the keyboard focus as after a click.
void PressInList(CDialog& dialog, int id, UINT key) {
    // SimulateKey names no window, so the list must own the focus first. The events in between let
    // the focus change take effect before the key arrives.
    dialog.GetDlgItem(id)->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(key);
    NPlatform::ProcessUiEvents();
}

// A double click on a row of the list, as the operator's mouse gives it.
void DoubleClickRow(CDialog& dialog, int id, int row) {
    auto* list = dynamic_cast<CListBox*>(dialog.GetDlgItem(id));
    // The click is aimed at the middle of the row's rectangle, so it does not depend on the font
    // or the row height.
    RECT rect{};
    list->GetItemRect(row, &rect);
    NPlatform::SimulateDoubleClickAt(list, POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
    NPlatform::ProcessUiEvents();
}

CComboBox* ComboAt(CDialog& dialog, int id) {
    return dynamic_cast<CComboBox*>(dialog.GetDlgItem(id));
}

// Picks an entry as an operator does: the selection, then the notification the control sends.
void Pick(CDialog& dialog, int id, int index) {
    CComboBox* combo = ComboAt(dialog, id);
    combo->SetCurSel(index);
    // SetCurSel changes the selection without telling the parent, so the CBN_SELCHANGE a user's
    // choice would cause is sent by hand. Without it the dialog would not react to the new entry,
    // for example by refilling the variable lists for another recording.
    dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
    NPlatform::ProcessUiEvents();
}

// How many of the ids the variant's variable table names, as the statistic parts list them.
int NamedVariables(const std::vector<WORD>& ids) {
    int count = 0;
    for (WORD id : ids) {
        const SScrVariableDesc* desc = GetScriptVariableTable(0).GetVariable(id);
        count += desc && !CStr(static_cast<UINT>(desc->nameId)).IsEmpty() ? 1 : 0;
    }
    return count;
}

std::vector<WORD> AllVariableIds() {
    std::vector<WORD> ids;
    for (int id = 0; id < GetScriptVariableTable(0).GetVariableCount(); ++id)
        ids.push_back(static_cast<WORD>(id));
    return ids;
}

// Each test starts from three variables and two sub-reports and drives the real editors through a
// scripted runner. Handlers are queued before Edit is called and are taken in the order the
// dialogs open: the outer editor's handler comes first, and a click in it that opens a nested
// editor uses up the next one before the click returns. A dialog opened by mistake would thus take
// the answer meant for a later one.
class SummaryEditorTest : public ::testing::Test {
protected:
    SummaryEditorTest() {
        RegisterStepPrototypesT300();
        InstallServiceTests();
        recordings.Add(CStr(u"Continuous"))->GetValues() = {0, 1};
        // The ids have gaps so that a row cannot pass for an id: row 2 of Readings is variable 7.
        recordings.Add(CStr(u"Readings"))->GetValues() = {1, 3, 7};
        for (const char16_t* name : {u"Flow", u"Pressure", u"Leak"}) {
            CScrRptSummaryVar* variable = summary.AddVariable();
            variable->SetName(CStr(name));
            variable->SetLabel(CStr(name));
        }
        for (const char16_t* title : {u"Rate", u"Loss"}) {
            CScrSummarySubRpt* subReport = summary.AddSubReport();
            subReport->SetTitle(CStr(title));
            subReport->SetLabel(CStr(title));
            // Both formulas use Flow, so a test that takes Flow away and then presses OK in the
            // summary editor must also remove or change the sub-reports.
            subReport->SetFormula(CStr(u"Flow * 2"));
        }
    }
    // Refusal windows are not modal and can outlive the editor that showed them, so they are
    // closed here. A handle whose window has already gone is skipped. This body runs before the
    // members are destroyed, so the message service and the runner are still installed while the
    // windows close.
    ~SummaryEditorTest() override {
        for (HWND window : refusals) {
            if (IsWindow(window))
                CWnd::FromHandle(window)->DestroyWindow();
        }
        NPlatform::ProcessUiEvents();
        InstallServiceTests();
    }

    // Taken from the summary itself, whereas RowTexts reads the list on screen. A test that
    // compares both shows that the display and the data agree.
    Texts Names() const {
        Texts names;
        for (const auto& variable : summary.GetVariables())
            names.push_back(variable->GetName().GetNarrow());
        return names;
    }
    Texts Titles() const {
        Texts titles;
        CStr title;
        for (const auto& subReport : summary.GetSubReports())
            titles.push_back(subReport->GetTitle(title).GetNarrow());
        return titles;
    }
    // The refusal the summary editor shows after a refused OK, noted for closing at the end.
    std::string Refusal(CDialog& dialog) {
        const HWND window = dynamic_cast<Edit&>(dialog).GetErrorWindow();
        if (!window)
            return std::string();
        refusals.push_back(window);
        auto* error = dynamic_cast<CMMPostErrorDlg*>(CWnd::FromHandle(window));
        return error ? error->GetMessage().GetNarrow() : std::string();
    }

    CScrNamedValues recordings{0};
    CScrRptSummary summary{0};
    CSummaryMessages messages;
    std::vector<HWND> refusals;
    // Must stay declared before scoped, which refers to it: members are destroyed in reverse
    // order, so the scope ends while the runner still exists.
    NPlatform::CScriptedDialogRunner runner;
    NPlatform::CScopedDialogRunner scoped{runner};
};

TEST_F(SummaryEditorTest, OnTheEmptyLastRowNewAppendsAndTheEntryButtonsDoNothing) {
    struct SState {
        bool edit, copy, remove, up, down, removeAll;
    };
    SState state{};
    Texts shown;
    int selectedAfterNew = -1;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        EXPECT_EQ(RowTexts(dialog, Edit::kVariables), (Texts{"Flow", "Pressure", "Leak", ""}));
        EXPECT_EQ(RowTexts(dialog, Edit::kSubReports), (Texts{"Rate", "Loss", ""}));
        EXPECT_EQ(Rows(dialog, Edit::kVariables)->GetCurSel(), 0) << "row 0 is selected when it opens";
        EXPECT_EQ(Rows(dialog, Edit::kSubReports)->GetCurSel(), 0);
        // Three variables fill rows 0 to 2, so row 3 is the empty one.
        SelectRow(dialog, Edit::kVariables, 3);
        state = {Enabled(dialog, Edit::kEditVariable),   Enabled(dialog, Edit::kCopyVariable),
                 Enabled(dialog, Edit::kDeleteVariable), Enabled(dialog, Edit::kVariableUp),
                 Enabled(dialog, Edit::kVariableDown),   Enabled(dialog, Edit::kDeleteAllVariables)};
        // None of these clicks may open a dialog. If one did, it would use up the handler queued
        // for the new variable, and the click on New would find no answer.
        for (int id : {Edit::kEditVariable, Edit::kCopyVariable, Edit::kDeleteVariable, Edit::kVariableUp,
                       Edit::kVariableDown})
            Click(dialog, id);
        Click(dialog, Edit::kNewVariable);
        shown = RowTexts(dialog, Edit::kVariables);
        // The new variable takes row 3 and pushes the empty row to 4, where the selection goes.
        // Another click on New would therefore append again.
        selectedAfterNew = Rows(dialog, Edit::kVariables)->GetCurSel();
        SaveSummaryPicture(dialog, "hgporo_summary_editor_1300.png");
        Click(dialog, IDOK);
        return IDOK;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, VarEdit::kName, u"Temperature");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
    EXPECT_FALSE(state.edit || state.copy || state.remove) << "edit, copy and delete need an entry row";
    EXPECT_FALSE(state.up || state.down);
    EXPECT_TRUE(state.removeAll);
    EXPECT_EQ(Names(), (Texts{"Flow", "Pressure", "Leak", "Temperature"}));
    EXPECT_EQ(shown, (Texts{"Flow", "Pressure", "Leak", "Temperature", ""}));
    EXPECT_EQ(selectedAfterNew, 4) << "the row after the new entry";
    // Besides the name, a new entry must point back to its summary, and the snapshot must not stay
    // behind after an accepted edit.
    EXPECT_EQ(summary.GetVariables()[3]->GetOwner(), &summary);
    EXPECT_FALSE(summary.HasSnapshot());
}

TEST_F(SummaryEditorTest, NewGoesBeforeTheSelectedEntryAndACancelledNewEntryIsDropped) {
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Row 1 is Loss. The first New puts Drift there and the selection moves on to row 2, which
        // is Loss again, so the second New would insert between Drift and Loss.
        SelectRow(dialog, Edit::kSubReports, 1);
        Click(dialog, Edit::kNewSubReport);
        EXPECT_EQ(Rows(dialog, Edit::kSubReports)->GetCurSel(), 2);
        Click(dialog, Edit::kNewSubReport);
        EXPECT_EQ(RowTexts(dialog, Edit::kSubReports), (Texts{"Rate", "Drift", "Loss", ""}));
        Click(dialog, IDOK);
        return IDOK;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, SubEdit::kTitle, u"Drift");
        TypeText(dialog, SubEdit::kLabel, u"Drift");
        TypeText(dialog, SubEdit::kFormula, u"Leak / 60");
        Click(dialog, IDOK);
        return IDOK;
    });
    // Third in the queue, so it answers the editor of the second New. Cancelling there must leave
    // no half-made sub-report in the list or in the summary.
    runner.AnswerDialog(IDCANCEL);
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
    EXPECT_EQ(Titles(), (Texts{"Rate", "Drift", "Loss"}));
    EXPECT_EQ(summary.GetSubReports()[1]->GetFormula(), CStr(u"Leak / 60"));
}

TEST_F(SummaryEditorTest, TheEndEntriesDoNotMoveOutwardByButtonOrArrowKeyAndInnerOnesDo) {
    struct SCase {
        int list, row, button;
        UINT key;
    };
    // The last entries are rows 2 and 1, not the empty rows after them: moving down from there
    // would swap an entry with the empty row. Each case is tried with the button and with the key,
    // since both lead to a move.
    const SCase ends[] = {
        {Edit::kVariables, 0, Edit::kVariableUp, VK_UP},
        {Edit::kVariables, 2, Edit::kVariableDown, VK_DOWN},
        {Edit::kSubReports, 0, Edit::kSubReportUp, VK_UP},
        {Edit::kSubReports, 1, Edit::kSubReportDown, VK_DOWN},
    };
    Texts afterEnds[2];
    Texts afterKeys;
    Texts afterButtons;
    int selectedAfterKey = -1;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        for (const SCase& c : ends) {
            SelectRow(dialog, c.list, c.row);
            EXPECT_FALSE(Enabled(dialog, c.button)) << c.button;
            Click(dialog, c.button);
            PressInList(dialog, c.list, c.key);
            EXPECT_EQ(Rows(dialog, c.list)->GetCurSel(), c.row) << "the key does not wander off the entry";
        }
        afterEnds[0] = RowTexts(dialog, Edit::kVariables);
        afterEnds[1] = RowTexts(dialog, Edit::kSubReports);

        SelectRow(dialog, Edit::kVariables, 0);
        // From Flow, Pressure, Leak the first key gives Pressure, Flow, Leak and the second gives
        // Pressure, Leak, Flow. This works because the selection travels with Flow; had it stayed
        // on row 0, the second key would have moved Pressure and restored the old order.
        PressInList(dialog, Edit::kVariables, VK_DOWN);
        PressInList(dialog, Edit::kVariables, VK_DOWN);
        afterKeys = RowTexts(dialog, Edit::kVariables);
        selectedAfterKey = Rows(dialog, Edit::kVariables)->GetCurSel();
        // Nothing is selected anew here: the button acts on Flow in row 2, where the keys left it,
        // and takes it back to row 1.
        Click(dialog, Edit::kVariableUp);
        afterButtons = RowTexts(dialog, Edit::kVariables);
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
    EXPECT_EQ(afterEnds[0], (Texts{"Flow", "Pressure", "Leak", ""}));
    EXPECT_EQ(afterEnds[1], (Texts{"Rate", "Loss", ""}));
    EXPECT_EQ(afterKeys, (Texts{"Pressure", "Leak", "Flow", ""}))
        << "Down twice carries the first entry down";
    EXPECT_EQ(selectedAfterKey, 2) << "the moved entry stays selected";
    EXPECT_EQ(afterButtons, (Texts{"Pressure", "Flow", "Leak", ""}));
    EXPECT_EQ(Names(), (Texts{"Pressure", "Flow", "Leak"}));
}

TEST_F(SummaryEditorTest, ACopyLandsRightAfterItsSourceSelectedAndDeleteKeepsThePosition) {
    Texts afterCopy;
    int selectedAfterCopy = -1;
    int selectedAfterDelete = -1;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        SelectRow(dialog, Edit::kVariables, 0);
        Click(dialog, Edit::kCopyVariable);
        afterCopy = RowTexts(dialog, Edit::kVariables);
        selectedAfterCopy = Rows(dialog, Edit::kVariables)->GetCurSel();
        SelectRow(dialog, Edit::kSubReports, 0);
        Click(dialog, Edit::kCopySubReport);
        // After the copy the rows are Flow, Flow-Copy1, Pressure, Leak, so row 2 is Pressure. Once
        // it is deleted Leak moves up into row 2, and the selection stays on that row.
        SelectRow(dialog, Edit::kVariables, 2);
        Click(dialog, Edit::kDeleteVariable);
        selectedAfterDelete = Rows(dialog, Edit::kVariables)->GetCurSel();
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
    EXPECT_EQ(afterCopy, (Texts{"Flow", "Flow-Copy1", "Pressure", "Leak", ""}));
    EXPECT_EQ(selectedAfterCopy, 1);
    // The suffix gives the copy a name of its own, so the OK above does not run into the refusal
    // for variables named alike.
    EXPECT_EQ(Names(), (Texts{"Flow", "Flow-Copy1", "Leak"}));
    EXPECT_EQ(selectedAfterDelete, 2) << "the row of the deleted entry";
    EXPECT_EQ(Titles(), (Texts{"Rate", "Rate-Copy1", "Loss"}));
    EXPECT_EQ(summary.GetSubReports()[1]->GetOwner(), &summary);
}

TEST_F(SummaryEditorTest, ADoubleClickEditsTheEntryAndTheRowShowsItsNewName) {
    Texts shown;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        DoubleClickRow(dialog, Edit::kSubReports, 1);
        // Row 2 is the empty row. With a single handler left for a nested editor, already used by
        // row 1, a dialog opened here would have no answer and would also show in the list of
        // opened templates.
        DoubleClickRow(dialog, Edit::kSubReports, 2);
        shown = RowTexts(dialog, Edit::kSubReports);
        EXPECT_EQ(Rows(dialog, Edit::kSubReports)->GetCurSel(), 2) << "the empty row opens nothing";
        Click(dialog, IDOK);
        return IDOK;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, SubEdit::kTitle, u"Loss per hour");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
    EXPECT_TRUE(runner.AllAnswersUsed());
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{Edit::kTemplate, SubEdit::kTemplate}));
    EXPECT_EQ(shown, (Texts{"Rate", "Loss per hour", ""}));
}

TEST_F(SummaryEditorTest, DeleteAllAsksFirstAndEmptiesOnlyItsList) {
    Texts afterNo;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // The fixture's service answers No until answerYes is set, so this first click must change
        // nothing. The flag is switched inside the handler because both clicks happen within one
        // run of the dialog.
        Click(dialog, Edit::kDeleteAllVariables);
        afterNo = RowTexts(dialog, Edit::kVariables);
        messages.answerYes = true;
        Click(dialog, Edit::kDeleteAllVariables);
        EXPECT_EQ(RowTexts(dialog, Edit::kVariables), (Texts{""}));
        EXPECT_EQ(Rows(dialog, Edit::kVariables)->GetCurSel(), 0);
        Click(dialog, IDOK);
        return IDOK;
    });
    // Without variables every formula names an unknown variable: the sub-reports go too.
    messages.answerYes = false;
    // Index 0 twice, because removing Rate moves Loss to the front. Queuing the handler above has
    // not run it yet, so the editor opens with the sub-reports already gone.
    summary.RemoveSubReport(0);
    summary.RemoveSubReport(0);
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
    EXPECT_EQ(afterNo, (Texts{"Flow", "Pressure", "Leak", ""})) << "No keeps the list";
    // The same question twice: an earlier No does not stop it from being asked again.
    EXPECT_EQ(messages.texts, (Texts{SummaryText(2388), SummaryText(2388)}));
    EXPECT_TRUE(summary.GetVariables().empty());
}

TEST_F(SummaryEditorTest, TwoVariablesNamedAlikeBlockOkAndAreListedUnderTheirHeader) {
    // Leak takes the name Flow but keeps its own label, so the name alone is what clashes.
    summary.GetVariables()[2]->SetName(CStr(u"Flow"));
    std::string refusal;
    bool stillOpen = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, IDOK);
        stillOpen = IsWindow(dialog.GetSafeHwnd()) && dialog.IsWindowVisible();
        // The text is fetched through the editor, not through a second queued handler, because the
        // refusal does not pass through the dialog runner. The handler must then cancel to end the
        // editor, and that is why Edit returns false.
        refusal = Refusal(dialog);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_FALSE(summary.Edit(nullptr, &recordings));
    EXPECT_TRUE(stillOpen) << "the refusal keeps the editor open";
    // The text is built from a general opening, the header for names, one line for each variable
    // concerned and a blank line that ends the group.
    EXPECT_EQ(refusal, SummaryText(2679) + SummaryText(2680) + "\r\nFlow\r\nFlow\r\n\r\n");
    EXPECT_EQ(runner.Dialogs(), (std::vector<UINT>{Edit::kTemplate})) << "the refusal is not modal";
}

TEST_F(SummaryEditorTest, DuplicateLabelsAndTitlesOnlyWarnAndTheEditorCloses) {
    summary.GetVariables()[0]->SetLabel(CStr(u"Same"));
    summary.GetVariables()[2]->SetLabel(CStr(u"Same"));
    summary.GetSubReports()[0]->SetTitle(CStr(u"Loss"));
    std::string warning;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, Edit::kTitle, u"Checks");
        Click(dialog, IDOK);
        return IDOK;
    });
    // Unlike a refusal, the warning does run as a dialog of its own, so it needs a second handler.
    // It is answered with OK, after which the editor closes and the edit counts as accepted.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        warning = dynamic_cast<CMMPostErrorDlg&>(dialog).GetMessage().GetNarrow();
        return IDOK;
    });
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
    // Variables that share a label are listed by name, Flow and Leak, since the label Same would
    // not tell them apart. Sub-reports are listed by the title they share, so Loss appears twice.
    EXPECT_EQ(warning, SummaryText(2681) + "\r\nFlow\r\nLeak\r\n\r\n" + SummaryText(2682) +
                           "\r\nLoss\r\nLoss\r\n\r\n\r\n" + SummaryText(2699));
    EXPECT_EQ(summary.GetTitle(), CStr(u"Checks"));
}

TEST_F(SummaryEditorTest, AFormulaErrorBlocksOkWithoutItsSubReportBeingEditedWhileALogarithmPasses) {
    summary.GetSubReports()[0]->SetFormula(CStr(u"log(Flow)"));
    // The bracket is left open on purpose. No sub-report editor is opened in this test, so the
    // summary editor's OK has to check the stored formulas itself.
    summary.GetSubReports()[1]->SetFormula(CStr(u"Flow * (2"));
    std::string refusal;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, IDOK);
        refusal = Refusal(dialog);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    EXPECT_FALSE(summary.Edit(nullptr, &recordings));
    const std::string front = SummaryText(2670) + "Loss:\n";
    // Only the start is compared: the message text and the sub-report at fault. The details of the
    // formula error follow after that, and the failure output prints them in full.
    EXPECT_EQ(refusal.substr(0, front.size()), front) << refusal;
    EXPECT_EQ(refusal.find("Rate"), std::string::npos) << "log(Flow) is not an error";

    // The same summary is edited again with the formula closed properly. log(Flow) is still in the
    // other sub-report, so a passing OK shows directly that a logarithm is accepted.
    summary.GetSubReports()[1]->SetFormula(CStr(u"Flow * 2"));
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(summary.Edit(nullptr, &recordings));
}

TEST_F(SummaryEditorTest, CancelPutsBackWhatTheNestedEditorsChanged) {
    const std::string before = SummaryBytes(summary);
    // Edit, copy, delete and new are each used once before Cancel, so every kind of change to the
    // lists has to be undone. The queued handlers belong, in order, to editing the variable,
    // editing Rate and creating Extra; copy and delete open no editor.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, Edit::kTitle, u"Renamed");
        SelectRow(dialog, Edit::kVariables, 1);
        Click(dialog, Edit::kEditVariable);
        EXPECT_EQ(RowTexts(dialog, Edit::kVariables), (Texts{"Flow", "Vacuum", "Leak", ""}));
        Click(dialog, Edit::kCopyVariable);
        SelectRow(dialog, Edit::kSubReports, 0);
        Click(dialog, Edit::kEditSubReport);
        Click(dialog, Edit::kDeleteSubReport);
        Click(dialog, Edit::kNewSubReport);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, VarEdit::kName, u"Vacuum");
        Click(dialog, IDOK);
        return IDOK;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, SubEdit::kFormula, u"Leak + 1");
        // The box has to be ticked first, because the value field is disabled until its limit is
        // switched on.
        Click(dialog, SubEdit::kLimitOnFirst);
        TypeText(dialog, SubEdit::kLimitValueFirst, u"3");
        Click(dialog, IDOK);
        return IDOK;
    });
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, SubEdit::kTitle, u"Extra");
        TypeText(dialog, SubEdit::kLabel, u"Extra");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_FALSE(summary.Edit(nullptr, &recordings));
    EXPECT_TRUE(runner.AllAnswersUsed());
    // Comparing the written form covers whatever Write stores, where the names checked below would
    // miss a changed formula or limit.
    EXPECT_EQ(SummaryBytes(summary), before) << "every nested change is undone";
    EXPECT_EQ(Names(), (Texts{"Flow", "Pressure", "Leak"}));
    EXPECT_FALSE(summary.HasSnapshot());
    // Restored variables must belong to this summary again; the right name alone would not show
    // that.
    for (const auto& variable : summary.GetVariables())
        EXPECT_EQ(variable->GetOwner(), &summary);
}

TEST_F(SummaryEditorTest, TheVariableEditorNeedsANameWithoutBlanksAndAnEmptyLabelBecomesTheName) {
    CScrRptSummaryVar& variable = *summary.GetVariables()[0];
    variable.SetLabel(CStr(u"Old label"));
    Texts afterEmpty;
    Texts afterBlank;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, VarEdit::kName, u"");
        Click(dialog, IDOK);
        // Messages pile up in one list that is never cleared, so each copy holds all the refusals
        // so far. An empty name gives 2668, and a name with a blank then adds 2669. Both times the
        // dialog stays open for the same handler to go on.
        afterEmpty = messages.texts;
        TypeText(dialog, VarEdit::kName, u"Flow rate");
        Click(dialog, IDOK);
        afterBlank = messages.texts;
        TypeText(dialog, VarEdit::kName, u"FlowRate");
        // The variable starts with the label "Old label", so ending with FlowRate shows that the
        // emptied field took the new name and did not fall back to the old label.
        TypeText(dialog, VarEdit::kLabel, u"");
        Click(dialog, VarEdit::kShown);
        TypeText(dialog, VarEdit::kDecimals, u"3");
        Click(dialog, IDOK);
        return IDOK;
    });
    // Renaming Flow succeeds here although both sub-reports still use it: the variable editor on
    // its own does not check their formulas.
    EXPECT_TRUE(variable.Edit(nullptr, &recordings));
    EXPECT_EQ(afterEmpty, (Texts{SummaryText(2668)}));
    EXPECT_EQ(afterBlank, (Texts{SummaryText(2668), SummaryText(2669)}));
    EXPECT_EQ(variable.GetName(), CStr(u"FlowRate"));
    EXPECT_EQ(variable.GetLabel(), CStr(u"FlowRate"));
    EXPECT_TRUE(variable.IsShown());
    EXPECT_EQ(variable.GetDecimals(), 3);
    EXPECT_FALSE(variable.HasSnapshot());
}

TEST_F(SummaryEditorTest, AnUnknownRecordingNameIsTheFirstEntryAndItsStatisticPartsOfferEveryVariable) {
    CScrRptSummaryVar& variable = *summary.GetVariables()[0];
    variable.SetRecordingName(CStr(u"Gone"));
    Texts entries;
    int selected = -1;
    int offeredUnknown[2] = {-1, -1};
    int offeredContinuous[2] = {-1, -1};
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        CComboBox* combo = ComboAt(dialog, VarEdit::kRecording);
        for (int i = 0; i < combo->GetCount(); ++i)
            entries.push_back(CStr(combo->GetLBText(i)).GetNarrow());
        selected = combo->GetCurSel();
        // 1570 lists the variables of the one-dimensional part and 1580 the y variables of the
        // two-dimensional part, as later picks in them show. Both must be refilled whenever the
        // recording changes.
        offeredUnknown[0] = ComboAt(dialog, 1570)->GetCount();
        offeredUnknown[1] = ComboAt(dialog, 1580)->GetCount();
        // The unknown name takes row 0 and shifts the real recordings by one: row 1 is Continuous
        // and row 2 is Readings.
        Pick(dialog, VarEdit::kRecording, 1);
        offeredContinuous[0] = ComboAt(dialog, 1570)->GetCount();
        offeredContinuous[1] = ComboAt(dialog, 1580)->GetCount();
        Pick(dialog, VarEdit::kRecording, 2);
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(variable.Edit(nullptr, &recordings));
    EXPECT_EQ(entries, (Texts{"Gone", "Continuous", "Readings"}));
    EXPECT_EQ(selected, 0);
    const int all = NamedVariables(AllVariableIds());
    // Makes sure the full list is longer than that of either recording, which has at most three
    // ids. Otherwise the counts below could not tell an unfiltered list from a filtered one.
    EXPECT_GT(all, 3);
    EXPECT_EQ(offeredUnknown[0], all);
    EXPECT_EQ(offeredUnknown[1], all);
    EXPECT_EQ(offeredContinuous[0], NamedVariables({0, 1}));
    EXPECT_EQ(offeredContinuous[1], NamedVariables({0, 1}));
    EXPECT_EQ(variable.GetRecordingName(), CStr(u"Readings"));
    EXPECT_EQ(variable.Get1D().variable, 1) << "the recording's first variable";
}

TEST_F(SummaryEditorTest, TheKindChoosesTheUsableStatisticPartAndOkStoresTheChosenRowsAsVariableIds) {
    // The row numbers picked below are right only if no variable of Readings is dropped for lack
    // of a name. Should one be missing, row 2 would no longer be variable 7.
    ASSERT_EQ(NamedVariables({1, 3, 7}), 3) << "every variable of Readings is listed";
    CScrRptSummaryVar& variable = *summary.GetVariables()[0];
    variable.SetRecordingName(CStr(u"Readings"));
    variable.Get2D().xMode = CScr2DComboBoxData::X_TIME;
    // 99 is not an id of Readings, so it would be lost if the editor wrote back an x variable that
    // a time axis does not use.
    variable.Get2D().xVariable = 99;
    // The flags start with the opposite of what is expected later, so a handler that never ran
    // fails each of them.
    bool oneAtOpen = false;
    bool twoAtOpen = true;
    bool labelsAtOpen[2] = {false, true};
    bool oneAfterSwitch = true;
    bool twoAfterSwitch = false;
    bool rangeAfterSwitch = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Controls that should be usable are joined with &&, those that should not with ||, so a
        // single control in the wrong state is enough to fail the check.
        oneAtOpen = Enabled(dialog, 1570) && Enabled(dialog, 2297);
        twoAtOpen = Enabled(dialog, 1571) || Enabled(dialog, 1580) || Enabled(dialog, 2306);
        labelsAtOpen[0] = Enabled(dialog, 2325);
        labelsAtOpen[1] = Enabled(dialog, 2328);
        // These picks are made before the switch to the other kind. They must still be stored on
        // OK, although the variable ends up as kStat2D and their controls are disabled by then.
        Pick(dialog, 1570, 2);
        Pick(dialog, 2297, 3);
        Click(dialog, VarEdit::kStat2D);
        oneAfterSwitch = Enabled(dialog, 1570) || Enabled(dialog, 2325);
        twoAfterSwitch = Enabled(dialog, 1571) && Enabled(dialog, 1580) && Enabled(dialog, 2328);
        rangeAfterSwitch = Enabled(dialog, 1574);
        Pick(dialog, 1580, 0);
        // Statistics are stored as the row itself, here 4, while variables are translated from row
        // to id, as with row 0 above becoming variable 1.
        Pick(dialog, 2306, 4);
        TypeText(dialog, VarEdit::kName, u"Slope");
        SaveSummaryPicture(dialog, "hgporo_summary_variable_1301.png");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(variable.Edit(nullptr, &recordings));
    EXPECT_TRUE(oneAtOpen);
    EXPECT_FALSE(twoAtOpen);
    EXPECT_TRUE(labelsAtOpen[0]);
    EXPECT_FALSE(labelsAtOpen[1]) << "the labels go with their part";
    EXPECT_FALSE(oneAfterSwitch);
    EXPECT_TRUE(twoAfterSwitch);
    EXPECT_FALSE(rangeAfterSwitch) << "the range ends wait for their check box";
    EXPECT_EQ(variable.GetKind(), CScrRptSummaryVar::kStat2D);
    EXPECT_EQ(variable.Get1D().variable, 7) << "row 2 of Readings";
    EXPECT_EQ(variable.GetStat1D(), 3);
    EXPECT_EQ(variable.Get2D().yVariable, 1) << "row 0 of Readings";
    EXPECT_EQ(variable.Get2D().xMode, CScr2DComboBoxData::X_TIME);
    EXPECT_EQ(variable.Get2D().xVariable, 99) << "a time x leaves the x id as it was";
    EXPECT_EQ(variable.GetStat2D(), 4);
    EXPECT_EQ(variable.GetName(), CStr(u"Slope"));
}

TEST_F(SummaryEditorTest, AnXVariableRowStandsForTheRecordingsVariableTwoRowsUp) {
    CScrRptSummaryVar& variable = *summary.GetVariables()[0];
    variable.SetRecordingName(CStr(u"Readings"));
    variable.SetKind(CScrRptSummaryVar::kStat2D);
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Two rows come before the variables in the x list, so row 3 is index 3 - 2 = 1 of
        // Readings, which holds variable 3. The pick also has to set the mode to X_VARIABLE.
        Pick(dialog, 1571, 3);
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(variable.Edit(nullptr, &recordings));
    EXPECT_EQ(variable.Get2D().xMode, CScr2DComboBoxData::X_VARIABLE);
    EXPECT_EQ(variable.Get2D().xVariable, 3);
}

TEST_F(SummaryEditorTest, TheSubReportEditorNeedsTitleLabelAndAUsableFormulaAndStoresItsLimits) {
    CScrSummarySubRpt& subReport = *summary.GetSubReports()[0];
    Texts afterTitle;
    Texts afterLabel;
    Texts afterFormula;
    bool valueEnabledUnchecked = true;
    bool valueEnabledChecked = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        // Each refused OK leaves the dialog open with what was typed, so the handler repairs one
        // field at a time and meets the checks in their order: title, label, formula.
        TypeText(dialog, SubEdit::kTitle, u"");
        Click(dialog, IDOK);
        afterTitle = messages.texts;
        TypeText(dialog, SubEdit::kTitle, u"Rate check");
        TypeText(dialog, SubEdit::kLabel, u"");
        Click(dialog, IDOK);
        afterLabel = messages.texts;
        TypeText(dialog, SubEdit::kLabel, u"Rate");
        TypeText(dialog, SubEdit::kFormula, u"Flow +");
        Click(dialog, IDOK);
        afterFormula = messages.texts;
        TypeText(dialog, SubEdit::kFormula, u"log(Flow) / Leak");
        TypeText(dialog, SubEdit::kUnits, u"cc/min");
        TypeText(dialog, SubEdit::kDecimals, u"2");
        // Each limit has three neighbouring ids: check box, value and message. The fourth limit,
        // index 3, therefore starts 3 * 3 = 9 ids after the first box.
        const int upperWarning = SubEdit::kLimitOnFirst + 3 * 3;
        valueEnabledUnchecked = Enabled(dialog, upperWarning + 1) || Enabled(dialog, upperWarning + 2);
        Click(dialog, upperWarning);
        valueEnabledChecked = Enabled(dialog, upperWarning + 1) && Enabled(dialog, upperWarning + 2);
        TypeText(dialog, upperWarning + 1, u"-12.5");
        TypeText(dialog, upperWarning + 2, u"Too fast");
        SaveSummaryPicture(dialog, "hgporo_summary_subreport_1302.png");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(subReport.Edit(nullptr, nullptr, &recordings));
    EXPECT_EQ(afterTitle, (Texts{SummaryText(2678)}));
    EXPECT_EQ(afterLabel, (Texts{SummaryText(2678), SummaryText(2676)}));
    ASSERT_EQ(afterFormula.size(), 3u);
    // The 5 is the length of "Rate:". At that moment the title is "Rate check" and the label is
    // "Rate", so the match also shows that the message names the sub-report by its label.
    EXPECT_EQ(afterFormula[2].substr(0, SummaryText(2670).size() + 5), SummaryText(2670) + "Rate:");
    EXPECT_EQ(subReport.GetTitleText(), CStr(u"Rate check"));
    EXPECT_EQ(subReport.GetFormula(), CStr(u"log(Flow) / Leak"));
    EXPECT_EQ(subReport.GetUnits(), CStr(u"cc/min"));
    EXPECT_EQ(subReport.GetDecimals(), 2);
    EXPECT_FALSE(valueEnabledUnchecked) << "value and message follow their check box";
    EXPECT_TRUE(valueEnabledChecked);
    const int index = CScrSummarySubRpt::LimitIndex(true, 1);
    EXPECT_TRUE(subReport.IsLimitOn(index));
    EXPECT_DOUBLE_EQ(subReport.GetLimit(index), -12.5);
    EXPECT_EQ(subReport.GetLimitMessage(index), CStr(u"Too fast"));
    // The three limits before it must stay off, which shows that the click did not land in a
    // neighbouring group.
    for (int k : {0, 1, 2})
        EXPECT_FALSE(subReport.IsLimitOn(k)) << k;
}

TEST_F(SummaryEditorTest, TheShowIfButtonOpensTheConditionEditorOverTheSubReport) {
    CScrSummarySubRpt& subReport = *summary.GetSubReports()[0];
    ASSERT_FALSE(subReport.GetShowIf().GetFlags().empty());
    bool enabled = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        enabled = Enabled(dialog, SubEdit::kShowIf);
        // The condition editor runs inside this click and is cancelled by the second queued
        // answer. After that the sub-report editor is cancelled as well, hence the false result of
        // Edit.
        Click(dialog, SubEdit::kShowIf);
        Click(dialog, IDCANCEL);
        return IDCANCEL;
    });
    runner.AnswerDialog(IDCANCEL);
    EXPECT_FALSE(subReport.Edit(nullptr, nullptr, &recordings));
    EXPECT_TRUE(enabled);
    // Asserted rather than expected, because the second element is read below and would not exist
    // if the button had opened nothing.
    ASSERT_EQ(runner.Dialogs().size(), 2u);
    EXPECT_EQ(runner.Dialogs()[0], SubEdit::kTemplate);
    EXPECT_NE(runner.Dialogs()[1], SubEdit::kTemplate) << "the condition editor of the sub-report";
}

TEST_F(SummaryEditorTest, ALimitBeyondItsRangeKeepsTheDialogOpenUntilItIsCorrected) {
    CScrSummarySubRpt& subReport = *summary.GetSubReports()[0];
    // The limit is switched on beforehand, so its value field can be typed into without a click on
    // the box. The 5.0 differs from both typed values, so a result of 12.5 must come from the
    // corrected entry.
    subReport.SetLimit(0, true, 5.0, CStr(u"low"));
    bool okAfterBadValue = true;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        TypeText(dialog, SubEdit::kLimitValueFirst, u"1000000");
        Click(dialog, IDOK);
        // The bad value leaves OK disabled. Typing 12.5 has to enable it again, or the next click
        // would do nothing and the limit would not change.
        okAfterBadValue = Enabled(dialog, IDOK);
        TypeText(dialog, SubEdit::kLimitValueFirst, u"12.5");
        Click(dialog, IDOK);
        return IDOK;
    });
    EXPECT_TRUE(subReport.Edit(nullptr, nullptr, &recordings));
    EXPECT_FALSE(okAfterBadValue);
    EXPECT_DOUBLE_EQ(subReport.GetLimit(0), 12.5);
}

} // namespace
