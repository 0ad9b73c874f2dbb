/*
 * Follows a run's recorded data from arriving recording blocks to the stored file and back. Blocks
 * from MakeBlock go through AppendRecordingBlock into tables, whose records gather in stored
 * blocks numbered from 2000; a test saves these, closes the document and reads them through a
 * second one. Other tests make saves fail, undo them or cut them short, using a child process
 * where a limit binds the whole process. The CUnboundCollected tests need no file and feed
 * hand-built bytes to the data object. HoldsRecords checks a table's count and values in both
 * kinds of document, writer and reader.
 */
#include "ServiceTestSupport.h"
#include "service/recorded/ScrCollDataBlock.h"
#include "service/recorded/ScrCollDataNotify.h"
#include "tests/core/ContainerCheck.h"
#include "tests/sample/SampleTestSupport.h"
#include "tests/support/NoFileGrowth.h"
#include "tests/support/SelfChild.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include <csignal>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Shared by the test that starts the child and the DISABLED_ test that runs in it; under this name
// the child also receives the file it has to open.
constexpr const char* kRecordedChildVariable = "HGPORO_RECORDED_DATA_CHILD";

using namespace NServiceTest;

class RecordedDataTest : public CRecordingFileTest {
protected:
    // Sends `total` records of the table in full recording blocks of `perBlock`, numbered from 0.
    static void SendRecords(CScrCollectedData& data, WORD table, WORD values, UINT total, UINT perBlock) {
        // The number rises by one per block, which makes each block the expected successor of a
        // complete one. With 1565 records in blocks of 28, numbers 0 to 54 carry 28 records and
        // number 55 the last 25.
        WORD number = 0;
        for (UINT first = 0; first < total; first += perBlock, ++number) {
            const WORD count = static_cast<WORD>(std::min(perBlock, total - first));
            const auto block = MakeBlock(table, values, number, count, true, first);
            data.AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Appending recording blocks

TEST_F(RecordedDataTest, ABlockSentAgainAddsOnlyItsNewRecords) {
    NewTestFile("a.SVT");
    auto doc = Open("a.SVT", kRunWriteStatus);
    // The same block number arrives three times, still incomplete and longer each time. The first
    // 10 records are kept, then 15 and 15 are added, giving 40 and not 75.
    for (WORD count : {10, 25, 40}) {
        const auto block = MakeBlock(3, 5, 0, count, false);
        EXPECT_EQ(doc->collected->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size())),
                  EScrBlockAppend::Appended);
    }
    EXPECT_TRUE(HoldsRecords(*doc->collected->GetTable(3), 40, 5));
}

TEST_F(RecordedDataTest, SequenceNumbersDecideWhereABlockIsTakenFrom) {
    NewTestFile("a.SVT");
    auto doc = Open("a.SVT", kRunWriteStatus);
    CScrCollectedData& data = *doc->collected;
    // Block 0 complete with 10 records; block 1 is then taken from its first record.
    auto first = MakeBlock(0, 2, 0, 10, true);
    data.AppendRecordingBlock(first.data(), static_cast<UINT>(first.size()));
    // Number 1 is what follows the complete block 0, so its 4 records go behind the first 10.
    auto second = MakeBlock(0, 2, 1, 4, false, 10);
    data.AppendRecordingBlock(second.data(), static_cast<UINT>(second.size()));
    EXPECT_TRUE(HoldsRecords(*data.GetTable(0), 14, 2));
    // A block with a number not expected restarts the count: all of its records are new.
    auto jump = MakeBlock(0, 2, 5, 3, false, 14);
    // Block 1 was still open with 4 records when number 5 arrived. Nothing is skipped as already
    // received, so all 3 records are added to the 14.
    data.AppendRecordingBlock(jump.data(), static_cast<UINT>(jump.size()));
    EXPECT_TRUE(HoldsRecords(*data.GetTable(0), 17, 2));
}

TEST_F(RecordedDataTest, AStoredBlockClosesOnceItPassesItsSize) {
    NewTestFile("a.SVT");
    auto doc = Open("a.SVT", kRunWriteStatus);
    CScrCollectedData& data = *doc->collected;
    // With 8 values a record takes 36 bytes, and 1565 of them bring a stored block just past its
    // size. It stays the table's last block until another record comes.
    SendRecords(data, 1, 8, 1565, 28);
    CScrCollTableData& table = *data.GetTable(1);
    ASSERT_EQ(table.GetBlocks().size(), 1u);
    EXPECT_EQ(table.GetBlocks()[0].id, 2000);
    EXPECT_EQ(table.GetBlocks()[0].records, 1565);
    // Number 200 does not follow 55, so its single record is taken as new and opens stored block
    // 2001.
    auto next = MakeBlock(1, 8, 200, 1, true, 1565);
    data.AppendRecordingBlock(next.data(), static_cast<UINT>(next.size()));
    ASSERT_EQ(table.GetBlocks().size(), 2u);
    EXPECT_EQ(table.GetBlocks()[1].id, 2001);
    EXPECT_EQ(table.GetBlocks()[1].records, 1);
    EXPECT_TRUE(HoldsRecords(table, 1566, 8));
}

TEST_F(RecordedDataTest, FindingATimeAndTheTablesThatDoNotExist) {
    NewTestFile("a.SVT");
    auto doc = Open("a.SVT", kRunWriteStatus);
    SendRecords(*doc->collected, 0, 1, 100, 50);
    CScrCollTableData& table = *doc->collected->GetTable(0);
    // Records lie 1000 apart in time. A time between two records gives the later one, so 1001
    // gives index 2; a time past the last record at 99000 gives 100, the record count, which is no
    // valid index.
    const std::pair<DWORD, DWORD> cases[] = {{0, 0},      {1000, 1},    {1001, 2},
                                             {99000, 99}, {99001, 100}, {~0u, 100}};
    for (const auto& [time, index] : cases)
        EXPECT_EQ(table.FindRecordAtOrAfter(time), index) << time;
    // Tables run from 0 to 127. An index beyond that gives null and not an empty table, so callers
    // have to check.
    EXPECT_EQ(doc->collected->GetTable(200), nullptr);
    EXPECT_EQ(doc->collected->GetTable(128), nullptr);
    EXPECT_NE(doc->collected->GetTable(127), nullptr);
    EXPECT_EQ(table.GetRecord(100), nullptr);
}

// Counts its notifications, so a test can tell a missed call from a doubled one.
class CCountingObserver : public CScrCollTableDataNotify {
public:
    void OnNewData() override { ++calls; }
    int calls = 0;
};

TEST_F(RecordedDataTest, ATableTakesTenObserversAndRemovalKeepsTheOthers) {
    NewTestFile("a.SVT");
    auto doc = Open("a.SVT", kRunWriteStatus);
    CScrCollTableData& table = *doc->collected->GetTable(0);
    // One observer more than a table accepts. The vector gets its full size at once, so the
    // addresses handed to the table stay valid.
    std::vector<CCountingObserver> observers(11);
    for (auto& observer : observers)
        table.AddObserver(&observer);
    auto block = MakeBlock(0, 1, 0, 1, false);
    doc->collected->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(observers[i].calls, 1) << i;
    // The eleventh observer is turned away without disturbing the first ten.
    EXPECT_EQ(observers[10].calls, 0);
    table.RemoveObserver(&observers[2]);
    // The block is the same as before and brings no new record, yet the remaining observers are
    // called again: a notification does not promise that the count has grown.
    doc->collected->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(observers[i].calls, i == 2 ? 1 : 2) << i;
}

// ---------------------------------------------------------------------------------------------
// Malformed recording blocks

struct SBadBlockCase {
    // Printed when a check fails, to tell which damaged block was being sent.
    const char* name;
    std::vector<BYTE> block;
};

// Overwrites just the record count in the header, low byte first, and leaves the length alone, so
// that count and contents disagree. The block is taken by value, which keeps the caller's copy
// intact.
std::vector<BYTE> WithRecords(std::vector<BYTE> block, WORD records) {
    block[NScrRecBlock::kRecordsOffset] = static_cast<BYTE>(records & 0xFF);
    block[NScrRecBlock::kRecordsOffset + 1] = static_cast<BYTE>(records >> 8);
    return block;
}

TEST_F(RecordedDataTest, MalformedBlocksAreDroppedWithALogEntry) {
    // A record of 5 values takes 24 bytes. 42 of them need 1008 and fit; 43 would need 1032, more
    // than the 1012 of the single 252-value record that fills a block.
    auto full = MakeBlock(0, 5, 0, 42, false);
    full.resize(NScrRecBlock::kBlockSize);
    auto shortBlock = MakeBlock(0, 5, 0, 10, false);
    // The header still announces 10 records, but the last one lacks its final byte.
    shortBlock.resize(shortBlock.size() - 1);
    const SBadBlockCase cases[] = {
        {"table index 200", MakeBlock(200, 5, 0, 3, false)},
        {"more records than a block holds", WithRecords(full, 43)},
        {"fewer bytes than the records need", shortBlock},
        {"values per record changed", MakeBlock(0, 6, 1, 3, false)},
        {"header cut short", std::vector<BYTE>(6, 0)},
    };
    for (const SBadBlockCase& c : cases) {
        // The position in the array gives each case its own file, so one case cannot affect the
        // log or the tables of the next.
        const std::string name = std::string("bad") + std::to_string(&c - cases) + ".SVT";
        NewTestFile(name);
        auto doc = Open(name, kRunWriteStatus);
        // A good block first sets the table to 5 values per record. Without it, the later block
        // with 6 values would not be a change.
        auto good = MakeBlock(0, 5, 0, 2, true);
        ASSERT_EQ(doc->collected->AppendRecordingBlock(good.data(), static_cast<UINT>(good.size())),
                  EScrBlockAppend::Appended);
        const std::size_t entries = doc->log->GetItems().size();
        EXPECT_EQ(doc->collected->AppendRecordingBlock(c.block.data(), static_cast<UINT>(c.block.size())),
                  EScrBlockAppend::Malformed)
            << c.name;
        // Exactly one entry per refused block, and the two good records must survive it.
        EXPECT_EQ(doc->log->GetItems().size(), entries + 1) << c.name;
        EXPECT_TRUE(HoldsRecords(*doc->collected->GetTable(0), 2, 5)) << c.name;
    }
}

TEST_F(RecordedDataTest, RecordsBeyondTheLastBlockIdAreDroppedAndReported) {
    NewTestFile("a.SVT");
    {
        auto doc = Open("a.SVT", kRunWriteStatus);
        CScrCollectedData& data = *doc->collected;
        // One record of 252 values fills a recording block; 56 of them fill a stored block.
        const UINT capacity = 1000 * 56;
        // Blocks of one record are the most that fit at 252 values. The 56000 records then use the
        // 1000 ids from 2000 to 2999, and the log must still be empty at the last of them.
        SendRecords(data, 0, 252, capacity, 1);
        EXPECT_EQ(data.GetTable(0)->GetBlocks().size(), 1000u);
        EXPECT_EQ(data.GetTable(0)->RecordCount, capacity);
        EXPECT_TRUE(doc->log->GetItems().empty());
        // 60000 is not the number that follows 55999, so the record counts as new and is refused
        // for want of an id and not as a repeat.
        auto more = MakeBlock(0, 252, 60000, 1, true, capacity);
        EXPECT_EQ(data.AppendRecordingBlock(more.data(), static_cast<UINT>(more.size())),
                  EScrBlockAppend::RecordsDropped);
        // Table 1 has no records of its own yet and is refused as well: the ids are shared by all
        // tables of the file.
        auto other = MakeBlock(1, 3, 0, 5, true);
        EXPECT_EQ(data.AppendRecordingBlock(other.data(), static_cast<UINT>(other.size())),
                  EScrBlockAppend::RecordsDropped);
        EXPECT_EQ(data.AppendRecordingBlock(more.data(), static_cast<UINT>(more.size())),
                  EScrBlockAppend::RecordsDropped);
        EXPECT_EQ(data.GetTable(0)->RecordCount, capacity);
        EXPECT_EQ(data.GetTable(1)->RecordCount, 0u);
        // Three refusals leave two entries. The repeated one for table 0 adds none, so a run that
        // goes on sending does not flood the log.
        EXPECT_EQ(doc->log->GetItems().size(), 2u);
        ASSERT_TRUE(doc->Save());
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("a.SVT"), kScrSegmentThreshold), "");
    auto reader = Open("a.SVT", HUB_READ);
    EXPECT_TRUE(HoldsRecords(*reader->collected->GetTable(0), 1000 * 56, 252));
}

