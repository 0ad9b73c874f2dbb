/*
 * Checks what a document file of numbered subsets looks like on the disk after writes, removals,
 * commits, rollbacks and plain closes, and how it behaves when its bytes are damaged, the disk is
 * full or a lock is refused. A typical test drives one open file through WriteSubset or
 * RemoveSubset, then Commit or Flush, and afterwards reopens it or compares raw bytes, since the
 * open object alone would not show what landed. Files with special contents are built by hand and
 * patched at known offsets. Two rules run through the cases: until a commit the disk still holds
 * the old document, and space given up in a save is handed out from the next save on. Shown
 * messages collect in m_messages, which a test clears when just the later ones should count.
 */
#include "SubsetFileFixtures.h"
#include "tests/core/ContainerCheck.h"

#include "core/storage/SeqFileSegment.h"
#include "core/storage/SubsetFileImage.h"
#include "platform/runtime/FileLock.h"
#include "support/SpecialFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>

using namespace NSubsetFileTest;

namespace {

// A constant seed makes the 5000 saves repeat exactly, so a failing save number can be reached
// again. The test takes remainders of the raw generator values and uses no distribution class, so
// the sequence does not depend on the standard library in use.
constexpr unsigned kSeededSavesSeed = 62;

// Adds a ready two-subset document to the base fixture. Tests that start from it open a file that
// already has a committed state, which they can compare with what they find later.
class SubsetFileTest : public CSubsetFileTestBase {
protected:
    // A file with subsets 5 and 6 written and committed, closed again.
    void MakeTwoSubsetFile(const std::string& name, const std::string& five = std::string(100, 'a'),
                           const std::string& six = std::string(40, 'b')) {
        // The file object ends with this function, which closes the file and lets the caller open
        // it for writing. A failed ASSERT leaves just this helper, so the calling test would run
        // on.
        auto file = Open(name, 2);
        CBlobItem a(5, five), b(6, six);
        ASSERT_TRUE(file->WriteSubset(a));
        ASSERT_TRUE(file->WriteSubset(b));
        ASSERT_TRUE(file->Commit());
    }
};

// Follows a new file from no file at all, through one uncommitted subset, to the first directory
// that lists it, checking the raw bytes at both stages.
TEST_F(SubsetFileTest, NewFileWritesNothingUntilTheFirstSubset) {
    auto file = Open("new.smp", 2);
    ASSERT_TRUE(file->IsValid());
    EXPECT_EQ(file->GetLastError(), 0);
    EXPECT_FALSE(std::filesystem::exists(PathOf("new.smp")));

    // The first write puts the file on the disk with an empty directory at 32; the subset follows
    // it and belongs to the document only once committed.
    CBlobItem item(5, "hello");
    // Until this call there is no file on the disk. The write has to lay down the 32-byte header
    // and an empty directory first, since the subset's offset depends on both.
    ASSERT_TRUE(file->WriteSubset(item));
    std::string bytes = ReadAll(PathOf("new.smp"));
    // The directory segment takes 18 + 14508 bytes from offset 32 on, so the first subset starts
    // at 14558. The file ends right behind that subset's 18-byte header and its body.
    ASSERT_EQ(bytes.size(), kFirstSubsetAt + 18 + item.GetSize());
    // Twelve magic bytes including their NUL, then the version and two more digits. The length 16
    // is given because the literal holds a NUL, and the literal is split so that the digits after
    // \0 are not read as part of the escape.
    EXPECT_EQ(bytes.substr(0, 16), std::string("^vQVN##&&FS\0"
                                               "0200",
                                               16));
    // The header names the directory by its offset at 24 and its length at 28. That length is the
    // body alone, without the 18 bytes of the segment header.
    EXPECT_EQ(U32At(bytes, 24), 32u);
    EXPECT_EQ(U32At(bytes, 28), kDirectoryLength);
    EXPECT_EQ(bytes.substr(32, 18), SegmentHeaderBytes("SUBSET", 101, kDirectoryLength));
    EXPECT_EQ(bytes[kDirectoryBody], 2);            // directory version
    EXPECT_EQ(U16At(bytes, kDirectoryBody + 1), 0); // nothing committed yet
    EXPECT_EQ(bytes.substr(kFirstSubsetAt, 18),
              SegmentHeaderBytes("SUBSET", 5, static_cast<DWORD>(item.GetSize())));
    EXPECT_EQ(bytes.substr(kFirstSubsetAt + 18), BlobImage(5, "hello"));

    ASSERT_TRUE(file->Flush());
    bytes = ReadAll(PathOf("new.smp"));
    // The flush writes a new directory behind the subset and points the header at it, leaving the
    // one at 32 alone. With a body of 10 bytes the new one starts at 14558 + 18 + 10 = 14586.
    const std::size_t directory = U32At(bytes, 24);
    EXPECT_EQ(directory, kFirstSubsetAt + 18 + item.GetSize());
    // The count stands one byte into the directory body and the entries start at three: two bytes
    // of type, four of offset, four of length. One entry means that a flush does not add the
    // attribute subset, which a commit does.
    EXPECT_EQ(U16At(bytes, directory + 18 + 1), 1); // one entry
    EXPECT_EQ(U16At(bytes, directory + 18 + 3), 5);
    EXPECT_EQ(U32At(bytes, directory + 18 + 5), kFirstSubsetAt);
    EXPECT_EQ(U32At(bytes, directory + 18 + 9), item.GetSize());
    EXPECT_TRUE(m_messages.shown.empty());
}

// The inner block closes the writer before the second open, so everything checked afterwards comes
// from the disk.
TEST_F(SubsetFileTest, SubsetsAndAttributesReadBackAfterReopening) {
    {
        CCatalogueDouble catalogue;
        auto file = Open("doc.smp", 2, nullptr, &catalogue);
        CBlobItem a(5, "first"), b(7, std::string(3000, 'x'));
        ASSERT_TRUE(file->WriteSubset(a));
        ASSERT_TRUE(file->WriteSubset(b));
        CStr kind;
        kind = "Sample";
        file->SetAttribute(FATTR_KIND, kind);
        // This number is read back below as the text 16 of FATTR_STATUS, so the reader has to
        // compare strings.
        file->SetNumericAttribute3(16);
        ASSERT_TRUE(file->Commit());
        // One commit makes one catalogue update, and it carries the attributes as just saved. The
        // writes before it are not announced.
        ASSERT_EQ(catalogue.updates.size(), 1u);
        EXPECT_EQ(catalogue.updates[0].attributes.GetAttributeText(FATTR_KIND), kind);
        EXPECT_NE(catalogue.updates[0].time, 0);
    }
    auto file = Open("doc.smp", 4);
    ASSERT_TRUE(file->IsValid());
    EXPECT_EQ(ReadBack(*file, 5), "first");
    EXPECT_EQ(ReadBack(*file, 7), std::string(3000, 'x'));
    EXPECT_EQ(file->GetAttribute(FATTR_STATUS), CStr(u"16"));
    // Type 100 is listed although the test never wrote it: the commit stores the attributes as a
    // subset of their own.
    EXPECT_EQ(file->GetSubsetTypes(), (std::set<WORD>{5, 7, 100}));
}

// An equal length would make it possible to overwrite the old body in place, but then an
// interrupted save would have destroyed the committed data. The new body therefore has to get
// another offset.
TEST_F(SubsetFileTest, ASameLengthRewriteNeverTouchesTheCommittedBody) {
    MakeTwoSubsetFile("same.smp");
    const std::string before = ReadAll(PathOf("same.smp"));
    auto file = Open("same.smp", 4);
    // Copied by value, because the write below changes the entry in the directory and the old
    // offset is needed to look at the old bytes.
    const SDirectoryEntry entry = file->GetDirectory()->FindEntry(5);
    CBlobItem changed(5, std::string(100, 'z'));
    ASSERT_TRUE(file->WriteSubset(changed));
    EXPECT_NE(file->GetDirectory()->FindEntry(5).offset, entry.offset);
    EXPECT_EQ(ReadBack(*file, 5), std::string(100, 'z'));

    // Until the commit, the disk holds the old document: header, directory and body unchanged.
    const std::string written = ReadAll(PathOf("same.smp"));
    // The offset comes from the image taken before the write, so the comparison covers the old
    // directory segment: its 18-byte header plus the length stored at 28.
    const std::size_t directory = U32At(before, 24);
    EXPECT_TRUE(written.substr(0, 32) == before.substr(0, 32));
    EXPECT_TRUE(written.substr(directory, 18 + U32At(before, 28)) ==
                before.substr(directory, 18 + U32At(before, 28)));
    EXPECT_TRUE(written.substr(entry.offset, 18 + entry.length) ==
                before.substr(entry.offset, 18 + entry.length));
    {
        // A second open for reading goes by the header on the disk, so it still finds the old body
        // while the writer already reads its own new one.
        auto reader = Open("same.smp", 1);
        EXPECT_EQ(ReadBack(*reader, 5), std::string(100, 'a'));
    }
    ASSERT_TRUE(file->Commit());
    auto reader = Open("same.smp", 1);
    EXPECT_EQ(ReadBack(*reader, 5), std::string(100, 'z'));
    EXPECT_EQ(ReadBack(*reader, 6), std::string(40, 'b'));
}

// Follows the old place of a moved subset: not free while the save is open, marked on the disk and
// listed as free after the commit.
TEST_F(SubsetFileTest, ALongerBodyMovesAndLeavesAFreeMark) {
    MakeTwoSubsetFile("grow.smp");
    auto file = Open("grow.smp", 4);
    // Kept by value, since the place the subset leaves is looked at long after the directory has
    // forgotten it.
    const SDirectoryEntry old = file->GetDirectory()->FindEntry(5);
    const auto freeBefore = file->GetDirectory()->GetFreeList().GetBlocks();
    CBlobItem longer(5, std::string(500, 'L'));
    ASSERT_TRUE(file->WriteSubset(longer));
    const SDirectoryEntry moved = file->GetDirectory()->FindEntry(5);
    EXPECT_NE(moved.offset, old.offset);
    EXPECT_EQ(moved.length, longer.GetSize());
    // The old place is free only once a directory without it is on the disk.
    for (const SFreeBlock& block : file->GetDirectory()->GetFreeList().GetBlocks())
        EXPECT_FALSE(block.offset <= old.offset && old.offset < block.End());
    ASSERT_TRUE(file->Commit());
    file.reset();

    const std::string bytes = ReadAll(PathOf("grow.smp"));
    // The free mark replaces the header of the old segment and keeps its body length, so it covers
    // exactly the space that was given up.
    EXPECT_EQ(bytes.substr(old.offset, 18), SegmentHeaderBytes("FREE  ", 1, old.length));
    auto again = Open("grow.smp", 4);
    EXPECT_EQ(ReadBack(*again, 5), std::string(500, 'L'));
    EXPECT_EQ(ReadBack(*again, 6), std::string(40, 'b'));
    const auto& blocks = again->GetDirectory()->GetFreeList().GetBlocks();
    // The block is tested for containing the old segment and not for equality, because
    // neighbouring free space may have been joined to it. The segment is its body length plus 18
    // bytes of header.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const SFreeBlock& block) {
        return block.offset <= old.offset && old.offset + old.length + 18 <= block.End();
    }));
}

