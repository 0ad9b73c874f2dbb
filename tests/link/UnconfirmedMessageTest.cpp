// Messages the unit's TCP acknowledged are not yet read by the unit: a unit that goes with them
// unread in its receive buffer loses them without a word. Over 127.0.0.1, against a unit played
// by the test: when a channel's connection drops, every message acknowledged within the frame
// time-out before it and not followed by any message from the unit is reported as possibly not
// reached (to the channel, to the data link's sink and in the log), and a command that is not
// safe to repeat is not sent a second time before the unit has answered on the new connection.
#include "LoopbackUnit.h"
#include "StreamPortsFixture.h"
#include "StreamServer.h"
#include "TransportTestSupport.h"

#include "link/CommDataLink.h"
#include "link/CommManual.h"
#include "link/CommTransport.h"
#include "link/CommUnconfirmed.h"
#include "link/ScrCommTransport.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace NTransportTest;

namespace {

constexpr UINT kChannel = 3;
constexpr UINT kScriptChannel = 4;
constexpr int kMessages = 20;
// Longer than the delayed acknowledgement of any system.
constexpr auto kAcknowledgeSettle = std::chrono::milliseconds(300);

void TurnFor(int turns) {
    for (int i = 0; i < turns; ++i)
        NPlatform::WaitForEvents(5);
}

// The channel's own report of what may not have reached the unit.
class CUnconfirmedChannel : public CRecordingTransport {
public:
    using CRecordingTransport::CRecordingTransport;
    void OnMessageUnconfirmed(BYTE id, UINT length) override { unconfirmed.push_back({id, length}); }
    std::vector<std::pair<BYTE, UINT>> unconfirmed;
};

// The unit's event log as the data link's sink sees it.
class CSinkLog : public ICommUnconfirmedSink {
public:
    void OnUnconfirmed(UINT channel, const std::vector<SCommUnconfirmed>& messages) override {
        for (const SCommUnconfirmed& message : messages)
            reports.push_back({channel, message.id});
    }
    std::vector<std::pair<UINT, BYTE>> reports;
};

class CDoubtLog : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
    void OnCommandInDoubt(BYTE id) override { inDoubt.push_back(id); }
    std::vector<BYTE> inDoubt;
};

class UnconfirmedMessageTest : public CStreamPortsTest {
protected:
    void SetUp() override {
        CStreamPortsTest::SetUp();
        m_link.SetUnconfirmedSink(&m_sink);
    }
    void TearDown() override {
        m_link.SetUnconfirmedSink(nullptr);
        CStreamPortsTest::TearDown();
    }

    // Sends `count` short messages numbered from `first` and waits until the unit's TCP has
    // acknowledged them all.
    void SendAcknowledged(CUnconfirmedChannel& channel, int first, int count) {
        const size_t before = channel.sent.size();
        for (int i = first; i < first + count; ++i) {
            m_bodies.push_back(std::make_unique<Bytes>(Body(40, static_cast<BYTE>(i))));
            channel.SendMessage(static_cast<BYTE>(i), m_bodies.back()->data(), 40);
        }
        TurnFor(20);
        std::this_thread::sleep_for(kAcknowledgeSettle);
        ASSERT_TRUE(WaitUntil([&] { return channel.sent.size() == before + static_cast<size_t>(count); }));
    }

    CSinkLog m_sink;
    std::vector<std::unique_ptr<Bytes>> m_bodies;
};

struct SDropCase {
    const char* name;
    // The unit reads the messages in any case; it answers after the first `answerAfter` of
    // them (-1: never).
    int answerAfter;
    // How long before the drop the last message was acknowledged.
    DWORD ageMs;
    int expectedFirst;
    int expectedCount;
};

class UnconfirmedDropTest : public UnconfirmedMessageTest, public testing::WithParamInterface<SDropCase> {};

} // namespace

TEST_P(UnconfirmedDropTest, WhatTheUnitNeverAnsweredIsReportedWhenItsConnectionDrops) {
    const SDropCase& c = GetParam();
    CUnconfirmedChannel channel(&m_link, kChannel, true);
    CStreamServer& unit = m_ports[kChannel];
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && unit.IsConnected(); }));
    // A unit that has stopped reading: whatever it gets waits in its receive buffer.
    unit.PauseReading(true);

    const int before = c.answerAfter < 0 ? 0 : c.answerAfter;
    SendAcknowledged(channel, 0, before);
    if (c.answerAfter >= 0) {
        unit.PauseReading(false);
        unit.SendRaw(StreamMessage(8, Body(12)));
        ASSERT_TRUE(WaitUntil([&] { return channel.messages.size() == 1; }));
        unit.PauseReading(true);
    }
    SendAcknowledged(channel, before, kMessages - before);
    EXPECT_EQ(channel.dropped.size(), 0u) << "the unit's TCP acknowledged every message";
    m_clock.Advance(c.ageMs);

    // The unit goes with what it never read, and takes no new connection.
    unit.StopListening();
    unit.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return !channel.GetStream()->IsConnected(); }));
    SettleLoop();

    std::vector<std::pair<BYTE, UINT>> expected;
    std::vector<std::pair<UINT, BYTE>> sunk;
    for (int i = c.expectedFirst; i < c.expectedFirst + c.expectedCount; ++i) {
        expected.push_back({static_cast<BYTE>(i), 40u});
        sunk.push_back({kChannel, static_cast<BYTE>(i)});
    }
    EXPECT_EQ(channel.unconfirmed, expected);
    EXPECT_EQ(m_sink.reports, sunk);
    EXPECT_EQ(m_log.Count("may not have reached the unit"), c.expectedCount > 0 ? 1u : 0u);
    EXPECT_EQ(channel.GetUnconfirmedCount(), 0u);

    // The link going as well reports nothing twice.
    m_link.ResetLink(true);
    EXPECT_EQ(channel.unconfirmed, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnconfirmedDropTest,
    testing::Values(
        // Nothing read and nothing answered: every message is in doubt.
        SDropCase{"NeverAnswered", -1, 0, 0, kMessages},
        // An answer after all of them confirms them all.
        SDropCase{"AnsweredAfterAll", kMessages, 0, 0, 0},
        // An answer confirms what went before it, not what came after.
        SDropCase{"AnsweredAfterSome", 5, 0, 5, kMessages - 5},
        // Acknowledged longer ago than the link waits for any answer: the unit had read them.
        SDropCase{"OlderThanTheWindow", -1, CCommDataLink::kDefaultFrameTimeoutMs + 1, 0, 0}),
    [](const testing::TestParamInfo<SDropCase>& info) { return std::string(info.param.name); });

