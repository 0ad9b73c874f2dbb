// After a save has landed, its parts lie behind the space of the parts they replaced: a second
// commit moves them down into that space and the file is cut behind the document, but only where
// that makes the file shorter. A commit of that kind that fails at any step leaves the saved
// document, and says so.
#include "SubsetFileFixtures.h"
#include "tests/core/ContainerCheck.h"

#include <filesystem>
#include <string>
#include <vector>

namespace NSubsetFileCompactTest {

using namespace NSubsetFileTest;

std::string Payload(std::size_t size, char seed) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + (i * 5 + static_cast<std::size_t>(seed)) % 26);
    return bytes;
}

class SubsetFileCompactTest : public CSubsetFileTestBase {
protected:
    // A document's save as a window makes it: its parts, then one commit.
    static bool Save(CSubsetFile& file, const std::string& first, const std::string& second) {
        CBlobItem a(5, first);
        CBlobItem b(6, second);
        if (!file.WriteSubset(a) || !file.WriteSubset(b)) {
            file.Rollback();
            return false;
        }
        return file.RollbackUnless(file.Commit());
    }
    // Longer by `growth` bytes at every odd save.
    static std::string Version(int save, std::size_t growth = 0) {
        return Payload(6000 + growth * static_cast<std::size_t>(save % 2), static_cast<char>(save));
    }

    std::uintmax_t SizeOf(const std::string& name) const { return std::filesystem::file_size(PathOf(name)); }

    // The bytes the document in the file takes: header, directory and every subset it lists.
    std::uintmax_t DocumentBytes(const std::string& name) {
        CSubsetFile file(nullptr, Spec(name), KeyOf(name), 3);
        EXPECT_TRUE(file.IsValid());
        std::uintmax_t bytes = NSubsetFile::kFileHeaderSize + NSubsetFile::kSegmentHeaderSize +
                               static_cast<std::uintmax_t>(file.GetHeader().directoryLength);
        for (const SDirectoryEntry& entry : file.GetDirectory()->GetEntries())
            bytes += NSubsetFile::kSegmentHeaderSize + entry.length;
        return bytes;
    }
};

// Three saves of a document, each once with the second commit and once without: the file
// with it is never longer, and after each save holds no hole the size of the document. The first
// part keeps its size, or is a few bytes longer at every other save, as a name typed longer and
// shorter again: then the room its old place and the old directory leave is a few bytes short of
// holding both it and the new directory.
TEST_F(SubsetFileCompactTest, ASecondCommitLeavesTheFileNoLongerAndWithoutAHoleTheSizeOfTheDocument) {
    for (const std::size_t growth : {std::size_t{0}, std::size_t{4}}) {
        SCOPED_TRACE(growth);
        const std::string compactedName = "compacted" + std::to_string(growth) + ".smp";
        const std::string plainName = "plain" + std::to_string(growth) + ".smp";
        {
            auto compacted = Open(compactedName, 2);
            auto plain = Open(plainName, 2);
            ASSERT_TRUE(Save(*compacted, Version(0), "second"));
            ASSERT_TRUE(Save(*plain, Version(0), "second"));
        }
        auto compacted = Open(compactedName, 4);
        auto plain = Open(plainName, 4);
        for (int save = 1; save <= 3; ++save) {
            const std::string version = Version(save, growth);
            ASSERT_TRUE(Save(*compacted, version, "second"));
            ASSERT_TRUE(compacted->CommitWhereSmaller()) << save;
            ASSERT_TRUE(Save(*plain, version, "second"));
            EXPECT_LE(SizeOf(compactedName), SizeOf(plainName)) << "save " << save;
            EXPECT_LT(SizeOf(compactedName), DocumentBytes(compactedName) * 3 / 2) << "save " << save;
            EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf(compactedName)), "") << save;
            EXPECT_EQ(ReadBack(*compacted, 5), version);
        }
    }
}

// A file with nothing to gain is not written at all: every part already lies as low as it can.
TEST_F(SubsetFileCompactTest, NoCommitIsMadeWhereItWouldNotMakeTheFileShorter) {
    {
        auto file = Open("doc.smp", 2);
        ASSERT_TRUE(Save(*file, Version(0), "second"));
        // The new file's first, empty directory lay in front of the parts: the saved one moves into
        // its room and the file ends behind the parts.
        const std::uintmax_t saved = SizeOf("doc.smp");
        ASSERT_TRUE(file->CommitWhereSmaller());
        EXPECT_LT(SizeOf("doc.smp"), saved);
    }
    const std::string before = ReadAll(PathOf("doc.smp"));
    auto file = Open("doc.smp", 4);
    int writes = 0;
    file->SetIoHook([&writes](const SSubsetFileIo& io) {
        writes += io.kind != SSubsetFileIo::READ ? 1 : 0;
        return true;
    });
    EXPECT_TRUE(file->CommitWhereSmaller());
    file->SetIoHook({});
    EXPECT_EQ(writes, 0);
    file.reset();
    EXPECT_TRUE(ReadAll(PathOf("doc.smp")) == before);
}

// The second commit after a save of the file's next version, its steps from the failing one on
// failing as often as asked; the steps it took and whether it landed.
struct SCompaction {
    int steps = 0;
    bool committed = false;
};

class SubsetFileCompactStepsTest : public SubsetFileCompactTest {
protected:
    SCompaction CompactFailing(int failing, int failures, std::size_t growth) {
        SCompaction result;
        // Declared before the file: its close still goes through the hook.
        bool readFailed = false;
        std::filesystem::remove(PathOf("doc.smp"));
        {
            auto file = Open("doc.smp", 2);
            EXPECT_TRUE(Save(*file, Version(0), "second"));
        }
        auto file = Open("doc.smp", 4);
        EXPECT_TRUE(Save(*file, Version(1, growth), "second"));
        file->SetIoHook(
            [&result, &readFailed, failing, failures](const SSubsetFileIo& io) {
                const int now = result.steps++;
                const bool passes = now < failing || now >= failing + failures;
                readFailed = readFailed || (!passes && io.kind == SSubsetFileIo::READ);
                return passes;
            },
            true);
        result.committed = file->RollbackUnless(file->CommitWhereSmaller());
        if (!result.committed)
            EXPECT_NE(file->GetLastError(), 0) << "step " << failing;
        // A read the commit could not make fails it: a part that could not be read is not moved.
        if (failures > 0 && failing < result.steps && readFailed)
            EXPECT_FALSE(result.committed) << "step " << failing;
        return result;
    }
};

// Every step of the second commit, reads included, fails (once, or from then on): it answers
// false, and once undone and closed the file opens and holds the saved document. The part saved
// keeps its size (the parts move first), or grew by a few bytes (the directory goes first).
TEST_F(SubsetFileCompactStepsTest, AFailingSecondCommitLeavesTheSavedDocumentAndSaysSo) {
    for (const std::size_t growth : {std::size_t{0}, std::size_t{4}}) {
        SCOPED_TRACE(growth);
        const int steps = CompactFailing(1 << 20, 0, growth).steps;
        ASSERT_GT(steps, 2);
        for (const int failures : {1, 2, 1 << 20}) {
            for (int failing = 0; failing < steps; ++failing) {
                // A step after the new header is on the disk (a free mark, the cut) may fail with the
                // commit landed; the file is then only longer than it need be.
                CompactFailing(failing, failures, growth);
                EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("doc.smp")), "") << "step " << failing;
                auto file = Open("doc.smp", 3);
                EXPECT_EQ(ReadBack(*file, 5), Version(1, growth)) << "step " << failing;
            }
        }
    }
}

} // namespace NSubsetFileCompactTest