// Checks both sides of the commit: a removed subset's space is withheld from a write in the same
// save and offered to a write in the next one.
TEST_F(SubsetFileTest, FreedSpaceIsReusedFirstFitFromTheNextSaveOn) {
    MakeTwoSubsetFile("reuse.smp");
    auto file = Open("reuse.smp", 4);
    const SDirectoryEntry five = file->GetDirectory()->FindEntry(5);
    file->RemoveSubset(5);
    // An entry of type 0 is the answer for a subset that is not listed, which is why 0 cannot be
    // the type of a real one.
    EXPECT_EQ(file->GetDirectory()->FindEntry(5).type, 0);
    // Not within the save that gave it up: the document on the disk still has subset 5 there.
    CBlobItem early(8, "tiny");
    ASSERT_TRUE(file->WriteSubset(early));
    EXPECT_NE(file->GetDirectory()->FindEntry(8).offset, five.offset);
    ASSERT_TRUE(file->Commit());
    // From the commit on it is free space like any other, handed out first fit.
    const auto& blocks = file->GetDirectory()->GetFreeList().GetBlocks();
    // The sum is made in 64 bits, so offset plus length cannot wrap around.
    EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](const SFreeBlock& block) {
        return block.offset <= five.offset && std::uint64_t{five.offset} + five.length + 18 <= block.End();
    }));
    // Read out before the next write, because blocks refers to the live list and the write takes
    // space from it. The new segment needs 18 + 5 + 4 = 27 bytes, so the first block is expected
    // to hold it.
    const DWORD firstFit = blocks.front().offset;
    CBlobItem small(9, "tiny");
    ASSERT_TRUE(file->WriteSubset(small));
    EXPECT_EQ(file->GetDirectory()->FindEntry(9).offset, firstFit);
    ASSERT_TRUE(file->Commit());
    file.reset();
    auto again = Open("reuse.smp", 4);
    EXPECT_EQ(ReadBack(*again, 9), "tiny");
    EXPECT_EQ(ReadBack(*again, 6), std::string(40, 'b'));
    EXPECT_EQ(again->GetSubsetTypes().count(5), 0u);
}

// The commit has added the attributes as type 100, so the call has two subsets to remove, 100 and
// 150. The limit itself belongs to the removed range.
TEST_F(SubsetFileTest, RemoveSubsetsFrom100KeepsTheDataSubsets) {
    auto file = Open("strip.smp", 2);
    CBlobItem a(5, "a"), b(150, "b");
    ASSERT_TRUE(file->WriteSubset(a));
    ASSERT_TRUE(file->WriteSubset(b));
    ASSERT_TRUE(file->Commit());
    file->RemoveSubsetsFrom100();
    EXPECT_EQ(file->GetSubsetTypes(), (std::set<WORD>{5}));
}

// One patch of a hand-made file: the bytes overwrite the image from the given offset on and leave
// its length alone, so the directory and the subset behind the header stay where they were.
struct SHeaderCase {
    const char* name;
    std::size_t at;
    std::string bytes;
    bool opens;
};

class SubsetFileHeaderTest : public CSubsetFileTestBase, public ::testing::WithParamInterface<SHeaderCase> {};

// Checks that a header is either accepted, with the subset readable, or refused with ERR_INVALID.
// Neither outcome may show a message.
TEST_P(SubsetFileHeaderTest, OnlyKnownMagicsAndVersionsOpen) {
    std::string file = HandMadeFile({{5, BlobImage(5, "x")}});
    file.replace(GetParam().at, GetParam().bytes.size(), GetParam().bytes);
    WriteAll(PathOf("h.smp"), file);
    auto opened = Open("h.smp", 4);
    EXPECT_EQ(opened->IsValid(), GetParam().opens);
    if (GetParam().opens) {
        EXPECT_EQ(ReadBack(*opened, 5), "x");
    } else {
        // A refusal leaves no open stream behind, so the caller has just the error to look at.
        EXPECT_EQ(opened->GetLastError(), NSubsetFile::ERR_INVALID);
        EXPECT_FALSE(opened->IsOpen());
    }
    EXPECT_TRUE(m_messages.shown.empty());
}

// The magic takes bytes 0 to 11 including its NUL, the version 12 and 13, and two further digits
// 14 and 15. The legacy magic is given with length 12 to bring its own NUL; the shorter texts
// leave the NUL at 11 in place.
INSTANTIATE_TEST_SUITE_P(
    Headers, SubsetFileHeaderTest,
    ::testing::Values(SHeaderCase{"current", 0, "^vQVN##&&FS", true},
                      SHeaderCase{"legacyMagic", 0, std::string("C++ IS GOOD\0", 12), true},
                      SHeaderCase{"otherMagic", 0, "^vQVN##&&FX", false},
                      SHeaderCase{"magicWithoutNul", 11, "!", false},
                      SHeaderCase{"version03", 12, "03", false}, SHeaderCase{"reserved01", 14, "01", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Writing to a file with the old header must not turn it into a new one, while the directory does
// change its form.
TEST_F(SubsetFileTest, HeaderVersion01OpensAndKeepsItsHeaderWhenWritten) {
    // Version-01 files carry a directory of version 1 with 60 slots and no free list.
    WriteAll(PathOf("old.smp"), HandMadeFile({{5, BlobImage(5, "old")}}, "01", 1));
    {
        auto file = Open("old.smp", 4);
        ASSERT_TRUE(file->IsValid());
        EXPECT_EQ(ReadBack(*file, 5), "old");
        CBlobItem b(6, "new");
        ASSERT_TRUE(file->WriteSubset(b));
        ASSERT_TRUE(file->Flush());
    }
    const std::string bytes = ReadAll(PathOf("old.smp"));
    // The header stays at 01 although the directory it points to now has the current length, so
    // both forms of directory can stand behind a version-01 header.
    EXPECT_EQ(bytes.substr(12, 4), "0100");
    // The directory moved, being written in the current form now.
    EXPECT_EQ(U32At(bytes, 28), kDirectoryLength);
    auto file = Open("old.smp", 4);
    ASSERT_TRUE(file->IsValid());
    EXPECT_EQ(ReadBack(*file, 5), "old");
    EXPECT_EQ(ReadBack(*file, 6), "new");
    // Its free list is not read back: the space of the old directory stays unused.
    EXPECT_TRUE(file->GetDirectory()->GetFreeList().GetBlocks().empty());
}

// Fourteen bytes hold the magic and the version, but end before the directory's offset and length,
// so there is nothing to look the subsets up with.
TEST_F(SubsetFileTest, ATruncatedHeaderIsRefusedQuietly) {
    WriteAll(PathOf("short.smp"), std::string("^vQVN##&&FS\0"
                                              "02",
                                              14));
    auto file = Open("short.smp", 4);
    EXPECT_FALSE(file->IsValid());
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_INVALID);
    EXPECT_TRUE(m_messages.shown.empty());
}

// A pipe, a socket or a link to a device opened as a document, in each mode, is refused at once with
// the error that says what it is; nothing waits for a writer of the pipe or reads the device.
TEST_F(SubsetFileTest, APipeASocketAndADeviceAreRefusedAtOnceInEveryMode) {
    ASSERT_TRUE(NSpecialFiles::Make(m_home.Path()));
    for (int mode : {1, 2, 3}) {
        for (const std::string& name : NSpecialFiles::Names()) {
            SCOPED_TRACE(name + " in mode " + std::to_string(mode));
            // Each open has to add exactly one message, so what the round before showed must go
            // first.
            m_messages.shown.clear();
            // Started before the open, because opening a pipe that has no writer can block. Stop
            // tells afterwards whether the open had to be waited for.
            NSpecialFiles::CPipeWatchdog watchdog(PathOf("PIPE.SMP"));
            auto file = Open(name, mode);
            EXPECT_FALSE(watchdog.Stop()) << "the open waited for a writer of the pipe";
            EXPECT_FALSE(file->IsValid());
            EXPECT_FALSE(file->IsOpen());
            EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_NOT_A_FILE);
            ASSERT_EQ(m_messages.shown.size(), 1u);
            const CStr& said = m_messages.shown[0].second;
            // The message must name the file by its display path and say what kind of thing it is,
            // since the error number alone tells the user neither.
            EXPECT_GE(said.Find(Spec(name).GetDisplayPath()), 0) << said;
            EXPECT_GE(said.Find(CStr(u"a pipe, a socket or a device")), 0) << said;
        }
    }
}

// The directory has 1410 slots, so a count of 1411 would make a reader run past the entries into
// the free list behind them. Here the open is refused as a whole, unlike a single bad entry, which
// is dropped.
TEST_F(SubsetFileTest, ADirectoryCountPastItsSlotsFailsTheOpen) {
    std::string bytes = HandMadeFile({{5, BlobImage(5, "x")}});
    PutU16(bytes, kDirectoryBody + 1, 1411);
    WriteAll(PathOf("count.smp"), bytes);
    auto file = Open("count.smp", 4);
    EXPECT_FALSE(file->IsValid());
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_INVALID);
}

// One way to spoil a directory entry. The function patches the finished image, so the damaged
// entry stands in an otherwise well-formed file.
struct SBadEntryCase {
    const char* name;
    std::function<void(std::string&)> damage; // of the entry of subset 6, the second one
};

class SubsetFileBadEntryTest : public CSubsetFileTestBase,
                               public ::testing::WithParamInterface<SBadEntryCase> {};

// A single bad entry costs its own subset and the right to write, not the whole file. With an
// entry dropped, the writer could no longer tell which bytes are in use, so it must not hand any
// out.
TEST_P(SubsetFileBadEntryTest, OpensReadOnlyWithTheSoundEntriesAndSaysSo) {
    std::string bytes = HandMadeFile({{5, BlobImage(5, "xxxxxxxxxx")}, {6, BlobImage(6, "y")}});
    GetParam().damage(bytes);
    WriteAll(PathOf("entry.smp"), bytes);
    const std::string before = ReadAll(PathOf("entry.smp"));
    {
        auto file = Open("entry.smp", 4);
        ASSERT_TRUE(file->IsValid());
        EXPECT_TRUE(file->IsReadOnly());
        EXPECT_TRUE(file->IsDamaged());
        EXPECT_EQ(ReadBack(*file, 5), "xxxxxxxxxx");
        EXPECT_EQ(file->GetSubsetTypes().count(6), 0u);
        // The user is told once at the open, with the file's name in the text, because several
        // documents may be open.
        ASSERT_EQ(m_messages.shown.size(), 1u);
        EXPECT_NE(m_messages.shown[0].second.Value().find(Spec("entry.smp").GetFileName().Value()),
                  std::u16string::npos);
        CBlobItem item(7, "z");
        EXPECT_FALSE(file->WriteSubset(item));
    }
    // Compared after the file is closed, so the check covers the refused write and the close
    // alike.
    EXPECT_EQ(ReadAll(PathOf("entry.smp")), before);
}

