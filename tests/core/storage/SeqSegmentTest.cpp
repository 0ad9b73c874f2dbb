/*
 * Exercises segments, long byte runs written and read piece by piece inside a subset file that
 * also holds ordinary subsets. A test opens a writer, lets it go, finds the segment again by its
 * type through the directory or a reader, and often reopens the file to see what reached the disk.
 * One write segment can be open at a time, so writers are closed or scoped before the next one.
 * Space given up by a removed subset can be reused from the commit on, which is why the layout
 * checks follow Commit.
 */
#include "SubsetFileFixtures.h"
#include "tests/core/ContainerCheck.h"

#include "core/storage/SeqFileSegment.h"
#include "core/storage/SeqSegmentStreambuff.h"
#include "platform/runtime/FileLock.h"

#include <algorithm>
#include <istream>
#include <ostream>

using namespace NSubsetFileTest;

namespace {

using R = CSeqFileSegment::EReason;

// Since 251 is prime, the bytes repeat after 251 positions and not at a block size such as 1,024,
// so a misplaced block shows up. Seeds from 0 to 250 differ at each position, which tells one
// payload from another.
std::string Pattern(std::size_t size, int seed = 0) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>((i * 31 + seed) % 251);
    return bytes;
}

class SeqSegmentTest : public CSubsetFileTestBase {
protected:
    void SetUp() override {
        m_hub.registered.insert(FakeUser(1));
        m_file = Open("seq.smp", 2, &m_hub);
        ASSERT_TRUE(m_file->IsValid());
    }

    // Base 1100 leads to types from 3100 on. The segment closes when the last pointer to it goes,
    // so the caller must keep the result for as long as it writes.
    std::shared_ptr<CWriteSegment> Writer() { return m_file->OpenWriteSegment(FakeUser(1), 1100); }

    // Asks for exactly the data length, because a short read without an out count would end the
    // segment.
    std::string ReadWhole(WORD type) {
        auto reader = m_file->OpenReadSegment(FakeUser(1), type, true);
        std::string data(reader->GetDataLength(), '\0');
        if (!data.empty())
            reader->Read(data.data(), static_cast<DWORD>(data.size()));
        return data;
    }

    // Declared before m_file, which was given its address, so that it is destroyed after the file.
    CHubDouble m_hub;
    std::unique_ptr<CSubsetFile> m_file;
};

TEST_F(SeqSegmentTest, NewSegmentsTakeTheFirstFreeTypeFromTheBase) {
    WORD types[3] = {};
    for (WORD& type : types) {
        // The writer goes at the end of each turn; if it stayed open, the next one would be
        // refused as a second writer. The type stays taken, so the next turn gets the one after
        // it.
        auto writer = Writer();
        ASSERT_TRUE(writer->IsOpen());
        type = writer->GetSubsetType();
        writer->Write("data", 4);
    }
    EXPECT_EQ(types[0], 3100);
    EXPECT_EQ(types[1], 3101);
    EXPECT_EQ(types[2], 3102);
}

TEST_F(SeqSegmentTest, WrittenDataReadsBackAfterReopening) {
    const std::string data = Pattern(10000);
    WORD type = 0;
    {
        auto writer = Writer();
        type = writer->GetSubsetType();
        EXPECT_EQ(writer->Write(data.data(), 6000), CSeqFileSegment::kOpen);
        EXPECT_EQ(writer->Write(data.data() + 6000, 4000), CSeqFileSegment::kOpen);
        EXPECT_EQ(writer->GetPosition(), 10000u);
    }
    const SDirectoryEntry entry = m_file->GetDirectory()->FindEntry(type);
    // The entry counts the 18-byte header as well as the data, while GetPosition above counts data
    // alone.
    EXPECT_EQ(entry.length, 10000u + 18);
    ASSERT_TRUE(m_file->Flush());
    m_file.reset();
    const std::string bytes = ReadAll(PathOf("seq.smp"));
    EXPECT_EQ(bytes.substr(entry.offset, 18), SegmentHeaderBytes("SUBSET", type, 0));
    m_file = Open("seq.smp", 1, &m_hub);
    EXPECT_EQ(ReadWhole(type), data);
}

