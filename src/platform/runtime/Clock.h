#pragma once
// The one clock of the program. Everything that measures time (tick counts, the current
// calendar time, timers) asks it, so that tests can replace it and move time by hand.
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <ctime>

namespace NPlatform {

class IClock {
public:
    virtual ~IClock() = default;
    // Milliseconds since an arbitrary start; wraps after 2^32 ms like the system tick count.
    virtual DWORD TickCount() const = 0;
    // Seconds since the epoch (UTC).
    virtual std::time_t Now() const = 0;
};

// The clock in force: the system clock until a test installs another.
IClock& CurrentClock();
// Installs a clock (not owned; nullptr puts the system clock back); returns the previous one.
// Running timers start their current period afresh on the new clock.
IClock* InstallClock(IClock* clock);

// A clock that moves only when told to.
class CFakeClock : public IClock {
public:
    explicit CFakeClock(DWORD startTick = 0, std::time_t startTime = 1'700'000'000)
        : m_tick(startTick), m_time(startTime) {}
    DWORD TickCount() const override { return m_tick; }
    std::time_t Now() const override { return m_time; }
    // Moves both the tick count (wrapping) and the calendar time.
    void Advance(DWORD ms) {
        m_tick += ms;
        m_subSecond += ms;
        m_time += m_subSecond / 1000;
        m_subSecond %= 1000;
    }
    void SetTick(DWORD tick) { m_tick = tick; }
    void SetTime(std::time_t time) { m_time = time; }

private:
    DWORD m_tick;
    std::time_t m_time;
    DWORD m_subSecond = 0;
};

// Installs a clock for one scope.
class CScopedClock {
public:
    explicit CScopedClock(IClock& clock) : m_previous(InstallClock(&clock)) {}
    ~CScopedClock() { InstallClock(m_previous); }
    CScopedClock(const CScopedClock&) = delete;
    CScopedClock& operator=(const CScopedClock&) = delete;

private:
    IClock* m_previous;
};

} // namespace NPlatform

// The system tick count as the rest of the program calls it.
inline DWORD GetTickCount() {
    return NPlatform::CurrentClock().TickCount();
}
