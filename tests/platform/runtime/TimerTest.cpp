/*
 * Drives the SetTimer and KillTimer emulation with a fake clock, so that no test waits for real
 * time. A test sets timers, advances the clock and calls RunDueTimers, which fires what is due and
 * returns how many fired. Timers with a procedure report into global lists through NoteFiring,
 * while window timers without one leave a WM_TIMER in the fixture's log. The fixture's destructor
 * kills the thread timers and clears the globals, so nothing leaks into the next test.
 */
#include "MessageRecorder.h"

#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using NPlatform::RunDueTimers;

namespace {

// The defaulted comparison lets a test compare a whole list of firings at once, arguments and tick
// included.
struct SFiring {
    HWND hwnd;
    UINT msg;
    UINT_PTR id;
    DWORD tick;
    bool operator==(const SFiring&) const = default;
};

// A timer procedure is a plain function, so what it does goes through these.
std::vector<SFiring> g_firings;
// An extra action for a test that wants its callback to do something. Empty means that a firing is
// only recorded.
std::function<void(UINT_PTR)> g_onFire;

// Records before it runs the hook, so a firing counts even when the hook kills the timer or
// destroys a window.
void NoteFiring(HWND hwnd, UINT msg, UINT_PTR id, DWORD tick) {
    g_firings.push_back({hwnd, msg, id, tick});
    if (g_onFire)
        g_onFire(id);
}

class Timers : public testing::Test {
protected:
    // Adding 0x180 overflows to 0x80, so a due time can be a smaller number than the current tick.
    static constexpr DWORD kStart = 0xFFFFFF00; // a little before the tick count wraps

    // Runs while the fake clock is still installed, since members are destroyed after this body.
    // Ids that a test has already killed only make KillTimer return FALSE. The hook must go
    // because its lambda refers to locals of the finished test.
    ~Timers() override {
        for (UINT_PTR id : m_threadTimers)
            KillTimer(nullptr, id);
        g_firings.clear();
        g_onFire = nullptr;
    }

    // Use this for thread timers, or add the id to m_threadTimers by hand; otherwise the timer
    // outlives its test.
    UINT_PTR StartThreadTimer(UINT elapse) {
        const UINT_PTR id = SetTimer(nullptr, 0, elapse, NoteFiring);
        m_threadTimers.push_back(id);
        return id;
    }

    // Must stay above m_scope: members are destroyed in reverse order, so the clock outlives the
    // scope that refers to it.
    NPlatform::CFakeClock m_clock{kStart};
    NPlatform::CScopedClock m_scope{m_clock};
    std::vector<UINT_PTR> m_threadTimers;
    std::vector<SNoted> m_log;
};

TEST_F(Timers, ThreadTimerFiresWhenDueAcrossTheWrap) {
    const UINT_PTR id = StartThreadTimer(0x180); // due at 0x80, after the wrap
    ASSERT_NE(id, 0u);
    // The tick is now 0x7F, one short of the due time. Comparing raw values would have fired
    // already at the start, because 0xFFFFFF00 is greater than 0x80.
    m_clock.Advance(0x17F);
    EXPECT_EQ(RunDueTimers(), 0);
    m_clock.Advance(1);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_EQ(g_firings, (std::vector<SFiring>{{nullptr, WM_TIMER, id, 0x80}}));
    EXPECT_EQ(RunDueTimers(), 0);
}

TEST_F(Timers, ThreadTimerRepeatsWithItsPeriod) {
    StartThreadTimer(100);
    for (int i = 0; i < 5; ++i) {
        m_clock.Advance(100);
        EXPECT_EQ(RunDueTimers(), 1);
    }
    EXPECT_EQ(g_firings.size(), 5u);
}

TEST_F(Timers, ThreadTimersGetFreshIdsWhateverIdIsAsked) {
    const UINT_PTR first = StartThreadTimer(100);
    // The id 4711 names no running thread timer, so it is ignored and a fresh one is handed out.
    m_threadTimers.push_back(SetTimer(nullptr, 4711, 100, NoteFiring));
    const UINT_PTR second = m_threadTimers.back();
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, 4711u);
    EXPECT_NE(first, second);
}

