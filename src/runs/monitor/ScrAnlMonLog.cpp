// The run monitor's follower of the unit's log records.

#include "runs/monitor/ScrAnlMonLog.h"

#include "core/data/ByteStream.h"
#include "runs/monitor/RecordVersion.h"
#include "runs/monitor/ScrAnlMon.h"

#include <istream>
#include <ostream>

CScrAnlMonLog::CScrAnlMonLog(CScrCommTransport* transport, CScrAnlMon& mon)
    : CScrDataNotify(transport), m_mon(mon) {}

void CScrAnlMonLog::OnRange(WORD /*first*/, WORD end) {
    if (m_mode == kFinal)
        return;
    m_announced = static_cast<WORD>(end - 1);
    if (m_mode == kIdle)
        m_received = m_announced;
}

bool CScrAnlMonLog::HasArrived() const {
    // Received at or past announced on the 16-bit circle: a record the reader skipped (the unit
    // had dropped it) must not keep the run from ending.
    return static_cast<WORD>(m_received - m_announced) < 0x8000;
}

void CScrAnlMonLog::OnRecordNumber(WORD number) {
    m_received = number;
    if (m_mode == kFinal && HasArrived()) {
        End();
        return;
    }
    if (m_mode != kIdle)
        m_mon.GetHooks().SaveSamples();
}

void CScrAnlMonLog::Follow() {
    // Joined while idle, so that the unit's current range counts as received: only records
    // announced from now on are waited for at the end.
    m_mode = kIdle;
    Unregister();
    Register();
    m_received = m_announced;
    m_mode = kFollowing;
}

void CScrAnlMonLog::BeginFinal() {
    m_mode = kFinal;
    if (HasArrived())
        End();
}

void CScrAnlMonLog::Abandon() {
    if (m_mode == kFinal)
        End();
}

void CScrAnlMonLog::End() {
    m_mon.GetHooks().DetachSampleLogs();
    m_mode = kIdle;
    m_mon.CountDown();
}

void CScrAnlMonLog::Save(std::ostream& os) const {
    NStream::Write<WORD>(os, kVersion);
    NStream::Write<WORD>(os, m_announced);
    NStream::Write<WORD>(os, m_received);
}

bool CScrAnlMonLog::Load(std::istream& is) {
    if (!NRunRecord::ReadVersion(is, kVersion))
        return false;
    WORD announced = 0;
    WORD received = 0;
    if (!NStream::Read(is, announced) || !NStream::Read(is, received))
        return false;
    m_announced = announced;
    m_received = received;
    return true;
}