// ---------------------------------------------------------------------------------------------
// Saving and reading back

TEST_F(RecordedDataTest, ARunSavesBlockByBlockAndAReaderGetsEveryRecord) {
    NewTestFile("a.SVT");
    {
        auto doc = Open("a.SVT", kRunWriteStatus);
        doc->collected->SetInstrumentText(CStr(u"Unit 7"));
        // Step numbers may be negative, and a step without a result reads as 0, as step 3 shows
        // below.
        doc->collected->SetStepResult(4, 1);
        doc->collected->SetStepResult(-2, 7);
        SendRecords(*doc->collected, 0, 8, 5000, 28);
        // At 1565 records a block, 5000 records fill three stored blocks and leave 305 in a
        // fourth. Those three account for the saves; the rest waits for the explicit save.
        SendRecords(*doc->collected, 5, 2, 300, 80);
        // Each stored block that filled was written as the next began.
        EXPECT_GE(doc->runSaves, 3);
        ASSERT_TRUE(doc->Save());
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("a.SVT"), kScrSegmentThreshold), "");
    }
    auto reader = Open("a.SVT", HUB_READ);
    EXPECT_TRUE(HoldsRecords(*reader->collected->GetTable(0), 5000, 8));
    EXPECT_TRUE(HoldsRecords(*reader->collected->GetTable(5), 300, 2));
    EXPECT_EQ(reader->collected->GetInstrumentText(), CStr(u"Unit 7"));
    EXPECT_EQ(reader->collected->GetStepResult(4), 1);
    EXPECT_EQ(reader->collected->GetStepResult(-2), 7);
    EXPECT_EQ(reader->collected->GetStepResult(3), 0);
}

