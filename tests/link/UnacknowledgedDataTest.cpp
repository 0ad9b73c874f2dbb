// A unit that stops reading and then goes away, over 127.0.0.1: a message counts as sent only
// once the unit's TCP has acknowledged all of it, and every message it had not acknowledged when
// the connection dropped is reported not delivered. What the unit's TCP took (read plus still
// unread in its socket) is counted at the moment it goes and compared with the reports, on the
// per-channel stream and on frames over the unit's connection. Also: a corrupted message header
// from the unit puts the channel back in step, and the channel delivers again.
#include "LoopbackUnit.h"
#include "StreamPortsFixture.h"
#include "StreamServer.h"
#include "TransportTestSupport.h"
#include "support/HangLimit.h"

#include "link/CommDataLink.h"
#include "link/CommDataLinkChannel.h"
#include "link/CommMonitor.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommTransport.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <thread>

using namespace NTransportTest;

namespace {

constexpr UINT kChannel = 3;
constexpr int kMessages = 300;
// Longer than the delayed acknowledgement of any system, so that what the unit's TCP took has
// been acknowledged to the program's socket by the time the unit goes.
constexpr auto kAcknowledgeSettle = std::chrono::milliseconds(400);

// Bodies of many lengths, some of several segments, each with its number in front.
std::vector<Bytes> MakeBodies() {
    std::vector<Bytes> bodies;
    for (int i = 0; i < kMessages; ++i) {
        Bytes body = Body(40 + static_cast<size_t>(i * 397) % 2600, static_cast<BYTE>(i));
        body[0] = static_cast<BYTE>(i);
        body[1] = static_cast<BYTE>(i >> 8);
        bodies.push_back(std::move(body));
    }
    return bodies;
}

// Where each message ends in the bytes of the stream connection: header and body, back to back.
std::vector<unsigned long long> StreamEnds(const std::vector<Bytes>& bodies) {
    std::vector<unsigned long long> ends;
    unsigned long long at = 0;
    for (const Bytes& body : bodies) {
        at += CCommTransport::kStreamHeader + body.size();
        ends.push_back(at);
    }
    return ends;
}

// Where each message ends in the bytes of the unit's connection, from `start` on: one framed
// packet per segment (length prefix, CRC and frame header, segment).
std::vector<unsigned long long> FrameEnds(const std::vector<Bytes>& bodies, unsigned long long start) {
    constexpr UINT kFrameOverhead = 2 + 4;
    std::vector<unsigned long long> ends;
    unsigned long long at = start;
    for (const Bytes& body : bodies) {
        const auto length = static_cast<UINT>(body.size());
        UINT header = length <= CCommTransport::kSegmentSize ? CCommTransport::kShortHeader
                                                             : CCommTransport::kLongHeader;
        UINT left = length;
        do {
            const UINT piece = std::min(left, CCommTransport::kSegmentSize);
            at += kFrameOverhead + header + piece;
            left -= piece;
            header = 0;
        } while (left > 0);
        ends.push_back(at);
    }
    return ends;
}

struct SOutcome {
    std::vector<int> sent, dropped;
};

// Which messages were reported sent and which not delivered; each at most once.
SOutcome Outcome(const CRecordingTransport& transport, const std::vector<Bytes>& bodies) {
    SOutcome out;
    std::vector<int> reports(bodies.size(), 0);
    const auto take = [&](const std::vector<CRecordingTransport::SCall>& calls, std::vector<int>& into) {
        for (const auto& call : calls) {
            for (size_t i = 0; i < bodies.size(); ++i) {
                if (bodies[i].data() != call.data)
                    continue;
                ++reports[i];
                into.push_back(static_cast<int>(i));
            }
        }
    };
    take(transport.sent, out.sent);
    take(transport.dropped, out.dropped);
    for (size_t i = 0; i < bodies.size(); ++i)
        EXPECT_LE(reports[i], 1) << "message " << i << " reported more than once";
    return out;
}

// None reported sent that the unit's TCP did not take whole; none reported not delivered that
// it did take whole.
void ExpectReportsMatch(const SOutcome& outcome, const std::vector<unsigned long long>& ends,
                        unsigned long long taken) {
    for (int i : outcome.sent)
        EXPECT_LE(ends[i], taken) << "message " << i << " was reported sent and never arrived whole";
    for (int i : outcome.dropped)
        EXPECT_GT(ends[i], taken) << "message " << i << " was reported not delivered and had arrived";
}

size_t CountWrittenAndDropped(const SOutcome& outcome, const std::vector<unsigned long long>& ends,
                              unsigned long long written) {
    size_t n = 0;
    for (int i : outcome.dropped)
        n += ends[i] <= written ? 1 : 0;
    return n;
}

// Turns of the loop without moving the clock, so that no time-out of the link runs.
void TurnFor(int turns) {
    for (int i = 0; i < turns; ++i)
        NPlatform::WaitForEvents(5);
}

class UnacknowledgedDataTest : public CStreamPortsTest {
protected:
    // Once the channel streams, the unit stops reading and the bodies are sent: the program writes
    // what the sockets take and hears the acknowledgements that come.
    void SendToPausedUnit(CRecordingTransport& transport, CStreamServer& unit,
                          const std::vector<Bytes>& bodies) {
        ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && unit.IsConnected(); }));
        unit.PauseReading(true);
        for (const Bytes& body : bodies)
            transport.SendMessage(body[0], body.data(), static_cast<UINT>(body.size()));
        TurnFor(100);
        std::this_thread::sleep_for(kAcknowledgeSettle);
        TurnFor(20);
    }
};

