// The data link over the real network medium on 127.0.0.1, against a unit with a data link of
// its own that keeps its state when the connection goes: link-up in one round trip, both sides
// brought back into step after a reconnect, a unit gone for good given up, and an idle link
// that stays healthy. Timers run on the fake clock; only socket traffic turns the real loop.
#include "LoopbackUnit.h"
#include "LossyPhysical.h"

#include "link/CommDataLink.h"
#include "link/CommFrame.h"
#include "link/CommMonitor.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommPhysicalTCPNotify.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace NLinkTest;
using namespace NCommFrame;

namespace {

// The program's side as the unit start-up runs it: on every connection it is told of it asks
// for the link reset, and it stops listening to the medium once the first connection stands.
class CStartupSide : public CCommPhysicalTCPNotify, public CCommMonitor {
public:
    void Bind(CCommPhysicalTCP& tcp, CCommDataLink& link) {
        m_tcp = &tcp;
        m_link = &link;
        Attach(&link);
    }
    void OnConnected(CCommPhysicalTCP*) override {
        ++connects;
        m_tcp->DetachObserver();
        m_link->SendResetRequest();
    }
    void OnFailed(CCommPhysicalTCP*, int) override { ++failures; }
    void OnClosed(CCommPhysicalTCP*) override {}
    void OnLinkUp() override { ++ups; }
    bool OnLinkLost(DWORD count) override {
        lost.push_back(count);
        return count >= 12;
    }

    int connects = 0, failures = 0, ups = 0;
    std::vector<DWORD> lost;

private:
    CCommPhysicalTCP* m_tcp = nullptr;
    CCommDataLink* m_link = nullptr;
};

Bytes Body(size_t size, BYTE seed) {
    Bytes body(size);
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<BYTE>(seed + i);
    return body;
}

class LinkRecoveryTest : public testing::Test {
protected:
    LinkRecoveryTest() : m_scopedClock(m_clock) {
        PointAtUnit(m_tcp, m_unit);
        m_side.Bind(m_tcp, m_link);
    }
    void TearDown() override { SettleLoop(); }

    void Advance(DWORD ms) {
        m_clock.Advance(ms);
        NPlatform::RunDueTimers();
    }
    // Fake time moves in steps while the real loop carries the socket traffic between them.
    template <class Done> bool RunFor(DWORD ms, Done done) {
        for (DWORD at = 0; at < ms; at += 100) {
            if (done())
                return true;
            Advance(100);
            for (int i = 0; i < 3; ++i)
                NPlatform::WaitForEvents(1);
        }
        return done();
    }

    void LinkUp() {
        m_tcp.Start();
        ASSERT_TRUE(WaitUntil([&] { return !m_unit.Announcements().empty(); }));
        Advance(CCommPhysicalTCP::kAnnounceWaitMs);
        // No more fake time from here: the link comes up on the unit's answer alone.
        ASSERT_TRUE(WaitUntil([&] { return m_side.ups == 1; }));
        ASSERT_EQ(m_unit.Accepted(), 1);
    }

    // A message each way, compared whole.
    void Exchange(BYTE seed) {
        const size_t toUnit = m_unitChannel.received.size();
        const size_t toProgram = m_channel.received.size();
        m_channel.Queue(Body(40, seed));
        m_unitChannel.Queue(Body(30, static_cast<BYTE>(seed + 1)));
        ASSERT_TRUE(WaitUntil([&] {
            return m_unitChannel.received.size() == toUnit + 1 && m_channel.received.size() == toProgram + 1;
        }));
        const Bytes atUnit = m_unitChannel.received.back();
        const Bytes atProgram = m_channel.received.back();
        EXPECT_EQ(Bytes(atUnit.begin() + 4, atUnit.end()), Body(40, seed));
        EXPECT_EQ(Bytes(atProgram.begin() + 4, atProgram.end()), Body(30, static_cast<BYTE>(seed + 1)));
    }

    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scopedClock;
    CLoopbackUnit m_unit;
    CCommDataLink m_unitLink{&m_unit};
    CTestChannel m_unitChannel{&m_unitLink, 3};
    CStartupSide m_side;
    CCommPhysicalTCP m_tcp{&m_side};
    CCommDataLink m_link{&m_tcp};
    CTestChannel m_channel{&m_link, 3};
};

} // namespace

TEST_F(LinkRecoveryTest, TheFirstLinkUpTakesOneRoundTripOnTheFirstConnection) {
    ASSERT_NO_FATAL_FAILURE(LinkUp());
    EXPECT_EQ(m_tcp.GetState(), CCommPhysicalTCP::STATE_CONNECTED) << "the restart is called off";
    Advance(3 * CCommPhysicalTCP::kAnnounceWaitMs);
    SettleLoop();
    EXPECT_EQ(m_unit.Accepted(), 1) << "the connection that carried the answer stays";
    ASSERT_NO_FATAL_FAILURE(Exchange(1));
}

