// Two data links over a medium that loses, damages, duplicates and reorders packets: whatever the
// medium does, every message arrives once, whole and in order on its channel.
#include "LossyPhysical.h"

#include "link/CommDataLink.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>

using namespace NLinkTest;

namespace {

// The tests join two data links by a lossy wire under a fake clock, so time-outs come only when a
// test moves time on. A seeded run mixes all the faults over many channels, while the smaller
// tests script one fault or one direction's rates and check what is outstanding before and after
// the time-out. This value is in simulated milliseconds, and time moves in steps of 100.
constexpr DWORD kTimeout = 1000;

// The body of message `number` on one channel of one side: a function of the numbers alone, so
// the receiver can check every byte. Sizes reach past 128 so that some frames are compressed;
// half the bodies repeat a pattern, half are noise.
Bytes MessageBody(unsigned seed, int side, UINT channel, DWORD number) {
    std::mt19937 random(seed * 1000003u + side * 7919u + channel * 131u + number);
    // Lengths run from 0 to 399, so some messages are nothing but their 4-byte number.
    Bytes body(random() % 400);
    const bool pattern = number % 2 == 0;
    // In the pattern, each run of 24 bytes is 0 to 19 followed by four random bytes of 0 to 2, so
    // it repeats without being wholly constant.
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = static_cast<BYTE>(pattern ? (i % 24 < 20 ? i % 24 : random() % 3) : random());
    return body;
}

// Must match the header that CTestChannel::Queue builds, low byte first: number 258 gives 02 01 00
// 00.
Bytes Numbered(DWORD number, const Bytes& body) {
    Bytes message{static_cast<BYTE>(number), static_cast<BYTE>(number >> 8), static_cast<BYTE>(number >> 16),
                  static_cast<BYTE>(number >> 24)};
    message.insert(message.end(), body.begin(), body.end());
    return message;
}

class LossyLinkTest : public testing::Test {
protected:
    // The time-out is static, shared by all links, so TearDown has to put the default back for
    // later tests.
    void SetUp() override { CCommDataLink::SetFrameTimeout(kTimeout); }
    void TearDown() override { CCommDataLink::SetFrameTimeout(CCommDataLink::kDefaultFrameTimeoutMs); }

    // Call once per test: a second call would destroy the old wire while the old links still
    // exist.
    void MakeLinks(unsigned seed, SRates rates) {
        m_wire = std::make_unique<CLossyWire>(seed, rates);
        m_a = std::make_unique<CCommDataLink>(&m_wire->A());
        m_b = std::make_unique<CCommDataLink>(&m_wire->B());
    }
    bool Run(const std::function<bool()>& done, DWORD maxMs) {
        return RunUntil(m_clock, *m_wire, done, maxMs);
    }
    // Runs the loop without letting time pass.
    void Settle() {
        while (true) {
            const DWORD before = m_wire->Handled();
            NPlatform::PumpMessages();
            // The held packet is flushed only after a pump that handled nothing, which gives a
            // following packet the chance to overtake it first.
            if (m_wire->Handled() == before && !m_wire->FlushHeld())
                return;
        }
    }
    // Rounds up to whole steps: 250 moves the clock by 300. Settling after each step lets replies
    // arrive before more time passes.
    void Advance(DWORD ms) {
        for (DWORD step = 0; step < ms; step += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            Settle();
        }
    }

    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    std::unique_ptr<CLossyWire> m_wire;
    // Declared after the wire: the links go first.
    std::unique_ptr<CCommDataLink> m_a;
    std::unique_ptr<CCommDataLink> m_b;
};

class LossyLinkSeedTest : public LossyLinkTest, public testing::WithParamInterface<unsigned> {};

} // namespace

