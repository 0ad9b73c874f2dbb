/*
 * Measures elapsed ticks as the distance from a start tick that Resume moves forward.
 */
#include "core/runtime/Stopwatch.h"

#include "platform/runtime/Clock.h"

CStopwatch::CStopwatch() {
    Start();
}

void CStopwatch::Start() {
    m_startTick = GetTickCount();
    m_paused = FALSE;
}

DWORD CStopwatch::GetElapsed() const {
    const DWORD end = m_paused ? m_pauseTick : GetTickCount();
    return end - m_startTick;
}

void CStopwatch::Pause() {
    if (m_paused)
        return;
    m_pauseTick = GetTickCount();
    m_paused = TRUE;
}

void CStopwatch::Resume() {
    if (!m_paused)
        return;
    // Start 1000, pause 1500, resume 1800: the start becomes 1300, so at 2000 GetElapsed gives
    // 700.
    m_startTick += GetTickCount() - m_pauseTick;
    m_paused = FALSE;
}