// Entries are ten bytes, so +10 reaches the second one and +2 its offset field. The file is about
// 14600 bytes long: offset 100000 lies past its end, 40 falls into the directory segment that
// starts at 32, and kFirstSubsetAt + 5 into the segment of subset 5. In the duplicate case the
// first entry keeps the type.
INSTANTIATE_TEST_SUITE_P(
    Damage, SubsetFileBadEntryTest,
    ::testing::Values(
        SBadEntryCase{"BeyondTheFile", [](std::string& b) { PutU32(b, kEntriesAt + 10 + 2, 100000); }},
        SBadEntryCase{"OverTheDirectory", [](std::string& b) { PutU32(b, kEntriesAt + 10 + 2, 40); }},
        SBadEntryCase{
            "OverlapsAnother",
            [](std::string& b) { PutU32(b, kEntriesAt + 10 + 2, static_cast<DWORD>(kFirstSubsetAt + 5)); }},
        SBadEntryCase{"TypeZero", [](std::string& b) { PutU16(b, kEntriesAt + 10, 0); }},
        SBadEntryCase{"Duplicate", [](std::string& b) { PutU16(b, kEntriesAt + 10, 5); }}),
    [](const auto& info) { return std::string(info.param.name); });

// A free block that overlaps a listed subset would let a later write destroy it, so the block is
// dropped when the file is opened. The file itself stays writable.
TEST_F(SubsetFileTest, AFreeBlockOverAnotherSubsetIsDroppedAndNeverHandedOut) {
    std::string bytes = HandMadeFile({{5, BlobImage(5, std::string(200, 'k'))}});
    // One free block claimed over the live subset 5.
    PutU16(bytes, kFreeListAt + 3, 3);
    // The count of 3 includes the opening and the closing record, so the one real block is the
    // second record, 8 bytes on, with its offset first and its length 4 bytes later. The closing
    // record has to follow it directly.
    PutU32(bytes, kFreeListAt + 5 + 8, static_cast<std::uint32_t>(kFirstSubsetAt));
    PutU32(bytes, kFreeListAt + 5 + 12, 150);
    PutU32(bytes, kFreeListAt + 5 + 16, 0x7FFFFFFF);
    WriteAll(PathOf("free.smp"), bytes);
    auto file = Open("free.smp", 4);
    ASSERT_TRUE(file->IsValid());
    EXPECT_TRUE(file->GetDirectory()->GetFreeList().GetBlocks().empty());
    // The new segment takes 18 + 5 + 18 = 41 bytes and would fit into the claimed 150, so taking
    // the block from the list would show as a damaged subset 5.
    CBlobItem other(6, "must not land on 5");
    ASSERT_TRUE(file->WriteSubset(other));
    EXPECT_EQ(ReadBack(*file, 5), std::string(200, 'k'));
}

// A length is kept twice, in the directory entry and in the segment's own header. When they
// differ, neither can be believed, so the read fails instead of picking one.
TEST_F(SubsetFileTest, ASegmentLengthThatDisagreesWithTheDirectoryIsReported) {
    std::string bytes = HandMadeFile({{5, BlobImage(5, "payload")}});
    // The length field is the last four of the header's 18 bytes. The directory still says 12 for
    // this body, 5 bytes and the 7 of the payload.
    PutU32(bytes, kFirstSubsetAt + 14, 999);
    WriteAll(PathOf("len.smp"), bytes);
    CCatalogueDouble catalogue;
    auto file = Open("len.smp", 4, nullptr, &catalogue);
    ASSERT_TRUE(file->IsValid());
    m_messages.shown.clear();
    catalogue.defaultReads.clear(); // the file has no attribute subset of its own
    CBlobItem item(5, "stale");
    EXPECT_EQ(file->ReadItem(item), 0);
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_SEGMENT);
    EXPECT_EQ(m_messages.shown.size(), 1u);
    // After its own failure the file asks the catalogue for the default version of the same type.
    // With no payload there, the error of the file stands.
    EXPECT_EQ(catalogue.defaultReads, std::vector<WORD>{5});

    // The default file may stand in for the unreadable subset.
    catalogue.defaultPayload = BlobImage(5, "from default");
    // A body from the default file is parsed into the item as if it came from the document, and
    // the call reports success.
    EXPECT_NE(file->ReadItem(item), 0);
    EXPECT_EQ(item.payload, "from default");
}

// A document reading its parts holds the file's reports: each unreadable part is noted with its
// own reason and told by nobody, so that the document can tell it once; a part read well again
// forgets its reason, and the hold ends with its scope.
TEST_F(SubsetFileTest, AHeldReadNotesEachUnreadablePartWithItsReasonAndReportsNothing) {
    std::string bytes = HandMadeFile({{5, BlobImage(5, "payload")}, {6, BlobImage(6, "other")}});
    PutU32(bytes, kFirstSubsetAt + 14, 999);
    WriteAll(PathOf("held.smp"), bytes);
    auto file = Open("held.smp", 3);
    ASSERT_TRUE(file->IsValid());
    m_messages.shown.clear();
    CBlobItem five(5, ""), six(6, ""), missing(7, "");
    {
        // Two holds overlap here, as when one reading function calls another. Reports must stay
        // held until both have ended.
        const CHeldReadReports outer(file.get());
        const CHeldReadReports inner(file.get());
        EXPECT_EQ(file->ReadItem(five), 0);
        // Reading the same bad part twice must not note it twice: the types are kept as a set.
        EXPECT_EQ(file->ReadItem(five), 0);
        EXPECT_NE(file->ReadItem(six), 0);
        EXPECT_EQ(file->ReadItem(missing), 0);
    }
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(file->GetUnreadableTypes(), std::set<WORD>{5});
    EXPECT_EQ(file->GetReadError(5), NSubsetFile::ERR_SEGMENT);
    EXPECT_EQ(file->GetReadError(6), 0);
    EXPECT_EQ(file->GetReadError(7), 0) << "a part the file does not have is no damage";
    // The last error still follows the most recent failing read, here that of the missing type 7,
    // while the noted reasons are kept by type. A caller that wants the reason for a part has to
    // ask by that part's type.
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_NOT_FOUND);
    EXPECT_EQ(six.payload, "other");

    // Unheld, the failure is reported as before.
    EXPECT_EQ(file->ReadItem(five), 0);
    EXPECT_EQ(m_messages.shown.size(), 1u);
    // A holder for no file has to be accepted too, so that a caller without a file needs no branch
    // of its own.
    const CHeldReadReports none(nullptr);
}

// A stream that goes to a place but cannot tell where it ends, so cannot tell what remains:
// segments are read in bounded chunks as the bytes arrive.
class CNoEndBuf : public std::streambuf {
public:
    explicit CNoEndBuf(std::string bytes) : m_bytes(std::move(bytes)) {
        // The whole text is the read area from the start, so reading never has to refill it, and
        // the inherited refill reports the end of the stream.
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data() + m_bytes.size());
    }

protected:
    // Serves positions counted from the start or from the current place and refuses those counted
    // from the end. Asking for the current position is a move by 0 from the current place, so that
    // still works.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        if (dir == std::ios_base::end)
            return pos_type(off_type(-1));
        const off_type at = offset + (dir == std::ios_base::cur ? gptr() - eback() : 0);
        // A target outside the text fails without moving. A target equal to the size is allowed
        // and leaves nothing to read.
        if (!(which & std::ios_base::in) || at < 0 || at > egptr() - eback())
            return pos_type(off_type(-1));
        // Only the read pointer moves; start and end of the area stay, so a later move can go
        // back.
        setg(eback(), eback() + at, egptr());
        return pos_type(at);
    }
    // Both ways of seeking have to agree, so an absolute position is passed on as an offset from
    // the start.
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    std::string m_bytes;
};

// One segment read where it starts: from a file whole, its body cut short by the end of the file,
// a header that names another length, and from a stream that cannot tell its length.
TEST_F(SubsetFileTest, ASegmentReadsWholeAndAShortOneIsReportedWithoutReadingOn) {
    const std::string body = BlobImage(5, std::string(300, 'p'));
    std::ostringstream headerStream(std::ios::binary);
    CSegmentHeader header;
    header.type = 5;
    header.length = static_cast<DWORD>(body.size());
    ASSERT_TRUE(header.Write(headerStream));
    // Seven foreign bytes stand in front, so a reader that ignored the given offset would find no
    // header. The segment is 18 + 305 bytes, which makes 330 with the lead.
    const std::string segment = std::string(7, 'x') + headerStream.str() + body;
    struct SCase {
        const char* name;
        std::string bytes;
        DWORD length;
        bool seekable;
        int error;
    };
    // The cases change one thing at a time: the last body byte is missing, the directory's length
    // says 306 where the header says 305, or the stream cannot report its end.
    const SCase cases[] = {
        {"whole", segment, header.length, true, 0},
        {"cut short", segment.substr(0, segment.size() - 1), header.length, true, NSubsetFile::ERR_SEGMENT},
        {"other length", segment, header.length + 1, true, NSubsetFile::ERR_SEGMENT},
        {"whole, no end to tell", segment, header.length, false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        WriteAll(PathOf("segment.bin"), c.bytes);
        std::ifstream file(PathOf("segment.bin"), std::ios::binary);
        CNoEndBuf endless(c.bytes);
        std::istream stream(&endless);
        CBlobItem item(5, "stale");
        // Both streams hold the same bytes, but from the file the reader can learn what remains
        // before it reads, and from the other it finds the end just by reaching it. The whole
        // segment must read the same either way.
        const int error = c.seekable ? ReadSubsetSegment(file, 5, 7, c.length, item)
                                     : ReadSubsetSegment(stream, 5, 7, c.length, item);
        EXPECT_EQ(error, c.error);
        // Only a good read has a defined payload here. After a failure the test looks at the error
        // and says nothing about what the item holds.
        if (c.error == 0) {
            EXPECT_EQ(item.payload, std::string(300, 'p'));
        }
    }
}

// Asking for a subset the file does not have is an ordinary question, so it sets the error and
// shows nothing. Callers tell it from damage by the error number.
TEST_F(SubsetFileTest, AMissingSubsetIsError1001WithoutAMessage) {
    MakeTwoSubsetFile("miss.smp");
    auto file = Open("miss.smp", 4);
    EXPECT_EQ(file->GetLastError(), 0);
    m_messages.shown.clear();
    CBlobItem item(42);
    EXPECT_EQ(file->ReadItem(item), 0);
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_NOT_FOUND);
    EXPECT_TRUE(m_messages.shown.empty());
}

// Feeds spoiled images to open, read and write. Most results are open to either outcome; what is
// demanded is that nothing crashes and that a write reported as successful can be read back.
TEST_F(SubsetFileTest, RandomDamageNeverCrashes) {
    MakeTwoSubsetFile("fuzz.smp", "alpha", std::string(300, 'q'));
    const std::string good = ReadAll(PathOf("fuzz.smp"));
    std::mt19937 random(1234);
    for (int round = 0; round < 150; ++round) {
        std::string bytes = good;
        const int flips = 1 + static_cast<int>(random() % 6);
        for (int i = 0; i < flips; ++i) {
            // Mostly where the structure is: the header, the directory's counts, entries and free list.
            const std::size_t spots[] = {random() % 32, kDirectoryBody + random() % 40,
                                         kFreeListAt + random() % 40, random() % bytes.size()};
            // The four places are drawn for every change and one is chosen, so three of four
            // changes hit the structures and one may hit anything. With the constant seed each
            // round damages the same bytes in every run.
            bytes[spots[random() % 4]] = static_cast<char>(random());
        }
        // Every tenth round also cuts the file, down to nothing if the remainder is 0. The cut
        // comes after the changes, because these index into the full length.
        if (round % 10 == 0)
            bytes.resize(random() % bytes.size());
        WriteAll(PathOf("fuzz.smp"), bytes);
        auto file = Open("fuzz.smp", 4);
        if (!file->IsValid())
            continue;
        for (WORD type : file->GetSubsetTypes()) {
            CBlobItem item(type);
            // The result is left unchecked on purpose of the check itself: a damaged subset may
            // fail to read, and that counts as correct behaviour.
            file->ReadItem(item);
        }
        CBlobItem added(8, std::string(64, 'n'));
        if (file->WriteSubset(added)) {
            EXPECT_EQ(ReadBack(*file, 8), std::string(64, 'n'));
        }
    }
}

