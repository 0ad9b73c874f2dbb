/*
 * Runs a downloaded script on a one-shot timer and reports its progress in status messages.
 * OnMessage takes the program's requests, and Download starts the timer. OnTimeOut then leads to
 * Step, which reads one record, lets Execute carry it out and arms the timer again while the
 * script goes on. Holds, prompts, time waits and a busy executor keep Step from reading further.
 * Finish and Abort both drop the script, but Finish reports how the run ended, while Abort zeroes
 * the status.
 */
#include "link/sim/ScrCommTransportSim.h"

#include "link/RecordBytes.h"
#include "link/sim/ScrSimT410.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <utility>

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

enum : BYTE {
    kAskStatus = 0,
    kAskRecords = 1,
    kAskBlock = 2,
    kScript = 3,
    kContinue = 4,
    kPromptValue = 5,
    kMessage6 = 6,
    kHold = 7,
    kResume = 8,
    kStop = 9,
    kAbort = 10,
    kStatus = 11,
    kBlock = 13,
};

constexpr std::int8_t kRunning = 1;
constexpr std::int8_t kFinished = 3;
constexpr std::int8_t kStopped = 4;
constexpr UINT kRecordHeader = 8;
constexpr int kLPGenerateRecord = 13;
constexpr int kHPGenerateRecord = 14;
constexpr int kEvacuateRecord = 15;

} // namespace

CScrCommTransportSim::CScrCommTransportSim(CCommDataLink* link, UINT channel)
    : CSimTransport(link, channel, true) {
    m_stepTimer.SetEventHandler(this);
}

CScrCommTransportSim::~CScrCommTransportSim() = default;

WORD CScrCommTransportSim::GetStep() const {
    return Load<WORD>(m_status.data() + kStepOffset);
}

WORD CScrCommTransportSim::GetHighestStep() const {
    return Load<WORD>(m_status.data() + kHighestOffset);
}

// A null return means that the message has no body to store here. The two requests have fixed
// buffers of 4 bytes, while a script goes into m_received, up to kMaxScript.
BYTE* CScrCommTransportSim::GetReceiveBuffer(BYTE id, UINT length) {
    switch (id) {
    case kAskRecords:
        return CheckReceiveLength(id, length, m_recordsRequest.size()) ? m_recordsRequest.data() : nullptr;
    case kAskBlock:
        return CheckReceiveLength(id, length, m_blockRequest.size()) ? m_blockRequest.data() : nullptr;
    case kScript:
        return ReceiveInto(m_received, id, length, kMaxScript);
    default:
        return nullptr;
    }
}

void CScrCommTransportSim::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    // Ignored messages are counted too; an id above 15 has no counter.
    if (id < m_messageCounts.size())
        ++m_messageCounts[id];
    switch (id) {
    case kAskStatus:
        SendStatus();
        return;
    case kAskBlock:
        AnswerBlock(buffer, length);
        return;
    case kScript:
        if (buffer)
            Download(m_received);
        return;
    case kContinue:
        Continue();
        return;
    case kHold:
        SetHeld(true);
        return;
    case kResume:
        SetHeld(false);
        return;
    case kStop:
        Stop();
        return;
    case kAbort:
        Abort();
        return;
    case kAskRecords:
    case kPromptValue:
    case kMessage6:
    default:
        return;
    }
}

void CScrCommTransportSim::Download(std::vector<BYTE>& script) {
    // The copy for GetLastScript must be taken before the move, which leaves the received vector
    // without its bytes.
    m_lastScript = script;
    m_script = std::move(script);
    m_hasScript = true;
    m_cursor = 0;
    m_end = m_script.size();
    m_stopRequested = false;
    m_holding = false;
    m_heldRecord = 0;
    EndScriptState();
    m_scriptStart = GetTickCount();
    SetRunState(kRunning);
    // The recording starts before the status goes out, so that the status reports this run's
    // arrays rather than the last one's.
    m_recording.StartRecording();
    SendStatus();
    m_stepTimer.Start(kFirstStepMs);
}

void CScrCommTransportSim::StartHeldRun() {
    m_script.clear();
    m_hasScript = true;
    // With cursor and end equal and m_holding set, IsRunHeld is true at once. No step timer is
    // needed, as there is no record to read.
    m_cursor = m_end = 0;
    m_stopRequested = false;
    m_holding = true;
    m_heldRecord = 0;
    SetRunState(kRunning);
}

