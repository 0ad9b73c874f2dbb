// The program's end with a service test on the simulated unit, and the next start, in the running
// program composed as main.cpp composes it. The simulated unit lives in the program, so a test
// still running ends with it: File > Exit (answered Yes) ends the run as interrupted while the unit
// is still open, keeping what the test recorded, and the unit's state file no longer names it. A
// test that ended before the program closed leaves nothing to follow either. The next start says
// nothing of either; only a run the program lost without its close (a crash) is told, once.
#include "ServiceTestControllerProgram.h"
#include "tests/runs/OperatorSupport.h"

#include "app/MainFrameBase.h"
#include "app/instlog/InstLog.h"
#include "core/storage/SubsetFile.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InitStartupType.h"
#include "instrument/Instrument.h"
#include "link/ScrCommTransport.h"
#include "platform/window/SimulatedInput.h"
#include "sample/base/SampleBase.h"
#include "sample/log/SampleLog.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using NServiceTestProgram::kLowPressureOffset;

constexpr DWORD kRunLimitMs = 10 * 60'000;
constexpr int kServiceFolderEntry = 3;

// How the program goes while the test is in the state asked for.
enum class EEnd { FileExit, Crash };

class ServiceTestProgramEndTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    static CServiceTestWizard& Wizard() { return ServiceController(kLowPressureOffset)->GetWizard(); }
    static CServiceTestAnalysisState* Run() {
        return dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
    }
    static bool RunEnded() { return Run() && Run()->IsRunEnded(); }
    CFileSpec TestSpec() const { return m_testSpec; }
    static CWnd* PageWindow() {
        CScrWindowFrame* window = ServiceFrame(kLowPressureOffset);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        return view ? view->GetViewWindow() : nullptr;
    }

    // The low-pressure service-test window from the unit's menu, the demonstration ServiceCheck.SVT
    // put in its slot, and Next: the test runs on the unit.
    void StartServiceCheck() {
        m_testSpec = FileIn(kServiceFolderEntry, "ServiceCheck.SVT");
        Command(kLowPressureOffset);
        ASSERT_NE(ServiceFrame(kLowPressureOffset), nullptr);
        ASSERT_TRUE(Wizard().GetSamplesData()->TakeFile(0, TestSpec()));
        auto* choice = dynamic_cast<CServiceTestSelectSamplesStateView*>(PageWindow());
        ASSERT_NE(choice, nullptr);
        choice->RefreshAll();
        Settle();
        ClickButtonOf(Wizard(), 1);
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    }
    // File > Exit, answered Yes, and what the program's loop does once the main window has gone.
    void ExitThroughFileExit() {
        ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
        Settle();
        ASSERT_EQ(frame->GetSafeHwnd(), nullptr) << "the main window closed";
        frame = nullptr;
        app->ExitInstance();
        Settle();
    }
    void EndProgram(EEnd end) {
        if (end == EEnd::FileExit) {
            ASSERT_NO_FATAL_FAILURE(ExitThroughFileExit());
        }
        // The units go; after a crash without the close that ends the run.
        Stop();
    }

    // The test as a second reader sees it in its file, while the program runs.
    std::unique_ptr<CScrSample> ReadTest() const {
        return std::make_unique<CScrSample>(0, GetFileCatalogue(), TestSpec(), HUB_READ, true);
    }
    // The test file's status, read from the file as it is on disk, without the program.
    WORD StoredStatus() const {
        const CFileSpec spec = TestSpec();
        CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, 3);
        return file.IsValid() ? static_cast<WORD>(std::strtoul(
                                    file.GetAttribute(SAMPLE_ATTR_STATUS).GetNarrow(), nullptr, 10))
                              : WORD{0xEEEE};
    }
    static DWORD Readings(CScrSample& test) {
        const int index = test.GetConditions()->GetScript().GetCollector().IndexOf(CStr(u"Readings"));
        CScrCollTableData* table =
            index < 0 ? nullptr : test.GetRecordedData()->GetTable(static_cast<WORD>(index));
        return table ? table->RecordCount : 0;
    }
    static std::vector<CStr> LogOf(CScrSample& test) {
        std::vector<CStr> texts;
        for (const auto& item : test.GetSampleLog()->GetItems())
            texts.push_back(item.GetText());
        return texts;
    }
    // The unit's event log as its file holds it, oldest first.
    static std::vector<CStr> EventLogTexts() {
        NInstLog::SFilter filter;
        filter.categories = {0, 1, 2, 3, 4, NInstLog::SFilter::kOtherMessages};
        filter.newestFirst = false;
        std::vector<CStr> texts;
        for (auto it = Unit()->GetLog()->CreateIterator(0, filter); !it.AtEnd(); it.Next())
            texts.push_back(it.Current().text);
        return texts;
    }
    static std::ptrdiff_t LastIndexOf(const std::vector<CStr>& texts, const CStr& text) {
        const auto found = std::find(texts.rbegin(), texts.rend(), text);
        return found == texts.rend() ? -1 : static_cast<std::ptrdiff_t>(texts.rend() - found) - 1;
    }
    CStr Marked(UINT id) const { return CStr(FormatFromResource(id) % TestSpec().GetDisplayPath()); }

    // The next start: the unit up again with its service-test windows restored from the state file.
    void StartAgain() {
        ASSERT_TRUE(StartProgram(false)) << "the program did not start again";
        Settle();
    }
    // What the restarted program's service-test window holds: no run, the unit and the program free.
    static void ExpectNothingToFollow() {
        EXPECT_FALSE(Wizard().IsActive());
        EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
        EXPECT_FALSE(IsRunOnceActive());
        EXPECT_EQ(ServiceFrame(kLowPressureOffset), nullptr) << "no window comes back for a run";
    }

    CFileSpec m_testSpec;
};

