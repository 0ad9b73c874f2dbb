/*
 * Sends script commands and data requests over one channel and spreads the answers among
 * observers. A status body is compared with the one before, and state and data observers hear of
 * what changed; one that registers after the first status gets the held state replayed. Log
 * records and recorded blocks go to a single waiting requester each, which is released before it
 * is told the end, so that it can ask again from inside that call. Sent bodies are kept until the
 * transport reports them sent or dropped. Observers may come and go during any notification, so
 * their table slots are emptied rather than erased.
 */
#include "link/ScrCommTransport.h"

#include "link/ChannelLog.h"
#include "link/RecordBytes.h"
#include "link/ScrRecBlockSet.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <utility>

using namespace NScrStatus;
using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

// A log record starts with its u16 length and u16 sequence number.
constexpr UINT kRecordHeader = 4;

// Leaves a hole instead of erasing, so the indices of the other entries stay valid for a
// notification loop or a replay that is under way.
template <class T> void NullOut(std::vector<T*>& table, T* entry) {
    std::replace(table.begin(), table.end(), entry, static_cast<T*>(nullptr));
}

// Fills the first hole before it grows the table: adding D to A, null, C returns slot 1. During a
// notification loop, an entry put in a slot already passed is not called in that round.
template <class T> std::size_t Insert(std::vector<T*>& table, T* entry) {
    auto place = std::find(table.begin(), table.end(), nullptr);
    if (place == table.end())
        place = table.insert(table.end(), nullptr);
    *place = entry;
    return static_cast<std::size_t>(place - table.begin());
}

template <class T> bool Contains(const std::vector<T*>& table, T* entry) {
    return std::find(table.begin(), table.end(), entry) != table.end();
}

} // namespace

CScrStateNotify::~CScrStateNotify() {
    Unregister();
}

void CScrStateNotify::Register() {
    if (m_channel)
        m_channel->AddStateObserver(this);
}

void CScrStateNotify::Unregister() {
    if (m_channel && m_registered)
        m_channel->RemoveStateObserver(this);
}

// A requester can wait for an answer without being registered, so either state is reason enough to
// tell the channel. Otherwise a table or a request slot would keep a pointer to a destroyed
// object.
CScrDataNotify::~CScrDataNotify() {
    if (m_channel && (m_registered || m_waiting))
        m_channel->Forget(this);
}

void CScrDataNotify::Register() {
    if (m_channel)
        m_channel->AddDataObserver(this);
}

// For a registered observer this also cancels the requests it is waiting on, because
// RemoveDataObserver clears the request slots too. One that only waits is left waiting.
void CScrDataNotify::Unregister() {
    if (m_channel && m_registered)
        m_channel->RemoveDataObserver(this);
}

CScrCommTransport::CScrCommTransport(CCommDataLink* link, UINT channel)
    : CCommTransport(link, channel, true) {}

// Cuts the links back to this channel, so that observers and requesters that outlive it do not
// call into it from their own destructors. One object may stand in several places; clearing it
// twice does no harm.
CScrCommTransport::~CScrCommTransport() {
    for (CScrStateNotify* observer : m_stateObservers)
        if (observer) {
            observer->m_registered = false;
            observer->m_channel = nullptr;
        }
    for (CScrDataNotify* observer : m_dataObservers)
        if (observer) {
            observer->m_registered = false;
            observer->m_channel = nullptr;
        }
    for (CScrDataNotify* requester : {m_recordSink, m_blockReceiver})
        if (requester) {
            requester->m_waiting = false;
            requester->m_channel = nullptr;
        }
}

template <class Call> void CScrCommTransport::ForEachState(Call call) {
    // By index: an observer may register, unregister or go away from inside its call.
    for (std::size_t i = 0; i < m_stateObservers.size(); ++i)
        if (CScrStateNotify* observer = m_stateObservers[i])
            call(*observer);
}

// The same walk as ForEachState: the size is read anew on each pass and holes are skipped.
template <class Call> void CScrCommTransport::ForEachData(Call call) {
    for (std::size_t i = 0; i < m_dataObservers.size(); ++i)
        if (CScrDataNotify* observer = m_dataObservers[i])
            call(*observer);
}

