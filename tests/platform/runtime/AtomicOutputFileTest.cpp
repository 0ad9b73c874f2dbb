/*
 * Checks that an atomic output either replaces its target as a whole or leaves it untouched. Bytes
 * passed to Write gather in a temporary file in the target's folder, and Commit puts that file in
 * the target's place. The tests lay out a home folder, drive Open, Write and Commit or break off
 * on the way, then compare the target's contents and look for names that should not be there. A
 * write that fails part-way is tried in a child process, because the size limit it needs would
 * bind the later tests as well.
 */
#include "platform/runtime/AtomicOutputFile.h"

#include "HomeFilesTest.h"
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Carries the target path to the child process; the child test skips itself when it is not given.
constexpr const char* kAtomicChildVariable = "HGPORO_ATOMIC_OUTPUT_CHILD";

class AtomicOutputFileTest : public CHomeFilesTest {
protected:
    // Names in the home folder other than the ones the test made itself.
    std::vector<std::string> Leftovers(std::initializer_list<std::string> expected) const {
        std::vector<std::string> names;
        // The iterator lists names that begin with a dot too, so a forgotten .hgtmp file is found.
        for (const auto& entry : std::filesystem::directory_iterator(m_home.Path())) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                names.push_back(name);
        }
        return names;
    }
};

} // namespace

TEST_F(AtomicOutputFileTest, CommitReplacesTheTargetWithEveryPiece) {
    Put("out.bin", "old");
    std::string expected;
    NPlatform::CAtomicOutputFile file;
    ASSERT_TRUE(file.Open(Local("out.bin"))) << file.Error();
    // Pieces smaller than, around and larger than the buffer.
    for (const std::size_t size : {1u, 1000u, 65535u, 65536u, 200000u, 7u}) {
        // The sizes give the letters b, m, p, q, i and h, all different, so a piece lost, doubled
        // or written out of order shows in the comparison.
        const std::string piece(size, static_cast<char>('a' + size % 26));
        ASSERT_TRUE(file.Write(piece));
        expected += piece;
        EXPECT_EQ(Get("out.bin"), "old"); // nothing reaches the target before the commit
    }
    // The pieces add up to 332079 bytes, and Size must count them before the commit.
    EXPECT_EQ(file.Size(), expected.size());
    // A match at position 0 means the path starts this way: the temporary file lies in the
    // target's own folder, where a rename does not cross file systems.
    EXPECT_EQ(file.TempPath().rfind(Local(".hgtmp"), 0), 0u);
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(Get("out.bin"), expected);
    EXPECT_TRUE(Leftovers({"out.bin"}).empty());
    EXPECT_FALSE(file.Failed());
}

TEST_F(AtomicOutputFileTest, NewFileGetsReadablePermissionsAndAReplacedOneKeepsItsOwn) {
    NPlatform::CAtomicOutputFile file(Local("new.bin"));
    // The constructor with a path opens the file at once, so no call of Open is needed.
    ASSERT_TRUE(file.Write("x") && file.Commit());
    EXPECT_EQ(std::filesystem::status(Local("new.bin")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0644));
    // 0600 differs from the 0644 a new file gets, so a kept mode cannot be mistaken for the
    // default.
    std::filesystem::permissions(Local("new.bin"), std::filesystem::perms(0600));
    NPlatform::CAtomicOutputFile again(Local("new.bin"));
    ASSERT_TRUE(again.Write("y") && again.Commit());
    EXPECT_EQ(std::filesystem::status(Local("new.bin")).permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0600));
}

TEST_F(AtomicOutputFileTest, ALinkedTargetReplacesTheFileItNames) {
    Put("target.bin", "old");
    std::filesystem::create_symlink(Local("target.bin"), Local("link.bin"));
    NPlatform::CAtomicOutputFile file(Local("link.bin"));
    ASSERT_TRUE(file.Write("new") && file.Commit());
    // A rename onto the link's own name would put a plain file in its place. The link must survive
    // and the file behind it change.
    EXPECT_TRUE(std::filesystem::is_symlink(Local("link.bin")));
    EXPECT_EQ(Get("target.bin"), "new");
}

