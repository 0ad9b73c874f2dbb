#pragma once
// A path on a share that stops answering: from Stall on, every look at exactly that path through
// the program's file-system queries (NPlatform::InstallPathLookHook) waits until the share answers
// again, or its silence ends, so that a program that waits for it fails a test instead of hanging
// it. The looks held are counted, with the threads they came from. The hook is put back when the
// object goes; the share answers then, so that the threads it held end.
#include "platform/runtime/FileSystem.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace NHeldPath {

class CHeldPath {
public:
    // How long the share keeps silent once it stalled, unless the test lets it answer sooner.
    static constexpr std::chrono::seconds kSilence{30};

    explicit CHeldPath(std::string path) : m_share(std::make_shared<SShare>()) {
        m_share->path = std::move(path);
        m_previous =
            NPlatform::InstallPathLookHook([share = m_share](const std::string& path) { share->Look(path); });
    }
    ~CHeldPath() {
        Answer();
        NPlatform::InstallPathLookHook(std::move(m_previous));
    }
    CHeldPath(const CHeldPath&) = delete;
    CHeldPath& operator=(const CHeldPath&) = delete;

    void Stall() {
        const std::lock_guard lock(m_share->mutex);
        m_share->stalled = true;
        m_share->answersAt = std::chrono::steady_clock::now() + kSilence;
    }
    void Answer() {
        {
            const std::lock_guard lock(m_share->mutex);
            m_share->stalled = false;
        }
        m_share->changed.notify_all();
    }
    // Neither the test nor its own time let the share answer yet.
    bool Silent() const {
        const std::lock_guard lock(m_share->mutex);
        return m_share->stalled && std::chrono::steady_clock::now() < m_share->answersAt;
    }
    // Looks at the path held now.
    int Held() const {
        const std::lock_guard lock(m_share->mutex);
        return m_share->held;
    }
    // The threads that looked at the path while the share was stalled.
    std::set<std::thread::id> Lookers() const {
        const std::lock_guard lock(m_share->mutex);
        return m_share->lookers;
    }

private:
    // Shared with the threads it holds, which may outlive the test's objects.
    struct SShare {
        std::string path;
        std::mutex mutex;
        std::condition_variable changed;
        bool stalled = false;
        std::chrono::steady_clock::time_point answersAt;
        int held = 0;
        std::set<std::thread::id> lookers;

        void Look(const std::string& looked) {
            if (looked != path)
                return;
            std::unique_lock lock(mutex);
            if (!stalled)
                return;
            lookers.insert(std::this_thread::get_id());
            ++held;
            changed.wait_until(lock, answersAt, [this] { return !stalled; });
            --held;
        }
    };

    std::shared_ptr<SShare> m_share;
    NPlatform::PathLookHook m_previous;
};

// The loop's longest pause between two turns of a timer that fires every few milliseconds, from
// its start on.
class CLoopPauses : public QObject {
public:
    CLoopPauses() {
        m_clock.start();
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, m_clock.restart());
            ++m_turns;
        });
        m_timer.start();
    }
    // Also the pause that goes on now.
    qint64 Longest() const { return std::max(m_longest, m_clock.elapsed()); }
    int Turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_turns = 0;
};

// The loop's longest pause a test allows while a share holds a look: 100 ms. A sanitised build
// takes many times that for a turn on a busy machine: there the bound only tells a look the share
// held (which pauses the loop for the share's whole silence) from a slow turn.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HGPORO_HELD_PATH_SANITISED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(HGPORO_HELD_PATH_SANITISED)
inline constexpr qint64 kLongestPauseMs = 3000;
#else
inline constexpr qint64 kLongestPauseMs = 100;
#endif

} // namespace NHeldPath
