/*
 * Checks a stopwatch against a fake clock moved by hand, which makes the expected times exact. The
 * fixture installs that clock before a test builds its watch.
 */
#include "core/runtime/Stopwatch.h"

#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

namespace {

class Stopwatch : public testing::Test {
protected:
    // Declared before m_scoped, which refers to it, so it is built first and destroyed last.
    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scoped{m_clock};
};

TEST_F(Stopwatch, CountsFromStart) {
    CStopwatch watch;
    m_clock.Advance(250);
    watch.Start();
    m_clock.Advance(400);
    EXPECT_EQ(watch.GetElapsed(), 400u);
}

TEST_F(Stopwatch, PauseIsNotCounted) {
    CStopwatch watch;
    m_clock.Advance(500);
    watch.Pause();
    m_clock.Advance(300);
    EXPECT_EQ(watch.GetElapsed(), 500u);
    m_clock.Advance(1000);
    EXPECT_EQ(watch.GetElapsed(), 500u);
    watch.Resume();
    m_clock.Advance(200);
    EXPECT_EQ(watch.GetElapsed(), 2000u - 1300u);
}

TEST_F(Stopwatch, RepeatedPauseAndResumeChangeNothing) {
    CStopwatch watch;
    m_clock.Advance(100);
    watch.Resume();
    watch.Pause();
    m_clock.Advance(100);
    // The pause still counts from the first Pause; restarting it here would give 200 instead of
    // 100.
    watch.Pause();
    m_clock.Advance(100);
    watch.Resume();
    watch.Resume();
    EXPECT_EQ(watch.GetElapsed(), 100u);
}

TEST_F(Stopwatch, StartEndsAPause) {
    CStopwatch watch;
    watch.Pause();
    watch.Start();
    EXPECT_FALSE(watch.IsPaused());
    m_clock.Advance(30);
    EXPECT_EQ(watch.GetElapsed(), 30u);
}

TEST_F(Stopwatch, MeasuresAcrossTheTickWrap) {
    m_clock.SetTick(0xFFFFFF00u);
    CStopwatch watch;
    m_clock.Advance(0x80);
    watch.Pause();
    // The count wraps during this pause, from 0xFFFFFF80 to 0x80. The two running stretches of
    // 0x80 add up to 0x100.
    m_clock.Advance(0x100);
    watch.Resume();
    m_clock.Advance(0x80);
    EXPECT_EQ(m_clock.TickCount(), 0x100u);
    EXPECT_EQ(watch.GetElapsed(), 0x100u);
}

} // namespace
