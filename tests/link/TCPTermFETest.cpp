// Per-channel streams over real TCP on 127.0.0.1: connecting and reconnecting, bytes both
// ways, partial writes, many streams at once, and the transport in stream mode on top.
#include "link/TCPTermFE.h"
#include "LoopbackUnit.h"
#include "SelfConnectingNamespace.h"
#include "StreamPortsFixture.h"
#include "StreamServer.h"
#include "TransportTestSupport.h"
#include "link/CommDataLink.h"
#include "link/CommMonitor.h"
#include "link/CommPhysicalLocalBase.h"
#include "link/CommTransport.h"
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <net/if.h>
#include <sched.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace NTransportTest;

namespace {

// Keeps what a stream reports, so that tests can wait on totals and compare them after the loop
// has turned. Reports are only counted or appended; a test that has to act during a report sets
// onReceive.
class CRecordingObserver : public CTCPTermFE::CObserver {
public:
    // The bytes are copied first and the hook runs last. So a hook sees `received` with the new
    // piece already in it, and a hook that deletes the stream leaves nothing here that still reads
    // `data`.
    void OnReceive(const BYTE* data, UINT length) override {
        received.insert(received.end(), data, data + length);
        if (onReceive)
            onReceive();
    }
    void OnConnected() override { ++connected; }
    void OnDisconnected() override { ++disconnected; }
    void OnSocketFailed(int) override { ++socketFailed; }
    void OnError(const CStr& text) override { errors.emplace_back(text.GetNarrow()); }

    Bytes received;
    int connected = 0, disconnected = 0, socketFailed = 0;
    std::vector<std::string> errors;
    std::function<void()> onReceive;
};

CStr Loopback() {
    return CStr(u"127.0.0.1");
}

Bytes Text(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

// Listens and returns the port in one expression, so that a member initializer can start the
// server before the stream that needs its port is built. The server is already bound when
// constructed, so the number is known by then.
WORD ListenOn(CStreamServer& server) {
    server.Listen();
    return server.Port();
}

// A stream to a listening server, connecting, with an observer that was attached first.
struct SWatchedStream {
    // The body runs once all members exist, so the observer can be attached although it is
    // declared after the stream. Attaching comes before Connect so that the first connection is
    // counted as a report and not as the immediate call a late observer gets.
    SWatchedStream() {
        stream.AddObserver(&observer);
        stream.Connect();
    }
    // Must stay declared before `stream`, whose initializer listens on this server and reads its
    // port.
    CStreamServer server;
    CTCPTermFE stream{Loopback(), ListenOn(server)};
    CRecordingObserver observer;
};

class TCPTermFETest : public testing::Test {
protected:
    // Runs after the streams and servers local to the test body are gone, while the fake clock and
    // the log lines still exist. What is left in the message loop is dealt with here and does not
    // run into the next test.
    void TearDown() override { SettleLoop(); }

    // Moves the fake clock and then runs the timers that have come due. Whatever a timer starts,
    // such as a connect, still needs the loop to turn, so callers follow this with SettleLoop or
    // WaitUntil.
    void Advance(DWORD ms) {
        m_clock.Advance(ms);
        NPlatform::RunDueTimers();
    }

    // Declared before the scoped clock, which refers to it, so it is also destroyed after it.
    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    CLogLines m_log;
};

} // namespace

// Each of the first twenty streams has a message number of its own, 1144 plus its index, and later
// ones share 1164. The numbers are counted across the process, so the test needs no other stream
// alive when it starts. Nothing is connected: port 1 is only a filler for the constructor.
TEST_F(TCPTermFETest, MessageNumbersRunFrom1144To1163ThenShare1164AndComeBack) {
    std::vector<std::unique_ptr<CTCPTermFE>> streams;
    for (int i = 0; i < 22; ++i)
        streams.push_back(std::make_unique<CTCPTermFE>(Loopback(), 1));
    EXPECT_EQ(streams[0]->GetMessageNumber(), 1144u);
    EXPECT_EQ(streams[19]->GetMessageNumber(), 1163u);
    EXPECT_EQ(streams[20]->GetMessageNumber(), 1164u);
    EXPECT_EQ(streams[21]->GetMessageNumber(), 1164u);
    // Index 4 held 1144 + 4 = 1148. Deleting that stream gives the number back, and the next
    // stream takes it although two others are still on the shared 1164.
    streams[4].reset();
    EXPECT_EQ(std::make_unique<CTCPTermFE>(Loopback(), 1)->GetMessageNumber(), 1148u);
}

TEST_F(TCPTermFETest, ConnectsAndCarriesBytesBothWays) {
    CStreamServer server;
    server.Listen();
    CTCPTermFE stream(Loopback(), server.Port());
    CRecordingObserver observer;
    stream.AddObserver(&observer);
    EXPECT_FALSE(stream.IsConnected());
    EXPECT_EQ(observer.connected, 0);

    stream.Connect();
    // Both ends are waited for, because TCP can complete the connect for the client before the
    // server has taken the connection from its listen queue.
    ASSERT_TRUE(WaitUntil([&] { return observer.connected == 1 && server.IsConnected(); }));
    EXPECT_TRUE(stream.IsConnected());

    const Bytes hello = Text("hello");
    EXPECT_TRUE(stream.Send(hello.data(), 5));
    ASSERT_TRUE(WaitUntil([&] { return server.received.size() == 5; }));
    EXPECT_EQ(server.received, hello);

    server.SendRaw(Text("world!"));
    ASSERT_TRUE(WaitUntil([&] { return observer.received.size() == 6; }));
    EXPECT_EQ(observer.received, Text("world!"));
    EXPECT_EQ(stream.GetPendingBytes(), 0u);
}

TEST_F(TCPTermFETest, ARefusedConnectIsTriedAgainOnTheConnectTimerAndLoggedOnce) {
    // Bound but not listening: the port number is held for this test, and connects to it are
    // refused.
    CStreamServer server;
    ASSERT_TRUE(server.IsBound());
    CTCPTermFE stream(Loopback(), server.Port());
    CRecordingObserver observer;
    stream.AddObserver(&observer);

    stream.Connect();
    SettleLoop();
    EXPECT_FALSE(stream.IsConnected());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_EQ(m_log.Count("Connect - "), 1u);

    // Each expiry of the connect timer tries again; a unit that keeps refusing is not
    // logged again.
    Advance(CTCPTermFE::kConnectWaitMs);
    SettleLoop();
    EXPECT_FALSE(stream.IsConnected());
    // Half a wait more must not add a log line either. The full wait after Listen below then
    // covers whatever is left of the current one.
    Advance(CTCPTermFE::kConnectWaitMs / 2);
    SettleLoop();
    EXPECT_EQ(m_log.Count("Connect - "), 1u);

    server.Listen();
    Advance(CTCPTermFE::kConnectWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return stream.IsConnected() && server.IsConnected(); }));
    EXPECT_EQ(observer.connected, 1);
    // Refused tries never reach accept, so the connection made after Listen is the only one
    // counted.
    EXPECT_EQ(server.Accepted(), 1);
}