// In a child: a run whose saves fail as on a full disk (a file-size limit of 0 fails every write,
// root's as well) while the table passes two stored blocks, then succeed again. The exit code names
// the first check that failed.
int RunWithBlockSavesFailing(CRecordingDoc& doc) {
    // Returns 0 when all checks hold, otherwise 10 to 15. The first 1000 records are saved while
    // writing still works, so the later failures meet a file with valid contents.
    CScrCollTableData& table = *doc.collected->GetTable(0);
    SendTestRecords(*doc.collected, 0, 8, 1000, 0);
    if (!doc.Save())
        return 10;
    CNoFileGrowth noGrowth;
    const int saves = doc.runSaves;
    // The table grows from 1000 to 4000 records and passes the block ends at 1565 and 3130, so two
    // block saves are tried and both fail. The counter rises for attempts, successful or not.
    SendTestRecords(*doc.collected, 0, 8, 3000, 1000);
    if (doc.runSaves < saves + 2)
        return 11;
    // The whole save has to report the failure; a success here would mean that unsaved records are
    // taken for stored.
    if (doc.Save())
        return 12;
    // What could not be written is still read, from memory.
    if (!HoldsRecords(table, 4000, 8))
        return 13;
    // From here on writes succeed. The blocks that failed earlier are not sent again, so they can
    // reach the file only from what the run kept.
    noGrowth.Lift();
    SendTestRecords(*doc.collected, 0, 8, 1000, 4000);
    if (!doc.Save())
        return 14;
    return HoldsRecords(table, 5000, 8) ? 0 : 15;
}