TEST_F(SeqSegmentTest, ReadingInBlocksEndsWithAShortBlockAndThenEndOfData) {
    WORD type = 0;
    {
        auto writer = Writer();
        type = writer->GetSubsetType();
        const std::string data = Pattern(5000);
        writer->Write(data.data(), 5000);
    }
    auto reader = m_file->OpenReadSegment(FakeUser(1), type, true);
    char block[1024];
    // Four full blocks take 4,096 of the 5,000 bytes, which leaves 904 for the fifth read.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reader->Read(block, 1024), CSeqFileSegment::kOpen);
        EXPECT_EQ(reader->GetLastCount(), 1024u);
    }
    DWORD got = 0;
    EXPECT_EQ(reader->Read(block, 1024, &got), CSeqFileSegment::kOpen);
    EXPECT_EQ(got, 904u);
    // With an out count a short block leaves the segment open; it is the read that delivers
    // nothing that closes it.
    reader->Read(block, 1024, &got);
    EXPECT_EQ(got, 0u);
    EXPECT_FALSE(reader->IsOpen());
    EXPECT_EQ(reader->GetReason(), R::REASON_END);

    // Without an out count a short read ends the segment, the bytes still delivered.
    auto second = m_file->OpenReadSegment(FakeUser(1), type, true);
    std::string all(6000, '\0');
    second->Read(all.data(), 6000);
    EXPECT_EQ(second->GetLastCount(), 5000u);
    EXPECT_EQ(second->GetReason(), R::REASON_END);
    EXPECT_EQ(all.substr(0, 5000), Pattern(5000));
}

TEST_F(SeqSegmentTest, ASegmentClosesPast40100000BytesKeepingThatWrite) {
    auto writer = Writer();
    const std::string chunk(4'010'000, 'm');
    // Ten chunks of 4,010,000 bytes land exactly on the limit, where the segment is still open.
    // The single byte after them is stored, giving 40,100,001, and closes it.
    for (int i = 0; i < 10; ++i)
        ASSERT_EQ(writer->Write(chunk.data(), static_cast<DWORD>(chunk.size())), CSeqFileSegment::kOpen) << i;
    EXPECT_EQ(writer->GetPosition(), 40'100'000u);
    EXPECT_TRUE(writer->IsOpen());
    EXPECT_FALSE(writer->Write("!", 1) == CSeqFileSegment::kOpen);
    EXPECT_EQ(writer->GetReason(), R::REASON_TOO_LARGE);
    const WORD type = writer->GetSubsetType();
    EXPECT_EQ(m_file->GetDirectory()->FindEntry(type).length, 40'100'001u + 18);
    const WORD closed = writer->GetState();
    // A closed segment answers with its state and takes no bytes.
    EXPECT_EQ(writer->Write("?", 1), closed);
    EXPECT_EQ(writer->GetLastCount(), 0u);
}

TEST_F(SeqSegmentTest, OtherSubsetsGoInFrontOfAnOpenWriteSegment) {
    auto writer = Writer();
    const WORD type = writer->GetSubsetType();
    const std::string first = Pattern(3000, 1);
    writer->Write(first.data(), 3000);
    const DWORD before = m_file->GetDirectory()->FindEntry(type).offset;

    CBlobItem item(5, std::string(2000, 'i'));
    ASSERT_TRUE(m_file->WriteSubset(item));
    const SDirectoryEntry moved = m_file->GetDirectory()->FindEntry(type);
    // The subset goes behind the segment's old place, which stays as it was until the next commit;
    // the segment moves on behind the subset.
    EXPECT_GE(m_file->GetDirectory()->FindEntry(5).offset, before + 18 + 3000);
    EXPECT_GT(moved.offset, m_file->GetDirectory()->FindEntry(5).offset);
    // The open segment is the last thing in the used part of the file, so it can keep growing. The
    // sum is done in 64 bits because offset and length are 32-bit values.
    EXPECT_EQ(m_file->GetUsedEnd(), std::uint64_t{moved.offset} + moved.length);

    const std::string second = Pattern(500, 2);
    EXPECT_EQ(writer->Write(second.data(), 500), CSeqFileSegment::kOpen);
    writer.reset();
    EXPECT_EQ(ReadWhole(type), first + second);
    EXPECT_EQ(ReadBack(*m_file, 5), std::string(2000, 'i'));
    ASSERT_TRUE(m_file->Flush());
    m_file.reset();

    m_file = Open("seq.smp", 4, &m_hub);
    ASSERT_TRUE(m_file->IsValid());
    EXPECT_EQ(ReadWhole(type), first + second);
    EXPECT_EQ(ReadBack(*m_file, 5), std::string(2000, 'i'));
}

