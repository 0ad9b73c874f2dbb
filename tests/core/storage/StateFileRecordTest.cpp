/*
 * Checks that records of different types share one state file without disturbing each other, and
 * that each way a read or write can go wrong has its own result. The tests go through the two free
 * functions with a file spec and a typed blob item. The last two tests form a pair: one prepares
 * the file, the other runs in a process under another user.
 */
#include "SubsetFileFixtures.h"

#include "core/storage/StateFileRecord.h"

#include <filesystem>
#include <sys/stat.h>

using namespace NSubsetFileTest;

namespace {

class StateFileRecordTest : public CSubsetFileTestBase {
protected:
    static constexpr WORD kRecordType = 1049;
    static constexpr WORD kOtherType = 1055;
};

TEST_F(StateFileRecordTest, OwnersShareOneFileAndEachReadsBackItsOwnRecord) {
    const CFileSpec spec = Spec("DEM1.sst");
    CBlobItem mine(kRecordType);
    // Must come before the first write, while the file does not exist; an empty spec gives the
    // same result.
    EXPECT_EQ(ReadStateFileRecord(spec, mine), EStateRecordRead::kNoFile);
    EXPECT_EQ(ReadStateFileRecord(CFileSpec(), mine), EStateRecordRead::kNoFile);

    CBlobItem written(kRecordType, "wizard state");
    CBlobItem other(kOtherType, "log monitor state");
    ASSERT_TRUE(WriteStateFileRecord(spec, written));
    ASSERT_TRUE(WriteStateFileRecord(spec, other));

    // Each write was committed and the file let go: a reader opened afterwards sees both.
    CBlobItem readMine(kRecordType), readOther(kOtherType);
    EXPECT_EQ(ReadStateFileRecord(spec, readMine), EStateRecordRead::kRead);
    EXPECT_EQ(ReadStateFileRecord(spec, readOther), EStateRecordRead::kRead);
    EXPECT_EQ(readMine.payload, "wizard state");
    EXPECT_EQ(readOther.payload, "log monitor state");

    // Type 2000 was never written: the file opens but lacks the record, hence kFailed and not
    // kNoFile.
    CBlobItem absent(2000);
    EXPECT_EQ(ReadStateFileRecord(spec, absent), EStateRecordRead::kFailed);
    EXPECT_FALSE(WriteStateFileRecord(CFileSpec(), written));
}

TEST_F(StateFileRecordTest, ADamagedFileIsNotOpenedAndKeepsTheRecordInMemory) {
    WriteAll(PathOf("DEM1.sst"), std::string(64, '\x5a'));
    // The payload is filled beforehand so that a read that clears or overwrites it on failure
    // shows up.
    CBlobItem record(kRecordType, "kept");
    EXPECT_EQ(ReadStateFileRecord(Spec("DEM1.sst"), record), EStateRecordRead::kNotOpened);
    EXPECT_EQ(record.payload, "kept");
}

TEST_F(StateFileRecordTest, AFileTheUserMayNotWriteRefusesTheWriteAndStaysAsItWas) {
    const CFileSpec spec = Spec("DEM1.sst");
    CBlobItem first(kRecordType, "first");
    ASSERT_TRUE(WriteStateFileRecord(spec, first));
    const std::string before = ReadAll(PathOf("DEM1.sst"));
    ::chmod(PathOf("DEM1.sst").c_str(), 0444);

    // Mode 0444 does not hold back a root process, so the write is tried under another user.
    EXPECT_EQ(RunTestAsOtherUser(m_home.Path(), "StateFileRecordTest.DISABLED_AsAnotherUserWritesTheRecord"),
              0);
    EXPECT_EQ(ReadAll(PathOf("DEM1.sst")), before);
}

// The prefix keeps this out of ordinary runs; the name must match the string the test above
// passes, and DEM1.sst must already hold "first".
TEST_F(StateFileRecordTest, DISABLED_AsAnotherUserWritesTheRecord) {
    if (!BecomeOtherUser())
        GTEST_SKIP() << "started by AFileTheUserMayNotWriteRefusesTheWriteAndStaysAsItWas";
    const CFileSpec spec = Spec("DEM1.sst");
    CBlobItem second(kRecordType, "second");
    EXPECT_FALSE(WriteStateFileRecord(spec, second));
    // Starts without a payload, so "first" can only have come from the file.
    CBlobItem read(kRecordType);
    EXPECT_EQ(ReadStateFileRecord(spec, read), EStateRecordRead::kRead);
    EXPECT_EQ(read.payload, "first");
    EndSelfChild();
}

} // namespace