// Stored blocks whose save failed stay with the run, and the next save that succeeds writes them:
// the file then holds every record.
TEST_F(RecordedDataTest, BlocksWhoseSaveFailedAreKeptAndWrittenByTheNextSave) {
    // The file is created before the child starts, since the child just opens it by name.
    // Afterwards this process reads what the child left.
    NewTestFile("a.SVT");
    // The failing saves run in a new process on this program folder: their file-size limit binds
    // the whole process.
    EXPECT_EQ(RunSelfOnTest("RecordedDataTest.DISABLED_SavesFailForAWhileInAChild", kRecordedChildVariable,
                            "a.SVT", std::chrono::minutes(5), true),
              0);
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("a.SVT"), kScrSegmentThreshold), "");
    auto reader = Open("a.SVT", HUB_READ);
    EXPECT_TRUE(HoldsRecords(*reader->collected->GetTable(0), 5000, 8));
    EXPECT_GE(reader->collected->GetTable(0)->GetBlocks().size(), 4u);
}

TEST_F(RecordedDataTest, DISABLED_SavesFailForAWhileInAChild) {
    // The order carries the file name. Without one the test skips, as the write limit would
    // otherwise hit the whole test program.
    const std::optional<std::string> name = SelfChildOrder(kRecordedChildVariable);
    if (!name)
        GTEST_SKIP() << "started by BlocksWhoseSaveFailedAreKeptAndWrittenByTheNextSave";
    {
        // The document lives in the inner scope, so the file is closed before the child ends and
        // the parent reads it.
        auto doc = Open(*name, kRunWriteStatus);
        EXPECT_EQ(RunWithBlockSavesFailing(*doc), 0);
    }
    EndSelfChild();
}

