// Service tests run on the simulated unit's script channel with the fake clock, through the
// wizard's buttons: the recorded blocks land in the test file, the test's status and logs mark
// the run, a repeat starts from empty data, and a restart of the program in the middle of a run
// follows it on without a second download.
#include "ServiceTestWizardRig.h"
#include "tests/app/MessageRecorder.h"

#include "forms/views/InstrumentSystemFrame.h"
#include "forms/wizard/WizzardView.h"
#include "platform/controls/ComboBox.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestAnalysisStateView.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <boost/format.hpp>

#include "support/ViewFrameRig.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>

namespace {

using NServiceRunTest::Text;

// A window frame as the service-test window is one: a page rectangle where a state's page goes.
class CRunPageFrame : public CInstrumentSystemFrame {
public:
    CRunPageFrame() : CInstrumentSystemFrame(nullptr) {}
    int GetExtraWidth() override { return 0; }
    int GetExtraHeight() override { return 0; }
    bool OnCreateChild() override { return true; }
};

class ServiceTestRunTest : public NServiceRunTest::CServiceTestRunRig {
protected:
    static bool Has(const std::vector<CStr>& texts, const CStr& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }
    static CStr Marked(UINT id, const CFileSpec& spec) {
        return CStr(FormatFromResource(id) % spec.GetDisplayPath());
    }
    static std::string FileBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
};

TEST_F(ServiceTestRunTest, ARunStoresTheRecordedBlocksAndMarksStartAndEnd) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    // While the unit runs the test, its file says so.
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusRunning);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));

    const auto test = ReopenTest(spec);
    EXPECT_EQ(test->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(wizard->GetSamplesData()->GetSampleState(0), CAnalysisSamplesData::SLOT_DONE);
    // What the simulated unit answers today: the stored point at the end of the script.
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
    EXPECT_EQ(test->GetRecordedData()->GetInstrumentText(),
              CStr(FormatFromResource(CServiceTestAnalysisState::kIdsInstrument) % Text("1") % Text("DEM1")));
    EXPECT_FALSE(test->GetRecordedData()->GetStartTime().IsNull());
    EXPECT_FALSE(test->GetRecordedData()->GetEndTime().IsNull());
    const auto log = LogOf(spec);
    EXPECT_TRUE(Has(log, Marked(CServiceTestAnalysisState::kIdsStarted, spec)));
    EXPECT_TRUE(Has(log, Marked(CServiceTestAnalysisState::kIdsEnded, spec)));
    EXPECT_TRUE(eventLog.Has(0, Marked(CServiceTestAnalysisState::kIdsStarted, spec)));
    EXPECT_TRUE(eventLog.Has(0, Marked(CServiceTestAnalysisState::kIdsEnded, spec)));
    // The finished buttons: repeat, another test and finish; no stop.
    EXPECT_EQ(wizard->GetButtonEnabled(0), 1);
    EXPECT_EQ(wizard->GetButtonEnabled(1), 1);
    EXPECT_EQ(wizard->GetButtonEnabled(2), 0);
    EXPECT_EQ(wizard->GetButtonEnabled(3), 1);
    EXPECT_EQ(wizard->GetButtonText(1), CStr(CServiceTestWizard::kIdsAnother));

    // Button 3 ends the wizard: the busy level goes and the unit is free.
    wizard->OnButton(3);
    NPlatform::PumpMessages();
    EXPECT_EQ(wizard->GetCurrentStateId(), -1);
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_FALSE(config->IsBusy());
}

TEST_F(ServiceTestRunTest, ARepeatClearsTheDataAndTheNewRunHoldsOnlyItsOwnRecords) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    ASSERT_EQ(RecordsIn(spec, u"Final"), 1u);
    CWizzardState* first = wizard->GetCurrentState();

    wizard->OnButton(0);
    // Cleared and written before the new run starts.
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusCleared);
    EXPECT_EQ(RecordsIn(spec, u"Final"), 0u);
    NPlatform::PumpMessages();
    ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_NE(wizard->GetCurrentState(), first);
    EXPECT_EQ(wizard->GetSamplesData()->GetSlotFile(0), spec);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);

    // Button 1 goes back to the choice, which starts empty.
    wizard->OnButton(1);
    NPlatform::PumpMessages();
    EXPECT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
    EXPECT_EQ(wizard->GetSamplesData()->CountLoadedSamples(), 0u);
    EXPECT_TRUE(IsRunOnceActive());
}

TEST_F(ServiceTestRunTest, ARunWithoutAHeaderStillRunsAndStopsOnTheUnit) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_EQ(wizard->GetHeader(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() != NScrStatus::kIdle || RunEnded(); }));
    Run()->Hold();
    Run()->Resume();
    Run()->Stop();
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
}