TEST_F(SeqSegmentTest, TheDirectoryMayMoveWhileASegmentIsWritten) {
    auto writer = Writer();
    const WORD type = writer->GetSubsetType();
    std::string data = Pattern(2000, 3);
    writer->Write(data.data(), 2000);
    std::map<WORD, std::string> expected;
    for (int round = 0; round < 2; ++round) {
        // Round 0 writes subsets 1 to 99 with 40 bytes; round 1 rewrites the even ones, 2 to 98,
        // with 80 bytes. Each subset makes the open segment give way, and 100 more bytes are then
        // appended to it, so data ends at 2,000 + 148 * 100 = 16,800 bytes.
        for (WORD subset = 1 + round; subset <= 99; subset += 1 + round) {
            std::string payload(40 + 40 * round, static_cast<char>(subset));
            CBlobItem item(subset, payload);
            ASSERT_TRUE(m_file->WriteSubset(item)) << round << "/" << subset;
            expected[subset] = payload;
            const std::string more = Pattern(100, subset);
            ASSERT_EQ(writer->Write(more.data(), 100), CSeqFileSegment::kOpen);
            data += more;
        }
    }
    ASSERT_TRUE(m_file->Commit());
    // A capacity of 100 proves that the free list outgrew its first 50 records while the segment
    // was being written.
    EXPECT_EQ(m_file->GetDirectory()->GetFreeList().GetCapacity(), 100);
    const SDirectoryEntry entry = m_file->GetDirectory()->FindEntry(type);
    EXPECT_EQ(m_file->GetUsedEnd(), std::uint64_t{entry.offset} + entry.length);
    writer.reset();
    m_file.reset();
    m_file = Open("seq.smp", 4, &m_hub);
    ASSERT_TRUE(m_file->IsValid());
    EXPECT_EQ(ReadWhole(type), data);
    for (const auto& [subset, payload] : expected)
        EXPECT_EQ(ReadBack(*m_file, subset), payload) << subset;
}

TEST_F(SeqSegmentTest, ASegmentThatCannotGiveWayStaysWhereItWas) {
    auto writer = Writer();
    const WORD type = writer->GetSubsetType();
    const std::string data = Pattern(3000, 4);
    writer->Write(data.data(), 3000);
    const SDirectoryEntry before = m_file->GetDirectory()->FindEntry(type);
    CBlobItem item(5, std::string(2000, 'i'));
    {
        // The file may grow by 1,000 bytes, too few for the 2,000-byte item. The limit ends with
        // this scope, so the later write has room.
        NPlatform::CFileSizeLimit full(ReadAll(PathOf("seq.smp")).size() + 1000);
        EXPECT_FALSE(m_file->WriteSubset(item));
    }
    EXPECT_EQ(m_file->GetDirectory()->FindEntry(type), before);
    // Type 0 in the result means that the directory has no such entry.
    EXPECT_EQ(m_file->GetDirectory()->FindEntry(5).type, 0);
    EXPECT_TRUE(writer->IsOpen());
    EXPECT_EQ(ReadWhole(type), data);
    // With room again, the subset that failed is written and the save is committed with the
    // segment as it was.
    writer.reset();
    ASSERT_TRUE(m_file->WriteSubset(item));
    ASSERT_TRUE(m_file->Flush());
    m_file.reset();
    m_file = Open("seq.smp", 4, &m_hub);
    ASSERT_TRUE(m_file->IsValid());
    EXPECT_EQ(ReadWhole(type), data);
}

// An open that fails still returns a segment object, closed and carrying its reason, so callers
// check IsOpen or GetReason instead of a null pointer.
TEST_F(SeqSegmentTest, SegmentsThatCannotOpenComeClosedWithTheirReason) {
    auto missing = m_file->OpenReadSegment(FakeUser(1), 3333, false);
    EXPECT_EQ(missing->GetReason(), R::REASON_NO_ENTRY);
    char byte = 0;
    const WORD closed = missing->GetState();
    EXPECT_EQ(missing->Read(&byte, 1), closed);
    EXPECT_EQ(missing->GetLastCount(), 0u);

    auto writer = Writer();
    ASSERT_TRUE(writer->IsOpen());
    auto second = Writer();
    EXPECT_EQ(second->GetReason(), R::REASON_SECOND_WRITER);

    // User 2 is not registered with the hub. The last argument asks for the access check: with
    // true the user is turned away, with false the same segment opens, even while it is being
    // written.
    auto stranger = m_file->OpenReadSegment(FakeUser(2), writer->GetSubsetType(), true);
    EXPECT_EQ(stranger->GetReason(), R::REASON_ACCESS);
    auto unchecked = m_file->OpenReadSegment(FakeUser(2), writer->GetSubsetType(), false);
    EXPECT_TRUE(unchecked->IsOpen());
    // Writing to a read segment closes it.
    unchecked->Write("x", 1);
    EXPECT_EQ(unchecked->GetReason(), R::REASON_STREAM);
}