// A stored block leaves memory only once a commit has landed with it. Here the writes go through and
// the commits do not, while the table passes two stored blocks; the save is then undone, as a failed
// whole save or the file's close undoes it. The next save that lands writes them all again.
TEST_F(RecordedDataTest, ABlockWrittenInASaveThatWasUndoneIsWrittenAgain) {
    NewTestFile("a.SVT");
    {
        auto doc = Open("a.SVT", kRunWriteStatus);
        SendTestRecords(*doc->collected, 0, 8, 1000, 0);
        ASSERT_TRUE(doc->Save());
        CSubsetFile* file = doc->GetSubsetFile();
        // The hook refuses sync operations alone. Block writes therefore appear to succeed while
        // no commit can complete, which is the state in which a block must not yet be dropped from
        // memory.
        file->SetIoHook([](const SSubsetFileIo& io) { return io.kind != SSubsetFileIo::SYNC; });
        const int saves = doc->runSaves;
        SendTestRecords(*doc->collected, 0, 8, 3000, 1000);
        ASSERT_GE(doc->runSaves, saves + 2) << "no stored block filled";
        EXPECT_FALSE(doc->Save());
        // Takes back what was written since the last commit, so the file is again at 1000 records
        // while the run holds 4000.
        file->Rollback();
        // The hook has to go before the next save, which needs its syncs to succeed.
        file->SetIoHook(nullptr);
        // Checked before the new save, so records that had left memory too early would be missed
        // here.
        EXPECT_TRUE(HoldsRecords(*doc->collected->GetTable(0), 4000, 8));
        ASSERT_TRUE(doc->Save());
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("a.SVT"), kScrSegmentThreshold), "");
    auto reader = Open("a.SVT", HUB_READ);
    EXPECT_TRUE(HoldsRecords(*reader->collected->GetTable(0), 4000, 8));
}

// A reader that jumps about the table (backwards, then across the blocks and back) finds each
// record where a reader walking it from the start does.
TEST_F(RecordedDataTest, RecordsReadInAnyOrderAreTheRecordsAtTheirIndex) {
    NewTestFile("a.SVT");
    {
        auto doc = Open("a.SVT", kRunWriteStatus);
        SendRecords(*doc->collected, 0, 8, 5000, 28);
        ASSERT_TRUE(doc->Save());
    }
    auto reader = Open("a.SVT", HUB_READ);
    CScrCollTableData& table = *reader->collected->GetTable(0);
    ASSERT_GE(table.GetBlocks().size(), 4u);
    std::vector<DWORD> order;
    // The test comes before the decrement, so the body sees 4999 down to 0 and the unsigned
    // counter ends the loop without running on from 0.
    for (DWORD i = 5000; i-- > 0;)
        order.push_back(i);
    // Each of the five rounds mixes a rising index, its mirror from the end, both sides of the
    // first block boundary (1564 and 1565), the start of the third block (3130) and the first
    // record. Neighbouring reads thus often lie in different blocks.
    for (DWORD i = 0; i < 5000; i += 1237)
        order.insert(order.end(), {i, 4999 - i, 1565, 1564, 3130, 0});
    for (const DWORD i : order) {
        const BYTE* record = table.GetRecord(i);
        ASSERT_NE(record, nullptr) << i;
        ASSERT_EQ(RecordTimeAt(record), TimeOf(i)) << i;
        // Value 7 is the last of the eight, so a wrong record size or offset shows here.
        ASSERT_EQ(RecordValueAt(record, 7), ValueOf(i, 7)) << i;
    }
    EXPECT_EQ(table.GetRecord(5000), nullptr);
}

TEST_F(RecordedDataTest, WalkingATableWritesNothingWhenNothingIsNew) {
    NewTestFile("a.SVT");
    auto doc = Open("a.SVT", kRunWriteStatus);
    SendRecords(*doc->collected, 0, 8, 5000, 28);
    ASSERT_TRUE(doc->Save());
    // The count is taken after the save, so any rise comes from the reading below, which passes
    // through all stored blocks.
    const int saves = doc->runSaves;
    EXPECT_TRUE(HoldsRecords(*doc->collected->GetTable(0), 5000, 8));
    EXPECT_EQ(doc->runSaves, saves);
}

TEST_F(RecordedDataTest, SaveAsCopiesEveryBlockOfEveryTable) {
    NewTestFile("a.SVT");
    {
        auto doc = Open("a.SVT", HUB_EXCLUSIVE);
        SendRecords(*doc->collected, 0, 8, 4000, 28);
        // Records of one value take 8 bytes, so 20000 of them need 160000 bytes and spread over
        // more than two stored blocks. The copy must carry all blocks of both tables and not just
        // the last.
        SendRecords(*doc->collected, 2, 1, 20000, 120);
        ASSERT_TRUE(doc->Save());
        ASSERT_TRUE(doc->WriteToFile(Spec("copy.SVT")));
    }
    EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("copy.SVT"), kScrSegmentThreshold), "");
    auto copy = Open("copy.SVT", HUB_READ);
    EXPECT_TRUE(HoldsRecords(*copy->collected->GetTable(0), 4000, 8));
    EXPECT_TRUE(HoldsRecords(*copy->collected->GetTable(2), 20000, 1));
    EXPECT_GT(copy->collected->GetTable(2)->GetBlocks().size(), 2u);
}