TEST_F(LinkRecoveryTest, AReconnectBringsTheUnitsSequenceNumbersBackIntoStep) {
    ASSERT_NO_FATAL_FAILURE(LinkUp());
    // Both sides move their numbering on, so that a one-sided restart would be out of step.
    for (BYTE i = 0; i < 5; ++i)
        ASSERT_NO_FATAL_FAILURE(Exchange(static_cast<BYTE>(10 * i)));
    ASSERT_NE(m_unitLink.GetNextExpectedSequence(), 0u);
    const UINT unitResets = m_unitChannel.resets;

    // A relay cuts the connection; the unit's link keeps everything it had.
    m_unit.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return m_tcp.GetState() == CCommPhysicalTCP::STATE_ANNOUNCED; }));
    EXPECT_TRUE(m_link.IsResetPending());
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return m_side.ups == 2; }));
    EXPECT_EQ(m_unit.Accepted(), 2);
    EXPECT_EQ(m_unitChannel.resets, unitResets + 1) << "the unit was reset as well";
    EXPECT_EQ(m_unitLink.GetNextExpectedSequence(), 0u);
    ASSERT_NO_FATAL_FAILURE(Exchange(99));
}

TEST_F(LinkRecoveryTest, AUnitGoneForGoodIsGivenUpAtTwelveExpiries) {
    CCommDataLink::SetFrameTimeout(1000);
    ASSERT_NO_FATAL_FAILURE(LinkUp());
    m_unit.StopListening();
    m_unit.CloseConnection();
    // The medium tries again and again (announce, refused connect, announce ...) while the
    // expiry count runs on across the attempts.
    const bool givenUp = RunFor(60000, [&] { return m_link.IsLost(); });
    CCommDataLink::SetFrameTimeout(CCommDataLink::kDefaultFrameTimeoutMs);
    ASSERT_TRUE(givenUp);
    ASSERT_FALSE(m_side.lost.empty());
    EXPECT_EQ(m_side.lost.back(), 12u);
    for (size_t i = 1; i < m_side.lost.size(); ++i)
        EXPECT_GE(m_side.lost[i], m_side.lost[i - 1]) << "the count never starts again";
    const size_t asked = m_side.lost.size();
    RunFor(10000, [] { return false; });
    for (size_t i = asked; i < m_side.lost.size(); ++i)
        EXPECT_EQ(m_side.lost[i], 12u) << "given up means given up";
}

TEST_F(LinkRecoveryTest, AnIdleHourOnAHealthyConnectionCountsNoExpiry) {
    ASSERT_NO_FATAL_FAILURE(LinkUp());
    for (int second = 0; second < 3600; ++second) {
        Advance(1000);
        NPlatform::WaitForEvents(0);
    }
    EXPECT_TRUE(m_side.lost.empty());
    EXPECT_EQ(m_link.GetExpiryCount(), 0u);
    EXPECT_EQ(m_unit.Accepted(), 1);
    ASSERT_NO_FATAL_FAILURE(Exchange(7));
}

TEST_F(LinkRecoveryTest, AHostilePeerNeitherCrashesNorStallsTheProgram) {
    ASSERT_NO_FATAL_FAILURE(LinkUp());
    std::mt19937 random(5);

    // Garbage in well-formed packets: any header, any payload.
    Bytes garbage;
    for (int i = 0; i < 2000; ++i) {
        const UINT length = random() % 40;
        garbage.push_back(static_cast<BYTE>(length + 2));
        garbage.push_back(0);
        for (UINT k = 0; k < length; ++k)
            garbage.push_back(static_cast<BYTE>(random()));
    }
    m_unit.SendRaw(garbage.data(), garbage.size());
    SettleLoop();

    // A flood of reset requests: each is answered, a bounded number per turn of the loop.
    Bytes flood;
    for (int i = 0; i < 150'000; ++i)
        flood.insert(flood.end(), {6, 0, 0, 0, static_cast<BYTE>(kResetRequest & 0xFF),
                                   static_cast<BYTE>(kResetRequest >> 8)});
    const UINT resets = m_channel.resets;
    m_unit.SendRaw(flood.data(), flood.size());
    UINT mostQueued = 0;
    ASSERT_TRUE(WaitUntil([&] {
        mostQueued = std::max(mostQueued, m_tcp.GetQueuedSends());
        return m_channel.resets >= resets + 150'000;
    }));
    EXPECT_LE(mostQueued, CCommPhysicalTCP::kSendQueueLength) << "answers are held back, not piled up";

    // A length no unit sends: the connection is made afresh and the link comes up again.
    const int ups = m_side.ups;
    const BYTE oversize[] = {0xFF, 0xFF, 1, 2, 3};
    m_unit.SendRaw(oversize, sizeof(oversize));
    ASSERT_TRUE(WaitUntil([&] { return m_tcp.GetState() == CCommPhysicalTCP::STATE_ANNOUNCED; }));
    Advance(CCommPhysicalTCP::kAnnounceWaitMs);
    ASSERT_TRUE(WaitUntil([&] { return m_side.ups > ups; }));
    ASSERT_NO_FATAL_FAILURE(Exchange(42));
}
