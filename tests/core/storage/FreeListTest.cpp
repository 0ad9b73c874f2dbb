/*
 * Checks a list of free byte ranges: how added blocks merge, how allocation carves them up, how
 * the record capacity grows and how the list survives its stream form. Blocks go in through Add,
 * Allocate answers with an offset or with 0 for no room, and GetBlocks shows what is left in
 * ascending order. The stream tests start from the bytes that Written returns, then parse, copy or
 * damage them.
 */
#include "core/storage/FreeList.h"

#include "core/data/ByteStream.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Blocks = std::vector<SFreeBlock>;

struct SMergeCase {
    const char* name;
    Blocks added;
    Blocks expected;
};

class FreeListMergeTest : public ::testing::TestWithParam<SMergeCase> {};

// Blocks merge when the gap between them is at most 18 bytes, and the gap becomes part of the
// result. In gapOf18 the first block ends at 1100 and the next starts at 1118, giving 1000 to
// 1168. In bridging, 1110 to 1290 is within reach of both neighbours and joins them into 1000 to
// 1350.
TEST_P(FreeListMergeTest, BlocksWithinOneSegmentHeaderMerge) {
    CFreeList list;
    for (const SFreeBlock& block : GetParam().added)
        list.Add(block.offset, block.length);
    EXPECT_EQ(list.GetBlocks(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, FreeListMergeTest,
    ::testing::Values(SMergeCase{"gapOf18", {{1000, 100}, {1118, 50}}, {{1000, 168}}},
                      SMergeCase{"gapOf19", {{1000, 100}, {1119, 50}}, {{1000, 100}, {1119, 50}}},
                      SMergeCase{"addedOutOfOrder", {{1119, 50}, {1000, 100}}, {{1000, 100}, {1119, 50}}},
                      SMergeCase{"touching", {{1000, 100}, {1100, 10}}, {{1000, 110}}},
                      SMergeCase{"overlapping", {{1000, 100}, {1050, 100}}, {{1000, 150}}},
                      SMergeCase{"contained", {{1000, 100}, {1010, 10}}, {{1000, 100}}},
                      SMergeCase{"bridging", {{1000, 100}, {1300, 50}, {1110, 180}}, {{1000, 350}}},
                      SMergeCase{"zeroLength", {{1000, 0}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FreeListTest, AllocateTakesTheFirstBlockThatFits) {
    CFreeList list;
    list.Add(1000, 100);
    list.Add(5000, 60);
    // The front of the block is handed out and its last 40 bytes stay listed at 1060, too short
    // for the next request.
    EXPECT_EQ(list.Allocate(60), 1000u);
    EXPECT_EQ(list.GetBlocks(), (Blocks{{1060, 40}, {5000, 60}}));
    EXPECT_EQ(list.Allocate(60), 5000u);
    EXPECT_EQ(list.GetBlocks(), (Blocks{{1060, 40}}));
    EXPECT_EQ(list.Allocate(41), 0u);
    EXPECT_EQ(list.Allocate(40), 1060u);
    EXPECT_TRUE(list.GetBlocks().empty());
}

TEST(FreeListTest, AllocateRefusesEmptyAndHugeSizes) {
    CFreeList list;
    list.Add(1000, 0x7FFFFFF0);
    EXPECT_EQ(list.Allocate(0), 0u);
    EXPECT_EQ(list.Allocate(0x7FFFFFFF), 0u);
    EXPECT_EQ(list.Allocate(0xFFFFFFFF), 0u);
    EXPECT_EQ(list.GetBlocks().size(), 1u);
}

TEST(FreeListTest, TrimDropsBlocksFromTheEndOn) {
    CFreeList list;
    list.Add(100, 10);
    list.Add(200, 10);
    list.Add(300, 10);
    list.TrimFrom(200);
    EXPECT_EQ(list.GetBlocks(), (Blocks{{100, 10}}));
}

TEST(FreeListTest, CapacityRisesBy50WhenTheRecordsRunOut) {
    CFreeList list;
    const std::size_t empty = list.GetSize();
    // 47 blocks and two marks make 49 records; a 48th block would make 50, and the capacity rises
    // at that point. The 50 extra records of 8 bytes are the 400 bytes below.
    for (DWORD i = 0; i < 47; ++i)
        list.Add(1000 + i * 100, 10);
    EXPECT_EQ(list.GetCapacity(), 50);
    list.Add(1000 + 47 * 100, 10);
    EXPECT_EQ(list.GetCapacity(), 100);
    EXPECT_EQ(list.GetSize(), empty + 400);
    // Never lowered by blocks going away; Clear starts over.
    while (list.Allocate(10) != 0) {
    }
    EXPECT_EQ(list.GetCapacity(), 100);
    list.Clear();
    EXPECT_EQ(list.GetCapacity(), 50);
}

std::string Written(CFreeList& list) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(list.Write(os), 0);
    return os.str();
}

TEST(FreeListTest, StreamFormHoldsMarksAroundTheBlocksAndFillsItsCapacity) {
    CFreeList list;
    list.Add(4000, 318);
    const std::string bytes = Written(list);
    ASSERT_EQ(bytes.size(), list.GetSize());
    ASSERT_EQ(bytes.size(), 405u);
    std::istringstream is(bytes, std::ios::binary);
    BYTE version = 0;
    WORD capacity = 0, inUse = 0;
    // The mark lengths start at 1 so that the zeros expected below must come from the stream.
    DWORD first = 0, firstLength = 1, offset = 0, length = 0, last = 0, lastLength = 1;
    NStream::Read(is, version);
    NStream::Read(is, capacity);
    NStream::Read(is, inUse);
    NStream::Read(is, first);
    NStream::Read(is, firstLength);
    NStream::Read(is, offset);
    NStream::Read(is, length);
    NStream::Read(is, last);
    NStream::Read(is, lastLength);
    EXPECT_EQ(version, 1);
    EXPECT_EQ(capacity, 50);
    EXPECT_EQ(inUse, 3);
    EXPECT_EQ(first, 0xFFFFFFFFu);
    EXPECT_EQ(firstLength, 0u);
    EXPECT_EQ(offset, 4000u);
    EXPECT_EQ(length, 318u);
    EXPECT_EQ(last, 0x7FFFFFFFu);
    EXPECT_EQ(lastLength, 0u);
    // 5 leading bytes and three 8-byte records make 29; the 47 unused records add 376 zeros, 405
    // in all.
    EXPECT_EQ(bytes.substr(5 + 3 * 8), std::string(47 * 8, '\0'));
}

TEST(FreeListTest, ReadsBackWhatItWrote) {
    CFreeList list;
    for (DWORD i = 0; i < 60; ++i)
        list.Add(10000 - i * 100, 20);
    const std::string bytes = Written(list);
    CFreeList copy;
    std::istringstream is(bytes, std::ios::binary);
    ASSERT_NE(copy.Read(is), 0);
    EXPECT_EQ(copy.GetBlocks(), list.GetBlocks());
    EXPECT_EQ(copy.GetCapacity(), list.GetCapacity());
}

TEST(FreeListTest, DamagedStreamFormsFailTheRead) {
    CFreeList list;
    list.Add(4000, 318);
    const std::string good = Written(list);
    std::string countPastCapacity = good;
    // Byte 3 is the low byte of the in-use count, which now claims 51 records in a capacity of 50.
    countPastCapacity[3] = 51;
    const std::string truncated = good.substr(0, 200);
    for (const std::string& bytes : {countPastCapacity, truncated}) {
        CFreeList read;
        // An earlier block shows that a failed read empties the list instead of leaving it as it
        // was.
        read.Add(1, 1);
        std::istringstream is(bytes, std::ios::binary);
        EXPECT_EQ(read.Read(is), 0);
        EXPECT_TRUE(read.GetBlocks().empty());
    }
}

TEST(FreeListTest, AHugeCapacityIsCheckedAgainstTheStreamBeforeReading) {
    // The explicit length keeps the final zero byte. 65535 records would need 524280 bytes, and
    // none follow.
    std::string bytes("\x01\xFF\xFF\x03\x00", 5);
    CFreeList read;
    std::istringstream is(bytes, std::ios::binary);
    EXPECT_EQ(read.Read(is), 0);
}

} // namespace
