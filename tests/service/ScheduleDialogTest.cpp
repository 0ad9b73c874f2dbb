// The schedule's dialog, run modally through the schedule's Edit and driven through its controls
// by identifier: the entry shown follows the frequency and keeps what was shown of the entry
// before, the day combos follow the radios, tests are added from the installed templates before
// the selected row, removed one or all, shown with their description, test value and mark, and OK
// re-arms every entry. A screenshot of the dialog is written under the build folder.
#include "ScheduleTestRig.h"

#include "forms/fields/MMField.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "service/schedule/ScheduleStrings.h"
#include "service/schedule/ScrSchedDiagDlg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using NScheduleTest::LocalTime;
using NScheduleTest::Text;
using D = CScrSchedDiagDlg;
using E = IScheduleDiagnostics;

// Takes the place of the modal loop. The schedule's Edit opens the dialog, RunModal lets the
// test's step work its controls, then clicks the button the step answers and hands back how the
// dialog ended. A step that answers 0 cancels without a click.
class CScheduleDialogRunner : public NPlatform::IDialogRunner {
public:
    INT_PTR RunModal(CDialog& dialog) override {
        // A dialog of another kind, or a run with no step set, is cancelled at once, so no test is
        // left waiting for input.
        auto* schedule = dynamic_cast<CScrSchedDiagDlg*>(&dialog);
        if (!schedule || !step)
            return IDCANCEL;
        NPlatform::ActivateForTest(&dialog);
        // Events are drained before the step and after the click, so that handlers have run before
        // their effects are looked at.
        NPlatform::ProcessUiEvents();
        const int button = step(*schedule);
        if (button == 0)
            return IDCANCEL;
        NPlatform::SimulateClick(dialog.GetDlgItem(button));
        NPlatform::ProcessUiEvents();
        // A button that does not end the dialog counts as a cancel, since there is no loop here
        // that could wait for another.
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    }
    int RunMessageBox(const NPlatform::SMessageBox&) override { return IDOK; }

    // The operator's work; answers the button that ends the dialog (IDOK, IDCANCEL).
    std::function<int(CScrSchedDiagDlg&)> step;
};

// Answers the questions as set, keeping what was asked.
class CQuestionAnswers : public IUserMessageService {
public:
    // Puts itself in as the message service and keeps the one before, which the destructor puts
    // back. Copying is forbidden, as a copy would put it back a second time.
    CQuestionAnswers() : m_previous(InstallUserMessageService(this)) {}
    ~CQuestionAnswers() override { InstallUserMessageService(m_previous); }
    CQuestionAnswers(const CQuestionAnswers&) = delete;
    CQuestionAnswers& operator=(const CQuestionAnswers&) = delete;
    // Yes/no questions are kept and get the set answer; messages of other kinds get 0 and are not
    // kept.
    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_YES_NO)
            asked.push_back(text);
        return kind == UMK_YES_NO ? answer : 0;
    }
    // The answer is a button's number, 1 for No and 0 for Yes, so by default nothing is removed.
    int answer = 1;
    std::vector<CStr> asked;

private:
    IUserMessageService* m_previous;
};

// Gives a test a schedule, two installed templates and helpers that work the dialog as an operator
// would. The dialog changes the schedule object while it is open, so a step can look at the
// entries between two clicks without ending the dialog.
class ScheduleDialogTest : public NScheduleTest::CScheduleRig {
protected:
    ScheduleDialogTest() {
        quick = InstallTemplate("QuickCheck.SVT");
        confirmed = InstallTemplate("ConfirmedCheck.SVT");
        schedule = MakeSchedule();
    }

    // Runs the dialog through the schedule's Edit with the operator's work.
    int Edit(std::function<int(CScrSchedDiagDlg&)> work) {
        // The step stays in the runner until the next call. Edit answers 1 when OK ended the
        // dialog and 0 after a cancel.
        runner.step = std::move(work);
        return schedule->Edit();
    }

