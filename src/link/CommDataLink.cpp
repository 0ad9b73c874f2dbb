#include "link/CommDataLink.h"

#include "link/CommDataLinkChannel.h"
#include "link/CommMonitor.h"
#include "link/Crc16.h"

#include <cassert>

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
    SendControl(kPoll, EPacket::Control);
    StopTimer(kKeepAliveTimer);
    StartTimer(kPollTimer);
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
        SendControl(kResetRequest, EPacket::Control);
        StartTimer(0);
        return;
    }
    // A poll only checks that the medium still moves packets; it is the answer to an idle link,
    // never to frames that are still unacknowledged, or those would wait for ever.
    if (m_lastSentControl && m_outstanding == 0) {
        CancelPhysicalSend();
        SendControl(kPoll, EPacket::Control);
        StartTimer(kPollTimer);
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
    if (!IsBusy() && !m_deferredReset && SendNext())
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
        SendFrame(sequence);
        return true;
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
        // The medium cuts a longer packet; the transport's segments always fit.
        assert(frame.headerLength + frame.dataLength <= kMaxPayload);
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
        return true;
    }
    return false;
}

void CCommDataLink::SendFrame(UINT sequence) {
    CCommPhysical* physical = GetPhysical();
    if (!physical)
        return;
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
    physical->Send(frame.prefix.data(), kPrefixSize, piece1, length1, piece2, length2);
}

void CCommDataLink::SendControl(WORD header, EPacket kind) {
    CCommPhysical* physical = GetPhysical();
    if (!physical)
        return;
    SInFlight& packet = PushInFlight(kind, m_fill);
    PutWord(packet.prefix.data() + 2, header);
    const WORD crc = physical->NoCrc() ? 0 : NCrc16::Compute(packet.prefix.data() + 2, 2);
    PutWord(packet.prefix.data(), crc);
    m_lastSentControl = true;
    physical->Send(packet.prefix.data(), kPrefixSize, nullptr, 0, nullptr, 0);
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
            ReportLinkUp();
        } else if (resetRequest) {
            // Both ends asked at once: each one's request resets the other, so both now start
            // from sequence 0 and the link is up; dropping it would leave both waiting for an
            // acknowledge that never comes.
            ResetLink(true);
            SendControl(kResetAcknowledge, EPacket::Control);
            ReportLinkUp();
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
    ResetLink(false);
    // Pending before the channels hear of the reset, so that whatever they queue from there
    // waits behind the request.
    m_resetPending = true;
    SendControl(kResetRequest, EPacket::Control);
    StartTimer(0);
    NotifyChannelsReset();
    if (CCommPhysical* physical = GetPhysical())
        physical->Restart();
}

void CCommDataLink::ResetLink(bool notifyChannels) {
    CancelPhysicalSend();
    DropReceived();
    StopAllTimers();
    m_resetPending = false;
    m_deferredReset = false;
    ClearFrames();
    m_ackSent = true;
    m_lastServed = kChannelCount - 1;
    m_expiryCount = 0;
    m_lost = false;
    ++m_resetGeneration;
    if (notifyChannels)
        NotifyChannelsReset();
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
    ReportLinkUp();
}

void CCommDataLink::OnConnected() {
    for (UINT number = 0; number < kChannelCount; ++number) {
        if (CCommDataLinkChannel* channel = m_channels[number])
            channel->OnPhysicalConnected();
    }
}

void CCommDataLink::OnDisconnected() {
    // The channels drop what they queued, so the frames that point into it must go as well:
    // sending them again after the reconnect would read freed buffers. A reset request still
    // pending stays pending (its timer repeats it over the new connection), and a link the
    // monitor gave up stays given up.
    const bool resetPending = m_resetPending;
    const bool lost = m_lost;
    ResetLink(false);
    m_lost = lost;
    m_streamMode = false;
    if (resetPending) {
        m_resetPending = true;
        StartTimer(0);
    }
    NotifyChannelsReset();
}
