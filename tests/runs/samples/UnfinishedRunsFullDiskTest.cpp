// A copy kept in the program folder put back over a sample on a small file system of its own (a
// 256 KiB tmpfs; mounting it needs root), which is full when the put-back comes: the copy lands
// whole or the file stays byte for byte as the run left it, and a start that could not put it back
// tries again at the next. The file put back keeps its owner and its mode. In a folder the operator
// may not write into, the copy goes over the file's own content.
#include "tests/core/SmallFileSystem.h"
#include "tests/core/SubsetFileFixtures.h"
#include "tests/runs/samples/UnfinishedRunsFixture.h"

#include "platform/runtime/FileIdentity.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace NUnfinishedRunsTests;

// The sample as it was before the run; a run that cut the file shorter (its first save dropped a
// tail nothing named), and one that made it longer.
const std::string kLongBefore = std::string(40 * 1024, 'b');
const std::string kShorterRun = std::string(20 * 1024, 'r');
const std::string kLongerRun = kLongBefore + std::string(20 * 1024, 'r');
// An owner and a mode of the operator's, other than this process's.
constexpr uid_t kOwner = 4321;
constexpr gid_t kGroup = 4322;
constexpr mode_t kMode = 0640;

class UnfinishedRunsFullDiskTest : public CUnfinishedRunsRig {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Data());
        disk = std::make_unique<CSmallFileSystem>(Data());
        if (!disk->IsMounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        Write(Sample(), kLongBefore);
        ASSERT_EQ(::chown(Sample().c_str(), kOwner, kGroup), 0);
        ASSERT_EQ(::chmod(Sample().c_str(), kMode), 0);
    }
    void TearDown() override {
        CUnfinishedRunsRig::TearDown();
        disk.reset();
    }

    // The run's start, with no room beside the sample for its copy: the program folder keeps it.
    // Then the run leaves the file holding `run` and its data unsaved.
    CUnfinishedRuns::SBegun BeginAndLeave(const std::string& run) {
        CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(Data()));
        const CUnfinishedRuns::SBegun begun =
            Runs().Begin(Sample(), NPlatform::FileIdentityOf(Sample()), "", 1);
        CUnfinishedRuns::SetStepHookForTest({});
        std::error_code ec;
        std::filesystem::resize_file(Sample(), 0, ec);
        Append(Sample(), run);
        Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
        return begun;
    }
    int PutBack(const CUnfinishedRuns::SBegun& begun) const {
        return CUnfinishedRuns::PutBack(Sample(), identity, begun.copy);
    }
    // Owner, group and mode of the sample file.
    std::vector<unsigned> Owner() const {
        struct stat info {};
        if (::lstat(Sample().c_str(), &info) != 0)
            return {};
        return {info.st_uid, info.st_gid, info.st_mode & 07777u};
    }

    std::unique_ptr<CSmallFileSystem> disk;
    NPlatform::SFileIdentity identity;
};

// The copy needs more room than the full disk has: the put-back fails with the disk's error, the
// file is as the run left it, and again so at a start; the start once the disk has room puts the
// copy back whole, with the file's owner and mode.
TEST_F(UnfinishedRunsFullDiskTest, ACopyThatDoesNotFitLeavesTheFileAsTheRunLeftIt) {
    const CUnfinishedRuns::SBegun begun = BeginAndLeave(kShorterRun);
    ASSERT_TRUE(begun.copy.IsMade());
    ASSERT_FALSE(begun.copy.beside);
    identity = NPlatform::FileIdentityOf(Sample());
    ASSERT_TRUE(disk->Fill());

    EXPECT_EQ(PutBack(begun), ENOSPC);
    EXPECT_TRUE(Bytes(Sample()) == kShorterRun) << "the file as the run left it, not part of the copy";

    const std::string line = Utf8(CStr(FormatFromResource(NRunStrings::kUnfinishedTriedAgain) %
                                       Utf16(Sample()) % FileErrorText(ENOSPC)));
    EXPECT_EQ(NextStart(), std::vector<std::string>{Utf8(CStr(
                               FormatFromResource(NRunStrings::kUnfinishedSomeNotPutBack) % Utf16(line)))});
    EXPECT_TRUE(Bytes(Sample()) == kShorterRun) << "the start left it as the run left it";

    disk->Free();
    EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
    EXPECT_TRUE(Bytes(Sample()) == kLongBefore) << "the copy, whole";
    EXPECT_EQ(Owner(), (std::vector<unsigned>{kOwner, kGroup, kMode}));
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
    EXPECT_EQ(NextStart(), std::vector<std::string>());
}

