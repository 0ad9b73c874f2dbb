#include "link/CommTransport.h"

#include "core/runtime/UserMessage.h"
#include "link/CommDataLink.h"
#include "link/CommPhysical.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

WORD g_streamBasePort = CTCPTermFE::kBasePort;

void PutU32(BYTE* out, UINT value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

UINT GetU32(const BYTE* in) {
    return static_cast<UINT>(in[0]) | (static_cast<UINT>(in[1]) << 8) | (static_cast<UINT>(in[2]) << 16) |
           (static_cast<UINT>(in[3]) << 24);
}

// What a segment carries when a channel could not produce the body bytes it promised: the
// receiver still gets as many bytes as the header declared, so the messages after it stay
// in step.
const BYTE* ZeroSegment() {
    static const std::array<BYTE, CCommTransport::kSegmentSize> zeros{};
    return zeros.data();
}

template <class... Args> void AppendFormat(std::string& out, const char* format, Args... args) {
    char line[128];
    std::snprintf(line, sizeof(line), format, args...);
    out += line;
    out += "\r\n";
}

} // namespace

// The transport's side of its stream.
class CCommTransport::CStreamObserver : public CTCPTermFE::CObserver {
public:
    CStreamObserver(CCommTransport& owner, UINT channel) : m_owner(owner), m_channel(channel) {}

    void OnReceive(const BYTE* data, UINT length) override { m_owner.OnStreamReceive(data, length); }
    void OnConnected() override { m_owner.OnStreamConnected(); }
    void OnDisconnected() override { m_owner.OnStreamDisconnected(); }
    void OnError(const CStr& text) override { m_owner.OnStreamError(text); }
    void OnBlockDelivered(DWORD tag) override { m_owner.OnStreamBlockDone(tag, true); }
    void OnBlockDropped(DWORD tag) override { m_owner.OnStreamBlockDone(tag, false); }
    UINT GetChannel() const { return m_channel; }

private:
    CCommTransport& m_owner;
    UINT m_channel;
};

CCommTransport::CCommTransport(CCommDataLink* link, UINT channel, bool autoConnect)
    : CCommDataLinkChannel(link, channel) {
    Attach();
    CCommPhysical* physical = link ? link->GetPhysical() : nullptr;
    if (!physical || physical->IsLocal())
        return;
    CStr address;
    physical->GetAddressText(address);
    const auto port = static_cast<WORD>(g_streamBasePort + GetChannelNumber());
    m_stream = std::make_unique<CTCPTermFE>(address, port, 0);
    m_streamObserver = std::make_unique<CStreamObserver>(*this, GetChannelNumber());
    m_stream->AddObserver(m_streamObserver.get());
    if (!autoConnect)
        return;
    m_connectStarted = true;
    m_stream->Connect();
}

CCommTransport::~CCommTransport() {
    if (!m_stream)
        return;
    m_stream->RemoveObserver(m_streamObserver.get());
    m_stream.reset();
}

void CCommTransport::SetStreamBasePort(WORD port) {
    g_streamBasePort = port;
}

WORD CCommTransport::GetStreamBasePort() {
    return g_streamBasePort;
}

bool CCommTransport::IsStreamMode() const {
    const CCommDataLink* link = GetDataLink();
    return m_stream && link && link->IsStreamMode();
}

bool CCommTransport::SendMessage(BYTE id, const BYTE* data, UINT length) {
    if (IsInDoubt(id)) {
        // The unit may have acted on the one before: its answer on the new connection says.
        Log("not sent again before the unit answers: the one before may have reached it", id, length);
        OnMessageDropped(id, data, length);
        return false;
    }
    if (IsStreamMode())
        return SendOnStream(id, data, length);
    if (IsQueueFull()) {
        Log("queue full, message dropped", id, length);
        OnMessageDropped(id, data, length);
        return false;
    }
    SQueueItem& item = m_queue[m_uiNextQueueItem];
    item = SQueueItem{};
    item.id = id;
    item.length = length;
    item.header[0] = id;
    PutU32(item.header.data() + 1, length);
    item.data = data;
    item.handedOut = kNotStarted;
    m_uiNextQueueItem = NextIndex(m_uiNextQueueItem);
    if (CCommDataLink* link = GetDataLink())
        link->Pump();
    return true;
}

bool CCommTransport::SendOnStream(BYTE id, const BYTE* data, UINT length) {
    WriteToStream(id, data, length);
    return true;
}

