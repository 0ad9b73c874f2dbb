// The program ends while the unit runs a service test and starts again: the wizard made anew over
// the same simulated unit, which ran on, and the same state file "DEM1.sst" takes the run up where
// it was. No second download, the unit busy (so the start-up has no running script to ask about),
// and at the end every record the unit made is in the test exactly once.
#include "ServiceTestWizardRig.h"

#include "link/sim/SimulateScr.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

constexpr BYTE kRestartDownload = 3;

class ServiceTestRunRestartTest : public NServiceRunTest::CServiceTestRunRig {
protected:
    CSimulateScr& End() const { return demo.GetScriptEnd(kLPChannel); }
    // The time stamps of the recording's records in the test file, in order.
    std::vector<DWORD> TimesIn(const CFileSpec& spec, const char16_t* recording) {
        std::vector<DWORD> times;
        const auto test = ReopenTest(spec);
        const int index = test->GetConditions()->GetScript().GetCollector().IndexOf(CStr(recording));
        CScrCollTableData* table = test->GetRecordedData()->GetTable(static_cast<WORD>(index));
        for (DWORD i = 0; table && i < table->RecordCount; ++i) {
            DWORD time = 0;
            std::memcpy(&time, table->GetRecord(i), sizeof(time));
            times.push_back(time);
        }
        return times;
    }
    // The program ends without leaving the run: its wizard and the run-once holder go, and no side
    // stays marked busy.
    void EndProgram() {
        wizard.reset();
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
        config->ClearBusy();
    }
    // What the unit's start-up asks about: a script running on a side nobody marked busy.
    bool StartUpWouldAsk() const {
        return lpChannel.GetRunState() != NScrStatus::kIdle && !config->IsLPBusy();
    }
};

TEST_F(ServiceTestRunRestartTest, TheRebuiltWizardFollowsTheRunAndEveryRecordLandsOnce) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(StartRun(spec));
    ASSERT_TRUE(RunUntil([&] { return TimesIn(spec, u"Readings").size() >= 8; }, 60'000));
    EXPECT_EQ(End().GetMessageCount(kRestartDownload), 1u);
    // The run is on record in the unit's state file.
    EXPECT_EQ(std::string(config->GetStateFileSpec().GetFileName().GetNarrow()), "DEM1.sst");
    ASSERT_TRUE(config->GetStateFileSpec().FileExists());

    // The program ends without leaving the run; the unit records on meanwhile.
    EndProgram();
    EXPECT_TRUE(StartUpWouldAsk()) << "an unclaimed script: what the start-up asks about";
    RunUntil([] { return false; }, 6'000);
    ASSERT_NE(lpChannel.GetRunState(), NScrStatus::kIdle) << "the unit ended the script before the restart";

    // The next start: the wizard comes back in its run state, the unit marked busy.
    MakeWizard();
    ASSERT_TRUE(wizard->IsRunning());
    ASSERT_NE(Run(), nullptr);
    EXPECT_FALSE(Run()->IsRunEnded());
    EXPECT_TRUE(config->IsBusy());
    EXPECT_TRUE(IsRunOnceActive());
    EXPECT_FALSE(StartUpWouldAsk());
    EXPECT_EQ(wizard->GetSamplesData()->GetSlotFile(0), spec);
    EXPECT_EQ(wizard->GetSamplesData()->GetSampleState(0), CAnalysisSamplesData::SLOT_RUNNING);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_EQ(End().GetMessageCount(kRestartDownload), 1u) << "no second download";

    // Every record once and in order: one a second, none missing, none twice.
    const std::vector<DWORD> times = TimesIn(spec, u"Readings");
    ASSERT_GE(times.size(), 30u);
    for (std::size_t i = 1; i < times.size(); ++i)
        ASSERT_EQ(times[i] - times[i - 1], 1000u) << "record " << i;
    EXPECT_EQ(TimesIn(spec, u"Final").size(), 1u);
    const auto test = ReopenTest(spec);
    EXPECT_EQ(test->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_FALSE(test->GetRecordedData()->GetEndTime().IsNull());
    // The end is marked once, by the wizard that saw it.
    const auto log = LogOf(spec);
    const CStr ended(FormatFromResource(CServiceTestAnalysisState::kIdsEnded) % spec.GetDisplayPath());
    EXPECT_EQ(std::count(log.begin(), log.end(), ended), 1);

    // Finishing gives back the one busy level the restart took.
    wizard->OnButton(3);
    NPlatform::PumpMessages();
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_FALSE(config->IsBusy());
}

// At the next start the unit's script has ended: the stored run is dropped. Another window's run
// came back live before it (the analysis of the high-pressure side, here) and marked its side
// busy: dropping this wizard's run leaves that marking alone.
TEST_F(ServiceTestRunRestartTest, ADroppedStoredRunLeavesAnotherRunsBusyMarking) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    ASSERT_NO_FATAL_FAILURE(StartRun(spec));
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() != NScrStatus::kIdle; }, 60'000));
    ASSERT_TRUE(wizard->WriteRecord());
    EndProgram();
    // The unit is stopped while the program is down, and left idle.
    lpChannel.SendStop();
    RunUntil([&] { return lpChannel.GetRunState() == NScrStatus::kIdle; }, 10'000);
    lpChannel.SendAbort();
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() == NScrStatus::kIdle; }, 60'000));

    struct SCase {
        const char* name;
        void (CInstConfigT410::*mark)();
        bool lp;
        bool hp;
    };
    const SCase cases[] = {{"high-pressure side", &CInstConfigT410::SetHPBusy, false, true},
                           {"low-pressure side", &CInstConfigT410::SetLPBusy, true, false},
                           {"nothing", nullptr, false, false}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        config->ClearBusy();
        if (c.mark)
            ((*config).*c.mark)();
        MakeWizard();
        EXPECT_EQ(wizard->GetCurrentStateId(), 0);
        EXPECT_FALSE(IsRunOnceActive());
        EXPECT_EQ(config->IsLPBusy(), c.lp);
        EXPECT_EQ(config->IsHPBusy(), c.hp);
        // Its own window, opened and closed, gives back only what it marked.
        wizard->Enter();
        EXPECT_TRUE(config->IsLPBusy() && config->IsHPBusy());
        wizard->OnButton(3);
        NPlatform::PumpMessages();
        EXPECT_FALSE(config->IsBusy());
        wizard.reset();
        NPlatform::PumpMessages();
    }
}

} // namespace