TEST_F(SeqSegmentTest, AReadOnlyFileGivesNoWriteSegment) {
    {
        auto writer = Writer();
        writer->Write("abc", 3);
    }
    m_file.reset();
    // Mode 1 opens the file for reading, so the registered user is refused for the file's sake and
    // not for lack of access.
    m_file = Open("seq.smp", 1, &m_hub);
    auto writer = Writer();
    EXPECT_EQ(writer->GetReason(), R::REASON_NOT_WRITABLE);
}

TEST_F(SeqSegmentTest, AFullRangeOfTypesGivesReason6) {
    for (WORD i = 0; i < 10; ++i) {
        auto writer = m_file->OpenWriteSegment(FakeUser(1), 1400);
        // Nothing is written, yet each segment keeps its type after its writer has gone. Ten of
        // them use up the range for base 1400.
        ASSERT_TRUE(writer->IsOpen()) << i;
    }
    auto writer = m_file->OpenWriteSegment(FakeUser(1), 1400);
    EXPECT_EQ(writer->GetReason(), R::REASON_NO_TYPE);
}

TEST_F(SeqSegmentTest, UsersWhoLeaveLoseTheirSegmentsAndClosingTheFileClosesTheRest) {
    auto writer = Writer();
    writer->Write("abc", 3);
    m_hub.registered.insert(FakeUser(2));
    auto reader = m_file->OpenReadSegment(FakeUser(2), writer->GetSubsetType(), true);
    ASSERT_TRUE(reader->IsOpen());
    m_file->AddUser();
    m_file->AddUser();
    m_hub.registered.erase(FakeUser(2));
    // Returns the number of users left, 2 - 1 = 1. The release also closes segments whose user is
    // no longer registered: user 2 loses the reader, while user 1 keeps the writer.
    EXPECT_EQ(m_file->ReleaseUser(), 1);
    EXPECT_EQ(reader->GetReason(), R::REASON_ACCESS);
    EXPECT_TRUE(writer->IsOpen());
    // The test still holds the writer when the file goes. The file must close it first, so that
    // the later Write returns kClosed without reaching for a file that no longer exists.
    m_file.reset();
    EXPECT_FALSE(writer->IsOpen());
    EXPECT_EQ(writer->GetState(), CSeqFileSegment::kClosed);
    EXPECT_EQ(writer->Write("d", 1), CSeqFileSegment::kClosed);
}

TEST_F(SeqSegmentTest, RemovingASegmentClosesItsReadersAndFreesItsSpace) {
    WORD type = 0;
    {
        auto writer = Writer();
        type = writer->GetSubsetType();
        writer->Write(Pattern(700).data(), 700);
    }
    // Taken before the removal, since the directory cannot give the place afterwards.
    const SDirectoryEntry entry = m_file->GetDirectory()->FindEntry(type);
    auto reader = m_file->OpenReadSegment(FakeUser(1), type, true);
    m_file->RemoveSubset(type);
    EXPECT_EQ(reader->GetReason(), R::REASON_NO_ENTRY);
    ASSERT_TRUE(m_file->Commit());
    const auto& blocks = m_file->GetDirectory()->GetFreeList().GetBlocks();
    // Free from the commit on, merged with whatever free space touches it.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const SFreeBlock& block) {
        // The block must cover the whole segment, header included; it may be larger after merging.
        return block.offset <= entry.offset && std::uint64_t{entry.offset} + entry.length <= block.End();
    }));
}

