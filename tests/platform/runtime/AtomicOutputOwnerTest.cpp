// A file replaced through an atomic output (the application log cut to size, say) keeps its owner
// and group, not only its mode: a log a lab gave to its operators' group stays readable to them
// after every cut.
#include "platform/runtime/AtomicOutputFile.h"

#include "HomeFilesTest.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;
// Groups other than root's that Debian always has.
constexpr gid_t kDaemonGroup = 1;
constexpr gid_t kAdmGroup = 4;

struct SOwnership {
    uid_t owner;
    gid_t group;
    mode_t mode;
};

SOwnership OwnershipOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return {static_cast<uid_t>(-1), static_cast<gid_t>(-1), 0};
    return {info.st_uid, info.st_gid, static_cast<mode_t>(info.st_mode & 07777)};
}

bool Replace(const std::string& path, const std::string& bytes) {
    NPlatform::CAtomicOutputFile file(path);
    return file.Write(bytes) && file.Commit();
}

class AtomicOutputOwnerTest : public CHomeFilesTest {};

} // namespace

TEST_F(AtomicOutputOwnerTest, AReplacedFileKeepsItsOwnerGroupAndMode) {
    ASSERT_EQ(::geteuid(), 0u) << "the owners are given as root, as CI runs";
    const struct {
        const char* name;
        SOwnership before;
    } cases[] = {
        {"root's, the daemon group's", {0, kDaemonGroup, 0640}},
        {"root's, the adm group's, set-group-id", {0, kAdmGroup, 02750}},
        {"another user's and group's", {kNobody, kNoGroup, 0600}},
        {"another user's, the daemon group's", {kNobody, kDaemonGroup, 0664}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Put("app.log", "old lines\n");
        ASSERT_EQ(::chown(Local("app.log").c_str(), c.before.owner, c.before.group), 0);
        ASSERT_EQ(::chmod(Local("app.log").c_str(), c.before.mode), 0);
        ASSERT_TRUE(Replace(Local("app.log"), "newest lines\n"));
        EXPECT_EQ(Get("app.log"), "newest lines\n");
        const SOwnership after = OwnershipOf(Local("app.log"));
        EXPECT_EQ(after.owner, c.before.owner);
        EXPECT_EQ(after.group, c.before.group);
        EXPECT_EQ(after.mode, c.before.mode);
    }
}