TEST_F(Timers, NamingARunningThreadTimerResetsIt) {
    const UINT_PTR id = StartThreadTimer(100);
    m_clock.Advance(60);
    // At tick 60 the timer starts over and is due at 160 instead of 100, so the pass at 100 finds
    // nothing.
    EXPECT_EQ(SetTimer(nullptr, id, 100, NoteFiring), id);
    m_clock.Advance(40);
    EXPECT_EQ(RunDueTimers(), 0);
    m_clock.Advance(60);
    EXPECT_EQ(RunDueTimers(), 1);
}

TEST_F(Timers, ThreadTimerNeedsAProcedure) {
    EXPECT_EQ(SetTimer(nullptr, 0, 100, nullptr), 0u);
}

// Missed periods are not made up: at 350 the timer fires once, and the next firing is due at 450,
// not at 400.
TEST_F(Timers, LateTimerFiresOnceThenKeepsItsPeriodFromNow) {
    StartThreadTimer(100);
    m_clock.Advance(350);
    EXPECT_EQ(RunDueTimers(), 1);
    m_clock.Advance(99);
    EXPECT_EQ(RunDueTimers(), 0);
    m_clock.Advance(1);
    EXPECT_EQ(RunDueTimers(), 1);
}

TEST_F(Timers, KilledTimerNeverFires) {
    const UINT_PTR id = StartThreadTimer(100);
    EXPECT_TRUE(KillTimer(nullptr, id));
    EXPECT_FALSE(KillTimer(nullptr, id));
    m_clock.Advance(1000);
    EXPECT_EQ(RunDueTimers(), 0);
    EXPECT_TRUE(g_firings.empty());
}

// A period of 0 is raised to 10, so the timer fires neither at once nor at 9.
TEST_F(Timers, ShortPeriodsCountAsTenMilliseconds) {
    StartThreadTimer(0);
    EXPECT_EQ(RunDueTimers(), 0);
    m_clock.Advance(9);
    EXPECT_EQ(RunDueTimers(), 0);
    m_clock.Advance(1);
    EXPECT_EQ(RunDueTimers(), 1);
}

TEST_F(Timers, MostOverdueFiresFirst) {
    const UINT_PTR slow = StartThreadTimer(300);
    const UINT_PTR fast = StartThreadTimer(100);
    // Both are due, fast by 200 ms too late and slow just now. The fast timer fires once although
    // three of its periods have passed.
    m_clock.Advance(300);
    EXPECT_EQ(RunDueTimers(), 2);
    ASSERT_EQ(g_firings.size(), 2u);
    EXPECT_EQ(g_firings[0].id, fast);
    EXPECT_EQ(g_firings[1].id, slow);
}

// Both timers are due at the same tick and the first one set goes first. Its callback removes the
// second, so the pass must look again at what still exists before each firing.
TEST_F(Timers, CallbackMayKillATimerDueInTheSamePass) {
    const UINT_PTR first = StartThreadTimer(100);
    const UINT_PTR second = StartThreadTimer(100);
    g_onFire = [&](UINT_PTR id) {
        if (id == first)
            KillTimer(nullptr, second);
    };
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_EQ(g_firings.size(), 1u);
}

// The new timer is set at 100 and due at 110, so the running pass must not fire it.
TEST_F(Timers, TimerSetFromACallbackWaitsForItsPeriod) {
    const UINT_PTR first = StartThreadTimer(100);
    g_onFire = [&](UINT_PTR id) {
        if (id == first)
            m_threadTimers.push_back(SetTimer(nullptr, 0, 10, NoteFiring));
    };
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 1);
    g_onFire = nullptr;
    m_clock.Advance(10);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_EQ(g_firings.back().id, m_threadTimers.back());
}

