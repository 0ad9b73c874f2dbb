/*
 * Drives one-shot timers from a fake clock that starts shortly before the tick count wraps. A
 * timer fires on the first 100 ms tick of the thread timer at or after its deadline, and one tick
 * works through what is due in deadline order. Handlers write their names to a shared log, which
 * the tests compare as a whole. Several handlers also re-arm, stop or destroy timers while the
 * pass is running, since the pass has to cope with its list changing under it.
 */
#include "core/runtime/TimeOneShot.h"

#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

// 256 ms before the tick count wraps.
constexpr DWORD kStart = 0xFFFFFF00;

class CRecorder : public CTimeOneShotEvH {
public:
    CRecorder(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnTimeOut() override {
        // Logged before the action runs, so the log shows the firing order whatever the action
        // then does to the timers.
        m_log.push_back(m_name);
        // Most recorders have no action, and calling an empty std::function would throw.
        if (action)
            action();
    }
    std::function<void()> action;

private:
    std::vector<std::string>& m_log;
    std::string m_name;
};

// Stands in as the owner of identifier timers, which report through OnTimerId instead of an event
// handler object.
struct CIdOwner {
    std::vector<DWORD> fired;
    void OnTimerId(DWORD id) { fired.push_back(id); }
};

class TimeOneShotTest : public testing::Test {
protected:
    void SetUp() override {
        // The thread timer exists from the first timer of the process on; installing the fake
        // clock started its period afresh, so its next tick is 100 ms after kStart.
        CTimeOneShot first;
    }

    // Moves the clock and lets the thread timer run, as the event loop does.
    void Advance(DWORD ms) {
        m_clock.Advance(ms);
        NPlatform::RunDueTimers();
    }

    // Timers keep the address of the recorder, so each one is allocated separately and stays put
    // when the vector grows. The fixture owns them, and they outlive the timers local to a test
    // body.
    CRecorder& Client(const std::string& name) {
        m_clients.push_back(std::make_unique<CRecorder>(m_log, name));
        return *m_clients.back();
    }

