// A save whose header write, or the sync after it, fails: the save is called failed exactly when
// the file holds the old document, and saved, with a line in the log, when the disk kept the new
// header and refused to take the old one back.
#include "SubsetFileFixtures.h"
#include "tests/core/ContainerCheck.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace NSubsetFileHeaderFailureTest {

using namespace NSubsetFileTest;

std::string Filler(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 5 + static_cast<std::size_t>(seed)) % 26);
    return bytes;
}

struct SDocument {
    std::string first;
    std::string second;
    std::string description;

    bool operator==(const SDocument&) const = default;
};

const SDocument kOld{Filler(5000, 1), Filler(200, 2), "old"};
const SDocument kNew{Filler(7000, 3), Filler(300, 4), "new"};
const SDocument kLater{Filler(6000, 5), Filler(100, 6), "later"};

// Which step of the header fails.
enum class EHeaderStep { Write, Sync };

struct SHeaderCase {
    const char* name;
    EHeaderStep step;
    // The old header's write and sync go through once the header's step failed; otherwise every
    // write, sync and cut fails from that step on.
    bool putBackLands;
    // Reads answer throughout; otherwise every read and size asked fails from that step on.
    bool readsAnswer;
};

void PrintTo(const SHeaderCase& headerCase, std::ostream* os) {
    *os << headerCase.name;
}

// The disk of a case: everything goes through until the header's step, which fails.
struct SHeaderDisk {
    SHeaderCase row;
    bool headerWritten = false;
    bool failed = false;

    bool Passes(const SSubsetFileIo& io) {
        const bool header = io.kind == SSubsetFileIo::WRITE && io.offset == 0;
        if (!failed) {
            const bool failing =
                (row.step == EHeaderStep::Write && header) ||
                (row.step == EHeaderStep::Sync && headerWritten && io.kind == SSubsetFileIo::SYNC);
            headerWritten = headerWritten || header;
            failed = failing;
            return !failing;
        }
        const bool read = io.kind == SSubsetFileIo::READ || io.kind == SSubsetFileIo::SIZE;
        return read ? row.readsAnswer : row.putBackLands;
    }
};

class SubsetFileHeaderFailureTest : public CSubsetFileTestBase,
                                    public ::testing::WithParamInterface<SHeaderCase> {
protected:
    // A document's save as its window makes it: every part written, one commit, undone when it fails.
    static bool Save(CSubsetFile& file, const SDocument& document) {
        CBlobItem first(5, document.first);
        CBlobItem second(6, document.second);
        CStr description;
        description = document.description.c_str();
        file.SetAttribute(FATTR_DESCRIPTION, description);
        if (!file.WriteSubset(first) || !file.WriteSubset(second)) {
            file.Rollback();
            return false;
        }
        return file.RollbackUnless(file.Commit());
    }

    // The document the file holds, read by a reader of its own; false when it does not open whole.
    bool ReadDocument(SDocument& document) {
        const std::string problem = NContainerCheck::CheckContainerFile(PathOf("doc.smp"));
        EXPECT_EQ(problem, "");
        if (!problem.empty())
            return false;
        CSubsetFile file(nullptr, Spec("doc.smp"), KeyOf("doc.smp"), 3);
        if (!file.IsValid() || file.IsDamaged())
            return false;
        CBlobItem first(5);
        CBlobItem second(6);
        if (file.ReadItem(first) == 0 || file.ReadItem(second) == 0)
            return false;
        document = {first.payload, second.payload, file.GetAttribute(FATTR_DESCRIPTION).GetNarrow()};
        return true;
    }

    // Messages since `from` that name the file: boxes, and log lines that say the file holds the
    // saved document though the disk reported an error.
    void CountMessages(std::size_t from, int& boxes, int& heldLines) const {
        const std::string path = PathOf("doc.smp");
        boxes = 0;
        heldLines = 0;
        for (std::size_t i = from; i < m_messages.shown.size(); ++i) {
            const auto& [kind, text] = m_messages.shown[i];
            const std::string narrow = text.GetNarrow();
            if (narrow.find(path) == std::string::npos)
                continue;
            if (kind != UMK_LOG) {
                ++boxes;
                continue;
            }
            heldLines += narrow.find("the file holds the saved document") != std::string::npos &&
                                 narrow.find(std::strerror(EIO)) != std::string::npos
                             ? 1
                             : 0;
        }
    }
};

