// The in-process medium: delivery only from the message loop, cancelled packets never seen,
// the pool of message numbers.
#include "link/CommPhysicalLocal.h"
#include "PacketDrain.h"
#include "link/CommDataLink.h"
#include "link/CommMonitor.h"
#include "link/CommPhysicalLocalBase.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

using CRecordingClient = NTransportTest::CPacketDrain;

// Two bare ends joined to each other, each with a recording client.
class CommPhysicalLocalBase : public testing::Test {
protected:
    // The body runs after the members are built, so both ends and their clients exist before
    // either end learns its peer.
    CommPhysicalLocalBase() {
        m_a.SetPeer(&m_b);
        m_b.SetPeer(&m_a);
    }
    // Runs while the ends are still alive, so a message that a test left posted is taken from the
    // loop before the fixture's members go.
    void TearDown() override { NPlatform::PumpMessages(); }

    // Puts the whole text in the first of the three parts that make up a packet and leaves the
    // other two null with length zero.
    void Send(CCommPhysicalLocalBase& end, const std::string& text) {
        end.Send(text.data(), static_cast<UINT>(text.size()), nullptr, 0, nullptr, 0);
    }

    static Bytes B(const std::string& text) { return Bytes(text.begin(), text.end()); }

    ::CCommPhysicalLocalBase m_a;
    ::CCommPhysicalLocalBase m_b;
    // The clients hold pointers to the ends, so they are declared after them and are destroyed
    // before them.
    CRecordingClient m_clientA{&m_a};
    CRecordingClient m_clientB{&m_b};
};

TEST_F(CommPhysicalLocalBase, AnswersAsAReliableLocalMedium) {
    EXPECT_TRUE(m_a.NoCompression());
    EXPECT_TRUE(m_a.NoCrc());
    EXPECT_TRUE(m_a.IsLocal());
    EXPECT_TRUE(m_a.AllowsPoll());
    EXPECT_FALSE(m_a.HasError());
    std::string state;
    m_a.DumpState(state);
    EXPECT_TRUE(state.empty());
    // The text starts as "x" so that an empty result shows the call cleared it; an empty start
    // would pass even if the call did nothing.
    CStr address(u"x");
    m_a.GetAddressText(address);
    EXPECT_TRUE(address.IsEmpty());
}

TEST_F(CommPhysicalLocalBase, DeliveryWaitsForTheLoop) {
    const std::string header = "HD", data = "payload", tail = "!";
    // The three parts must arrive joined as one packet: 2 + 7 + 1 bytes give the 10 of
    // "HDpayload!". Until the loop turns, neither the receiver's ring nor the sender's completion
    // count may move.
    m_a.Send(header.data(), 2, data.data(), static_cast<UINT>(data.size()), tail.data(), 1);
    EXPECT_TRUE(m_clientB.packets.empty());
    EXPECT_EQ(m_b.CountReceived(), 0u);
    EXPECT_EQ(m_clientA.completions, 0);

    NPlatform::PumpMessages();
    EXPECT_EQ(m_clientB.packets, std::vector<Bytes>{B("HDpayload!")});
    EXPECT_EQ(m_clientA.completions, 1);
}

// Sends are interleaved across the two directions, but order is checked only within each one.
// Completions count at the sending side, hence two for A and one for B.
TEST_F(CommPhysicalLocalBase, BothDirectionsKeepTheirOrder) {
    Send(m_a, "a1");
    Send(m_b, "b1");
    Send(m_a, "a2");
    NPlatform::PumpMessages();
    EXPECT_EQ(m_clientB.packets, (std::vector<Bytes>{B("a1"), B("a2")}));
    EXPECT_EQ(m_clientA.packets, std::vector<Bytes>{B("b1")});
    EXPECT_EQ(m_clientA.completions, 2);
    EXPECT_EQ(m_clientB.completions, 1);
}