// The test runs to its end and passes; File > Exit (or a crash) afterwards. The next start says
// nothing about it: neither a notice nor an entry in the unit's event log, and the test file keeps
// its end as it was.
TEST_F(ServiceTestProgramEndTest, ATestThatEndedIsNotToldAtTheNextStart) {
    for (const EEnd end : {EEnd::FileExit, EEnd::Crash}) {
        SCOPED_TRACE(end == EEnd::FileExit ? "File > Exit" : "crash");
        ASSERT_TRUE(StartProgram());
        ASSERT_NO_FATAL_FAILURE(StartServiceCheck());
        ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kRunLimitMs));
        Settle();
        const std::vector<CStr> endedLog = LogOf(*ReadTest());
        ASSERT_FALSE(endedLog.empty());
        ASSERT_EQ(endedLog.back(), Marked(CServiceTestAnalysisState::kIdsEnded));
        ASSERT_NO_FATAL_FAILURE(EndProgram(end));

        ASSERT_NO_FATAL_FAILURE(StartAgain());
        ASSERT_NO_FATAL_FAILURE(ExpectNothingToFollow());
        const CStr dropped = Marked(CServiceTestWizard::kIdsRunDropped);
        EXPECT_FALSE(messages->Saw(dropped)) << "no notice of a test that ended";
        EXPECT_EQ(LastIndexOf(EventLogTexts(), dropped), -1);
        const auto test = ReadTest();
        EXPECT_EQ(test->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
        EXPECT_EQ(test->GetRecordedData()->GetRunMarks(), 0) << "the test passed and still does";
        EXPECT_EQ(LogOf(*test), endedLog);
        Stop();
    }
}

