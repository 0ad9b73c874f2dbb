#include "link/CommDataLink.h"

#include "link/CommDataLinkChannel.h"
#include "link/CommMonitor.h"
#include "link/Crc16.h"

#include "core/runtime/UserMessage.h"

#include <cstdio>

using namespace NCommFrame;

namespace {

// The main frame sets it from the settings before the first unit starts.
DWORD g_frameTimeoutMs = CCommDataLink::kDefaultFrameTimeoutMs;

void PutWord(BYTE* out, WORD value) {
    out[0] = static_cast<BYTE>(value & 0xFF);
    out[1] = static_cast<BYTE>(value >> 8);
}

WORD GetWord(const BYTE* in) {
    return static_cast<WORD>(in[0] | (in[1] << 8));
}

} // namespace

CCommDataLink::CCommDataLink(CCommPhysical* physical) : CCommPhysicalEvH(physical) {
    for (CTimeOneShot& timer : m_frameTimers)
        timer.SetEventHandler(this);
    ResetLink(true);
    Attach();
}

CCommDataLink::~CCommDataLink() {
    // The medium may still hold pointers into this object's frames.
    if (IsAttached())
        CancelPhysicalSend();
    for (CCommDataLinkChannel*& channel : m_channels) {
        if (channel)
            channel->m_attached = false;
        channel = nullptr;
    }
    if (m_monitor)
        m_monitor->m_attached = false;
    m_monitor = nullptr;
}

void CCommDataLink::SetFrameTimeout(DWORD ms) {
    g_frameTimeoutMs = ms;
}

DWORD CCommDataLink::GetFrameTimeout() {
    return g_frameTimeoutMs;
}

CCommDataLinkChannel* CCommDataLink::GetChannel(UINT channel) const {
    return channel < kChannelCount ? m_channels[channel] : nullptr;
}

void CCommDataLink::AddChannel(CCommDataLinkChannel* channel) {
    CCommDataLinkChannel*& slot = m_channels[channel->GetChannelNumber()];
    if (slot && slot != channel)
        slot->m_attached = false;
    slot = channel;
    channel->m_attached = true;
}

void CCommDataLink::RemoveChannel(CCommDataLinkChannel* channel) {
    CCommDataLinkChannel*& slot = m_channels[channel->GetChannelNumber()];
    if (slot == channel)
        slot = nullptr;
    channel->m_attached = false;
}

void CCommDataLink::SetMonitor(CCommMonitor* monitor) {
    if (m_monitor && m_monitor != monitor)
        m_monitor->m_attached = false;
    m_monitor = monitor;
    monitor->m_attached = true;
}

void CCommDataLink::RemoveMonitor(CCommMonitor* monitor) {
    if (m_monitor == monitor)
        m_monitor = nullptr;
    monitor->m_attached = false;
}

bool CCommDataLink::AcknowledgesInForce() const {
    const CCommPhysical* physical = GetPhysical();
    return physical && !physical->NoCrc();
}

UINT CCommDataLink::AckField() const {
    return m_nextExpected == 0 ? kSequenceCount - 1 : m_nextExpected - 1;
}

// ---------------------------------------------------------------------------------------------
// Timers

void CCommDataLink::StartTimer(UINT id) {
    if (id < kSequenceCount)
        m_frameTimers[id].Start(g_frameTimeoutMs);
    else if (id == kKeepAliveTimer)
        m_keepAliveTimer.Start(kKeepAliveMs);
    else if (id == kPollTimer)
        m_pollTimer.Start(g_frameTimeoutMs);
}

void CCommDataLink::StopTimer(UINT id) {
    if (id < kSequenceCount)
        m_frameTimers[id].Stop();
    else if (id == kKeepAliveTimer)
        m_keepAliveTimer.Stop();
    else if (id == kPollTimer)
        m_pollTimer.Stop();
}

void CCommDataLink::StopAllTimers() {
    for (UINT id = 0; id < kTimerCount; ++id)
        StopTimer(id);
}

void CCommDataLink::OnTimerId(UINT id) {
    if (id == kPollTimer) {
        OnTimeOut();
        return;
    }
    if (id != kKeepAliveTimer)
        return;
    CCommPhysical* physical = GetPhysical();
    if (!physical || !physical->AllowsPoll())
        return;
    // The answer timer runs before the poll goes out: a medium that completes the send inside
    // Send stops it from there, and arming it afterwards would count an expiry on every idle
    // period of a healthy link.
    StopTimer(kKeepAliveTimer);
    StartTimer(kPollTimer);
    SendControl(kPoll, EPacket::Control);
}