// Modes 1 and 3 open the file for reading. A refused write there sets an error and stays silent,
// and a commit is refused as well instead of passing as an empty one.
TEST_F(SubsetFileTest, WritingToAReadOnlyFileFailsWith13AndNoMessage) {
    MakeTwoSubsetFile("ro.smp");
    const std::string before = ReadAll(PathOf("ro.smp"));
    for (int mode : {1, 3}) {
        auto file = Open("ro.smp", mode);
        ASSERT_TRUE(file->IsValid());
        EXPECT_TRUE(file->IsReadOnly());
        CBlobItem item(5, "changed");
        EXPECT_FALSE(file->WriteSubset(item));
        EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_READ_ONLY);
        EXPECT_FALSE(file->Commit());
    }
    EXPECT_TRUE(m_messages.shown.empty());
    EXPECT_EQ(ReadAll(PathOf("ro.smp")), before);
}

// Modes 1 and 4 need an existing file. Mode 2 may create one, but not the folder it should stand
// in, so all three opens fail with the same error and one message each.
TEST_F(SubsetFileTest, AMissingFileIsError2) {
    for (int mode : {1, 4}) {
        auto file = Open("absent.smp", mode);
        EXPECT_FALSE(file->IsValid());
        EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_NO_FILE);
    }
    auto inMissingFolder = Open("nofolder/new.smp", 2);
    EXPECT_FALSE(inMissingFolder->IsValid());
    EXPECT_EQ(inMissingFolder->GetLastError(), NSubsetFile::ERR_NO_FILE);
    EXPECT_EQ(m_messages.shown.size(), 3u);
}

// The directory entry and the space are settled from GetSize before the body is written, so a body
// of another length would leave a wrong entry or run into its neighbour. The mismatch has to be
// found after writing and the write taken back.
TEST_F(SubsetFileTest, ABodyThatBreaksItsSizePromiseIsNotWritten) {
    MakeTwoSubsetFile("promise.smp");
    const std::string before = ReadAll(PathOf("promise.smp"));
    auto file = Open("promise.smp", 4);
    CBlobItem shorter(5, std::string(100, 'S'));
    // The body still writes its 100 characters but announces three more, so the segment would end
    // in bytes that nobody wrote.
    shorter.sizeDelta = 3; // promises more than it writes
    EXPECT_FALSE(file->WriteSubset(shorter));
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_SIZE);
    CBlobItem longer(6, std::string(40, 'L'));
    longer.sizeDelta = -10; // writes more than it promised: in place it would run into the next segment
    EXPECT_FALSE(file->WriteSubset(longer));
    CBlobItem nothing(7, "n");
    // Writing nothing at all is caught by the same size check, even for a type the file did not
    // have before.
    nothing.writeNothing = true;
    EXPECT_FALSE(file->WriteSubset(nothing));
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_SIZE);
    file.reset();
    // The file is closed first, because closing is what has to take back the bytes of the failed
    // writes.
    EXPECT_EQ(ReadAll(PathOf("promise.smp")), before);
    // The count is checked when message 1396 has a text, that is, when the message texts are there
    // to be shown.
    if (!CStr(UINT{1396}).IsEmpty()) {
        // Message 1396 twice and 1399 once, each naming the file.
        EXPECT_EQ(m_messages.shown.size(), 3u);
    }
}

TEST_F(SubsetFileTest, ABodyWriterThatFailsHalfWayLeavesTheFileAsItWas) {
    MakeTwoSubsetFile("half.smp");
    const std::string before = ReadAll(PathOf("half.smp"));
    auto file = Open("half.smp", 4);
    // One size equals the old body and one exceeds it, so the failure is tried both for a rewrite
    // of equal length and for one that needs more room.
    for (int size : {100, 400}) {
        CBlobItem failing(5, std::string(size, 'F'));
        failing.failAfter = 30;
        EXPECT_FALSE(file->WriteSubset(failing));
        EXPECT_NE(file->GetLastError(), 0);
    }
    // The directory must still point at the old body while the file is open, not just after the
    // next open.
    EXPECT_EQ(ReadBack(*file, 5), std::string(100, 'a'));
    file.reset();
    EXPECT_EQ(ReadAll(PathOf("half.smp")), before);
}

TEST_F(SubsetFileTest, AWriteThatRunsOutOfSpaceLeavesTheOldDataReadable) {
    MakeTwoSubsetFile("full.smp");
    const std::string before = ReadAll(PathOf("full.smp"));
    auto file = Open("full.smp", 4);
    // Entries and blocks are copied, so that the comparison below is with the state before the
    // failed writes and not with the live lists.
    const std::vector<SDirectoryEntry> entries = file->GetDirectory()->GetEntries();
    const std::vector<SFreeBlock> blocks = file->GetDirectory()->GetFreeList().GetBlocks();
    {
        // The disk is full: the file cannot grow by a byte, and no free block is big enough.
        NPlatform::CFileSizeLimit full(before.size());
        // With its header the segment needs 18 + 5 + 15000 = 15023 bytes. The place of the first
        // directory, 18 + 14508 = 14526 bytes, cannot hold it, so the write has to extend the file
        // and fails.
        CBlobItem longer(5, std::string(15000, 'G'));
        EXPECT_FALSE(file->WriteSubset(longer));
        EXPECT_NE(file->GetLastError(), 0);
        CBlobItem added(9, std::string(16000, 'H'));
        EXPECT_FALSE(file->WriteSubset(added));
    }
    // A failed write has to give back the space it had reserved, or the lists would drift further
    // from the disk with every attempt.
    EXPECT_EQ(file->GetDirectory()->GetEntries(), entries);
    EXPECT_EQ(file->GetDirectory()->GetFreeList().GetBlocks(), blocks);
    EXPECT_EQ(ReadBack(*file, 5), std::string(100, 'a'));
    EXPECT_EQ(ReadBack(*file, 6), std::string(40, 'b'));

    // Once there is room again, the same writes go through.
    CBlobItem longer(5, std::string(15000, 'G'));
    // Both types that failed are written again before the commit. A failed type that had no later
    // success would keep the commit from going through.
    EXPECT_TRUE(file->WriteSubset(longer));
    CBlobItem added(9, "added");
    EXPECT_TRUE(file->WriteSubset(added));
    EXPECT_TRUE(file->Commit());
    file.reset();
    auto again = Open("full.smp", 4);
    ASSERT_TRUE(again->IsValid());
    EXPECT_EQ(ReadBack(*again, 5), std::string(15000, 'G'));
    EXPECT_EQ(ReadBack(*again, 6), std::string(40, 'b'));
}

// Only a commit makes writes part of the document: a file closed without one is on the disk byte for
// byte as it was, whatever went into its free space or past its end meanwhile.
TEST_F(SubsetFileTest, ClosingWithoutACommitLeavesTheFileByteForByte) {
    MakeTwoSubsetFile("closed.smp");
    {
        // A save that moves subset 5, so that its old place is free space inside the file.
        auto file = Open("closed.smp", 4);
        // The grown body needs a new place, so the commit leaves the 123 bytes of the old segment,
        // 18 + 105, as free space in front of the next subset.
        CBlobItem moved(5, std::string(300, 'm'));
        ASSERT_TRUE(file->WriteSubset(moved));
        ASSERT_TRUE(file->Commit());
    }
    const std::string before = ReadAll(PathOf("closed.smp"));
    {
        auto file = Open("closed.smp", 4);
        ASSERT_FALSE(file->GetDirectory()->GetFreeList().GetBlocks().empty());
        CBlobItem inside(6, "into the freed space");
        ASSERT_TRUE(file->WriteSubset(inside));
        // An offset below the old file size shows that the body went into free space inside the
        // file, which is the harder case: cutting the file back to its old length would not undo
        // it.
        EXPECT_LT(file->GetDirectory()->FindEntry(6).offset, before.size());
        CBlobItem behind(7, std::string(5000, 'n'));
        ASSERT_TRUE(file->WriteSubset(behind));
        file->RemoveSubset(5);
        CStr description;
        description = "never saved";
        file->SetAttribute(FATTR_DESCRIPTION, description);
        // Shows that the disk really has changed by now, so the equality after the close proves
        // that the bytes were put back and not merely never written.
        ASSERT_NE(ReadAll(PathOf("closed.smp")), before);
    }
    EXPECT_TRUE(ReadAll(PathOf("closed.smp")) == before);
    auto again = Open("closed.smp", 1);
    EXPECT_EQ(ReadBack(*again, 5), std::string(300, 'm'));
    EXPECT_EQ(ReadBack(*again, 6), std::string(40, 'b'));
    // Neither the new subset nor the removal survives: type 7 is unknown again and type 5 is still
    // there.
    EXPECT_EQ(again->GetSubsetTypes().count(7), 0u);
}

// A save whose subset could not be written on a full disk is not committed, not even in part, until
// that subset is written; its error is told once. Undone, it gives the file its bytes back and the
// open file reads the old document again; tried again with room, it lands whole.
TEST_F(SubsetFileTest, ASaveThatLostASubsetIsNeverCommittedAndUndoneGivesTheFileBack) {
    MakeTwoSubsetFile("full.smp");
    {
        auto file = Open("full.smp", 4);
        CBlobItem moved(5, std::string(300, 'm'));
        ASSERT_TRUE(file->WriteSubset(moved));
        ASSERT_TRUE(file->Commit());
    }
    const std::string before = ReadAll(PathOf("full.smp"));
    auto file = Open("full.smp", 4);
    const std::vector<SDirectoryEntry> entries = file->GetDirectory()->GetEntries();
    CBlobItem inside(6, "into the freed space");
    CBlobItem grown(5, std::string(20000, 'G'));
    m_messages.shown.clear();
    {
        // Room for part of the grown subset only.
        NPlatform::CFileSizeLimit full(before.size() + 4000);
        ASSERT_TRUE(file->WriteSubset(inside));
        EXPECT_FALSE(file->WriteSubset(grown));
        // The failure is remembered by the file itself. The commit checks it, so a caller that
        // ignored the result of the write still cannot save half a document.
        EXPECT_TRUE(file->HasFailedWrite());
        EXPECT_FALSE(file->Commit());
    }
    // The limit is gone here, so the refusal comes from the remembered failure and not from the
    // disk.
    EXPECT_FALSE(file->Flush()) << "committed without the subset that failed";
    // The write that failed has told the user already, so the refused commit and flush add no
    // message of their own.
    EXPECT_EQ(m_messages.shown.size(), 1u);
    EXPECT_NE(file->GetLastError(), 0);
    // Undoing puts the old bytes, the directory and the free space back and forgets the failed
    // write, after which the same open file can be used for another try.
    file->Rollback();
    EXPECT_FALSE(file->HasFailedWrite());
    EXPECT_TRUE(ReadAll(PathOf("full.smp")) == before);
    EXPECT_EQ(file->GetDirectory()->GetEntries(), entries);
    EXPECT_EQ(ReadBack(*file, 5), std::string(300, 'm'));
    EXPECT_EQ(ReadBack(*file, 6), std::string(40, 'b'));

    // The same items are written again on the same open file, so the second try depends on the
    // rollback having restored offsets and free blocks completely.
    ASSERT_TRUE(file->WriteSubset(inside));
    ASSERT_TRUE(file->WriteSubset(grown));
    ASSERT_TRUE(file->Commit());
    file.reset();
    auto again = Open("full.smp", 1);
    EXPECT_EQ(ReadBack(*again, 5), std::string(20000, 'G'));
    EXPECT_EQ(ReadBack(*again, 6), "into the freed space");
}

