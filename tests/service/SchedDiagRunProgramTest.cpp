// A daily scheduled entry, set through the unit menu's Scheduled Diagnostics, runs by itself in the
// running program, on the simulated unit with the fake clock and a fixed time zone: at the window's
// start the unit offers the start, the tests are
// copied under unique names into the Daily folder and run one after the other in the scheduled
// window; a test that needs confirmation is skipped when nobody answers its prompt, a copy that is
// gone is skipped with its message, and the entry is not offered again until its window has
// passed.
#include "ServiceTestControllerProgram.h"
#include "support/JuneLocalTime.h"

#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogEntry.h"
#include "core/catalogue/FileManager.h"
#include "core/runtime/UserMessage.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/diag/SchedStartOrNotDlg.h"
#include "platform/controls/ComboBox.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSampleInfo.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"
#include "service/schedule/SchedDiagState.h"
#include "service/schedule/SchedDiagWizard.h"
#include "service/schedule/SchedSkipOrRunDlg.h"
#include "service/schedule/ScheduleFolders.h"
#include "service/schedule/ScrSchedDiagDlg.h"
#include "service/schedule/ScrScheduleDiagnosticData.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

namespace {

using NTestTime::JuneLocal;

constexpr DWORD kSchedRunPromptMs = 900'000;
constexpr DWORD kSchedRunLimitMs = 3 * 60 * 60'000;

class CSchedRunLogProbe : public NInstLog::CObserver {
public:
    void OnEntry(const NInstLog::SEntry& entry) override { texts.push_back(entry.text); }
    bool Has(const CStr& text) const { return std::find(texts.begin(), texts.end(), text) != texts.end(); }
    std::vector<CStr> texts;
};

class SchedDiagRunProgramTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    SchedDiagRunProgramTest() {
        // Local time is UTC here, whatever the machine says.
        if (const char* tz = std::getenv("TZ"))
            m_previousTz = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    ~SchedDiagRunProgramTest() override {
        if (Unit() && Unit()->GetLog())
            Unit()->GetLog()->RemoveObserver(&eventLog);
        Stop();
        if (m_previousTz)
            setenv("TZ", m_previousTz->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

    static void Click(CDialog& dialog, int id) {
        NPlatform::SimulateClick(dialog.GetDlgItem(id));
        NPlatform::ProcessUiEvents();
    }
    // Picks the template in the dialog's template choice by its description.
    static void ChooseTemplate(CDialog& dialog, const CFileSpec& file) {
        auto* combo = dynamic_cast<CComboBox*>(dialog.GetDlgItem(CScrSchedDiagDlg::ID_TEMPLATE));
        ASSERT_NE(combo, nullptr);
        const int index = combo->FindStringExact(-1, GetFileCatalogue()->GetFileAttribute(file, 4).c_str());
        ASSERT_GE(index, 0) << file.GetPath().GetNarrow();
        combo->SetCurSel(index);
        dialog.SendMessage(WM_COMMAND, MAKEWPARAM(CScrSchedDiagDlg::ID_TEMPLATE, CBN_SELCHANGE),
                           reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
        NPlatform::ProcessUiEvents();
    }
    static CScrScheduleDiagnosticData& Schedule() {
        return dynamic_cast<CScrScheduleDiagnosticData&>(*Unit()->GetScheduleData());
    }
    static CServiceTestController* Scheduled() {
        for (const auto& controller : Unit()->GetControllers()) {
            auto* service = dynamic_cast<CServiceTestController*>(controller.get());
            if (service && service->GetKind() == CServiceTestWizard::KIND_SCHEDULED)
                return service;
        }
        return nullptr;
    }
    static CSchedDiagWizard& Wizard() { return *Scheduled()->GetSchedDiagWizard(); }
    static CSchedStartOrNotDlg* Offer() {
        const auto& dialogs = Unit()->GetScheduleDialogs();
        return dialogs.empty() ? nullptr : dialogs.back();
    }
    CFileSpec Template(const std::string& name) const {
        return CFileSpec(CStr(FormatFromText(u"%1%") % (home.Path() + "/service/template/" + name).c_str()));
    }
    // The daily entry with its tests, as the schedule dialog stores it.
    void SetDailyEntry(std::time_t start, std::time_t end, const std::vector<CFileSpec>& tests, bool prompt,
                       int minutes) {
        CScrScheduleDiagnosticData& schedule = Schedule();
        SScheduleEntry& entry = schedule.EditEntry(IScheduleDiagnostics::kDaily);
        entry.start = start;
        entry.end = end;
        entry.tests = tests;
        entry.prompt = prompt ? 1 : 0;
        entry.promptTimeout = minutes;
        schedule.Frequency() = CScrScheduleDiagnosticData::kFreqDaily;
        ASSERT_TRUE(schedule.WriteToFile());
    }
    // The run flag of the daily entry as the schedule file holds it (the unit's schedule read
    // again, as its menu command does).
    static bool StoredDailyRunFlag() {
        EXPECT_TRUE(Schedule().ReadFromFile());
        return Schedule().GetRunFlag(IScheduleDiagnostics::kDaily);
    }
    bool Started(const CFileSpec& spec) const {
        return eventLog.Has(
            CStr(FormatFromResource(CServiceTestAnalysisState::kIdsStarted) % spec.GetDisplayPath()));
    }
    bool Ended(const CFileSpec& spec) const {
        return eventLog.Has(
            CStr(FormatFromResource(CServiceTestAnalysisState::kIdsEnded) % spec.GetDisplayPath()));
    }
    static DWORD FinalRecords(const CFileSpec& spec) {
        CScrSample test(0, GetFileCatalogue(), spec, HUB_READ, true);
        const int index = test.GetConditions()->GetScript().GetCollector().IndexOf(CStr(u"Final"));
        CScrCollTableData* table = test.GetRecordedData()->GetTable(static_cast<WORD>(index));
        return table ? table->RecordCount : 0;
    }

    CSchedRunLogProbe eventLog;
    std::optional<std::string> m_previousTz;
};

TEST_F(SchedDiagRunProgramTest, ADailyEntryRunsItsSeriesOnceInItsWindow) {
    ASSERT_TRUE(StartProgram());
    Unit()->GetLog()->AddObserver(&eventLog);
    ASSERT_NE(Scheduled(), nullptr);
    // Test C is the operator's own template, made from the service check.
    const CFileSpec a = Template("QuickCheck.SVT");
    const CFileSpec b = Template("ConfirmedCheck.SVT");
    const CFileSpec c = Template("Own.SVT");
    ASSERT_TRUE(WriteServiceCheck(*GetFileCatalogue(), c.GetPath()));
    {
        CScrSample own(0, GetFileCatalogue(), c, HUB_EXCLUSIVE, true);
        own.GetInfo()->SetIdentText(1, CStr(u"Own check"));
        ASSERT_TRUE(own.WriteToFile(CFileSpec::NullSpec()));
    }
    clock.SetTime(JuneLocal(7, 59, 0));
    // The daily entry through the unit menu's Scheduled Diagnostics and the dialog's controls.
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto* schedule = dynamic_cast<CScrSchedDiagDlg*>(&dialog);
        EXPECT_NE(schedule, nullptr);
        if (!schedule)
            return IDCANCEL;
        NPlatform::ActivateForTest(&dialog);
        Click(dialog, CScrSchedDiagDlg::ID_DAILY);
        schedule->GetStartPicker().SetTime(CScrSchedDiagDlg::PickerTimeOf(JuneLocal(8, 0)));
        schedule->GetEndPicker().SetTime(CScrSchedDiagDlg::PickerTimeOf(JuneLocal(9, 0)));
        for (const CFileSpec& test : {a, b, c}) {
            ChooseTemplate(dialog, test);
            Click(dialog, CScrSchedDiagDlg::ID_ADD);
        }
        Click(dialog, CScrSchedDiagDlg::ID_PROMPT);
        Click(dialog, IDOK);
        return dialog.HasEnded() ? dialog.EndResult() : IDCANCEL;
    });
    Command(static_cast<int>(CInstrumentSystemBase::kScheduledDiagnosticsOffset));
    ASSERT_EQ(Schedule().GetTestCount(IScheduleDiagnostics::kDaily), 3);
    ASSERT_EQ(Schedule().GetEntry(IScheduleDiagnostics::kDaily).tests, (std::vector<CFileSpec>{a, b, c}));
    ASSERT_TRUE(Schedule().IsPromptEnabled(IScheduleDiagnostics::kDaily));
    ASSERT_EQ(Schedule().GetEntry(IScheduleDiagnostics::kDaily).promptTimeout, 15);
    EXPECT_EQ(Offer(), nullptr);

    // At 08:00 the unit offers the start; OK copies the three tests into the Daily folder.
    ASSERT_TRUE(RunUntil([] { return Offer() != nullptr; }, 2 * 60'000));
    EXPECT_GE(clock.Now(), JuneLocal(8, 0));
    EXPECT_LE(clock.Now(), JuneLocal(8, 0, 1));
    EXPECT_TRUE(StoredDailyRunFlag());
    DWORD promptClosedAfter = 0;
    bool busyWhilePrompting = false;
    runner.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        EXPECT_EQ(dialog.GetTemplateId(), CSchedSkipOrRunDlg::kTemplate);
        busyWhilePrompting = Unit()->GetConfig()->IsBusy();
        const DWORD opened = clock.TickCount();
        // The modal loop goes on serving the unit's link and the timers.
        for (DWORD waited = 0; waited < 2 * kSchedRunPromptMs && !dialog.HasEnded(); waited += 100)
            Advance(100);
        promptClosedAfter = dialog.HasEnded() ? clock.TickCount() - opened : 0;
        return IDOK;
    });
    Offer()->OnOK();
    const std::vector<CFileSpec> copies = Wizard().GetTestFiles();
    ASSERT_EQ(copies.size(), 3u);
    const CStr daily = ScheduleFolderOf(CScrScheduleDiagnosticData::kFreqDaily);
    for (const CFileSpec& copy : copies) {
        EXPECT_EQ(copy.GetFolder(), daily) << copy.GetPath().GetNarrow();
        EXPECT_TRUE(copy.FileExists()) << copy.GetPath().GetNarrow();
    }
    EXPECT_NE(copies[0].GetPath(), copies[1].GetPath());
    // C's copy goes before its turn.
    ASSERT_TRUE(std::filesystem::remove(copies[2].GetLocalPath()));

    bool busyThroughout = true;
    bool programBusy = false;
    bool finishedButtons = false;
    bool windowShown = false;
    ASSERT_TRUE(RunUntil(
        [] { return !Unit() || (Wizard().GetCurrentStateId() == -1 && Scheduled()->GetFrame() == nullptr); },
        kSchedRunLimitMs,
        [&] {
            if (!Unit() || Wizard().GetCurrentStateId() == -1)
                return;
            busyThroughout = busyThroughout && Unit()->GetConfig()->IsBusy();
            if (!windowShown && Scheduled()->GetFrame() &&
                Wizard().GetCurrentStateId() == CSchedDiagWizard::kRunState) {
                windowShown = true;
                Snapshot(*Scheduled()->GetFrame(), "service_sched_window.png");
            }
            programBusy = programBusy || IsRunOnceActive();
            for (int button : {0, 1, 3})
                finishedButtons = finishedButtons || Wizard().GetButtonVisible(button) != 0;
        }));

    ASSERT_NE(Unit(), nullptr) << "the unit was lost during the series";
    EXPECT_TRUE(windowShown) << "the scheduled window shows the run";
    EXPECT_TRUE(busyThroughout);
    EXPECT_TRUE(busyWhilePrompting);
    EXPECT_FALSE(programBusy) << "the scheduled series raised the program's busy count";
    EXPECT_FALSE(finishedButtons);
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
    EXPECT_TRUE(Ended(copies[0]));
    EXPECT_EQ(FinalRecords(copies[0]), 1u);
    // The schedule dialog, then the one prompt.
    EXPECT_EQ(runner.Dialogs(),
              (std::vector<UINT>{CScrSchedDiagDlg::kTemplate, CSchedSkipOrRunDlg::kTemplate}));
    EXPECT_EQ(promptClosedAfter, kSchedRunPromptMs);
    EXPECT_FALSE(Started(copies[1]));
    // The skipped test is in the event log, and its copy, which never held a record, is gone.
    EXPECT_TRUE(
        eventLog.Has(CStr(FormatFromResource(CSchedDiagState::kIdsSkipped) % copies[1].GetFileName())));
    EXPECT_FALSE(copies[1].FileExists()) << "the skipped copy is left in the Daily folder";
    const CStr missing(FormatFromResource(CServiceTestSamplesData::kIdsFileMissing) %
                       copies[2].GetFileName());
    EXPECT_TRUE(messages->Saw(UMK_STATUS, missing));
    EXPECT_TRUE(eventLog.Has(missing));
    // The templates themselves stay as they were.
    EXPECT_EQ(FinalRecords(a), 0u);

    // Not offered again inside the window; the flag stays until the window has passed.
    EXPECT_TRUE(StoredDailyRunFlag());
    clock.SetTime(JuneLocal(9, 0, 0));
    Unit()->CheckSchedule();
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_TRUE(StoredDailyRunFlag());
    clock.SetTime(JuneLocal(9, 0, 1));
    Unit()->CheckSchedule();
    EXPECT_FALSE(Schedule().GetRunFlag(IScheduleDiagnostics::kDaily));
}

// The operator starts a service test by hand on the same channel while the start is offered: the
// count-down running out finds the unit busy, so the entry waits (logged, not marked as run, nothing
// copied) and the operator's test runs to its end with every record; once the operator's window
// lets the unit go, the entry is offered again and its series runs.
TEST_F(SchedDiagRunProgramTest, AnEntryComingDueWhileATestRunsWaitsForTheUnit) {
    ASSERT_TRUE(StartProgram());
    Unit()->GetLog()->AddObserver(&eventLog);
    clock.SetTime(JuneLocal(7, 59, 30));
    SetDailyEntry(JuneLocal(8, 0), JuneLocal(9, 0), {Template("QuickCheck.SVT")}, false, 15);
    Unit()->CheckSchedule();
    ASSERT_TRUE(RunUntil([] { return Offer() != nullptr; }, 2 * 60'000));

    // The service test of the high-pressure command, on the scheduled series' channel.
    Command(NServiceTestProgram::kHighPressureOffset);
    CServiceTestController* own = ServiceController(NServiceTestProgram::kHighPressureOffset);
    ASSERT_NE(own, nullptr);
    CServiceTestWizard& wizard = own->GetWizard();
    const CFileSpec test = FileIn(3, "ServiceCheck.SVT");
    ASSERT_TRUE(wizard.GetSamplesData()->TakeFile(0, test));
    CWizzardView* page = own->GetScrFrame() ? own->GetScrFrame()->GetCurrentPageView() : nullptr;
    CMMFrameInterface* pageView = page ? page->GetStateView() : nullptr;
    auto* choice =
        dynamic_cast<CServiceTestSelectSamplesStateView*>(pageView ? pageView->GetViewWindow() : nullptr);
    ASSERT_NE(choice, nullptr);
    choice->RefreshAll();
    Settle();
    ClickButtonOf(wizard, 1);
    ASSERT_EQ(wizard.GetCurrentStateId(), CServiceTestWizard::kRunState);
    ASSERT_TRUE(Unit()->GetConfig()->IsBusy());
    const auto run = [&wizard] { return dynamic_cast<CServiceTestAnalysisState*>(wizard.GetCurrentState()); };

    // The offer's minute runs out while the test runs.
    ASSERT_TRUE(RunUntil([] { return Offer() == nullptr; }, 2 * 60'000));
    const CStr postponed(
        FormatFromResource(CSchedStartOrNotDlg::kIdsPostponed) %
        CStr(UINT(CSchedStartOrNotDlg::kIdsEntryBase + IScheduleDiagnostics::kDaily)).ToWide());
    EXPECT_TRUE(eventLog.Has(postponed));
    EXPECT_FALSE(StoredDailyRunFlag()) << "a postponed entry is not marked as run";
    EXPECT_TRUE(Wizard().GetTestFiles().empty());
    EXPECT_EQ(Scheduled()->GetFrame(), nullptr);
    const std::string daily = ScheduleFolderOf(CScrScheduleDiagnosticData::kFreqDaily).GetNarrow();
    EXPECT_TRUE(!std::filesystem::exists(daily) || std::filesystem::is_empty(daily)) << "nothing copied";

    ASSERT_TRUE(RunUntil([&] { return run() && run()->IsRunEnded(); }, kSchedRunLimitMs));
    Settle();
    EXPECT_EQ(FinalRecords(test), 1u) << "the operator's test ends with its final point";
    EXPECT_EQ(Offer(), nullptr) << "not offered while the operator's window holds the unit";

    // Finished: the unit is free and the entry, still inside its window, is offered again.
    ClickButtonOf(wizard, 3);
    ASSERT_FALSE(Unit()->GetConfig()->IsBusy());
    ASSERT_TRUE(RunUntil([] { return Offer() != nullptr; }, 60'000));
    EXPECT_LT(clock.Now(), JuneLocal(9, 0));
    Offer()->OnOK();
    const std::vector<CFileSpec> copies = Wizard().GetTestFiles();
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(RunUntil([] { return Wizard().GetCurrentStateId() == -1; }, kSchedRunLimitMs));
    EXPECT_TRUE(Ended(copies[0]));
    EXPECT_EQ(FinalRecords(copies[0]), 1u);
    EXPECT_TRUE(StoredDailyRunFlag());
}

TEST_F(SchedDiagRunProgramTest, AnOvernightEntryRunsOnceAndIsReArmedAfterItsEnd) {
    ASSERT_TRUE(StartProgram());
    Unit()->GetLog()->AddObserver(&eventLog);
    const CFileSpec a = Template("QuickCheck.SVT");
    clock.SetTime(JuneLocal(21, 59, 30));
    SetDailyEntry(JuneLocal(22, 0), JuneLocal(2, 0), {a}, false, 15);
    Unit()->CheckSchedule();
    ASSERT_TRUE(RunUntil([] { return Offer() != nullptr; }, 2 * 60'000));
    Offer()->OnOK();
    const std::vector<CFileSpec> copies = Wizard().GetTestFiles();
    ASSERT_EQ(copies.size(), 1u);
    ASSERT_TRUE(RunUntil([] { return Wizard().GetCurrentStateId() == -1; }, kSchedRunLimitMs));
    EXPECT_TRUE(Ended(copies[0]));
    Settle();

    // Inside the window, before and after midnight, the entry is not offered again.
    for (const std::time_t now : {JuneLocal(23, 0), JuneLocal(1, 0) + 86'400, JuneLocal(2, 0) + 86'400}) {
        clock.SetTime(now);
        Unit()->CheckSchedule();
        EXPECT_EQ(Offer(), nullptr);
        EXPECT_TRUE(StoredDailyRunFlag());
    }
    // Past its end it is armed again for the next night.
    clock.SetTime(JuneLocal(2, 0, 1) + 86'400);
    Unit()->CheckSchedule();
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_FALSE(Schedule().GetRunFlag(IScheduleDiagnostics::kDaily));
    EXPECT_EQ(runner.Dialogs().size(), 0u);
}

} // namespace