// The new document's save over a disk that fails at its header: the answer of the save, the box,
// the log and the document the file holds agree. Once the disk answers again the file closes with
// the document the save was told to hold, and a later save lands over it as any other.
TEST_P(SubsetFileHeaderFailureTest, TheSavesAnswerTellsTheDocumentTheFileHolds) {
    const SHeaderCase& row = GetParam();
    {
        auto file = Open("doc.smp", 2);
        ASSERT_TRUE(Save(*file, kOld));
    }
    bool saved = false;
    {
        // Declared before the file: its close still goes through the hook.
        SHeaderDisk disk{row};
        auto file = Open("doc.smp", 4);
        ASSERT_TRUE(file->IsValid());
        file->SetIoHook([&disk](const SSubsetFileIo& io) { return disk.Passes(io); }, true);
        const std::uint64_t epoch = file->GetSaveEpoch();
        const std::size_t before = m_messages.shown.size();
        saved = Save(*file, kNew);
        ASSERT_TRUE(disk.failed) << "the header's step was never reached";
        // Only a header that was written and then refused its old bytes back can stay new.
        EXPECT_EQ(saved, row.step == EHeaderStep::Sync && !row.putBackLands && row.readsAnswer);
        EXPECT_EQ(file->HasEpochLanded(epoch), saved);
        int boxes = 0;
        int heldLines = 0;
        CountMessages(before, boxes, heldLines);
        EXPECT_EQ(boxes > 0, !saved) << "a failed save is told, a landed one is not";
        EXPECT_EQ(heldLines, saved ? 1 : 0);

        SDocument found;
        ASSERT_TRUE(ReadDocument(found));
        if (row.step == EHeaderStep::Sync && !row.putBackLands && !row.readsAnswer) {
            // The disk took the new header, refused the old one and could not be read: nothing
            // tells which header a reader gets until it answers, and the undo waits for it.
            EXPECT_TRUE(found == kOld || found == kNew);
        } else {
            EXPECT_TRUE(found == (saved ? kNew : kOld)) << found.description;
        }
        file->SetIoHook({});
    }
    SDocument closed;
    ASSERT_TRUE(ReadDocument(closed));
    EXPECT_TRUE(closed == (saved ? kNew : kOld)) << closed.description;

    // What the handle knows of the file after either outcome is what the file holds: the next save
    // writes over nothing it still uses.
    {
        auto file = Open("doc.smp", 4);
        ASSERT_TRUE(Save(*file, kLater));
    }
    SDocument later;
    ASSERT_TRUE(ReadDocument(later));
    EXPECT_TRUE(later == kLater) << later.description;
}

// The handle that kept the new header saves again at once, the disk answering: the commit it took
// for landed left its directory and free space as a landed one does.
TEST_F(SubsetFileHeaderFailureTest, AHeaderKeptDespiteItsErrorIsTheBaseOfTheNextSave) {
    {
        auto file = Open("doc.smp", 2);
        ASSERT_TRUE(Save(*file, kOld));
    }
    {
        SHeaderDisk disk{{"", EHeaderStep::Sync, false, true}};
        auto file = Open("doc.smp", 4);
        file->SetIoHook([&disk](const SSubsetFileIo& io) { return disk.Passes(io); }, true);
        ASSERT_TRUE(Save(*file, kNew));
        file->SetIoHook({});
        ASSERT_TRUE(Save(*file, kLater));
        SDocument found;
        ASSERT_TRUE(ReadDocument(found));
        EXPECT_TRUE(found == kLater) << found.description;
    }
    SDocument closed;
    ASSERT_TRUE(ReadDocument(closed));
    EXPECT_TRUE(closed == kLater) << closed.description;
}

INSTANTIATE_TEST_SUITE_P(
    Disks, SubsetFileHeaderFailureTest,
    ::testing::Values(SHeaderCase{"WriteFailsPutBackLands", EHeaderStep::Write, true, true},
                      SHeaderCase{"WriteFailsPutBackLandsReadsFail", EHeaderStep::Write, true, false},
                      SHeaderCase{"WriteFailsPutBackRefused", EHeaderStep::Write, false, true},
                      SHeaderCase{"WriteFailsPutBackRefusedReadsFail", EHeaderStep::Write, false, false},
                      SHeaderCase{"SyncFailsPutBackLands", EHeaderStep::Sync, true, true},
                      SHeaderCase{"SyncFailsPutBackLandsReadsFail", EHeaderStep::Sync, true, false},
                      SHeaderCase{"SyncFailsPutBackRefused", EHeaderStep::Sync, false, true},
                      SHeaderCase{"SyncFailsPutBackRefusedReadsFail", EHeaderStep::Sync, false, false}),
    [](const ::testing::TestParamInfo<SHeaderCase>& info) { return std::string(info.param.name); });

} // namespace NSubsetFileHeaderFailureTest
