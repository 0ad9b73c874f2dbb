#include "platform/runtime/StaleTempFiles.h"

#include "platform/runtime/AtomicOutputFile.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr std::int64_t kSecondNs = 1'000'000'000;

std::int64_t NowNs() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
}

// Sets a file's last change to atNs (nanoseconds since 1970).
void SetChangeTime(const std::string& path, std::int64_t atNs) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = static_cast<time_t>(atNs / kSecondNs);
    times[0].tv_nsec = times[1].tv_nsec = static_cast<long>(atNs % kSecondNs);
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

class StaleTempFilesTest : public testing::Test {
protected:
    std::string Put(const std::string& relative, std::int64_t secondsFromStart) {
        const std::string path = m_home.Path() + "/" + relative;
        fs::create_directories(fs::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << "partly written";
        SetChangeTime(path, m_startNs + secondsFromStart * kSecondNs);
        return path;
    }
    int Sweep(int depth = 2) { return NPlatform::RemoveStaleTempFiles(m_home.Path(), m_startNs, depth); }

    CTempHome m_home;
    std::int64_t m_startNs = NowNs();
};

struct SSweepCase {
    const char* file;
    std::int64_t secondsFromStart;
    bool removed;
};

} // namespace

TEST_F(StaleTempFilesTest, RemovesOnlyTemporaryFilesOlderThanTheStart) {
    const SSweepCase cases[] = {
        {".hgtmpAbC123", -3600, true},               // left by a write killed in an earlier run
        {"Data/.hgtmpXyZ789", -60, true},            // in a data folder
        {"Data/Run1/.hgtmpQwE456", -60, true},       // in a folder of a data folder
        {"Data/Run1/Deep/.hgtmpDeep01", -60, false}, // below the folders the program writes
        {".hgtmpNew001", 5, false},                  // a write that began after the start
        {"Data/.hgtmpNew002", 0, false},             // changed at the very start
        {"sample.smp", -3600, false},                // an ordinary file
        {"hgtmpNoDot01", -3600, false},              // not hidden: not one of ours
        {".hgtmp", -3600, false},                    // the prefix alone is not a temporary name
        {"Data/.hgtmpsample.smp.bak", -3600, true},
    };
    for (const SSweepCase& row : cases)
        Put(row.file, row.secondsFromStart);
    int expected = 0;
    for (const SSweepCase& row : cases)
        expected += row.removed ? 1 : 0;

    EXPECT_EQ(Sweep(), expected);
    for (const SSweepCase& row : cases)
        EXPECT_EQ(fs::exists(m_home.Path() + "/" + row.file), !row.removed) << row.file;
}

TEST_F(StaleTempFilesTest, AFileSomeoneHoldsALockOnStays) {
    const std::string flocked = Put(".hgtmpLock01", -3600);
    const std::string recordLocked = Put("Data/.hgtmpLock02", -3600);
    const int flockFd = ::open(flocked.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(flockFd, 0);
    ASSERT_EQ(::flock(flockFd, LOCK_EX), 0);

    // A record lock is checked across processes: a child holds it while the sweep runs.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(recordLocked.c_str(), O_RDWR);
        struct flock region {};
        region.l_type = F_WRLCK;
        region.l_whence = SEEK_SET;
        const bool locked = fd >= 0 && ::fcntl(fd, F_SETLK, &region) == 0;
        const char state = locked ? 'y' : 'n';
        (void)!::write(ready[1], &state, 1);
        ::pause();
        ::_exit(0);
    }
    char state = 0;
    ASSERT_EQ(::read(ready[0], &state, 1), 1);
    EXPECT_EQ(state, 'y');

    EXPECT_EQ(Sweep(), 0);
    EXPECT_TRUE(fs::exists(flocked));
    EXPECT_TRUE(fs::exists(recordLocked));

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(flockFd);
    // Once let go, they are stale like any other.
    EXPECT_EQ(Sweep(), 2);
    EXPECT_FALSE(fs::exists(flocked));
    EXPECT_FALSE(fs::exists(recordLocked));
}

TEST_F(StaleTempFilesTest, AFolderCarryingTheNameAndALinkToAFolderAreLeftAlone) {
    Put(".hgtmpFolder/inner.txt", -3600);
    SetChangeTime(m_home.Path() + "/.hgtmpFolder", m_startNs - 3600 * kSecondNs);
    const std::string outside = Put("Outside/.hgtmpOut001", -3600);
    fs::create_directories(m_home.Path() + "/Linked");
    // Only the link's own folder level is looked at: the sweep does not follow it elsewhere.
    fs::create_directory_symlink(m_home.Path() + "/Outside", m_home.Path() + "/Linked/To");

    EXPECT_EQ(Sweep(0), 0);
    EXPECT_TRUE(fs::exists(m_home.Path() + "/.hgtmpFolder/inner.txt"));
    EXPECT_TRUE(fs::exists(outside));
}

TEST_F(StaleTempFilesTest, AMissingFolderRemovesNothing) {
    EXPECT_EQ(NPlatform::RemoveStaleTempFiles(m_home.Path() + "/none", m_startNs, 2), 0);
}

// A save paused part-way (another instance sharing the folder, a slow disk) may leave its
// temporary file unchanged since before the start; its writers hold it locked, so it stays, and
// the save completes.
TEST_F(StaleTempFilesTest, TheTemporaryFilesOfWritesInProgressStay) {
    const std::string stale = Put("Data/.hgtmpOld001", -3600);
    const std::string target = m_home.Path() + "/Data/sample.smp";
    NPlatform::CAtomicOutputFile file(target);
    ASSERT_TRUE(file.Write(std::string(100'000, 'a'))) << file.Error();
    SetChangeTime(file.TempPath(), m_startNs - 3600 * kSecondNs);

    EXPECT_EQ(Sweep(), 1);
    EXPECT_FALSE(fs::exists(stale));
    ASSERT_TRUE(fs::exists(file.TempPath()));

    ASSERT_TRUE(file.Write("end")) << file.Error();
    ASSERT_TRUE(file.Commit()) << file.Error();
    std::ifstream in(target, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(written, std::string(100'000, 'a') + "end");
}