void CCommDataLink::OnTimeOut() {
    if (m_lost)
        return;
    StopAllTimers();
    ++m_expiryCount;
    const CCommPhysical* physical = GetPhysical();
    if (m_expiryCount % 3 == 0 || (physical && physical->HasError())) {
        m_lost = true;
        if (AskLost())
            return;
        m_lost = false;
    }
    if (m_resetPending) {
        CancelPhysicalSend();
        StartTimer(0);
        if (!SendControl(kResetRequest, EPacket::Control))
            m_requestOnConnect = true;
        return;
    }
    // A poll only checks that the medium still moves packets; it is the answer to an idle link,
    // never to frames that are still unacknowledged, or those would wait for ever.
    if (m_lastSentControl && m_outstanding == 0) {
        CancelPhysicalSend();
        StartTimer(kPollTimer);
        SendControl(kPoll, EPacket::Control);
        return;
    }
    CancelPhysicalSend();
    m_retransmit = m_ackBase;
    Pump();
}

// ---------------------------------------------------------------------------------------------
// Pump

void CCommDataLink::Pump() {
    if (m_pumpGuard || !GetPhysical())
        return;
    m_pumpGuard = true;
    if (GetPhysical()->HasError() && m_monitor && m_monitor->OnLinkLost(m_expiryCount)) {
        m_pumpGuard = false;
        return;
    }
    while (ServiceOnce()) {
    }
    m_pumpGuard = false;
    if (m_deferredReset) {
        m_deferredReset = false;
        SendResetRequest();
    }
}

bool CCommDataLink::ServiceOnce() {
    CCommPhysical* physical = GetPhysical();
    if (!physical)
        return false;
    if (physical->HasError()) {
        m_lost = true;
        if (AskLost())
            return false;
        m_lost = false;
    }
    if (m_lost)
        return false;
    bool progress = ProcessReceived();
    // A medium that cannot take a packet now holds the frames back; its completion pumps again.
    if (GetPhysical() && !IsBusy() && !m_deferredReset && GetPhysical()->CanSend() && SendNext())
        progress = true;
    return progress;
}

bool CCommDataLink::AskLost() {
    return m_monitor && m_monitor->OnLinkLost(m_expiryCount);
}

void CCommDataLink::ReportLinkUp() {
    if (m_monitor)
        m_monitor->OnLinkUp();
}

// ---------------------------------------------------------------------------------------------
// Sending

bool CCommDataLink::SendNext() {
    if (m_resetPending)
        return false;
    if (m_retransmit != m_fill) {
        const UINT sequence = m_retransmit;
        m_retransmit = NextSequence(m_retransmit);
        return SendFrame(sequence);
    }
    if (m_outstanding >= kMaxOutstanding)
        return false;
    if (FillFrame())
        return true;
    if (!m_ackSent && AcknowledgesInForce()) {
        SendAckOnly();
        return true;
    }
    return false;
}

bool CCommDataLink::FillFrame() {
    for (UINT step = 1; step <= kChannelCount; ++step) {
        const UINT number = (m_lastServed + step) % kChannelCount;
        CCommDataLinkChannel* channel = m_channels[number];
        if (!channel || !channel->HasDataToSend())
            continue;
        SFrame& frame = m_frames[m_fill];
        frame = SFrame{};
        channel->GetNextSegment(frame.header, frame.headerLength, frame.data, frame.dataLength);
        if (!frame.header)
            frame.headerLength = 0;
        if (!frame.data)
            frame.dataLength = 0;
        if (frame.headerLength + frame.dataLength > kMaxPayload) {
            // No frame can carry it, and a cut one would be taken for whole at the other end.
            // Nothing of it goes out; the reset that follows the pump tells the channel that
            // its message was not delivered.
            char line[128];
            std::snprintf(line, sizeof(line),
                          "Channel %u: segment of %u bytes is longer than a frame, link reset", number,
                          frame.headerLength + frame.dataLength);
            CStr text;
            text = line;
            PostLogMessage(text);
            frame = SFrame{};
            m_deferredReset = true;
            return false;
        }
        // An empty frame is never delivered, so the peer never acknowledges it; where frames
        // wait for acknowledges it would hold the window for ever.
        if (frame.headerLength + frame.dataLength == 0 && AcknowledgesInForce())
            continue;
        frame.channel = number;
        const UINT sequence = m_fill;
        m_fill = NextSequence(m_fill);
        ++m_outstanding;
        m_retransmit = m_fill;
        m_lastServed = number;
        SendFrame(sequence);
        // Sent or not, the frame is filled: one refused by the medium goes again on its timer.
        return true;
    }
    return false;
}