// The unit's side of a channel in packet mode that sends segments exactly as the test makes
// them, right or wrong.
class CRawSegments : public CCommDataLinkChannel {
public:
    CRawSegments(CCommDataLink* link, UINT channel) : CCommDataLinkChannel(link, channel) { Attach(); }
    void Queue(Bytes segment) {
        m_queue.push_back(std::move(segment));
        GetDataLink()->Pump();
    }
    void OnLinkReset() override { m_queue.clear(); }
    void OnSegmentSent() override {
        if (!m_queue.empty())
            m_queue.pop_front();
        m_handedOut = false;
    }
    void OnReceive(const BYTE*, UINT) override {}
    bool HasDataToSend() override { return !m_queue.empty() && !m_handedOut; }
    void GetNextSegment(const BYTE*& header, UINT& headerLength, const BYTE*& data,
                        UINT& dataLength) override {
        header = nullptr;
        headerLength = 0;
        data = m_queue.front().data();
        dataLength = static_cast<UINT>(m_queue.front().size());
        m_handedOut = true;
    }

private:
    std::deque<Bytes> m_queue;
    bool m_handedOut = false;
};

// The program on frames over its TCP medium to a unit played by the test; the channel streams
// are refused, so every channel stays on frames.
class UnacknowledgedFramesTest : public testing::Test {
protected:
    UnacknowledgedFramesTest() {
        m_previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(m_ports.Base());
        m_unit.SetLocal(true);
        PointAtUnit(m_tcp, m_unit);
        m_startup.Bind(m_link);
    }
    ~UnacknowledgedFramesTest() override {
        CCommTransport::SetStreamBasePort(m_previousBase);
        SettleLoop();
    }

    // Announce, connect and the reset exchange, on the fake clock.
    bool BringUp() {
        m_tcp.Start();
        for (int turn = 0; turn < 600; ++turn) {
            if (m_startup.ups > 0 && !m_link.IsResetPending() && !m_unitLink.IsResetPending() &&
                m_tcp.GetState() == CCommPhysicalTCP::STATE_CONNECTED)
                return true;
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            TurnFor(2);
        }
        return false;
    }

    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CLogLines m_log;
    CUnitPorts m_ports{false};
    WORD m_previousBase = 0;
    CLoopbackUnit m_unit;
    CCommDataLink m_unitLink{&m_unit};
    CLoopbackStartup m_startup;
    CCommPhysicalTCP m_tcp{&m_startup};
    CCommDataLink m_link{&m_tcp};
};

} // namespace

