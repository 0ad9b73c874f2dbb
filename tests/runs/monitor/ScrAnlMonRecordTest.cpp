// The run monitor's saved record and the resumption after a restart of the program.
#include "RunMonitorRig.h"

#include "runs/monitor/ScrAnlMonLog.h"
#include "runs/monitor/ScrAnlMonTable.h"

#include <sstream>

using namespace NRunMonitorTest;

namespace {

using TRequest = std::pair<WORD, WORD>;

// The bytes come back in a std::string that keeps its own length, so zero WORDs inside the record
// do not cut it short.
std::string SavedRecord(CScrAnlMon& mon) {
    std::ostringstream os;
    mon.Save(os);
    return os.str();
}

// A record by hand: versions, the log pair, and the five tables with one array's entry set.
std::string MakeRecord(WORD version, WORD logVersion, WORD tableVersion, UINT array, WORD current,
                       WORD nextBlock, WORD pointsFetched) {
    std::ostringstream os;
    const auto put = [&os](WORD value) { NStream::Write<WORD>(os, value); };
    // Five header WORDs, 10 bytes, come before the tables. Load accepts level 1 in each of the
    // three version places, which the truncation and wrap tests use.
    put(version);
    put(logVersion);
    put(7);
    put(7);
    put(tableVersion);
    // Each table holds one WORD per array. Table 0 takes the current block, table 3 the next block
    // to fetch and table 4 the points already fetched of it, while tables 1 and 2 stay zero.
    for (int table = 0; table < 5; ++table) {
        for (UINT i = 0; i < CScrAnlMonTable::kArrays; ++i) {
            WORD value = 0;
            if (i == array && table == 0)
                value = current;
            if (i == array && table == 3)
                value = nextBlock;
            if (i == array && table == 4)
                value = pointsFetched;
            put(value);
        }
    }
    return os.str();
}

class ScrAnlMonRecord : public CRunMonitorRig {
protected:
    void Start(const std::vector<SArrayEntry>& arrays) {
        SendStatus(NScrStatus::kIdle);
        m_mon->Enter();
        Settle();
        SendStatus(NScrStatus::kRunning, arrays);
    }
    // The program stops and starts again: a new monitor over the same unit reads the record.
    void Restart(const std::string& record) {
        // The hooks and the channel live on in the rig, so points delivered before the restart
        // still count and the new monitor can work from the last status the unit sent.
        MakeMonitor();
        std::istringstream is(record);
        m_mon->Load(is);
        // The stream must still be good after the load, so Load may not read past the end of the
        // record. A failed ASSERT leaves only this helper, and the test body runs on.
        ASSERT_TRUE(is.good());
        // Clearing here means that Requests() and Sent() afterwards show only what the new monitor
        // sent.
        ClearSent();
    }
};

TEST_F(ScrAnlMonRecord, TheRecordHoldsTheLogAndTablePositionsIn1290Bytes) {
    Start({{0, 2, 0}, {0, 0, 0}, {1, 1, 3}});
    AnswerBlock(0, 2, 0, 5, true);
    const std::string record = SavedRecord(*m_mon);
    EXPECT_EQ(record.size(), static_cast<std::size_t>(IAnalysisRunMonitor::kSavedSize));

    Restart(record);
    // The table is taken after Restart because it belongs to the monitor that has just been made.
    CScrAnlMonTable& table = m_mon->GetTable();
    EXPECT_EQ(table.GetCurrent(0), 2);
    EXPECT_EQ(table.GetNextBlock(0), 1);
    EXPECT_EQ(table.GetOldest(2), 1);
    EXPECT_EQ(table.GetPointsInCurrent(2), 3);
    EXPECT_EQ(SavedRecord(*m_mon), record);
}

struct SVersionCase {
    const char* name;
    WORD version, logVersion, tableVersion;
};

class ScrAnlMonRecordVersion : public ScrAnlMonRecord, public testing::WithParamInterface<SVersionCase> {};

TEST_P(ScrAnlMonRecordVersion, AnUnknownVersionFailsTheReadAndChangesNothing) {
    const SVersionCase& c = GetParam();
    // The entry for array 0 is 9, 4 and 2, all different from zero, so a load that stored values
    // before refusing the version would show up in the checks below.
    std::istringstream is(MakeRecord(c.version, c.logVersion, c.tableVersion, 0, 9, 4, 2));
    m_mon->Load(is);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(m_mon->GetTable().GetNextBlock(0), 0);
    EXPECT_EQ(m_mon->GetTable().GetCurrent(0), 0);
}

// Each case spoils one version and leaves the other two at 1, so each check is proved by itself.
INSTANTIATE_TEST_SUITE_P(Levels, ScrAnlMonRecordVersion,
                         testing::Values(SVersionCase{"Monitor", 2, 1, 1}, SVersionCase{"Log", 1, 0, 1},
                                         SVersionCase{"Table", 1, 1, 3}),
                         [](const testing::TestParamInfo<SVersionCase>& info) { return info.param.name; });

TEST_F(ScrAnlMonRecord, ATruncatedRecordLeavesTheTablesAsTheyWere) {
    const std::string record = MakeRecord(1, 1, 1, 0, 9, 4, 2);
    // Ten bytes less cut the last five WORDs of table 4. The next block 4 of array 0 in table 3 is
    // still readable, so Load must hold back what it has read until the whole record is in.
    std::istringstream is(record.substr(0, record.size() - 10));
    m_mon->Load(is);
    EXPECT_TRUE(is.fail());
    EXPECT_EQ(m_mon->GetTable().GetNextBlock(0), 0);
}

TEST_F(ScrAnlMonRecord, NothingResumesWhenTheUnitIsIdle) {
    SendStatus(NScrStatus::kIdle);
    EXPECT_FALSE(m_mon->QueryEnd());
    Settle();
    EXPECT_TRUE(Requests().empty());
    EXPECT_EQ(m_hooks->Count("Attach"), 0);
}

TEST_F(ScrAnlMonRecord, AfterARestartDuringTheRunFetchingResumesWhereTheRecordLeftOff) {
    Start({{0, 3, 0}});
    AnswerBlock(0, 1, 0, 4, true);
    AnswerBlock(0, 1, 1, 4, true);
    const std::string record = SavedRecord(*m_mon);
    const std::size_t before = m_hooks->points[0].size();

    Restart(record);
    EXPECT_TRUE(m_mon->QueryEnd());
    Settle();
    // Blocks 0 to 2 are whole because the unit is filling block 3. The record says that 0 and 1
    // are in, which leaves block 2.
    EXPECT_EQ(Requests(), (std::vector<TRequest>{{0, 2}})) << "not block 0 again";
    AnswerBlock(0, 1, 2, 4, true);
    EXPECT_EQ(m_hooks->points[0].size(), before + 4);
    // The value shows which point arrived: block 2, point 3, value 0 gives 2000 + 300 + 0 = 2300.
    EXPECT_EQ(m_hooks->points[0].back(), (std::vector<float>{2300}));
    EXPECT_TRUE(Sent(CScrCommTransport::kDownloadScript).empty()) << "the script is not sent again";
}

TEST_F(ScrAnlMonRecord, ARestartAfterTheUnitEndedFetchesWhatItStillHoldsBeforeTheAbort) {
    Start({{0, 1, 0}});
    AnswerBlock(0, 1, 0, 4, true);
    const std::string record = SavedRecord(*m_mon);
    // The program is gone while the unit records two more blocks and ends the run.
    m_mon.reset();
    // The old monitor must be gone before this status, or it would start the final fetch itself.
    // The new one finds the run finished when QueryEnd is called.
    SendStatus(NScrStatus::kFinished, {{0, 3, 2}});

    Restart(record);
    ASSERT_TRUE(m_mon->QueryEnd());
    Settle();
    EXPECT_EQ(Requests(), (std::vector<TRequest>{{0, 1}}));
    Advance(2'100);
    EXPECT_EQ(Aborts(), 0u);
    AnswerBlock(0, 1, 1, 4, true);
    AnswerBlock(0, 1, 2, 4, true);
    EXPECT_EQ(Aborts(), 0u);
    // Block 3 is the one the unit was filling, so it comes with two points and is not full. With
    // it the unit holds nothing more, and the abort may go out.
    AnswerBlock(0, 1, 3, 2, false);
    EXPECT_EQ(Aborts(), 1u) << "only once the held blocks are in";
    EXPECT_EQ(m_hooks->points[0].size(), 4u + 4u + 4u + 2u);
    EXPECT_TRUE(m_hooks->skipped.empty());
    EXPECT_EQ(m_hooks->Count("Ended 3"), 1);
}

TEST_F(ScrAnlMonRecord, BlockNumbersCarryOnAcrossTheWrap) {
    // From 0xFFFE to the current block 1 there are three whole blocks: 0xFFFE, 0xFFFF and 0. A
    // plain comparison would put the next block ahead of the current one and fetch nothing. The
    // oldest block 0xFFF0 lies 14 behind, so none counts as dropped.
    Restart(MakeRecord(1, 1, 1, 0, 0xFFFE, 0xFFFE, 0));
    SendStatus(NScrStatus::kRunning, {{0xFFF0, 1, 0}});
    ASSERT_TRUE(m_mon->QueryEnd());
    Settle();
    EXPECT_EQ(LastRequest(), (TRequest{0, 0xFFFE}));
    AnswerBlock(0, 1, 0xFFFE, 2, true);
    EXPECT_EQ(LastRequest(), (TRequest{0, 0xFFFF}));
    AnswerBlock(0, 1, 0xFFFF, 2, true);
    EXPECT_EQ(LastRequest(), (TRequest{0, 0}));
    AnswerBlock(0, 1, 0, 2, true);
    EXPECT_EQ(m_mon->GetTable().GetNextBlock(0), 1);
    EXPECT_EQ(m_hooks->points[0].size(), 6u);
    EXPECT_TRUE(m_hooks->skipped.empty());
}

} // namespace

namespace {

TEST_F(ScrAnlMonRecord, TheFactoryMakesAMonitorOnTheStationsChannel) {
    const TAnalysisRunMonitorFactory factory =
        MakeAnalysisRunMonitorFactory(m_channel.get(), nullptr, m_slots);
    // The rig's own monitor goes first, so that the single script download counted below can only
    // come from the one the factory makes.
    m_mon.reset();
    SendStatus(NScrStatus::kIdle);
    std::unique_ptr<IAnalysisRunMonitor> mon = factory(*m_hooks, nullptr);
    ASSERT_TRUE(mon);
    mon->Enter();
    Settle();
    EXPECT_EQ(Sent(CScrCommTransport::kDownloadScript).size(), 1u);
    EXPECT_EQ(mon->GetPendingTasks(), CScrAnlMon::kEndTasks);
    std::ostringstream os;
    mon->Save(os);
    EXPECT_EQ(os.str().size(), static_cast<std::size_t>(IAnalysisRunMonitor::kSavedSize));
}

} // namespace