TEST_F(RecordedDataTest, ARunSaveCutAtAnyStepLeavesTheOldRecordsOrTheNew) {
    bool completed = false;
    // Each round allows one more file operation than the one before, so the save is cut at each
    // successive step until one gets through. The limit of 200 keeps a save that never succeeds
    // from looping on; the check at the end then fails.
    for (int allowed = 0; !completed && allowed < 200; ++allowed) {
        const std::string name = "cut" + std::to_string(allowed) + ".SVT";
        NewTestFile(name);
        {
            // Declared before the file: its destructor still writes through the hook.
            int steps = 0;
            auto run = Open(name, kRunWriteStatus);
            SendRecords(*run->collected, 0, 8, 1000, 28);
            ASSERT_TRUE(run->Save());
            // Once the allowed operations are used up, every later one fails, including those made
            // while the file closes. The hook is set after the first save, so 1000 records are
            // already committed.
            run->GetSubsetFile()->SetIoHook(
                [&steps, allowed](const SSubsetFileIo&) { return steps++ < allowed; });
            // 1000 more records: the first block fills and is written as the second begins.
            auto more = MakeBlock(0, 8, 100, 28, true, 1000);
            // The numbers go 1000, 1025, 1050 and so on. None follows its predecessor, so each
            // block is taken from its first record and the 40 blocks add 1000 records.
            for (UINT first = 1000; first < 2000; first += 25) {
                auto block = MakeBlock(0, 8, static_cast<WORD>(first), 25, true, first);
                run->collected->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
            }
            completed = run->Save();
        }
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf(name), kScrSegmentThreshold), "") << allowed;
        auto reader = Open(name, HUB_READ);
        CScrCollTableData& table = *reader->collected->GetTable(0);
        // A cut may leave the old state, the new one or one committed in between, so the count is
        // checked as a range and then used to check the records themselves.
        const DWORD count = table.RecordCount;
        EXPECT_TRUE(count >= 1000 && count <= 2000) << allowed;
        // Whatever the file says it holds, it holds.
        EXPECT_TRUE(HoldsRecords(table, count, 8)) << "cut after " << allowed << " steps";
        if (completed) {
            // A save that reports success must have stored everything.
            EXPECT_EQ(count, 2000u);
        }
    }
    EXPECT_TRUE(completed);
}

// ---------------------------------------------------------------------------------------------
// The stored record

std::string EmptyTable() {
    // Nine bytes: a version, a block count of 0, a record count of 0 in four bytes and a value
    // count of 0.
    return CRecordBytes().U8(1).U16(0).Raw(std::string(4, '\0')).U16(0).Str();
}

// These 36 zero bytes stand between the tables and the step results.
std::string Dates() {
    return std::string(36, '\0');
}

// Builds a stored record by hand, so that reading is checked against a fixed layout and not
// against the class's own writing. The caller has to pass as many tables as the version stores: 32
// for version 1 and 128 for the later ones.
std::string CollectedRecord(int version, int tables) {
    CRecordBytes bytes;
    bytes.U8(version);
    const int counters = version == 1 ? 32 : 128;
    // Three runs of counters precede the text. In each, the first is 8 and the others are 0.
    for (int k = 0; k < 3; ++k) {
        for (int i = 0; i < counters; ++i)
            bytes.U16(i == 0 ? 8 : 0);
    }
    // Up to version 2 the text fills a fixed field of 64; later versions store it as a text of its
    // own length.
    if (version <= 2)
        bytes.Narrow("Legacy unit", 64);
    else
        bytes.Text(CStr(u"Legacy unit"));
    // Table 0 has one stored block with id 2000 and 5 records, a total of 5 and 8 values per
    // record. The total repeats the sum of the blocks, which the reader checks.
    for (int t = 0; t < tables; ++t) {
        if (t == 0)
            bytes.U8(1).U16(1).U16(2000).U16(5).Raw(std::string("\x05\0\0\0", 4)).U16(8);
        else
            bytes.Raw(EmptyTable());
    }
    bytes.Raw(Dates());
    // One step result: a count of 1, then step 3 with the result 1. Each result takes six bytes,
    // four for the step and two for the value.
    if (version >= 4)
        bytes.Raw(std::string("\x01\0\0\0", 4)).Raw(std::string("\x03\0\0\0\x01\0", 6));
    if (version >= 5)
        bytes.U16(CScrCollectedData::kRunStopped);
    return bytes.Str();
}

class CUnboundCollected : public ::testing::Test {
protected:
    // The cast picks the constructor that takes a subset pointer. With null the object belongs to
    // no file, so these tests read and write plain byte strings.
    CUnboundCollected() : data(static_cast<CCoordSubset*>(nullptr)) {}
    CScrCollectedData data;
};