    // A control that does not exist counts as disabled.
    static bool Enabled(CDialog& dialog, int id) {
        CWnd* control = dialog.GetDlgItem(id);
        return control && control->IsWindowEnabled();
    }
    static bool Checked(CDialog& dialog, int id) { return dialog.IsDlgButtonChecked(id) == BST_CHECKED; }
    static void Click(CDialog& dialog, int id) {
        NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    // As the operator's pick: the combo's item with the text, then the combo tells the dialog.
    static void Choose(CDialog& dialog, int id, const CStr& text) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(id));
        ASSERT_NE(combo, nullptr) << id;
        // With -1 the search begins at the first item, and the whole text must match. The items
        // are gathered to name them if it fails. A failed ASSERT leaves this helper but not the
        // step that called it.
        const int index = combo->FindStringExact(-1, text.c_str());
        std::string items;
        for (int i = 0; i < combo->GetCount(); ++i)
            items += CStr(combo->GetLBText(i).c_str()).GetNarrow() + std::string("|");
        ASSERT_GE(index, 0) << text.GetNarrow() << " among " << items;
        combo->SetCurSel(index);
        // SetCurSel sends no notification, so the dialog would not learn of the choice without
        // this message.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        NPlatform::ProcessUiEvents();
    }
    static CStr Shown(CDialog& dialog, int id) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(id));
        if (!combo || combo->GetCurSel() < 0)
            return CStr();
        return CStr(combo->GetLBText(combo->GetCurSel()).c_str());
    }
    static void SetTime(CDateTimeCtrl& picker, int hour, int minute, int second) {
        SYSTEMTIME time = CScrSchedDiagDlg::PickerTimeOf(LocalTime(1971, 1, 1, hour, minute, second));
        ASSERT_TRUE(picker.SetTime(time));
    }
    static void SelectRow(CScrSchedDiagDlg& dialog, int row) {
        dialog.GetTestList().SetItemState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        NPlatform::ProcessUiEvents();
    }
    static int SelectedRow(CScrSchedDiagDlg& dialog) {
        return dialog.GetTestList().GetNextItem(-1, LVNI_SELECTED);
    }
    // A row's three texts.
    static std::vector<std::u16string> Row(CScrSchedDiagDlg& dialog, int row) {
        CListCtrl& list = dialog.GetTestList();
        return {list.GetItemText(row, 0), list.GetItemText(row, 1), list.GetItemText(row, 2)};
    }
    std::u16string Description(const CFileSpec& file) { return catalogue.GetFileAttribute(file, 4).Value(); }
    // The template combo names a template by its description, or by its file name if it has none,
    // so a test must look for the same text.
    CStr TemplateText(const CFileSpec& file) {
        const CStr description = catalogue.GetFileAttribute(file, 4);
        return description.IsEmpty() ? file.GetFileName() : description;
    }

    CScheduleDialogRunner runner;
    // Declared after the runner it refers to, so it is gone first when the fixture is destroyed.
    NPlatform::CScopedDialogRunner scopedRunner{runner};
    CFileSpec quick;
    CFileSpec confirmed;
    std::unique_ptr<CScrScheduleDiagnosticData> schedule;
};

