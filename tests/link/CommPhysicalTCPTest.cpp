// The TCP medium against a unit played by the test on 127.0.0.1. Time-outs run on the fake
// clock; only socket traffic turns the real loop.
#include "link/CommPhysicalTCP.h"
#include "LoopbackUnit.h"
#include "PacketDrain.h"
#include "SelfConnectingNamespace.h"
#include "core/runtime/UserMessage.h"
#include "link/CommDataLink.h"
#include "link/CommDataLinkChannel.h"
#include "link/CommPhysicalTCPNotify.h"
#include "platform/runtime/Clock.h"
#include "support/LogRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Keeps the failure codes in the order they come, so a test can check both how many there were and
// which.
class CRecordingObserver : public CCommPhysicalTCPNotify {
public:
    void OnConnected(CCommPhysicalTCP*) override { ++connected; }
    void OnFailed(CCommPhysicalTCP*, int code) override { failures.push_back(code); }
    void OnClosed(CCommPhysicalTCP*) override { ++closed; }

    int connected = 0;
    int closed = 0;
    std::vector<int> failures;
};

using CRecordingClient = NTransportTest::CPacketDrain;

// The log lines are the only trace of most socket failures.
using NTestLog::CLogRecorder;

class CommPhysicalTCP : public testing::Test {
protected:
    // The fake clock is put in force before the medium is built, because the members are
    // initialised in the order they are declared.
    CommPhysicalTCP() : m_scopedClock(m_clock) { PointAtUnit(m_tcp, m_unit); }
    void TearDown() override { NPlatform::PumpMessages(); }

    // Moves the fake clock and runs the timers that have fallen due. It does not turn the loop, so
    // socket events stay waiting; tests that separate a timer from a socket report depend on that.
    void Advance(DWORD ms) {
        m_clock.Advance(ms);
        NPlatform::RunDueTimers();
    }

    size_t Announcements() const { return m_unit.Announcements().size(); }

    // Announce, wait the announce time, connect.
    void ConnectNow() {
        // At least one announcement is accepted because a test may have started the medium itself
        // before calling this. A failed assertion only leaves this helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        m_tcp.Start();
        ASSERT_TRUE(WaitUntil([&] { return Announcements() >= 1; }));
        ASSERT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
        // Taken before the clock moves so that the wait below looks for one further connection,
        // not for a total.
        const int before = m_observer.connected;
        Advance(CCommPhysicalTCP::kAnnounceWaitMs);
        ASSERT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTING);
        // The medium's report and the unit's accept may come in either order, so both are awaited
        // before a test sends anything.
        ASSERT_TRUE(WaitUntil([&] { return m_observer.connected == before + 1 && m_unit.IsConnected(); }));
        ASSERT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTED);
    }

    void SendRaw(const Bytes& bytes) { m_unit.SendRaw(bytes.data(), bytes.size()); }

    // The order of these members matters. The clock outlives the medium that takes its time from
    // it, the observer outlives the medium that reports to it, and the client goes before the
    // medium it is attached to.
    NPlatform::CFakeClock m_clock;
    NPlatform::CScopedClock m_scopedClock;
    CLoopbackUnit m_unit;
    CRecordingObserver m_observer;
    CCommPhysicalTCP m_tcp{&m_observer};
    CRecordingClient m_client{&m_tcp};
};

TEST_F(CommPhysicalTCP, AnnouncementCarriesModelSerialAndUnitAddress) {
    m_tcp.Start();
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 1; }));
    // Twelve bytes: four of the model, four of the serial number, then the unit's address with its
    // first part in front.
    const Bytes expected = {'T', '4', '1', '0', 'S', 'N', '1', '2', 127, 0, 0, 1};
    EXPECT_EQ(m_unit.Announcements()[0], expected);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
}

TEST_F(CommPhysicalTCP, ShortModelAndSerialAreZeroFilled) {
    m_tcp.Configure("T4", "", "127.0.0.1", m_unit.Port(), "");
    m_tcp.Start();
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 1; }));
    // The model "T4" leaves two zero bytes and the empty serial number four, so the address still
    // starts at offset 8.
    const Bytes expected = {'T', '4', 0, 0, 0, 0, 0, 0, 127, 0, 0, 1};
    EXPECT_EQ(m_unit.Announcements()[0], expected);
}

TEST_F(CommPhysicalTCP, ConnectsWhenTheAnnounceTimeHasPassed) {
    m_tcp.Start();
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 1; }));
    // Stops 100 ms short of the announce time to show that no connect starts early. ConnectNow
    // then lets a full wait pass, which is enough whatever its second Start does to the time
    // already spent.
    Advance(CCommPhysicalTCP::kAnnounceWaitMs - 100);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    EXPECT_EQ(m_client.connected, 1);
    EXPECT_EQ(m_unit.Accepted(), 1);
    CStr address;
    m_tcp.GetAddressText(address);
    EXPECT_TRUE(address == CStr(u"127.0.0.1"));
}