TEST_F(CUnboundCollected, ReadsEveryStoredVersion) {
    // Each pair is a version and the number of tables it stores.
    const std::pair<int, int> cases[] = {{1, 32}, {2, 128}, {3, 128}, {4, 128}, {5, 128}};
    for (const auto& [version, tables] : cases) {
        ASSERT_NE(ReadRecord(data, CollectedRecord(version, tables)), 0) << version;
        EXPECT_EQ(data.GetInstrumentText(), CStr(u"Legacy unit")) << version;
        EXPECT_EQ(data.GetTable(0)->RecordCount, 5u) << version;
        EXPECT_EQ(data.GetTable(0)->ValueCount, 8) << version;
        // Version 1 brings 32 tables, yet the other 96 must exist too and be empty.
        for (WORD t = 1; t < 128; ++t)
            EXPECT_EQ(data.GetTable(t)->RecordCount, 0u) << version << " " << t;
        // Step results came with version 4 and run marks with version 5. Older records must give 0
        // for what they do not hold.
        EXPECT_EQ(data.GetStepResult(3), version >= 4 ? 1 : 0) << version;
        EXPECT_EQ(data.GetRunMarks(), version >= 5 ? CScrCollectedData::kRunStopped : 0) << version;
    }
}

TEST_F(CUnboundCollected, WritesVersion5OfTheSizeItAnnounces) {
    // The input is version 4 and the output version 5, so the test also covers bringing an older
    // record up to date.
    ASSERT_NE(ReadRecord(data, CollectedRecord(4, 128)), 0);
    data.SetStepResult(9, -1);
    data.MarkRun(CScrCollectedData::kRecordsMissing);
    const std::string bytes = WriteRecord(data);
    EXPECT_EQ(bytes[0], 5);
    EXPECT_EQ(bytes.size(), data.GetSize());
    // 811 is 1 for the version, 768 for 3 times 128 counters of two bytes, 36 for the dates, 4 for
    // the count of step results and 2 for the marks. Then come the text, 127 empty tables of 9
    // bytes, table 0 with its one block in 13, and the results of steps 3 and 9 at 6 bytes each.
    EXPECT_EQ(data.GetSize(), 811 + CStr(u"Legacy unit").GetStreamSize() + 127 * 9 + 13 + 6 * 2);
    CScrCollectedData again(static_cast<CCoordSubset*>(nullptr));
    ASSERT_NE(ReadRecord(again, bytes), 0);
    EXPECT_EQ(again.GetRunMarks(), CScrCollectedData::kRecordsMissing);
    // Reading and writing again gives the same bytes, so nothing is lost or changed on the way.
    EXPECT_EQ(WriteRecord(again), bytes);
    // A repeat's clearing takes the marks away with the records.
    again.Clear();
    EXPECT_FALSE(again.IsRunIncomplete());
}

TEST_F(CUnboundCollected, AStoredBlockTableThatDoesNotAddUpFailsTheRead) {
    struct SCase {
        const char* name;
        std::string table;
    };
    // Block ids must lie from 2000 to 2999 and rise, the blocks' counts must add up to the total,
    // and a record must fit into a recording block: 300 values would need 1204 bytes. The last
    // case announces 60000 entries, 240000 bytes that the stream does not have.
    const SCase cases[] = {
        {"id 1999",
         CRecordBytes().U8(1).U16(1).U16(1999).U16(5).Raw(std::string("\x05\0\0\0", 4)).U16(8).Str()},
        {"id 3000",
         CRecordBytes().U8(1).U16(1).U16(3000).U16(5).Raw(std::string("\x05\0\0\0", 4)).U16(8).Str()},
        {"falling ids", CRecordBytes()
                            .U8(1)
                            .U16(2)
                            .U16(2005)
                            .U16(5)
                            .U16(2004)
                            .U16(5)
                            .Raw(std::string("\x0a\0\0\0", 4))
                            .U16(8)
                            .Str()},
        {"counts not summing",
         CRecordBytes().U8(1).U16(1).U16(2000).U16(5).Raw(std::string("\x06\0\0\0", 4)).U16(8).Str()},
        {"records too large",
         CRecordBytes().U8(1).U16(1).U16(2000).U16(5).Raw(std::string("\x05\0\0\0", 4)).U16(300).Str()},
        {"count beyond the stream", CRecordBytes().U8(1).U16(60000).Str()},
    };
    for (const SCase& c : cases) {
        std::string record = CollectedRecord(4, 128);
        const std::string good =
            CRecordBytes().U8(1).U16(1).U16(2000).U16(5).Raw(std::string("\x05\0\0\0", 4)).U16(8).Str();
        // Table 0 is found by its bytes and not by a fixed offset, so a change in the fields
        // before it does not break the test. The replacement may differ in length.
        const std::size_t at = record.find(good);
        ASSERT_NE(at, std::string::npos);
        record.replace(at, good.size(), c.table);
        EXPECT_EQ(ReadRecord(data, record), 0) << c.name;
        // A failed read must leave the table empty and not with the counts read up to the fault.
        EXPECT_EQ(data.GetTable(0)->RecordCount, 0u) << c.name;
    }
}

