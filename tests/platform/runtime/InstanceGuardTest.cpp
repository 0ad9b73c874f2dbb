// The single-instance guard: one holder at a time, in this process or another, and a lock that
// the system frees when its process ends however it ends.
#include "support/SelfChild.h"
#include "support/TempHome.h"

#include "platform/runtime/InstanceGuard.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using NPlatform::CInstanceGuard;

constexpr const char* kGuardChildVariable = "HGPORO_INSTANCE_GUARD_CHILD";

class InstanceGuardTest : public ::testing::Test {
protected:
    CTempHome home;
    const std::string path = home.Path() + "/guard.lock";
};

TEST_F(InstanceGuardTest, OneHolderAtATime) {
    CInstanceGuard first;
    ASSERT_EQ(first.Acquire(path), CInstanceGuard::GUARD_ACQUIRED);
    EXPECT_TRUE(first.IsHeld());
    CInstanceGuard second;
    EXPECT_EQ(second.Acquire(path), CInstanceGuard::GUARD_HELD_ELSEWHERE);
    EXPECT_FALSE(second.IsHeld());
    first.Release();
    EXPECT_EQ(second.Acquire(path), CInstanceGuard::GUARD_ACQUIRED);
}

TEST_F(InstanceGuardTest, TheGuardGoesWithItsObject) {
    {
        CInstanceGuard scoped;
        ASSERT_EQ(scoped.Acquire(path), CInstanceGuard::GUARD_ACQUIRED);
    }
    CInstanceGuard next;
    EXPECT_EQ(next.Acquire(path), CInstanceGuard::GUARD_ACQUIRED);
}

TEST_F(InstanceGuardTest, AMissingFolderIsAFailureNotAnotherHolder) {
    CInstanceGuard guard;
    EXPECT_EQ(guard.Acquire(home.Path() + "/missing/guard.lock"), CInstanceGuard::GUARD_FAILED);
    EXPECT_NE(guard.GetError(), 0);
    EXPECT_FALSE(guard.IsHeld());
}

TEST_F(InstanceGuardTest, AProcessThatDiesWithoutReleasingFreesTheGuard) {
    const std::string state = path + ".state";
    const pid_t child =
        StartSelfOnTest("InstanceGuardChild.DISABLED_HoldsTheGuard", kGuardChildVariable, path, true);
    ASSERT_GT(child, 0);
    // The child says whether it holds the guard, then waits to be killed.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(5);
    while (!std::filesystem::exists(state) && std::chrono::steady_clock::now() < end &&
           ::waitpid(child, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::ifstream in(state);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    CInstanceGuard mine;
    const CInstanceGuard::EResult whileHeld = mine.Acquire(path);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ASSERT_EQ(held, "y");
    EXPECT_EQ(whileHeld, CInstanceGuard::GUARD_HELD_ELSEWHERE);
    EXPECT_EQ(mine.Acquire(path), CInstanceGuard::GUARD_ACQUIRED);
}

// Started by the test above in a new process: takes the guard of its order, says so beside it,
// and waits until it is killed.
TEST(InstanceGuardChild, DISABLED_HoldsTheGuard) {
    const std::optional<std::string> path = SelfChildOrder(kGuardChildVariable);
    if (!path)
        GTEST_SKIP() << "started by the instance guard's tests";
    CInstanceGuard guard;
    const bool held = guard.Acquire(*path) == CInstanceGuard::GUARD_ACQUIRED;
    {
        std::ofstream out(*path + ".state.new");
        out << (held ? "y" : "n");
    }
    std::filesystem::rename(*path + ".state.new", *path + ".state");
    for (;;)
        ::pause();
}

} // namespace