bool CScrCommTransportSim::IsHoldingRecord(int type) {
    return type == kLPGenerateRecord || type == kHPGenerateRecord || type == kEvacuateRecord;
}

// The script is dropped with the rest, so that a continue after an abort cannot resume it.
void CScrCommTransportSim::Abort() {
    // Both values are read before the fields are cleared, because IsRunHeld depends on m_holding
    // and the executor must be told which record's operation ends.
    const bool held = IsRunHeld();
    const int record = m_heldRecord;
    m_holding = false;
    m_heldRecord = 0;
    if (held && m_executor)
        m_executor->EndHeldOperation(*this, record);
    if (m_executor)
        m_executor->OnScriptCleared(*this);
    EndScriptState();
    // The fill below clears the hold flag without going through SetHeld, so the pause of the
    // periodic recordings has to be lifted here.
    m_periodic.Resume();
    m_status.fill(0);
    m_recording.Clear();
    m_stepTimer.Stop();
    m_script.clear();
    m_hasScript = false;
    m_cursor = m_end = 0;
    SendStatus();
}

// A stop with no script changes nothing.
void CScrCommTransportSim::Stop() {
    if (!m_hasScript)
        return;
    m_stopRequested = true;
    // A held run has run out of records and left the step timer unarmed, so no later step would
    // finish it; it is finished here.
    if (IsRunHeld()) {
        const int record = m_heldRecord;
        m_holding = false;
        m_heldRecord = 0;
        if (m_executor)
            m_executor->EndHeldOperation(*this, record);
        Finish();
        return;
    }
    // No further record is read from here on. Finish follows from a later Step, once the executor
    // is idle.
    m_cursor = m_end;
    SetRunState(kStopped);
    ClearPrompt();
    // The stop ends a time wait: the script ends at the next step, as from any other record.
    if (m_timeWait) {
        EndTimeWait();
        m_stepTimer.Start(kStepMs);
    }
    SendStatus();
}

void CScrCommTransportSim::SetHeld(bool held) {
    // Only a real change may convert the wait: a second hold would take the milliseconds left in
    // m_waitEnd for an end tick. The flag is written afterwards because IsHeld reads it.
    if (held != IsHeld()) {
        if (held)
            PauseTime();
        else
            ResumeTime();
    }
    m_status[kHeldOffset] = held ? 1 : 0;
    SendStatus();
}

void CScrCommTransportSim::PauseTime() {
    m_periodic.Pause();
    if (!m_timeWait)
        return;
    // The signed difference stays right when the tick counter wraps: an end of 0x10 seen at
    // 0xFFFFFFF0 leaves 0x20, or 32 ms. An end already passed comes out negative and is stored as
    // 0.
    const auto left = static_cast<std::int32_t>(m_waitEnd - GetTickCount());
    m_waitEnd = left > 0 ? static_cast<DWORD>(left) : 0;
}

void CScrCommTransportSim::ResumeTime() {
    m_periodic.Resume();
    if (!m_timeWait)
        return;
    const DWORD left = m_waitEnd;
    // m_waitEnd turns from milliseconds left back into an end tick, so the time spent on hold is
    // not counted as waiting.
    m_waitEnd = GetTickCount() + left;
    m_stepTimer.Start(left);
}

void CScrCommTransportSim::StartTimeWait(const SRecord& record) {
    // A payload too short for the time gives a wait of 0 ms. The timer is not armed here: Step
    // does that through ContinueTimeWait after the record.
    const DWORD ms = record.length >= 4 ? Load<DWORD>(record.payload) : 0;
    m_timeWait = true;
    m_waitEnd = GetTickCount() + ms;
}

bool CScrCommTransportSim::ContinueTimeWait() {
    if (!m_timeWait)
        return false;
    const auto left = static_cast<std::int32_t>(m_waitEnd - GetTickCount());
    if (left <= 0) {
        EndTimeWait();
        return false;
    }
    m_stepTimer.Start(static_cast<DWORD>(left));
    return true;
}

