// The run monitor's end of a run: port words, the wind-down order, the one abort, the log part's
// last record, the time-outs, and a script that could not be sent.
#include "RunMonitorRig.h"

#include "runs/monitor/ScrAnlMonCtrl.h"
#include "runs/monitor/ScrAnlMonLog.h"
#include "runs/monitor/ScrAnlMonTable.h"

using namespace NRunMonitorTest;

namespace {

// Plays the unit to the run monitor: status reports, log records and data blocks go in, the clock
// is moved on, and the checks read the slots' words, the hooks' calls and what was sent. After an
// end report the monitor waits 2,000 ms, then the ctrl, the log and the table each count down one
// number of pending tasks. At 0 it aborts the unit and detaches, and the unit's idle report
// finishes the run. A wait that lasts too long brings a notice to the operator.
class ScrAnlMonEnd : public CRunMonitorRig {
protected:
    // Slots 0, 1 and 3 hold a sample, slot 2 none.
    ScrAnlMonEnd() : CRunMonitorRig({true, true, false, true}) {}

    // The idle report must come before Enter, which sends the script to an idle unit; the running
    // report then ends the wait for the start. endLog is the unit's next record number, so the
    // last announced record is endLog - 1.
    void Start(std::vector<SArrayEntry> arrays = {}, WORD firstLog = 0, WORD endLog = 0) {
        SendStatus(NScrStatus::kIdle, {}, firstLog, endLog);
        m_mon->Enter();
        Settle();
        SendStatus(NScrStatus::kRunning, arrays, firstLog, endLog);
    }
    // The unit clears its script when told to abort.
    void UnitGoesIdleOnAbort() {
        if (Aborts() != 0)
            SendStatus(NScrStatus::kIdle);
    }
};

struct SWordCase {
    std::int8_t endState;
    WORD expected;
};

class ScrAnlMonEndWords : public ScrAnlMonEnd, public testing::WithParamInterface<SWordCase> {};

TEST_P(ScrAnlMonEndWords, RunningSlotsTakeTheWordOfTheEndState) {
    Start();
    // Slots 0 and 3 run (1), slot 1 is held (2), slot 2 is empty (0). A finished run gives 4, 2,
    // 0, 4 and a stopped one 3, 2, 0, 3.
    m_slots->words = {1, 2, 0, 1};
    SendStatus(GetParam().endState);
    EXPECT_EQ(m_slots->words, (std::vector<WORD>{GetParam().expected, 2, 0, GetParam().expected}))
        << "a held slot and a slot without a sample keep theirs";
    EXPECT_EQ(m_mon->GetLastRunState(), GetParam().endState);
}

INSTANTIATE_TEST_SUITE_P(States, ScrAnlMonEndWords,
                         testing::Values(SWordCase{NScrStatus::kFinished, 4},
                                         SWordCase{NScrStatus::kStopped, 3}));

TEST_F(ScrAnlMonEnd, OneAbortAfterTheCtrlTheLogAndTheTableHaveCountedDown) {
    // An entry's second number is the block being filled, the third its points so far. With {0, 1,
    // 0} only block 0 is complete and asked for; {0, 1, 2} at the end leaves two points in block
    // 1, so the final fetch brings 4 + 2 = 6.
    Start({{0, 1, 0}});
    EXPECT_EQ(LastRequest(), (std::pair<WORD, WORD>{0, 0}));
    SendStatus(NScrStatus::kFinished, {{0, 1, 2}});
    Advance(1'900);
    EXPECT_EQ(m_hooks->Count("Ended 3"), 0) << "the wind-down waits 2,000 ms";
    Advance(200);
    // The hook's number is not the port word: a finished run is told as 3 while its slots take 4,
    // and a stopped run as 4 while its slots take 3.
    EXPECT_EQ(m_hooks->Count("Ended 3"), 1);
    EXPECT_EQ(m_mon->GetPendingTasks(), 1) << "the ctrl and the log are done; a block is still out";
    EXPECT_EQ(Aborts(), 0u);

    AnswerBlock(0, 1, 0, 4, true);
    EXPECT_EQ(LastRequest(), (std::pair<WORD, WORD>{0, 1})) << "the final fetch takes the partial block";
    EXPECT_EQ(Aborts(), 0u);
    AnswerBlock(0, 1, 1, 2, false);
    EXPECT_EQ(m_mon->GetPendingTasks(), 0);
    EXPECT_EQ(Aborts(), 1u);
    EXPECT_EQ(m_hooks->points[0].size(), 6u);

    // The unit still reports the end: the run is finished only once it reports idle.
    Advance(5'000);
    EXPECT_EQ(m_hooks->Count("Finished"), 0);
    SendStatus(NScrStatus::kIdle);
    Advance(1'100);
    EXPECT_EQ(m_hooks->Count("Finished"), 1);
    Advance(10'000);
    EXPECT_EQ(m_hooks->Count("Finished"), 1);
    EXPECT_EQ(Aborts(), 1u);
    EXPECT_EQ(m_hooks->Count("Detach"), 1);
}

TEST_F(ScrAnlMonEnd, ASecondEndReportDoesNotCountDownAgain) {
    Start();
    SendStatus(NScrStatus::kFinished);
    Advance(2'100);
    ASSERT_EQ(Aborts(), 1u);
    SendStatus(NScrStatus::kStopped);
    Advance(5'000);
    EXPECT_EQ(Aborts(), 1u);
    EXPECT_EQ(m_hooks->Count("Ended 3"), 1);
    EXPECT_EQ(m_hooks->Count("Ended 4"), 0);
}

TEST_F(ScrAnlMonEnd, TheLogPartEndsWhenTheLastAnnouncedRecordArrives) {
    Start({}, 0, 9);
    SendLogRecords({5, 6, 7, 8});
    // Next number 11 announces records up to 10. With 8 received, 9 and 10 are still to come, and
    // only 10 counts the log part down.
    SendStatus(NScrStatus::kRunning, {}, 0, 11);
    EXPECT_EQ(m_mon->GetLog().GetAnnounced(), 10);
    EXPECT_EQ(m_mon->GetLog().GetReceived(), 8);
    SendStatus(NScrStatus::kFinished, {}, 0, 11);
    Advance(2'100);
    EXPECT_EQ(m_mon->GetPendingTasks(), 1);
    const int saves = m_hooks->saves;
    SendLogRecords({9});
    EXPECT_EQ(m_hooks->saves, saves + 1) << "record 9 only saves the samples";
    EXPECT_EQ(m_mon->GetPendingTasks(), 1);
    EXPECT_EQ(m_hooks->Count("Detach"), 0);
    SendLogRecords({10});
    EXPECT_EQ(m_hooks->Count("Detach"), 1);
    EXPECT_EQ(Aborts(), 1u);
}

struct SLogEndCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    WORD end;                  // the unit's next record number at the end
    std::vector<WORD> records; // what arrives after the end
    bool ends;
};

class ScrAnlMonLogEnd : public ScrAnlMonEnd, public testing::WithParamInterface<SLogEndCase> {};

TEST_P(ScrAnlMonLogEnd, ComparesRecordNumbersOnTheSixteenBitCircle) {
    // Five records are announced after the start, and the subtraction wraps: end 0 gives start
    // 65531 and last record 65535. For end 2 the last is 1, so a plain comparison would take 65535
    // as past it and end too early. Record 100 ends a wait for 99, as a later number counts too.
    // In the last case 65526 to 65530 are announced and none arrives, so no abort goes out.
    const WORD start = static_cast<WORD>(GetParam().end - 5);
    Start({}, 0, start);
    SendStatus(NScrStatus::kFinished, {}, 0, GetParam().end);
    Advance(2'100);
    SendLogRecords(GetParam().records);
    EXPECT_EQ(Aborts(), GetParam().ends ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrAnlMonLogEnd,
    testing::Values(SLogEndCase{"LastRecordBeforeTheWrap", 0, {65533, 65534, 65535}, true},
                    SLogEndCase{"AcrossTheWrap", 2, {65535, 0, 1}, true},
                    SLogEndCase{"StillShortAcrossTheWrap", 2, {65535, 0}, false},
                    SLogEndCase{"ARecordTheReaderSkipped", 100, {96, 97, 100}, true},
                    SLogEndCase{"NothingAnnouncedDuringTheRun", 65531, {}, false}),
    [](const testing::TestParamInfo<SLogEndCase>& info) { return info.param.name; });

TEST_F(ScrAnlMonEnd, NoRecordAnnouncedDuringTheRunEndsTheLogPartAtOnce) {
    // Records up to 39 were announced before the run, so the log part does not wait for them
    // although none has arrived.
    Start({}, 3, 40);
    SendStatus(NScrStatus::kFinished, {}, 3, 40);
    Advance(2'100);
    EXPECT_EQ(Aborts(), 1u);
}

TEST_F(ScrAnlMonEnd, AWindDownThatDoesNotCompleteIsEndedByForceAndTheOperatorTold) {
    CUserMessages messages;
    Start({}, 0, 1);
    SendStatus(NScrStatus::kFinished, {}, 0, 5);
    Advance(2'100);
    EXPECT_EQ(Aborts(), 0u) << "waiting for log record 4";
    // This reaches the limit plus 1,100 ms after the end report, still without an abort: the 2,000
    // ms wait is not part of the limit.
    Advance(CScrAnlMon::kWindDownLimitMs - 1'000);
    EXPECT_EQ(Aborts(), 0u);
    EXPECT_TRUE(messages.shown.empty());
    Advance(1'200);
    EXPECT_EQ(Aborts(), 1u);
    EXPECT_EQ(m_hooks->Count("Detach"), 1);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("did not complete in time"), std::string::npos) << messages.shown[0];
    EXPECT_EQ(messages.kinds[0], UMK_STATUS) << "a notice the run does not wait on, not a box";
    SendStatus(NScrStatus::kIdle, {}, 0, 5);
    Advance(2'100);
    EXPECT_EQ(m_hooks->Count("Finished"), 1);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ScrAnlMonEnd, AUnitThatNeverReportsIdleAfterTheAbortIsReportedOnceAndStillAwaited) {
    CUserMessages messages;
    Start();
    SendStatus(NScrStatus::kFinished);
    Advance(2'100);
    ASSERT_EQ(Aborts(), 1u);
    // The abort is already out, so this notice belongs to the wait for idle. It neither finishes
    // the run nor repeats the abort.
    Advance(CScrAnlMon::kWindDownLimitMs + 5'000);
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(m_hooks->Count("Finished"), 0) << "a run is finished only when the unit is idle";
    EXPECT_EQ(Aborts(), 1u);
    SendStatus(NScrStatus::kIdle);
    Advance(1'100);
    EXPECT_EQ(m_hooks->Count("Finished"), 1);
    EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(ScrAnlMonEnd, AFinalFetchThatIsGivenUpReportsTheBlocksLeft) {
    Start();
    // Block 3 is being filled, so blocks 0 to 3 are all still to be fetched: the 4 in the time
    // below.
    SendStatus(NScrStatus::kFinished, {{0, 3, 2}});
    Advance(2'100);
    // The unit answers no request; every block is given up in turn, and the table counts down
    // well inside the wind-down limit.
    Advance(4 * CScrAnlMonTable::kMaxAttempts * (CScrAnlMonTable::kRequestTimeoutMs + 100));
    EXPECT_EQ(Aborts(), 1u);
    EXPECT_EQ(m_hooks->skipped, (std::vector<SSkipped>{{0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}}));
}

TEST_F(ScrAnlMonEnd, AScriptThatCannotBeSentEndsTheRunAsStoppedAndTellsTheOperator) {
    CUserMessages messages;
    // Must be set before Enter, which would otherwise send the script at once.
    m_hooks->refuseScript = true;
    SendStatus(NScrStatus::kIdle);
    m_mon->Enter();
    Settle();
    EXPECT_TRUE(Sent(CScrCommTransport::kDownloadScript).empty());
    EXPECT_EQ(m_hooks->Count("Started"), 0);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("could not be sent"), std::string::npos) << messages.shown[0];
    EXPECT_EQ(messages.kinds[0], UMK_STATUS) << "a notice the run does not wait on, not a box";
    Advance(2'100);
    EXPECT_EQ(m_hooks->Count("Ended 4"), 1);
    EXPECT_EQ(Aborts(), 1u);
    // No new status is needed: the last report was idle, so the run finishes once the abort is
    // out.
    Advance(2'100);
    EXPECT_EQ(m_hooks->Count("Finished"), 1) << "the unit never left idle";
}

TEST_F(ScrAnlMonEnd, ARunTheUnitNeverStartsEndsAsStoppedAndTellsTheOperator) {
    CUserMessages messages;
    SendStatus(NScrStatus::kIdle);
    m_mon->Enter();
    Settle();
    ASSERT_EQ(Sent(CScrCommTransport::kDownloadScript).size(), 1u);
    Advance(CScrAnlMon::kStartLimitMs - 1'000);
    EXPECT_TRUE(messages.shown.empty());
    // The two steps reach 100 ms past the start limit; the usual 2,000 ms wait before the end is
    // told begins only then.
    Advance(1'100);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].find("did not start"), std::string::npos) << messages.shown[0];
    EXPECT_EQ(messages.kinds[0], UMK_STATUS) << "a notice the run does not wait on, not a box";
    Advance(2'100);
    EXPECT_EQ(m_hooks->Count("Ended 4"), 1);
    EXPECT_EQ(Aborts(), 1u);
    Advance(2'100);
    EXPECT_EQ(m_hooks->Count("Finished"), 1);
}

TEST_F(ScrAnlMonEnd, ARunTheUnitReportsIsNotTimedOut) {
    CUserMessages messages;
    Start();
    Advance(CScrAnlMon::kStartLimitMs * 2);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(m_hooks->Count("Ended 4"), 0);
}

TEST_F(ScrAnlMonEnd, HoldAndResumeReachTheRunState) {
    Start();
    // The last argument is the unit's hold: each slot with a sample goes from 1 to 2 and back, and
    // the empty slot keeps 0.
    SendStatus(NScrStatus::kRunning, {}, 0, 0, true);
    EXPECT_EQ(m_slots->words, (std::vector<WORD>{2, 2, 0, 2}));
    SendStatus(NScrStatus::kRunning, {}, 0, 0, false);
    EXPECT_EQ(m_slots->words, (std::vector<WORD>{1, 1, 0, 1}));
}

TEST_F(ScrAnlMonEnd, AnEmptyStationStillFollowsTheUnitToTheEnd) {
    // With no sample in any slot the script is still sent, and the end, the abort and the finish
    // follow from the unit's reports alone.
    m_slots->has = {false, false, false, false};
    Start();
    EXPECT_EQ(Sent(CScrCommTransport::kDownloadScript).size(), 1u);
    SendStatus(NScrStatus::kFinished);
    Advance(2'100);
    EXPECT_EQ(Aborts(), 1u);
    SendStatus(NScrStatus::kIdle);
    Advance(2'100);
    EXPECT_EQ(m_hooks->Count("Finished"), 1);
}

} // namespace