// Send works before Connect: the block is held in the stream, its 5 bytes show up as pending, and
// they are written without a second Send once the connection stands.
TEST_F(TCPTermFETest, ABlockQueuedWhileNotConnectedIsWrittenOnceConnected) {
    CStreamServer server;
    server.Listen();
    CTCPTermFE stream(Loopback(), server.Port());
    const Bytes early = Text("early");
    stream.Send(early.data(), 5);
    EXPECT_EQ(stream.GetPendingBytes(), 5u);

    stream.Connect();
    ASSERT_TRUE(WaitUntil([&] { return server.received.size() == 5; }));
    EXPECT_EQ(server.received, early);
    EXPECT_EQ(stream.GetPendingBytes(), 0u);
}

// The test never advances the clock, so the second connection cannot be left to the connect timer.
// The observer sees a full cycle: connected, disconnected once, connected again.
TEST_F(TCPTermFETest, AConnectionClosedByTheUnitIsMadeAgainAtOnce) {
    SWatchedStream w;
    ASSERT_TRUE(WaitUntil([&] { return w.observer.connected == 1 && w.server.IsConnected(); }));

    w.server.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return w.observer.connected == 2 && w.server.Accepted() == 2; }));
    EXPECT_EQ(w.observer.disconnected, 1);
    EXPECT_TRUE(w.stream.IsConnected());
}

TEST_F(TCPTermFETest, CloseLeavesTheStreamClosedUntilTheNextConnect) {
    SWatchedStream w;
    ASSERT_TRUE(WaitUntil([&] { return w.observer.connected == 1 && w.server.IsConnected(); }));

    w.stream.Close();
    // Checked without turning the loop, so Close has to tell its observers before it returns.
    EXPECT_EQ(w.observer.disconnected, 1);
    EXPECT_FALSE(w.stream.IsOpen());
    ASSERT_TRUE(WaitUntil([&] { return !w.server.IsConnected(); }));
    // Five full waits pass and the server still counts one connection: a deliberate Close also
    // ends the retries, unlike a connection lost to the unit.
    Advance(5 * CTCPTermFE::kConnectWaitMs);
    SettleLoop();
    EXPECT_EQ(w.server.Accepted(), 1);
    // A second Close has nobody to tell.
    w.stream.Close();
    EXPECT_EQ(w.observer.disconnected, 1);

    w.stream.Connect();
    ASSERT_TRUE(WaitUntil([&] { return w.observer.connected == 2 && w.server.Accepted() == 2; }));
}

