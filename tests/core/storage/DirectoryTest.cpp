#include "core/storage/Directory.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetData.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

std::string Written(CDataContainer& object) {
    std::ostringstream os(std::ios::binary);
    EXPECT_NE(object.Write(os), 0);
    return os.str();
}

WORD ReadInto(CDataContainer& object, const std::string& bytes) {
    std::istringstream is(bytes, std::ios::binary);
    return object.Read(is);
}

TEST(DirectoryTest, AnEmptyDirectoryHas1410SlotsAndAFreeList) {
    CDirectory directory;
    EXPECT_EQ(directory.GetSubsetType(), 101);
    EXPECT_EQ(directory.GetSize(), 14508u);
    const std::string bytes = Written(directory);
    ASSERT_EQ(bytes.size(), 14508u);
    EXPECT_EQ(bytes[0], 2);
    EXPECT_EQ(bytes.substr(1, 2 + 14100), std::string(2 + 14100, '\0'));
    EXPECT_EQ(bytes[14103], 1); // the free list's version
}

TEST(DirectoryTest, EntriesAreSetFoundAndRemoved) {
    CDirectory directory;
    EXPECT_TRUE(directory.SetEntry(5, 4000, 300));
    EXPECT_TRUE(directory.SetEntry(7, 5000, 10));
    EXPECT_TRUE(directory.SetEntry(3100, 9000, 700));
    EXPECT_TRUE(directory.SetEntry(5, 4000, 300));
    EXPECT_EQ(directory.GetEntries().size(), 3u);
    EXPECT_EQ(directory.GetEntryOffset(7), 5000u);
    EXPECT_EQ(directory.GetEntryLength(3100), 700u);
    EXPECT_EQ(directory.FindEntry(8).type, 0);
    EXPECT_EQ(directory.FindEntry(0).type, 0);
    EXPECT_EQ(directory.GetTypes(), (std::set<WORD>{5, 7, 3100}));

    directory.RemoveEntry(5);
    // The last entry takes the freed slot.
    EXPECT_EQ(directory.GetEntries()[0].type, 3100);
    EXPECT_EQ(directory.GetFreeList().GetBlocks(), (std::vector<SFreeBlock>{{4000, 318}}));
    directory.RemoveEntry(3100);
    EXPECT_EQ(directory.GetFreeList().GetBlocks(), (std::vector<SFreeBlock>{{4000, 318}, {9000, 700}}));
    directory.RemoveEntry(42);
    EXPECT_EQ(directory.GetEntries().size(), 1u);
}

TEST(DirectoryTest, UsedEndCountsTheHeaderBelowTheThresholdOnly) {
    CDirectory directory;
    EXPECT_EQ(directory.GetUsedEnd(32), 32u);
    directory.SetEntry(5, 1000, 100);
    EXPECT_EQ(directory.GetUsedEnd(32), 1118u);
    directory.SetEntry(2100, 2000, 100);
    EXPECT_EQ(directory.GetUsedEnd(32), 2100u);
    EXPECT_EQ(directory.GetUsedEnd(5000), 5000u);
    directory.SetThreshold(3000);
    EXPECT_EQ(directory.GetUsedEnd(32), 2118u);
}

TEST(DirectoryTest, AFullDirectoryRecordsNoNewType) {
    CDirectory directory;
    for (WORD type = 1; type <= 1410; ++type)
        ASSERT_TRUE(directory.SetEntry(type, type * 100u, 10));
    EXPECT_TRUE(directory.IsFull());
    EXPECT_FALSE(directory.SetEntry(2000, 1, 1));
    EXPECT_TRUE(directory.SetEntry(7, 1, 1));
    EXPECT_EQ(directory.GetEntries().size(), 1410u);
}

TEST(DirectoryTest, RoundTripsAndGrowsWithItsFreeList) {
    CDirectory directory;
    directory.SetEntry(5, 100000, 300);
    for (DWORD i = 0; i < 48; ++i)
        directory.GetFreeList().Add(200000 + i * 100, 10);
    EXPECT_EQ(directory.GetSize(), 14508u + 400);
    const std::string bytes = Written(directory);
    ASSERT_EQ(bytes.size(), directory.GetSize());
    CDirectory copy;
    ASSERT_NE(ReadInto(copy, bytes), 0);
    EXPECT_EQ(copy.GetEntries(), directory.GetEntries());
    EXPECT_EQ(copy.GetFreeList().GetBlocks(), directory.GetFreeList().GetBlocks());

    // The adapter gives the same stream for the same data.
    CDirectoryData data = directory.GetData();
    NSubsetFile::TData<CDirectoryData> adapter(data);
    EXPECT_EQ(adapter.GetSize(), directory.GetSize());
    EXPECT_EQ(Written(adapter), bytes);
}