// What a save has to commit of the attributes: those changed in memory, and known ones the file
// does not hold yet, through a rollback too, until a commit writes them.
TEST_F(SubsetFileTest, AttributesAreUncommittedWhileChangedOrKnownButNotHeld) {
    MakeTwoSubsetFile("attrs.smp");
    auto file = Open("attrs.smp", 4);
    EXPECT_FALSE(file->HasUncommittedAttributes());
    // A plain change exists in memory alone, so a rollback drops it and the attribute reads as
    // empty again, as in the file.
    file->SetAttribute(FATTR_KIND, CStr(u"changed"));
    EXPECT_TRUE(file->HasUncommittedAttributes());
    file->Rollback();
    EXPECT_FALSE(file->HasUncommittedAttributes()) << "the rollback put the file's own back";
    EXPECT_TRUE(file->GetAttribute(FATTR_KIND).IsEmpty());

    // A known attribute is not undone by a rollback. It stays set and stays uncommitted until a
    // commit has stored it, which the reopened file confirms at the end.
    file->SetKnownAttribute(FATTR_APPNAME, CStr(u"T410"));
    EXPECT_TRUE(file->HasUncommittedAttributes());
    file->Rollback();
    EXPECT_EQ(file->GetAttribute(FATTR_APPNAME), CStr(u"T410"));
    EXPECT_TRUE(file->HasUncommittedAttributes()) << "the file does not hold it yet";
    ASSERT_TRUE(file->Commit());
    EXPECT_FALSE(file->HasUncommittedAttributes());
    file.reset();
    EXPECT_EQ(Open("attrs.smp", 1)->GetAttribute(FATTR_APPNAME), CStr(u"T410"));
}

// A writer that gives up a subset whose write failed lets the saves of the file go on: the file keeps
// the subset it had.
TEST_F(SubsetFileTest, ASubsetGivenUpAfterItsFailedWriteKeepsItsOldBodyAndTheSaveLands) {
    MakeTwoSubsetFile("given.smp");
    auto file = Open("given.smp", 4);
    {
        // The limit is the present size of the file, so the grown body cannot be appended. It ends
        // with this block, and the write of the other subset runs without it.
        NPlatform::CFileSizeLimit full(ReadAll(PathOf("given.smp")).size());
        CBlobItem grown(5, std::string(20000, 'G'));
        EXPECT_FALSE(file->WriteSubset(grown));
    }
    CBlobItem other(6, std::string(40, 'o'));
    ASSERT_TRUE(file->WriteSubset(other));
    // One good write does not cancel the failed one: the failure is kept for its type, here 5.
    EXPECT_FALSE(file->Commit());
    // Giving up type 5 clears its failure and leaves its old entry in the directory, so the commit
    // stores the new subset 6 beside the old subset 5.
    file->SaveWithoutFailedWrite(5);
    EXPECT_TRUE(file->Commit());
    file.reset();
    auto again = Open("given.smp", 1);
    EXPECT_EQ(ReadBack(*again, 5), std::string(100, 'a'));
    EXPECT_EQ(ReadBack(*again, 6), std::string(40, 'o'));
}

// The permission bits do not bind root, so the real checks run in a second process under another
// user, started here on the disabled test below. Its exit code 0 is this test's result.
TEST_F(SubsetFileTest, AFileThisUserMayNotWriteOpensReadOnlyUntouched) {
    MakeTwoSubsetFile("locked.smp");
    MakeTwoSubsetFile("open.smp");
    const std::string before = ReadAll(PathOf("locked.smp"));
    // Owned by whoever runs the tests, readable by all; as root the case runs as another user, so
    // that the owner's write bit does not count for it.
    std::filesystem::permissions(PathOf("locked.smp"), std::filesystem::perms(0644));
    std::filesystem::permissions(PathOf("open.smp"), std::filesystem::perms(0666));
    EXPECT_EQ(RunTestAsOtherUser(m_home.Path(), "SubsetFileTest.DISABLED_AsAnotherUserOpensTheLockedFile"),
              0);
    EXPECT_EQ(ReadAll(PathOf("locked.smp")), before);
}

// Does its work just when started by the test above, which prepares both files in the shared
// folder. It is disabled so that a normal run passes over it.
TEST_F(SubsetFileTest, DISABLED_AsAnotherUserOpensTheLockedFile) {
    // If the process cannot become the other user, the permissions would prove nothing, so the
    // case is skipped instead of failed.
    if (!BecomeOtherUser())
        GTEST_SKIP() << "started by AFileThisUserMayNotWriteOpensReadOnlyUntouched";
    EXPECT_FALSE(Spec("locked.smp").IsWritable(false));
    EXPECT_TRUE(Spec("open.smp").IsWritable(false));
    auto file = Open("locked.smp", 4);
    ASSERT_TRUE(file->IsValid());
    // The open falls back to reading instead of failing. The writable file below shows that this
    // comes from the permissions and not from the change of user.
    EXPECT_TRUE(file->IsReadOnly());
    EXPECT_EQ(ReadBack(*file, 5), std::string(100, 'a'));
    CBlobItem item(5, "x");
    EXPECT_FALSE(file->WriteSubset(item));
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_READ_ONLY);
    auto other = Open("open.smp", 4);
    EXPECT_TRUE(other->IsValid());
    EXPECT_FALSE(other->IsReadOnly());
    // Comes last, after all checks, because it ends the child run and with it the result the
    // parent reads.
    EndSelfChild();
}

// Takes the place of the system's lock request and gives the answer of a file system without
// locks. The descriptor is not looked at, so the refusal holds for every file.
int RefuseLocking(int /*fd*/) {
    return ENOLCK;
}

TEST_F(SubsetFileTest, AFileSystemThatCannotLockStillGetsWrittenAndSaysSoOnce) {
    MakeTwoSubsetFile("nolock.smp");
    MakeTwoSubsetFile("nolock2.smp");
    struct SRefusingLocks {
        // The lock request is replaced for the whole process, so the destructor sets it back even
        // when an ASSERT leaves the block early. Being declared first, the object goes last, after
        // both files are closed.
        SRefusingLocks() { NPlatform::CFileLock::SetLockRequestForTesting(&RefuseLocking); }
        ~SRefusingLocks() { NPlatform::CFileLock::SetLockRequestForTesting(nullptr); }
    };
    {
        const SRefusingLocks refusing;
        auto file = Open("nolock.smp", 4);
        ASSERT_TRUE(file->IsValid());
        EXPECT_FALSE(file->IsReadOnly());
        CBlobItem item(5, "written without a lock");
        EXPECT_TRUE(file->WriteSubset(item));
        EXPECT_TRUE(file->Commit());
        // A second file on the same kind of file system must work as well, but without a second
        // log entry: the count below covers both files.
        auto second = Open("nolock2.smp", 4);
        EXPECT_TRUE(second->IsValid());
        EXPECT_FALSE(second->IsReadOnly());
    }
    const auto logged = std::count_if(m_messages.shown.begin(), m_messages.shown.end(),
                                      [](const auto& shown) { return shown.first == UMK_LOG; });
    EXPECT_EQ(logged, 1);
    auto reader = Open("nolock.smp", 1);
    EXPECT_EQ(ReadBack(*reader, 5), "written without a lock");
}

TEST_F(SubsetFileTest, ARemovalReachesTheDiskWithTheNextCommitOrFlushButNotByClosing) {
    // The three rounds end the same changes with a commit, with a flush and with neither. In the
    // last, both the removal and the rewrite have to vanish together.
    for (int how = 0; how < 3; ++how) {
        MakeTwoSubsetFile("removed.smp");
        {
            auto file = Open("removed.smp", 4);
            file->RemoveSubset(5);
            // A same-length rewrite of another subset must not hide the removal either.
            CBlobItem same(6, std::string(40, 'c'));
            ASSERT_TRUE(file->WriteSubset(same));
            if (how == 0) {
                ASSERT_TRUE(file->Commit());
            } else if (how == 1) {
                ASSERT_TRUE(file->Flush());
            }
        }
        auto reader = Open("removed.smp", 1);
        const bool committed = how != 2;
        EXPECT_EQ(reader->GetSubsetTypes().count(5), committed ? 0u : 1u) << how;
        EXPECT_EQ(ReadBack(*reader, 6), std::string(40, committed ? 'c' : 'b')) << how;
        // Every round starts from no file, so a subset left by the round before cannot be taken
        // for this one's.
        std::filesystem::remove(PathOf("removed.smp"));
    }
}

// A stored free list is not taken as it stands: a capacity the writer cannot work with is replaced
// on reading, and the subsets must come through the repair unchanged.
TEST_F(SubsetFileTest, AFreeListTheWriterWouldRefuseIsRepairedOnReading) {
    // Capacities below 2, not a multiple of 50, or full to the largest: each file must still take
    // writes afterwards.
    for (WORD capacity : {WORD{1}, WORD{7}, WORD{65500}}) {
        std::string bytes = HandMadeFile({{5, BlobImage(5, std::string(300, 'k'))}});
        std::string freeList;
        freeList += '\1';
        std::ostringstream os(std::ios::binary);
        // For 65500 the list is completely full: 65498 blocks and the two end records. The other
        // capacities hold no blocks.
        const WORD blocks = capacity == 65500 ? 65498 : 0;
        NStream::Write(os, capacity);
        // The stored count includes the two end records. A capacity of 1 has no room for both, so
        // its count is cut to 1 and the closing record is left out below.
        NStream::Write(os, static_cast<WORD>(capacity >= 2 ? blocks + 2 : capacity));
        NStream::Write(os, DWORD{0xFFFFFFFF});
        NStream::Write(os, DWORD{0});
        // The blocks lie behind the subset, 20 bytes each with 20-byte gaps, so none merge.
        DWORD at =
            static_cast<DWORD>(kDirectoryBody + 14103 + 5 + 8u * capacity + bytes.size() - kFirstSubsetAt);
        for (WORD i = 0; i < blocks; ++i, at += 40) {
            NStream::Write(os, at);
            NStream::Write(os, DWORD{20});
        }
        if (capacity >= 2) {
            NStream::Write(os, DWORD{0x7FFFFFFF});
            NStream::Write(os, DWORD{0});
        }
        std::string records = os.str();
        // The list has a fixed size of 4 + 8 bytes per record, used or not, so the unused records
        // are filled with zeros. For a capacity of 7 that gives 60 bytes.
        records.resize(4 + 8u * capacity, '\0');
        freeList += records;
        // One byte of version, two of count and the 1410 entries of ten bytes, then the list. A
        // capacity of 7 gives 14103 + 61 = 14164.
        const std::size_t directoryLength = 1 + 2 + 14100 + freeList.size();
        std::string file = bytes.substr(0, kDirectoryBody) + bytes.substr(kDirectoryBody, 14103) + freeList;
        const std::size_t subsetAt = file.size();
        file += bytes.substr(kFirstSubsetAt);
        // Extends the file to the end of the last block where needed, so that the blocks lie
        // inside the file and are not dropped for pointing past its end.
        file.resize(std::max<std::size_t>(file.size(), at), '\0');
        // The length of the directory stands in the file header and in the directory's own segment
        // header, and both have to agree. The entry of the subset must follow too, since the
        // resized directory has moved it.
        PutU32(file, 28, static_cast<std::uint32_t>(directoryLength));
        PutU32(file, 32 + 14, static_cast<std::uint32_t>(directoryLength));
        PutU32(file, kEntriesAt + 2, static_cast<std::uint32_t>(subsetAt));
        WriteAll(PathOf("cap.smp"), file);
        {
            auto opened = Open("cap.smp", 4);
            ASSERT_TRUE(opened->IsValid()) << capacity;
            ASSERT_FALSE(opened->IsReadOnly()) << capacity;
            CBlobItem item(6, "after");
            EXPECT_TRUE(opened->WriteSubset(item)) << capacity;
            EXPECT_TRUE(opened->Commit()) << capacity;
            // After the commit the capacity is a multiple of 50 again, whatever the file had said.
            EXPECT_EQ(opened->GetDirectory()->GetFreeList().GetCapacity() % 50, 0) << capacity;
        }
        auto reader = Open("cap.smp", 1);
        EXPECT_EQ(ReadBack(*reader, 6), "after") << capacity;
        EXPECT_EQ(ReadBack(*reader, 5), std::string(300, 'k')) << capacity;
    }
}