// The header's prompts tick the test's one slot by its state word: Stop (kind 0) while it runs or
// is held, Hold and message 6 (kinds 1 and 3) while it runs, Resume (2) while it is held.
TEST_F(ServiceTestRunTest, ThePromptsTickTheTestsSlotByItsStateWord) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() != NScrStatus::kIdle || RunEnded(); }));
    struct SCase {
        WORD word;
        std::array<BYTE, 4> ticks;
    };
    const SCase cases[] = {
        {CAnalysisSamplesData::SLOT_RESET, {0, 0, 0, 0}}, {CAnalysisSamplesData::SLOT_RUNNING, {1, 1, 0, 1}},
        {CAnalysisSamplesData::SLOT_HELD, {1, 0, 1, 0}},  {CAnalysisSamplesData::SLOT_STOPPED, {0, 0, 0, 0}},
        {CAnalysisSamplesData::SLOT_DONE, {0, 0, 0, 0}},
    };
    for (const SCase& c : cases) {
        Run()->SetPortState(0, c.word);
        EXPECT_EQ(wizard->GetSamplesData()->GetSampleState(0), c.word);
        for (int kind = 0; kind < 4; ++kind) {
            EXPECT_EQ(Run()->GetDefaultTick(kind, 0), c.ticks[kind]) << "word " << c.word << " kind " << kind;
            // The test has no other slot.
            EXPECT_EQ(Run()->GetDefaultTick(kind, 1), 0);
        }
        EXPECT_EQ(Run()->GetDefaultTick(4, 0), 0);
    }
    Run()->SetPortState(0, CAnalysisSamplesData::SLOT_RUNNING);
    Run()->Stop();
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
}

TEST_F(ServiceTestRunTest, ARestartInTheRunFollowsItWithoutASecondDownload) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() != NScrStatus::kIdle; }));
    // The program ends here without leaving the run; the unit runs on.
    wizard.reset();
    NPlatform::PumpMessages();
    DestroyRunOnceHolder();
    config->ClearBusy();
    if (lpChannel.GetRunState() == NScrStatus::kIdle)
        GTEST_SKIP() << "the simulated unit ended the script before the restart";

    MakeWizard();
    ASSERT_TRUE(wizard->IsRunning());
    EXPECT_TRUE(IsRunOnceActive());
    EXPECT_TRUE(config->IsBusy());
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    // One download: the stored point of the script's end came once.
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    wizard->OnButton(3);
    NPlatform::PumpMessages();
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(ServiceTestRunTest, ARestoredRunWhoseScriptStoppedIsDropped) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_TRUE(wizard->WriteRecord());
    // The program ends; the unit finishes the script meanwhile.
    wizard.reset();
    NPlatform::PumpMessages();
    DestroyRunOnceHolder();
    config->ClearBusy();
    lpChannel.SendStop();
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() == NScrStatus::kIdle; }, 60'000) ||
                lpChannel.SendAbort());
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() == NScrStatus::kIdle; }, 60'000));

    const std::size_t shownBefore = messages.shown.size();
    MakeWizard();
    EXPECT_EQ(wizard->GetCurrentStateId(), 0);
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_FALSE(config->IsBusy());

    // The drop is told in the unit's event log and the test's log, and the operator hears of it.
    const CStr dropped = Marked(CServiceTestWizard::kIdsRunDropped, spec);
    EXPECT_TRUE(eventLog.Has(0, dropped));
    EXPECT_TRUE(Has(LogOf(spec), dropped));
    ASSERT_GT(messages.shown.size(), shownBefore);
    EXPECT_EQ(messages.shown[shownBefore].second, dropped);
    // The test no longer says it is running: it ended with records missing, so it cannot pass.
    {
        const auto ended = ReopenTest(spec);
        EXPECT_EQ(ended->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
        EXPECT_NE(ended->GetRecordedData()->GetRunMarks() & CScrCollectedData::kRecordsMissing, 0);
    }

    // Chosen again (the operator agrees), it runs anew from empty data.
    wizard->Enter();
    ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, spec));
    EXPECT_TRUE(Spec("svc-Copy1.SVT").FileExists());
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusCleared);
    wizard->OnButton(1);
    NPlatform::PumpMessages();
    ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
    EXPECT_EQ(ReopenTest(spec)->GetRecordedData()->GetRunMarks(), 0);
}