// Adding the same observer twice must not double its calls, and adding null is ignored. A doubled
// entry would show as two connects, or as \"abab\" where \"ab\" was sent.
TEST_F(TCPTermFETest, AnObserverAddedWhileConnectedIsToldAtOnceAndEachObserverOnlyOnce) {
    CStreamServer server;
    server.Listen();
    CTCPTermFE stream(Loopback(), server.Port());
    CRecordingObserver early, late;
    stream.AddObserver(&early);
    stream.AddObserver(&early);
    stream.AddObserver(nullptr);
    stream.Connect();
    ASSERT_TRUE(WaitUntil([&] { return early.connected == 1; }));

    // The stream is already connected, so the call comes from inside AddObserver; the count is
    // checked with no turn of the loop between.
    stream.AddObserver(&late);
    EXPECT_EQ(late.connected, 1);

    server.SendRaw(Text("ab"));
    ASSERT_TRUE(WaitUntil([&] { return late.received.size() == 2; }));
    EXPECT_EQ(early.received, Text("ab"));

    stream.RemoveObserver(&early);
    server.SendRaw(Text("c"));
    // Waiting for the third byte at `late` proves that the delivery took place, so the unchanged
    // bytes of `early` show the removal and not just a check made too soon.
    ASSERT_TRUE(WaitUntil([&] { return late.received.size() == 3; }));
    EXPECT_EQ(early.received, Text("ab"));
}

// With the server not reading, 6 MiB is meant to be more than the socket takes at once, so the
// stream must keep the rest and go on when there is room. The small block queued behind it must
// wait its turn and not slip in between two parts of the big one.
TEST_F(TCPTermFETest, BlocksWrittenInPartsArriveWholeAndInOrder) {
    CStreamServer server;
    server.Listen();
    CTCPTermFE stream(Loopback(), server.Port());
    stream.Connect();
    ASSERT_TRUE(WaitUntil([&] { return stream.IsConnected() && server.IsConnected(); }));

    server.PauseReading(true);
    const Bytes big = Body(6 * 1024 * 1024, 3);
    const Bytes small = Text("tail");
    stream.Send(big.data(), static_cast<UINT>(big.size()));
    stream.Send(small.data(), 4);
    SettleLoop();
    EXPECT_GT(stream.GetPendingBytes(), 0u);

    server.PauseReading(false);
    ASSERT_TRUE(WaitUntil([&] {
        // Each check also reads again, so progress does not hang on a read report alone.
        server.PauseReading(false);
        return server.received.size() == big.size() + 4;
    }));
    // Compares only the length of the big block. The wait above has already made sure that exactly
    // four more bytes follow.
    EXPECT_TRUE(std::equal(big.begin(), big.end(), server.received.begin()));
    EXPECT_EQ(Bytes(server.received.end() - 4, server.received.end()), small);
}

// A block partly written when the connection goes is given up, since its remainder would reach the
// unit as bytes without a beginning. A block not yet begun is kept and goes out whole on the next
// connection.
TEST_F(TCPTermFETest, ABlockCutOffByALostConnectionIsNotContinuedOnTheNextOne) {
    SWatchedStream w;
    ASSERT_TRUE(WaitUntil([&] { return w.stream.IsConnected() && w.server.IsConnected(); }));

    w.server.PauseReading(true);
    const Bytes big = Body(6 * 1024 * 1024, 3);
    w.stream.Send(big.data(), static_cast<UINT>(big.size()));
    SettleLoop();
    // The two checks together show that the block is under way: something is still pending, but
    // less than the whole. They must come before the next Send, which adds its own 4 bytes to the
    // count.
    ASSERT_GT(w.stream.GetPendingBytes(), 0u);
    ASSERT_LT(w.stream.GetPendingBytes(), big.size());
    const Bytes next = Text("next");
    w.stream.Send(next.data(), 4);

    // The unit drops the connection with the block half read.
    w.server.CloseConnection();
    // The pause outlives a connection, so it has to be lifted or the server would never read from
    // the next one.
    w.server.PauseReading(false);
    // The server empties `received` on each accept, so only bytes of the second connection count.
    // The test is for at least 4, so that a wrongly continued big block ends the wait and fails
    // the comparison below instead of running into the time limit.
    ASSERT_TRUE(WaitUntil([&] { return w.server.Accepted() == 2 && w.server.received.size() >= 4; }));
    SettleLoop();
    EXPECT_EQ(w.server.received, next);
}