// Adding an observer that is already in the table does nothing, and it gets no second replay.
void CScrCommTransport::AddStateObserver(CScrStateNotify* observer) {
    if (!observer || Contains(m_stateObservers, observer))
        return;
    if (observer->m_channel && observer->m_channel != this && observer->m_registered)
        observer->m_channel->RemoveStateObserver(observer);
    const std::size_t slot = Insert(m_stateObservers, observer);
    observer->m_channel = this;
    observer->m_registered = true;
    // Before the first status there is nothing to replay; the observer then learns the state from
    // the normal dispatch. The slot lets the replay notice when the observer has left.
    if (m_statusReceived)
        ReplayState(observer, slot);
}

void CScrCommTransport::RemoveStateObserver(CScrStateNotify* observer) {
    if (!observer || !Contains(m_stateObservers, observer))
        return;
    NullOut(m_stateObservers, observer);
    observer->m_registered = false;
}

void CScrCommTransport::AddDataObserver(CScrDataNotify* observer) {
    if (!observer || Contains(m_dataObservers, observer))
        return;
    // Forget is used rather than a plain removal from the table because the observer may also have
    // a request open on the other channel. That request is dropped without a call to the observer.
    if (observer->m_channel && observer->m_channel != this)
        observer->m_channel->Forget(observer);
    const std::size_t slot = Insert(m_dataObservers, observer);
    observer->m_channel = this;
    observer->m_registered = true;
    if (m_statusReceived)
        ReplayData(observer, slot);
}

void CScrCommTransport::RemoveDataObserver(CScrDataNotify* observer) {
    if (!observer)
        return;
    // The request slots below are checked even when the observer is not in the table, since a
    // requester need not be registered.
    if (Contains(m_dataObservers, observer)) {
        NullOut(m_dataObservers, observer);
        observer->m_registered = false;
    }
    if (m_recordSink == observer)
        Release(m_recordSink);
    if (m_blockReceiver == observer)
        Release(m_blockReceiver);
}

void CScrCommTransport::Forget(CScrDataNotify* notify) {
    RemoveDataObserver(notify);
}

void CScrCommTransport::ReplayState(CScrStateNotify* observer, std::size_t slot) {
    // Each step first checks that the observer is still in its place: it may unregister, or be
    // deleted, from inside a call.
    const auto present = [&] { return slot < m_stateObservers.size() && m_stateObservers[slot] == observer; };
    // A copy, so that the status fields replayed all come from one status even if a call made here
    // changes m_status.
    const std::array<BYTE, kSize> s = m_status;
    const std::array<std::function<void()>, 8> steps{
        [&] { observer->OnStatusText(m_statusText, m_textNumber); },
        [&] { observer->OnStepIndex(m_stepIndex); },
        [&] { observer->OnRunState(static_cast<std::int8_t>(s[kRunState])); },
        [&] { observer->OnHeld(s[kHeld] != 0); },
        [&] { observer->OnStep(Load<WORD>(&s[kStep]), Load<WORD>(&s[kHighestStep])); },
        [&] { observer->OnWaitPrompt(s[kWaitFlag] != 0, s[kWaitKind], Load<WORD>(&s[kWaitValue])); },
        [&] { observer->OnValuePrompt(s[kValueFlag] != 0, Load<WORD>(&s[kValueValue])); },
        [&] { observer->OnStatusDone(); },
    };
    for (const auto& step : steps) {
        // Compares pointers only and does not touch the observer, which may already be deleted.
        if (!present())
            return;
        step();
    }
}

void CScrCommTransport::ReplayData(CScrDataNotify* observer, std::size_t slot) {
    const auto present = [&] { return slot < m_dataObservers.size() && m_dataObservers[slot] == observer; };
    observer->OnRange(Load<WORD>(&m_status[kFirstRecord]), Load<WORD>(&m_status[kEndRecord]));
    // Copied for the same reason as the status in ReplayState. Only the entries held in m_arrays
    // can be replayed; those beyond kKeptEntries are not stored.
    const std::array<BYTE, kKeptEntries* kEntrySize> arrays = m_arrays;
    for (UINT i = 0; i < m_arrayCount && present(); ++i) {
        const BYTE* entry = arrays.data() + i * kEntrySize;
        observer->OnArrayStatus(i, Load<WORD>(entry), Load<WORD>(entry + 2), Load<WORD>(entry + 4));
    }
}

