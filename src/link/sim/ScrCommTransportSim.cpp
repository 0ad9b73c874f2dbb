#include "link/sim/ScrCommTransportSim.h"

#include "core/numeric/Random.h"
#include "link/RecordBytes.h"
#include "link/sim/ScrSimT410.h"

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

CScrCommTransportSim::CScrCommTransportSim(CCommDataLink* link, UINT channel, CRandom& random)
    : CSimTransport(link, channel, true), m_random(random) {
    m_stepTimer.SetEventHandler(this);
}

CScrCommTransportSim::~CScrCommTransportSim() = default;

WORD CScrCommTransportSim::GetStep() const {
    return Load<WORD>(m_status.data() + kStepOffset);
}

WORD CScrCommTransportSim::GetHighestStep() const {
    return Load<WORD>(m_status.data() + kHighestOffset);
}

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
        m_waiting = false;
        Step();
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
    m_lastScript = script;
    m_script = std::move(script);
    m_hasScript = true;
    m_cursor = 0;
    m_end = m_script.size();
    m_stopRequested = false;
    m_holding = false;
    m_heldRecord = 0;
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
    const bool held = IsRunHeld();
    const int record = m_heldRecord;
    m_holding = false;
    m_heldRecord = 0;
    if (held && m_executor)
        m_executor->EndHeldOperation(*this, record);
    if (m_executor)
        m_executor->OnScriptCleared(*this);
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
    if (IsRunHeld()) {
        const int record = m_heldRecord;
        m_holding = false;
        m_heldRecord = 0;
        if (m_executor)
            m_executor->EndHeldOperation(*this, record);
        Finish();
        return;
    }
    m_cursor = m_end;
    SetRunState(kStopped);
    SendStatus();
}

void CScrCommTransportSim::SetHeld(bool held) {
    m_status[kHeldOffset] = held ? 1 : 0;
    SendStatus();
}

void CScrCommTransportSim::AnswerBlock(const BYTE* body, UINT length) {
    if (!body || length < m_blockRequest.size())
        return;
    SendCopy(kBlock, m_recording.CopyBlock(Load<WORD>(body), Load<WORD>(body + 2)));
}

void CScrCommTransportSim::SendStatus() {
    if (m_statusInFlight) {
        m_statusPending = true;
        return;
    }
    m_statusInFlight = true;
    m_statusPending = false;
    const UINT arrays = m_recording.GetArrayCount();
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
    if (m_batchDepth == 0)
        return;
    if (--m_batchDepth == 0)
        SendStatus();
}

void CScrCommTransportSim::RecordValues(UINT array, const std::vector<float>& values) {
    BeginBatch();
    BYTE* record = m_recording.GetRecordPointer(array);
    // Never more values than the array's records hold: the rest would spill into the next
    // record or past the block.
    const UINT channels = m_recording.GetChannels(array);
    for (UINT i = 0; i < channels; ++i)
        Store<float>(record + 4 + 4 * i, i < values.size() ? values[i] : 0.0f);
    m_recording.AddRecord(array);
    EndBatch();
}

bool CScrCommTransportSim::ReadRecord(const std::vector<BYTE>& script, std::size_t& cursor, std::size_t end,
                                      SRecord& out) {
    if (end > script.size() || cursor > end || end - cursor < kRecordHeader)
        return false;
    const BYTE* at = script.data() + cursor;
    const auto length = Load<std::int32_t>(at + 4);
    if (length < 0 || static_cast<std::size_t>(length) > end - cursor - kRecordHeader)
        return false;
    out.type = Load<std::int32_t>(at);
    out.length = static_cast<UINT>(length);
    out.payload = at + kRecordHeader;
    cursor += kRecordHeader + out.length;
    return true;
}

void CScrCommTransportSim::RunCommands(const BYTE* body, UINT length) {
    if (!body || !m_executor)
        return;
    const std::vector<BYTE> commands(body, body + length);
    std::size_t cursor = 0;
    SRecord record;
    while (ReadRecord(commands, cursor, commands.size(), record))
        m_executor->Dispatch(*this, record.type, record.length, record.payload);
}

bool CScrCommTransportSim::IsExecutorIdle() const {
    return !m_executor || m_executor->IsIdle();
}

void CScrCommTransportSim::OnTimeOut() {
    Step();
}

void CScrCommTransportSim::Step() {
    if (m_stopRequested)
        m_waiting = false;
    if (m_waiting || IsHeld() || !IsExecutorIdle()) {
        m_stepTimer.Start(kStepMs);
        return;
    }
    if (!m_hasScript)
        return;
    SRecord record;
    if (m_cursor < m_end && ReadRecord(m_script, m_cursor, m_end, record))
        Execute(record);
    else
        m_cursor = m_end; // a record cut short ends the script
    if (!m_hasScript)
        return;
    if (m_cursor >= m_end) {
        // The operation the last record started goes on: the run stays until a stop.
        if (m_holding && !m_stopRequested)
            return;
        Finish();
        return;
    }
    m_stepTimer.Start(kStepMs);
}

void CScrCommTransportSim::SetStep(WORD step) {
    Store<WORD>(m_status.data() + kStepOffset, step);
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
        m_repeatPosition = m_cursor;
        return;
    case kRepeatEnd:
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
    case kStorePoint:
        StorePoint(record);
        return;
    default:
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
    if (m_executor && m_executor->StoreRecordingHook(*this, array))
        return;
    std::vector<float> values(count);
    for (float& value : values)
        value = static_cast<float>(m_random.NextInt(kRandomLow, kRandomHigh));
    RecordValues(array, values);
}

void CScrCommTransportSim::Finish() {
    m_script.clear();
    m_hasScript = false;
    m_holding = false;
    m_heldRecord = 0;
    m_cursor = m_end = 0;
    SetRunState(m_stopRequested ? kStopped : kFinished);
    SendStatus();
    m_recording.StopRecording();
}
