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
    static std::string Version(int save) { return Payload(6000, static_cast<char>(save)); }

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
// with it is never longer, and after each save holds no hole the size of the document.
TEST_F(SubsetFileCompactTest, ASecondCommitLeavesTheFileNoLongerAndWithoutAHoleTheSizeOfTheDocument) {
    {
        auto compacted = Open("compacted.smp", 2);
        auto plain = Open("plain.smp", 2);
        ASSERT_TRUE(Save(*compacted, Version(0), "second"));
        ASSERT_TRUE(Save(*plain, Version(0), "second"));
    }
    auto compacted = Open("compacted.smp", 4);
    auto plain = Open("plain.smp", 4);
    for (int save = 1; save <= 3; ++save) {
        ASSERT_TRUE(Save(*compacted, Version(save), "second"));
        ASSERT_TRUE(compacted->CommitWhereSmaller()) << save;
        ASSERT_TRUE(Save(*plain, Version(save), "second"));
        EXPECT_LE(SizeOf("compacted.smp"), SizeOf("plain.smp")) << "save " << save;
        EXPECT_LT(SizeOf("compacted.smp"), DocumentBytes("compacted.smp") * 3 / 2) << "save " << save;
        EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("compacted.smp")), "") << save;
        EXPECT_EQ(ReadBack(*compacted, 5), Version(save));
    }
}

// A file with nothing to gain is not written at all: every part already lies as low as it can.
TEST_F(SubsetFileCompactTest, NoCommitIsMadeWhereItWouldNotMakeTheFileShorter) {
    {
        auto file = Open("doc.smp", 2);
        ASSERT_TRUE(Save(*file, Version(0), "second"));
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
    SCompaction CompactFailing(int failing, int failures) {
        SCompaction result;
        // Declared before the file: its close still goes through the hook.
        bool readFailed = false;
        std::filesystem::remove(PathOf("doc.smp"));
        {
            auto file = Open("doc.smp", 2);
            EXPECT_TRUE(Save(*file, Version(0), "second"));
        }
        auto file = Open("doc.smp", 4);
        EXPECT_TRUE(Save(*file, Version(1), "second"));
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
// false, and once undone and closed the file opens and holds the saved document.
TEST_F(SubsetFileCompactStepsTest, AFailingSecondCommitLeavesTheSavedDocumentAndSaysSo) {
    const int steps = CompactFailing(1 << 20, 0).steps;
    ASSERT_GT(steps, 2);
    for (const int failures : {1, 2, 1 << 20}) {
        for (int failing = 0; failing < steps; ++failing) {
            // A step after the new header is on the disk (a free mark, the cut) may fail with the
            // commit landed; the file is then only longer than it need be.
            CompactFailing(failing, failures);
            EXPECT_EQ(NContainerCheck::CheckContainerFile(PathOf("doc.smp")), "") << "step " << failing;
            auto file = Open("doc.smp", 3);
            EXPECT_EQ(ReadBack(*file, 5), Version(1)) << "step " << failing;
        }
    }
}

} // namespace NSubsetFileCompactTest
