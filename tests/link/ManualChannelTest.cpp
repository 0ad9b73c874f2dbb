// The manual channel: the record split and its dispatch to sinks that come and go during it, the
// readback, the commands it sends and records the unit gets wrong.
#include "ChannelTestSupport.h"

#include "link/CommManual.h"
#include "link/CommOperation.h"
#include "link/ManualCommand.h"
#include "link/ManualStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace NChannelTest;

namespace {

// Writes down "<name>:<operation> <first byte>" for every call.
class CSink : public CManualSnk {
public:
    // Several sinks share one log, so its order shows how calls to different sinks interleave. The
    // log is held by reference and must outlive the sink.
    CSink(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}

    // The number logged is read through the part pointer itself. StatusRecord starts the parts
    // with 1, 2 and 3, so "A:P2 2" shows both that part 2 was announced and that the pointer stood
    // at its start.
    void OnManualStatusPart1(const BYTE* part) override { Add("P1", part[0], &onPart1); }
    void OnManualStatusPart2(const BYTE* part) override { Add("P2", part[0], &onPart2); }
    void OnManualStatusPart3(const BYTE* part) override { Add("P3", part[0]); }
    void OnCalibrationReadback(const BYTE* readback) override {
        readbackSeen = readback;
        Add("Readback", readback[0], &onReadback);
    }
    void OnCalibrationAccepted(const BYTE* accepted) override {
        acceptedSeen = accepted;
        Add("Accepted", accepted[0]);
    }
    void OnManualStatusDone() override { Add("Done", 0); }

    // Run once after the call is written down, then forgotten.
    std::function<void()> onPart1, onPart2, onReadback;
    const BYTE* readbackSeen = nullptr;
    const BYTE* acceptedSeen = nullptr;

private:
    // A zero first byte leaves the number out, so the replay of an all-zero record reads "A:P1",
    // and OnManualStatusDone, which has no bytes, reads "A:Done".
    void Add(const char* what, BYTE first, std::function<void()>* action = nullptr) {
        m_log.push_back(m_name + ":" + what + (first ? " " + std::to_string(first) : ""));
        // The action may detach or delete this sink. std::exchange moves it into a temporary and
        // empties the member before the call, so destroying the sink does not destroy the running
        // function, and no member is touched afterwards.
        if (action && *action)
            std::exchange(*action, nullptr)();
    }

    std::vector<std::string>& m_log;
    std::string m_name;
};

// The first part starts with 1, the second with 2, the third with 3.
Bytes StatusRecord(BYTE mark = 0) {
    Bytes record(NManualStatus::kSize, mark);
    record[NManualStatus::kPart1Offset] = 1;
    record[NManualStatus::kPart2Offset] = 2;
    record[NManualStatus::kPart3Offset] = 3;
    return record;
}

class ManualChannel : public testing::Test {
protected:
    void DeliverStatus(const Bytes& record = StatusRecord()) {
        Feed(channel, CCommManual::kManualStatus, record);
    }

    CLinkPair pair;
    CCommManual channel{&pair.link};
    std::vector<std::string> log;
};

TEST_F(ManualChannel, RecordReachesEverySinkPartByPart) {
    CSink a(log, "A"), b(log, "B");
    a.Attach(&channel);
    b.Attach(&channel);
    // Attaching replays the kept record at once, zeros before the first delivery, so the log is
    // cleared to leave just the delivery under test.
    log.clear();
    DeliverStatus();
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1", "B:P1 1", "A:P2 2", "B:P2 2", "A:P3 3", "B:P3 3",
                                             "A:Done", "B:Done"}));
}

TEST_F(ManualChannel, PartsPointIntoTheChannelsCopyOfTheRecord) {
    // Puts the record together again from the three parts, so the comparison below covers every
    // byte and not just the first of each part.
    struct CKeep : CManualSnk {
        void OnManualStatusPart1(const BYTE* p) override { status.SetPart1(p); }
        void OnManualStatusPart2(const BYTE* p) override { status.SetPart2(p); }
        void OnManualStatusPart3(const BYTE* p) override { status.SetPart3(p); }
        CManualStatus status;
    } sink;
    sink.Attach(&channel);
    Bytes record(NManualStatus::kSize);
    // Since 7 is odd, i * 7 + 1 cut to a byte gives 256 different values before it repeats, so a
    // part taken from the wrong offset would not compare equal.
    for (UINT i = 0; i < record.size(); ++i)
        record[i] = static_cast<BYTE>(i * 7 + 1);
    DeliverStatus(record);
    EXPECT_EQ(Bytes(sink.status.GetBytes(), sink.status.GetBytes() + NManualStatus::kSize), record);
    EXPECT_EQ(Bytes(channel.GetRecord(), channel.GetRecord() + NManualStatus::kSize), record);
}