// Record 23: i32 kind, i32 prompt text index. The status carries the prompt until the continue;
// the count beside it tells two prompts in a row apart when their statuses merge.
void CScrCommTransportSim::ShowPrompt(const SRecord& record) {
    const auto kind = record.length >= 4 ? Load<std::int32_t>(record.payload) : 0;
    const auto text = record.length >= 8 ? Load<std::int32_t>(record.payload + 4) : 0;
    m_waiting = true;
    BYTE* status = m_status.data();
    Store<WORD>(status + kPromptCountOffset, static_cast<WORD>(Load<WORD>(status + kPromptCountOffset) + 1));
    status[kPromptFlagOffset] = 1;
    status[kPromptKindOffset] = static_cast<BYTE>(kind);
    Store<WORD>(status + kPromptTextOffset, static_cast<WORD>(text));
    SendStatus();
}

void CScrCommTransportSim::ClearPrompt() {
    m_waiting = false;
    m_status[kPromptFlagOffset] = 0;
    m_status[kPromptKindOffset] = 0;
    Store<WORD>(m_status.data() + kPromptTextOffset, 0);
}

// A continue with no prompt shown is ignored: it must not cut a time wait short or run a record
// out of its turn.
void CScrCommTransportSim::Continue() {
    if (!m_waiting)
        return;
    ClearPrompt();
    // The next record runs at once instead of at the next tick; if the run is held or the executor
    // busy, Step only arms the timer again.
    Step();
    SendStatus();
}

void CScrCommTransportSim::EndScriptState() {
    m_periodic.EndAll();
    EndTimeWait();
    ClearPrompt();
}

void CScrCommTransportSim::AnswerBlock(const BYTE* body, UINT length) {
    if (!body || length < m_blockRequest.size())
        return;
    SendCopy(kBlock, m_recording.CopyBlock(Load<WORD>(body), Load<WORD>(body + 2)));
}

void CScrCommTransportSim::SendStatus() {
    // However many requests come while a status is in flight, one follows it. It is built when it
    // is sent, so it carries the state of that moment.
    if (m_statusInFlight) {
        m_statusPending = true;
        return;
    }
    m_statusInFlight = true;
    m_statusPending = false;
    const UINT arrays = m_recording.GetArrayCount();
    // The fixed part is followed by one entry per array: two arrays make 28 + 2 × 8 = 44 bytes,
    // with the second entry at 36. The last two bytes of an entry stay zero.
    std::vector<BYTE> body(kStatusSize + kArrayEntrySize * arrays, 0);
    std::copy(m_status.begin(), m_status.end(), body.begin());
    Store<WORD>(body.data() + kArrayCountOffset, static_cast<WORD>(arrays));
    for (UINT i = 0; i < arrays; ++i) {
        BYTE* entry = body.data() + kStatusSize + kArrayEntrySize * i;
        Store<WORD>(entry, m_recording.GetOldestBlock(i));
        Store<WORD>(entry + 2, m_recording.GetCurrentBlock(i));
        Store<WORD>(entry + 4, m_recording.GetRecordsInCurrentBlock(i));
    }
    SendCopy(kStatus, std::move(body));
}

void CScrCommTransportSim::ReleaseStatus() {
    // The flag must fall before SendStatus is called, or the pending status would only be put off
    // again.
    m_statusInFlight = false;
    if (m_statusPending)
        SendStatus();
}

void CScrCommTransportSim::OnMessageSent(BYTE id, const BYTE* data, UINT length) {
    CSimTransport::OnMessageSent(id, data, length);
    if (id == kStatus)
        ReleaseStatus();
}

// A status cut off by a link reset must not block every later one.
void CScrCommTransportSim::OnMessageDropped(BYTE id, const BYTE* data, UINT length) {
    CSimTransport::OnMessageDropped(id, data, length);
    if (id == kStatus)
        ReleaseStatus();
}

void CScrCommTransportSim::EndBatch() {
    // An end without a begin is ignored; the unsigned depth would otherwise wrap to 65535 and hold
    // back the status of later batches.
    if (m_batchDepth == 0)
        return;
    if (--m_batchDepth == 0)
        SendStatus();
}

void CScrCommTransportSim::RecordVariables(UINT array, const std::vector<WORD>& variables, DWORD startTick) {
    std::vector<float> values;
    values.reserve(variables.size());
    for (const WORD variable : variables)
        values.push_back(ReadVariable(variable, startTick));
    RecordValues(array, values);
}