TEST_F(TCPTermFETest, AnObserverMayDeleteTheStreamFromItsCall) {
    CStreamServer server;
    server.Listen();
    auto stream = std::make_unique<CTCPTermFE>(Loopback(), server.Port());
    CRecordingObserver first, second;
    // Destroys the stream while it is still handing the bytes to its observers. The stream must
    // notice this and stop: `second` comes later in the list and must get nothing.
    first.onReceive = [&] { stream.reset(); };
    stream->AddObserver(&first);
    stream->AddObserver(&second);
    stream->Connect();
    ASSERT_TRUE(WaitUntil([&] { return first.connected == 1 && server.IsConnected(); }));

    server.SendRaw(Text("x"));
    ASSERT_TRUE(WaitUntil([&] { return !stream; }));
    EXPECT_TRUE(second.received.empty());
}

TEST_F(TCPTermFETest, FourUnitsWithAllTheirChannelsRunAtOnce) {
    // Four units of six channels each. That is more than the twenty message numbers of their own,
    // so the last four streams run on the shared one.
    constexpr int kStreams = 24;
    std::vector<std::unique_ptr<CStreamServer>> servers;
    std::vector<std::unique_ptr<CTCPTermFE>> streams;
    std::vector<std::unique_ptr<CRecordingObserver>> observers;
    for (int i = 0; i < kStreams; ++i) {
        servers.push_back(std::make_unique<CStreamServer>());
        servers.back()->Listen();
        streams.push_back(std::make_unique<CTCPTermFE>(Loopback(), servers.back()->Port()));
        observers.push_back(std::make_unique<CRecordingObserver>());
        streams.back()->AddObserver(observers.back().get());
        streams.back()->Connect();
    }
    ASSERT_TRUE(WaitUntil([&] {
        for (int i = 0; i < kStreams; ++i)
            if (!streams[i]->IsConnected() || !servers[i]->IsConnected())
                return false;
        return true;
    }));
    // Confirms that streams 20 to 23 share a number, so the exchange below also checks that a
    // socket event on it reaches the right stream.
    EXPECT_EQ(streams[20]->GetMessageNumber(), streams[23]->GetMessageNumber());

    for (int i = 0; i < kStreams; ++i) {
        // The first byte names the stream and the second the direction, 0xAA to the unit and 0x55
        // from it, so bytes that ended up on a wrong stream or were echoed back would show.
        const Bytes out{static_cast<BYTE>(i), 0xAA};
        streams[i]->Send(out.data(), 2);
        servers[i]->SendRaw({static_cast<BYTE>(i), 0x55});
    }
    ASSERT_TRUE(WaitUntil([&] {
        for (int i = 0; i < kStreams; ++i)
            if (servers[i]->received.size() < 2 || observers[i]->received.size() < 2)
                return false;
        return true;
    }));
    for (int i = 0; i < kStreams; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(servers[i]->received, (Bytes{static_cast<BYTE>(i), 0xAA}));
        EXPECT_EQ(observers[i]->received, (Bytes{static_cast<BYTE>(i), 0x55}));
        // A second connect here would mean that some connection was lost and made again while the
        // others were busy.
        EXPECT_EQ(observers[i]->connected, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The transport on its stream

namespace {

// Counts how often the link reports itself up, which lets a test tell one report from repeated
// ones.
class CCountingMonitor : public CCommMonitor {
public:
    explicit CCountingMonitor(CCommDataLink* link) : CCommMonitor(link) { Attach(); }
    void OnLinkUp() override { ++ups; }
    bool OnLinkLost(DWORD) override { return false; }
    int ups = 0;
};

// Six listening ports at consecutive numbers stand in for the unit, and the transport's base port
// points at them. That base is shared by all transports, so transports must be created after SetUp
// and the old value put back afterwards. If no run of free ports is found, the assertion in SetUp
// keeps the test body from running.
class TransportStreamTest : public TCPTermFETest {
protected:
    void SetUp() override { ASSERT_TRUE(m_streamBase.PointAt(m_ports)); }
    // The base port goes back first, then the inherited step settles the loop. After a failed
    // SetUp, Restore does nothing, as no base was changed.
    void TearDown() override {
        m_streamBase.Restore();
        TCPTermFETest::TearDown();
    }

    // The order matters: the link is built on the medium and the monitor on the link, so they are
    // destroyed the other way round. A test's own transport is local to its body and goes before
    // all of them.
    CUnitPorts m_ports;
    CStreamBasePort m_streamBase;
    CNetPhysical m_physical;
    CCommDataLink m_link{&m_physical};
    CCountingMonitor m_monitor{&m_link};
};

} // namespace

TEST_F(TransportStreamTest, TheChannelsStreamGoesToBasePlusChannelAndSwitchesTheLinkToStreamMode) {
    EXPECT_EQ(CTCPTermFE::kBasePort, 51000);
    CRecordingTransport transport(&m_link, 2, true);
    ASSERT_NE(transport.GetStream(), nullptr);
    // Channel 2 takes the third port of the run: with a base of 40000 it would be 40002.
    EXPECT_EQ(transport.GetStream()->GetPort(), m_ports.Base() + 2);
    EXPECT_TRUE(transport.IsConnectStarted());
    EXPECT_FALSE(m_link.IsStreamMode());

    // One connected channel is enough to put the whole link in stream mode; the other five ports
    // have no connection here.
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode(); }));
    EXPECT_TRUE(m_ports[2].IsConnected());
    EXPECT_FALSE(transport.IsConnectStarted());
    EXPECT_EQ(m_monitor.ups, 1);
}