// Puts a requester into one of the two request slots. An earlier, different requester loses its
// place without being called. Null is accepted and empties the slot, after which an answer of that
// kind is discarded.
bool CScrCommTransport::TakeRequester(CScrDataNotify*& slot, CScrDataNotify* requester) {
    // A requester is known to one channel only, so that its going away reaches that channel.
    if (requester && requester->m_channel && requester->m_channel != this)
        return false;
    // Asking again with the same requester keeps it waiting; only a different one is released.
    if (slot != requester)
        Release(slot);
    slot = requester;
    if (requester) {
        requester->m_channel = this;
        requester->m_waiting = true;
    }
    return true;
}

// The slot is a reference to one of the two members and is emptied before m_waiting is worked out
// again. An object waiting for both records and a block therefore stays marked as waiting when
// only one of them is released.
void CScrCommTransport::Release(CScrDataNotify*& slot) {
    CScrDataNotify* requester = slot;
    slot = nullptr;
    if (requester)
        requester->m_waiting = m_recordSink == requester || m_blockReceiver == requester;
}

bool CScrCommTransport::RequestRecords(DWORD firstRecord, CScrDataNotify* sink) {
    if (!TakeRequester(m_recordSink, sink))
        return false;
    std::vector<BYTE> body(4);
    Store<DWORD>(body.data(), firstRecord);
    return SendOwned(kRequestRecords, std::move(body));
}

// The body is two little-endian words, array then block: array 2, block 5 is sent as the bytes 2,
// 0, 5, 0.
bool CScrCommTransport::RequestRecordedBlocks(WORD array, WORD block, CScrDataNotify* receiver) {
    if (!TakeRequester(m_blockReceiver, receiver))
        return false;
    std::vector<BYTE> body(4);
    Store<WORD>(body.data(), array);
    Store<WORD>(body.data() + 2, block);
    return SendOwned(kRequestBlock, std::move(body));
}

// The new step index reaches the state observers before the script is sent. The log monitor is
// told after the send whatever its result, which goes back to the caller.
bool CScrCommTransport::DownloadScript(std::vector<BYTE> script, INT stepIndex) {
    SetStepIndex(stepIndex);
    // With the kept entries zeroed, each non-zero entry in the next status differs from its kept
    // copy and is reported again.
    m_arrays.fill(0);
    const bool sent = SendOwned(kDownloadScript, std::move(script));
    if (m_logMonitor)
        m_logMonitor->OnRunStarted(CDateTime());
    return sent;
}

bool CScrCommTransport::SendContinue() {
    return SendEmpty(kContinue);
}

bool CScrCommTransport::SendPromptValue(float value) {
    std::vector<BYTE> body(4);
    Store<float>(body.data(), value);
    return SendOwned(kPromptValue, std::move(body));
}

bool CScrCommTransport::SendMessage6() {
    return SendEmpty(kMessage6);
}

bool CScrCommTransport::SendHold() {
    return SendEmpty(kHold);
}

bool CScrCommTransport::SendResume() {
    return SendEmpty(kResume);
}

bool CScrCommTransport::SendStop() {
    return SendEmpty(kStop);
}

bool CScrCommTransport::SendAbort() {
    const bool sent = SendEmpty(kAbort);
    if (m_logMonitor)
        m_logMonitor->OnRunAborted();
    return sent;
}

// Stored before the observers are told, so one that registers from inside a call is replayed the
// new text.
void CScrCommTransport::SetStatusText(const CStr& text, DWORD value) {
    m_statusText = text;
    m_textNumber = value;
    ForEachState([&](CScrStateNotify& o) { o.OnStatusText(m_statusText, m_textNumber); });
}

void CScrCommTransport::SetStepIndex(INT index) {
    m_stepIndex = index;
    ForEachState([&](CScrStateNotify& o) { o.OnStepIndex(m_stepIndex); });
}

// The byte is read as signed, so 255 comes back as -1.
std::int8_t CScrCommTransport::GetRunState() const {
    return static_cast<std::int8_t>(m_status[kRunState]);
}

WORD CScrCommTransport::GetStepNumber() const {
    return Load<WORD>(&m_status[kStep]);
}

bool CScrCommTransport::SendEmpty(BYTE id) {
    return SendMessage(id, nullptr, 0);
}

// Takes ownership of the body because SendMessage is given only a pointer to it. An empty body has
// no address by which it could be found again, so it goes out through SendEmpty and is not kept.
bool CScrCommTransport::SendOwned(BYTE id, std::vector<BYTE> bytes) {
    if (bytes.empty())
        return SendEmpty(id);
    // Kept before sending: the transport may report the message sent or dropped at once.
    m_sent.push_back(std::move(bytes));
    const std::vector<BYTE>& body = m_sent.back();
    return SendMessage(id, body.data(), static_cast<UINT>(body.size()));
}