struct SBadAddress {
    const char* ip;
};

class CommPhysicalTCPBadAddress : public CommPhysicalTCP, public testing::WithParamInterface<SBadAddress> {};

// The failure is expected as soon as Start returns, without a timer or a loop turn. Two connect
// waits then pass and the loop settles, to show that nothing is announced, connected or reported a
// second time.
TEST_P(CommPhysicalTCPBadAddress, FailsWithCode4AndSendsNothing) {
    m_tcp.Configure("T410", "SN12345", GetParam().ip, m_unit.Port(), "");
    m_tcp.Start();
    EXPECT_EQ(m_observer.failures, std::vector<int>{CCommPhysicalTCPNotify::FAIL_BAD_ADDRESS});
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CLOSED);
    Advance(CCommPhysicalTCP::kConnectWaitMs * 2);
    SettleLoop();
    EXPECT_EQ(Announcements(), 0u);
    EXPECT_EQ(m_unit.Accepted(), 0);
    EXPECT_EQ(m_observer.failures.size(), 1u);
}

// The texts include addresses that parse but name no single unit, one with only three parts, and a
// word that is no address.
INSTANTIATE_TEST_SUITE_P(Addresses, CommPhysicalTCPBadAddress,
                         testing::Values(SBadAddress{"0.0.0.0"}, SBadAddress{"255.255.255.255"},
                                         SBadAddress{"10.0.0"}, SBadAddress{"unit"}, SBadAddress{""}));

TEST_F(CommPhysicalTCP, SendFramesThePacketWithItsLength) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // The three parts, 4 + 2 + 3 bytes, must reach the unit as one packet of nine. The completion
    // is checked before the loop turns: a packet the socket takes at once completes within the
    // call.
    m_tcp.Send("ABCD", 4, "ef", 2, "ghi", 3);
    EXPECT_EQ(m_client.completions, 1);
    ASSERT_TRUE(WaitUntil([&] { return m_unit.Packets().size() == 1; }));
    EXPECT_EQ(m_unit.Packets()[0], (Bytes{'A', 'B', 'C', 'D', 'e', 'f', 'g', 'h', 'i'}));
    EXPECT_FALSE(m_unit.SawBadFrame());
}

TEST_F(CommPhysicalTCP, PacketLongerThanTheLimitIsRefusedAndNothingOfItIsSent) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // A header of 4 makes this one byte too long and a header of 3 makes it exactly the limit. The
    // refusal has to come before anything is written, since a part already sent would put the
    // stream out of frame.
    const Bytes data(CCommPhysical::kMaxPacket - 3, 0x33);
    EXPECT_FALSE(m_tcp.Send("HDR!", 4, data.data(), static_cast<UINT>(data.size()), nullptr, 0));
    EXPECT_TRUE(m_tcp.Send("HDR", 3, data.data(), static_cast<UINT>(data.size()), nullptr, 0));
    ASSERT_TRUE(WaitUntil([&] { return m_unit.Packets().size() == 1; }));
    // Gives bytes of the refused packet time to turn up, so that the count below means something.
    SettleLoop();
    ASSERT_EQ(m_unit.Packets().size(), 1u);
    EXPECT_EQ(m_unit.Packets()[0].size(), CCommPhysical::kMaxPacket);
    EXPECT_EQ(m_client.completions, 1) << "the refused packet completes nothing";
    EXPECT_FALSE(m_unit.SawBadFrame());
}

// The medium was never started. A refused packet must not be queued either, or it would go out on
// some later connection that the sender knows nothing about.
TEST_F(CommPhysicalTCP, SendIsRefusedWhileNotConnected) {
    EXPECT_FALSE(m_tcp.CanSend());
    EXPECT_FALSE(m_tcp.Send("ABCD", 4, nullptr, 0, nullptr, 0));
    EXPECT_EQ(m_client.completions, 0);
    EXPECT_EQ(m_tcp.GetQueuedSends(), 0u);
}

TEST_F(CommPhysicalTCP, AFullSendQueueRefusesInsteadOfDropping) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // With the unit not reading, the system's socket buffers fill first, and only then do packets
    // pile up in the medium's own queue.
    m_unit.PauseReading(true);
    const Bytes data(1000, 0x5A);
    int taken = 0;
    // Counts only the packets that were accepted. The cap of 200000 ends the loop should the queue
    // never fill, and the assertion after it then fails.
    for (int i = 0; i < 200000 && m_tcp.CanSend(); ++i)
        taken += m_tcp.Send("DATA", 4, data.data(), static_cast<UINT>(data.size()), nullptr, 0) ? 1 : 0;
    ASSERT_FALSE(m_tcp.CanSend());
    EXPECT_EQ(m_tcp.GetQueuedSends(), CCommPhysicalTCP::kSendQueueLength);
    EXPECT_FALSE(m_tcp.Send("DATA", 4, data.data(), static_cast<UINT>(data.size()), nullptr, 0));

    m_unit.PauseReading(false);
    // Completions and arrivals must both equal the accepted count: fewer would mean an accepted
    // packet was lost, and more that a refused one went out.
    ASSERT_TRUE(WaitUntil([&] { return m_client.completions == taken; }));
    ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(m_unit.Packets().size()) == taken; }));
    EXPECT_TRUE(m_tcp.CanSend());
    EXPECT_FALSE(m_unit.SawBadFrame());
}