// On the stream a message is its identifier, a four-byte length and the body, so 3000 bytes travel
// as 3005. The three messages sent here make 3005 + 5 + 1505 = 4515 bytes, compared as one run to
// prove order and boundaries.
TEST_F(TransportStreamTest, MessagesTravelBothWaysOnTheStream) {
    CRecordingTransport transport(&m_link, 3, true);
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && m_ports[3].IsConnected(); }));

    const Bytes body = Body(3000);
    ASSERT_TRUE(transport.SendMessage(9, body.data(), 3000));
    // Sent only once the unit's TCP has acknowledged it all, never from inside SendMessage.
    EXPECT_TRUE(transport.sent.empty());
    ASSERT_TRUE(WaitUntil([&] { return transport.sent.size() == 1; }));
    // Compares pointers, not contents: the transport reports the caller's own buffer, so the
    // caller has to keep it alive until this report.
    EXPECT_EQ(transport.sent[0].data, body.data());
    ASSERT_TRUE(transport.SendMessage(0, nullptr, 0));
    // A length with no data makes the transport ask for the body while sending. The expected bytes
    // count up from the identifier and wrap at 256: byte 0 is 12, byte 243 is 255, byte 244 is 0.
    ASSERT_TRUE(transport.SendMessage(12, nullptr, 1500));

    Bytes expected = StreamMessage(9, body);
    const Bytes empty = StreamMessage(0, {});
    EXPECT_EQ(empty.size(), 5u);
    expected.insert(expected.end(), empty.begin(), empty.end());
    Bytes produced(1500);
    for (UINT i = 0; i < 1500; ++i)
        produced[i] = static_cast<BYTE>(12 + i);
    const Bytes third = StreamMessage(12, produced);
    expected.insert(expected.end(), third.begin(), third.end());
    ASSERT_TRUE(WaitUntil([&] { return m_ports[3].received.size() == expected.size(); }));
    EXPECT_EQ(m_ports[3].received, expected);
    // Every buffer lent out for a produced body must have been given back by now.
    EXPECT_TRUE(transport.lent.empty());
    ASSERT_TRUE(WaitUntil([&] { return transport.sent.size() == 3; }));
    EXPECT_TRUE(transport.dropped.empty());

    // The unit's answer arrives with its header split over two reads.
    const Bytes answer = StreamMessage(11, Body(40));
    // Three bytes are the identifier and two of the four length bytes, so the length cannot be
    // known yet and no message may be reported. The parser has to keep the piece until the rest
    // comes.
    m_ports[3].SendRaw(Bytes(answer.begin(), answer.begin() + 3));
    SettleLoop();
    EXPECT_TRUE(transport.messages.empty());
    m_ports[3].SendRaw(Bytes(answer.begin() + 3, answer.end()));
    const Bytes zero = StreamMessage(13, {});
    m_ports[3].SendRaw(zero);
    ASSERT_TRUE(WaitUntil([&] { return transport.messages.size() == 2; }));
    EXPECT_EQ(transport.messages[0], (SMessage{11, Body(40), true}));
    // A message of length zero ends with its header. It must be reported right away, not held
    // until more bytes arrive.
    EXPECT_EQ(transport.messages[1], (SMessage{13, {}, false}));
}

TEST_F(TransportStreamTest, MessagesQueuedForFramesMoveToTheStreamWhenItConnects) {
    CRecordingTransport transport(&m_link, 4, true);
    const Bytes a = Body(2000, 1), b = Body(10, 2);
    transport.SendMessage(1, a.data(), 2000);
    transport.SendMessage(2, b.data(), 10);
    transport.SendMessage(3, nullptr, 0);
    // Sending in frames has begun, but this medium never brings an acknowledgement, so all three
    // messages still count as queued.
    EXPECT_GT(m_physical.sends, 0);
    EXPECT_EQ(transport.GetQueuedCount(), 3u);

    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && transport.sent.size() == 3; }));
    EXPECT_EQ(transport.GetQueuedCount(), 0u);
    // The first message is expected complete with its header, although part of it went out in
    // frames: moving to the stream starts it from its first byte. The order of the queue is kept.
    Bytes expected = StreamMessage(1, a);
    for (const Bytes& form : {StreamMessage(2, b), StreamMessage(3, {})})
        expected.insert(expected.end(), form.begin(), form.end());
    ASSERT_TRUE(WaitUntil([&] { return m_ports[4].received.size() == expected.size(); }));
    EXPECT_EQ(m_ports[4].received, expected);
    EXPECT_EQ(transport.sent[0].data, a.data());
    EXPECT_TRUE(transport.dropped.empty());
}