// The copy is shorter than the file the run left: the file's own room takes it on the full disk.
TEST_F(UnfinishedRunsFullDiskTest, ACopyThatFitsTheFilesOwnRoomIsPutBackOnAFullDisk) {
    Write(Sample(), kLongBefore.substr(0, 1024));
    const CUnfinishedRuns::SBegun begun = BeginAndLeave(kLongerRun);
    identity = NPlatform::FileIdentityOf(Sample());
    ASSERT_TRUE(disk->Fill());

    EXPECT_EQ(PutBack(begun), 0);
    EXPECT_TRUE(Bytes(Sample()) == kLongBefore.substr(0, 1024));
    EXPECT_EQ(Owner(), (std::vector<unsigned>{kOwner, kGroup, kMode}));
}

// With room, the copy goes into a new file that takes the file's place, with its owner and mode;
// a start after a kill that came before the note went finds the file holding the copy, settled.
TEST_F(UnfinishedRunsFullDiskTest, APutBackWithRoomKeepsTheOwnerAndTheModeAndIsSettledAfterAKill) {
    const CUnfinishedRuns::SBegun begun = BeginAndLeave(kShorterRun);
    identity = NPlatform::FileIdentityOf(Sample());

    EXPECT_EQ(PutBack(begun), 0);
    EXPECT_TRUE(Bytes(Sample()) == kLongBefore);
    EXPECT_EQ(Owner(), (std::vector<unsigned>{kOwner, kGroup, kMode}));

    EXPECT_EQ(NextStart(), std::vector<std::string>{Told(Sample())});
    EXPECT_TRUE(Bytes(Sample()) == kLongBefore);
    EXPECT_EQ(LeftOver(), std::vector<std::string>());
}

// The operator's sample in a folder they may not write into (a permission case: permissions do not
// bind root, so it runs in a new process of this program that becomes another user).
class UnfinishedRunsUnwritableFolderTest : public CUnfinishedRunsRig {};

TEST_F(UnfinishedRunsUnwritableFolderTest, TheCopyGoesOverTheFilesOwnContent) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving the file to another user needs root";
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  home.Path(), "UnfinishedRunsUnwritableFolderTest.DISABLED_AsTheOperatorPutsTheFileBack"),
              0);
}

TEST_F(UnfinishedRunsUnwritableFolderTest, DISABLED_AsTheOperatorPutsTheFileBack) {
    if (!SelfChildOrder(NSubsetFileTest::kOtherUserChildVariable))
        GTEST_SKIP() << "started by TheCopyGoesOverTheFilesOwnContent";
    constexpr uid_t kOperator = 65534;
    // The run's start as the program made it: its copy kept in the program folder.
    CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(Data()));
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), NPlatform::FileIdentityOf(Sample()), "", 1);
    CUnfinishedRuns::SetStepHookForTest({});
    ASSERT_TRUE(begun.copy.IsMade());
    Append(Sample(), kRunData);
    // The file is the operator's; its folder is not.
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(Sample().c_str(), kOperator, kOperator), 0);
        ASSERT_EQ(::chmod(Data().c_str(), 0755), 0);
    }
    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    ASSERT_TRUE(NSubsetFileTest::BecomeOtherUser());
    ASSERT_FALSE(std::ofstream(Data() + "/new.SMP").is_open()) << "the folder takes no new file";

    EXPECT_EQ(CUnfinishedRuns::PutBack(Sample(), identity, begun.copy), 0);
    EXPECT_EQ(Bytes(Sample()), kBefore);
    EXPECT_FALSE(NPlatform::FileIdentityOf(Sample()).IsOtherFile(identity)) << "the same file, written over";
    EndSelfChild();
}

} // namespace