TEST_F(CommPhysicalTCP, OneReadReportTakesABoundedNumberOfPackets) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // Five reads' worth of packets, so the first read must leave four shares behind.
    constexpr UINT kPackets = 5 * CCommPhysicalTCP::kMaxPacketsPerRead;
    Bytes burst;
    // Each packet is a length of 3, which counts its own two bytes, and one body byte holding the
    // index.
    for (UINT i = 0; i < kPackets; ++i)
        burst.insert(burst.end(), {3, 0, static_cast<BYTE>(i)});
    SendRaw(burst);
    // On loopback the whole burst is waiting at once; one read takes only its share, and the
    // socket's next reports hand over the rest turn by turn.
    m_tcp.ReceiveAvailable();
    // Calling the read directly, with no loop turn, isolates a single read. Without a bound a busy
    // unit could keep the loop from its other work.
    EXPECT_EQ(m_client.packets.size(), CCommPhysicalTCP::kMaxPacketsPerRead);
    ASSERT_TRUE(WaitUntil([&] { return m_client.packets.size() == kPackets; }));
    for (UINT i = 0; i < kPackets; ++i)
        ASSERT_EQ(m_client.packets[i], Bytes{static_cast<BYTE>(i)});
}

struct SChunking {
    const char* name;
    Bytes stream;
    std::vector<size_t> cuts; // the stream goes out in pieces ending at these offsets
    Bytes payload;
};

class CommPhysicalTCPChunks : public CommPhysicalTCP, public testing::WithParamInterface<SChunking> {};

TEST_P(CommPhysicalTCPChunks, PiecesAreAssembledIntoOneDelivery) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    const SChunking& c = GetParam();
    size_t from = 0;
    // Before each piece, the last one included, nothing may have been delivered; only the piece
    // that completes the frame produces the packet. With cuts {2, 4, 7} the pieces are the prefix,
    // two body bytes and the remaining three.
    for (size_t cut : c.cuts) {
        EXPECT_TRUE(m_client.packets.empty());
        m_unit.SendRaw(c.stream.data() + from, cut - from);
        from = cut;
        // Each piece is read on a read event of its own.
        SettleLoop();
    }
    ASSERT_TRUE(WaitUntil([&] { return m_client.packets.size() == 1; }));
    EXPECT_EQ(m_client.packets[0], c.payload);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTED);
}

// The prefix counts itself, so 7 announces five body bytes. A cut at 1 splits the prefix between
// two reads, and {2, 0} is a complete frame without a body that must still be delivered, as an
// empty packet.
INSTANTIATE_TEST_SUITE_P(
    Streams, CommPhysicalTCPChunks,
    testing::Values(SChunking{"whole", {7, 0, 1, 2, 3, 4, 5}, {7}, {1, 2, 3, 4, 5}},
                    SChunking{"prefix_split", {7, 0, 1, 2, 3, 4, 5}, {1, 7}, {1, 2, 3, 4, 5}},
                    SChunking{"prefix_then_body", {7, 0, 1, 2, 3, 4, 5}, {2, 4, 7}, {1, 2, 3, 4, 5}},
                    SChunking{"byte_by_byte", {5, 0, 9, 8, 7}, {1, 2, 3, 4, 5}, {9, 8, 7}},
                    SChunking{"empty_packet", {2, 0}, {1, 2}, {}}),
    [](const testing::TestParamInfo<SChunking>& info) { return std::string(info.param.name); });

TEST_F(CommPhysicalTCP, LargestPacketIsDelivered) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // The prefix goes out low byte first and holds the framed length, two more than the body that
    // follows.
    Bytes stream = {static_cast<BYTE>(CCommPhysicalTCP::kMaxFramed & 0xFF),
                    static_cast<BYTE>(CCommPhysicalTCP::kMaxFramed >> 8)};
    // The pattern steps by 7 and repeats only after 256 bytes, so a lost, doubled or shifted byte
    // shows in the comparison.
    for (UINT i = 0; i < CCommPhysical::kMaxPacket; ++i)
        stream.push_back(static_cast<BYTE>(i * 7));
    SendRaw(stream);
    ASSERT_TRUE(WaitUntil([&] { return m_client.packets.size() == 1; }));
    EXPECT_EQ(m_client.packets[0], Bytes(stream.begin() + 2, stream.end()));
}

