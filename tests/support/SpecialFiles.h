#pragma once
// A named pipe, a socket and a link to a device in a folder, as a user's folder may hold them, and a
// watchdog that keeps a test from hanging when the code under test opens the pipe and waits for a
// writer (or, asked to, for a reader): should the step not have returned after a grace period, the
// watchdog plays the other end (which ends the wait) and remembers that it had to, so that the test
// fails instead of hanging.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace NSpecialFiles {

// The names made in the folder, all with the sample extension so that every filter offers them.
inline const std::vector<std::string>& Names() {
    static const std::vector<std::string> names{"PIPE.SMP", "SOCKET.SMP", "ZERO.SMP"};
    return names;
}

// folder without a trailing '/'. False when one of them could not be made.
inline bool Make(const std::string& folder) {
    if (::mkfifo((folder + "/PIPE.SMP").c_str(), 0666) != 0)
        return false;
    const std::string socketPath = folder + "/SOCKET.SMP";
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (fd < 0 || socketPath.size() >= sizeof(address.sun_path))
        return false;
    socketPath.copy(address.sun_path, socketPath.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    ::close(fd);
    return bound && ::symlink("/dev/zero", (folder + "/ZERO.SMP").c_str()) == 0;
}

class CPipeWatchdog {
public:
    // alsoReader: a step that opens the pipe for writing is released too, by a reader that stays
    // until the watch ends.
    explicit CPipeWatchdog(std::string pipe, std::chrono::seconds grace = std::chrono::seconds(60),
                           bool alsoReader = false)
        : m_pipe(std::move(pipe)), m_alsoReader(alsoReader), m_thread([this, grace] { Watch(grace); }) {}
    ~CPipeWatchdog() { Stop(); }
    CPipeWatchdog(const CPipeWatchdog&) = delete;
    CPipeWatchdog& operator=(const CPipeWatchdog&) = delete;

    // Ends the watch (the step returned); whether the watchdog had to release a reader.
    bool Stop() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_fired;
    }
    bool Fired() const { return m_fired; }

private:
    void Watch(std::chrono::seconds grace) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, grace, [this] { return m_done; }))
            return;
        // A writer that waits is released by a reader; the step had not returned by now.
        const int reader = m_alsoReader ? ::open(m_pipe.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        if (reader >= 0)
            m_fired = true;
        // Until the step returns, every reader that waits on the pipe is released.
        while (!m_done) {
            const int fd = ::open(m_pipe.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                m_fired = true;
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(50), [this] { return m_done; });
        }
        if (reader >= 0)
            ::close(reader);
    }

    std::string m_pipe;
    bool m_alsoReader = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

} // namespace NSpecialFiles