TEST_F(ManualChannel, SinkRemovingItselfMidDispatchSkipsNobody) {
    CSink a(log, "A"), b(log, "B"), c(log, "C");
    a.Attach(&channel);
    b.Attach(&channel);
    c.Attach(&channel);
    log.clear();
    // B leaves while the channel is between B and C for part 1. C must still get part 1, which
    // would fail if B's removal moved C into the place just visited.
    b.onPart1 = [&] { b.Detach(); };
    DeliverStatus();
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1", "B:P1 1", "C:P1 1", "A:P2 2", "C:P2 2", "A:P3 3",
                                             "C:P3 3", "A:Done", "C:Done"}));
    EXPECT_EQ(b.GetChannel(), nullptr);
}

TEST_F(ManualChannel, SinkRemovingAnEarlierOneMidDispatchCallsNobodyTwice) {
    CSink a(log, "A"), b(log, "B"), c(log, "C");
    a.Attach(&channel);
    b.Attach(&channel);
    c.Attach(&channel);
    log.clear();
    // A has had part 2 by the time B removes it, so it is missing from part 3 onward, while B and
    // C get part 2 exactly once.
    b.onPart2 = [&] { a.Detach(); };
    DeliverStatus();
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1", "B:P1 1", "C:P1 1", "A:P2 2", "B:P2 2", "C:P2 2",
                                             "B:P3 3", "C:P3 3", "B:Done", "C:Done"}));
}

TEST_F(ManualChannel, SinkDeletedMidDispatch) {
    auto* a = new CSink(log, "A");
    CSink b(log, "B");
    a->Attach(&channel);
    b.Attach(&channel);
    log.clear();
    // The sink is deleted from inside its own callback. Its destruction has to take it out of the
    // channel, as the later parts go to B alone and the count drops to 1.
    a->onPart1 = [&] { delete a; };
    DeliverStatus();
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1", "B:P1 1", "B:P2 2", "B:P3 3", "B:Done"}));
    EXPECT_EQ(channel.GetSinkCount(), 1u);
}

TEST_F(ManualChannel, SinkAddedBeforeTheFirstRecordIsReplayedZeros) {
    CSink a(log, "A");
    a.Attach(&channel);
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1", "A:P2", "A:P3", "A:Done"}));
    EXPECT_FALSE(channel.HasRecord());
}

TEST_F(ManualChannel, RecordWithoutSinksIsKeptAndReplayedOnAttach) {
    CReadyCount ready;
    channel.SetListener(&ready);
    DeliverStatus();
    DeliverStatus();
    EXPECT_EQ(ready.count, 1);
    CSink a(log, "A");
    a.Attach(&channel);
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1", "A:P2 2", "A:P3 3", "A:Done"}));
}

TEST_F(ManualChannel, ReplayEndsWhenTheSinkLeavesDuringIt) {
    DeliverStatus();
    CSink a(log, "A");
    // The replay runs inside Attach, so the action has to be set before it. Leaving in part 1 cuts
    // off parts 2 and 3 and the closing call.
    a.onPart1 = [&] { a.Detach(); };
    a.Attach(&channel);
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1"}));
    EXPECT_EQ(channel.GetSinkCount(), 0u);
}

TEST_F(ManualChannel, ReplayEndsWhenTheSinkIsDeletedDuringIt) {
    DeliverStatus();
    auto* a = new CSink(log, "A");
    // Once the sink has deleted itself in part 2, the pointer dangles while Attach is still on the
    // stack, so neither the rest of the replay nor the test may use it.
    a->onPart2 = [&] { delete a; };
    a->Attach(&channel);
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1", "A:P2 2"}));
}

TEST_F(ManualChannel, MoreThanTenSinksAllHearTheRecord) {
    std::vector<std::unique_ptr<CSink>> sinks;
    for (int i = 0; i < 12; ++i) {
        sinks.push_back(std::make_unique<CSink>(log, "S"));
        sinks.back()->Attach(&channel);
    }
    log.clear();
    DeliverStatus();
    EXPECT_EQ(log.size(), 12u * 4);
}