// A hand-made file (directory at 32 with a 50-record free list) whose segments lie one after the
// other; those marked free are left out of the directory and listed in its free list instead.
struct SLaidOut {
    SHandMadeSubset subset;
    bool free;
};

// Builds the file with all parts as subsets first, which lays out the segments, and then replaces
// the entries and the free list in place. At most 48 free parts fit, because the list has 50
// records and two of them mark its ends; neighbouring free parts are not joined.
std::string FileWithFreeBlocks(const std::vector<SLaidOut>& layout) {
    std::vector<SHandMadeSubset> subsets;
    for (const SLaidOut& part : layout)
        subsets.push_back(part.subset);
    std::string file = HandMadeFile(subsets);
    std::string entries;
    std::vector<SFreeBlock> blocks;
    // Runs through the segments in layout order in step with HandMadeFile, which puts them one
    // behind the other from here on. Entries and blocks both take their offsets from it.
    DWORD at = static_cast<DWORD>(kFirstSubsetAt);
    WORD count = 0;
    for (const SLaidOut& part : layout) {
        const DWORD length = static_cast<DWORD>(part.subset.body.size());
        if (part.free) {
            // A block counts the segment header as free space, so its length is 18 more than the
            // body. A directory entry below stores the body length alone.
            blocks.push_back({at, 18 + length});
        } else {
            std::ostringstream os(std::ios::binary);
            NStream::Write(os, part.subset.type);
            NStream::Write(os, at);
            NStream::Write(os, length);
            entries += os.str();
            ++count;
        }
        at += 18 + length;
    }
    // Filled up to all 1410 slots, so that writing the entries over the old ones keeps the length
    // of the file and clears the entries of the free parts.
    entries.resize(1410 * 10, '\0');
    file.replace(kEntriesAt, entries.size(), entries);
    // The count stands in the two bytes before the first entry and must cover just the live parts.
    PutU16(file, kEntriesAt - 2, count);
    std::ostringstream list(std::ios::binary);
    NStream::Write(list, WORD{50});
    NStream::Write(list, static_cast<WORD>(blocks.size() + 2));
    NStream::Write(list, DWORD{0xFFFFFFFF});
    NStream::Write(list, DWORD{0});
    for (const SFreeBlock& block : blocks) {
        NStream::Write(list, block.offset);
        NStream::Write(list, block.length);
    }
    NStream::Write(list, DWORD{0x7FFFFFFF});
    NStream::Write(list, DWORD{0});
    std::string records = list.str();
    records.resize(4 + 8 * 50, '\0');
    // Starts one byte in, so the version byte of the free list stays as HandMadeFile wrote it.
    file.replace(kFreeListAt + 1, records.size(), records);
    return file;
}

// The directory's size follows its free list's capacity. Here the list the commit measures holds 47
// blocks (capacity 50): 45 small ones, the old directory's place, and one that joins the old places
// of subsets 5 and 6 across a free block of exactly the directory's size. Taking that block for the
// new directory parts the two again: 48 blocks, capacity 100, and the directory grows by 400 bytes
// after it was measured.
TEST_F(SubsetFileTest, ASaveAtTheFreeListCapacityBoundarySucceeds) {
    // The size a directory takes with 50 records: 18 + 14508 = 14526 bytes. The single large free
    // part is cut to exactly this.
    const std::size_t directorySegment = 18 + kDirectoryLength;
    // The live subset in front keeps the old directory's place from joining the first free block
    // when the commit releases it. The live ones in between separate the small blocks in the same
    // way.
    std::vector<SLaidOut> layout{{{10, BlobImage(10, std::string(100, 'k'))}, false}};
    for (WORD i = 0; i < 45; ++i) {
        layout.push_back({{static_cast<WORD>(200 + i), BlobImage(200, std::string(200, 'f'))}, true});
        layout.push_back({{static_cast<WORD>(11 + i), BlobImage(11, std::string(100, 'k'))}, false});
    }
    layout.push_back({{5, BlobImage(5, std::string(300, '5'))}, false});
    // The body is 18 bytes shorter for the segment header and 5 shorter for what BlobImage puts
    // before the text, so the whole free part is exactly as large as the directory segment.
    layout.push_back({{199, BlobImage(199, std::string(directorySegment - 18 - 5, 'f'))}, true});
    layout.push_back({{6, BlobImage(6, std::string(300, '6'))}, false});
    WriteAll(PathOf("boundary.smp"), FileWithFreeBlocks(layout));
    {
        auto file = Open("boundary.smp", 4);
        ASSERT_TRUE(file->IsValid());
        ASSERT_FALSE(file->IsDamaged());
        // The 45 small blocks and the large one, before anything is saved. The test depends on
        // this exact count, so it is checked before the writes.
        ASSERT_EQ(file->GetDirectory()->GetFreeList().GetBlocks().size(), 46u);
        ASSERT_EQ(file->GetDirectory()->GetFreeList().GetCapacity(), 50);
        // Each needs 20023 bytes, more than the largest free block of 14526, so both go behind
        // everything and leave their old places on either side of the large block.
        CBlobItem five(5, std::string(20000, 'F')), six(6, std::string(20000, 'S'));
        ASSERT_TRUE(file->WriteSubset(five));
        ASSERT_TRUE(file->WriteSubset(six));
        EXPECT_TRUE(file->Commit());
        EXPECT_EQ(file->GetLastError(), 0);
        // With 48 blocks and the two end records all 50 records are in use, and the list steps up
        // to 100. Each step of 50 records adds 400 bytes to the directory.
        EXPECT_EQ(file->GetDirectory()->GetFreeList().GetCapacity(), 100);
    }
    auto reader = Open("boundary.smp", 1);
    ASSERT_TRUE(reader->IsValid());
    ASSERT_FALSE(reader->IsDamaged());
    EXPECT_EQ(ReadBack(*reader, 5), std::string(20000, 'F'));
    EXPECT_EQ(ReadBack(*reader, 6), std::string(20000, 'S'));
    // Types 10 to 55 are the separators between the free blocks. They would be the first to suffer
    // if the grown directory ran over its place.
    for (WORD type = 10; type < 56; ++type)
        EXPECT_EQ(ReadBack(*reader, type), std::string(100, 'k')) << type;
}

// Saves of subsets that come, go, grow and shrink: the free list's block count wanders across the
// capacity steps, and no save may fail or leave an error behind.
TEST_F(SubsetFileTest, FiveThousandSeededSavesSucceed) {
    std::map<WORD, std::string> expected;
    {
        auto file = Open("loop.smp", 2);
        std::mt19937 random(kSeededSavesSeed);
        for (int save = 0; save < 5000; ++save) {
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int change = 0; change < changes; ++change) {
                // Types run from 5 to 64, below the attribute type 100, so the two cannot collide.
                const WORD type = static_cast<WORD>(5 + random() % 60);
                // About one change in three removes a subset, which may not exist at that moment.
                // The removal must then do nothing and leave no error.
                if (random() % 3 == 0) {
                    file->RemoveSubset(type);
                    expected.erase(type);
                    continue;
                }
                // The number of the save stands at the front of the text, so a body left over from
                // an earlier save of the same type does not compare equal.
                std::string payload = std::to_string(save) + ":";
                payload.resize(payload.size() + random() % 1500, static_cast<char>('a' + type % 26));
                CBlobItem item(type, payload);
                ASSERT_TRUE(file->WriteSubset(item)) << "save " << save;
                expected[type] = payload;
            }
            ASSERT_TRUE(file->Commit()) << "save " << save;
            ASSERT_EQ(file->GetLastError(), 0) << "save " << save;
        }
    }
    auto reader = Open("loop.smp", 1);
    ASSERT_TRUE(reader->IsValid());
    EXPECT_EQ(reader->GetSubsetTypes().size(), expected.size() + 1); // and the attributes
    for (const auto& [type, payload] : expected)
        EXPECT_EQ(ReadBack(*reader, type), payload) << type;
}

// The first writer holds a lock on the file, and a later open for writing falls back to reading
// instead of failing, so the document can still be shown.
TEST_F(SubsetFileTest, ASecondWriterGetsTheFileReadOnly) {
    MakeTwoSubsetFile("shared.smp");
    auto first = Open("shared.smp", 4);
    ASSERT_TRUE(first->IsValid());
    EXPECT_FALSE(first->IsReadOnly());
    auto second = Open("shared.smp", 4);
    ASSERT_TRUE(second->IsValid());
    EXPECT_TRUE(second->IsReadOnly());
    EXPECT_EQ(ReadBack(*second, 6), std::string(40, 'b'));
    CBlobItem item(6, "second");
    EXPECT_FALSE(second->WriteSubset(item));
    EXPECT_EQ(second->GetLastError(), NSubsetFile::ERR_READ_ONLY);

    // Reopening the first one's stream keeps its lock.
    ASSERT_TRUE(first->Reopen());
    auto third = Open("shared.smp", 9);
    EXPECT_TRUE(third->IsReadOnly());
    // Closing the first file frees the lock. The third is still open at this point, but as a
    // reader it does not keep the fourth from writing.
    first.reset();
    auto fourth = Open("shared.smp", 9);
    EXPECT_FALSE(fourth->IsReadOnly());
}

// Both opens succeed because neither creates the file yet. The first write creates it, and the
// second file's write must find that out and fail instead of creating it again over the first
// one's data.
TEST_F(SubsetFileTest, ASecondNewFileNeverCutsShortTheFirst) {
    auto first = Open("race.smp", 2);
    auto second = Open("race.smp", 2);
    CBlobItem a(5, "first");
    ASSERT_TRUE(first->WriteSubset(a));
    CBlobItem b(5, "second");
    EXPECT_FALSE(second->WriteSubset(b));
    EXPECT_EQ(second->GetLastError(), EACCES);
    EXPECT_EQ(ReadBack(*first, 5), "first");
    ASSERT_TRUE(first->Commit());
    first.reset();
    auto reader = Open("race.smp", 1);
    EXPECT_EQ(ReadBack(*reader, 5), "first");
}