bool CCommDataLink::SendFrame(UINT sequence) {
    CCommPhysical* physical = GetPhysical();
    if (!physical)
        return false;
    SFrame& frame = m_frames[sequence];
    const BYTE* piece1 = frame.header;
    UINT length1 = frame.headerLength;
    const BYTE* piece2 = frame.data;
    UINT length2 = frame.dataLength;
    bool compressed = false;
    if (!physical->NoCompression() && frame.dataLength > kCompressAbove) {
        piece1 = m_sendCompressor.Compress(frame.header, frame.headerLength, frame.data, frame.dataLength,
                                           length1);
        piece2 = nullptr;
        length2 = 0;
        compressed = true;
    }
    const WORD header = MakeHeader(AckField(), sequence, frame.channel, compressed);
    PutWord(frame.prefix.data() + 2, header);
    WORD crc = 0;
    if (!physical->NoCrc()) {
        crc = NCrc16::Update(crc, frame.prefix.data() + 2, 2);
        crc = NCrc16::Update(crc, piece1, length1);
        crc = NCrc16::Update(crc, piece2, length2);
    }
    PutWord(frame.prefix.data(), crc);

    PushInFlight(EPacket::Data, sequence);
    m_ackSent = true;
    StartTimer(sequence);
    StopTimer(kKeepAliveTimer);
    m_lastSentControl = false;
    if (physical->Send(frame.prefix.data(), kPrefixSize, piece1, length1, piece2, length2))
        return true;
    // Not taken: it completes nothing, and its timer sends it again.
    --m_inFlightCount;
    return false;
}

bool CCommDataLink::SendControl(WORD header, EPacket kind) {
    CCommPhysical* physical = GetPhysical();
    if (!physical || !physical->CanSend())
        return false;
    SInFlight& packet = PushInFlight(kind, m_fill);
    PutWord(packet.prefix.data() + 2, header);
    const WORD crc = physical->NoCrc() ? 0 : NCrc16::Compute(packet.prefix.data() + 2, 2);
    PutWord(packet.prefix.data(), crc);
    m_lastSentControl = true;
    if (physical->Send(packet.prefix.data(), kPrefixSize, nullptr, 0, nullptr, 0))
        return true;
    --m_inFlightCount;
    return false;
}

void CCommDataLink::SendAckOnly() {
    m_ackSent = true;
    SendControl(MakeHeader(AckField(), m_fill, 0), EPacket::AckOnly);
}

CCommDataLink::SInFlight& CCommDataLink::PushInFlight(EPacket kind, UINT sequence) {
    // More packets than the medium can sensibly hold means it has stopped: start it afresh
    // rather than overwrite bytes it may still read.
    if (m_inFlightCount == kInFlightSlots)
        CancelPhysicalSend();
    SInFlight& packet = m_inFlight[(m_inFlightHead + m_inFlightCount) % kInFlightSlots];
    ++m_inFlightCount;
    packet.kind = kind;
    packet.sequence = sequence;
    return packet;
}

void CCommDataLink::CancelPhysicalSend() {
    if (CCommPhysical* physical = GetPhysical())
        physical->CancelSend();
    m_inFlightHead = 0;
    m_inFlightCount = 0;
}

void CCommDataLink::OnSendComplete() {
    if (m_inFlightCount == 0)
        return;
    const SInFlight packet = m_inFlight[m_inFlightHead];
    m_inFlightHead = (m_inFlightHead + 1) % kInFlightSlots;
    --m_inFlightCount;

    if (packet.kind != EPacket::Data)
        StopTimer(kPollTimer);
    else if (!AcknowledgesInForce() && m_outstanding > 0 &&
             SequenceDistance(m_ackBase, packet.sequence) < m_outstanding)
        ProcessAcknowledge(packet.sequence);
    if (!m_resetPending)
        StartTimer(kKeepAliveTimer);
    Pump();
}

