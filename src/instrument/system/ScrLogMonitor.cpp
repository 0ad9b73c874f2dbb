// The parts of a running unit that watch its channels: the script-channel log monitors and the
// reading position they keep between runs.

#include "instrument/system/ScrLogMonitor.h"

#include "app/instlog/InstLogBase.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/StateFileRecord.h"
#include "instrument/InstConfigBase.h"

#include <boost/format.hpp>

#include <istream>
#include <ostream>
#include <sstream>

namespace {

constexpr BYTE kStateVersion = 1;
// A record carries its number as two bytes from this offset.
constexpr std::size_t kRecordNumberOffset = 2;

// Low byte first, whatever the host's byte order: the bytes 0x34 0x12 give 0x1234.
WORD LoadU16(const BYTE* p) {
    return static_cast<WORD>(p[0] | (p[1] << 8));
}

void PutU16(std::ostream& os, WORD value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)};
    os.write(bytes, 2);
}

// Leaves value unchanged when fewer than two bytes can be read.
bool GetU16(std::istream& is, WORD& value) {
    unsigned char bytes[2] = {};
    if (!is.read(reinterpret_cast<char*>(bytes), 2))
        return false;
    value = LoadU16(bytes);
    return true;
}

} // namespace

void CScrLogMonitorScriptCom::OnRange(WORD first, WORD end) {
    m_monitor.OnRange(first, end);
}
void CScrLogMonitorScriptCom::OnRecord(const BYTE** record) {
    m_monitor.OnRecord(record);
}
void CScrLogMonitorScriptCom::OnRecordsDone() {
    m_monitor.OnRequestDone();
}

// False when the channel has gone or refuses; TryRequest then gives up its wait at once.
bool CScrLogMonitorScriptCom::RequestRecords(DWORD from) {
    CScrCommTransport* channel = GetChannel();
    return channel && channel->RequestRecords(from, this);
}

void CScrLogMonitor::SState::Clear() {
    first = end = next = baseTimeFlag = 0;
    baseTime.Clear();
}

// The fields have to be read in the order WriteBody writes them. A short stream can leave some
// fields already replaced, which is why ReadState clears the state on failure.
WORD CScrLogMonitor::SState::ReadBody(std::istream& is) {
    if (!GetU16(is, first) || !GetU16(is, end) || !GetU16(is, next) || !GetU16(is, baseTimeFlag))
        return 0;
    return baseTime.Read(is) ? 1 : 0;
}

WORD CScrLogMonitor::SState::WriteBody(std::ostream& os) {
    PutU16(os, first);
    PutU16(os, end);
    PutU16(os, next);
    PutU16(os, baseTimeFlag);
    // The stream is tested last, so a failure in any of the earlier writes also gives 0.
    return baseTime.Write(os) && os ? 1 : 0;
}

CScrLogMonitor::CScrLogMonitor(CScrCommTransport* channel, WORD id, std::shared_ptr<CInstConfigBase> config,
                               std::shared_ptr<NInstLog::CInstLogBase> log, TScrLogRecordCallback callback)
    : m_config(std::move(config)), m_log(std::move(log)), m_callback(callback), m_id(id), m_state(id) {
    m_state.Clear();
    m_com = std::make_unique<CScrLogMonitorScriptCom>(channel, *this);
    m_requestTimer.SetEventHandler(this);
    ReadState();
    // Writing the state straight back tests whether it can be kept; later saves are skipped if
    // this fails.
    m_bound = WriteState();
}

// The timer lets go first, so it cannot call a monitor that is going. The channel is cleared only
// if it still points here, as another monitor may have taken its place.
CScrLogMonitor::~CScrLogMonitor() {
    m_requestTimer.Stop();
    m_requestTimer.SetEventHandler(nullptr);
    if (CScrCommTransport* channel = m_com->GetChannel(); channel && channel->GetLogMonitor() == this)
        channel->SetLogMonitor(nullptr);
}

void CScrLogMonitor::Register() {
    if (!m_com->IsRegistered())
        m_com->Register();
}

bool CScrLogMonitor::ReadState() {
    if (!m_config)
        return false;
    const EStateRecordRead read = ReadStateFileRecord(m_config->GetStateFileSpec(), m_state);
    if (read == EStateRecordRead::kFailed)
        m_state.Clear();
    return read == EStateRecordRead::kRead;
}

bool CScrLogMonitor::WriteState() {
    if (!m_config)
        return false;
    return WriteStateFileRecord(m_config->GetStateFileSpec(), m_state);
}