// An empty segment is just its 18-byte header, and freed blocks up to 18 bytes apart are merged:
// freeing the subsets on both sides must still leave the segment out of the free list, or the next
// subsets are written over it.
TEST_F(SeqSegmentTest, AnEmptySegmentBetweenTwoRemovedSubsetsIsNeverWrittenOver) {
    CBlobItem before(5, Pattern(500, 5));
    ASSERT_TRUE(m_file->WriteSubset(before));
    {
        auto writer = Writer();
        ASSERT_TRUE(writer->IsOpen());
        ASSERT_EQ(writer->GetSubsetType(), 3100);
        writer->Close(CSeqFileSegment::REASON_NORMAL);
    }
    CBlobItem after(6, Pattern(700, 6));
    ASSERT_TRUE(m_file->WriteSubset(after));
    ASSERT_TRUE(m_file->Commit());
    const SDirectoryEntry segment = m_file->GetDirectory()->FindEntry(3100);
    // These three checks pin the layout the test depends on: subset 5, the 18-byte segment and
    // subset 6 with no space between them. The gap between the two freed subsets is then exactly
    // 18 bytes, the widest that the free list merges.
    ASSERT_EQ(segment.length, 18u);
    ASSERT_EQ(m_file->GetDirectory()->GetEntryEnd(m_file->GetDirectory()->FindEntry(5)), segment.offset);
    ASSERT_EQ(m_file->GetDirectory()->FindEntry(6).offset, segment.offset + 18);

    m_file->RemoveSubset(5);
    m_file->RemoveSubset(6);
    ASSERT_TRUE(m_file->Commit());
    // Two ranges overlap when each starts before the other ends; a block that merely touches the
    // segment is allowed.
    for (const SFreeBlock& block : m_file->GetDirectory()->GetFreeList().GetBlocks())
        EXPECT_FALSE(block.offset < segment.offset + 18 && segment.offset < block.End())
            << "free block {" << block.offset << ", " << block.length << "} over the segment at "
            << segment.offset;

    for (WORD type = 7; type < 10; ++type) {
        CBlobItem big(type, Pattern(15000, type));
        ASSERT_TRUE(m_file->WriteSubset(big));
    }
    ASSERT_TRUE(m_file->Commit());
    m_file.reset();

    auto reader = Open("seq.smp", 1);
    ASSERT_TRUE(reader->IsValid());
    ASSERT_FALSE(reader->IsDamaged());
    // No hub was passed to this Open, so the segment is read with no user and without the access
    // check.
    auto empty = reader->OpenReadSegment(nullptr, 3100, false);
    EXPECT_TRUE(empty->IsOpen());
    EXPECT_EQ(empty->GetDataLength(), 0u);
    for (WORD type = 7; type < 10; ++type)
        EXPECT_EQ(ReadBack(*reader, type), Pattern(15000, type)) << type;
}

// A segment written whole reads like one written piece by piece, and a document that replaces
// its segment at every save reuses the space: the file holds at most two of them, and it loses
// its free tail.
TEST_F(SeqSegmentTest, WholeSegmentsReuseFreedSpaceAndTheFileShrinks) {
    CBlobItem other(5, Pattern(3000, 5));
    ASSERT_TRUE(m_file->WriteSubset(other));
    WORD previous = 0;
    std::uintmax_t settled = 0;
    for (int save = 0; save < 200; ++save) {
        const std::string data = Pattern(46000, save);
        // The new segment is written while the old one is still in place, and both changes take
        // effect with one commit. This is why the file needs room for two.
        const WORD type = m_file->WriteWholeSegment(FakeUser(1), 1100, data);
        ASSERT_NE(type, 0) << save;
        ASSERT_EQ(ReadWhole(type), data);
        // 0 stands for no segment yet, as in the first save.
        if (previous != 0)
            m_file->RemoveSubset(previous);
        ASSERT_TRUE(m_file->Commit()) << save;
        ASSERT_EQ(NContainerCheck::CheckContainerFile(PathOf("seq.smp")), "") << save;
        previous = type;
        // Once the first saves have laid the file out, it no longer grows.
        const std::uintmax_t size = std::filesystem::file_size(PathOf("seq.smp"));
        // The first ten saves set the largest size seen; the 190 after them must stay within it.
        if (save < 10)
            settled = std::max(settled, size);
        else
            ASSERT_LE(size, settled) << save;
    }
    // The old and the new document of a save: at most two segments, two directories and the rest.
    const CDirectory& directory = *m_file->GetDirectory();
    // 46018 is the data with its 18-byte header, and 3005 is the 3,000-byte subset with 5 bytes of
    // its own. Doubling the sum allows for an old and a new copy of each part.
    EXPECT_LT(settled, 2u * (46018 + 3005 + 18 + directory.GetSize()) + 18 + directory.GetSize());
    // Removing the last segment lets the file shrink to what is left.
    m_file->RemoveSubset(previous);
    ASSERT_TRUE(m_file->Commit());
    ASSERT_EQ(NContainerCheck::CheckContainerFile(PathOf("seq.smp")), "");
    // Less than the data of one segment, so the freed tail has really been cut off.
    EXPECT_LT(std::filesystem::file_size(PathOf("seq.smp")), 46000u);
    m_file.reset();
    auto reader = Open("seq.smp", 1);
    ASSERT_TRUE(reader->IsValid());
    EXPECT_FALSE(reader->IsDamaged());
    EXPECT_EQ(ReadBack(*reader, 5), Pattern(3000, 5));
}