// A free slot is needed for a new type but not for one already listed. The refusal counts as a
// failed write, so the save needs a rollback before it can go on.
TEST_F(SubsetFileTest, AFullDirectoryRefusesANewTypeWithAReport) {
    std::vector<SHandMadeSubset> subsets;
    // Types 200 to 1609 with empty payloads fill all 1410 slots.
    for (WORD type = 200; subsets.size() < 1410; ++type)
        subsets.push_back({type, BlobImage(type, "")});
    WriteAll(PathOf("fullDir.smp"), HandMadeFile(subsets));
    const std::string before = ReadAll(PathOf("fullDir.smp"));
    auto file = Open("fullDir.smp", 4);
    ASSERT_TRUE(file->IsValid());
    m_messages.shown.clear();
    CBlobItem extra(5, "no room");
    EXPECT_FALSE(file->WriteSubset(extra));
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_DIRECTORY_FULL);
    EXPECT_EQ(m_messages.shown.size(), 1u);
    // The save without the refused subset is the caller's choice, made by undoing its writes; a
    // type already listed is still written then.
    file->Rollback();
    CBlobItem known(200, "again");
    EXPECT_TRUE(file->WriteSubset(known));
    // Saved with a flush, because a commit would also store the attributes as type 100, and there
    // is no slot left for that.
    EXPECT_TRUE(file->Flush());
    file.reset();
    auto again = Open("fullDir.smp", 1);
    EXPECT_EQ(again->GetSubsetTypes().size(), 1410u);
    EXPECT_EQ(again->GetSubsetTypes().count(5), 0u);
    EXPECT_EQ(ReadBack(*again, 200), "again");
}

// The hub's answer decides who supplies the data: 1 brings a copy in answerData, 2 sends the
// reader back to the file, 0 refuses the read, and an answer outside these, such as 7, fails as
// well.
TEST_F(SubsetFileTest, ReadSubsetTakesAnEditorsCopyWhenOthersHoldTheFile) {
    MakeTwoSubsetFile("hub.smp");
    CHubDouble hub;
    auto file = Open("hub.smp", 4, &hub);
    file->AddUser();
    CBlobItem item(5);

    // One user: the file alone answers.
    hub.answer = 1;
    hub.answerData = BlobImage(5, "unsaved");
    EXPECT_NE(file->ReadSubset(item, true), 0);
    EXPECT_EQ(item.payload, std::string(100, 'a'));
    // With a single user there is no other editor to ask, so the answer already prepared in the
    // hub stays unused.
    EXPECT_TRUE(hub.requestedTypes.empty());

    file->AddUser();
    EXPECT_NE(file->ReadSubset(item, true), 0);
    EXPECT_EQ(item.payload, "unsaved");
    EXPECT_EQ(hub.requestedTypes, std::vector<WORD>{5});

    hub.answer = 2;
    EXPECT_NE(file->ReadSubset(item, true), 0);
    EXPECT_EQ(item.payload, std::string(100, 'a'));

    m_messages.shown.clear();
    hub.answer = 0;
    EXPECT_EQ(file->ReadSubset(item, true), 0);
    // A refusal does not fall back to the file, since its contents may be older than what the
    // other user is editing. It is reported once.
    EXPECT_EQ(file->GetLastError(), NSubsetFile::ERR_REFUSED);
    EXPECT_EQ(m_messages.shown.size(), 1u);

    hub.answer = 7;
    EXPECT_EQ(file->ReadSubset(item, true), 0);

    // Not asked to: the file answers.
    EXPECT_NE(file->ReadSubset(item, false), 0);
    EXPECT_EQ(item.payload, std::string(100, 'a'));
}

TEST_F(SubsetFileTest, UserStatusGoesToTheHubUnderTheFileKey) {
    MakeTwoSubsetFile("status.smp");
    CHubDouble hub;
    hub.registered.insert(FakeUser(1));
    auto file = Open("status.smp", 4, &hub);
    EXPECT_TRUE(file->SetUserStatus(FakeUser(1), 4));
    EXPECT_FALSE(file->SetUserStatus(FakeUser(2), 4));
    // Both calls reached the hub, also the one for the user it does not know. The refusal is the
    // hub's decision and not the file's.
    EXPECT_EQ(hub.statuses.size(), 2u);
    // Adding and releasing return the number of users after the call, the number ReadSubset goes
    // by when it decides whether to ask the hub.
    EXPECT_EQ(file->AddUser(), 1);
    EXPECT_EQ(file->AddUser(), 2);
    EXPECT_EQ(file->ReleaseUser(), 1);
}

TEST_F(SubsetFileTest, FlushRewindsAndReopenKeepsTheFileUsable) {
    MakeTwoSubsetFile("flush.smp");
    auto file = Open("flush.smp", 4);
    EXPECT_TRUE(file->Flush());
    EXPECT_TRUE(file->Reopen());
    EXPECT_EQ(ReadBack(*file, 6), std::string(40, 'b'));
    // A new file that got no subset does not exist on the disk, so there is nothing to flush or to
    // reopen, and both calls say so by failing.
    auto fresh = Open("fresh.smp", 2);
    EXPECT_FALSE(fresh->Flush());
    EXPECT_FALSE(fresh->Reopen());
}

// Makes the free list outgrow its first 50 records and then fills the holes again, with all 99
// subsets compared after a reopen.
TEST_F(SubsetFileTest, ManyMovesKeepEverySubsetReadable) {
    auto file = Open("churn.smp", 2);
    std::map<WORD, std::string> expected;
    // A failed ASSERT ends just this lambda, and the payload is then not added to the expected
    // contents, so the map holds what the file has accepted.
    const auto write = [&](WORD type, std::string payload) {
        CBlobItem item(type, payload);
        ASSERT_TRUE(file->WriteSubset(item)) << type;
        expected[type] = std::move(payload);
    };
    // Stops at 99, because 100 is the type the commit uses for the attributes.
    for (WORD type = 1; type <= 99; ++type)
        write(type, std::string(50, static_cast<char>(type)));
    // Every other subset grows and moves, leaving a hole between two live ones: the free list
    // outgrows its 50 records and the directory has to move.
    for (WORD type = 1; type <= 99; type += 2)
        write(type, std::string(80, static_cast<char>(type)));
    ASSERT_TRUE(file->Commit());
    // The 50 odd types each leave a hole between even neighbours, which with the two end records
    // passes the 50 records of the first capacity.
    EXPECT_EQ(file->GetDirectory()->GetFreeList().GetCapacity(), 100);
    EXPECT_NE(file->GetHeader().directoryOffset, 32);
    // And the holes are used again.
    for (WORD type = 2; type <= 98; type += 2)
        write(type, std::string(30, static_cast<char>(type)));
    ASSERT_TRUE(file->Flush());
    file.reset();
    auto again = Open("churn.smp", 4);
    ASSERT_TRUE(again->IsValid());
    // Fifty more records of 8 bytes add 400 to the 14508 of a directory with 50 records. The
    // capacity does not shrink when the holes are filled again.
    EXPECT_EQ(again->GetHeader().directoryLength, 14508 + 400);
    for (const auto& [type, payload] : expected)
        EXPECT_EQ(ReadBack(*again, type), payload) << type;
}

TEST_F(SubsetFileTest, TheImageOfAFileGivesItsAttributesWithoutOpeningIt) {
    {
        auto file = Open("image.smp", 2);
        CBlobItem a(5, "a");
        ASSERT_TRUE(file->WriteSubset(a));
        CStr text;
        text = "Method";
        file->SetAttribute(FATTR_KIND, text);
        ASSERT_TRUE(file->Commit());
    }
    std::ifstream is(PathOf("image.smp"), std::ios::binary);
    // Works on a plain stream and takes no lock, so the attributes can be read without making a
    // file object for them.
    const CSubsetFileImage image = ReadSubsetFileImage(is);
    EXPECT_TRUE(image.valid);
    EXPECT_EQ(static_cast<std::uint32_t>(image.header.directoryOffset),
              U32At(ReadAll(PathOf("image.smp")), 24));
    EXPECT_EQ(image.attributes->GetAttributeText(FATTR_KIND), CStr(u"Method"));

    std::istringstream garbage(std::string(100, 'g'), std::ios::binary);
    const CSubsetFileImage none = ReadSubsetFileImage(garbage);
    EXPECT_FALSE(none.valid);
    // Unreadable bytes still give an attribute object, an empty one, so a caller may use it
    // without testing the pointer.
    EXPECT_EQ(none.attributes->GetCount(), 0);
}

TEST_F(SubsetFileTest, AnAttributeSubsetOfVersion1IsTheOldWideRecord) {
    // 12 entries {id, length, offset} then 32 UTF-16 units of text.
    std::string record(136, '\0');
    // The first entry says id 2, length 3, offset 0. The offset counts from the start of the text
    // area at 72, and the id is the one read back below as FATTR_KIND.
    PutU16(record, 0, 2);
    PutU16(record, 2, 3);
    PutU16(record, 4, 0);
    const std::u16string text = u"Old";
    std::memcpy(record.data() + 72, text.data(), text.size() * 2);
    WriteAll(PathOf("wide.smp"),
             HandMadeFile({{100, std::string(1, '\1') + record}, {5, BlobImage(5, "d")}}));
    auto file = Open("wide.smp", 1);
    ASSERT_TRUE(file->IsValid());
    EXPECT_EQ(file->GetAttribute(FATTR_KIND), CStr(u"Old"));
}

// ---------------------------------------------------------------------------------------------
// A save that frees the end of the file cuts it off: the file ends where its document ends, and
// the directory on the disk lists no free space past that end.

// What a document should hold: plain subsets and sequential segments by type.
using TExpected = std::map<WORD, std::string>;
using TSaveStep = std::function<void(CSubsetFile&, TExpected&)>;

// Repeats the alphabet from a start that depends on the seed: seed 1 begins with H, seed 2 with O.
// A body left from an earlier save with another seed therefore does not compare equal, even at the
// same length.
std::string ShrinkPayload(std::size_t size, int seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('A' + (i + static_cast<std::size_t>(seed) * 7) % 26);
    return bytes;
}

// Gives back a step that is run later against an open file. It captures by value, since the
// arguments are gone by then, and notes the payload just after the write has succeeded.
TSaveStep Put(WORD type, std::size_t size, int seed) {
    return [=](CSubsetFile& file, TExpected& expected) {
        CBlobItem item(type, ShrinkPayload(size, seed));
        ASSERT_TRUE(file.WriteSubset(item)) << type;
        expected[type] = item.payload;
    };
}

// Removes the type from the file and from the expected contents together, so the two stay in step
// when steps are combined.
TSaveStep Drop(WORD type) {
    return [=](CSubsetFile& file, TExpected& expected) {
        file.RemoveSubset(type);
        expected.erase(type);
    };
}