// Finds the body by its address, not its content, so two equal bodies in flight are told apart.
// Messages without a body come with null and have nothing to release.
void CScrCommTransport::ReleaseSent(const BYTE* data) {
    if (!data)
        return;
    const auto found = std::find_if(m_sent.begin(), m_sent.end(),
                                    [&](const std::vector<BYTE>& body) { return body.data() == data; });
    if (found != m_sent.end())
        m_sent.erase(found);
}

void CScrCommTransport::OnMessageSent(BYTE /*id*/, const BYTE* data, UINT /*length*/) {
    ReleaseSent(data);
}

// A dropped request will get no answer, so its requester is told at once with an empty result.
// Other messages only have their body released.
void CScrCommTransport::OnMessageDropped(BYTE id, const BYTE* data, UINT /*length*/) {
    ReleaseSent(data);
    if (id == kRequestBlock)
        FailBlockReceiver();
    else if (id == kRequestRecords)
        FailRecordSink();
}

// False for the ids from kDownloadScript to kAbort, both ends included. OnMessageUnconfirmed
// reports these to the state observers as in doubt.
bool CScrCommTransport::IsSafeToRepeat(BYTE id) const {
    return id < kDownloadScript || id > kAbort;
}

void CScrCommTransport::OnMessageUnconfirmed(BYTE id, UINT /*length*/) {
    // A reset tells the requesters itself, once: each telling counts as one of their attempts.
    if (id == kRequestBlock && !IsResetting())
        FailBlockReceiver();
    else if (id == kRequestRecords && !IsResetting())
        FailRecordSink();
    else if (!IsSafeToRepeat(id))
        ForEachState([id](CScrStateNotify& o) { o.OnCommandInDoubt(id); });
}

// Both requesters are told here after the base class has done its part; OnMessageUnconfirmed
// leaves them alone while the reset is running.
void CScrCommTransport::OnLinkReset() {
    CCommTransport::OnLinkReset();
    FailBlockReceiver();
    FailRecordSink();
}

void CScrCommTransport::FailBlockReceiver() {
    CScrDataNotify* const receiver = m_blockReceiver;
    if (!receiver)
        return;
    // Released before the call, so a request made from inside OnRecordedBlock takes a free slot
    // and is not wiped afterwards. The empty view stands for no block.
    Release(m_blockReceiver);
    const SScrBlockView none{};
    receiver->OnRecordedBlock(&none);
}

// The sink gets the same closing call as after a full answer, with no records delivered by this
// method.
void CScrCommTransport::FailRecordSink() {
    CScrDataNotify* const sink = m_recordSink;
    if (!sink)
        return;
    Release(m_recordSink);
    sink->OnRecordsDone();
}

// Gives out the single receive buffer, sized to the body, or null to refuse the message. OnMessage
// later accepts only this buffer at this length, so one body is held at a time.
BYTE* CScrCommTransport::GetReceiveBuffer(BYTE id, UINT length) {
    if (id != kStatus && id != kRecords && id != kRecordedBlock)
        return nullptr;
    if (length > kMaxBody) {
        NChannelLog::BodyTooLong(GetChannelNumber(), id, length, kMaxBody);
        // The answer came and is refused here: its requester hears so now, since a length
        // this long may not be read through to the end.
        if (id == kRecordedBlock)
            FailBlockReceiver();
        else if (id == kRecords)
            FailRecordSink();
        return nullptr;
    }
    // The status decoding copies kSize bytes without checking again, so a shorter body has to be
    // stopped here.
    if (id == kStatus && length < kSize) {
        NChannelLog::BodyTooShort(GetChannelNumber(), id, length, kSize);
        return nullptr;
    }
    m_receive.assign(length, 0);
    return m_receive.data();
}

// Frees the buffer only if it is the one in use.
void CScrCommTransport::OnMessageAborted(BYTE /*id*/, BYTE* buffer, UINT /*length*/) {
    if (buffer && buffer == m_receive.data())
        m_receive = {};
}