// File > Exit, Yes, in the middle of the test: the close ends the run as interrupted before the
// unit closes. The test keeps every record it held, ends, and cannot pass; its log and the unit's
// event log say that the program's end interrupted it; the next start says nothing and the test
// can run again.
TEST_F(ServiceTestProgramEndTest, FileExitDuringATestEndsItAsInterruptedAndTheNextStartSaysNothing) {
    ASSERT_TRUE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartServiceCheck());
    ASSERT_TRUE(RunUntil([this] { return Readings(*ReadTest()) >= 5; }, kRunLimitMs));
    ASSERT_FALSE(RunEnded());
    ASSERT_NE(Unit()->GetPoller()->GetScriptA()->GetRunState(), NScrStatus::kIdle)
        << "the unit is in the middle of the test";
    const DWORD held = Readings(*ReadTest());
    const CStr closed(FormatFromResource(CInitStartupType::kIdsShutdownEntry) % Unit()->GetUnitName());

    ASSERT_NO_FATAL_FAILURE(EndProgram(EEnd::FileExit));
    EXPECT_EQ(StoredStatus(), CServiceTestAnalysisState::kStatusEnded) << "ended before any restart";

    ASSERT_NO_FATAL_FAILURE(StartAgain());
    ASSERT_NO_FATAL_FAILURE(ExpectNothingToFollow());
    {
        const auto test = ReadTest();
        EXPECT_EQ(test->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
        EXPECT_GE(Readings(*test), held) << "what the test recorded is kept";
        EXPECT_NE(test->GetRecordedData()->GetRunMarks() & CScrCollectedData::kRecordsMissing, 0)
            << "it cannot pass";
        EXPECT_FALSE(test->GetRecordedData()->GetEndTime().IsNull());
        const std::vector<CStr> log = LogOf(*test);
        const std::ptrdiff_t started = LastIndexOf(log, Marked(CServiceTestAnalysisState::kIdsStarted));
        const std::ptrdiff_t interrupted =
            LastIndexOf(log, Marked(CServiceTestAnalysisState::kIdsInterrupted));
        ASSERT_GE(started, 0);
        EXPECT_GT(interrupted, started) << "the test's log says why its run ended";
        EXPECT_EQ(LastIndexOf(log, Marked(CServiceTestAnalysisState::kIdsEnded)), -1);
    }
    const CStr dropped = Marked(CServiceTestWizard::kIdsRunDropped);
    EXPECT_FALSE(messages->Saw(dropped)) << "no notice of a test that ended with the program";
    const std::vector<CStr> events = EventLogTexts();
    EXPECT_EQ(LastIndexOf(events, dropped), -1);
    const std::ptrdiff_t interrupted =
        LastIndexOf(events, Marked(CServiceTestAnalysisState::kIdsInterrupted));
    ASSERT_GE(interrupted, 0) << "the unit's event log says why the test ended";
    EXPECT_GT(interrupted, LastIndexOf(events, Marked(CServiceTestAnalysisState::kIdsStarted)));
    const auto closedAfter = std::find(events.begin() + interrupted, events.end(), closed);
    EXPECT_NE(closedAfter, events.end()) << "the unit closed after the test was ended";

    // Chosen again (the operator agrees to clear it), it runs anew to its end.
    ASSERT_NO_FATAL_FAILURE(StartServiceCheck());
    ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kRunLimitMs));
    EXPECT_EQ(ReadTest()->GetRecordedData()->GetRunMarks(), 0);
}

TEST_F(ServiceTestProgramEndTest, FileExitDuringATestNamesItByPortAndFileAndNoKeepsItRunning) {
    ASSERT_TRUE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartServiceCheck());
    messages.reset();
    auto* answers = new NRunsTest::CScriptedAnswers({UMK_YES_NO});
    answers->answers = {1};
    messages.reset(answers);

    ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
    Settle();
    ASSERT_NE(frame->GetSafeHwnd(), nullptr) << "No keeps the program open";
    EXPECT_TRUE(Wizard().IsRunning()) << "and the test goes on";
    ASSERT_EQ(answers->Count(UMK_YES_NO), 1);
    const CStr& question = answers->shown.back().second;
    EXPECT_GE(question.Find(CStr(u"port 1 (ServiceCheck.SVT)")), 0) << question.GetNarrow();
    EXPECT_GE(question.Find(ServiceController(kLowPressureOffset)->GetTitle()), 0) << question.GetNarrow();
}

// A crash in the middle of the test: nothing ended the run, and the next start finds it in the
// state file with the unit idle. That start tells of it, once, in the whole text, and ends the test
// with records missing.
TEST_F(ServiceTestProgramEndTest, ARunLostInACrashIsToldAtTheNextStart) {
    ASSERT_TRUE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartServiceCheck());
    ASSERT_TRUE(RunUntil([this] { return Readings(*ReadTest()) >= 5; }, kRunLimitMs));
    ASSERT_FALSE(RunEnded());
    ASSERT_NO_FATAL_FAILURE(EndProgram(EEnd::Crash));
    EXPECT_EQ(StoredStatus(), CServiceTestAnalysisState::kStatusRunning);

    ASSERT_NO_FATAL_FAILURE(StartAgain());
    ASSERT_NO_FATAL_FAILURE(ExpectNothingToFollow());
    const CStr dropped = Marked(CServiceTestWizard::kIdsRunDropped);
    const auto told = std::count_if(messages->shown.begin(), messages->shown.end(),
                                    [&dropped](const auto& shown) { return shown.second == dropped; });
    EXPECT_EQ(told, 1);
    EXPECT_GE(LastIndexOf(EventLogTexts(), dropped), 0);
    const auto test = ReadTest();
    EXPECT_EQ(test->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_NE(test->GetRecordedData()->GetRunMarks() & CScrCollectedData::kRecordsMissing, 0);
    EXPECT_EQ(LogOf(*test).back(), dropped);
}

} // namespace