// A new segment written whole, and every segment of the save before removed, as a service test's
// save does.
TSaveStep ReplaceSegments(std::size_t size, int seed) {
    return [=](CSubsetFile& file, TExpected& expected) {
        // The old types are gathered before the new segment is written, so the new one cannot be
        // among them. A separate list is needed too, because Drop erases from the map this loop
        // runs over.
        std::vector<WORD> old;
        for (const auto& [type, data] : expected) {
            if (type >= CDirectory::kDefaultThreshold)
                old.push_back(type);
        }
        const std::string data = ShrinkPayload(size, seed);
        // A size of 0 writes no segment and leaves just the removal of the old ones. A returned
        // type of 0 means that the write failed.
        const WORD type = size > 0 ? file.WriteWholeSegment(nullptr, 1100, data) : 0;
        ASSERT_TRUE(size == 0 || type != 0);
        // The old segments are dropped after the new one is written, so old and new lie in the
        // file side by side for this save, and the space comes free with its commit.
        for (WORD previous : old)
            Drop(previous)(file, expected);
        if (type != 0)
            expected[type] = data;
    };
}

// One sequence of saves. Each inner list of steps is run on one open file and ended by one commit,
// and that grouping decides which freed space the next steps can use.
struct SShrinkCase {
    const char* name;
    std::vector<std::size_t> sizes; // of subsets 5, 6, 7 ...
    std::vector<std::vector<TSaveStep>> saves;
};

// Lets the test framework print the name of a case. Without it a failure would show the raw bytes
// of the struct.
void PrintTo(const SShrinkCase& shrink, std::ostream* os) {
    *os << shrink.name;
}

class SubsetFileShrinkTest : public SubsetFileTest, public ::testing::WithParamInterface<SShrinkCase> {
protected:
    // A failure is returned as text, so the comparison shows what went wrong. The payloads consist
    // of capital letters, so neither text can be taken for real data.
    std::string ReadSegment(CSubsetFile& file, WORD type) {
        auto reader = file.OpenReadSegment(nullptr, type, false);
        if (!reader->IsOpen())
            return "<not open>";
        std::string data(reader->GetDataLength(), '\0');
        // An empty segment is not read at all, because a read of 0 bytes would look like the
        // failure that 0 stands for.
        if (!data.empty() && reader->Read(data.data(), static_cast<DWORD>(data.size())) == 0)
            return "<unreadable>";
        return data;
    }

    // The file on the disk checks clean, ends where its document ends, and holds what is expected.
    void CheckFile(const TExpected& expected, const std::string& where) {
        const std::string path = PathOf("shrink.smp");
        // The file's bytes are examined first, without CSubsetFile, so a fault that writer and
        // reader share can still show up. A failed ASSERT here ends this check and not the calling
        // test.
        ASSERT_EQ(NContainerCheck::CheckContainerFile(path), "") << where;
        auto file = Open("shrink.smp", 1);
        ASSERT_TRUE(file->IsValid()) << where;
        ASSERT_FALSE(file->IsDamaged()) << where;
        EXPECT_EQ(std::filesystem::file_size(path), file->GetUsedEnd()) << where << ": a free tail is left";
        std::set<WORD> types = file->GetSubsetTypes();
        // The commit adds the attribute subset by itself, and the steps do not enter it in the
        // expected contents, so it is taken out before the sets are compared.
        types.erase(NSubsetFile::kAttributeType);
        std::set<WORD> wanted;
        for (const auto& [type, data] : expected) {
            wanted.insert(type);
            // Types from the threshold on are sequential segments and have a reader of their own;
            // the lower ones are plain subsets.
            const std::string found =
                type >= CDirectory::kDefaultThreshold ? ReadSegment(*file, type) : ReadBack(*file, type);
            EXPECT_EQ(found, data) << where << ": type " << type;
        }
        EXPECT_EQ(types, wanted) << where;
    }
};

// Opens, changes, commits and closes the file once per save and checks it from the disk each time,
// so a tail left by one save cannot be hidden by the next.
TEST_P(SubsetFileShrinkTest, TheFileLosesItsFreeTailAndChecksCleanAfterEverySave) {
    TExpected expected;
    {
        auto file = Open("shrink.smp", 2);
        WORD type = 5;
        for (std::size_t size : GetParam().sizes)
            Put(type++, size, 1)(*file, expected);
        ASSERT_TRUE(file->Commit());
    }
    CheckFile(expected, "first save");
    std::uintmax_t largest = std::filesystem::file_size(PathOf("shrink.smp"));
    // The directory of a save goes into freed space when a block holds it, else behind everything,
    // the space it frees included: then the save after it moves the directory forward and the tail
    // goes. That save is the last one here, changing only the description.
    std::vector<std::vector<TSaveStep>> saves = GetParam().saves;
    // Appended to a copy of the case's saves, because the parameter itself is constant and shared.
    saves.push_back({[](CSubsetFile& file, TExpected&) {
        CStr text;
        text = "saved once more";
        file.SetAttribute(FATTR_DESCRIPTION, text);
    }});
    int count = 0;
    for (const auto& save : saves) {
        const std::string where = "save " + std::to_string(++count);
        {
            auto file = Open("shrink.smp", 4);
            ASSERT_TRUE(file->IsValid()) << where;
            for (const TSaveStep& step : save)
                step(*file, expected);
            ASSERT_TRUE(file->Commit()) << where;
        }
        CheckFile(expected, where);
        // The last save is left out of the maximum, so the comparison at the end says that the
        // finished file is smaller than the largest one before it.
        if (count < static_cast<int>(saves.size()))
            largest = std::max(largest, std::filesystem::file_size(PathOf("shrink.smp")));
    }
    EXPECT_LT(std::filesystem::file_size(PathOf("shrink.smp")), largest);
}

// Splitting steps over saves is part of the cases: LastRemovedOverTwoSaves and
// MiddleAndLastRemoved drop the same two subsets but release the space at different times. The
// last two cases replace sequential segments, so each save needs room for the new one before the
// old one goes.
INSTANTIATE_TEST_SUITE_P(
    SaveSequences, SubsetFileShrinkTest,
    ::testing::Values(SShrinkCase{"LastSubsetRemoved", {3000, 3000, 20000}, {{Drop(7)}}},
                      SShrinkCase{"LastSubsetGetsShorter", {3000, 3000, 20000}, {{Put(7, 200, 2)}}},
                      SShrinkCase{"MiddleSubsetRemovedThenItsSpaceReused",
                                  {3000, 20000, 3000},
                                  {{Drop(6)}, {Put(8, 1000, 3)}, {Put(9, 15000, 4)}}},
                      SShrinkCase{"MiddleAndLastRemoved", {3000, 20000, 20000}, {{Drop(6), Drop(7)}}},
                      SShrinkCase{"LastRemovedOverTwoSaves", {3000, 20000, 20000}, {{Drop(7)}, {Drop(6)}}},
                      SShrinkCase{"EverythingRemoved", {3000, 3000, 20000}, {{Drop(5), Drop(6), Drop(7)}}},
                      SShrinkCase{
                          "LastGrowsThenShrinks", {3000, 3000}, {{Put(6, 40000, 5)}, {Put(6, 100, 6)}}},
                      SShrinkCase{"WholeSegmentsGetSmaller",
                                  {3000},
                                  {{ReplaceSegments(30000, 1)},
                                   {ReplaceSegments(30000, 2)},
                                   {ReplaceSegments(20000, 3)},
                                   {ReplaceSegments(5000, 4)},
                                   {ReplaceSegments(0, 5)}}},
                      SShrinkCase{"WholeSegmentsBesideAGrowingSubset",
                                  {3000},
                                  {{ReplaceSegments(30000, 1), Put(5, 9000, 2)},
                                   {ReplaceSegments(30000, 3), Put(5, 2000, 4)},
                                   {ReplaceSegments(1000, 5)}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

// Bytes up to `failAt` read; a read past them fails as the system's read of a share that dropped
// fails it: the file buffer gives up with errno set, and the stream goes bad.
class CFailingReadBuf : public std::streambuf {
public:
    CFailingReadBuf(std::string bytes, std::size_t failAt) : m_bytes(std::move(bytes)), m_failAt(failAt) {
        // The read area starts empty, so the first read already has to go through underflow, where
        // the failure is decided.
        setg(m_bytes.data(), m_bytes.data(), m_bytes.data());
    }

protected:
    // Opens the bytes up to the failing point in one piece, so a reader gets all bytes before it
    // and fails at the first one beyond. The stream catches the exception and turns it into its
    // bad state, so the reader sees a bad stream and errno.
    int_type underflow() override {
        const std::size_t at = static_cast<std::size_t>(gptr() - eback());
        // Compares with failAt and not with the size, so with failAt equal to the size a read past
        // the end fails too instead of reporting the end of the stream.
        if (at >= m_failAt) {
            errno = EIO;
            throw std::ios_base::failure("read failed", std::error_code(EIO, std::generic_category()));
        }
        setg(eback(), gptr(), m_bytes.data() + std::min(m_failAt, m_bytes.size()));
        return gptr() < egptr() ? traits_type::to_int_type(*gptr()) : traits_type::eof();
    }
    // Seeking works over the whole text, also past the failing point, since just reading is meant
    // to fail there. The end can be told here, unlike in CNoEndBuf.
    pos_type seekoff(off_type offset, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
        const off_type size = static_cast<off_type>(m_bytes.size());
        const off_type at = offset + (dir == std::ios_base::end   ? size
                                      : dir == std::ios_base::cur ? gptr() - eback()
                                                                  : 0);
        if (!(which & std::ios_base::in) || at < 0 || at > size)
            return pos_type(off_type(-1));
        // Leaves the read area empty at the new place, so the next read passes through underflow
        // again and the failing point keeps its effect after a seek.
        setg(eback(), eback() + at, eback() + at);
        return pos_type(at);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }

private:
    std::string m_bytes;
    std::size_t m_failAt;
};

// Only bytes that say so make a segment damaged: a header or a body the system failed to read is
// the system's error, which a later read may pass; a body the item cannot read is damage.
TEST_F(SubsetFileTest, ASegmentTheSystemFailedToReadIsNoDamage) {
    const std::string body = BlobImage(5, std::string(300, 'p'));
    std::ostringstream headerStream(std::ios::binary);
    ASSERT_TRUE((CSegmentHeader{5, static_cast<DWORD>(body.size())}.Write(headerStream)));
    const std::string segment = std::string(7, 'x') + headerStream.str() + body;
    // The header is right and the length matches, but every body byte is 0xFF. The bytes arrive
    // without an error, so the fault is in the data.
    const std::string garbage = std::string(7, 'x') + headerStream.str() + std::string(body.size(), '\xFF');
    struct SCase {
        const char* name;
        const std::string* bytes;
        std::size_t failAt;
        int error;
    };
    // The segment starts at 7 and its header ends at 25. Failing at 10 cuts into the header,
    // failing at 45 leaves 20 bytes of the body. In the third case a reader that went one byte
    // past the segment would get the error.
    const SCase cases[] = {
        {"header read fails", &segment, 10, EIO},
        {"body read fails", &segment, 7 + 18 + 20, EIO},
        {"read whole", &segment, segment.size(), 0},
        {"body the item cannot read", &garbage, garbage.size(), NSubsetFile::ERR_SEGMENT},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        CFailingReadBuf buffer(*c.bytes, c.failAt);
        std::istream stream(&buffer);
        CBlobItem item(5, "stale");
        EXPECT_EQ(ReadSubsetSegment(stream, 5, 7, static_cast<DWORD>(body.size()), item), c.error);
    }
}
