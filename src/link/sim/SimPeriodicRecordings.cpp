/*
 * Keeps a list of running recordings and one timer set for whichever is due first. Start, the
 * timer and the script end all lead to Record, which has the end take the variables and then sets
 * the next due tick; Arm follows each change of the list. While paused, the due ticks are turned
 * into remaining times, which Resume turns back.
 */
#include "link/sim/SimPeriodicRecordings.h"

#include "link/sim/ScrCommTransportSim.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

CSimPeriodicRecordings::CSimPeriodicRecordings(CScrCommTransportSim& end) : m_end(end) {
    m_timer.SetEventHandler(this);
}

CSimPeriodicRecordings::~CSimPeriodicRecordings() {
    m_timer.Stop();
}

void CSimPeriodicRecordings::Start(WORD array, DWORD intervalMs, std::vector<WORD> variables) {
    const DWORD now = GetTickCount();
    SRecording recording;
    recording.array = array;
    recording.interval = std::max(intervalMs, kMinIntervalMs);
    recording.variables = std::move(variables);
    recording.startTick = now;
    recording.next = now;
    m_recordings.push_back(std::move(recording));
    Record(m_recordings.back(), now);
    // The first record is taken even during a pause, but `next` must then hold a remaining time,
    // here a full interval, for Resume to add the clock to.
    if (m_paused)
        m_recordings.back().next = m_recordings.back().interval;
    Arm();
}

void CSimPeriodicRecordings::EndLast() {
    if (m_recordings.empty())
        return;
    m_recordings.pop_back();
    Arm();
}

// A pause stays in force, so recordings started afterwards wait for Resume.
void CSimPeriodicRecordings::EndAll() {
    m_recordings.clear();
    m_timer.Stop();
}

void CSimPeriodicRecordings::Pause() {
    if (m_paused)
        return;
    m_paused = true;
    const DWORD now = GetTickCount();
    for (SRecording& recording : m_recordings)
        recording.next = IsDue(recording, now) ? 0 : recording.next - now;
    m_timer.Stop();
}

void CSimPeriodicRecordings::Resume() {
    if (!m_paused)
        return;
    m_paused = false;
    const DWORD now = GetTickCount();
    for (SRecording& recording : m_recordings)
        recording.next += now;
    Arm();
}

void CSimPeriodicRecordings::RecordDue() {
    if (m_paused || m_recordings.empty())
        return;
    const DWORD now = GetTickCount();
    // Records of several recordings due at once go out with one status.
    m_end.BeginBatch();
    for (std::size_t i = 0; i < m_recordings.size(); ++i) {
        if (IsDue(m_recordings[i], now))
            Record(m_recordings[i], now);
    }
    m_end.EndBatch();
    Arm();
}

void CSimPeriodicRecordings::OnTimeOut() {
    RecordDue();
}

// With `next` at 5 and `now` at 0xFFFFFFFE the difference is -7, so not due. This holds for gaps
// below 2^31 ms, about 24 days.
bool CSimPeriodicRecordings::IsDue(const SRecording& recording, DWORD now) {
    // Tick differences taken modulo 2^32, so the comparison holds across the wrap.
    return static_cast<std::int32_t>(now - recording.next) >= 0;
}

void CSimPeriodicRecordings::Record(SRecording& recording, DWORD now) {
    m_end.RecordVariables(recording.array, recording.variables, recording.startTick);
    // Counts from the due tick, not from `now`, so small delays do not add up. With interval 100
    // and due tick 1000, a record at 1030 leaves 1100; one at 1250 finds 1100 past and sets 1350.
    recording.next += recording.interval;
    // A record more than an interval late is not made up for: the next follows an interval on.
    if (IsDue(recording, now))
        recording.next = now + recording.interval;
}

void CSimPeriodicRecordings::Arm() {
    if (m_paused || m_recordings.empty()) {
        m_timer.Stop();
        return;
    }
    const DWORD now = GetTickCount();
    DWORD earliest = std::numeric_limits<DWORD>::max();
    for (const SRecording& recording : m_recordings)
        earliest = std::min(earliest, IsDue(recording, now) ? DWORD{0} : recording.next - now);
    m_timer.Start(earliest);
}
