#pragma once
// A share that stops answering, as a test puts it behind one of the program's file-system hooks
// (the hook passes each look to Look): from Stall on, the looks it holds wait until the test lets
// the share answer or the share's silence runs out, so that a program that waits for it fails a
// test instead of hanging it. The looks held now are counted, with the threads they came from.
// Kept in a std::shared_ptr that the hook shares: the threads it holds may outlive the test's
// objects.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace NStalledShare {

// A share silent until the test lets it answer, however long that takes.
inline constexpr std::nullopt_t kUntilAnswered = std::nullopt;

// Whence the share's silence runs: from Stall, the same end for every look; or from each look as
// it comes, the share answering again once a look has waited its whole silence (the looks it holds
// meanwhile each wait out their own).
enum class ESilenceFrom { Stall, EachLook };

class CStalledShare {
public:
    explicit CStalledShare(std::optional<std::chrono::steady_clock::duration> silence,
                           ESilenceFrom from = ESilenceFrom::Stall)
        : m_silence(silence), m_from(from) {}
    CStalledShare(const CStalledShare&) = delete;
    CStalledShare& operator=(const CStalledShare&) = delete;

    // The looks it holds: at any path (until told otherwise), at exactly this path, or at any path
    // that starts with this one.
    void HoldAt(std::string path) { Place(std::move(path), false); }
    void HoldBelow(std::string prefix) { Place(std::move(prefix), true); }
    // From now on only looks from this thread are held: a share that answers the others.
    void HoldOnly(std::thread::id thread) {
        const std::lock_guard lock(m_mutex);
        m_onlyThread = thread;
    }
    // Only the first look it holds; every later one passes.
    void HoldFirstOnly() {
        const std::lock_guard lock(m_mutex);
        m_firstOnly = true;
    }

    void Stall() {
        const std::lock_guard lock(m_mutex);
        m_stalled = true;
        if (m_silence && m_from == ESilenceFrom::Stall)
            m_answersAt = std::chrono::steady_clock::now() + *m_silence;
    }
    void Answer() {
        {
            const std::lock_guard lock(m_mutex);
            m_stalled = false;
        }
        m_changed.notify_all();
    }
    // Neither the test nor the share's own time let it answer yet.
    bool Silent() const {
        const std::lock_guard lock(m_mutex);
        if (!m_stalled)
            return false;
        return !m_silence || m_from == ESilenceFrom::EachLook ||
               std::chrono::steady_clock::now() < m_answersAt;
    }
    // Looks held now.
    int Held() const {
        const std::lock_guard lock(m_mutex);
        return m_held;
    }
    // The threads whose looks it held.
    std::set<std::thread::id> Lookers() const {
        const std::lock_guard lock(m_mutex);
        return m_lookers;
    }

    // A look at the path, as the hook gives it: held while the share is silent, if it is one the
    // share holds.
    void Look(const std::string& path) {
        std::unique_lock lock(m_mutex);
        if (!Holds(path))
            return;
        m_lookers.insert(std::this_thread::get_id());
        ++m_held;
        ++m_looks;
        WaitForTheAnswer(lock);
        --m_held;
    }

private:
    void Place(std::string path, bool below) {
        const std::lock_guard lock(m_mutex);
        m_path = std::move(path);
        m_below = below;
    }

    bool Holds(const std::string& path) const {
        if (!m_stalled)
            return false;
        if (m_below ? !path.starts_with(m_path) : path != m_path)
            return false;
        if (m_onlyThread != std::thread::id() && std::this_thread::get_id() != m_onlyThread)
            return false;
        return !m_firstOnly || m_looks == 0;
    }

    void WaitForTheAnswer(std::unique_lock<std::mutex>& lock) {
        const auto answered = [this] { return !m_stalled; };
        if (!m_silence) {
            m_changed.wait(lock, answered);
            return;
        }
        if (m_from == ESilenceFrom::Stall) {
            m_changed.wait_until(lock, m_answersAt, answered);
            return;
        }
        // This look waited the share's whole silence: the share is back.
        if (!m_changed.wait_for(lock, *m_silence, answered))
            m_stalled = false;
    }

    const std::optional<std::chrono::steady_clock::duration> m_silence;
    const ESilenceFrom m_from;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_path;
    bool m_below = true;
    std::thread::id m_onlyThread;
    bool m_firstOnly = false;
    bool m_stalled = false;
    std::chrono::steady_clock::time_point m_answersAt;
    int m_held = 0;
    int m_looks = 0;
    std::set<std::thread::id> m_lookers;
};

} // namespace NStalledShare
