// The recorded-block layout and the block store of the simulated unit: sharing blocks out
// among arrays, filling them record by record, the ring overwriting its oldest block, and
// copies of blocks as message 13 carries them.
#include "link/ScrRecBlockSet.h"

#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace NScrRecBlock;

namespace {

using Bytes = std::vector<BYTE>;

// Joins two bytes with the low one first, so bytes 0x34 0x12 read as 0x1234. Both offset and
// offset + 1 must lie inside the block, as nothing here checks them.
WORD Word(const Bytes& block, UINT offset) {
    return static_cast<WORD>(block[offset] | (block[offset + 1] << 8));
}

// The set gets 100 blocks and a clock that moves only when a test advances it, so expected time
// stamps are exact.
class ScrRecBlockSetTest : public testing::Test {
protected:
    // Records one record of `channels` values v, v + 1, ... into the array.
    void Record(UINT array, UINT channels, float v) {
        // The record is filled in place: its address has to be fetched anew each time, because
        // AddRecord moves on to the next record or block. Bytes 0 to 3 are left alone, as they
        // carry the time stamp; value i goes to byte 4 + 4 * i.
        BYTE* record = m_set.GetRecordPointer(array);
        for (UINT i = 0; i < channels; ++i) {
            const float value = v + static_cast<float>(i);
            std::memcpy(record + 4 + 4 * i, &value, 4);
        }
        m_set.AddRecord(array);
    }
    // Call it before recording anything: an array refuses a new channel count once it holds a
    // record. Beginning with StartRecording also empties what an earlier recording left behind.
    void StartWith(UINT arrays, UINT channels) {
        m_set.StartRecording();
        m_set.SetArrayCount(arrays);
        for (UINT a = 0; a < arrays; ++a)
            m_set.SetArrayChannels(a, channels);
    }

    // The clock is declared ahead of the scope that refers to it, so it is built first and
    // destroyed last. Starting at 50000 rather than 0 shows up any stamp that is not relative to
    // the start of the recording.
    NPlatform::CFakeClock m_clock{50000};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    CScrRecBlockSet m_set{100};
};

} // namespace

TEST(ScrRecBlockLayoutTest, CapacityAndSizesFollowTheChannelCount) {
    struct SCase {
        UINT channels, capacity, usedFull;
    };
    // A record takes 4 + 4 * channels bytes after a header of 12. With 2 channels that is 12
    // bytes, so 1012 / 12 gives 84 records and 12 + 84 * 12 = 1020 bytes used. At 252 channels one
    // record of 1012 bytes fills the block exactly; at 253 it needs 1016, none fits and only the
    // header counts.
    const SCase cases[] = {
        {0, 253, 1024}, {1, 126, 1020}, {2, 84, 1020}, {3, 63, 1020}, {252, 1, 1024}, {253, 0, 12},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.channels);
        EXPECT_EQ(RecordCapacity(c.channels), c.capacity);
        EXPECT_EQ(UsedSize(c.capacity, c.channels), c.usedFull);
    }
    EXPECT_EQ(kMaxChannels, 252u);
    BYTE block[kBlockSize] = {};
    EXPECT_EQ(ScrRecBlockRecordAt(block, 2, 0), block + 12);
    EXPECT_EQ(ScrRecBlockRecordAt(block, 2, 5), block + 12 + 5 * 12);
}