TEST_F(UnacknowledgedDataTest, AStreamWhoseUnitStopsReadingReportsWhatItsTcpNeverAcknowledged) {
    CRecordingTransport transport(&m_link, kChannel, true);
    CStreamServer& unit = m_ports[kChannel];
    const std::vector<Bytes> bodies = MakeBodies();
    const std::vector<unsigned long long> ends = StreamEnds(bodies);
    ASSERT_NO_FATAL_FAILURE(SendToPausedUnit(transport, unit, bodies));
    const SOutcome before = Outcome(transport, bodies);
    const unsigned long long written = transport.GetStream()->GetWrittenOnConnection();
    const unsigned long long taken = unit.received.size() + unit.Unread();
    ASSERT_GT(written, taken) << "bytes wait in the program's socket, unacknowledged";
    ASSERT_LT(written, ends.back()) << "and more wait in the stream";
    EXPECT_TRUE(before.dropped.empty());
    ExpectReportsMatch(before, ends, taken);

    // The unit goes with what it never read, and takes no new connection.
    unit.StopListening();
    unit.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return !transport.GetStream()->IsConnected(); }));
    SettleLoop();
    const SOutcome atDrop = Outcome(transport, bodies);
    for (size_t i = 0; i < bodies.size() && ends[i] <= written; ++i) {
        const bool reported =
            std::count(atDrop.sent.begin(), atDrop.sent.end(), static_cast<int>(i)) +
                std::count(atDrop.dropped.begin(), atDrop.dropped.end(), static_cast<int>(i)) ==
            1;
        EXPECT_TRUE(reported) << "message " << i
                              << " was written whole and is reported once the connection went";
    }
    ExpectReportsMatch(atDrop, ends, taken);
    EXPECT_GT(CountWrittenAndDropped(atDrop, ends, written), 0u)
        << "messages written to the socket but never acknowledged are reported not delivered";
    EXPECT_GT(m_log.Count("before the unit acknowledged a block"), 0u);

    // The link goes too: what never reached the socket is reported not delivered as well.
    m_link.ResetLink(true);
    const SOutcome all = Outcome(transport, bodies);
    EXPECT_EQ(all.sent.size() + all.dropped.size(), bodies.size());
    ExpectReportsMatch(all, ends, taken);
    EXPECT_EQ(transport.GetStreamPendingCount(), 0u);
}

TEST_F(UnacknowledgedFramesTest, FramesWhoseUnitStopsReadingReportWhatItsTcpNeverAcknowledged) {
    CRecordingTransport transport(&m_link, kChannel, true);
    ASSERT_TRUE(BringUp());
    ASSERT_FALSE(m_link.IsStreamMode());
    m_unit.PauseReading(true);

    const std::vector<Bytes> bodies = MakeBodies();
    const std::vector<unsigned long long> ends = FrameEnds(bodies, m_tcp.GetWrittenOnConnection());
    // As many as the queue takes, and more as frames go out.
    size_t queued = 0;
    for (int turn = 0; turn < 200; ++turn) {
        while (queued < bodies.size() && !transport.IsQueueFull()) {
            const Bytes& body = bodies[queued++];
            transport.SendMessage(body[0], body.data(), static_cast<UINT>(body.size()));
        }
        TurnFor(1);
    }
    std::this_thread::sleep_for(kAcknowledgeSettle);
    TurnFor(20);
    const unsigned long long written = m_tcp.GetWrittenOnConnection();
    const unsigned long long taken = m_unit.ReadOnConnection() + m_unit.Unread();
    ASSERT_GT(written, taken) << "bytes wait in the program's socket, unacknowledged";
    ASSERT_LT(queued, bodies.size()) << "the sender was held back";
    const SOutcome before = Outcome(transport, bodies);
    EXPECT_TRUE(before.dropped.empty());
    EXPECT_FALSE(before.sent.empty());
    ExpectReportsMatch(before, ends, taken);

    m_unit.StopListening();
    m_unit.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return m_tcp.GetState() != CCommPhysicalTCP::STATE_CONNECTED; }));
    SettleLoop();
    // Everything queued is reported, each message once.
    const SOutcome all = Outcome(transport, bodies);
    EXPECT_EQ(all.sent.size() + all.dropped.size(), queued);
    ExpectReportsMatch(all, ends, taken);
    EXPECT_GT(CountWrittenAndDropped(all, ends, written), 0u)
        << "messages written to the socket but never acknowledged are reported not delivered";
    EXPECT_EQ(transport.GetAwaitingCount(), 0u);
}