TEST_P(LossyLinkSeedTest, EveryMessageArrivesOnceAndInOrder) {
    const unsigned seed = GetParam();
    // In each direction 4% of packets are dropped and 3% each damaged, duplicated and held, which
    // leaves about 87% untouched.
    MakeLinks(seed, {0.04, 0.03, 0.03, 0.03});
    struct SSend {
        int side;
        UINT channel;
        DWORD count;
    };
    // 10,000 messages, both ways at once, two sides sharing channel 1.
    const SSend plan[] = {{0, 1, 3000}, {0, 4, 2500}, {0, 30, 1500}, {1, 1, 2000}, {1, 2, 1000}};
    std::map<std::pair<int, UINT>, std::unique_ptr<CTestChannel>> channels;
    for (int side = 0; side < 2; ++side)
        for (UINT number : {1u, 2u, 4u, 30u})
            channels[{side, number}] = std::make_unique<CTestChannel>(side ? m_b.get() : m_a.get(), number);
    for (const SSend& send : plan)
        for (DWORD n = 0; n < send.count; ++n)
            channels[{send.side, send.channel}]->Queue(MessageBody(seed, send.side, send.channel, n), false);
    m_a->Pump();
    m_b->Pump();
    auto channel = [&](int side, UINT number) { return channels[{side, number}].get(); };

    // Waiting for the senders' queues too lets the last acknowledges arrive, which the
    // segmentsSent check needs. Surplus messages also end the wait, and the exact count below then
    // catches them.
    auto allDelivered = [&] {
        for (const SSend& send : plan)
            if (channel(1 - send.side, send.channel)->received.size() < send.count ||
                channel(send.side, send.channel)->QueuedNotSent() > 0)
                return false;
        return true;
    };
    ASSERT_TRUE(Run(allDelivered, 20'000'000)) << "the links stalled";

    for (const SSend& send : plan) {
        SCOPED_TRACE(testing::Message() << "side " << send.side << " channel " << send.channel);
        const std::vector<Bytes>& received = channel(1 - send.side, send.channel)->received;
        ASSERT_EQ(received.size(), send.count) << "nothing delivered twice";
        for (DWORD n = 0; n < send.count; ++n)
            ASSERT_EQ(received[n], Numbered(n, MessageBody(seed, send.side, send.channel, n)))
                << "message " << n;
        EXPECT_EQ(channel(send.side, send.channel)->segmentsSent, send.count);
    }
    // The medium really did all it can.
    EXPECT_GT(m_wire->dropped, 0u);
    EXPECT_GT(m_wire->corrupted, 0u);
    EXPECT_GT(m_wire->duplicated, 0u);
    EXPECT_GT(m_wire->reordered, 0u);
    // No packet was refused for want of a receive buffer, so the wire's own faults account for
    // every loss.
    EXPECT_EQ(m_wire->ringFull, 0u);
}

// The seed drives both the wire's faults and the message bodies.
INSTANTIATE_TEST_SUITE_P(Seeds, LossyLinkSeedTest, testing::Values(1u, 29u, 4242u));

TEST_F(LossyLinkTest, ADamagedFrameIsDroppedAndSentAgainAfterTheFrameTimeOut) {
    MakeLinks(1, {});
    CTestChannel sender(m_a.get(), 3);
    CTestChannel receiver(m_b.get(), 3);
    // Only A's first packet is damaged; with all rates zero, the repeat passes untouched.
    m_wire->Script(0, {EFate::Corrupt});
    sender.Queue(Bytes(200, 0x42));
    Settle();
    EXPECT_EQ(m_wire->corrupted, 1u);
    EXPECT_TRUE(receiver.received.empty());
    EXPECT_EQ(m_b->GetNextExpectedSequence(), 0u);

    Advance(kTimeout - 200);
    EXPECT_TRUE(receiver.received.empty()) << "nothing before the time-out";
    // 800 ms and then 300 ms make 1100, just past the time-out of 1000.
    Advance(300);
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(receiver.received[0], Numbered(0, Bytes(200, 0x42)));
    EXPECT_EQ(sender.segmentsSent, 1u);
    EXPECT_EQ(m_a->GetOutstanding(), 0u);
}

TEST_F(LossyLinkTest, AFrameSentAgainAfterALostAcknowledgeIsDeliveredOnce) {
    MakeLinks(1, {});
    CTestChannel sender(m_a.get(), 3);
    CTestChannel receiver(m_b.get(), 3);
    // B's first packet is its acknowledge, so A still counts a frame that B has already delivered.
    m_wire->Script(1, {EFate::Drop});
    sender.Queue(Bytes{1, 2, 3});
    Settle();
    ASSERT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(m_a->GetOutstanding(), 1u);
    Advance(kTimeout + 200);
    EXPECT_EQ(receiver.received.size(), 1u);
    EXPECT_EQ(m_a->GetOutstanding(), 0u);
    EXPECT_EQ(sender.segmentsSent, 1u);
}

TEST_F(LossyLinkTest, TheThirtyFirstFrameWaitsUntilAcknowledgesGetThrough) {
    MakeLinks(1, {});
    // Every draw falls below 1.0, so nothing from B reaches A, while A's frames still arrive.
    m_wire->SetRates(1, {1.0, 0, 0, 0});
    CTestChannel sender(m_a.get(), 5);
    CTestChannel receiver(m_b.get(), 5);
    for (int i = 0; i < 40; ++i)
        sender.Queue(Bytes(10, static_cast<BYTE>(i)), false);
    m_a->Pump();
    Advance(3 * kTimeout);
    EXPECT_EQ(m_a->GetOutstanding(), 30u);
    EXPECT_EQ(receiver.received.size(), 30u);
    // The log is written before a packet's fate is chosen, so it holds A's repeats as well as its
    // first sends.
    for (const Bytes& packet : m_wire->A().log) {
        const UINT sequence = NCommFrame::SequenceOf(View(packet).header);
        if (sequence != NCommFrame::kControlSequence) {
            EXPECT_LT(sequence, 30u) << "sequence 30 would be the 31st outstanding frame";
        }
    }

    // Default rates are all zero, so acknowledges pass again and messages 30 to 39 can follow.
    m_wire->SetRates(1, {});
    ASSERT_TRUE(Run([&] { return receiver.received.size() == 40 && sender.QueuedNotSent() == 0; }, 60000));
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(receiver.received[i], Numbered(i, Bytes(10, static_cast<BYTE>(i))));
}