float CScrCommTransportSim::ReadVariable(WORD variable, DWORD startTick) const {
    if (variable == 0)
        return static_cast<float>(GetTickCount() - startTick) / 1000.0f;
    return m_executor ? m_executor->ReadVariable(variable) : 0.0f;
}

void CScrCommTransportSim::RecordValues(UINT array, const std::vector<float>& values) {
    BeginBatch();
    BYTE* record = m_recording.GetRecordPointer(array);
    // Never more values than the array's records hold: the rest would spill into the next
    // record or past the block.
    const UINT channels = m_recording.GetChannels(array);
    // Values start after the first 4 bytes of the record, so channel 2 lies at byte 12. Channels
    // without a value are written as 0 rather than left as they were.
    for (UINT i = 0; i < channels; ++i)
        Store<float>(record + 4 + 4 * i, i < values.size() ? values[i] : 0.0f);
    m_recording.AddRecord(array);
    EndBatch();
}

bool CScrCommTransportSim::ReadRecord(const std::vector<BYTE>& script, std::size_t& cursor, std::size_t end,
                                      SRecord& out) {
    // The cursor is compared with the end before the subtraction, which is unsigned and would
    // wrap.
    if (end > script.size() || cursor > end || end - cursor < kRecordHeader)
        return false;
    const BYTE* at = script.data() + cursor;
    const auto length = Load<std::int32_t>(at + 4);
    // A negative length is refused before the cast makes it huge. With 12 bytes left, the header
    // takes 8, so a length of 4 is taken and 5 is refused.
    if (length < 0 || static_cast<std::size_t>(length) > end - cursor - kRecordHeader)
        return false;
    out.type = Load<std::int32_t>(at);
    out.length = static_cast<UINT>(length);
    // The payload points into the script itself and is valid only while that vector keeps its
    // bytes.
    out.payload = at + kRecordHeader;
    cursor += kRecordHeader + out.length;
    return true;
}

void CScrCommTransportSim::RunCommands(const BYTE* body, UINT length) {
    if (!body || !m_executor)
        return;
    // The payloads handed to the executor point into this copy, which lasts until the loop ends at
    // the first incomplete record.
    const std::vector<BYTE> commands(body, body + length);
    std::size_t cursor = 0;
    SRecord record;
    while (ReadRecord(commands, cursor, commands.size(), record))
        m_executor->Dispatch(*this, record.type, record.length, record.payload);
}

bool CScrCommTransportSim::IsExecutorIdle() const {
    // With no executor the script still runs on, its model records passing without effect.
    return !m_executor || m_executor->IsIdle();
}

void CScrCommTransportSim::OnTimeOut() {
    Step();
}

void CScrCommTransportSim::Step() {
    // A stop overrides a prompt or a time wait, but not a hold or a busy executor, which are still
    // waited for below.
    if (m_stopRequested) {
        m_waiting = false;
        EndTimeWait();
    }
    if (m_waiting || IsHeld() || !IsExecutorIdle()) {
        m_stepTimer.Start(kStepMs);
        return;
    }
    // A wait that is not over has armed the timer for its rest; one that has just ended lets the
    // next record run in this same step.
    if (!m_hasScript || ContinueTimeWait())
        return;
    // A record due now goes in before the script moves on, so that a record end or the end of the
    // script at the same moment comes after it.
    m_periodic.RecordDue();
    SRecord record;
    if (m_cursor < m_end && ReadRecord(m_script, m_cursor, m_end, record))
        Execute(record);
    else
        m_cursor = m_end; // a record cut short ends the script
    // Execute may hand control to the executor, so whether there is still a script is checked
    // again before the run goes on.
    if (!m_hasScript)
        return;
    // A wait that the last record began ends the script only when it is over.
    if (m_cursor >= m_end && !m_waiting && !m_timeWait) {
        // The operation the last record started goes on: the run stays until a stop.
        if (m_holding && !m_stopRequested)
            return;
        Finish();
        return;
    }
    // A wait begun by this record arms the timer for its own length; otherwise the next record
    // comes after the usual second.
    if (!ContinueTimeWait())
        m_stepTimer.Start(kStepMs);
}