// The message counts as sent only once the unit's TCP has acknowledged all of it; a copy goes
// to the stream, the caller's buffer is named again in OnMessageSent or OnMessageDropped.
void CCommTransport::WriteToStream(BYTE id, const BYTE* data, UINT length) {
    std::vector<BYTE> block(kStreamHeader);
    block[0] = id;
    PutU32(block.data() + 1, length);
    block.reserve(kStreamHeader + length);
    if (data) {
        block.insert(block.end(), data, data + length);
    } else {
        // The channel produces the body piece by piece, as it would for segments.
        for (UINT done = 0; done < length;) {
            const UINT piece = std::min(length - done, kSegmentSize);
            const BYTE* bytes = GetSegmentData(id, piece);
            const BYTE* from = bytes ? bytes : ZeroSegment();
            block.insert(block.end(), from, from + piece);
            if (bytes)
                ReleaseSegment(id, bytes);
            done += piece;
        }
    }
    if (++m_lastTag == 0)
        m_lastTag = 1;
    m_streamSends.push_back(SStreamSend{m_lastTag, id, data, length});
    m_stream->Send(block.data(), static_cast<UINT>(block.size()), m_lastTag);
}

void CCommTransport::OnStreamBlockDone(DWORD tag, bool written) {
    const auto it = std::find_if(m_streamSends.begin(), m_streamSends.end(),
                                 [tag](const SStreamSend& send) { return send.tag == tag; });
    if (it == m_streamSends.end())
        return;
    const SStreamSend done = *it;
    m_streamSends.erase(it);
    if (written) {
        ReportDelivered(done.id, done.data, done.length);
        return;
    }
    Log("not delivered: the stream connection went before the unit had it all", done.id, done.length);
    OnMessageDropped(done.id, done.data, done.length);
}

// The link went over to the streams with messages still queued for frames, which the unit no
// longer takes: they go on the stream instead, whole and in order. Only a message whose body
// the channel lends and that is partly out cannot be produced again; it is dropped.
void CCommTransport::MoveQueueToStream() {
    std::vector<SQueueItem> moved = TakeQueue();
    std::vector<bool> written(moved.size(), false);
    for (std::size_t i = 0; i < moved.size(); ++i) {
        SQueueItem& item = moved[i];
        ReleaseHeldSegments(item);
        if (item.data || item.length == 0 || item.handedOut == kNotStarted) {
            WriteToStream(item.id, item.data, item.length);
            written[i] = true;
        }
    }
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const SQueueItem& item = moved[i];
        if (written[i])
            continue;
        Log("partly sent when the stream took over, message dropped", item.id, item.length);
        OnMessageDropped(item.id, item.data, item.length);
    }
}

std::vector<CCommTransport::SQueueItem> CCommTransport::TakeQueue() {
    std::vector<SQueueItem> items;
    for (UINT i = m_uiCurrentItem; i != m_uiNextQueueItem; i = NextIndex(i))
        items.push_back(m_queue[i]);
    m_uiCurrentItem = m_uiNextQueueItem = 0;
    return items;
}

bool CCommTransport::IsQueueFull() const {
    return NextIndex(m_uiNextQueueItem) == m_uiCurrentItem;
}

UINT CCommTransport::GetQueuedCount() const {
    return (m_uiNextQueueItem + kQueueEntries - m_uiCurrentItem) % kQueueEntries;
}

bool CCommTransport::HasBytesLeft(const SQueueItem& item) {
    return item.handedOut == kNotStarted || item.handedOut < item.length;
}

CCommTransport::SQueueItem* CCommTransport::FirstUnfinished() {
    for (UINT i = m_uiCurrentItem; i != m_uiNextQueueItem; i = NextIndex(i)) {
        if (HasBytesLeft(m_queue[i]))
            return &m_queue[i];
    }
    return nullptr;
}

// Segments go out in queue order, so only the first message with bytes left can be asked for
// one; a message whose body the channel lends is held back while all its ring buffers are out.
bool CCommTransport::HasDataToSend() {
    if (IsStreamMode()) {
        if (GetQueuedCount() > 0)
            MoveQueueToStream();
        return false;
    }
    const SQueueItem* item = FirstUnfinished();
    if (!item)
        return false;
    return item->length == 0 || item->data || item->inFlight < kSegmentRing;
}

void CCommTransport::GetNextSegment(const BYTE*& header, UINT& headerLength, const BYTE*& data,
                                    UINT& dataLength) {
    header = data = nullptr;
    headerLength = dataLength = 0;
    SQueueItem* item = FirstUnfinished();
    if (!item)
        return;
    if (item->handedOut == kNotStarted) {
        header = item->header.data();
        headerLength = item->length <= kSegmentSize ? kShortHeader : kLongHeader;
        item->handedOut = 0;
        item->inFlight = 0;
        item->ringIndex = 0;
    }
    const UINT length = std::min(item->length - item->handedOut, kSegmentSize);
    if (length > 0)
        data = item->data ? item->data + item->handedOut : LendSegment(*item, length);
    dataLength = length;
    item->handedOut += length;
    ++item->inFlight;
}