TEST_F(TransportStreamTest, ALinkResetClosesAndReconnectsTheStreamAndForgetsUnwrittenBytes) {
    CRecordingTransport transport(&m_link, 5, true);
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && m_ports[5].IsConnected(); }));
    EXPECT_EQ(m_ports[5].Accepted(), 1);

    // Half a message from the unit is cut off by the reset.
    const Bytes half = StreamMessage(7, Body(100));
    m_ports[5].SendRaw(Bytes(half.begin(), half.begin() + 50));
    // The 50 bytes are the 5-byte header and 45 of the 100 body bytes, which leaves the channel in
    // the middle of a message.
    ASSERT_TRUE(WaitUntil([&] { return transport.IsReceiving(); }));

    m_link.ResetLink(true);
    EXPECT_TRUE(transport.IsConnectStarted());
    // The cut-off message is reported as aborted from inside ResetLink, before the loop turns, so
    // its owner learns that the remaining 55 bytes will not come.
    ASSERT_EQ(transport.aborted.size(), 1u);
    EXPECT_EQ(transport.aborted[0].id, 7);
    EXPECT_EQ(transport.GetStream()->GetPendingBytes(), 0u);
    ASSERT_TRUE(
        WaitUntil([&] { return m_ports[5].Accepted() == 2 && transport.GetStream()->IsConnected(); }));
    EXPECT_FALSE(transport.IsConnectStarted());

    const Bytes whole = StreamMessage(8, Body(20));
    m_ports[5].SendRaw(whole);
    ASSERT_TRUE(WaitUntil([&] { return transport.messages.size() == 1; }));
    // Had the old state survived, these bytes would have been taken as the missing end of message
    // 7.
    EXPECT_EQ(transport.messages[0], (SMessage{8, Body(20), true}));
}

// With the last argument false the stream exists but does not connect by itself. The medium's
// connect report starts it, and a repeated report must not disturb a stream that is already up.
TEST_F(TransportStreamTest, AStreamNotStartedAtCreationConnectsWhenTheMediumDoes) {
    CRecordingTransport startup(&m_link, 0, false);
    ASSERT_NE(startup.GetStream(), nullptr);
    SettleLoop();
    EXPECT_FALSE(startup.IsConnectStarted());
    EXPECT_EQ(m_ports[0].Accepted(), 0);

    m_physical.Connected();
    EXPECT_TRUE(startup.IsConnectStarted());
    ASSERT_TRUE(WaitUntil([&] { return startup.GetStream()->IsConnected() && m_ports[0].IsConnected(); }));
    // Another connect of the medium leaves a connected stream alone.
    m_physical.Connected();
    SettleLoop();
    EXPECT_EQ(m_ports[0].Accepted(), 1);
}

TEST_F(TransportStreamTest, AStreamMessageCountsAsSentOnlyOnceWrittenAndIsDroppedWhenTheLinkResetsFirst) {
    CRecordingTransport transport(&m_link, 3, true);
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && m_ports[3].IsConnected(); }));
    // The unit stops reading, so the socket fills and the stream has to hold the rest.
    m_ports[3].PauseReading(true);
    // 400 bodies of 65536 bytes are 26,214,400 bytes, chosen to be far more than the socket
    // buffers hold while the unit is not reading. All sends use the one `body`, which stays alive
    // to the end of the test.
    constexpr int kMessages = 400;
    const Bytes body = Body(64 * 1024);
    for (int i = 0; i < kMessages; ++i)
        ASSERT_TRUE(transport.SendMessage(static_cast<BYTE>(i), body.data(), static_cast<UINT>(body.size())));
    const size_t sentBefore = transport.sent.size();
    ASSERT_LT(sentBefore, static_cast<size_t>(kMessages)) << "the socket cannot have taken 25 MB";
    // Each message is either reported as sent or still pending, with none lost or counted twice.
    EXPECT_EQ(transport.GetStreamPendingCount(), kMessages - sentBefore);
    for (size_t i = 0; i < sentBefore; ++i)
        EXPECT_EQ(transport.sent[i].id, static_cast<BYTE>(i)) << "reported in order";

    // The link goes before the rest is written: every message not written whole is reported.
    m_link.ResetLink(true);
    // No turn of the loop lies between the reset and this check, so the drops are reported from
    // within ResetLink. Sent and dropped together must again give all 400.
    EXPECT_EQ(transport.sent.size() + transport.dropped.size(), static_cast<size_t>(kMessages));
    EXPECT_GT(transport.dropped.size(), 0u);
    EXPECT_EQ(transport.GetStreamPendingCount(), 0u);
    // Messages are written in order, so the dropped ones follow directly on the sent ones.
    // Identifiers are single bytes and wrap: had 300 been sent, the first one dropped would carry
    // 300 - 256 = 44.
    for (size_t i = 0; i < transport.dropped.size(); ++i)
        EXPECT_EQ(transport.dropped[i].id, static_cast<BYTE>(transport.sent.size() + i)) << "oldest first";
    EXPECT_EQ(m_log.Count("stream connection went before the unit had it all"), transport.dropped.size());
}

