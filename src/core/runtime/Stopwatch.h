#pragma once
// Elapsed milliseconds on the program's tick count, with pause and resume. The tick count wraps
// after about 49 days; differences are taken modulo 2^32, so a measurement across the wrap is right.
#include "platform/runtime/WinTypes.h"

class CStopwatch {
public:
    // Starts at once.
    CStopwatch();

    void Start();
    DWORD GetElapsed() const;
    void Pause();
    // The time spent paused does not count.
    void Resume();
    bool IsPaused() const { return m_paused != 0; }

private:
    DWORD m_startTick = 0;
    DWORD m_pauseTick = 0;
    BOOL m_paused = FALSE;
};
