// A save that fails and whose undo fails as well, as on a share that drops for a moment: the undo
// is kept and tried again, the file is never cut to a length its header does not describe, and once
// the file is closed (without a save, or with one) it holds the old document or the new one.
#include "tests/core/storage/SubsetFileDiskRig.h"
#include "tests/support/HeaderOnDiskWatch.h"

#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace NSubsetFileUndoTest {

using namespace NSubsetFileDiskRig;
using namespace NSubsetFileTest;

const SDocument kOld{Letters(9000, 1, 7), Letters(300, 2, 7), "old"};
const SDocument kNew{Letters(12000, 3, 7), Letters(400, 4, 7), "new"};

// How the file is closed after the failed save.
enum class EClose {
    // Closed without a save: what was not committed is undone.
    WithoutSaving,
    // The same document saved again once the disk answers, then closed.
    AfterSavingAgain,
};

struct SUndoCase {
    const char* name;
    // How many steps in a row fail, from the failing one on.
    int failures;
    EClose close;
    // Reads are steps too, and fail like writes: the bytes an undo is to keep may not be readable.
    bool reads = false;
};

// Fails every step from the failing one on.
constexpr int kFromThenOn = 1 << 20;

void PrintTo(const SUndoCase& undoCase, std::ostream* os) {
    *os << undoCase.name;
}

// A share that drops just after the save's header is written: the header's sync fails, then the
// write of the old header back, the read of the header after it (so that nothing tells which header
// the file holds) and the undo's first step; every other step goes through. Declared before the
// file, so that its close still goes through the hook.
struct SDropAfterTheHeader {
    static constexpr int kFailures = 4;
    bool headerWritten = false;
    int failures = 0;

    void Install(CSubsetFile& file) {
        file.SetIoHook(
            [this](const SSubsetFileIo& io) {
                if (io.kind == SSubsetFileIo::WRITE && io.offset == 0 && !headerWritten) {
                    headerWritten = true;
                    return true;
                }
                if (headerWritten && failures < kFailures) {
                    ++failures;
                    return false;
                }
                return true;
            },
            true);
    }
};

class CUndoRig : public CSubsetFileDiskRig {
protected:
    // The new document's save while the share drops after its header: it fails, at the header's
    // sync, and its undo waits for the disk.
    static void SaveWhileTheShareDrops(CSubsetFile& file, SDropAfterTheHeader& drop) {
        drop.Install(file);
        EXPECT_FALSE(Save(file, kNew));
        EXPECT_EQ(drop.failures, SDropAfterTheHeader::kFailures);
    }

    void MakeOldFile() {
        std::filesystem::remove(PathOf("doc.smp"));
        auto file = Open("doc.smp", 2);
        ASSERT_TRUE(Save(*file, kOld));
    }
};

class SubsetFileUndoTest : public CUndoRig, public ::testing::WithParamInterface<SUndoCase> {
protected:
    // The number of steps the save takes on the disk when none fails.
    int CountSteps() {
        MakeOldFile();
        int steps = 0;
        auto file = Open("doc.smp", 4);
        file->SetIoHook(
            [&steps](const SSubsetFileIo&) {
                ++steps;
                return true;
            },
            GetParam().reads);
        EXPECT_TRUE(Save(*file, kNew));
        file->SetIoHook({});
        return steps;
    }
};

