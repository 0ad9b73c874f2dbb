// Scheduled diagnostics on the simulated unit with the fake clock: the scheduled wizard runs the
// copies of a due entry's tests one after the other. A test that needs confirmation prompts and
// is skipped when nobody answers within the time-out, or without a prompt when the entry does not
// prompt; a test file that is gone or unreadable is skipped with a message and an event-log
// entry; the series goes on, the unit is busy throughout and free after, and the program's busy
// count is left alone.
#include "ServiceTestWizardRig.h"

#include "platform/runtime/DeleteLater.h"
#include "platform/window/ScriptedDialogRunner.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSampleInfo.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/schedule/SchedDiagState.h"
#include "service/schedule/SchedDiagWizard.h"
#include "service/schedule/SchedSkipOrRunDlg.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

namespace {

using NServiceRunTest::Text;

constexpr DWORD kFifteenMinutesMs = 900'000;

class SchedDiagRunTest : public NServiceRunTest::CServiceTestRig {
protected:
    SchedDiagRunTest() {
        wizard = std::make_unique<CSchedDiagWizard>(unit, &hpChannel);
        // The program is busy with something else: a scheduled series must leave the count alone.
        AcquireRunOnceEntry();
    }
    ~SchedDiagRunTest() override {
        wizard.reset();
        NPlatform::PumpMessages();
    }

    CFileSpec QuickCheck(const std::string& name) {
        EXPECT_TRUE(WriteQuickCheck(catalogue, Text(PathOf(name))));
        return Spec(name);
    }
    CFileSpec ConfirmedCheck(const std::string& name) {
        EXPECT_TRUE(WriteConfirmedCheck(catalogue, Text(PathOf(name))));
        return Spec(name);
    }
    // Hands the series over as the schedule check does and enters the wizard as the window does.
    void StartSeries(const std::vector<CFileSpec>& files, bool prompt, int minutes = 15) {
        wizard->SetTestFiles(files);
        wizard->SetPromptEnabled(prompt);
        wizard->SetPromptTimeout(minutes);
        wizard->Enter();
    }
    // Lets the series run to its end, checking at every step what must hold throughout.
    bool RunSeries() {
        return RunUntil([&] {
            if (wizard->GetCurrentStateId() == -1)
                return true;
            busyThroughout = busyThroughout && config->IsBusy();
            for (int button : {0, 1, 3})
                finishedButtonsShown = finishedButtonsShown || wizard->GetButtonVisible(button) != 0;
            return false;
        });
    }
    // The prompt stays unanswered while the fake clock moves in steps of the thread's tick; the
    // prompt's time until it closed by itself (0 when it did not).
    NPlatform::CScriptedDialogRunner::TDialogAction LeaveUnanswered(DWORD& closedAfter,
                                                                    CStr* text = nullptr) {
        return [this, &closedAfter, text](CDialog& dialog) -> INT_PTR {
            EXPECT_EQ(wizard->GetCurrentStateId(), CSchedDiagWizard::kSelectState);
            EXPECT_TRUE(config->IsBusy());
            if (text)
                *text = CStr(dialog.GetDlgItemText(CSchedSkipOrRunDlg::kTextControl));
            const DWORD opened = clock.TickCount();
            for (DWORD waited = 0; waited < 2 * kFifteenMinutesMs && !dialog.HasEnded(); waited += 100) {
                clock.Advance(100);
                NPlatform::RunDueTimers();
            }
            closedAfter = dialog.HasEnded() ? clock.TickCount() - opened : 0;
            return IDOK;
        };
    }
    bool StartedIn(const CFileSpec& spec) const {
        return eventLog.Has(
            0, CStr(FormatFromResource(CServiceTestAnalysisState::kIdsStarted) % spec.GetDisplayPath()));
    }
    bool EndedIn(const CFileSpec& spec) const {
        return eventLog.Has(
            0, CStr(FormatFromResource(CServiceTestAnalysisState::kIdsEnded) % spec.GetDisplayPath()));
    }
    DWORD FinalRecords(const CFileSpec& spec) {
        const auto test = ReopenTest(spec);
        const int index = test->GetConditions()->GetScript().GetCollector().IndexOf(CStr(u"Final"));
        CScrCollTableData* table = test->GetRecordedData()->GetTable(static_cast<WORD>(index));
        return table ? table->RecordCount : 0;
    }
    // A skipped test is entered in the unit's event log, and the copy made for the run, which holds
    // nothing, is gone.
    void ExpectSkipped(const CFileSpec& spec) const {
        EXPECT_TRUE(
            eventLog.Has(0, CStr(FormatFromResource(CSchedDiagState::kIdsSkipped) % spec.GetFileName())))
            << spec.GetFileName().GetNarrow();
        EXPECT_FALSE(spec.FileExists()) << "the skipped copy is left behind";
    }
    int MessagesContaining(const CStr& text) const {
        int count = 0;
        for (const auto& [kind, shown] : messages.shown)
            count += shown == text ? 1 : 0;
        return count;
    }
    // The series is over: the unit free, the program's busy count as it was.
    void ExpectSeriesOver() {
        EXPECT_EQ(wizard->GetCurrentStateId(), -1);
        EXPECT_FALSE(config->IsBusy());
        EXPECT_TRUE(IsRunOnceActive()) << "the series released a busy level it did not take";
        ReleaseRunOnceEntry();
        EXPECT_FALSE(IsRunOnceActive()) << "the series took a busy level";
        AcquireRunOnceEntry();
    }