TEST(ScrRecBlockLayoutTest, ReadHeaderRefusesBlocksThatDeclareMoreThanTheyHold) {
    auto block = [](WORD channels, WORD records, UINT length) {
        Bytes bytes(length, 0);
        // Below 12 bytes there is no room for a header, so none is written and the bytes stay
        // zero.
        if (length >= kHeaderSize) {
            SHeader header;
            header.array = 3;
            header.channels = channels;
            header.number = 9;
            header.records = records;
            WriteHeader(bytes.data(), header);
        }
        return bytes;
    };
    struct SCase {
        const char* name;
        Bytes bytes;
        bool ok;
    };
    // Two channels make 12-byte records, so two records need 36 bytes and 35 is one too few. The
    // last two cases supply 4000 bytes, so a shortage of data is not the reason to refuse them: 85
    // records would come to 1032 bytes, and one record of 300 channels to 1204, both more than a
    // block can hold.
    const SCase cases[] = {
        {"empty", {}, false},
        {"short of a header", block(2, 0, 11), false},
        {"header only", block(2, 0, 12), true},
        {"one record of two values", block(2, 1, 24), true},
        {"a record short", block(2, 2, 35), false},
        {"full block", block(2, 84, 1020), true},
        {"more records than fit", block(2, 85, 4000), false},
        {"channels that never fit", block(300, 1, 4000), false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        SHeader header;
        EXPECT_EQ(
            ReadHeader(c.bytes.empty() ? nullptr : c.bytes.data(), static_cast<UINT>(c.bytes.size()), header),
            c.ok);
        if (c.ok) {
            EXPECT_EQ(header.array, 3);
            EXPECT_EQ(header.number, 9);
        }
    }
}

// 100 / 3 is 33 with one block left over. A count of 500 is cut to 128 arrays, and 100 / 128
// leaves each with no block at all. An array index past the end also reports 0.
TEST_F(ScrRecBlockSetTest, HundredBlocksAmongThreeArraysGiveThirtyThreeEachAndOneSlotStaysFree) {
    m_set.SetArrayCount(3);
    EXPECT_EQ(m_set.GetArrayCount(), 3u);
    for (UINT a = 0; a < 3; ++a)
        EXPECT_EQ(m_set.GetBlocksPerArray(a), 33u);
    EXPECT_EQ(m_set.GetBlocksPerArray(3), 0u);
    m_set.SetArrayCount(500);
    EXPECT_EQ(m_set.GetArrayCount(), 128u);
    EXPECT_EQ(m_set.GetBlocksPerArray(0), 0u);
}

TEST_F(ScrRecBlockSetTest, ABlockOfTwoChannelsHolds84Records) {
    StartWith(1, 2);
    for (int i = 0; i < 84; ++i) {
        m_clock.Advance(10);
        Record(0, 2, static_cast<float>(i));
    }
    // The 84th record fills block 0 but does not open block 1. The full flag is thus already 1
    // while block 0 is still the current one; the move happens with the next record.
    EXPECT_EQ(m_set.GetCurrentBlock(0), 0);
    EXPECT_EQ(m_set.GetRecordsInCurrentBlock(0), 84);

    const Bytes block = m_set.CopyBlock(0, 0);
    ASSERT_EQ(block.size(), UsedSize(84, 2));
    SHeader header;
    ASSERT_TRUE(ReadHeader(block.data(), static_cast<UINT>(block.size()), header));
    EXPECT_EQ(header.array, 0);
    EXPECT_EQ(header.channels, 2);
    EXPECT_EQ(header.full, 1);
    EXPECT_EQ(header.records, 84);
    const BYTE* last = ScrRecBlockRecordAt(block.data(), 2, 83);
    // The clock advanced by 10 before each of the 84 records, so the last stamp is 84 * 10 = 840.
    // Record 83 was started at value 83, which puts 84 in its second channel.
    EXPECT_EQ(RecordTime(last), 840u);
    EXPECT_EQ(RecordValue(last, 0), 83.0f);
    EXPECT_EQ(RecordValue(last, 1), 84.0f);

    // The 85th record begins block 1.
    Record(0, 2, 1000.0f);
    EXPECT_EQ(m_set.GetCurrentBlock(0), 1);
    EXPECT_EQ(m_set.GetRecordsInCurrentBlock(0), 1);
    const Bytes next = m_set.CopyBlock(0, 1);
    // A copy carries only the used part, here 12 + 12 = 24 bytes, not the whole block.
    ASSERT_EQ(next.size(), UsedSize(1, 2));
    EXPECT_EQ(Word(next, kNumberOffset), 1);
    EXPECT_EQ(Word(next, kFullOffset), 0);
}

TEST_F(ScrRecBlockSetTest, TheThirtyFourthBlockOverwritesBlockZeroAndTheOldestMovesOn) {
    StartWith(3, kMaxChannels);
    // One record per block at this channel count.
    for (int i = 0; i < 33; ++i)
        Record(1, kMaxChannels, static_cast<float>(i));
    EXPECT_EQ(m_set.GetOldestBlock(1), 0);
    EXPECT_EQ(m_set.GetCurrentBlock(1), 32);

    // The array owns 33 slots, so block 33 lands in slot 33 - 33 = 0 and block 1 becomes the
    // oldest. Asking for block 0 afterwards still yields a block, so a caller has to compare the
    // number in the header with the one it asked for.
    Record(1, kMaxChannels, 33.0f);
    EXPECT_EQ(m_set.GetOldestBlock(1), 1);
    EXPECT_EQ(m_set.GetCurrentBlock(1), 33);
    const Bytes newest = m_set.CopyBlock(1, 33);
    EXPECT_EQ(Word(newest, kNumberOffset), 33);
    EXPECT_EQ(Word(newest, kArrayOffset), 1);
    EXPECT_EQ(RecordValue(ScrRecBlockRecordAt(newest.data(), kMaxChannels, 0), 0), 33.0f);
    // Block 0's slot now holds block 33.
    EXPECT_EQ(Word(m_set.CopyBlock(1, 0), kNumberOffset), 33);
    // The other arrays are untouched.
    EXPECT_EQ(m_set.GetCurrentBlock(0), 0);
    EXPECT_EQ(m_set.GetRecordsInCurrentBlock(2), 0);
}

TEST_F(ScrRecBlockSetTest, TheRingStaysInOrderWhenTheBlockNumberWraps) {
    StartWith(3, kMaxChannels);
    // With one record per block, 65546 records use the numbers 0 to 65545. As a WORD the last one
    // is 65545 - 65536 = 9.
    for (UINT i = 0; i < 65536 + 10; ++i)
        Record(0, kMaxChannels, static_cast<float>(i));
    const WORD current = m_set.GetCurrentBlock(0);
    const WORD oldest = m_set.GetOldestBlock(0);
    EXPECT_EQ(current, 9);
    // The cast keeps the difference in 16 bits: the oldest number is 65513, and 9 - 65513 is 32
    // only modulo 65536.
    EXPECT_EQ(static_cast<WORD>(current - oldest), 32);
    // Walks 65513 to 65535 and then 0 to 9, 33 blocks in all. The loop counts with k because n
    // wraps on the way. 65536 is not a multiple of 33, so a slot taken as number modulo 33 would
    // clash here: 65513 and 8 both give 8.
    for (WORD n = oldest, k = 0; k <= 32; ++n, ++k) {
        SCOPED_TRACE(n);
        EXPECT_EQ(Word(m_set.CopyBlock(0, n), kNumberOffset), n);
    }
}

TEST_F(ScrRecBlockSetTest, RecordsGoToTheSpareBlockForAnInvalidArrayOrWhenNotRecording) {
    m_set.SetArrayCount(2);
    m_set.SetArrayChannels(0, 2);
    // Not recording yet.
    BYTE* spare = m_set.GetRecordPointer(0);
    m_set.AddRecord(0);
    EXPECT_EQ(m_set.GetRecordsInCurrentBlock(0), 0);

    StartWith(2, 2);
    EXPECT_EQ(m_set.GetRecordPointer(7), spare);
    // With two arrays, index 2 is the first one out of range.
    EXPECT_EQ(m_set.GetRecordPointer(2), spare);
    m_set.AddRecord(7);
    EXPECT_NE(m_set.GetRecordPointer(0), spare);
    EXPECT_EQ(m_set.GetOldestBlock(9), 0);
    EXPECT_EQ(m_set.GetRecordsInCurrentBlock(9), 0);

    // An unknown array still yields a well-formed answer: a bare header of 12 bytes with no
    // records and no channels.
    const Bytes copy = m_set.CopyBlock(9, 0);
    ASSERT_EQ(copy.size(), kHeaderSize);
    EXPECT_EQ(Word(copy, kRecordsOffset), 0);
    EXPECT_EQ(Word(copy, kChannelsOffset), 0);
}

TEST_F(ScrRecBlockSetTest, ChannelsAreSetOnlyBeforeTheFirstRecordAndOnlyWhenARecordFits) {
    m_set.StartRecording();
    m_set.SetArrayCount(2);
    // A record of 253 channels would never fit a block, so the call changes nothing and the count
    // stays 0.
    m_set.SetArrayChannels(0, kMaxChannels + 1);
    EXPECT_EQ(m_set.GetChannels(0), 0u);
    m_set.SetArrayChannels(0, 3);
    EXPECT_EQ(m_set.GetChannels(0), 3u);
    m_set.SetArrayChannels(0, 1);
    EXPECT_EQ(m_set.GetChannels(0), 1u);
    Record(0, 1, 1.0f);
    // The block already holds a record laid out for one channel. Another count would shift where
    // its later records begin, so 4 is refused and the header keeps 1.
    m_set.SetArrayChannels(0, 4);
    EXPECT_EQ(m_set.GetChannels(0), 1u);
    EXPECT_EQ(Word(m_set.CopyBlock(0, 0), kChannelsOffset), 1);
}

TEST_F(ScrRecBlockSetTest, StopMarksEveryCurrentBlockFullAndRecordsNoMore) {
    StartWith(2, 2);
    Record(0, 2, 1.0f);
    m_set.StopRecording();
    EXPECT_FALSE(m_set.IsRecording());
    EXPECT_EQ(Word(m_set.CopyBlock(0, 0), kFullOffset), 1);
    // Array 1 never got a record, yet its current block is closed too, so fullness does not imply
    // that a block has data.
    EXPECT_EQ(Word(m_set.CopyBlock(1, 0), kFullOffset), 1);
    Record(0, 2, 2.0f);
    EXPECT_EQ(m_set.GetRecordsInCurrentBlock(0), 1);
}

TEST_F(ScrRecBlockSetTest, ASecondRecordingStartsFromEmptyBlocks) {
    StartWith(2, 2);
    for (int i = 0; i < 5; ++i)
        Record(0, 2, 1.0f);
    m_set.StopRecording();

    // The new count of 3 is accepted only because the restart emptied the arrays. The record count
    // and the full flag that StopRecording had set start from 0 as well.
    StartWith(2, 3);
    EXPECT_EQ(m_set.GetChannels(0), 3u);
    EXPECT_EQ(m_set.GetRecordsInCurrentBlock(0), 0);
    Record(0, 3, 7.0f);
    const Bytes block = m_set.CopyBlock(0, 0);
    EXPECT_EQ(Word(block, kRecordsOffset), 1);
    EXPECT_EQ(Word(block, kFullOffset), 0);
    EXPECT_EQ(block.size(), UsedSize(1, 3));
}

TEST_F(ScrRecBlockSetTest, TimeStampsCountFromTheStartOfTheRecording) {
    // This time passes before the start, so it must not show in the stamp: recording begins at
    // 62345, the record comes at 62595, and 250 remains.
    m_clock.Advance(12345);
    StartWith(1, 1);
    m_clock.Advance(250);
    Record(0, 1, 0.5f);
    const Bytes block = m_set.CopyBlock(0, 0);
    EXPECT_EQ(RecordTime(ScrRecBlockRecordAt(block.data(), 1, 0)), 250u);
}

TEST_F(ScrRecBlockSetTest, EveryChangeIsFlaggedForTheOwner) {
    EXPECT_FALSE(m_set.IsChanged());
    m_set.SetArrayCount(2);
    EXPECT_TRUE(m_set.IsChanged());
    m_set.ResetChanged();
    StartWith(2, 2);
    // Clears what StartWith raised, so the last check can be met only by the record itself.
    m_set.ResetChanged();
    Record(1, 2, 1.0f);
    EXPECT_TRUE(m_set.IsChanged());
}