TEST_F(CommPhysicalTCP, PacketsInOneReadAreDeliveredInOrder) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // Reads as four frames: 3 with "a", 4 with "bc", 2 with nothing, 5 with "def". The empty one
    // in the middle must neither be skipped nor disturb the one after it.
    SendRaw({3, 0, 'a', 4, 0, 'b', 'c', 2, 0, 5, 0, 'd', 'e', 'f'});
    ASSERT_TRUE(WaitUntil([&] { return m_client.packets.size() == 4; }));
    EXPECT_EQ(m_client.packets, (std::vector<Bytes>{{'a'}, {'b', 'c'}, {}, {'d', 'e', 'f'}}));
}

class CommPhysicalTCPBadPrefix : public CommPhysicalTCP, public testing::WithParamInterface<WORD> {};

// A length that cannot be right leaves no way to find the next frame, so the medium gives up the
// connection, announces again and starts over. None of the bytes behind the bad prefix may be
// delivered.
TEST_P(CommPhysicalTCPBadPrefix, ClosesAnnouncesAndReconnects) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    const WORD prefix = GetParam();
    // Split low byte first: 1037 is 0x040D and goes out as 0x0D, 0x04.
    SendRaw({static_cast<BYTE>(prefix & 0xFF), static_cast<BYTE>(prefix >> 8), 1, 2, 3, 4});
    ASSERT_TRUE(WaitUntil([&] { return m_observer.closed == 1; }));
    EXPECT_EQ(m_client.disconnected, 1);
    EXPECT_TRUE(m_client.packets.empty());
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    std::string state;
    m_tcp.DumpState(state);
    // The receive error must still be in the dump after the connection has closed and the medium
    // is announcing again.
    EXPECT_NE(state.find("dm_iRecvError = 10040\r\n"), std::string::npos) << state;
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 2; }));

    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return m_observer.connected == 2 && m_unit.Accepted() == 2; }));
    // The new connection starts with a clean frame.
    SendRaw({4, 0, 'o', 'k'});
    ASSERT_TRUE(WaitUntil([&] { return m_client.packets.size() == 1; }));
    EXPECT_EQ(m_client.packets[0], (Bytes{'o', 'k'}));
}

// 0 and 1 are less than the two bytes the prefix itself takes; 1037 and 0xFFFF are longer than a
// frame may be.
INSTANTIATE_TEST_SUITE_P(Prefixes, CommPhysicalTCPBadPrefix, testing::Values(0, 1, 1037, 0xFFFF));

TEST_F(CommPhysicalTCP, FullReceiveRingReconnectsWithoutOverrunningASlot) {
    m_client.drain = false;
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    Bytes stream;
    // One packet more than the ring holds, each with a body of three bytes led by its index. The
    // ninth finds no free slot, and the connection is closed instead of the packet being dropped
    // unnoticed.
    for (int i = 0; i < 9; ++i) {
        stream.insert(stream.end(), {5, 0, static_cast<BYTE>(i), 0xEE, 0xFF});
    }
    SendRaw(stream);
    ASSERT_TRUE(WaitUntil([&] { return m_observer.closed == 1; }));
    // Closing does not empty the ring: what was received in full stays there for the client to
    // read.
    EXPECT_EQ(m_tcp.CountReceived(), CCommPhysical::kRingSlots);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    // The eight kept packets are intact and in order.
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(m_tcp.PeekReceived(), nullptr);
        EXPECT_EQ(m_tcp.PeekReceivedLength(), 3u);
        EXPECT_EQ(m_tcp.PeekReceived()[0], i);
        m_tcp.ReleaseReceived();
    }
}

TEST_F(CommPhysicalTCP, PeerCloseMidPacketLeavesNoHalfPacket) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // The prefix announces eight body bytes but only two follow, so the medium is left with half a
    // frame when the unit closes.
    SendRaw({10, 0, 1, 2});
    // Lets those bytes be read before the close, so that there really is a partial frame to
    // discard.
    SettleLoop();
    m_unit.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return m_observer.closed == 1; }));
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 2; }));
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return m_observer.connected == 2 && m_unit.IsConnected(); }));
    // If the half frame survived the reconnect, these bytes would be taken as the rest of it and
    // the packet {7, 8, 9} would not appear.
    SendRaw({5, 0, 7, 8, 9});
    ASSERT_TRUE(WaitUntil([&] { return m_client.packets.size() == 1; }));
    EXPECT_EQ(m_client.packets[0], (Bytes{7, 8, 9}));
    EXPECT_EQ(m_tcp.CountReceived(), 0u);
}

