// The single-instance guard: one holder at a time, in this process or another, and a lock that
// the system frees when its process ends however it ends.
#include "support/TempHome.h"

#include "platform/runtime/InstanceGuard.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using NPlatform::CInstanceGuard;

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
    int toParent[2];
    ASSERT_EQ(::pipe(toParent), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        CInstanceGuard guard;
        const char held = guard.Acquire(path) == CInstanceGuard::GUARD_ACQUIRED ? 'y' : 'n';
        [[maybe_unused]] const ssize_t written = ::write(toParent[1], &held, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(toParent[1]);
    char held = 0;
    ASSERT_EQ(::read(toParent[0], &held, 1), 1);
    ::close(toParent[0]);
    ASSERT_EQ(held, 'y');
    CInstanceGuard mine;
    EXPECT_EQ(mine.Acquire(path), CInstanceGuard::GUARD_HELD_ELSEWHERE);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_EQ(mine.Acquire(path), CInstanceGuard::GUARD_ACQUIRED);
}

} // namespace