TEST_F(Timers, CallbackMayKillItself) {
    const UINT_PTR id = StartThreadTimer(100);
    g_onFire = [&](UINT_PTR fired) { KillTimer(nullptr, fired); };
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 1);
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 0);
    EXPECT_FALSE(KillTimer(nullptr, id));
}

TEST_F(Timers, WindowTimerSendsWmTimerWithItsId) {
    CMessageRecorder window(1, m_log);
    EXPECT_EQ(SetTimer(&window, 5, 100, nullptr), 5u);
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 1);
    // Without a procedure the window gets the message, with the timer's id and a zero where a
    // procedure would be named.
    EXPECT_EQ(m_log, (std::vector<SNoted>{{1, WM_TIMER, 5, 0}}));
}

TEST_F(Timers, WindowTimersAreKnownByWindowAndId) {
    CMessageRecorder a(1, m_log), b(2, m_log);
    SetTimer(&a, 5, 100, nullptr);
    SetTimer(&b, 5, 200, nullptr);
    // The timer of a is now due at 300, so only b's fires at 200. Had its old period of 100
    // survived, that pass would have returned 2.
    SetTimer(&a, 5, 300, nullptr); // resets a's timer 5 and leaves b's alone
    m_clock.Advance(200);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_EQ(m_log.back().target, 2);
    EXPECT_FALSE(KillTimer(&b, 6));
    EXPECT_TRUE(KillTimer(&b, 5));
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_EQ(m_log.back().target, 1);
    EXPECT_TRUE(KillTimer(&a, 5));
}

TEST_F(Timers, WindowTimerWithProcedureCallsIt) {
    CMessageRecorder window(1, m_log);
    SetTimer(&window, 7, 100, NoteFiring);
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_TRUE(m_log.empty());
    // The procedure replaces the message, and it receives the window and the current tick,
    // 0xFFFFFF64.
    EXPECT_EQ(g_firings, (std::vector<SFiring>{{&window, WM_TIMER, 7, kStart + 100}}));
    KillTimer(&window, 7);
}

TEST_F(Timers, DestroyingAWindowKillsItsTimers) {
    auto window = std::make_unique<CMessageRecorder>(1, m_log);
    SetTimer(window.get(), 1, 100, nullptr);
    SetTimer(window.get(), 2, 100, NoteFiring);
    window.reset();
    m_clock.Advance(1000);
    EXPECT_EQ(RunDueTimers(), 0);
    EXPECT_TRUE(m_log.empty());
    EXPECT_TRUE(g_firings.empty());
}

// The thread timer was set first and goes first at the same tick. Its callback destroys the
// window, and the window's due timer must vanish from the running pass.
TEST_F(Timers, WindowDestroyedByAnEarlierCallbackIsNotFired) {
    auto window = std::make_unique<CMessageRecorder>(1, m_log);
    StartThreadTimer(100);
    SetTimer(window.get(), 1, 100, nullptr);
    g_onFire = [&](UINT_PTR) { window.reset(); };
    m_clock.Advance(100);
    EXPECT_EQ(RunDueTimers(), 1);
    EXPECT_TRUE(m_log.empty());
}

} // namespace

TEST_F(Timers, InstallingAnotherClockStartsRunningTimersAfresh) {
    const UINT_PTR id = StartThreadTimer(100);
    NPlatform::CFakeClock other(0x1000);
    {
        NPlatform::CScopedClock scope(other);
        // Under the old clock the timer was due at kStart + 100, which means nothing here.
        other.Advance(99);
        EXPECT_EQ(RunDueTimers(), 0);
        other.Advance(1);
        EXPECT_EQ(RunDueTimers(), 1);
        // The period of 100 is counted from the new clock's 0x1000, which makes 0x1064.
        EXPECT_EQ(g_firings.back(), (SFiring{nullptr, WM_TIMER, id, 0x1064}));
    }
    // Leaving the scope brings back the first clock and starts the timer afresh once more, so a
    // full period must pass again.
    m_clock.Advance(99);
    EXPECT_EQ(RunDueTimers(), 0);
    m_clock.Advance(1);
    EXPECT_EQ(RunDueTimers(), 1);
}
