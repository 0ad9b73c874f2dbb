// The schedule set through a unit's menu: the Scheduled Diagnostics entry of the unit opens the
// dialog on the unit's schedule file; what OK confirms is in the file, what Cancel leaves is not.
#include "ScheduleTestRig.h"

#include "app/zMenu.h"
#include "instrument/InstrumentSystemT300.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/SimulatedInput.h"
#include "service/schedule/ScrSchedDiagDlg.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using NScheduleTest::LocalTime;
using NScheduleTest::Text;
using D = CScrSchedDiagDlg;
using E = IScheduleDiagnostics;

// Works the dialog that the menu command opens and counts the runs. A dialog of another kind is
// counted too before it is cancelled, so a count of one means that the command opened a single
// dialog.
class CScheduleMenuRunner : public NPlatform::IDialogRunner {
public:
    INT_PTR RunModal(CDialog& dialog) override {
        auto* schedule = dynamic_cast<CScrSchedDiagDlg*>(&dialog);
        ++runs;
        if (!schedule || !step)
            return IDCANCEL;
        NPlatform::ActivateForTest(&dialog);
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateClick(dialog.GetDlgItem(step(*schedule)));
        NPlatform::ProcessUiEvents();
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    }
    int RunMessageBox(const NPlatform::SMessageBox&) override { return IDOK; }

    std::function<int(CScrSchedDiagDlg&)> step;
    int runs = 0;
};

// Sets up a unit with a menu, its configuration and the schedule opened from its file. A command
// fired at the menu goes through the unit to the schedule's dialog and the runner, whose step
// fills it in. The tests then look at the unit and, through a second reader, at the file.
class ScheduleMenuEditTest : public NScheduleTest::CScheduleRig {
protected:
    ScheduleMenuEditTest() {
        quick = InstallTemplate("QuickCheck.SVT");
        confirmed = InstallTemplate("ConfirmedCheck.SVT");
        menu.CreateMenu();
        // The menu host is set for the class and not for one unit, so it outlives the fixture
        // unless the destructor clears it.
        CInstrumentSystemBase::SetMenuHost(&menu, [] { return true; });
        // 07:00, before the window the test sets.
        clock.SetTime(LocalTime(2026, 3, 10, 7, 0, 0));
        unit = std::make_unique<CInstrumentSystemT300>(nullptr);
        unit->SetConfig(config);
        unit->BuildMenu(1, 0, 1020);
        unit->SetScheduleData(OpenUnitSchedule(config), nullptr);
    }
    ~ScheduleMenuEditTest() override {
        // The unit goes while the menu host is still there, then the host is cleared. The menu
        // itself is destroyed after this body, so a host left in place would point at a menu that
        // is gone.
        unit.reset();
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
    }

    void Command() {
        menu.Fire(&menu, MENU_EVENT_COMMAND,
                  unit->CommandId(CInstrumentSystemBase::kScheduledDiagnosticsOffset));
    }
    static void Click(CDialog& dialog, int id) {
        NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    void ChooseTemplate(CDialog& dialog, const CFileSpec& file) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(D::ID_TEMPLATE));
        ASSERT_NE(combo, nullptr);
        const int index = combo->FindStringExact(-1, catalogue.GetFileAttribute(file, 4).c_str());
        ASSERT_GE(index, 0);
        combo->SetCurSel(index);
        // Selecting by code sends no notification, so the dialog is told here of the choice that
        // Add is to use.
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(D::ID_TEMPLATE, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        NPlatform::ProcessUiEvents();
    }
    // The daily entry 08:00-09:00 with the two templates, prompting.
    int SetDailyEntry(CScrSchedDiagDlg& dialog) {
        // The daily entry has to be shown first, as the pickers, the list and the prompt belong to
        // the entry shown. The second add appends, since the first leaves the empty row selected.
        Click(dialog, D::ID_DAILY);
        dialog.GetStartPicker().SetTime(D::PickerTimeOf(LocalTime(1971, 1, 1, 8, 0, 0)));
        dialog.GetEndPicker().SetTime(D::PickerTimeOf(LocalTime(1971, 1, 1, 9, 0, 0)));
        ChooseTemplate(dialog, quick);
        Click(dialog, D::ID_ADD);
        ChooseTemplate(dialog, confirmed);
        Click(dialog, D::ID_ADD);
        Click(dialog, D::ID_PROMPT);
        return IDOK;
    }

    CScheduleMenuRunner runner;
    NPlatform::CScopedDialogRunner scopedRunner{runner};
    zMenu menu;
    std::unique_ptr<CInstrumentSystemT300> unit;
    CFileSpec quick;
    CFileSpec confirmed;
};

TEST_F(ScheduleMenuEditTest, WhatOKConfirmsIsInTheUnitsScheduleFile) {
    runner.step = [this](CScrSchedDiagDlg& dialog) { return SetDailyEntry(dialog); };
    Command();
    EXPECT_EQ(runner.runs, 1);
    // Read from the file by a schedule of its own, through a catalogue of its own, since the unit
    // holds its file.
    CFileManager reader(Text("T410"));
    auto stored = std::make_unique<CScrScheduleDiagnosticData>(&reader, ScheduleFile(), config);
    ASSERT_TRUE(stored->IsBound());
    const SScheduleEntry& daily = stored->GetEntry(E::kDaily);
    EXPECT_EQ(daily.tests, (std::vector<CFileSpec>{quick, confirmed}));
    EXPECT_EQ(daily.start, LocalTime(1971, 1, 1, 8, 0, 0));
    EXPECT_EQ(daily.end, LocalTime(1971, 1, 1, 9, 0, 0));
    EXPECT_TRUE(stored->IsPromptEnabled(E::kDaily));
    // The time-out was left alone, so the default of 15 is stored.
    EXPECT_EQ(daily.promptTimeout, 15);
    EXPECT_EQ(stored->GetFrequency(), E::kDaily);
    // The unit looked at the schedule again: the daily entry is due in an hour.
    EXPECT_TRUE(unit->GetScheduleTimer().IsArmed());
    // From 07:00 to the window's start at 08:00 it is 3600 seconds, or 3,600,000 milliseconds.
    EXPECT_EQ(unit->GetScheduleTimer().GetDuration(), 3'600'000u);
    EXPECT_TRUE(unit->IsScheduleDue(E::kDaily, LocalTime(2026, 3, 10, 8, 30, 0)));
}

TEST_F(ScheduleMenuEditTest, WhatCancelLeavesIsNeitherInTheFileNorInTheUnitsSchedule) {
    runner.step = [this](CScrSchedDiagDlg& dialog) {
        // The entry is filled in completely and the IDOK it answers is dropped, so the cancel
        // comes after the changes were made in the open dialog.
        SetDailyEntry(dialog);
        return IDCANCEL;
    };
    Command();
    EXPECT_EQ(runner.runs, 1);
    // The open dialog has already put tests into the schedule, so a cancel must bring the stored
    // state back in memory and not merely skip the writing.
    EXPECT_EQ(unit->GetScheduleData()->GetTestCount(E::kDaily), 0);
    CFileManager reader(Text("T410"));
    CScrScheduleDiagnosticData stored(&reader, ScheduleFile(), config);
    ASSERT_TRUE(stored.IsBound());
    EXPECT_EQ(stored.GetTestCount(E::kDaily), 0);
    // With no tests in the schedule there is no run to wait for, so the timer stays off.
    EXPECT_FALSE(unit->GetScheduleTimer().IsArmed());
}

} // namespace