const BYTE* CCommTransport::LendSegment(SQueueItem& item, UINT length) {
    const BYTE* bytes = GetSegmentData(item.id, length);
    item.ring[item.ringIndex] = bytes;
    item.ringIndex = (item.ringIndex + 1) % kSegmentRing;
    if (bytes)
        return bytes;
    Log("no data for a segment, zeros sent", item.id, item.length);
    return ZeroSegment();
}

void CCommTransport::OnSegmentSent() {
    if (m_uiCurrentItem == m_uiNextQueueItem)
        return;
    SQueueItem& item = m_queue[m_uiCurrentItem];
    if (item.inFlight == 0 || item.handedOut == kNotStarted)
        return;
    if (!item.data && item.length > 0) {
        const UINT oldest = (item.ringIndex + kSegmentRing - item.inFlight % kSegmentRing) % kSegmentRing;
        const BYTE* buffer = item.ring[oldest];
        item.ring[oldest] = nullptr;
        if (buffer)
            ReleaseSegment(item.id, buffer);
    }
    --item.inFlight;
    if (item.inFlight > 0 || item.handedOut < item.length)
        return;
    const SQueueItem done = item;
    m_uiCurrentItem = NextIndex(m_uiCurrentItem);
    CompleteSent(done.id, done.data, done.length);
}

void CCommTransport::CompleteSent(BYTE id, const BYTE* data, UINT length) {
    const CCommDataLink* link = GetDataLink();
    const CCommPhysical* physical = link ? link->GetPhysical() : nullptr;
    if (!physical || !physical->TracksDelivery()) {
        OnMessageSent(id, data, length);
        return;
    }
    m_awaiting.push_back(SAwaiting{id, data, length, physical->GetSentMark()});
    SettleAwaiting();
}

void CCommTransport::SettleAwaiting() {
    const CCommDataLink* link = GetDataLink();
    const CCommPhysical* physical = link ? link->GetPhysical() : nullptr;
    while (!m_awaiting.empty()) {
        const SAwaiting done = m_awaiting.front();
        const auto delivery = physical ? physical->GetDelivery(done.mark) : CCommPhysical::EDelivery::Lost;
        if (delivery == CCommPhysical::EDelivery::Waiting)
            return;
        // Taken off first: the channel may send again from its hook.
        m_awaiting.pop_front();
        if (delivery == CCommPhysical::EDelivery::Delivered) {
            ReportDelivered(done.id, done.data, done.length);
            continue;
        }
        Log("not delivered: the connection went before the unit had it all", done.id, done.length);
        OnMessageDropped(done.id, done.data, done.length);
    }
}

void CCommTransport::OnPhysicalDelivered() {
    SettleAwaiting();
}

// Acknowledged by the unit's TCP is not read by the unit: until a message from the unit follows,
// it may still sit in the unit's receive buffer, and a unit that goes loses it unreported.
void CCommTransport::ReportDelivered(BYTE id, const BYTE* data, UINT length) {
    if (m_unconfirmed.size() >= kUnconfirmedLimit)
        m_unconfirmed.pop_front();
    m_unconfirmed.push_back(SUnconfirmed{id, length, GetTickCount()});
    OnMessageSent(id, data, length);
}

bool CCommTransport::IsInDoubt(BYTE id) const {
    return !IsSafeToRepeat(id) && std::find(m_inDoubt.begin(), m_inDoubt.end(), id) != m_inDoubt.end();
}

void CCommTransport::ReportUnconfirmed() {
    if (m_unconfirmed.empty())
        return;
    // A unit that kept a message unread for longer than the link waits for any answer was not
    // reading any more before the drop; what came earlier it had taken.
    const DWORD now = GetTickCount();
    const DWORD window = CCommDataLink::GetFrameTimeout();
    std::vector<SCommUnconfirmed> messages;
    for (const SUnconfirmed& sent : std::exchange(m_unconfirmed, {})) {
        if (now - sent.tick <= window)
            messages.push_back(SCommUnconfirmed{sent.id, sent.length, IsSafeToRepeat(sent.id)});
    }
    if (messages.empty())
        return;
    for (const SCommUnconfirmed& message : messages) {
        if (!message.safeToRepeat && !IsInDoubt(message.id))
            m_inDoubt.push_back(message.id);
    }
    LogUnconfirmed(messages);
    CCommDataLink* link = GetDataLink();
    if (ICommUnconfirmedSink* sink = link ? link->GetUnconfirmedSink() : nullptr)
        sink->OnUnconfirmed(GetChannelNumber(), messages);
    for (const SCommUnconfirmed& message : messages)
        OnMessageUnconfirmed(message.id, message.length);
}

