// The test share's held calls and its end: a process killed while a call of its waits in the
// share ends, as a network share lets a killed program go, while the share stays silent for
// everyone else; and a share unmounted while a folder or a file on it is still open keeps nothing of
// the backing folder open behind it.
#include "support/FuseShare.h"
#include "support/HangLimit.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using NFuseShare::CFuseShare;

// Longer than the hang limit: a share that answered on its own would not make a pass.
constexpr auto kSilence = NHangLimit::kLimit * 2;

struct CBacking {
    CBacking() {
        char pattern[] = "/tmp/heldshare-XXXXXX";
        path = mkdtemp(pattern) ? pattern : "";
        std::ofstream(path + "/file") << "bytes";
    }
    ~CBacking() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    std::string path;
};

pid_t Spawn(const std::string& program, const std::string& argument) {
    std::string name = program;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    pid_t pid = -1;
    return posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) == 0 ? pid : -1;
}

// The child's wait status once it ended; empty when it was still running at the hang limit.
std::optional<int> WaitForEnd(pid_t child) {
    const NHangLimit::CDeadline deadline;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (deadline.Passed())
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status;
}

TEST(HeldShareCallTest, AProcessKilledWhileItsCallIsHeldEndsAndTheShareStaysSilent) {
    CBacking backing;
    CFuseShare share(backing.path);
    if (!share.Mounted())
        GTEST_SKIP() << share.WhyNot();
    for (const unsigned calls : {unsigned{NFuseShare::kStatusCalls}, unsigned{NFuseShare::kReadCalls}}) {
        share.Stall(calls, kSilence);
        const bool reading = calls == NFuseShare::kReadCalls;
        const pid_t child = Spawn(reading ? "/bin/cat" : "/usr/bin/stat", share.MountPoint() + "/file");
        ASSERT_GT(child, 0);
        ASSERT_TRUE(share.WaitUntilHeld(1, NHangLimit::kLimit)) << "the child's call never came";
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        const std::optional<int> status = WaitForEnd(child);
        if (!status)
            ::kill(child, SIGKILL), share.Answer(), ::waitpid(child, nullptr, 0);
        ASSERT_TRUE(status) << "the killed child waited for the share";
        EXPECT_TRUE(WIFSIGNALED(*status));
        EXPECT_TRUE(share.Stalled()) << "the share answered on its own";
        share.Answer();
    }
}

// The descriptors of this process open on something below the folder.
int OpenBelow(const std::string& folder) {
    int count = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        count += !error && target.rfind(folder + "/", 0) == 0 ? 1 : 0;
    }
    return count;
}

// A thread of this process holds a folder and a file of the share open while the share goes.
TEST(HeldShareCallTest, AShareUnmountedWithAFolderAndAFileStillOpenKeepsNothingOpen) {
    CBacking backing;
    fs::create_directories(backing.path + "/folder");
    DIR* folder = nullptr;
    std::ifstream file;
    {
        CFuseShare share(backing.path);
        if (!share.Mounted())
            GTEST_SKIP() << share.WhyNot();
        folder = opendir((share.MountPoint() + "/folder").c_str());
        ASSERT_NE(folder, nullptr);
        EXPECT_NE(readdir(folder), nullptr);
        file.open(share.MountPoint() + "/file");
        ASSERT_TRUE(file.is_open());
        EXPECT_EQ(OpenBelow(backing.path), 2) << "the share keeps what it opened for the kernel";
    }
    EXPECT_EQ(OpenBelow(backing.path), 0);
    closedir(folder);
}

} // namespace
