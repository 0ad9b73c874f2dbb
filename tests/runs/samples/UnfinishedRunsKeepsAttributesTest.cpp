// A sample file put back after its run's data were let go is the operator's file still: owned by
// another user, with a named user's ACL entry, an extended attribute of its own and, in some cases, a
// second name (hard link). Each way of putting it back (the copy beside it renamed over it or written
// in its place, the copy in the program folder written into a new file or over the file's own room
// on a full disk) keeps the owner, the group, the mode, every extended attribute and every name, each
// name holding the copy. On a small file system of its own (a 256 KiB tmpfs; mounting needs root).
//
// A put-back that fails for want of room in a folder the operator may not create files in says so:
// "No space left", not the refused new file's "Permission denied".
#include "tests/core/SmallFileSystem.h"
#include "tests/core/SubsetFileFixtures.h"
#include "tests/runs/samples/UnfinishedRunsFixture.h"

#include "core/runtime/UserMessage.h"
#include "platform/runtime/FileIdentity.h"
#include "runs/RunStrings.h"
#include "runs/samples/UnfinishedRuns.h"

#include <gtest/gtest.h>

#include <boost/format.hpp>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace NUnfinishedRunsTests;

// The operator, whose file it is (nobody:nogroup), and the colleague its ACL lets read it.
constexpr uid_t kOperator = 65534;
constexpr gid_t kOperatorGroup = 65534;
constexpr std::uint32_t kColleague = 1234;
const std::string kShortBefore = std::string(1024, 'b');
const std::string kLongRun = kShortBefore + std::string(20 * 1024, 'r');

// An access ACL as the system stores it (system.posix_acl_access): the owner rw, the colleague r,
// the group r, the mask r, others nothing; the mode it gives is 0640.
std::string AclOwnerRwColleagueR() {
    std::string acl;
    const auto put16 = [&acl](std::uint16_t v) {
        acl.push_back(static_cast<char>(v & 0xff));
        acl.push_back(static_cast<char>(v >> 8));
    };
    const auto put32 = [&](std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v & 0xffff));
        put16(static_cast<std::uint16_t>(v >> 16));
    };
    const auto entry = [&](std::uint16_t tag, std::uint16_t perm, std::uint32_t id) {
        put16(tag);
        put16(perm);
        put32(id);
    };
    constexpr std::uint32_t kNoId = 0xffffffffu;
    put32(2);
    entry(0x01, 6, kNoId);      // the owner
    entry(0x02, 4, kColleague); // a named user
    entry(0x04, 4, kNoId);      // the group
    entry(0x10, 4, kNoId);      // the mask
    entry(0x20, 0, kNoId);      // others
    return acl;
}

// What a file carries besides its bytes, as one look finds it.
struct SCarried {
    unsigned owner = 0;
    unsigned group = 0;
    unsigned mode = 0;
    unsigned long long links = 0;
    std::map<std::string, std::string> attributes;

    bool operator==(const SCarried& o) const {
        return owner == o.owner && group == o.group && mode == o.mode && links == o.links &&
               attributes == o.attributes;
    }
};

void PrintTo(const SCarried& c, std::ostream* os) {
    *os << "owner " << c.owner << ":" << c.group << " mode " << std::oct << c.mode << std::dec << " links "
        << c.links << " attributes";
    for (const auto& [name, value] : c.attributes)
        *os << " " << name << "(" << value.size() << " bytes)";
}

SCarried CarriedBy(const std::string& path) {
    SCarried carried;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return carried;
    carried = {info.st_uid, info.st_gid, info.st_mode & 07777u, info.st_nlink, {}};
    char names[4096] = {};
    const ssize_t size = ::llistxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size;) {
        const std::string name(names + at);
        char value[4096] = {};
        const ssize_t got = ::lgetxattr(path.c_str(), name.c_str(), value, sizeof value);
        carried.attributes[name] = got < 0 ? "unreadable" : std::string(value, static_cast<std::size_t>(got));
        at += static_cast<ssize_t>(name.size()) + 1;
    }
    return carried;
}

enum class ECopy { Beside, ProgramFolder };

struct SRouteCase {
    const char* name;
    ECopy copy;
    bool fullDisk;
    bool secondName;
};

void PrintTo(const SRouteCase& c, std::ostream* os) {
    *os << c.name;
}

