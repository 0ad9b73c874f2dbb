// A save whose header write, or the sync after it, fails: the save is called failed exactly when
// the file holds the old document, and saved, with a line in the log, when the disk kept the new
// header and refused to take the old one back.
#include "tests/core/storage/SubsetFileDiskRig.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace NSubsetFileHeaderFailureTest {

using namespace NSubsetFileDiskRig;
using namespace NSubsetFileTest;

const SDocument kOld{Letters(5000, 1, 5), Letters(200, 2, 5), "old"};
const SDocument kNew{Letters(7000, 3, 5), Letters(300, 4, 5), "new"};
const SDocument kLater{Letters(6000, 5, 5), Letters(100, 6, 5), "later"};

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

class SubsetFileHeaderFailureTest : public CSubsetFileDiskRig,
                                    public ::testing::WithParamInterface<SHeaderCase> {
protected:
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