TEST_F(CommPhysicalLocalBase, SenderMayReuseItsBufferAtOnce) {
    std::string buffer = "first";
    m_a.Send(buffer.data(), static_cast<UINT>(buffer.size()), nullptr, 0, nullptr, 0);
    // Overwriting the buffer before the loop runs shows that the packet was copied during the
    // send; a kept pointer would deliver "XXXXX".
    buffer = "XXXXX";
    NPlatform::PumpMessages();
    EXPECT_EQ(m_clientB.packets, std::vector<Bytes>{B("first")});
}

TEST_F(CommPhysicalLocalBase, CancelledSendIsNeverDelivered) {
    Send(m_a, "old");
    m_a.CancelSend();
    // The loop is turned after the cancel so that anything still posted for the packet gets its
    // chance to run. It must neither deliver the packet nor report it complete.
    NPlatform::PumpMessages();
    EXPECT_TRUE(m_clientB.packets.empty());
    EXPECT_EQ(m_clientA.completions, 0);
}

// Two sends are cancelled and one follows, so up to three posted messages may meet a single live
// packet. That packet must go out once, with one completion, and no leftover message may repeat
// it.
TEST_F(CommPhysicalLocalBase, AfterCancelOnlyTheNewPacketIsDeliveredOnce) {
    Send(m_a, "old");
    Send(m_a, "older");
    m_a.CancelSend();
    Send(m_a, "new");
    NPlatform::PumpMessages();
    EXPECT_EQ(m_clientB.packets, std::vector<Bytes>{B("new")});
    EXPECT_EQ(m_clientA.completions, 1);
}

TEST_F(CommPhysicalLocalBase, LongPacketIsRefusedAndTheLongestIsDeliveredWhole) {
    // The data is three bytes short of the limit: a header of 4 makes the packet one byte too
    // long, and a header of 3 makes it exactly kMaxPacket.
    const Bytes header(4, 1), data(CCommPhysical::kMaxPacket - 3, 2);
    EXPECT_FALSE(m_a.Send(header.data(), 4, data.data(), static_cast<UINT>(data.size()), nullptr, 0));
    EXPECT_TRUE(m_a.Send(header.data(), 3, data.data(), static_cast<UINT>(data.size()), nullptr, 0));
    NPlatform::PumpMessages();
    ASSERT_EQ(m_clientB.packets.size(), 1u);
    EXPECT_EQ(m_clientB.packets[0].size(), CCommPhysical::kMaxPacket);
    // Index 3 is the first byte after the three header bytes, so a 2 here shows that the data
    // follows the header without a gap.
    EXPECT_EQ(m_clientB.packets[0][3], 2);
    EXPECT_EQ(m_clientA.completions, 1);
}

TEST_F(CommPhysicalLocalBase, FullPeerRingDropsWithoutCompleting) {
    // A full ring cannot take the packet; completing it anyway would report a lost frame as
    // delivered on this reliable medium.
    m_clientB.drain = false;
    // With draining off the client leaves packets in the ring, so exactly kRingSlots of them fill
    // it. Each of these was taken by the ring and therefore completes.
    for (UINT i = 0; i < CCommPhysical::kRingSlots; ++i)
        Send(m_a, "p" + std::to_string(i));
    NPlatform::PumpMessages();
    EXPECT_EQ(m_clientA.completions, static_cast<int>(CCommPhysical::kRingSlots));
    Send(m_a, "overflow");
    NPlatform::PumpMessages();
    EXPECT_EQ(m_clientA.completions, static_cast<int>(CCommPhysical::kRingSlots));
    EXPECT_EQ(m_b.CountReceived(), CCommPhysical::kRingSlots);
    // The dropped packet is not kept back for another try either.
    EXPECT_EQ(m_a.GetPendingSends(), 0u);
}