class UnfinishedRunsKeepsAttributesTest : public CUnfinishedRunsRig,
                                          public ::testing::WithParamInterface<SRouteCase> {
protected:
    void SetUp() override {
        std::filesystem::create_directories(Data());
        disk = std::make_unique<CSmallFileSystem>(Data());
        if (!disk->IsMounted())
            GTEST_SKIP() << "mounting a small file system needs root";
        Write(Sample(), kShortBefore);
        const std::string acl = AclOwnerRwColleagueR();
        ASSERT_EQ(::chown(Sample().c_str(), kOperator, kOperatorGroup), 0);
        ASSERT_EQ(::setxattr(Sample().c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
        ASSERT_EQ(::setxattr(Sample().c_str(), "user.origin", "lab 3", 5, 0), 0);
    }
    void TearDown() override {
        CUnfinishedRunsRig::TearDown();
        disk.reset();
    }
    std::string SecondName() const { return Data() + "/S-also.SMP"; }

    std::unique_ptr<CSmallFileSystem> disk;
};

TEST_P(UnfinishedRunsKeepsAttributesTest, ThePutBackKeepsOwnerAclAttributesAndNames) {
    const SRouteCase& c = GetParam();
    if (c.secondName)
        ASSERT_EQ(::link(Sample().c_str(), SecondName().c_str()), 0);
    const SCarried before = CarriedBy(Sample());
    ASSERT_EQ(before.mode, 0640u) << "the ACL gives the mode";
    ASSERT_EQ(before.attributes.count("system.posix_acl_access"), 1u);

    std::optional<CNoCopyBeside> elsewhere;
    if (c.copy == ECopy::ProgramFolder)
        elsewhere.emplace(Data());
    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), identity, "", 1);
    elsewhere.reset();
    ASSERT_TRUE(begun.copy.IsMade());
    ASSERT_EQ(begun.copy.beside, c.copy == ECopy::Beside);
    // The run's saves write through its handle of the file: longer than the copy, so that the
    // copy fits the file's own room on a full disk.
    Write(Sample(), kLongRun);
    Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
    if (c.fullDisk)
        ASSERT_TRUE(disk->Fill());

    EXPECT_EQ(CUnfinishedRuns::PutBack(Sample(), identity, begun.copy), 0);
    EXPECT_EQ(Bytes(Sample()), kShortBefore) << "the copy, whole";
    EXPECT_EQ(CarriedBy(Sample()), before);
    if (c.secondName) {
        EXPECT_EQ(Bytes(SecondName()), kShortBefore) << "the second name holds the copy too";
        EXPECT_EQ(NPlatform::FileIdentityOf(SecondName()), NPlatform::FileIdentityOf(Sample()))
            << "one file under both names";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, UnfinishedRunsKeepsAttributesTest,
    ::testing::Values(SRouteCase{"CopyBeside", ECopy::Beside, false, false},
                      SRouteCase{"CopyBesideSecondName", ECopy::Beside, false, true},
                      SRouteCase{"CopyBesideFullDisk", ECopy::Beside, true, false},
                      SRouteCase{"CopyBesideFullDiskSecondName", ECopy::Beside, true, true},
                      SRouteCase{"CopyInProgramFolder", ECopy::ProgramFolder, false, false},
                      SRouteCase{"CopyInProgramFolderSecondName", ECopy::ProgramFolder, false, true},
                      SRouteCase{"CopyInProgramFolderFullDisk", ECopy::ProgramFolder, true, false},
                      SRouteCase{"CopyInProgramFolderFullDiskSecondName", ECopy::ProgramFolder, true, true}),
    [](const ::testing::TestParamInfo<SRouteCase>& info) { return std::string(info.param.name); });

// The operator's sample in a folder they may not create files in, on a full disk, its copy in the
// program folder needing more room than the file the run left: the put-back fails for want of room,
// and the start says so (a permission case: it runs in a new process that becomes the operator).
class UnfinishedRunsNoRoomCauseTest : public CUnfinishedRunsRig {};

TEST_F(UnfinishedRunsNoRoomCauseTest, AFullDiskIsTheCauseTold) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a small file system and giving the file to another user need root";
    // Mounted here, where it can be let go of again: the child is the operator by its end.
    const CSmallFileSystem disk(Data());
    ASSERT_TRUE(disk.IsMounted());
    EXPECT_EQ(NSubsetFileTest::RunTestAsOtherUser(
                  home.Path(), "UnfinishedRunsNoRoomCauseTest.DISABLED_AsTheOperatorOnAFullDisk"),
              0);
}

TEST_F(UnfinishedRunsNoRoomCauseTest, DISABLED_AsTheOperatorOnAFullDisk) {
    if (!SelfChildOrder(NSubsetFileTest::kOtherUserChildVariable))
        GTEST_SKIP() << "started by AFullDiskIsTheCauseTold";
    // As root still: the data folder is a small file system of root's, the sample the operator's.
    const std::string longBefore(40 * 1024, 'b');
    Write(Sample(), longBefore);
    CUnfinishedRuns::SetStepHookForTest(NoCopyBeside(Data()));
    const NPlatform::SFileIdentity identity = NPlatform::FileIdentityOf(Sample());
    const CUnfinishedRuns::SBegun begun = Runs().Begin(Sample(), identity, "", 1);
    CUnfinishedRuns::SetStepHookForTest({});
    ASSERT_TRUE(begun.copy.IsMade());
    Write(Sample(), std::string(20 * 1024, 'r'));
    Runs().Mark(Sample(), CUnfinishedRuns::EState::Unsaved);
    ASSERT_EQ(::chown(Sample().c_str(), kOperator, kOperatorGroup), 0);
    ASSERT_TRUE(CSmallFileSystem::FillAt(Data()));
    ASSERT_TRUE(NSubsetFileTest::BecomeOtherUser());
    ASSERT_FALSE(std::ofstream(Data() + "/new.SMP").is_open()) << "the folder takes no new file";

    EXPECT_EQ(CUnfinishedRuns::PutBack(Sample(), identity, begun.copy), ENOSPC);
    EXPECT_EQ(Bytes(Sample()), std::string(20 * 1024, 'r')) << "the file as the run left it";
    const std::string line = Utf8(CStr(FormatFromResource(NRunStrings::kUnfinishedTriedAgain) %
                                       Utf16(Sample()) % FileErrorText(ENOSPC)));
    EXPECT_EQ(NextStart(), std::vector<std::string>{Utf8(CStr(
                               FormatFromResource(NRunStrings::kUnfinishedSomeNotPutBack) % Utf16(line)))});
    EndSelfChild();
}

} // namespace