void CScrCommTransport::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    if (id != kStatus && id != kRecords && id != kRecordedBlock)
        return;
    // An empty body never asked for a buffer. An empty answer of records is a whole answer.
    if (length == 0) {
        // The empty answer still has to reach OnRecords, which then releases the waiting sink and
        // tells it that the records are done.
        if (id == kRecords)
            OnRecords(nullptr, 0);
        else if (id == kStatus)
            NChannelLog::BodyTooShort(GetChannelNumber(), id, length, kSize);
        else {
            NChannelLog::BadRecordedBlock(GetChannelNumber(), length);
            FailBlockReceiver();
        }
        return;
    }
    if (!buffer || buffer != m_receive.data() || length != m_receive.size()) {
        // Refused when it arrived (too long for the channel): still the answer to the request.
        if (id == kRecordedBlock)
            FailBlockReceiver();
        else if (id == kRecords)
            FailRecordSink();
        return;
    }
    // Moved out first: what the observers do cannot reach the body under the walk.
    const std::vector<BYTE> body = std::exchange(m_receive, {});
    if (id == kStatus)
        OnStatus(body.data(), length);
    else if (id == kRecords)
        OnRecords(body.data(), length);
    else
        OnBlock(body.data(), length);
}

// Relies on a length of at least kSize, as checked when the buffer was given out. The order is
// fixed: changed fields, then arrays, then the closing OnStatusDone, which comes even if nothing
// changed.
void CScrCommTransport::OnStatus(const BYTE* body, UINT length) {
    // The old status is kept for the comparison, while m_status is replaced before anyone is told.
    // The getters thus return the new values from inside a call.
    const std::array<BYTE, kSize> before = m_status;
    std::copy(body, body + kSize, m_status.begin());
    DispatchStatusFields(body, before);

    const UINT announced = Load<WORD>(body + kArrayCount);
    // The division drops an incomplete entry at the end. If 5 entries are announced and the body
    // has room for two and a half, held is 2 and only those two are read.
    const UINT held = (length - kSize) / kEntrySize;
    if (announced > held)
        NChannelLog::ShortArrayList(GetChannelNumber(), announced, length, held);
    DispatchArrays(body + kSize, std::min(announced, held));

    if (!m_statusReceived) {
        // Set before NotifyReady, so an observer that registers during it already gets the replay.
        m_statusReceived = true;
        NotifyReady();
    }
    ForEachState([](CScrStateNotify& o) { o.OnStatusDone(); });
}

void CScrCommTransport::DispatchStatusFields(const BYTE* now, const std::array<BYTE, kSize>& before) {
    const BYTE* was = before.data();
    const auto differs = [&](UINT offset, UINT size) {
        return std::memcmp(now + offset, was + offset, size) != 0;
    };
    // Flags are compared as true or false: a change from 1 to 2 is no change, one from 0 to 2 is.
    const auto flagDiffers = [&](UINT offset) { return (now[offset] != 0) != (was[offset] != 0); };

    if (differs(kRunState, 1)) {
        const auto state = static_cast<std::int8_t>(now[kRunState]);
        ForEachState([&](CScrStateNotify& o) { o.OnRunState(state); });
    }
    if (flagDiffers(kHeld))
        ForEachState([&](CScrStateNotify& o) { o.OnHeld(now[kHeld] != 0); });
    const bool valueChanged = differs(kStatusValue, 4);
    if (valueChanged) {
        const DWORD value = Load<DWORD>(now + kStatusValue);
        ForEachState([&](CScrStateNotify& o) { o.OnStatusValue(value); });
    }
    // A change of the status value repeats the step to the observers even if the step itself
    // stayed the same.
    if (valueChanged || differs(kStep, 4)) {
        const WORD current = Load<WORD>(now + kStep);
        const WORD highest = Load<WORD>(now + kHighestStep);
        ForEachState([&](CScrStateNotify& o) { o.OnStep(current, highest); });
    }
    // The group word is compared but not passed on. A new group with the same kind and value is
    // therefore told again as a prompt.
    if (flagDiffers(kWaitFlag) || differs(kWaitKind, 1) || differs(kWaitValue, 2) || differs(kWaitGroup, 2)) {
        const bool flag = now[kWaitFlag] != 0;
        const BYTE kind = now[kWaitKind];
        const WORD value = Load<WORD>(now + kWaitValue);
        ForEachState([&](CScrStateNotify& o) { o.OnWaitPrompt(flag, kind, value); });
    }
    // Works like the wait prompt: a change of the group alone repeats the call with the same
    // value.
    if (flagDiffers(kValueFlag) || differs(kValueValue, 2) || differs(kValueGroup, 2)) {
        const bool flag = now[kValueFlag] != 0;
        const WORD value = Load<WORD>(now + kValueValue);
        ForEachState([&](CScrStateNotify& o) { o.OnValuePrompt(flag, value); });
    }
    if (differs(kFirstRecord, 4)) {
        const WORD first = Load<WORD>(now + kFirstRecord);
        const WORD end = Load<WORD>(now + kEndRecord);
        ForEachData([&](CScrDataNotify& o) { o.OnRange(first, end); });
    }
}