    NPlatform::CFakeClock m_clock{kStart};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    std::vector<std::string> m_log;
    std::vector<std::unique_ptr<CRecorder>> m_clients;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(TimeOneShotTest, ZeroDurationFiresOnTheNextTickOnly) {
    CTimeOneShot timer;
    timer.SetEventHandler(&Client("t"));
    timer.Start(0);
    EXPECT_TRUE(timer.IsArmed());

    NPlatform::RunDueTimers();
    EXPECT_TRUE(m_log.empty()) << "nothing fires between ticks";

    Advance(100);
    EXPECT_EQ(m_log, Log{"t"});
    EXPECT_FALSE(timer.IsArmed());
    Advance(100);
    EXPECT_EQ(m_log, Log{"t"});
}

TEST_F(TimeOneShotTest, DeadlinesFireInOrderAcrossTheTickWrap) {
    struct SArm {
        const char* name;
        DWORD ms;
    };
    // Two deadlines before the wrap and two after it, armed out of order.
    const SArm arms[] = {{"after-300", 300}, {"before-50", 50}, {"after-280", 280}, {"before-200", 200}};
    CTimeOneShot timers[4];
    for (int i = 0; i < 4; ++i) {
        timers[i].SetEventHandler(&Client(arms[i].name));
        timers[i].Start(arms[i].ms);
    }
    // 0xFFFFFF00 plus 300 (0x12C) is 0x10000002C, which leaves 0x2C in 32 bits.
    EXPECT_EQ(timers[0].GetDeadline(), 0x2Cu) << "the deadline itself wraps";

    // One late tick finds all four due.
    Advance(300);
    // Compared as plain numbers, the wrapped 0x2C would come before 0xFFFFFF32, the deadline of
    // before-50. The order has to follow the distance from the current tick instead.
    EXPECT_EQ(m_log, (Log{"before-50", "before-200", "after-280", "after-300"}));
}

TEST_F(TimeOneShotTest, DeadlinesAcrossTheWrapFireTickByTick) {
    CTimeOneShot late;
    CTimeOneShot early;
    late.SetEventHandler(&Client("late"));
    early.SetEventHandler(&Client("early"));
    // Deadlines between ticks wait for the next one: 350 fires at 400 ms and 150 at 200 ms.
    late.Start(350);
    early.Start(150);

    Advance(100);
    EXPECT_TRUE(m_log.empty());
    Advance(100); // the tick count has wrapped past 0 here
    EXPECT_EQ(m_log, Log{"early"});
    Advance(100);
    EXPECT_EQ(m_log, Log{"early"});
    Advance(100);
    EXPECT_EQ(m_log, (Log{"early", "late"}));
}

TEST_F(TimeOneShotTest, EqualDeadlinesFireInReverseOrderOfArming) {
    CTimeOneShot a, b, c;
    a.SetEventHandler(&Client("a"));
    b.SetEventHandler(&Client("b"));
    c.SetEventHandler(&Client("c"));
    a.Start(100);
    b.Start(100);
    c.Start(100);
    Advance(100);
    // Among equal deadlines the timer armed last comes first, which other tests here rely on to
    // choose who fires first.
    EXPECT_EQ(m_log, (Log{"c", "b", "a"}));
}

TEST_F(TimeOneShotTest, RearmingMovesTheTimerAndItFiresOnce) {
    CTimeOneShot timer;
    CTimeOneShot other;
    timer.SetEventHandler(&Client("timer"));
    other.SetEventHandler(&Client("other"));
    timer.Start(100);
    other.Start(200);
    // A second Start replaces the first deadline instead of adding another. The tick at 100 ms
    // finds nothing, the one at 300 ms fires the timer, and the one at 400 ms stays silent.
    timer.Start(300);
    EXPECT_EQ(timer.GetDuration(), 300u);

    Advance(100);
    EXPECT_TRUE(m_log.empty());
    Advance(100);
    EXPECT_EQ(m_log, Log{"other"});
    Advance(100);
    Advance(100);
    EXPECT_EQ(m_log, (Log{"other", "timer"}));
}

TEST_F(TimeOneShotTest, StoppingIsHarmlessAndAStoppedTimerNeverFires) {
    CTimeOneShot idle;
    idle.Stop();
    EXPECT_FALSE(idle.IsArmed());

    CTimeOneShot stopper;
    CTimeOneShot victim;
    CTimeOneShot stoppedEarly;
    victim.SetEventHandler(&Client("victim"));
    stoppedEarly.SetEventHandler(&Client("stoppedEarly"));
    CRecorder& stopperClient = Client("stopper");
    // Runs in the middle of the pass. At the 200 ms tick both deadlines, 100 and 150, have passed,
    // yet the victim must not fire, so a pass may not work from a list of due timers fixed at its
    // start.
    stopperClient.action = [&victim] { victim.Stop(); };
    stopper.SetEventHandler(&stopperClient);

    // The victim is due in the same pass, right after the stopper.
    stopper.Start(100);
    victim.Start(150);
    stoppedEarly.Start(100);
    stoppedEarly.Stop();
    stoppedEarly.Stop();
    Advance(200);
    Advance(200);
    EXPECT_EQ(m_log, Log{"stopper"});
    EXPECT_FALSE(victim.IsArmed());
}

TEST_F(TimeOneShotTest, RearmingFromOnTimeOutWithADurationWaitsForALaterTick) {
    CTimeOneShot timer;
    CRecorder& client = Client("periodic");
    // The new deadline counts from the time of the late tick, not from the old deadline: re-armed
    // at 500 ms, the timer is next due at 600 ms. Deadlines missed in between are not made up.
    client.action = [&timer] { timer.Start(100); };
    timer.SetEventHandler(&client);
    timer.Start(100);

    // However late the tick, one pass calls the client once.
    Advance(500);
    EXPECT_EQ(m_log.size(), 1u);
    EXPECT_TRUE(timer.IsArmed());
    Advance(100);
    EXPECT_EQ(m_log.size(), 2u);
}

TEST_F(TimeOneShotTest, RearmingFromOnTimeOutWithZeroFiresInTheSamePass) {
    CTimeOneShot timer;
    CRecorder& client = Client("again");
    int rearms = 1;
    client.action = [&] {
        // A zero duration makes the timer due at once, so the running pass picks it up again. The
        // counter allows one such round; a handler that always did this would keep the pass from
        // ending.
        if (rearms-- > 0)
            timer.Start(0);
    };
    timer.SetEventHandler(&client);
    timer.Start(100);
    Advance(100);
    EXPECT_EQ(m_log.size(), 2u);
    EXPECT_FALSE(timer.IsArmed());
}

TEST_F(TimeOneShotTest, DestroyingAnArmedTimerRemovesIt) {
    // Head, middle and tail of the list in turn.
    for (int destroyed = 0; destroyed < 3; ++destroyed) {
        // The three rounds share one fixture, so the log of the round before has to go.
        m_log.clear();
        std::unique_ptr<CTimeOneShot> timers[3];
        const char* names[] = {"first", "second", "third"};
        for (int i = 0; i < 3; ++i) {
            timers[i] = std::make_unique<CTimeOneShot>();
            timers[i]->SetEventHandler(&Client(names[i]));
            timers[i]->Start(100 * (i + 1));
        }
        // The destructor has to take the armed timer out of the list, or the next pass would reach
        // freed memory.
        timers[destroyed].reset();
        Advance(300);
        Log expected;
        for (int i = 0; i < 3; ++i) {
            if (i != destroyed)
                expected.push_back(names[i]);
        }
        EXPECT_EQ(m_log, expected) << "destroyed " << names[destroyed];
    }
}

TEST_F(TimeOneShotTest, AClientMayDestroyAnotherTimerDueInTheSamePass) {
    auto doomed = std::make_unique<CTimeOneShot>();
    doomed->SetEventHandler(&Client("doomed"));
    CTimeOneShot killer;
    CRecorder& killerClient = Client("killer");
    // Destroys a timer that is due but not yet called, so the pass must not hold a pointer to the
    // next timer across a handler call.
    killerClient.action = [&doomed] { doomed.reset(); };
    killer.SetEventHandler(&killerClient);
    doomed->Start(100);
    killer.Start(100); // armed last: fires first
    Advance(100);
    EXPECT_EQ(m_log, Log{"killer"});
    EXPECT_EQ(doomed, nullptr);
}

TEST_F(TimeOneShotTest, ATimerWithoutAClientExpiresQuietly) {
    CTimeOneShot timer;
    EXPECT_FALSE(timer.HasHandler());
    timer.Start(0);
    Advance(100);
    EXPECT_FALSE(timer.IsArmed());
}

TEST_F(TimeOneShotTest, IdTimerCallsItsOwnerWithItsIdentifier) {
    CIdOwner owner;
    CTimeIDOneShot<CIdOwner> keepAlive(&owner, 31);
    CTimeIDOneShot<CIdOwner> poll(&owner, 32);
    CTimeIDOneShot<CIdOwner> ownerless(nullptr, 33);
    EXPECT_TRUE(keepAlive.HasHandler());
    EXPECT_FALSE(ownerless.HasHandler());
    keepAlive.Start(200);
    poll.Start(100);
    // Without an owner the timer still arms and expires, but there is nobody to call, so 33 is
    // missing from the list below.
    ownerless.Start(100);
    Advance(200);
    // Both fall due at the same 200 ms tick. The deadline decides and not the order of arming, so
    // 32, due at 100 ms, comes before 31.
    EXPECT_EQ(owner.fired, (std::vector<DWORD>{32, 31}));
    EXPECT_FALSE(keepAlive.IsArmed());
    EXPECT_FALSE(ownerless.IsArmed());
}

TEST_F(TimeOneShotTest, StartRestartsTheStopwatch) {
    CTimeOneShot timer;
    timer.Start(1000);
    // Moves only the clock, without the fixture's Advance, so no timer pass runs between the
    // readings.
    m_clock.Advance(250);
    EXPECT_EQ(timer.GetElapsed(), 250u);
    timer.Start(1000);
    EXPECT_EQ(timer.GetElapsed(), 0u);
}