// The sender is destroyed while its message is still posted, so the loop later meets a message
// from an end that no longer exists.
TEST_F(CommPhysicalLocalBase, MessageOfADeadEndIsDropped) {
    auto sender = std::make_unique<::CCommPhysicalLocalBase>();
    sender->SetPeer(&m_b);
    Send(*sender, "late");
    sender.reset();
    NPlatform::PumpMessages();
    EXPECT_TRUE(m_clientB.packets.empty());
}

// The client sits on the sending end, where a completion would show up if the packet were wrongly
// counted as delivered.
TEST_F(CommPhysicalLocalBase, EndWithoutPeerDeliversNothing) {
    auto lonely = std::make_unique<::CCommPhysicalLocalBase>();
    CRecordingClient client(lonely.get());
    Send(*lonely, "nobody");
    NPlatform::PumpMessages();
    EXPECT_EQ(client.completions, 0);
}

// Destroying an end must clear the pointer its peer holds. The send that follows would otherwise
// go through a dangling pointer; it has no expectation of its own and only has to run without
// harm.
TEST_F(CommPhysicalLocalBase, PeerThatDiesIsForgotten) {
    auto peer = std::make_unique<::CCommPhysicalLocalBase>();
    ::CCommPhysicalLocalBase end;
    end.SetPeer(peer.get());
    peer->SetPeer(&end);
    peer.reset();
    EXPECT_EQ(end.GetPeer(), nullptr);
    end.Send("x", 1, nullptr, 0, nullptr, 0);
    NPlatform::PumpMessages();
}

// The accepted numbers are 1524 to 1543, twenty in a row, and 3068 on its own; 1523 and 1544 check
// both edges of the run. With 1600 the message is declined even though it names a live end. The
// last call returns true although 12345 is no end: the result says that the number belongs to the
// ends, not that something was delivered.
TEST_F(CommPhysicalLocalBase, DispatchTakesOnlyTheEndsNumbers) {
    EXPECT_TRUE(::CCommPhysicalLocalBase::IsLinkMessage(1524));
    EXPECT_TRUE(::CCommPhysicalLocalBase::IsLinkMessage(1543));
    EXPECT_TRUE(::CCommPhysicalLocalBase::IsLinkMessage(3068));
    EXPECT_FALSE(::CCommPhysicalLocalBase::IsLinkMessage(1523));
    EXPECT_FALSE(::CCommPhysicalLocalBase::IsLinkMessage(1544));
    EXPECT_FALSE(::CCommPhysicalLocalBase::DispatchPosted(1600, 0, reinterpret_cast<LPARAM>(&m_a)));
    // An unknown end is never touched.
    EXPECT_TRUE(::CCommPhysicalLocalBase::DispatchPosted(1524, 1, 12345));
}

// Another window can take the posted messages (the main window, once there is one) and
// hand them back through DispatchPosted.
class CForwardingWindow : public NPlatform::CMsgTarget {
public:
    // Counts each message before forwarding it, whether or not the dispatch accepts it, so the
    // count also shows stray messages.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        ++seen;
        ::CCommPhysicalLocalBase::DispatchPosted(msg, wParam, lParam);
        return 0;
    }
    int seen = 0;
};

TEST_F(CommPhysicalLocalBase, PostsGoToTheNamedWindow) {
    CForwardingWindow window;
    ::CCommPhysicalLocalBase::SetPostTarget(&window);
    // The target is shared by all ends, so it is set back to null before the window goes out of
    // scope; later tests would otherwise post to a destroyed window.
    Send(m_a, "via window");
    NPlatform::PumpMessages();
    ::CCommPhysicalLocalBase::SetPostTarget(nullptr);
    EXPECT_EQ(window.seen, 1);
    EXPECT_EQ(m_clientB.packets, std::vector<Bytes>{B("via window")});
}

