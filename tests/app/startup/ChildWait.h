#pragma once
// Waiting on a child copy of a test program: for a file it leaves behind and for its end. A child
// that hangs is killed after a generous limit, so that a fault fails the test instead of stalling it.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace NChildWait {

inline constexpr auto kChildLimit = std::chrono::minutes(5);

// True once the file exists; false when the child ended first or the limit passed.
inline bool WaitForFile(const std::filesystem::path& path, pid_t child) {
    const auto end = std::chrono::steady_clock::now() + kChildLimit;
    while (!std::filesystem::exists(path)) {
        if (std::chrono::steady_clock::now() > end || ::waitpid(child, nullptr, WNOHANG) == child)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The child's exit code; -1 when a signal ended it or it did not end in time (it is then killed).
inline int WaitForChild(pid_t child) {
    const auto end = std::chrono::steady_clock::now() + kChildLimit;
    int status = 0;
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// True once the child has written its "ready" file; a child that ended first or never got there is
// killed and reaped.
inline bool WaitUntilReady(const std::filesystem::path& ready, pid_t child) {
    if (WaitForFile(ready, child))
        return true;
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    return false;
}

// A child's order "what:where" split at its first colon; nullopt without one.
inline std::optional<std::pair<std::string, std::string>> SplitOrder(const std::string& order) {
    const std::size_t colon = order.find(':');
    if (colon == std::string::npos)
        return std::nullopt;
    return std::make_pair(order.substr(0, colon), order.substr(colon + 1));
}

} // namespace NChildWait