TEST_F(UnconfirmedMessageTest, ACommandThatMayHaveReachedTheUnitIsNotSentAgainBeforeTheUnitAnswers) {
    CScrCommTransport channel(&m_link, kScriptChannel);
    CDoubtLog observer(&channel);
    observer.Register();
    CStreamServer& unit = m_ports[kScriptChannel];
    ASSERT_TRUE(WaitUntil([&] { return m_link.IsStreamMode() && unit.IsConnected(); }));

    // The unit reads the continue (and steps), and its connection drops before it answers.
    ASSERT_TRUE(channel.SendContinue());
    const Bytes continueMessage = StreamMessage(CScrCommTransport::kContinue, {});
    ASSERT_TRUE(WaitUntil([&] { return unit.received == continueMessage; }));
    std::this_thread::sleep_for(kAcknowledgeSettle);
    ASSERT_TRUE(WaitUntil([&] { return channel.GetUnconfirmedCount() == 1; }));
    unit.CloseConnection();
    ASSERT_TRUE(WaitUntil([&] { return unit.Accepted() == 2 && channel.GetStream()->IsConnected(); }));
    EXPECT_EQ(observer.inDoubt, std::vector<BYTE>{CScrCommTransport::kContinue});
    EXPECT_TRUE(channel.IsInDoubt(CScrCommTransport::kContinue));

    // The caller tries again after the reconnect: the continue is held back, a read goes out.
    EXPECT_FALSE(channel.SendContinue());
    ASSERT_TRUE(channel.RequestRecords(7, nullptr));
    Bytes request(4);
    request[0] = 7;
    const Bytes requestMessage = StreamMessage(CScrCommTransport::kRequestRecords, request);
    ASSERT_TRUE(WaitUntil([&] { return unit.received == requestMessage; }));
    SettleLoop();
    EXPECT_EQ(unit.received, requestMessage) << "the unit got the continue once only";
    EXPECT_EQ(m_log.Count("not sent again before the unit answers"), 1u);

    // The unit's status on the new connection settles it: the caller decides from that again.
    unit.SendRaw(StreamMessage(CScrCommTransport::kStatus, Bytes(NScrStatus::kSize)));
    ASSERT_TRUE(WaitUntil([&] { return channel.HasStatus(); }));
    EXPECT_FALSE(channel.IsInDoubt(CScrCommTransport::kContinue));
    ASSERT_TRUE(channel.SendContinue());
    Bytes both = requestMessage;
    both.insert(both.end(), continueMessage.begin(), continueMessage.end());
    EXPECT_TRUE(WaitUntil([&] { return unit.received == both; }));
}

namespace {

// A medium without streams, so that the channels below open no connection.
class CStreamlessPhysical : public CNetPhysical {
public:
    bool IsLocal() const override { return true; }
};

} // namespace

TEST(UnconfirmedMessageKinds, OnlyReadsAndWholeReplacementsAreSafeToRepeat) {
    CStreamlessPhysical physical;
    CCommDataLink link(&physical);
    CScrCommTransport script(&link, kScriptChannel);
    CCommManual manual(&link);
    CCommTransport plain(&link, 2, false);
    struct SKind {
        const CCommTransport* channel;
        BYTE id;
        bool safe;
    };
    const SKind kinds[] = {
        {&script, 0, true},                                  // status poll
        {&script, CScrCommTransport::kRequestRecords, true}, // reads
        {&script, CScrCommTransport::kRequestBlock, true},
        {&script, CScrCommTransport::kDownloadScript, false}, // starts a run
        {&script, CScrCommTransport::kContinue, false},       // steps
        {&script, CScrCommTransport::kPromptValue, false},
        {&script, CScrCommTransport::kMessage6, false},
        {&script, CScrCommTransport::kHold, false},
        {&script, CScrCommTransport::kResume, false},
        {&script, CScrCommTransport::kStop, false},
        {&script, CScrCommTransport::kAbort, false},
        {&manual, 0, true},
        {&manual, CCommManual::kCalibrationBlock, true}, // replaces the unit's whole block
        {&manual, CCommManual::kManualCommand, false},
        {&manual, CCommManual::kCalPointType0, false},
        {&manual, CCommManual::kCalPointType1, false},
        {&manual, CCommManual::kCalPointType2, false},
        {&manual, CCommManual::kServoItem, false},
        {&plain, 0, true}, // the operation channel's status poll
    };
    for (const SKind& kind : kinds)
        EXPECT_EQ(kind.channel->IsSafeToRepeat(kind.id), kind.safe) << "message " << int(kind.id);
}