TEST_F(TransportStreamTest, StreamMessagesWaitingWhileTheUnitDrainsAreReportedSentWhenWritten) {
    CRecordingTransport transport(&m_link, 2, true);
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && m_ports[2].IsConnected(); }));
    m_ports[2].PauseReading(true);
    constexpr int kMessages = 100;
    const Bytes body = Body(64 * 1024);
    for (int i = 0; i < kMessages; ++i)
        transport.SendMessage(static_cast<BYTE>(i), body.data(), static_cast<UINT>(body.size()));
    // Makes sure that some messages are really waiting before reading resumes; otherwise the test
    // would show nothing about late reports.
    ASSERT_LT(transport.sent.size(), static_cast<size_t>(kMessages));
    m_ports[2].PauseReading(false);
    // Reading again makes room in the socket, and the waiting messages must then go out and be
    // reported without any further call on the transport.
    ASSERT_TRUE(WaitUntil([&] { return transport.sent.size() == kMessages; }));
    ASSERT_TRUE(WaitUntil([&] { return m_ports[2].received.size() == kMessages * (5 + body.size()); }));
    EXPECT_TRUE(transport.dropped.empty());
}

TEST_F(TransportStreamTest, AHeaderNoChannelTakesMakesTheStreamConnectionAfreshOnce) {
    CRecordingTransport transport(&m_link, 4, true);
    transport.buffer = false;
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && m_ports[4].IsConnected(); }));
    // A header that announces 4,294,967,295 bytes, followed by 256 KiB of filler. If the stream
    // went on parsing after refusing the header, the filler would be read as more headers and
    // refused again and again.
    Bytes flood{7, 0xFF, 0xFF, 0xFF, 0xFF};
    flood.resize(flood.size() + 256 * 1024, 0x42);
    m_ports[4].SendRaw(flood);
    ASSERT_TRUE(
        WaitUntil([&] { return m_ports[4].Accepted() == 2 && transport.GetStream()->IsConnected(); }));
    // Lets anything left of the flood come through before counting, so that a second refusal would
    // be seen.
    SettleLoop();
    EXPECT_EQ(m_log.Count("stream header refused"), 1u);
    EXPECT_FALSE(transport.IsReceiving());

    // The new connection starts on a message boundary and carries messages again.
    transport.buffer = true;
    m_ports[4].SendRaw(StreamMessage(8, Body(20)));
    ASSERT_TRUE(WaitUntil([&] { return transport.messages.size() == 1; }));
    EXPECT_EQ(transport.messages[0].id, 8);
    EXPECT_EQ(transport.messages[0].body, Body(20));
}

TEST_F(TCPTermFETest, OneReadReportHandsOverABoundedPieceOfAFlood) {
    SWatchedStream w;
    ASSERT_TRUE(WaitUntil([&] { return w.stream.IsConnected() && w.server.IsConnected(); }));

    size_t before = 0;
    size_t biggestCall = 0;
    // The hook runs after the bytes were appended, so the growth since the last call is the size
    // of this piece. The largest piece is kept and held against the limit.
    w.observer.onReceive = [&] {
        biggestCall = std::max(biggestCall, w.observer.received.size() - before);
        before = w.observer.received.size();
    };
    const Bytes flood(1024 * 1024, 0x33);
    w.server.SendRaw(flood);
    ASSERT_TRUE(WaitUntil([&] { return w.observer.received.size() == flood.size(); }));
    EXPECT_LE(biggestCall, CTCPTermFE::kMaxReadPerEvent);
}