    NPlatform::CScriptedDialogRunner dialogs;
    NPlatform::CScopedDialogRunner scopedDialogs{dialogs};
    std::unique_ptr<CSchedDiagWizard> wizard;
    bool busyThroughout = true;
    bool finishedButtonsShown = false;
};

TEST_F(SchedDiagRunTest, SeriesRunsSkipsTheUnansweredAndTheMissingAndGoesOn) {
    const CFileSpec a = QuickCheck("A.SVT");
    const CFileSpec b = ConfirmedCheck("B.SVT");
    const CFileSpec c = QuickCheck("C.SVT");
    const CFileSpec d = QuickCheck("D.SVT");
    DWORD closedAfter = 0;
    CStr promptText;
    dialogs.OnNextDialog(LeaveUnanswered(closedAfter, &promptText));
    StartSeries({a, b, c, d}, true, 15);
    EXPECT_TRUE(config->IsBusy());

    // C goes while A runs: it is gone before its turn.
    ASSERT_TRUE(RunUntil([&] { return wizard->GetCurrentStateId() == CSchedDiagWizard::kRunState; }));
    EXPECT_EQ(wizard->GetSamplesData()->GetSlotFile(0), a);
    ASSERT_TRUE(std::filesystem::remove(PathOf("C.SVT")));
    ASSERT_TRUE(RunSeries());

    EXPECT_TRUE(busyThroughout);
    EXPECT_FALSE(finishedButtonsShown);
    // A ran whole.
    EXPECT_TRUE(StartedIn(a));
    EXPECT_TRUE(EndedIn(a));
    EXPECT_EQ(ReopenTest(a)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(FinalRecords(a), 1u);
    // B asked, nobody answered: skipped after exactly the time-out, never run.
    EXPECT_EQ(dialogs.Dialogs(), (std::vector<UINT>{CSchedSkipOrRunDlg::kTemplate}));
    EXPECT_EQ(closedAfter, kFifteenMinutesMs);
    EXPECT_NE(promptText.Find(b.GetDisplayPath()), -1) << promptText.GetNarrow();
    EXPECT_FALSE(StartedIn(b));
    ExpectSkipped(b);
    // C: told once, entered in the event log, not run.
    const CStr missing(FormatFromResource(CServiceTestSamplesData::kIdsFileMissing) % c.GetFileName());
    EXPECT_EQ(MessagesContaining(missing), 1);
    EXPECT_TRUE(eventLog.Has(0, missing));
    EXPECT_FALSE(StartedIn(c));
    // The series went on after C.
    EXPECT_TRUE(EndedIn(d));
    EXPECT_EQ(FinalRecords(d), 1u);
    ExpectSeriesOver();
    // A scheduled series is not resumed after a restart: nothing of it is in the unit's state file.
    EXPECT_FALSE(config->GetStateFileSpec().FileExists());
}

TEST_F(SchedDiagRunTest, APromptAnsweredWithOkRunsTheTestAndStopsItsTimer) {
    const CFileSpec b = ConfirmedCheck("B.SVT");
    bool timerRanWhileOpen = false;
    dialogs.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        auto* state = dynamic_cast<CSchedDiagState*>(wizard->GetCurrentState());
        timerRanWhileOpen = state && state->GetPromptTimer().IsArmed() &&
                            state->GetPromptTimer().GetDuration() == 5 * CSchedDiagState::kMinuteMs;
        dynamic_cast<CMMFormDialog&>(dialog).OnOK();
        return IDOK;
    });
    StartSeries({b}, true, 5);
    NPlatform::PumpMessages();
    auto* run = dynamic_cast<CServiceTestAnalysisState*>(wizard->GetCurrentState());
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(timerRanWhileOpen);
    ASSERT_TRUE(RunSeries());
    EXPECT_TRUE(EndedIn(b));
    EXPECT_EQ(FinalRecords(b), 1u);
    ExpectSeriesOver();
}