void CCommTransport::LogUnconfirmed(const std::vector<SCommUnconfirmed>& messages) const {
    CStr text;
    text = "Channel " + std::to_string(GetChannelNumber()) +
           ": the connection dropped; these messages may not have reached the unit: " +
           DescribeUnconfirmed(messages);
    PostLogMessage(text);
}

void CCommTransport::ReleaseHeldSegments(SQueueItem& item) {
    if (item.data || item.handedOut == kNotStarted)
        return;
    for (UINT n = std::min(item.inFlight, kSegmentRing); n > 0; --n) {
        const UINT slot = (item.ringIndex + kSegmentRing - n) % kSegmentRing;
        const BYTE* buffer = item.ring[slot];
        item.ring[slot] = nullptr;
        if (buffer)
            ReleaseSegment(item.id, buffer);
    }
}

void CCommTransport::OnLinkReset() {
    ++m_resetGeneration;
    // Messages written whole before the reset are older than anything queued; a connection
    // that dropped has settled which of them the unit had.
    m_resetting = true;
    SettleAwaiting();
    RestartStream();
    ReportUnconfirmed();
    m_resetting = false;
    DropQueue();
    AbortReceive();
}

void CCommTransport::RestartStream() {
    if (!m_stream)
        return;
    m_stream->Close();
    m_stream->ClearPendingSends();
    m_connectStarted = true;
    m_stream->Connect();
}

// The queue is emptied before anyone hears of it, so a channel that sends again from its
// OnMessageDropped queues into a clean queue.
void CCommTransport::DropQueue() {
    for (SQueueItem& item : TakeQueue()) {
        ReleaseHeldSegments(item);
        OnMessageDropped(item.id, item.data, item.length);
    }
}

void CCommTransport::AbortReceive() {
    const bool had = m_receiving && m_rcvBuffer;
    const SReceiving message = EndReceiving();
    m_streamHeaderCount = 0;
    if (had)
        OnMessageAborted(message.id, message.buffer, message.size);
}

CCommTransport::SReceiving CCommTransport::EndReceiving() {
    const SReceiving message{m_rcvId, m_rcvBuffer, m_rcvSize};
    m_receiving = false;
    m_received = 0;
    m_rcvBuffer = nullptr;
    return message;
}

void CCommTransport::BeginMessage(BYTE id, UINT length) {
    m_rcvId = id;
    m_rcvSize = length;
    m_received = 0;
    m_receiving = true;
    m_rcvBuffer = nullptr;
    m_rcvBuffer = length > 0 ? GetReceiveBuffer(id, length) : nullptr;
}

void CCommTransport::StoreBody(const BYTE* data, UINT count, bool packetMode) {
    if (count == 0)
        return;
    if (m_rcvBuffer)
        std::copy(data, data + count, m_rcvBuffer + m_received);
    else if (packetMode)
        OnPartialData(m_rcvId, data, count);
    m_received += count;
}

void CCommTransport::FinishMessage() {
    // The unit is reading: it answers after what was sent before.
    m_unconfirmed.clear();
    m_inDoubt.clear();
    const SReceiving message = EndReceiving();
    OnMessage(message.id, message.buffer, message.size);
}

void CCommTransport::OnReceive(const BYTE* data, UINT length) {
    if (!data || length == 0)
        return;
    const DWORD generation = m_resetGeneration;
    const bool started = !m_receiving;
    if (!m_receiving) {
        const BYTE id = data[0];
        UINT start = 1;
        UINT bodyLength = length - 1;
        if (length > kShortHeader + kSegmentSize) {
            bodyLength = GetU32(data + 1);
            start = kLongHeader;
            // A long body always fills its first segment; anything else is no message of ours.
            if (bodyLength <= kSegmentSize || length - start != kSegmentSize) {
                Log("malformed first segment refused", id, bodyLength);
                return;
            }
        }
        BeginMessage(id, bodyLength);
        if (generation != m_resetGeneration)
            return;
        data += start;
        length -= start;
    }
    const UINT wanted = m_rcvSize - m_received;
    if (!started && length != std::min(wanted, kSegmentSize)) {
        AbandonOutOfStep();
        return;
    }
    StoreBody(data, std::min(length, wanted), true);
    if (generation != m_resetGeneration)
        return;
    if (m_receiving && m_received == m_rcvSize)
        FinishMessage();
}