// The in-process medium has no network address to connect to, so the transport makes no stream
// even when asked to connect at creation. Callers of GetStream must therefore expect null.
TEST(TransportLocalTest, NoStreamOnTheInProcessMedium) {
    CCommPhysicalLocalBase local;
    CCommDataLink link(&local);
    CRecordingTransport transport(&link, 2, true);
    EXPECT_EQ(transport.GetStream(), nullptr);
    EXPECT_FALSE(transport.IsConnectStarted());
}

// ---------------------------------------------------------------------------------------------
// A unit address on this machine whose stream port lies in the system's range for local ports:
// with nothing listening there, a connect can be given that same port for its own end and meet
// itself. In a network namespace of its own, where that port is the only local port, every
// connect does.

namespace {

constexpr const char* kSelfConnected = "met itself";

} // namespace

TEST_F(TCPTermFETest, AStreamThatMeetsItselfIsClosedAndTriedAgainUntilTheUnitListens) {
    const WORD port = CTCPTermFE::kBasePort + 2;
    // Must come before the first socket of the test, because a socket belongs to the network
    // namespace in which it was made.
    CSelfConnectingNamespace local(port);
    // A user who may not create a namespace skips the test, while one that was entered but could
    // not be set up counts as a failure.
    if (!local.Entered())
        GTEST_SKIP() << "no network namespace for this user";
    ASSERT_TRUE(local.Ready());

    CTCPTermFE stream(Loopback(), port);
    CRecordingObserver observer;
    stream.AddObserver(&observer);
    stream.Connect();
    // Waits for either report, so that a stream wrongly taken as connected fails the next checks
    // at once instead of running into the time limit.
    ASSERT_TRUE(WaitUntil([&] { return observer.connected > 0 || observer.disconnected > 0; }));
    SettleLoop();
    EXPECT_EQ(observer.connected, 0) << "a connection to itself is no unit";
    EXPECT_FALSE(stream.IsConnected());
    EXPECT_FALSE(stream.IsOpen()) << "closed at once, which frees the port";
    EXPECT_EQ(m_log.Count(kSelfConnected), 1u);

    // Tried again on the connect timer, told once.
    Advance(CTCPTermFE::kConnectWaitMs);
    // Each meeting with itself is reported as a disconnect with no connect before it, so observers
    // must not expect the two in pairs.
    ASSERT_TRUE(WaitUntil([&] { return observer.disconnected >= 2; }));
    EXPECT_EQ(observer.connected, 0);
    EXPECT_EQ(m_log.Count(kSelfConnected), 1u);

    // Once the unit listens on its port, the next try reaches it and bytes go both ways.
    ASSERT_TRUE(local.WidenLocalPorts());
    // Binding succeeds only because the failed try was closed. A stream still connected to itself
    // would hold the port and keep the unit from ever listening there.
    CStreamServer server(port);
    ASSERT_TRUE(server.IsBound()) << "the port is free again";
    server.Listen();
    Advance(CTCPTermFE::kConnectWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return stream.IsConnected() && server.IsConnected(); }));
    EXPECT_EQ(observer.connected, 1);
    const Bytes hello = Text("hello");
    stream.Send(hello.data(), 5);
    ASSERT_TRUE(WaitUntil([&] { return server.received.size() == 5; }));
    EXPECT_EQ(server.received, hello);
}

// Uses the transport's regular base port, not a run of test ports, so the port under test is base
// plus 3 for channel 3. The medium and link are local because they are needed for this test alone.
TEST_F(TCPTermFETest, AChannelWhoseStreamMeetsItselfStaysOnFramesUntilTheUnitListens) {
    const WORD port = static_cast<WORD>(CCommTransport::GetStreamBasePort() + 3);
    CSelfConnectingNamespace local(port);
    if (!local.Entered())
        GTEST_SKIP() << "no network namespace for this user";
    ASSERT_TRUE(local.Ready());

    CNetPhysical physical;
    CCommDataLink link(&physical);
    CRecordingTransport transport(&link, 3, true);
    ASSERT_NE(transport.GetStream(), nullptr);
    ASSERT_EQ(transport.GetStream()->GetPort(), port);
    // Ends on the log line or on stream mode, whichever comes first, so that a wrong switch is
    // caught by the check below.
    ASSERT_TRUE(WaitUntil([&] { return m_log.Count(kSelfConnected) > 0 || link.IsStreamMode(); }));
    SettleLoop();
    EXPECT_FALSE(link.IsStreamMode()) << "the channel's messages stay on the link's frames";

    ASSERT_TRUE(local.WidenLocalPorts());
    CStreamServer server(port);
    ASSERT_TRUE(server.IsBound());
    server.Listen();
    Advance(CTCPTermFE::kConnectWaitMs);
    // The channel is not given up for good: the same transport moves to its stream on the next
    // connect try after the unit starts to listen.
    ASSERT_TRUE(WaitUntil([&] { return link.IsStreamMode() && server.IsConnected(); }));
}