TEST(CommPhysicalLocalPool, TwentyNumbersThenTheOverflowNumber) {
    // Only the pool's own ends are alive in this test.
    std::vector<std::unique_ptr<::CCommPhysicalLocalBase>> ends;
    // Ends take the lowest free number, so with none alive at the start the i-th one gets
    // kFirstMessage + i.
    for (UINT i = 0; i < ::CCommPhysicalLocalBase::kMessageCount; ++i) {
        ends.push_back(std::make_unique<::CCommPhysicalLocalBase>());
        EXPECT_EQ(ends.back()->GetMessageNumber(), ::CCommPhysicalLocalBase::kFirstMessage + i);
    }
    auto twentyFirst = std::make_unique<::CCommPhysicalLocalBase>();
    EXPECT_EQ(twentyFirst->GetMessageNumber(), ::CCommPhysicalLocalBase::kOverflowMessage);

    // A freed pool number is taken again; the overflow number is shared and never returned.
    ends[5].reset();
    auto again = std::make_unique<::CCommPhysicalLocalBase>();
    EXPECT_EQ(again->GetMessageNumber(), ::CCommPhysicalLocalBase::kFirstMessage + 5);
    twentyFirst.reset();
    // The pool is full again because the previous end took the freed number, so this one has to
    // share the overflow number.
    auto another = std::make_unique<::CCommPhysicalLocalBase>();
    EXPECT_EQ(another->GetMessageNumber(), ::CCommPhysicalLocalBase::kOverflowMessage);
}

// The vector keeps the whole pool taken so that both joined ends get the same number. The number
// alone then cannot tell whose packet a message stands for, and each packet must still reach the
// right client.
TEST(CommPhysicalLocalPool, EndsOnTheOverflowNumberStillDeliver) {
    std::vector<std::unique_ptr<::CCommPhysicalLocalBase>> ends;
    for (UINT i = 0; i < ::CCommPhysicalLocalBase::kMessageCount; ++i)
        ends.push_back(std::make_unique<::CCommPhysicalLocalBase>());
    ::CCommPhysicalLocalBase a, b;
    ASSERT_EQ(a.GetMessageNumber(), ::CCommPhysicalLocalBase::kOverflowMessage);
    ASSERT_EQ(b.GetMessageNumber(), ::CCommPhysicalLocalBase::kOverflowMessage);
    a.SetPeer(&b);
    b.SetPeer(&a);
    CRecordingClient clientA(&a), clientB(&b);
    a.Send("to b", 4, nullptr, 0, nullptr, 0);
    b.Send("to a", 4, nullptr, 0, nullptr, 0);
    NPlatform::PumpMessages();
    EXPECT_EQ(clientB.packets, std::vector<Bytes>{Bytes({'t', 'o', ' ', 'b'})});
    EXPECT_EQ(clientA.packets, std::vector<Bytes>{Bytes({'t', 'o', ' ', 'a'})});
}

class CUpMonitor : public CCommMonitor {
public:
    using CCommMonitor::CCommMonitor;
    void OnLinkUp() override { ++up; }
    bool OnLinkLost(DWORD) override { return false; }
    int up = 0;
};

// Checks first that the two ends point at each other and that the peer's data link runs on the
// peer end. The reset then needs the loop: right after the request the monitor has seen nothing,
// and after pumping the link is up once and no reset is pending.
TEST(CommPhysicalLocal, ThePeerLinkAnswersAResetAfterTheLoopTurns) {
    CCommPhysicalLocal local;
    EXPECT_EQ(local.GetPeerEnd().GetPeer(), &local);
    EXPECT_EQ(local.GetPeer(), &local.GetPeerEnd());
    EXPECT_EQ(local.GetPeerDataLink().GetPhysical(), &local.GetPeerEnd());
    EXPECT_NE(local.GetMessageNumber(), local.GetPeerEnd().GetMessageNumber());

    CCommDataLink link(&local);
    CUpMonitor monitor(&link);
    monitor.Attach();
    link.SendResetRequest();
    EXPECT_EQ(monitor.up, 0);
    NPlatform::PumpMessages();
    EXPECT_EQ(monitor.up, 1);
    EXPECT_FALSE(link.IsResetPending());
}

} // namespace