TEST_F(ManualChannel, ReadbackReachesEachSinkWholeThenAccepted) {
    CSink a(log, "A"), b(log, "B");
    a.Attach(&channel);
    b.Attach(&channel);
    log.clear();
    Bytes readback(CCommManual::kReadbackSize, 0);
    readback[0] = 9;
    // A value different from the first byte, so "Accepted 44" shows that the second pointer stands
    // at the accepted offset and not at the start of the readback.
    readback[CCommManual::kAcceptedOffset] = 44;
    Feed(channel, CCommManual::kCalibrationReadback, readback);
    // Unlike the status parts, which go round all sinks one part at a time, the readback finishes
    // with A before B hears of it.
    EXPECT_EQ(log,
              (std::vector<std::string>{"A:Readback 9", "A:Accepted 44", "B:Readback 9", "B:Accepted 44"}));
    EXPECT_EQ(a.acceptedSeen, a.readbackSeen + CCommManual::kAcceptedOffset);
}

TEST_F(ManualChannel, SinkLeavingInItsReadbackGetsNoAccepted) {
    CSink a(log, "A"), b(log, "B");
    a.Attach(&channel);
    b.Attach(&channel);
    log.clear();
    // A is gone when its Accepted call would be due, so the channel drops that call and goes on
    // with B.
    a.onReadback = [&] { a.Detach(); };
    Feed(channel, CCommManual::kCalibrationReadback, Bytes(CCommManual::kReadbackSize, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"A:Readback 1", "B:Readback 1", "B:Accepted 1"}));
}

struct SBadRecord {
    const char* name;
    BYTE id;
    UINT declared;
};

class ManualBadRecord : public ManualChannel, public testing::WithParamInterface<SBadRecord> {};

TEST_P(ManualBadRecord, IsRefusedAndLogged) {
    CLogCapture capture;
    CReadyCount ready;
    channel.SetListener(&ready);
    CSink a(log, "A");
    a.Attach(&channel);
    log.clear();
    // The body is filled with 7, so a refused status record that had been copied anyway would show
    // as a non-zero first byte in the last check.
    FeedDeclared(channel, GetParam().id, GetParam().declared, Bytes(GetParam().declared, 7));
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(ready.count, 0);
    // A length no channel takes also makes the stream afresh, which is logged as well.
    EXPECT_EQ(capture.lines.size(), GetParam().declared > CCommTransport::kMaxStreamSkip ? 2u : 1u);
    EXPECT_EQ(channel.GetRecord()[0], 0) << "the kept record is untouched";
}

// The length must match exactly: 255 and 257 lie one byte either side of the 256-byte status
// record.
INSTANTIATE_TEST_SUITE_P(Records, ManualBadRecord,
                         testing::Values(SBadRecord{"StatusEmpty", 8, 0}, SBadRecord{"StatusShort", 8, 255},
                                         SBadRecord{"StatusLong", 8, 257},
                                         SBadRecord{"StatusHuge", 8, 300000},
                                         SBadRecord{"ReadbackEmpty", 9, 0},
                                         SBadRecord{"ReadbackShort", 9, 451},
                                         SBadRecord{"ReadbackLong", 9, 4096}),
                         [](const testing::TestParamInfo<SBadRecord>& info) { return info.param.name; });

TEST_F(ManualChannel, OtherMessagesAreIgnored) {
    CSink a(log, "A");
    a.Attach(&channel);
    log.clear();
    Feed(channel, 7, StatusRecord());
    Feed(channel, 100, Bytes(148, 1));
    EXPECT_TRUE(log.empty());
}

class ManualChannelLink : public testing::Test {
protected:
    ManualChannelLink() { pair.Connect(); }

    CLinkPair pair;
    CCommManual channel{&pair.link};
    CUnitEnd unit{&pair.UnitLink(), CCommManual::kChannel};
};

TEST_F(ManualChannelLink, CommandIsRefusedWhileTheQueueIsFullAndSentOnceItDrains) {
    // The in-process medium completes sends only when the loop turns, so the queue fills.
    for (UINT i = 0; i < CCommTransport::kQueueCapacity; ++i)
        CCommOperation::RequestStatus(channel);
    ASSERT_TRUE(channel.IsQueueFull());

    CManualCommand command = NManualCommands::OpenValve(4);
    const Bytes bytes(command.GetData(), command.GetData() + command.GetLength());
    // A refused send must leave the bytes with the caller: the command still owns its buffer at
    // full length, so the same object can be sent again after the queue drains.
    EXPECT_FALSE(channel.SendManualCommand(command));
    EXPECT_TRUE(command.OwnsBuffer());
    EXPECT_EQ(command.GetLength(), bytes.size());

    CLinkPair::Settle();
    ASSERT_FALSE(channel.IsQueueFull());
    EXPECT_TRUE(channel.SendManualCommand(command));
    EXPECT_FALSE(command.OwnsBuffer());
    CLinkPair::Settle();
    ASSERT_EQ(unit.received.size(), CCommTransport::kQueueCapacity + 1);
    EXPECT_EQ(unit.received.back().id, CCommManual::kManualCommand);
    EXPECT_EQ(unit.received.back().body, bytes);
}