TEST_F(SchedDiagRunTest, ConfirmationWithPromptingOffIsSkippedWithoutAPromptAlsoAfterAPromptingSeries) {
    // First a series that prompts, answered with OK: B runs.
    const CFileSpec b = ConfirmedCheck("B.SVT");
    dialogs.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        dynamic_cast<CMMFormDialog&>(dialog).OnOK();
        return IDOK;
    });
    StartSeries({b}, true);
    ASSERT_TRUE(RunSeries());
    ASSERT_TRUE(EndedIn(b));
    ASSERT_EQ(dialogs.Dialogs().size(), 1u);

    // Then an entry without prompting: its confirmed test is skipped unasked, the other runs.
    const CFileSpec b2 = ConfirmedCheck("B2.SVT");
    const CFileSpec a = QuickCheck("A.SVT");
    StartSeries({b2, a}, false);
    ASSERT_TRUE(RunSeries());
    EXPECT_EQ(dialogs.Dialogs().size(), 1u) << "no prompt without prompting";
    EXPECT_FALSE(StartedIn(b2));
    ExpectSkipped(b2);
    EXPECT_TRUE(EndedIn(a));
    ExpectSeriesOver();
}

TEST_F(SchedDiagRunTest, TestsWithoutConfirmationRunWithoutAPrompt) {
    const CFileSpec a = QuickCheck("A.SVT");
    const CFileSpec a2 = QuickCheck("A2.SVT");
    StartSeries({a, a2}, true);
    ASSERT_TRUE(RunSeries());
    EXPECT_TRUE(dialogs.Dialogs().empty());
    EXPECT_TRUE(EndedIn(a));
    EXPECT_TRUE(EndedIn(a2));
    EXPECT_FALSE(finishedButtonsShown);
    ExpectSeriesOver();
}

TEST_F(SchedDiagRunTest, AnUnreadableTestIsSkippedWithItsMessageAndTheSeriesGoesOn) {
    std::ofstream(PathOf("broken.SVT"), std::ios::binary) << "not a test file at all";
    const CFileSpec broken = Spec("broken.SVT");
    const CFileSpec a = QuickCheck("A.SVT");
    StartSeries({broken, a}, true);
    ASSERT_TRUE(RunSeries());
    const CStr told(FormatFromResource(CServiceTestSamplesData::kIdsNotOpened) % broken.GetFileName());
    EXPECT_GE(MessagesContaining(told), 1);
    EXPECT_TRUE(eventLog.Has(0, told));
    EXPECT_FALSE(StartedIn(broken));
    EXPECT_TRUE(EndedIn(a));
    ExpectSeriesOver();
}

TEST_F(SchedDiagRunTest, ButtonTwoBeforeARunEndsTheSeries) {
    const CFileSpec a = QuickCheck("A.SVT");
    const CFileSpec a2 = QuickCheck("A2.SVT");
    // State 1 has taken A and asked for the run; button 2 comes before the run is made.
    StartSeries({a, a2}, true);
    NPlatform::RunLater([&] {
        ASSERT_EQ(wizard->GetCurrentStateId(), CSchedDiagWizard::kSelectState);
        wizard->OnButton(2);
    });
    NPlatform::PumpMessages();
    EXPECT_EQ(wizard->GetCurrentStateId(), -1);
    EXPECT_FALSE(StartedIn(a));
    EXPECT_FALSE(StartedIn(a2));
    EXPECT_EQ(hpChannel.GetRunState(), 0);
    ExpectSeriesOver();
}