TEST_F(UnacknowledgedDataTest, ACorruptedStreamHeaderResetsTheStreamReportsWhatWasInFlightAndDeliversAgain) {
    CRecordingTransport transport(&m_link, kChannel, true);
    CStreamServer& unit = m_ports[kChannel];
    const std::vector<Bytes> bodies = MakeBodies();
    const std::vector<unsigned long long> ends = StreamEnds(bodies);
    ASSERT_NO_FATAL_FAILURE(SendToPausedUnit(transport, unit, bodies));
    const unsigned long long taken = unit.received.size() + unit.Unread();
    ASSERT_GT(transport.GetStream()->GetWrittenOnConnection(), taken);

    // A header that declares four gigabytes: nothing after it can be trusted to be in step.
    unit.SendRaw(Bytes{7, 0xFF, 0xFF, 0xFF, 0xFF});
    ASSERT_TRUE(WaitUntil([&] { return unit.Accepted() == 2 && transport.GetStream()->IsConnected(); }));
    EXPECT_EQ(m_log.Count("stream header refused"), 1u);
    // Every message in flight is reported: delivered when the unit's TCP had it whole.
    const SOutcome all = Outcome(transport, bodies);
    EXPECT_EQ(all.sent.size() + all.dropped.size(), bodies.size());
    ExpectReportsMatch(all, ends, taken);
    EXPECT_FALSE(all.dropped.empty());
    EXPECT_EQ(transport.GetStreamPendingCount(), 0u);

    // Both ends start afresh on the new connection, and messages go both ways again.
    unit.PauseReading(false);
    unit.SendRaw(StreamMessage(8, Body(20)));
    ASSERT_TRUE(WaitUntil([&] { return transport.messages.size() == 1; }));
    EXPECT_EQ(transport.messages[0], (SMessage{8, Body(20), true}));
    const Bytes again = Body(30, 9);
    transport.SendMessage(9, again.data(), static_cast<UINT>(again.size()));
    ASSERT_TRUE(WaitUntil([&] { return unit.received == StreamMessage(9, again); }));
    ASSERT_TRUE(WaitUntil([&] { return transport.sent.size() == all.sent.size() + 1; }));
    EXPECT_EQ(transport.sent.back().data, again.data());
}

TEST_F(UnacknowledgedFramesTest, ACorruptedSegmentHeaderIsAbandonedAndTheChannelDeliversAgain) {
    CRecordingTransport transport(&m_link, kChannel, true);
    CRawSegments unitChannel(&m_unitLink, kChannel);
    ASSERT_TRUE(BringUp());
    const auto shortMessage = [](BYTE id, const Bytes& body) {
        Bytes segment{id};
        segment.insert(segment.end(), body.begin(), body.end());
        return segment;
    };
    const auto run = [&](const std::function<bool()>& done) {
        for (const NHangLimit::CDeadline deadline; !done() && !deadline.Passed();)
            TurnFor(1);
        return done();
    };

    // A first segment whose long header declares some two gigabytes, then a message of one
    // segment: the segment is out of step with what the header declared.
    Bytes corrupt{7, 0xF0, 0xFF, 0xFF, 0x7F};
    const Bytes filler = Body(CCommTransport::kSegmentSize, 3);
    corrupt.insert(corrupt.end(), filler.begin(), filler.end());
    unitChannel.Queue(corrupt);
    unitChannel.Queue(shortMessage(8, Body(20, 8)));
    ASSERT_TRUE(run([&] { return m_log.Count("out of step") == 1; }));
    EXPECT_FALSE(transport.IsReceiving());

    // The next message starts in step, short or of several segments.
    unitChannel.Queue(shortMessage(9, Body(30, 9)));
    ASSERT_TRUE(run([&] { return transport.messages.size() == 1; }));
    EXPECT_EQ(transport.messages[0], (SMessage{9, Body(30, 9), true}));
    const Bytes longBody = Body(1500, 10);
    Bytes first{10, 0xDC, 0x05, 0, 0};
    first.insert(first.end(), longBody.begin(), longBody.begin() + CCommTransport::kSegmentSize);
    unitChannel.Queue(first);
    unitChannel.Queue(Bytes(longBody.begin() + CCommTransport::kSegmentSize, longBody.end()));
    ASSERT_TRUE(run([&] { return transport.messages.size() == 2; }));
    EXPECT_EQ(transport.messages[1], (SMessage{10, longBody, true}));
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTED) << "the link stayed up throughout";
}