// Numbers that restart at 0 leave the kept position past the end: with next 500 and a range of 0
// to 20, reading starts over. A changed session counts only until the first request has been made.
void CScrLogMonitor::OnRange(WORD first, WORD end) {
    m_state.first = first;
    m_state.end = end;
    const bool renumbered = first == 0 && m_state.next > end;
    const bool newSession = !m_requested && m_config && m_config->IsSessionChanged();
    if (renumbered || newSession)
        m_state.next = 0;
    TryRequest();
}

// One request runs at a time, for the records from next up to but not including end. Numbers wrap
// at 16 bits, so they are unwrapped for comparing: first 65530, end 4 and next 2 become 65530,
// 65540 and 65538.
void CScrLogMonitor::TryRequest() {
    if (m_outstanding)
        return;
    const DWORD first = m_state.first;
    DWORD end = m_state.end;
    DWORD next = m_state.next;
    if (end < first) {
        end += 0x10000;
        if (next < first && next + 0x10000 <= end)
            next += 0x10000;
    }
    // A position outside the range restarts at the oldest record still held.
    if (next < first || next > end) {
        next = first;
        m_state.next = m_state.first;
    }
    if (next >= end)
        return;
    m_requested = true;
    // Set before the call, so that an answer arriving during it finds the wait already noted.
    m_outstanding = true;
    m_requestTimer.Start(kRequestTimeoutMs);
    if (!m_com->RequestRecords(next)) {
        // Refused at once (no link): tried again on the next range notice.
        m_outstanding = false;
        m_requestTimer.Stop();
    }
}

void CScrLogMonitor::OnRecord(const BYTE** record) {
    if (!record || !*record)
        return;
    if (m_callback)
        m_callback(record, *this, m_config);
    const WORD number = LoadU16(*record + kRecordNumberOffset);
    m_state.next = static_cast<WORD>(number + 1);
    // A record numbered end lies just past the known range, so the range grows by one. If end then
    // meets first, which would read as empty, the oldest number is given up: first 5 and end 4
    // become 6 and 5.
    if (number == m_state.end) {
        m_state.end = static_cast<WORD>(m_state.end + 1);
        if (m_state.first == m_state.end)
            m_state.first = static_cast<WORD>(m_state.first + 1);
    }
}

// Saves the new position, then asks again in case the range has grown meanwhile.
void CScrLogMonitor::OnRequestDone() {
    m_requestTimer.Stop();
    m_outstanding = false;
    if (m_bound)
        WriteState();
    TryRequest();
}

// Asks again from the first record not yet received, since OnRecord moves next with each one.
void CScrLogMonitor::OnTimeOut() {
    if (!m_outstanding)
        return;
    m_outstanding = false;
    TryRequest();
}

std::time_t CScrLogMonitor::EntryTime(const DWORD* timeOffset) const {
    // The offset is in thousandths of a second from the run's start: 90500 adds 90 seconds.
    // Without a run, or with a null or zero offset, it is not used.
    if (m_state.baseTimeFlag != 0 && timeOffset && *timeOffset != 0)
        return m_state.baseTime.GetTime64() + static_cast<std::time_t>(*timeOffset / 1000);
    return CDateTime().GetTime64();
}

void CScrLogMonitor::AddMessage(const DWORD* timeOffset, const CStr& text) {
    if (m_log)
        m_log->AddMessageEntry(CDateTime(EntryTime(timeOffset)), text, 1);
}

void CScrLogMonitor::AddSampleLogEntry(WORD slot, const DWORD* timeOffset, const CStr& text) {
    if (slot >= kSampleSlots)
        return;
    // The slots hold weak references, so an entry for a log that has gone is dropped.
    if (std::shared_ptr<IScrSampleLog> log = m_sampleLogs[slot].lock())
        log->AddEntry(CDateTime(EntryTime(timeOffset)), text);
}

void CScrLogMonitor::ShowStatus(const CStr& text) {
    const CStr name = m_config ? m_config->GetDisplayName() : CStr();
    PostUserStatus(CStr(FormatFromResource(kIdsStatus) % name % text));
}

// Saved at once, so that offsets can still be turned into times after a restart.
void CScrLogMonitor::OnRunStarted(const CDateTime& start) {
    m_state.baseTime = start;
    m_state.baseTimeFlag = 1;
    if (m_bound)
        WriteState();
}

// The base time itself stays, but EntryTime ignores it while the flag is 0.
void CScrLogMonitor::OnRunAborted() {
    m_state.baseTimeFlag = 0;
    if (m_bound)
        WriteState();
}

void CScrLogMonitor::SetSampleLog(std::size_t slot, std::weak_ptr<IScrSampleLog> log) {
    if (slot < kSampleSlots)
        m_sampleLogs[slot] = std::move(log);
}

void CScrLogMonitor::ClearSampleLogs() {
    for (auto& log : m_sampleLogs)
        log.reset();
}