std::string Version1Directory(WORD count) {
    std::ostringstream os(std::ios::binary);
    NStream::Write(os, BYTE{1});
    NStream::Write(os, count);
    for (int slot = 0; slot < 60; ++slot) {
        NStream::Write(os, static_cast<WORD>(slot < count ? slot + 1 : 0));
        NStream::Write(os, static_cast<DWORD>(slot < count ? 1000 * (slot + 1) : 0));
        NStream::Write(os, static_cast<DWORD>(slot < count ? 20 : 0));
    }
    return os.str();
}

TEST(DirectoryTest, AVersion1DirectoryReads60EntriesAndIsWrittenInTheCurrentForm) {
    CDirectoryData data;
    data.legacy = true;
    NSubsetFile::TData<CDirectoryData> adapter(data);
    ASSERT_NE(ReadInto(adapter, Version1Directory(60)), 0);
    EXPECT_EQ(data.entries.size(), 60u);
    EXPECT_EQ(data.entries[59].offset, 60000u);
    EXPECT_EQ(Written(adapter).size(), 14508u);
}

TEST(DirectoryTest, ACountPastTheSlotsFailsTheRead) {
    CDirectoryData legacy;
    legacy.legacy = true;
    NSubsetFile::TData<CDirectoryData> legacyAdapter(legacy);
    EXPECT_EQ(ReadInto(legacyAdapter, Version1Directory(61)), 0);

    CDirectory directory;
    std::string bytes = Written(directory);
    bytes[1] = static_cast<char>(1411 & 0xFF);
    bytes[2] = static_cast<char>(1411 >> 8);
    CDirectory read;
    EXPECT_EQ(ReadInto(read, bytes), 0);
    EXPECT_TRUE(read.GetEntries().empty());
}

TEST(DirectoryTest, AVersionByteOf0Or3FailsTheRead) {
    CDirectory directory;
    std::string bytes = Written(directory);
    for (char version : {'\0', '\3'}) {
        bytes[0] = version;
        CDirectory read;
        EXPECT_EQ(ReadInto(read, bytes), 0);
    }
}

struct SEntryCase {
    const char* name;
    std::vector<SDirectoryEntry> entries;
    bool usable;
};

class DirectoryCheckTest : public ::testing::TestWithParam<SEntryCase> {};

// A file of 20,000 bytes whose directory segment covers 32..14558.
TEST_P(DirectoryCheckTest, OnlyAPossibleDirectoryIsUsable) {
    CDirectory directory;
    for (const SDirectoryEntry& entry : GetParam().entries)
        directory.SetEntry(entry.type, entry.offset, entry.length);
    CDirectoryData data = directory.GetData();
    data.entries = GetParam().entries; // duplicates and type 0 only come from a file
    directory.SetData(data);
    EXPECT_EQ(directory.CheckEntries(20000, 32, 14558), GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(
    Entries, DirectoryCheckTest,
    ::testing::Values(SEntryCase{"empty", {}, true},
                      SEntryCase{"adjacent", {{5, 14558, 100}, {6, 14676, 100}}, true},
                      SEntryCase{"endsAtFileEnd", {{5, 19882, 100}}, true},
                      SEntryCase{"pastFileEnd", {{5, 19883, 100}}, false},
                      SEntryCase{"overlapping", {{5, 14558, 100}, {6, 14675, 100}}, false},
                      SEntryCase{"overDirectory", {{5, 14000, 10}}, false},
                      SEntryCase{"overHeader", {{5, 10, 1}}, false},
                      SEntryCase{"duplicateType", {{5, 14558, 10}, {5, 15000, 10}}, false},
                      SEntryCase{"typeZero", {{0, 15000, 10}}, false},
                      SEntryCase{"directoryType", {{101, 15000, 10}}, false},
                      SEntryCase{"sequentialShorterThanItsHeader", {{2100, 15000, 17}}, false},
                      SEntryCase{"sequentialAtFileEnd", {{2100, 19982, 18}}, true},
                      SEntryCase{"offsetNearTheTop", {{5, 0xFFFFFFF0, 0xFFFFFFF0}}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DirectoryTest, BadFreeBlocksAreDropped) {
    CDirectory directory;
    directory.SetEntry(5, 15000, 100); // lives in 15000..15118
    CFreeList& list = directory.GetFreeList();
    for (const SFreeBlock& block : std::vector<SFreeBlock>{{16000, 100},  // fine
                                                           {10, 5},       // inside the header
                                                           {14000, 100},  // inside the directory
                                                           {15100, 10},   // over subset 5's tail
                                                           {19990, 20},   // past the end of the file
                                                           {17000, 200}}) // fine
        list.Add(block.offset, block.length);
    EXPECT_EQ(directory.DropBadFreeBlocks(20000, 32, 14558), 4u);
    EXPECT_EQ(list.GetBlocks(), (std::vector<SFreeBlock>{{16000, 100}, {17000, 200}}));
}

} // namespace