// A test that ran to its end, chosen for another run: the operator is asked first; Yes keeps the
// file as it was beside it and clears the test's recorded data, No leaves the test and the slot
// as they were.
TEST_F(ServiceTestRunTest, AFinishedTestChosenAgainIsClearedOnlyAfterTheQuestionWithACopyKept) {
    struct SCase {
        const char* name;
        int answer;
        bool taken;
    };
    const SCase cases[] = {{"yes", 0, true}, {"no", 1, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("svc-") + c.name;
        const CFileSpec spec = MakeTest(name + ".SVT");
        MakeWizard();
        StartRun(spec);
        ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
        const DWORD firstRun = RecordsIn(spec, u"Readings");
        ASSERT_GT(firstRun, 0u);
        wizard->OnButton(1);
        NPlatform::PumpMessages();
        ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
        const std::string before = FileBytes(PathOf(name + ".SVT"));

        CMessageRecorder asked;
        asked.answers.push_back(c.answer);
        EXPECT_EQ(wizard->GetSamplesData()->TakeFile(0, spec), c.taken);
        ASSERT_EQ(asked.messages.size(), 1u);
        EXPECT_EQ(asked.messages[0].kind, UMK_YES_NO);
        EXPECT_EQ(asked.messages[0].text, CStr(FormatFromResource(CServiceTestSamplesData::kIdsRunAgain) %
                                               spec.GetDisplayPath() % Text(name + "-Copy1.SVT")));
        const CFileSpec copy = Spec(name + "-Copy1.SVT");
        EXPECT_EQ(copy.FileExists(), c.taken);
        EXPECT_EQ(wizard->GetSamplesData()->CountLoadedSamples(), c.taken ? 1u : 0u);
        if (!c.taken) {
            EXPECT_EQ(FileBytes(PathOf(name + ".SVT")), before);
            wizard.reset();
            continue;
        }
        // The copy is the test as it was; the test itself is empty and says why in its log.
        EXPECT_EQ(FileBytes(copy.GetLocalPath()), before);
        EXPECT_EQ(RecordsIn(copy, u"Readings"), firstRun);
        EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusCleared);
        EXPECT_EQ(RecordsIn(spec, u"Readings"), 0u);
        EXPECT_TRUE(Has(LogOf(spec), CStr(FormatFromResource(CServiceTestSamplesData::kIdsEarlierRunKept) %
                                          copy.GetFileName())));
        wizard->OnButton(1);
        NPlatform::PumpMessages();
        ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
        ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
        EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
        EXPECT_EQ(RecordsIn(copy, u"Final"), 1u);
        wizard.reset();
    }
}

// A test another holder has open (a run in another window) is not offered: it stays as it is.
TEST_F(ServiceTestRunTest, ARunningTestHeldElsewhereIsRefusedAndLeftAlone) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    CServiceTestSamplesData other(CServiceTestWizard::kServiceSubset, CServiceTestWizard::kUnitScriptVariant);
    CMessageRecorder asked;
    EXPECT_FALSE(other.TakeFile(0, spec));
    ASSERT_EQ(asked.messages.size(), 1u);
    EXPECT_EQ(
        asked.messages[0].text,
        CStr(FormatFromResource(CServiceTestSamplesData::kIdsStatusNotAccepted) % spec.GetDisplayPath()));
    EXPECT_FALSE(Spec("svc-Copy1.SVT").FileExists());
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusRunning);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
}

} // namespace

namespace {

TEST_F(ServiceTestRunTest, BlocksTheUnitDroppedAreLoggedEachTimeAndToldOnce) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_NE(Run(), nullptr);
    const std::size_t shownBefore = messages.shown.size();
    const std::size_t eventsBefore = eventLog.entries.size();
    Run()->OnBlocksSkipped(0, 3, 2);
    Run()->OnBlocksSkipped(0, 9, 1);
    const CStr first(FormatFromResource(7622) % Text("0") % Text("3") % Text("4"));
    const CStr second(FormatFromResource(7622) % Text("0") % Text("9") % Text("9"));
    // Both ranges stay in the test's log, written at once.
    const auto log = LogOf(spec);
    EXPECT_TRUE(Has(log, first));
    EXPECT_TRUE(Has(log, second));
    // The operator and the event log hear of it once in the run.
    EXPECT_EQ(messages.shown.size(), shownBefore + 1);
    ASSERT_EQ(eventLog.entries.size(), eventsBefore + 1);
    EXPECT_EQ(eventLog.entries.back(), std::make_pair(0, first));
    // The run goes on to its end.
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
}

TEST_F(ServiceTestRunTest, TheRunShowsItsResultsPageAndLetsItGoWhenTheOperatorMovesOn) {
    NViewFrameTest::CFrameRig frames;
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    auto* frame = new CRunPageFrame();
    ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 900, 660)));
    frame->SetPageRect(CRect(0, 40, 860, 600));
    CWizzardView pages(frame, nullptr);

    auto* page = dynamic_cast<CServiceTestAnalysisStateView*>(Run()->CreateView(&pages));
    ASSERT_NE(page, nullptr);
    // The page lists the test's enabled sections: summary, readings and log.
    auto* sections = static_cast<CComboBox*>(page->GetDlgItem(CServiceTestAnalysisStateView::kSectionCombo));
    ASSERT_NE(sections, nullptr);
    EXPECT_EQ(sections->GetCount(), 3);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));

    // Another test: the run state goes while its page is still on the frame; the page must not
    // reach back into it when it goes afterwards (the sanitizer catches a use after free).
    wizard->OnButton(1);
    NPlatform::PumpMessages();
    ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
    frame->DestroyWindow();
    NPlatform::PumpMessages();
}

} // namespace