TEST_F(CommPhysicalTCP, RefusedConnectIsNeverReportedAsConnected) {
    // Only the listening ends: announcements still reach the unit, but the connect is refused.
    m_unit.StopListening();
    m_tcp.Start();
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 1; }));
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTING);
    // A refused connect is reported through the closed call although no connection ever existed,
    // so an observer must not assume that a connected call came before.
    ASSERT_TRUE(WaitUntil([&] { return m_observer.closed == 1; }));
    EXPECT_EQ(m_observer.connected, 0);
    EXPECT_EQ(m_client.connected, 0);
    EXPECT_TRUE(m_tcp.HasError());
    // Announced again at once; the owner hears of the failure when that wait ends.
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 2; }));
    EXPECT_TRUE(m_observer.failures.empty());
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    EXPECT_EQ(m_observer.failures, std::vector<int>{CCommPhysicalTCPNotify::FAIL_GENERAL});
}

// The log must stay empty through a normal connect, so that each line found later belongs to a
// provoked failure. First a bad length breaks the receive, then the unit stops listening and the
// reconnect is refused.
TEST_F(CommPhysicalTCP, FailuresAreLoggedUnderTheFailingCall) {
    CLogRecorder log;
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    EXPECT_TRUE(log.lines.empty());
    // The two prefix bytes are enough: the length is judged before any body arrives.
    SendRaw({0xFF, 0xFF});
    ASSERT_TRUE(WaitUntil([&] { return m_observer.closed == 1; }));
    EXPECT_TRUE(log.HasLineStartingWith("Recv - ")) << testing::PrintToString(log.lines);

    m_unit.StopListening();
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return m_observer.closed == 2; }));
    EXPECT_TRUE(log.HasLineStartingWith("Connect - ")) << testing::PrintToString(log.lines);
}

TEST_F(CommPhysicalTCP, FifthFailedAnnouncementGivesUp) {
    CLogRecorder log;
    // The system refuses datagrams to port 0, so every announcement fails to go out.
    ASSERT_TRUE(m_tcp.SetAnnounceTarget("127.0.0.1", 0));
    m_tcp.Start();
    // Start makes the first attempt and each wait brings the next, so the loop runs one time fewer
    // than the limit. With a limit of five, four waits lead to the fifth failure, after which the
    // observer is told.
    for (DWORD attempt = 1; attempt < CCommPhysicalTCP::kMaxFailedAnnouncements; ++attempt) {
        EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_SEND_ERROR);
        Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    }
    EXPECT_EQ(m_observer.failures, std::vector<int>{CCommPhysicalTCPNotify::FAIL_GENERAL});
    // Giving up on announcements does not stop the medium: it goes on to try the connect. The
    // connect time then runs out without a second failure report.
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTING);
    EXPECT_TRUE(log.HasLineStartingWith("SendTo - ")) << testing::PrintToString(log.lines);
    Advance(CCommPhysicalTCP::kConnectWaitMs);
    EXPECT_EQ(m_observer.failures.size(), 1u);
    EXPECT_EQ(m_unit.Accepted(), 0);
}

TEST_F(CommPhysicalTCP, WithoutObserverARefusedConnectIsRetried) {
    // With no observer there is nobody to count closings, so the client's disconnect count marks
    // the end of each attempt.
    m_tcp.DetachObserver();
    m_unit.StopListening();
    m_tcp.Start();
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 1; }));
    // Two rounds show that the cycle of announcing, connecting and being refused continues by
    // itself. The client is told of a disconnect each time although it never saw a connect.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        Advance(CCommPhysicalTCP::kAnnounceWaitMs);
        ASSERT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTING);
        ASSERT_TRUE(WaitUntil([&] { return m_client.disconnected == attempt; }));
        EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    }
    EXPECT_EQ(m_client.connected, 0);
}

TEST_F(CommPhysicalTCP, ConnectTimeOutClosesAndIgnoresTheLateAnswer) {
    m_tcp.Start();
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 1; }));
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTING);
    // No loop turn in between: the connect's answer is still on its way.
    Advance(CCommPhysicalTCP::kConnectWaitMs);
    // The close comes from the timer alone. When the loop then delivers the answer to the
    // abandoned connect, it must not turn the new announce state into a connected one.
    EXPECT_EQ(m_observer.closed, 1);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    SettleLoop();
    EXPECT_EQ(m_observer.connected, 0);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
}

TEST_F(CommPhysicalTCP, PeerCloseAnnouncesAgainAndReconnects) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    m_unit.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return m_observer.closed == 1; }));
    EXPECT_EQ(m_client.disconnected, 1);
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 2; }));
    ASSERT_NO_FATAL_FAILURE(Advance(CCommPhysicalTCP::kAnnounceWaitMs));
    // The second connection needs no call to Start: the close itself set off the announcement, and
    // the wait after it leads to the connect.
    ASSERT_TRUE(WaitUntil([&] { return m_observer.connected == 2; }));
    EXPECT_EQ(m_client.connected, 2);
}