TEST_F(CUnboundCollected, ARecordCutAtAnyByteFailsToRead) {
    const std::string record = CollectedRecord(4, 128);
    // Tries every proper prefix, from no bytes at all to all but the last one, so each field is
    // cut at each of its bytes.
    for (std::size_t cut = 0; cut < record.size(); ++cut) {
        EXPECT_EQ(ReadRecord(data, record.substr(0, cut)), 0) << cut;
        EXPECT_EQ(data.GetTable(0)->RecordCount, 0u) << cut;
    }
}

// ---------------------------------------------------------------------------------------------
// Blocks that do not match their table

using CBlockWriter = NCatalogueTest::CBodySubsetItem;

TEST_F(RecordedDataTest, ABlockThatDoesNotMatchItsEntryEndsTheTableThere) {
    // A file with 30 records in block 2000 and 30 in block 2001, each replaced by a damaged body.
    const auto build = [this](const std::string& name) {
        NewTestFile(name);
        auto doc = Open(name, HUB_EXCLUSIVE);
        // The first 1565 records fill block 2000 and the last 30 go to block 2001, the one the
        // cases then damage.
        SendRecords(*doc->collected, 0, 8, 1565 + 30, 28);
        ASSERT_TRUE(doc->Save());
    };
    const std::string fullBody = [] {
        // A sound body has a head of 4 bytes with the record and value counts, then 30 records of
        // 36 bytes, 1084 in all. It is used here just to be cut.
        std::string body = CRecordBytes().U16(30).U16(8).Str();
        body.resize(4 + 30 * 36, '\x01');
        return body;
    }();
    struct SCase {
        const char* name;
        bool present;
        std::string body;
    };
    std::vector<SCase> cases = {
        {"missing", false, ""},
        {"fewer records than its entry", true,
         CRecordBytes().U16(29).U16(8).Str() + std::string(29 * 36, '\x01')},
        {"other values per record", true, CRecordBytes().U16(30).U16(7).Str() + std::string(30 * 32, '\x01')},
    };
    // The cuts fall at 0, 97, 194 and on to 1067, in the head as well as inside records. None
    // reaches the full 1084 bytes, so each is a truncated body.
    for (std::size_t cut = 0; cut < fullBody.size(); cut += 97)
        cases.push_back({"truncated", true, fullBody.substr(0, cut)});
    int n = 0;
    for (const SCase& c : cases) {
        const std::string name = "blk" + std::to_string(n++) + ".SVT";
        build(name);
        {
            // The file is opened beneath the document, so the block can be swapped while the
            // table's entry for it stays as it was. Entry and block then disagree.
            CSubsetFile file(nullptr, Spec(name), CHubKey{}, 4);
            ASSERT_TRUE(file.IsValid());
            file.SetSequentialThreshold(kScrSegmentThreshold);
            if (c.present) {
                CBlockWriter writer(2001, c.body);
                ASSERT_TRUE(file.WriteSubset(writer));
            } else {
                file.RemoveSubset(2001);
            }
            // The change has to be committed and the file closed, here by the end of the scope,
            // before the reader opens it.
            ASSERT_TRUE(file.Commit());
        }
        auto reader = Open(name, HUB_READ);
        CScrCollTableData& table = *reader->collected->GetTable(0);
        // The count comes from the table's entries, so it still includes the 30 records that
        // cannot be read.
        ASSERT_EQ(table.RecordCount, 1595u) << c.name;
        EXPECT_TRUE(HoldsFirstRecords(table, 1565, 8)) << c.name;
        // The first and the last index of the damaged block both give null, though they are below
        // RecordCount. Code that walks a table has to check each record, not just the count.
        EXPECT_EQ(table.GetRecord(1565), nullptr) << c.name;
        EXPECT_EQ(table.GetRecord(1594), nullptr) << c.name;
        // A search past the last time still ends at the full count and does not stop at the
        // damaged block.
        EXPECT_EQ(table.FindRecordAtOrAfter(~0u), 1595u) << c.name;
    }
}

} // namespace