// ---------------------------------------------------------------------------------------------
// Releasing frames

void CCommDataLink::ProcessAcknowledge(UINT ack) {
    while (m_outstanding > 0 && SequenceDistance(m_ackBase, ack) < m_outstanding)
        ReleaseOldest();
}

void CCommDataLink::ReleaseOldest() {
    const UINT sequence = m_ackBase;
    SFrame& frame = m_frames[sequence];
    CCommDataLinkChannel* channel = m_channels[frame.channel];
    const bool carriedBytes = frame.headerLength + frame.dataLength > 0;
    StopTimer(sequence);
    frame = SFrame{};
    --m_outstanding;
    m_ackBase = NextSequence(m_ackBase);
    m_expiryCount = 0;
    // A go-back-N round may still be on its way through frames the peer has now acknowledged;
    // their bytes belong to the channel again, so the round goes on from the oldest one left.
    if (SequenceDistance(m_ackBase, m_retransmit) > m_outstanding)
        m_retransmit = m_ackBase;
    if (channel && carriedBytes)
        channel->OnSegmentSent();
}

// ---------------------------------------------------------------------------------------------
// Receiving

void CCommDataLink::OnReceive() {
    Pump();
}

bool CCommDataLink::ProcessReceived() {
    bool any = false;
    while (CCommPhysical* physical = GetPhysical()) {
        const BYTE* packet = physical->PeekReceived();
        if (!packet)
            break;
        const DWORD generation = m_resetGeneration;
        ProcessPacket(packet, physical->PeekReceivedLength());
        any = true;
        // A reset from a callback has emptied the ring already.
        if (generation == m_resetGeneration && GetPhysical())
            GetPhysical()->ReleaseReceived();
        if (m_lost)
            break;
    }
    return any;
}

void CCommDataLink::ProcessPacket(const BYTE* packet, UINT length) {
    if (length < kPrefixSize)
        return;
    const bool acknowledges = AcknowledgesInForce();
    if (acknowledges && NCrc16::Compute(packet + 2, length - 2) != GetWord(packet))
        return;
    const WORD header = GetWord(packet + 2);
    const BYTE* payload = packet + kPrefixSize;
    UINT payloadLength = length - kPrefixSize;
    if (IsCompressed(header)) {
        payload = m_receiveCompressor.Expand(payload, payloadLength, payloadLength);
        if (!payload)
            return;
    }
    if (TakeControlFrame(header))
        return;
    if (m_streamMode)
        return;
    if (acknowledges) {
        const DWORD generation = m_resetGeneration;
        ProcessAcknowledge(AckOf(header));
        // A channel reset the link from OnSegmentSent: this frame belongs to the old one.
        if (generation != m_resetGeneration)
            return;
    }
    if (payloadLength == 0)
        return;
    if (acknowledges)
        m_ackSent = false;
    if (SequenceOf(header) != m_nextExpected)
        return;
    m_nextExpected = NextSequence(m_nextExpected);
    if (CCommDataLinkChannel* channel = m_channels[ChannelOf(header)])
        channel->OnReceive(payload, payloadLength);
}

// True when the frame is used up here: every control frame, and every frame while a reset is
// pending.
bool CCommDataLink::TakeControlFrame(WORD header) {
    const bool control = SequenceOf(header) == kControlSequence;
    const bool resetRequest = control && AckOf(header) == 0;
    const bool resetAcknowledge = control && AckOf(header) == 31;
    if (m_resetPending) {
        if (resetAcknowledge) {
            ResetLink(true);
            LinkUp();
        } else if (resetRequest) {
            // Both ends asked at once: each one's request resets the other, so both now start
            // from sequence 0 and the link is up; dropping it would leave both waiting for an
            // acknowledge that never comes.
            ResetLink(true);
            SendControl(kResetAcknowledge, EPacket::Control);
            LinkUp();
        }
        return true;
    }
    if (resetRequest) {
        ResetLink(true);
        SendControl(kResetAcknowledge, EPacket::Control);
    }
    return control;
}

// ---------------------------------------------------------------------------------------------
// Resets and modes