TEST_F(CommPhysicalTCP, RestartClosesAndAnnouncesAfterItsWait) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // Restart does not close at once: it opens a wait during which the connection stays usable,
    // and the close follows only if nothing ends that wait.
    m_tcp.Restart();
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_RESTART);
    // The connection still carries packets both ways while the answer is awaited.
    EXPECT_TRUE(m_tcp.Send("ABCD", 4, nullptr, 0, nullptr, 0));
    SendRaw({4, 0, 'p', 'q'});
    ASSERT_TRUE(WaitUntil([&] { return m_client.packets.size() == 1 && m_unit.Packets().size() == 1; }));
    // The wait is split at 100 ms before its end to show that the close comes neither early nor
    // late.
    Advance(CCommPhysicalTCP::kAnnounceWaitMs - 100);
    EXPECT_EQ(m_observer.closed, 0);
    Advance(100);
    EXPECT_EQ(m_observer.closed, 1);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 2; }));
}

TEST_F(CommPhysicalTCP, AnAnsweredRestartKeepsTheConnection) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    m_tcp.Restart();
    // Ends the wait that Restart began. Three full waits then pass without a close and the unit
    // has accepted just one connection, so no timer of the restart is left running.
    m_tcp.RestartDone();
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTED);
    Advance(CCommPhysicalTCP::kAnnounceWaitMs * 3);
    EXPECT_EQ(m_observer.closed, 0);
    EXPECT_EQ(m_unit.Accepted(), 1);
}

TEST_F(CommPhysicalTCP, RestartWhileNotConnectedLeavesTheConnectCycleAlone) {
    // On a closed medium the call must change nothing; ConnectNow then shows that the usual cycle
    // still starts from there.
    m_tcp.Restart();
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CLOSED);
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
}

TEST_F(CommPhysicalTCP, PollReadsWhatArrivedWithoutAReadEvent) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    SendRaw({4, 0, 'p', 'q'});
    // No loop turn: only the 4000 ms poll can find the packet.
    Advance(CCommPhysicalTCP::kPollMs);
    EXPECT_EQ(m_client.packets, (std::vector<Bytes>{Bytes{'p', 'q'}}));
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTED);
}

TEST_F(CommPhysicalTCP, DumpStateListsTheSendAndErrorState) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    // The existing text must survive, because the dump adds to the string it is given.
    std::string state = "before\r\n";
    m_tcp.DumpState(state);
    // The state is written as a number, 3 while connected; the sizes and errors are zero because
    // nothing is waiting and nothing has failed.
    EXPECT_EQ(state, "before\r\n"
                     "m_eState = 3\r\n"
                     "m_uiStart = 0\r\n"
                     "m_uiSize = 0\r\n"
                     "m_uiSendDataSize = 0\r\n"
                     "dm_iSendError = 0\r\n"
                     "dm_iRecvError = 0\r\n");
}

// Fills the connection while the unit reads nothing, until a packet has to wait.
int FillUntilBlocked(CCommPhysicalTCP& tcp, const Bytes& data) {
    // Returns the number of packets sent, including the last one, which had to wait. The cap keeps
    // the loop finite if the socket never blocks; callers check the queue or the completions
    // afterwards.
    int sends = 0;
    while (tcp.GetQueuedSends() == 0 && sends < 200000) {
        tcp.Send("DATA", 4, data.data(), static_cast<UINT>(data.size()), nullptr, 0);
        ++sends;
    }
    return sends;
}

TEST_F(CommPhysicalTCP, BlockedSendCompletesOnTheWriteEvent) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    m_unit.PauseReading(true);
    const Bytes data(1000, 0x5A);
    const int sends = FillUntilBlocked(m_tcp, data);
    ASSERT_EQ(m_tcp.GetQueuedSends(), 1u);
    // Every packet but the last went straight to the socket and completed; the last is held until
    // the unit reads again.
    EXPECT_EQ(m_client.completions, sends - 1);

    m_unit.PauseReading(false);
    ASSERT_TRUE(WaitUntil([&] { return m_client.completions == sends; }));
    ASSERT_TRUE(WaitUntil([&] { return static_cast<int>(m_unit.Packets().size()) == sends; }));
    EXPECT_FALSE(m_unit.SawBadFrame());
}

TEST_F(CommPhysicalTCP, CancelKeepsTheStreamFramed) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    m_unit.PauseReading(true);
    const Bytes data(1000, 0x5A);
    const int sends = FillUntilBlocked(m_tcp, data);
    const int completed = m_client.completions;
    // A packet that is partly written cannot be withdrawn: the unit has its length already and
    // would take the next packet's bytes as the missing rest. So at most one packet stays queued,
    // and it is finished.
    m_tcp.CancelSend();
    // What had started going out is finished; nothing else of it is left.
    const int partial = static_cast<int>(m_tcp.GetQueuedSends());
    EXPECT_LE(partial, 1);
    const Bytes last(10, 0x77);
    m_tcp.Send("LAST", 4, last.data(), static_cast<UINT>(last.size()), nullptr, 0);

    m_unit.PauseReading(false);
    // The unit must see the completed packets, the half-sent one if there was one, and the new
    // one. With 50 completed and one partial that makes 52.
    const size_t expected = static_cast<size_t>(completed + partial + 1);
    ASSERT_TRUE(WaitUntil([&] { return m_unit.Packets().size() == expected; }));
    SettleLoop();
    EXPECT_EQ(m_unit.Packets().size(), expected);
    EXPECT_FALSE(m_unit.SawBadFrame());
    EXPECT_EQ(m_unit.Packets().back(),
              (Bytes{'L', 'A', 'S', 'T', 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}));
    // The cancelled packets complete nothing; the new one does.
    EXPECT_EQ(m_client.completions, completed + 1);
    // Confirms that a packet really was waiting when the cancel came; otherwise the test would
    // have cancelled nothing.
    EXPECT_LT(completed, sends);
}