TEST_F(AtomicOutputFileTest, DestroyedOrAbandonedWithoutCommitLeavesTheEarlierFile) {
    Put("out.bin", "old");
    {
        NPlatform::CAtomicOutputFile file(Local("out.bin"));
        // This is more than the buffer holds, so the temporary file already has contents when the
        // destructor has to remove it.
        ASSERT_TRUE(file.Write(std::string(300000, 'z')));
    }
    EXPECT_EQ(Get("out.bin"), "old");
    EXPECT_TRUE(Leftovers({"out.bin"}).empty());
    NPlatform::CAtomicOutputFile file(Local("out.bin"));
    ASSERT_TRUE(file.Write("new"));
    file.Abandon();
    // Once abandoned, the output refuses to commit, so the target is not replaced by what had been
    // written.
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(Get("out.bin"), "old");
    EXPECT_TRUE(Leftovers({"out.bin"}).empty());
}

TEST_F(AtomicOutputFileTest, TargetsThatCannotBeWrittenFailWithThePathInTheError) {
    Put("plain", "file");
    std::filesystem::create_directory(Local("folder"));
    struct SCase {
        std::string path;
        std::string reason;
    };
    const SCase cases[] = {
        {Local("missing/out.bin"), "No such file or directory"},
        {Local("folder"), "is a folder"},
        {Local("plain/out.bin"), "Not a directory"},
        {"", "No file name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        NPlatform::CAtomicOutputFile file;
        EXPECT_FALSE(file.Open(c.path));
        EXPECT_NE(file.Error().find(c.path), std::string::npos) << file.Error();
        EXPECT_NE(file.Error().find(c.reason), std::string::npos) << file.Error();
        // After a failed Open the later calls fail too, so a caller who looks at the result of
        // Commit alone still learns of it.
        EXPECT_FALSE(file.Write("x"));
        EXPECT_FALSE(file.Commit());
    }
    EXPECT_EQ(Get("plain"), "file");
    EXPECT_TRUE(std::filesystem::is_directory(Local("folder")));
    EXPECT_TRUE(Leftovers({"plain", "folder"}).empty());
}

// A write that fails part-way: a child process under a file-size limit (root ignores folder
// permissions, a size limit binds everyone) writes past it; its own checks decide its exit code.
TEST_F(AtomicOutputFileTest, AWriteFailingPartWayKeepsTheEarlierFileAndLeavesNoTemporaryFile) {
    Put("out.bin", "old contents");
    // An exit code of 0 means that the child's own checks held; what it left in the folder is
    // checked from here.
    EXPECT_EQ(RunSelfOnTest("AtomicOutputFileChild.DISABLED_WritesPastASizeLimit", kAtomicChildVariable,
                            Local("out.bin")),
              0);
    EXPECT_EQ(Get("out.bin"), "old contents");
    EXPECT_TRUE(Leftovers({"out.bin"}).empty());
}

// Started by the test above in a new process: the limit binds the whole process.
TEST(AtomicOutputFileChild, DISABLED_WritesPastASizeLimit) {
    const std::optional<std::string> path = SelfChildOrder(kAtomicChildVariable);
    if (!path)
        GTEST_SKIP() << "started by the atomic output file's tests";
    // The default action of this signal would kill the child at the limit; ignored, it turns into
    // a write error.
    std::signal(SIGXFSZ, SIG_IGN);
    // Three pieces of 30000 bytes stay under the limit and the fourth passes it. Buffering may put
    // the failure off to a later call, but all ten pieces make 300000 bytes, so it must come by
    // the commit.
    const rlimit limit{100000, 100000};
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    NPlatform::CAtomicOutputFile file(*path);
    bool wrote = true;
    for (int i = 0; i < 10 && wrote; ++i)
        wrote = file.Write(std::string(30000, 'q'));
    EXPECT_FALSE(file.Commit());
    EXPECT_NE(file.Error().find(*path), std::string::npos) << file.Error();
    EndSelfChild();
}
