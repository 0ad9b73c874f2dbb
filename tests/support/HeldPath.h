#pragma once
// A path on a share that stops answering: from Stall on, every look at exactly that path through
// the program's file-system queries (NPlatform::InstallPathLookHook) waits until the share answers
// again, or its silence ends, so that a program that waits for it fails a test instead of hanging
// it. The looks held are counted, with the threads they came from. The hook is put back when the
// object goes; the share answers then, so that the threads it held end.
#include "platform/runtime/FileSystem.h"
#include "support/StalledShare.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>

namespace NHeldPath {

class CHeldPath {
public:
    // How long the share keeps silent once it stalled, unless the test lets it answer sooner.
    static constexpr std::chrono::seconds kSilence{30};

    explicit CHeldPath(std::string path) : m_share(std::make_shared<NStalledShare::CStalledShare>(kSilence)) {
        m_share->HoldAt(std::move(path));
        m_previous =
            NPlatform::InstallPathLookHook([share = m_share](const std::string& path) { share->Look(path); });
    }
    ~CHeldPath() {
        Answer();
        NPlatform::InstallPathLookHook(std::move(m_previous));
    }
    CHeldPath(const CHeldPath&) = delete;
    CHeldPath& operator=(const CHeldPath&) = delete;

    void Stall() { m_share->Stall(); }
    void Answer() { m_share->Answer(); }
    // Neither the test nor its own time let the share answer yet.
    bool Silent() const { return m_share->Silent(); }
    // Looks at the path held now.
    int Held() const { return m_share->Held(); }
    // The threads that looked at the path while the share was stalled.
    std::set<std::thread::id> Lookers() const { return m_share->Lookers(); }

private:
    std::shared_ptr<NStalledShare::CStalledShare> m_share;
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
    // Only the pauses that ended in a turn of the timer, not the one that goes on now.
    qint64 LongestEnded() const { return m_longest; }
    int Turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
    int m_turns = 0;
};

// The loop's longest pause a test allows while a share holds a look. A loop that waits for the
// share waits out its whole silence (CHeldPath::kSilence, or the test's own share's, as long), so
// the bound only has to tell that from a slow turn: far above the longest turn of a busy machine
// (a release build beside sixteen busy loops: 0.2 s; a sanitised one: seconds), far below the
// silence. Whether the program itself looked at the share is what the tests ask first (the share's
// lookers, its silence up to the close); this bound never measures the machine's speed.
inline constexpr qint64 kLongestPauseMs = std::chrono::milliseconds(CHeldPath::kSilence).count() / 4;

} // namespace NHeldPath