// The sender fills every segment of a message but the last, so a later segment of any other
// length shows that the header declared a length the sender never meant: the message is
// abandoned, and so is this segment, which may be the tail of what the sender really sent.
// The next segment starts a message again, as it does on the sender's side.
void CCommTransport::AbandonOutOfStep() {
    Log("segment out of step with its message header, message abandoned", m_rcvId, m_rcvSize);
    ++m_resetGeneration;
    AbortReceive();
}

void CCommTransport::TakeStreamHeaderByte(BYTE byte) {
    m_streamHeader[m_streamHeaderCount++] = byte;
    if (m_streamHeaderCount < kStreamHeader)
        return;
    m_streamHeaderCount = 0;
    const BYTE id = m_streamHeader[0];
    const UINT length = GetU32(m_streamHeader.data() + 1);
    BeginMessage(id, length);
    if (m_receiving && !m_rcvBuffer && length > kMaxStreamSkip)
        ResyncStream(id, length);
}

// A header no channel takes: whatever follows cannot be trusted to be where a message starts.
// The stream's connection is made afresh, which both ends begin on a message boundary.
// Both ends start again as after a reconnect, and every message in flight on the stream is
// reported: delivered when the unit's TCP had it all, otherwise not delivered.
void CCommTransport::ResyncStream(BYTE id, UINT length) {
    Log("stream header refused, stream connection made afresh", id, length);
    ++m_resetGeneration;
    AbortReceive();
    RestartStream();
}

void CCommTransport::OnStreamReceive(const BYTE* data, UINT length) {
    const DWORD generation = m_resetGeneration;
    while (data && length > 0) {
        if (!m_receiving) {
            TakeStreamHeaderByte(*data);
            ++data;
            --length;
            if (generation != m_resetGeneration)
                return;
            if (!m_receiving)
                continue;
        }
        const UINT count = std::min(length, m_rcvSize - m_received);
        StoreBody(data, count, false);
        data += count;
        length -= count;
        if (m_received == m_rcvSize)
            FinishMessage();
        if (generation != m_resetGeneration)
            return;
    }
}

bool CCommTransport::CheckReceiveLength(BYTE id, UINT length, UINT capacity) const {
    if (length <= capacity)
        return true;
    Log("message longer than its buffer refused", id, length);
    return false;
}

void CCommTransport::OnPhysicalConnected() {
    if (!m_stream || m_stream->IsConnected() || m_connectStarted)
        return;
    m_connectStarted = true;
    m_stream->Connect();
}

void CCommTransport::OnStreamConnected() {
    m_connectStarted = false;
    // A new connection starts on a message boundary, whatever the old one left half read.
    ++m_resetGeneration;
    AbortReceive();
    CCommDataLink* link = GetDataLink();
    if (!link)
        return;
    link->SetStreamMode(true);
    // Every channel's frame queue moves to its stream from the link's next look at it.
    link->Pump();
}

void CCommTransport::OnStreamDisconnected() {
    m_connectStarted = false;
    ReportUnconfirmed();
}

void CCommTransport::OnStreamError(const CStr& text) {
    PostLogMessage(text);
}

void CCommTransport::Log(const char* what, BYTE id, UINT length) const {
    char line[160];
    std::snprintf(line, sizeof(line), "Channel %u, message %u (%u bytes): %s", GetChannelNumber(),
                  static_cast<UINT>(id), length, what);
    CStr text;
    text = line;
    PostLogMessage(text);
}

void CCommTransport::DumpState(std::string& out) const {
    AppendFormat(out, "m_uiNextQueueItem = %d", static_cast<int>(m_uiNextQueueItem));
    AppendFormat(out, "m_uiCurrentItem = %d", static_cast<int>(m_uiCurrentItem));
    for (UINT i = 0; i < kQueueEntries; ++i) {
        const SQueueItem& item = m_queue[i];
        AppendFormat(out, "QueueItem  %d: ID = %d  Size = %ld Sent = %ld", static_cast<int>(i),
                     static_cast<int>(item.id), static_cast<long>(item.length),
                     static_cast<long>(static_cast<int>(item.handedOut)));
    }
    AppendFormat(out, "m_fRecieving = %s", m_receiving ? "true" : "false");
    AppendFormat(out, "m_RcvHeader.ubID = %d", static_cast<int>(m_rcvId));
    AppendFormat(out, "m_RcvHeader.uiSize = %ld", static_cast<long>(m_rcvSize));
    AppendFormat(out, "m_uiRecieved = %ld", static_cast<long>(m_received));
}
