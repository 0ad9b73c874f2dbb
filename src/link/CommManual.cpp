/*
 * Receives status records and calibration readbacks and passes them to a list of sinks; in the
 * other direction it sends commands and calibration bodies. A record is copied to the kept one
 * only when whole, and a joining sink has the kept one replayed to it. Sinks may leave from inside
 * a call, so each dispatch or replay registers itself with the channel while it runs and
 * RemoveSink corrects it. Outgoing bodies stay in a list until the transport reports them sent or
 * dropped, because it is given only their address.
 */
#include "link/CommManual.h"

#include "link/ChannelLog.h"
#include "link/ManualCommand.h"
#include "link/ManualStatus.h"

#include <algorithm>

// A dispatch under way: the index of the sink being called.
class CCommManual::CWalk {
public:
    // Puts itself in front of the walks under way. Nested walks end in reverse order, so the
    // destructor only has to restore the outer one.
    explicit CWalk(CCommManual& channel) : m_channel(channel), m_outer(channel.m_walks) {
        channel.m_walks = this;
    }
    ~CWalk() { m_channel.m_walks = m_outer; }
    CWalk(const CWalk&) = delete;
    CWalk& operator=(const CWalk&) = delete;

    // Signed, because removing the sink at place 0 while it is being called takes the index to -1;
    // the loop's increment then brings it back to 0.
    std::ptrdiff_t index = 0;

private:
    friend class CCommManual;
    CCommManual& m_channel;
    CWalk* m_outer;
};

// A replay under way: its sink, cleared when that sink leaves.
class CCommManual::CReplay {
public:
    CReplay(CCommManual& channel, CManualSnk* sink)
        : target(sink), m_channel(channel), m_outer(channel.m_replays) {
        channel.m_replays = this;
    }
    ~CReplay() { m_channel.m_replays = m_outer; }
    CReplay(const CReplay&) = delete;
    CReplay& operator=(const CReplay&) = delete;

    CManualSnk* target;

private:
    friend class CCommManual;
    CCommManual& m_channel;
    CReplay* m_outer;
};

CManualSnk::~CManualSnk() {
    Detach();
}

void CManualSnk::Attach(CCommManual* channel) {
    // Also done for the same channel: the sink then moves to the end of the list and hears the
    // record again.
    Detach();
    if (channel)
        channel->AddSink(this);
}

void CManualSnk::Detach() {
    if (m_channel)
        m_channel->RemoveSink(this);
}

CCommManual::CCommManual(CCommDataLink* link, std::shared_ptr<void> keepAlive)
    : CCommTransport(link, kChannel, true), m_keepAlive(std::move(keepAlive)) {}

CCommManual::~CCommManual() {
    // Without this a sink that outlives the channel would call RemoveSink on a dead object from
    // its own destructor.
    for (CManualSnk* sink : m_sinks)
        sink->m_channel = nullptr;
}

void CCommManual::AddSink(CManualSnk* sink) {
    if (!sink || std::find(m_sinks.begin(), m_sinks.end(), sink) != m_sinks.end())
        return;
    if (sink->m_channel)
        sink->m_channel->RemoveSink(sink);
    m_sinks.push_back(sink);
    sink->m_channel = this;

    using namespace NManualStatus;
    // Any of the calls may detach or destroy the sink, which clears target, so it is tested before
    // each one. A sink that leaves and rejoins inside a call is served by the inner replay; the
    // outer one stays stopped.
    const CReplay replay(*this, sink);
    if (replay.target)
        sink->OnManualStatusPart1(m_record.data() + kPart1Offset);
    if (replay.target)
        sink->OnManualStatusPart2(m_record.data() + kPart2Offset);
    if (replay.target)
        sink->OnManualStatusPart3(m_record.data() + kPart3Offset);
    if (replay.target)
        sink->OnManualStatusDone();
}

void CCommManual::RemoveSink(CManualSnk* sink) {
    const auto found = std::find(m_sinks.begin(), m_sinks.end(), sink);
    if (found == m_sinks.end())
        return;
    // With sinks A, B, C, D and a walk at index 2 (C), removing A or C makes it 1 and the next
    // step reaches D at 2. Removing D leaves it at 2, and the walk ends.
    const std::ptrdiff_t position = found - m_sinks.begin();
    m_sinks.erase(found);
    sink->m_channel = nullptr;
    // A walk at or past the gap steps back, so that its next step lands on the sink that moved
    // into the gap.
    for (CWalk* walk = m_walks; walk; walk = walk->m_outer)
        if (walk->index >= position)
            --walk->index;
    for (CReplay* replay = m_replays; replay; replay = replay->m_outer)
        if (replay->target == sink)
            replay->target = nullptr;
}

template <class Call> void CCommManual::ForEachSink(Call call) {
    CWalk walk(*this);
    // The size is read again at every step, since a call may add or remove sinks.
    for (; walk.index < static_cast<std::ptrdiff_t>(m_sinks.size()); ++walk.index)
        call(*m_sinks[static_cast<std::size_t>(walk.index)]);
}

void CCommManual::DispatchStatus() {
    using namespace NManualStatus;
    const BYTE* record = m_record.data();
    // One full pass for each part: every sink has had part 1 before the first one gets part 2.
    ForEachSink([&](CManualSnk& sink) { sink.OnManualStatusPart1(record + kPart1Offset); });
    ForEachSink([&](CManualSnk& sink) { sink.OnManualStatusPart2(record + kPart2Offset); });
    ForEachSink([&](CManualSnk& sink) { sink.OnManualStatusPart3(record + kPart3Offset); });
    ForEachSink([](CManualSnk& sink) { sink.OnManualStatusDone(); });
}