TEST_F(SchedDiagRunTest, ButtonTwoOfTheWizardItselfEndsTheSeries) {
    const CFileSpec a = QuickCheck("A.SVT");
    StartSeries({a}, true);
    // No state is current yet: the wizard's own handler ends it.
    wizard->OnButton(2);
    NPlatform::PumpMessages();
    EXPECT_FALSE(StartedIn(a));
    ExpectSeriesOver();
}

TEST_F(SchedDiagRunTest, AnEmptySeriesEndsAtOnceAndNothingIsStored) {
    StartSeries({}, true);
    EXPECT_TRUE(config->IsBusy());
    NPlatform::PumpMessages();
    ExpectSeriesOver();
    EXPECT_FALSE(wizard->QueryEnd());
    EXPECT_FALSE(config->GetStateFileSpec().FileExists());
}

TEST_F(SchedDiagRunTest, OnlyTheStopButtonShowsAndEventOneInTheRunHasNoMove) {
    const CFileSpec a = QuickCheck("A.SVT");
    StartSeries({a}, true);
    ASSERT_TRUE(RunUntil([&] { return wizard->GetCurrentStateId() == CSchedDiagWizard::kRunState; }));
    EXPECT_EQ(wizard->GetButtonVisible(0), 0);
    EXPECT_EQ(wizard->GetButtonVisible(1), 0);
    EXPECT_EQ(wizard->GetButtonVisible(2), 1);
    EXPECT_EQ(wizard->GetButtonVisible(3), 0);
    CWizzardState* run = wizard->GetCurrentState();
    wizard->OnEvent(CServiceTestWizard::kEventGoOn);
    NPlatform::PumpMessages();
    EXPECT_EQ(wizard->GetCurrentState(), run);
    ASSERT_TRUE(RunSeries());
    ExpectSeriesOver();
    // The reports of the series would go to the user-diagnostics folder.
    EXPECT_EQ(wizard->GetReportDest().GetFileSpec().GetFolder(),
              files->FindSelectorInfo(CServiceTestWizard::kUserDiagFolderEntry).GetFolder());
}

TEST_F(SchedDiagRunTest, ThePromptShowsTheTestAndTheProgramName) {
    const CFileSpec b = ConfirmedCheck("B.SVT");
    dialogs.OnNextDialog([&](CDialog& dialog) -> INT_PTR {
        EXPECT_EQ(CStr(dialog.GetWindowText()), CStr(UINT(CSchedSkipOrRunDlg::kIdsProgramName)));
        const std::filesystem::path picture =
            std::filesystem::current_path() / "service_sched_skip_or_run.png";
        std::filesystem::remove(picture);
        EXPECT_TRUE(dialog.SaveImage(picture.string()));
        dynamic_cast<CMMFormDialog&>(dialog).OnCancel();
        return IDCANCEL;
    });
    StartSeries({b}, true);
    ASSERT_TRUE(RunSeries());
    EXPECT_FALSE(StartedIn(b));
    ExpectSeriesOver();
}

// The prompt waits for the operator while the program goes on: the series ended meanwhile (the
// header's End) takes the prompting state with it, and the answer given after does nothing more of
// that state. The series is over, the test neither run nor left behind as a copy.
TEST_F(SchedDiagRunTest, ASeriesEndedWhileItsPromptWaitsDoesNothingMoreWithTheAnswer) {
    const CFileSpec b = ConfirmedCheck("B.SVT");
    bool ended = false;
    dialogs.OnNextDialog([this, &ended](CDialog&) -> INT_PTR {
        wizard->OnButton(2);
        for (int turn = 0; turn < 3; ++turn)
            NPlatform::PumpMessages();
        ended = wizard->GetCurrentStateId() == -1;
        return IDOK;
    });
    StartSeries({b}, true, 15);
    ASSERT_TRUE(RunSeries());
    EXPECT_TRUE(ended) << "the series ended while its prompt waited";
    EXPECT_FALSE(StartedIn(b));
    ExpectSeriesOver();
}

} // namespace