TEST_F(ManualChannelLink, CommandSentOnceIsNotSentAgain) {
    CManualCommand command = NManualCommands::CloseValve(1);
    EXPECT_TRUE(channel.SendManualCommand(command));
    // The first send took the buffer, so the same command has nothing left to send and the call
    // fails.
    EXPECT_FALSE(channel.SendManualCommand(command));
}

TEST_F(ManualChannelLink, OverflowedCommandIsNotSent) {
    // A valve record takes 16 bytes, an 8-byte header and an 8-byte payload, so it does not fit in
    // 12 and marks the overflow.
    CManualCommand command(12);
    command.AddValveOpen(1);
    ASSERT_TRUE(command.HasOverflow());
    EXPECT_FALSE(channel.SendManualCommand(command));
    CLinkPair::Settle();
    EXPECT_TRUE(unit.received.empty());
}

TEST_F(ManualChannelLink, CalibrationMessagesCarryACopyOfTheCallersBytes) {
    Bytes block(CCommManual::kCalibrationBlockSize), point(CCommManual::kCalPointSize),
        item(CCommManual::kServoItemSize);
    for (std::size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<BYTE>(i);
    for (std::size_t i = 0; i < point.size(); ++i)
        point[i] = static_cast<BYTE>(100 + i);
    for (std::size_t i = 0; i < item.size(); ++i)
        item[i] = static_cast<BYTE>(200 + i);
    EXPECT_TRUE(channel.SendCalibrationBlock(block.data()));
    EXPECT_TRUE(channel.SendCalPointType0(point.data()));
    EXPECT_TRUE(channel.SendCalPointType1(point.data()));
    EXPECT_TRUE(channel.SendCalPointType2(point.data()));
    EXPECT_TRUE(channel.SendServoItem(item.data()));
    EXPECT_FALSE(channel.SendServoItem(nullptr));
    const Bytes sentBlock = block;
    // Overwritten before the loop turns, while the messages are still queued. A message that
    // pointed at the caller's block instead of copying it would arrive as 0xEE bytes.
    std::fill(block.begin(), block.end(), BYTE{0xEE});
    CLinkPair::Settle();

    // Five, because the null item was refused and queued nothing.
    ASSERT_EQ(unit.received.size(), 5u);
    EXPECT_EQ(channel.GetHeldBodyCount(), 0u);
    const std::vector<std::pair<BYTE, Bytes>> expected = {
        {2, sentBlock}, {3, point}, {4, point}, {5, point}, {6, item}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(unit.received[i].id, expected[i].first);
        EXPECT_EQ(unit.received[i].body, expected[i].second);
    }
}

TEST_F(ManualChannelLink, StatusRequestIsAnsweredWithTheRecord) {
    std::vector<std::string> log;
    CSink a(log, "A");
    a.Attach(&channel);
    log.clear();
    EXPECT_TRUE(CCommOperation::RequestStatus(channel));
    CLinkPair::Settle();
    ASSERT_EQ(unit.received.size(), 1u);
    EXPECT_EQ(unit.received[0].id, 0);
    unit.Send(CCommManual::kManualStatus, StatusRecord());
    CLinkPair::Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"A:P1 1", "A:P2 2", "A:P3 3", "A:Done"}));
}

TEST_F(ManualChannelLink, LinkResetDropsQueuedCommandsWithoutLeaking) {
    for (int i = 0; i < 5; ++i) {
        CManualCommand command = NManualCommands::PulseIsolationValve(2);
        EXPECT_TRUE(channel.SendManualCommand(command));
    }
    // The loop has not turned, so no send has completed and the channel holds one body per
    // command, although the commands themselves have been destroyed.
    EXPECT_EQ(channel.GetHeldBodyCount(), 5u);
    // The reset empties the queue without a turn of the loop, so releasing the bodies cannot be
    // left to the sends completing.
    channel.OnLinkReset();
    EXPECT_EQ(channel.GetQueuedCount(), 0u);
    EXPECT_EQ(channel.GetHeldBodyCount(), 0u);
}

} // namespace