void CScrCommTransportSim::SetStep(WORD step) {
    Store<WORD>(m_status.data() + kStepOffset, step);
    // Repeated blocks can take the step back to a lower number, while the highest step reached
    // stays.
    Store<WORD>(m_status.data() + kHighestOffset, std::max(step, GetHighestStep()));
}

void CScrCommTransportSim::Execute(const SRecord& record) {
    const auto word = [&record](UINT offset) {
        return offset + 2 <= record.length ? Load<WORD>(record.payload + offset) : WORD{0};
    };
    switch (record.type) {
    case kPhaseMarker:
    case kStepMarker:
        SetStep(word(0));
        return;
    case kRepeatStart:
        m_repeatCount = word(0);
        // The cursor is already past the start record, so a jump back lands on the first record of
        // the block and does not load the count again.
        m_repeatPosition = m_cursor;
        return;
    case kRepeatEnd:
        // A count of 3 runs the block three times: it goes back at 3 and at 2, and passes on at 1.
        // Counts of 0 and 1 both run it once.
        if (m_repeatCount > 1) {
            --m_repeatCount;
            m_cursor = m_repeatPosition;
        }
        return;
    case kDoIfStart:
    case kDoIfEnd:
        return;
    case kArrayCount:
        BeginBatch();
        m_recording.SetArrayCount(word(0));
        EndBatch();
        return;
    case kArrayDefine:
        BeginBatch();
        m_recording.SetArrayChannels(word(0), word(2));
        EndBatch();
        return;
    case kRecordStart:
        StartRecording(record);
        return;
    case kRecordEnd:
        m_periodic.EndLast();
        return;
    case kStorePoint:
        StorePoint(record);
        return;
    case kWaitTimeRecord:
    case kWaitPromptRecord:
        // A wait takes the hold away from an earlier operation, so a script that ends with a wait
        // finishes when the wait is over.
        m_holding = false;
        m_heldRecord = 0;
        if (record.type == kWaitTimeRecord)
            StartTimeWait(record);
        else
            ShowPrompt(record);
        return;
    default:
        // Control records leave this choice alone: a script that ends with record 13 and then a
        // step marker is still held.
        m_holding = IsHoldingRecord(record.type);
        m_heldRecord = m_holding ? record.type : 0;
        if (!m_executor)
            return;
        SendStatus();
        m_executor->Dispatch(*this, record.type, record.length, record.payload);
        return;
    }
}

void CScrCommTransportSim::StorePoint(const SRecord& record) {
    if (record.length < 4)
        return;
    const WORD array = Load<WORD>(record.payload);
    const WORD count = Load<WORD>(record.payload + 2);
    // When the hook returns true, nothing more is recorded here for this point.
    if (m_executor && m_executor->StoreRecordingHook(*this, array))
        return;
    RecordVariables(array, ReadWords(record, 8, count), m_scriptStart);
}

// 0x7FFA: u32 interval in ms, u16 array, u16 count, the count variable ids.
void CScrCommTransportSim::StartRecording(const SRecord& record) {
    if (record.length < 8)
        return;
    const DWORD interval = Load<DWORD>(record.payload);
    const WORD array = Load<WORD>(record.payload + 4);
    const WORD count = Load<WORD>(record.payload + 6);
    m_periodic.Start(array, interval, ReadWords(record, 8, count));
}

std::vector<WORD> CScrCommTransportSim::ReadWords(const SRecord& record, UINT offset, UINT count) {
    std::vector<WORD> words;
    // The payload length limits the count: 12 bytes read from offset 8 give two words, even if the
    // count says 5.
    for (UINT i = 0; i < count && offset + 2 * i + 2 <= record.length; ++i)
        words.push_back(Load<WORD>(record.payload + offset + 2 * i));
    return words;
}

void CScrCommTransportSim::Finish() {
    EndScriptState();
    m_script.clear();
    m_hasScript = false;
    m_holding = false;
    m_heldRecord = 0;
    m_cursor = m_end = 0;
    // The stop request decides the final state, so a run that was stopped is not reported as
    // finished.
    SetRunState(m_stopRequested ? kStopped : kFinished);
    SendStatus();
    m_recording.StopRecording();
}