// Every step of the save fails (once, or with the next steps too, which may be the undo's), then
// the file is closed: it opens, and holds the old or the new document. Closed without a save after
// a failed one, it holds the old; saved again, the new.
TEST_P(SubsetFileUndoTest, EveryFailingStepLeavesTheOldOrTheNewDocumentAtTheClose) {
    const int steps = CountSteps();
    ASSERT_GT(steps, 4);
    for (int failing = 0; failing < steps; ++failing) {
        ASSERT_NO_FATAL_FAILURE(MakeOldFile());
        bool saved = false;
        NHeaderOnDiskWatch::CHeaderOnDiskWatch watch;
        {
            // Declared before the file: its close still goes through the hook.
            int step = 0;
            const int failures = GetParam().failures;
            auto file = Open("doc.smp", 4);
            ASSERT_TRUE(file->IsValid());
            file->SetIoHook(
                [&step, &watch, failing, failures](const SSubsetFileIo& io) {
                    const int now = step++;
                    const bool passes = now < failing || now >= failing + failures;
                    watch.Note(io, passes);
                    return passes;
                },
                GetParam().reads);
            saved = Save(*file, kNew);
            if (!saved && GetParam().close == EClose::AfterSavingAgain)
                saved = Save(*file, kNew);
        }
        SDocument found;
        ASSERT_TRUE(ReadDocument(found)) << "step " << failing << " of " << steps;
        // Only a save that could not read the header it had written, the old one refused, keeps
        // the new document of a save called failed, when the close's own try of the undo fails too.
        if (!saved && watch.IsHeaderUnknownToTheSave())
            EXPECT_TRUE(found == kOld || found == kNew) << "step " << failing << " of " << steps;
        else
            EXPECT_TRUE(found == (saved ? kNew : kOld)) << "step " << failing << " of " << steps;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Closes, SubsetFileUndoTest,
    ::testing::Values(SUndoCase{"OnceThenClosed", 1, EClose::WithoutSaving},
                      SUndoCase{"OnceThenSavedAgain", 1, EClose::AfterSavingAgain},
                      SUndoCase{"TwiceThenClosed", 2, EClose::WithoutSaving},
                      SUndoCase{"TwiceThenSavedAgain", 2, EClose::AfterSavingAgain},
                      SUndoCase{"ThriceThenClosed", 3, EClose::WithoutSaving},
                      SUndoCase{"ThriceThenSavedAgain", 3, EClose::AfterSavingAgain},
                      SUndoCase{"ReadsOnceThenClosed", 1, EClose::WithoutSaving, true},
                      SUndoCase{"ReadsOnceThenSavedAgain", 1, EClose::AfterSavingAgain, true},
                      SUndoCase{"ReadsTwiceThenClosed", 2, EClose::WithoutSaving, true},
                      SUndoCase{"ReadsTwiceThenSavedAgain", 2, EClose::AfterSavingAgain, true},
                      SUndoCase{"ReadsFromThenOnThenClosed", kFromThenOn, EClose::WithoutSaving, true},
                      SUndoCase{"ReadsFromThenOnThenSavedAgain", kFromThenOn, EClose::AfterSavingAgain,
                                true}),
    [](const ::testing::TestParamInfo<SUndoCase>& info) { return std::string(info.param.name); });

// The header of the new document is written and its sync fails; the rewrite of the old header and
// the read of the header fail too, and so does the undo. The file is not cut while it may name the
// new directory, and the close puts the old document back once the disk answers.
TEST_F(SubsetFileUndoTest, AnUndoThatDidNotLandIsTriedAgainAtTheClose) {
    ASSERT_NO_FATAL_FAILURE(MakeOldFile());
    const std::string before = ReadAll(PathOf("doc.smp"));
    {
        SDropAfterTheHeader drop;
        auto file = Open("doc.smp", 4);
        SaveWhileTheShareDrops(*file, drop);
        // Until the undo lands, the disk may name the new document: it stays readable.
        SDocument meanwhile;
        ASSERT_TRUE(ReadDocument(meanwhile));
        EXPECT_TRUE(meanwhile == kOld || meanwhile == kNew);
    }
    EXPECT_TRUE(ReadAll(PathOf("doc.smp")) == before) << "the close put the old document back";
}

// The old bytes the save's header write would go over cannot be read, so no undo could be kept of
// them: the save fails before that write, and the file is as it was, byte for byte.
TEST_F(SubsetFileUndoTest, AWriteOverBytesThatCouldNotBeKeptIsNotMade) {
    ASSERT_NO_FATAL_FAILURE(MakeOldFile());
    const std::string before = ReadAll(PathOf("doc.smp"));
    {
        bool headerWritten = false;
        auto file = Open("doc.smp", 4);
        file->SetIoHook(
            [&](const SSubsetFileIo& io) {
                if (io.kind == SSubsetFileIo::WRITE && io.offset == 0)
                    headerWritten = true;
                return io.kind != SSubsetFileIo::READ || io.offset != 0;
            },
            true);
        EXPECT_FALSE(Save(*file, kNew));
        EXPECT_FALSE(headerWritten) << "nothing is written over the header it could not keep";
        file->SetIoHook({});
    }
    EXPECT_TRUE(ReadAll(PathOf("doc.smp")) == before);
}

// How another program writes the file between a failed save and the close.
enum class EOtherWrite {
    // Its own bytes over the file's, in the same file.
    CopiedOver,
    // Another file renamed onto the name, which the handle then opens again (a second holder's bind).
    RenamedOntoAndReopened,
    // A file of the same size written in place, the modification time put back as it was (touch -r,
    // cp -p).
    SameSizeTimeKept,
    // A file of the same size written in place within the same second, on a share whose times are
    // whole seconds.
    SameSizeWholeSecond,
};

// Another program's document of the same size as the file: the same header, every byte behind it
// different.
std::string SameSizeOtherDocument(const std::string& bytes) {
    std::string other = bytes;
    for (std::size_t i = NSubsetFile::kFileHeaderSize; i < other.size(); ++i)
        other[i] = static_cast<char>(other[i] ^ 0x5A);
    return other;
}

// Stamps with their times cut to whole seconds, as such a share reports them, for a scope.
class CWholeSecondTimes {
public:
    CWholeSecondTimes()
        : m_before(NPlatform::InstallFileStampHook([](NPlatform::SFileStamp& stamp) {
              constexpr std::int64_t kSecond = 1'000'000'000;
              stamp.lastWriteNs -= stamp.lastWriteNs % kSecond;
              stamp.changeNs -= stamp.changeNs % kSecond;
          })) {}
    ~CWholeSecondTimes() { NPlatform::InstallFileStampHook(std::move(m_before)); }
    CWholeSecondTimes(const CWholeSecondTimes&) = delete;
    CWholeSecondTimes& operator=(const CWholeSecondTimes&) = delete;

private:
    NPlatform::FileStampHook m_before;
};

class SubsetFileUndoElsewhereTest : public CUndoRig, public ::testing::WithParamInterface<EOtherWrite> {};

// A save fails at its header's sync and its undo at its first write, as on a share that drops; the
// share answers and another program writes the file. The undo kept for the old file is not put on
// that one: at the close the other program's file is as it wrote it, and the log says why.
TEST_P(SubsetFileUndoElsewhereTest, AKeptUndoNeverLandsOnAFileAnotherProgramWrote) {
    ASSERT_NO_FATAL_FAILURE(MakeOldFile());
    // The other program's file: a document of its own.
    {
        auto other = Open("other.smp", 2);
        ASSERT_TRUE(Save(*other, SDocument{Letters(7000, 5, 7), Letters(200, 6, 7), "other"}));
    }
    std::string others = ReadAll(PathOf("other.smp"));
    std::optional<CWholeSecondTimes> wholeSeconds;
    if (GetParam() == EOtherWrite::SameSizeWholeSecond)
        wholeSeconds.emplace();
    {
        SDropAfterTheHeader drop;
        auto file = Open("doc.smp", 4);
        SaveWhileTheShareDrops(*file, drop);
        file->SetIoHook({});
        const std::string path = PathOf("doc.smp");
        if (GetParam() == EOtherWrite::CopiedOver) {
            WriteAll(path, others);
        } else if (GetParam() == EOtherWrite::SameSizeTimeKept ||
                   GetParam() == EOtherWrite::SameSizeWholeSecond) {
            const auto time = std::filesystem::last_write_time(path);
            others = SameSizeOtherDocument(ReadAll(path));
            WriteAll(path, others);
            if (GetParam() == EOtherWrite::SameSizeTimeKept)
                std::filesystem::last_write_time(path, time);
            else
                std::filesystem::last_write_time(path, std::chrono::floor<std::chrono::seconds>(time));
        } else {
            std::filesystem::copy_file(PathOf("other.smp"), PathOf(".other.copy"));
            std::filesystem::rename(PathOf(".other.copy"), PathOf("doc.smp"));
            ASSERT_TRUE(file->Reopen());
        }
    }
    EXPECT_TRUE(ReadAll(PathOf("doc.smp")) == others) << "the other program's file is untouched";
    const bool told = std::any_of(m_messages.shown.begin(), m_messages.shown.end(), [](const auto& shown) {
        return std::string(shown.second.GetNarrow()).find("undo of a failed save") != std::string::npos;
    });
    EXPECT_TRUE(told) << "the log says the undo was dropped";
}

INSTANTIATE_TEST_SUITE_P(Writes, SubsetFileUndoElsewhereTest,
                         ::testing::Values(EOtherWrite::CopiedOver, EOtherWrite::RenamedOntoAndReopened,
                                           EOtherWrite::SameSizeTimeKept, EOtherWrite::SameSizeWholeSecond),
                         [](const ::testing::TestParamInfo<EOtherWrite>& info) {
                             switch (info.param) {
                             case EOtherWrite::CopiedOver:
                                 return std::string("CopiedOver");
                             case EOtherWrite::RenamedOntoAndReopened:
                                 return std::string("RenamedOntoAndReopened");
                             case EOtherWrite::SameSizeTimeKept:
                                 return std::string("SameSizeTimeKept");
                             case EOtherWrite::SameSizeWholeSecond:
                                 return std::string("SameSizeWholeSecond");
                             }
                             return std::string();
                         });

} // namespace NSubsetFileUndoTest
