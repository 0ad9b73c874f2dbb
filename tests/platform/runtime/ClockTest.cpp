/*
 * Checks which clock is in force and how the fake one counts. CurrentClock and GetTickCount both
 * follow the installed clock, which is shared by the whole program, so a test that replaces it
 * must put the earlier one back.
 */
#include "platform/runtime/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace NPlatform;

namespace {

TEST(Clock, SystemClockIsInForceByDefault) {
    IClock& clock = CurrentClock();
    EXPECT_EQ(&clock, &CurrentClock());
    const DWORD first = clock.TickCount();
    const DWORD second = GetTickCount();
    // Never backwards, across a wrap too.
    EXPECT_GE(static_cast<std::int32_t>(second - first), 0);
    EXPECT_LE(std::llabs(static_cast<long long>(clock.Now() - std::time(nullptr))), 2);
}

TEST(Clock, ScopedClockReplacesAndRestores) {
    IClock* system = &CurrentClock();
    {
        CFakeClock fake(1234, 1'000'000);
        CScopedClock scope(fake);
        EXPECT_EQ(&CurrentClock(), &fake);
        EXPECT_EQ(GetTickCount(), 1234u);
        EXPECT_EQ(CurrentClock().Now(), 1'000'000);
    }
    EXPECT_EQ(&CurrentClock(), system);
}

TEST(Clock, InstallAnswersThePreviousClock) {
    CFakeClock fake;
    IClock* previous = InstallClock(&fake);
    ASSERT_NE(previous, nullptr);
    // Putting the earlier clock back answers the fake one, which must be out of force before it is
    // destroyed.
    EXPECT_EQ(InstallClock(previous), &fake);
    EXPECT_EQ(&CurrentClock(), previous);
}

TEST(Clock, FakeClockTickWrapsAndSecondsCarry) {
    CFakeClock fake(0xFFFFFF00, 100);
    // 0xFFFFFF00 + 0x200 passes 32 bits and leaves 0x100.
    fake.Advance(0x200);
    EXPECT_EQ(fake.TickCount(), 0x100u);
    fake.Advance(1500);
    EXPECT_EQ(fake.Now(), 100 + 2); // 512 + 1500 ms
    // Milliseconds add up across calls: 512 + 1500 + 987 = 2999 is still two seconds, and one more
    // makes three.
    fake.Advance(987);
    EXPECT_EQ(fake.Now(), 100 + 2);
    fake.Advance(1);
    EXPECT_EQ(fake.Now(), 100 + 3);
}

} // namespace