TEST_F(CommPhysicalTCP, CloseDropsQueuedSends) {
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    m_unit.PauseReading(true);
    const Bytes data(1000, 0x5A);
    FillUntilBlocked(m_tcp, data);
    // The queue must be empty on return, without a loop turn, so nothing meant for the old
    // connection can go out on a later one.
    m_tcp.Close();
    EXPECT_EQ(m_tcp.GetQueuedSends(), 0u);
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CLOSED);
}

TEST_F(CommPhysicalTCP, InstancesKeepDistinctMessageNumbers) {
    // The fixture's medium is the only one alive here, so it holds the first number and the others
    // count up from it.
    EXPECT_EQ(m_tcp.GetMessageNumber(), CCommPhysicalTCP::kFirstMessage);
    auto second = std::make_unique<CCommPhysicalTCP>(nullptr);
    auto third = std::make_unique<CCommPhysicalTCP>(nullptr);
    EXPECT_EQ(second->GetMessageNumber(), CCommPhysicalTCP::kFirstMessage + 1);
    EXPECT_EQ(third->GetMessageNumber(), CCommPhysicalTCP::kFirstMessage + 2);
    second.reset();
    // The freed number is taken again, never one still in use.
    auto fourth = std::make_unique<CCommPhysicalTCP>(nullptr);
    EXPECT_EQ(fourth->GetMessageNumber(), CCommPhysicalTCP::kFirstMessage + 1);
}

TEST_F(CommPhysicalTCP, TwoUnitsConnectSideBySide) {
    // The second unit has its own medium and observer but shares the fake clock. Its medium starts
    // after the first has connected, so the next advance completes its announce time while the
    // first is already up.
    CLoopbackUnit otherUnit;
    CRecordingObserver otherObserver;
    CCommPhysicalTCP other(&otherObserver);
    PointAtUnit(other, otherUnit);
    ASSERT_NO_FATAL_FAILURE(ConnectNow());
    other.Start();
    ASSERT_TRUE(WaitUntil([&] { return otherUnit.Announcements().size() == 1; }));
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return otherObserver.connected == 1; }));

    // Different texts show whether a packet went out on the wrong connection.
    m_tcp.Send("one", 3, nullptr, 0, nullptr, 0);
    other.Send("two", 3, nullptr, 0, nullptr, 0);
    ASSERT_TRUE(WaitUntil([&] { return m_unit.Packets().size() == 1 && otherUnit.Packets().size() == 1; }));
    EXPECT_EQ(m_unit.Packets()[0], (Bytes{'o', 'n', 'e'}));
    EXPECT_EQ(otherUnit.Packets()[0], (Bytes{'t', 'w', 'o'}));
}

TEST_F(CommPhysicalTCP, SetAnnounceTargetRefusesWhatIsNotAnAddress) {
    // The refusal must leave the earlier target untouched, which the announcement arriving at the
    // unit then shows.
    EXPECT_FALSE(m_tcp.SetAnnounceTarget("broadcast", 7));
    // The test's own target stays in force.
    m_tcp.Start();
    ASSERT_TRUE(WaitUntil([&] { return Announcements() == 1; }));
}

// A channel that sends its queue in order and keeps what arrives.
class CQueueChannel : public CCommDataLinkChannel {
public:
    // Attaches itself on construction, so a test only has to create the channel on a link.
    CQueueChannel(CCommDataLink* link, UINT channel) : CCommDataLinkChannel(link, channel) { Attach(); }

    // Stores the message before pumping, because the link asks this channel for data and finds it
    // in the queue.
    void Queue(Bytes message) {
        m_queue.push_back(std::move(message));
        GetDataLink()->Pump();
    }

