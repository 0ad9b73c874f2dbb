#pragma once
// Starts this test program again as a child process on one test (usually a disabled one), with its
// order in an environment variable. The parent's shard settings are left out so that the child runs
// just that test; a quiet child writes nothing to the parent's output. A new process, not a fork of
// this one: a fork copies a multithreaded process with whatever locks its other threads held at
// that moment (the sanitiser's allocator among them), and a child that goes on to do real work can
// wait on one of them for ever. The child starts with the signals that end a program at their
// defaults and none blocked, however this program was started (a background job of a script starts
// with SIGINT ignored, nohup with SIGHUP ignored).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

// sharedHome: the child's program folders (CTempHome) are this process's current one (HGPORO_HOME),
// so that a child test's fixture works on the files this test prepared.
inline pid_t StartSelfOnTest(const std::string& test, const std::string& variable, const std::string& order,
                             bool quiet = false, bool sharedHome = false) {
    static constexpr const char* kSharedHome = "HGPORO_TEST_SHARED_HOME";
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("GTEST_", 0) == 0 || entry.rfind(variable + "=", 0) == 0 ||
            entry.rfind(std::string(kSharedHome) + "=", 0) == 0)
            continue;
        variables.push_back(entry);
    }
    variables.push_back(variable + "=" + order);
    const char* home = std::getenv("HGPORO_HOME");
    if (sharedHome && home)
        variables.push_back(std::string(kSharedHome) + "=" + home);
    std::vector<char*> envp;
    for (std::string& v : variables)
        envp.push_back(v.data());
    envp.push_back(nullptr);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (quiet)
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (const int signal : {SIGINT, SIGHUP, SIGTERM, SIGQUIT, SIGPIPE})
        sigaddset(&defaults, signal);
    sigset_t noneBlocked;
    sigemptyset(&noneBlocked);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &noneBlocked);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    pid_t pid = -1;
    if (posix_spawn(&pid, self.c_str(), &actions, &attributes, argv, envp.data()) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// The child's wait status (for WIFEXITED and the rest) once it ended; a child still running after
// the limit is killed and reaped, and the answer is empty, so that a child that hangs fails the test
// instead of stalling it.
inline std::optional<int> WaitForSelfChild(pid_t child,
                                           std::chrono::seconds limit = std::chrono::minutes(5)) {
    if (child <= 0)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return status;
}

// The exit code of a child test that ran to its end through EndSelfChild without a failure, so that
// a child whose test was not found or skipped (which also ends with 0) does not pass for it.
constexpr int kSelfChildPassed = 86;

// Runs the test in a quiet child with its order and waits for it: 0 when the child's test ran to
// EndSelfChild and passed; otherwise its exit code (255 when it ended with 0 without getting there),
// or -1 when a signal ended it or it was killed at the limit. sharedHome as for StartSelfOnTest.
inline int RunSelfOnTest(const std::string& test, const std::string& variable, const std::string& order,
                         std::chrono::seconds limit = std::chrono::minutes(5), bool sharedHome = false) {
    const std::optional<int> status =
        WaitForSelfChild(StartSelfOnTest(test, variable, order, true, sharedHome), limit);
    if (!status || !WIFEXITED(*status))
        return -1;
    const int code = WEXITSTATUS(*status);
    return code == kSelfChildPassed ? 0 : code == 0 ? 255 : code;
}

// The child's side: its order when this process was started as a child on `variable`.
inline std::optional<std::string> SelfChildOrder(const std::string& variable) {
    const char* order = std::getenv(variable.c_str());
    if (!order)
        return std::nullopt;
    return std::string(order);
}

// Ends a child test at once with its verdict as the exit code (kSelfChildPassed, or 1 after a
// failure). No exit handlers run: a child that changed its user or its limits could not finish them
// (the leak check cannot look at a process that dropped its user), and it has nothing else to hand
// back.
[[noreturn]] inline void EndSelfChild() {
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(::testing::Test::HasFailure() ? 1 : kSelfChildPassed);
}