void CCommDataLink::SendResetRequest() {
    if (m_pumpGuard) {
        m_deferredReset = true;
        return;
    }
    // The expiry count goes on: a unit that does not answer is still given up in the end.
    Reinitialise(false, false);
    // Pending before the channels hear of the reset, so that whatever they queue from there
    // waits behind the request.
    m_resetPending = true;
    SendResyncRequest();
    NotifyChannelsReset();
}

// The request, its answer timer and the medium's restart. Over a medium that cannot take it
// now, it goes out as soon as a connection is made.
void CCommDataLink::SendResyncRequest() {
    if (!m_frameTimers[0].IsArmed())
        StartTimer(0);
    m_requestOnConnect = !SendControl(kResetRequest, EPacket::Control);
    if (m_requestOnConnect)
        return;
    if (CCommPhysical* physical = GetPhysical())
        physical->Restart();
}

void CCommDataLink::ResetLink(bool notifyChannels) {
    Reinitialise(false, false);
    m_expiryCount = 0;
    if (notifyChannels)
        NotifyChannelsReset();
}

void CCommDataLink::Reinitialise(bool notifyChannels, bool keepResyncTimer) {
    CancelPhysicalSend();
    DropReceived();
    for (UINT id = keepResyncTimer ? 1 : 0; id < kTimerCount; ++id)
        StopTimer(id);
    m_resetPending = false;
    m_deferredReset = false;
    m_requestOnConnect = false;
    ClearFrames();
    m_ackSent = true;
    m_lastServed = kChannelCount - 1;
    m_lost = false;
    ++m_resetGeneration;
    if (notifyChannels)
        NotifyChannelsReset();
}

// Both ends start from sequence 0 now: the medium's restart is called off and the monitor
// hears that the link is up.
void CCommDataLink::LinkUp() {
    if (CCommPhysical* physical = GetPhysical())
        physical->RestartDone();
    ReportLinkUp();
}

void CCommDataLink::ClearFrames() {
    m_ackBase = 0;
    m_nextExpected = 0;
    m_fill = 0;
    m_retransmit = 0;
    m_outstanding = 0;
    m_frames.fill(SFrame{});
}

void CCommDataLink::DropReceived() {
    CCommPhysical* physical = GetPhysical();
    if (!physical)
        return;
    while (physical->PeekReceived())
        physical->ReleaseReceived();
}

void CCommDataLink::NotifyChannelsReset() {
    // Read afresh each time: a channel may leave the table from its callback.
    for (UINT number = 0; number < kChannelCount; ++number) {
        if (CCommDataLinkChannel* channel = m_channels[number])
            channel->OnLinkReset();
    }
}

void CCommDataLink::SetStreamMode(bool on) {
    const bool wasOn = m_streamMode;
    m_streamMode = on;
    if (!on || wasOn)
        return;
    ResetLink(false);
    StartTimer(kKeepAliveTimer);
    LinkUp();
}

void CCommDataLink::OnConnected() {
    for (UINT number = 0; number < kChannelCount; ++number) {
        if (CCommDataLinkChannel* channel = m_channels[number])
            channel->OnPhysicalConnected();
    }
    if (m_resetPending && m_requestOnConnect && !m_lost && !m_streamMode)
        SendResyncRequest();
}

void CCommDataLink::OnDelivered() {
    for (UINT number = 0; number < kChannelCount; ++number) {
        if (CCommDataLinkChannel* channel = m_channels[number])
            channel->OnPhysicalDelivered();
    }
}

void CCommDataLink::OnDisconnected() {
    // The channels drop what they queued, so the frames that point into it must go as well:
    // sending them again after the reconnect would read freed buffers. A link the monitor gave
    // up stays given up, and the expiry count and a running answer timer go on, so that a unit
    // gone for good is given up however often the connection is tried again.
    //
    // Whatever the unit kept of the old connection (its sequence numbers, half a message) is
    // out of step with a fresh start here, so the next connection begins with the reset
    // exchange, and until the unit answers it no data frame is sent or taken.
    const bool lost = m_lost;
    const bool timed = m_resetPending && m_frameTimers[0].IsArmed();
    Reinitialise(false, timed);
    m_lost = lost;
    m_streamMode = false;
    m_resetPending = true;
    m_requestOnConnect = true;
    if (!timed)
        StartTimer(0);
    NotifyChannelsReset();
}