// Walks through the four frequencies and back. Leaving an entry stores what its controls show,
// coming back shows it again, and a day combo is open only with the frequency it belongs to.
TEST_F(ScheduleDialogTest, SwitchingTheFrequencyStoresTheShownEntrysTimesAndPrompt) {
    schedule->EditEntry(E::kDaily).start = LocalTime(1971, 1, 1, 22, 0, 0);
    schedule->EditEntry(E::kDaily).end = LocalTime(1971, 1, 1, 2, 0, 0);
    schedule->EditEntry(E::kDaily).promptTimeout = 30;
    schedule->EditEntry(E::kDaily).prompt = 1;
    const int result = Edit([&](CScrSchedDiagDlg& dialog) -> int {
        EXPECT_TRUE(Checked(dialog, D::ID_MONTHLY));
        EXPECT_EQ(dialog.GetShownEntry(), E::kMonthly);
        // The monthly entry: its day of the month only; no prompt, so no time-out.
        EXPECT_TRUE(Enabled(dialog, D::ID_DAY_OF_MONTH));
        EXPECT_FALSE(Enabled(dialog, D::ID_DAY_OF_WEEK));
        EXPECT_FALSE(Checked(dialog, D::ID_PROMPT));
        EXPECT_FALSE(Enabled(dialog, D::ID_TIMEOUT));
        EXPECT_EQ(Shown(dialog, D::ID_TIMEOUT), Text("15"));
        SetTime(dialog.GetStartPicker(), 8, 0, 0);
        SetTime(dialog.GetEndPicker(), 9, 0, 30);
        Click(dialog, D::ID_PROMPT);
        EXPECT_TRUE(Enabled(dialog, D::ID_TIMEOUT));
        Choose(dialog, D::ID_TIMEOUT, Text("45"));
        // The item 30 is stored as 29, as the check after the dialog shows, since days count from
        // zero.
        Choose(dialog, D::ID_DAY_OF_MONTH, Text("30"));

        Click(dialog, D::ID_WEEKLY);
        EXPECT_EQ(dialog.GetShownEntry(), E::kWeekly);
        EXPECT_TRUE(Enabled(dialog, D::ID_DAY_OF_WEEK));
        EXPECT_FALSE(Enabled(dialog, D::ID_DAY_OF_MONTH));
        // What was shown of the monthly entry went into it.
        const SScheduleEntry& monthly = schedule->GetEntry(E::kMonthly);
        EXPECT_EQ(monthly.start, LocalTime(1971, 1, 1, 8, 0, 0));
        EXPECT_EQ(monthly.end, LocalTime(1971, 1, 1, 9, 0, 30));
        EXPECT_EQ(monthly.prompt, 1);
        EXPECT_EQ(monthly.promptTimeout, 45);
        // The weekly entry is shown as it is: reset.
        EXPECT_FALSE(Checked(dialog, D::ID_PROMPT));
        EXPECT_EQ(Shown(dialog, D::ID_TIMEOUT), Text("15"));
        EXPECT_EQ(CScrSchedDiagDlg::TimeOfPicker(dialog.GetStartPicker()),
                  CScrScheduleDiagnosticData::ResetTime());
        // The fourth weekday text gives day 3, also counted from zero.
        Choose(dialog, D::ID_DAY_OF_WEEK, CStr(static_cast<UINT>(kIdsScheduleFirstWeekday + 3)));

        Click(dialog, D::ID_DAILY);
        EXPECT_FALSE(Enabled(dialog, D::ID_DAY_OF_WEEK));
        EXPECT_FALSE(Enabled(dialog, D::ID_DAY_OF_MONTH));
        EXPECT_TRUE(Checked(dialog, D::ID_PROMPT));
        EXPECT_TRUE(Enabled(dialog, D::ID_TIMEOUT));
        EXPECT_EQ(Shown(dialog, D::ID_TIMEOUT), Text("30"));
        EXPECT_EQ(CScrSchedDiagDlg::TimeOfPicker(dialog.GetStartPicker()), LocalTime(1971, 1, 1, 22, 0, 0));
        EXPECT_EQ(CScrSchedDiagDlg::TimeOfPicker(dialog.GetEndPicker()), LocalTime(1971, 1, 1, 2, 0, 0));
        // The prompt switched off goes into the shown entry at once.
        Click(dialog, D::ID_PROMPT);
        // Looked at while the daily entry is still shown: the switched-off prompt must be in the
        // entry without waiting for a change of frequency.
        EXPECT_FALSE(schedule->IsPromptEnabled(E::kDaily));
        EXPECT_FALSE(Enabled(dialog, D::ID_TIMEOUT));

        Click(dialog, D::ID_ONCE);
        EXPECT_FALSE(Enabled(dialog, D::ID_DAY_OF_WEEK));
        EXPECT_FALSE(Enabled(dialog, D::ID_DAY_OF_MONTH));
        Click(dialog, D::ID_MONTHLY);
        EXPECT_TRUE(Checked(dialog, D::ID_PROMPT));
        EXPECT_EQ(Shown(dialog, D::ID_TIMEOUT), Text("45"));
        EXPECT_EQ(CScrSchedDiagDlg::TimeOfPicker(dialog.GetEndPicker()), LocalTime(1971, 1, 1, 9, 0, 30));
        // Ends on the daily entry, since OK keeps the frequency of the radio that is set.
        Click(dialog, D::ID_DAILY);
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(schedule->GetFrequency(), E::kDaily);
    EXPECT_EQ(schedule->GetDayOfMonth(), 29);
    EXPECT_EQ(schedule->GetDayOfWeek(), 3);
    EXPECT_FALSE(schedule->IsPromptEnabled(E::kDaily));
    EXPECT_EQ(schedule->GetEntry(E::kDaily).start, LocalTime(1971, 1, 1, 22, 0, 0));
    EXPECT_TRUE(schedule->IsPromptEnabled(E::kMonthly));
}

// The list has one row more than there are tests. The last, empty row stands for the end: adding
// with it selected appends, and the selection moves on with the empty row, so repeated adding
// keeps the order.
TEST_F(ScheduleDialogTest, TestsAreAddedBeforeTheSelectedRowAndTheEmptyRowAppends) {
    CQuestionAnswers answers;
    const int result = Edit([&](CScrSchedDiagDlg& dialog) -> int {
        EXPECT_EQ(dialog.GetTestList().GetItemCount(), 1);
        EXPECT_FALSE(Enabled(dialog, D::ID_REMOVE));
        EXPECT_FALSE(Enabled(dialog, D::ID_REMOVE_ALL));
        Choose(dialog, D::ID_TEMPLATE, TemplateText(quick));
        Click(dialog, D::ID_ADD);
        EXPECT_EQ(SelectedRow(dialog), 1);
        Choose(dialog, D::ID_TEMPLATE, TemplateText(confirmed));
        Click(dialog, D::ID_ADD);
        EXPECT_EQ(schedule->GetEntry(E::kMonthly).tests, (std::vector<CFileSpec>{quick, confirmed}));
        EXPECT_EQ(SelectedRow(dialog), 2);
        // Before the selected first row; the row after the new one is selected.
        SelectRow(dialog, 0);
        // The template combo still has the confirmed test, so that one goes in before row 0 and
        // {quick, confirmed} becomes {confirmed, quick, confirmed}. The selection stays with the
        // old first test, now in row 1.
        Click(dialog, D::ID_ADD);
        EXPECT_EQ(schedule->GetEntry(E::kMonthly).tests,
                  (std::vector<CFileSpec>{confirmed, quick, confirmed}));
        EXPECT_EQ(SelectedRow(dialog), 1);

        // One row per test with its description, test value and mark, then the empty row.
        CListCtrl& list = dialog.GetTestList();
        EXPECT_EQ(list.GetItemCount(), 4);
        using Texts = std::vector<std::u16string>;
        EXPECT_EQ(Row(dialog, 0), (Texts{Description(confirmed), u"10", u"\u2714"}));
        EXPECT_EQ(Row(dialog, 1), (Texts{Description(quick), u"60", u""}));
        EXPECT_EQ(Row(dialog, 2), (Texts{Description(confirmed), u"10", u"\u2714"}));
        EXPECT_EQ(Row(dialog, 3), (Texts{u"", u"", u""}));
        EXPECT_FALSE(Description(quick).empty());
        // The columns: description, test value, confirmation, not to be resized by the user.
        EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_GRIDLINES);
        EXPECT_TRUE(list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
        EXPECT_TRUE(list.GetHeaderCtrl()->GetStyle() & HDS_NOSIZING);
        EXPECT_TRUE(list.GetStyle() & LVS_NOSORTHEADER);
        EXPECT_TRUE(list.GetStyle() & LVS_SINGLESEL);
        EXPECT_TRUE(list.GetStyle() & LVS_SHOWSELALWAYS);
        EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 3);
        const int description = list.GetColumnWidth(0);
        const int value = list.GetColumnWidth(1);
        // The widths stand as 3 to 1 to 1/1.4, so a value column of 70 goes with 210 and 50. The
        // margins leave room for rounding to whole pixels.
        EXPECT_NEAR(description, 3 * value, 5);
        EXPECT_NEAR(list.GetColumnWidth(2), value / 1.4, 2);

        // Remove needs a test row.
        SelectRow(dialog, 3);
        EXPECT_FALSE(Enabled(dialog, D::ID_REMOVE));
        EXPECT_TRUE(Enabled(dialog, D::ID_REMOVE_ALL));
        // The handler is called directly, as a disabled button takes no click. It has to refuse
        // the empty row by itself and leave the three tests.
        dialog.OnRemove();
        EXPECT_EQ(schedule->GetTestCount(E::kMonthly), 3);
        SelectRow(dialog, 1);
        EXPECT_TRUE(Enabled(dialog, D::ID_REMOVE));
        Click(dialog, D::ID_REMOVE);
        EXPECT_EQ(schedule->GetEntry(E::kMonthly).tests, (std::vector<CFileSpec>{confirmed, confirmed}));
        // Row 1 was the quick test. The test after it moves up and has the selection, so pressing
        // again would remove that one.
        EXPECT_EQ(SelectedRow(dialog), 1);

        // Remove all asks; No keeps the tests.
        answers.answer = 1;
        Click(dialog, D::ID_REMOVE_ALL);
        EXPECT_EQ(answers.asked, std::vector<CStr>{CStr(kIdsScheduleRemoveAll)});
        EXPECT_EQ(schedule->GetTestCount(E::kMonthly), 2);
        answers.answer = 0;
        Click(dialog, D::ID_REMOVE_ALL);
        EXPECT_EQ(answers.asked.size(), 2u);
        EXPECT_EQ(schedule->GetTestCount(E::kMonthly), 0);
        EXPECT_EQ(list.GetItemCount(), 1);
        EXPECT_FALSE(Enabled(dialog, D::ID_REMOVE_ALL));
        EXPECT_FALSE(Enabled(dialog, D::ID_REMOVE));

        // Each entry keeps its own tests.
        Click(dialog, D::ID_DAILY);
        // The combo keeps its template over the switch, so the confirmed test goes into the daily
        // entry while the monthly one stays empty.
        Click(dialog, D::ID_ADD);
        Click(dialog, D::ID_MONTHLY);
        EXPECT_EQ(list.GetItemCount(), 1);
        Click(dialog, D::ID_DAILY);
        EXPECT_EQ(list.GetItemCount(), 2);
        return IDOK;
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(schedule->GetEntry(E::kDaily).tests, std::vector<CFileSpec>{confirmed});
}

// Cancel answers 0 and leaves the run flags as they were. OK clears them for the four entries,
// also those not shown, and leaves the tests of an entry that was not shown alone.
TEST_F(ScheduleDialogTest, OKReArmsEveryEntryAndCancelLeavesTheFileToBeReadAgain) {
    schedule->EditEntry(E::kDaily).tests = {quick};
    for (int k = 0; k < E::kEntries; ++k)
        schedule->SetRunFlag(k, true);
    EXPECT_EQ(Edit([](CScrSchedDiagDlg&) { return IDCANCEL; }), 0);
    for (int k = 0; k < E::kEntries; ++k)
        EXPECT_TRUE(schedule->GetRunFlag(k)) << k;
    EXPECT_EQ(Edit([](CScrSchedDiagDlg&) { return IDOK; }), 1);
    for (int k = 0; k < E::kEntries; ++k)
        EXPECT_FALSE(schedule->GetRunFlag(k)) << k;
    EXPECT_EQ(schedule->GetEntry(E::kDaily).tests, std::vector<CFileSpec>{quick});
}

TEST_F(ScheduleDialogTest, TheDialogIsWrittenAsAPicture) {
    schedule->EditEntry(E::kDaily).tests = {quick, confirmed};
    schedule->EditEntry(E::kDaily).start = LocalTime(1971, 1, 1, 8, 0, 0);
    schedule->EditEntry(E::kDaily).end = LocalTime(1971, 1, 1, 9, 0, 0);
    schedule->EditEntry(E::kDaily).prompt = 1;
    // The dialog opens on the entry of the schedule's frequency, so this has to be set before Edit
    // for the picture to show the daily tests.
    schedule->Frequency() = E::kDaily;
    // Beside the test program, in the build folder.
    const std::filesystem::path path =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "schedule_dialog_1320.png";
    // An older picture is removed, so the size check at the end cannot be met by one from an
    // earlier run. If none is written, file_size throws and the test fails.
    std::filesystem::remove(path);
    Edit([&](CScrSchedDiagDlg& dialog) -> int {
        SelectRow(dialog, 1);
        EXPECT_TRUE(dialog.SaveImage(path.string()));
        return IDCANCEL;
    });
    EXPECT_GT(std::filesystem::file_size(path), 0u);
}

} // namespace
