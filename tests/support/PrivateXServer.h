#pragma once
// A private X server (Xvfb) with no window manager, listening on its local socket only, for the
// tests that must see what a bare X display does. It ends with the object; where Xvfb cannot be
// started, Display() is empty and the test skips.
#include "HangLimit.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

class CPrivateXServer {
public:
    CPrivateXServer() {
        for (int number = 70 + ::getpid() % 300, tries = 0; tries < 40; ++number, ++tries) {
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock"))
                continue;
            if (Start(number))
                return;
        }
    }
    ~CPrivateXServer() { Stop(); }
    CPrivateXServer(const CPrivateXServer&) = delete;
    CPrivateXServer& operator=(const CPrivateXServer&) = delete;

    // ":N", or empty when no server runs.
    const std::string& Display() const { return m_display; }

private:
    bool Start(int number) {
        const std::string display = ":" + std::to_string(number);
        std::string program = "Xvfb", screen = "-screen", zero = "0", size = "1024x768x24",
                    nolisten = "-nolisten", tcp = "tcp";
        std::string name = display;
        char* argv[] = {program.data(), name.data(),     screen.data(), zero.data(),
                        size.data(),    nolisten.data(), tcp.data(),    nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = -1;
        const bool spawned = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        if (!spawned)
            return false;
        m_pid = pid;
        const std::filesystem::path socket = "/tmp/.X11-unix/X" + std::to_string(number);
        for (const NHangLimit::CDeadline deadline; !deadline.Passed();) {
            if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
                m_pid = -1;
                return false;
            }
            if (std::filesystem::exists(socket)) {
                m_display = display;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Stop();
        return false;
    }
    void Stop() {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGTERM);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        m_display.clear();
    }

    pid_t m_pid = -1;
    std::string m_display;
};