    // After a reset no confirmation will come for segments handed out earlier, so the queue and
    // the count are cleared together; clearing one alone would make the index wrong.
    void OnLinkReset() override {
        m_queue.clear();
        m_handedOut = 0;
    }
    // Segments are confirmed in the order they were handed out, so the sent one is at the front.
    // Removing it shifts the rest down by one, and the count drops with it to keep pointing at the
    // first segment not yet handed out.
    void OnSegmentSent() override {
        m_queue.pop_front();
        --m_handedOut;
    }
    void OnReceive(const BYTE* data, UINT length) override { received.emplace_back(data, data + length); }
    bool HasDataToSend() override { return m_handedOut < m_queue.size(); }
    void GetNextSegment(const BYTE*& header, UINT& headerLength, const BYTE*& data,
                        UINT& dataLength) override {
        // The caller must have seen HasDataToSend return true, or the index would run past the
        // end. The link gets a pointer into the queued message, which stays valid because the
        // message remains queued until it is confirmed and a deque does not move its other
        // elements when one is added or removed at an end.
        const Bytes& next = m_queue[m_handedOut++];
        header = nullptr;
        headerLength = 0;
        data = next.data();
        dataLength = static_cast<UINT>(next.size());
    }

    std::vector<Bytes> received;

private:
    std::deque<Bytes> m_queue;
    // How many messages from the front the link already has, never more than the queue holds. With
    // three queued and two handed out, the next is index 2; one confirmation leaves two queued and
    // a count of 1, so the next is still the same message.
    size_t m_handedOut = 0;
};

Bytes Message(int index) {
    // Lengths run from 1 to 1029 and vary with the index: 0 gives 1 byte, 1 gives 38, and 28 gives
    // 8 because 1036 wraps to 7. The bytes start at the index and count up, so a message in the
    // wrong place is noticed.
    Bytes message(static_cast<size_t>(1 + (index * 37) % 1029));
    for (size_t i = 0; i < message.size(); ++i)
        message[i] = static_cast<BYTE>(index + i);
    return message;
}

// Runs the whole path at once: channel, data link and TCP medium on one side, the unit with its
// own data link on the other. Both directions carry the same 300 messages at the same time, and
// comparing the full lists checks content, order and completeness.
TEST_F(CommPhysicalTCP, DataLinksExchangeMessagesOverLoopback) {
    CCommDataLink programLink(&m_tcp);
    CCommDataLink unitLink(&m_unit);
    // Both ends use channel 3 and are attached before the connection is made, so no segment can
    // arrive before its receiver exists.
    CQueueChannel program(&programLink, 3);
    CQueueChannel unit(&unitLink, 3);
    ASSERT_NO_FATAL_FAILURE(ConnectNow());

    constexpr int kMessages = 300;
    std::vector<Bytes> expected;
    for (int i = 0; i < kMessages; ++i) {
        expected.push_back(Message(i));
        program.Queue(Message(i));
        unit.Queue(Message(i));
    }
    ASSERT_TRUE(
        WaitUntil([&] { return unit.received.size() == kMessages && program.received.size() == kMessages; }));
    EXPECT_EQ(unit.received, expected);
    EXPECT_EQ(program.received, expected);
    EXPECT_FALSE(m_unit.SawBadFrame());
}

} // namespace

// A unit address on this machine whose port lies in the system's range for local ports: with
// nothing listening there, the connect can meet itself. That is no unit: it goes as a refused
// connect does, and the unit is announced to again.
TEST(CommPhysicalTCPSelfConnect, AConnectThatMeetsItselfIsRefusedAndTheUnitAnnouncedToAgain) {
    NPlatform::CFakeClock clock;
    NPlatform::CScopedClock scopedClock(clock);
    CLogRecorder log;
    const WORD port = 52240;
    CSelfConnectingNamespace local(port);
    // The case needs a network namespace of its own to control which local ports the system picks.
    // A user who may not create one gets a skipped test, not a failed one.
    if (!local.Entered())
        GTEST_SKIP() << "no network namespace for this user";
    ASSERT_TRUE(local.Ready());

    CRecordingObserver observer;
    CCommPhysicalTCP tcp(&observer);
    tcp.SetAnnounceTarget("127.0.0.1", 9);
    tcp.SetAnnounceLocalPort(0);
    tcp.SetArpFlush(false);
    tcp.Configure("T410", "SN12345", "127.0.0.1", port, "127.0.0.1");
    // Connects directly, without the announcement and its wait, so the fake clock need not move.
    tcp.Connect(port, "127.0.0.1");
    // Waits for either outcome, so a connection wrongly taken for a unit fails at the next line
    // instead of running into the time limit.
    ASSERT_TRUE(WaitUntil([&] { return observer.closed > 0 || observer.connected > 0; }));
    EXPECT_EQ(observer.connected, 0) << "a connection to itself is no unit";
    EXPECT_TRUE(tcp.HasError());
    EXPECT_EQ(tcp.GetState(), CCommPhysicalTCP::STATE_ANNOUNCED);
    // The special case must be logged exactly once, which tells it apart from an ordinary refused
    // connect.
    EXPECT_EQ(
        std::count_if(log.lines.begin(), log.lines.end(),
                      [](const std::string& line) { return line.find("met itself") != std::string::npos; }),
        1)
        << testing::PrintToString(log.lines);
}