// Tells data observers of the entries that differ from their kept copies. Entries from index
// kKeptEntries on have no copy to compare with, so they are reported with each status.
void CScrCommTransport::DispatchArrays(const BYTE* entries, UINT count) {
    for (UINT i = 0; i < count; ++i) {
        const BYTE* entry = entries + i * kEntrySize;
        if (i < kKeptEntries) {
            BYTE* kept = m_arrays.data() + i * kEntrySize;
            if (std::memcmp(kept, entry, kEntrySize) == 0)
                continue;
            // The copy is updated before the observers are told, so a replay started from inside a
            // call sees the new entry.
            std::copy(entry, entry + kEntrySize, kept);
        }
        const WORD oldest = Load<WORD>(entry);
        const WORD current = Load<WORD>(entry + 2);
        const WORD records = Load<WORD>(entry + 4);
        ForEachData([&](CScrDataNotify& o) { o.OnArrayStatus(i, oldest, current, records); });
    }
    // Limited to the stored entries, because ReplayData uses this count to index its copy of them.
    m_arrayCount = std::min(count, kKeptEntries);
}

// Walks log records laid end to end, each giving its own length, header included. In a body of 30
// bytes, a record of 20 at offset 0 is followed by one of 10 at offset 20. With no sink waiting,
// the data observers get no record numbers either.
void CScrCommTransport::OnRecords(const BYTE* body, UINT length) {
    CScrDataNotify* const sink = m_recordSink;
    // Without a waiting sink the records are nobody's.
    if (!sink)
        return;
    UINT offset = 0;
    while (offset < length) {
        const UINT left = length - offset;
        // With fewer than 4 bytes left there is no full header to read, so the remainder itself
        // serves as the length for the log entry.
        const UINT recordLength = left < kRecordHeader ? left : Load<WORD>(body + offset);
        // A record shorter than its own header would never advance the walk; one that runs
        // past the body would be read past it.
        if (left < kRecordHeader || recordLength < kRecordHeader || recordLength > left) {
            NChannelLog::BadLogRecord(GetChannelNumber(), offset, recordLength, length);
            // A bad record ends the walk but not the answer: the sink keeps what it has received
            // and still gets OnRecordsDone.
            break;
        }
        const BYTE* record = body + offset;
        // If the sink leaves during the walk, the remaining records are no longer given to it, but
        // their numbers still go to the data observers.
        if (m_recordSink == sink) {
            // The sink gets the address of this local pointer, so moving it does not disturb the
            // walk.
            const BYTE* pointer = record;
            sink->OnRecord(&pointer);
        }
        const WORD sequence = Load<WORD>(record + 2);
        ForEachData([&](CScrDataNotify& o) { o.OnRecordNumber(sequence); });
        offset += recordLength;
    }
    // The sink may have gone, or been replaced, during the walk.
    if (m_recordSink != sink)
        return;
    // Freed before the closing call, so the sink can request the next records from inside
    // OnRecordsDone.
    Release(m_recordSink);
    sink->OnRecordsDone();
}

void CScrCommTransport::OnBlock(const BYTE* body, UINT length) {
    CScrDataNotify* const receiver = m_blockReceiver;
    if (!receiver)
        return;
    NScrRecBlock::SHeader header;
    // A header that cannot be read still ends the request: the receiver gets the empty view
    // instead of waiting on.
    if (!NScrRecBlock::ReadHeader(body, length, header)) {
        NChannelLog::BadRecordedBlock(GetChannelNumber(), length);
        FailBlockReceiver();
        return;
    }
    const UINT used = NScrRecBlock::UsedSize(header.records, header.channels);
    // The view covers the size worked out from the header, but no more than has arrived: 600 bytes
    // used in a body of 512 gives 512, and 400 gives 400. It points into a body that OnMessage
    // frees on return, so the receiver must copy what it wants to keep.
    const SScrBlockView view{body, 0, static_cast<WORD>(std::min(used, length))};
    Release(m_blockReceiver);
    receiver->OnRecordedBlock(&view);
}