TEST_F(SeqSegmentTest, AWholeSegmentIsRefusedWhereAWriteSegmentWouldBe) {
    auto writer = Writer();
    ASSERT_TRUE(writer->IsOpen());
    // 0 is the answer for a refusal. Here the open writer is in the way, later an unregistered
    // user and then data one byte over the maximum.
    EXPECT_EQ(m_file->WriteWholeSegment(FakeUser(1), 1100, "x"), 0);
    writer->Close(CSeqFileSegment::REASON_NORMAL);
    EXPECT_EQ(m_file->WriteWholeSegment(FakeUser(2), 1100, "x"), 0) << "a user without the key";
    EXPECT_EQ(
        m_file->WriteWholeSegment(FakeUser(1), 1100, std::string(CSeqFileSegment::kMaxDataLength + 1, 'x')),
        0);
    const WORD type = m_file->WriteWholeSegment(FakeUser(1), 1100, "whole");
    // The closed writer left an empty segment of type 3100 behind, so 3101 is next; the refused
    // calls took no type.
    EXPECT_EQ(type, 3101);
    ASSERT_TRUE(m_file->Commit());
    m_file.reset();
    auto reader = Open("seq.smp", 1);
    auto segment = reader->OpenReadSegment(nullptr, type, false);
    ASSERT_TRUE(segment->IsOpen());
    std::string data(segment->GetDataLength(), '\0');
    segment->Read(data.data(), static_cast<DWORD>(data.size()));
    EXPECT_EQ(data, "whole");
}

TEST_F(SeqSegmentTest, StreamBuffersCarryDataBothWays) {
    WORD type = 0;
    std::string written;
    {
        auto writer = Writer();
        type = writer->GetSubsetType();
        CSeqSegmentStreambuff buffer(writer, 100); // at least 1,024 bytes
        std::ostream os(&buffer);
        // The lines come to 6,190 bytes, so the buffer spills several times and still holds some
        // bytes at the end.
        for (int i = 0; i < 700; ++i) {
            const std::string line = "line " + std::to_string(i) + "\n";
            os << line;
            written += line;
        }
        // Asked before the flush, so the position must include the bytes still in the buffer.
        EXPECT_EQ(static_cast<std::streamoff>(os.tellp()), static_cast<std::streamoff>(written.size()));
        os.flush();
        EXPECT_TRUE(os.good());
    }
    EXPECT_EQ(m_file->GetDirectory()->FindEntry(type).length, written.size() + 18);

    auto reader = m_file->OpenReadSegment(FakeUser(1), type, true);
    CSeqSegmentStreambuff buffer(reader, 1024);
    std::istream is(&buffer);
    const std::string read{std::istreambuf_iterator<char>(is), std::istreambuf_iterator<char>()};
    EXPECT_EQ(read, written);
    // Reading up to the end of the stream drains the segment, which closes as it would with direct
    // reads.
    EXPECT_EQ(reader->GetReason(), R::REASON_END);
}

TEST_F(SeqSegmentTest, AClosedSegmentFailsTheStreamWritingThroughIt) {
    auto writer = Writer();
    CSeqSegmentStreambuff buffer(writer, 1024);
    std::ostream os(&buffer);
    writer->Close(R::REASON_NORMAL);
    // 3,000 bytes exceed the buffer of 1,024, so the stream has to call on the closed segment. The
    // flush pushes out any remainder, and the refusal must show in the stream state.
    os << std::string(3000, 'x');
    os.flush();
    EXPECT_FALSE(os.good());
}

} // namespace