void CCommManual::DispatchReadback() {
    // A copy, so that later sinks see the same bytes even if the receive buffer is written during
    // a call.
    const std::array<BYTE, kReadbackSize> readback = m_readback;
    CWalk walk(*this);
    // Each sink gets both calls before the next one is reached. When the sink at place 0 leaves,
    // the index is -1, hence the lower bound in the test below.
    for (; walk.index < static_cast<std::ptrdiff_t>(m_sinks.size()); ++walk.index) {
        CManualSnk* sink = m_sinks[static_cast<std::size_t>(walk.index)];
        sink->OnCalibrationReadback(readback.data());
        // The sink may have left during the first call; its place then holds another one.
        const bool stayed = walk.index >= 0 && walk.index < static_cast<std::ptrdiff_t>(m_sinks.size()) &&
                            m_sinks[static_cast<std::size_t>(walk.index)] == sink;
        if (stayed)
            sink->OnCalibrationAccepted(readback.data() + kAcceptedOffset);
    }
}

bool CCommManual::SendManualCommand(CManualCommand& command) {
    // All checks come before TakeBuffer, because a refused command must still have its bytes for
    // another try.
    if (IsQueueFull() || IsInDoubt(kManualCommand) || !command.OwnsBuffer() || command.HasOverflow())
        return false;
    return SendOwned(kManualCommand, command.TakeBuffer());
}

bool CCommManual::SendCalibrationBlock(const BYTE* block) {
    return SendCopy(kCalibrationBlock, block, kCalibrationBlockSize);
}

bool CCommManual::SendCalPointType0(const BYTE* point) {
    return SendCopy(kCalPointType0, point, kCalPointSize);
}

bool CCommManual::SendCalPointType1(const BYTE* point) {
    return SendCopy(kCalPointType1, point, kCalPointSize);
}

bool CCommManual::SendCalPointType2(const BYTE* point) {
    return SendCopy(kCalPointType2, point, kCalPointSize);
}

bool CCommManual::SendServoItem(const BYTE* item) {
    return SendCopy(kServoItem, item, kServoItemSize);
}

bool CCommManual::SendCopy(BYTE id, const BYTE* data, UINT length) {
    if (!data)
        return false;
    return SendOwned(id, std::vector<BYTE>(data, data + length));
}

bool CCommManual::SendOwned(BYTE id, std::vector<BYTE> bytes) {
    // An empty body is not held: it goes out with a null pointer, which ReleaseSent ignores.
    if (bytes.empty())
        return SendMessage(id, nullptr, 0);
    // Kept before sending: the transport may report the message sent or dropped at once.
    m_sent.push_back(std::move(bytes));
    // The address passed on is the key by which ReleaseSent finds the body again. The body may be
    // gone when SendMessage returns, so it is not used after the call.
    const std::vector<BYTE>& body = m_sent.back();
    return SendMessage(id, body.data(), static_cast<UINT>(body.size()));
}

void CCommManual::ReleaseSent(BYTE id, const BYTE* data) {
    if (id < kManualCommand || id > kServoItem || !data)
        return;
    // Matched by address and not by id, since several bodies with the same id can be waiting.
    const auto found = std::find_if(m_sent.begin(), m_sent.end(),
                                    [&](const std::vector<BYTE>& body) { return body.data() == data; });
    if (found != m_sent.end())
        m_sent.erase(found);
}

void CCommManual::OnMessageSent(BYTE id, const BYTE* data, UINT /*length*/) {
    ReleaseSent(id, data);
}

void CCommManual::OnMessageDropped(BYTE id, const BYTE* data, UINT /*length*/) {
    ReleaseSent(id, data);
}

bool CCommManual::IsSafeToRepeat(BYTE id) const {
    return id != kManualCommand && id != kCalPointType0 && id != kCalPointType1 && id != kCalPointType2 &&
           id != kServoItem;
}

BYTE* CCommManual::GetReceiveBuffer(BYTE id, UINT length) {
    // The record is taken into a buffer of its own and copied when whole, so that a record cut
    // off by a link reset never shows half old, half new.
    if (id == kManualStatus) {
        if (length == m_receive.size())
            return m_receive.data();
        NChannelLog::RecordLengthRefused(kChannel, id, length, static_cast<UINT>(m_receive.size()));
        return nullptr;
    }
    // Received in place, unlike the record: the readback is neither replayed nor handed out
    // between messages.
    if (id == kCalibrationReadback) {
        if (length == kReadbackSize)
            return m_readback.data();
        NChannelLog::RecordLengthRefused(kChannel, id, length, kReadbackSize);
    }
    return nullptr;
}

void CCommManual::OnMessage(BYTE id, BYTE* buffer, UINT length) {
    if (id != kManualStatus && id != kCalibrationReadback)
        return;
    // Only the empty body is logged here; other wrong lengths were logged when GetReceiveBuffer
    // refused them.
    if (length == 0)
        NChannelLog::RecordLengthRefused(kChannel, id, length,
                                         id == kManualStatus ? NManualStatus::kSize : kReadbackSize);
    if (id == kCalibrationReadback) {
        if (buffer == m_readback.data() && length == kReadbackSize)
            DispatchReadback();
        return;
    }
    if (buffer != m_receive.data() || length != m_receive.size())
        return;
    m_record = m_receive;
    DispatchStatus();
    if (m_hasRecord)
        return;
    // Set after the dispatch, so the sinks have had the first record before NotifyReady runs, and
    // it runs for that record only.
    m_hasRecord = true;
    NotifyReady();
}
