// The script channel: status comparison and its observers, array entries, log records and
// recorded blocks for their requesters, what it sends, and bodies the unit gets wrong.
#include "ChannelTestSupport.h"

#include "link/ScrCommTransport.h"
#include "link/ScrRecBlockSet.h"

#include <gtest/gtest.h>

#include <sstream>

#include <memory>
#include <string>
#include <vector>

using namespace NChannelTest;
using namespace NScrStatus;

namespace {

constexpr UINT kScriptChannel = 4;

// Writes each callback as one line of text, so a test can compare calls, arguments and their order
// in one step. The prefix tells observers apart when several share a log.
class CStateLog : public CScrStateNotify {
public:
    // The log is held by reference and must outlive the observer.
    CStateLog(CScrCommTransport* channel, std::vector<std::string>& log, std::string name = "S")
        : CScrStateNotify(channel), m_log(log), m_name(std::move(name)) {}

    void OnRunState(std::int8_t state) override { Add("RunState " + std::to_string(state)); }
    void OnHeld(bool held) override { Add(std::string("Held ") + (held ? "1" : "0")); }
    void OnStatusValue(DWORD value) override { Add("Value " + std::to_string(value)); }
    void OnStep(WORD current, WORD highest) override {
        Add("Step " + std::to_string(current) + "/" + std::to_string(highest));
    }
    void OnStepIndex(INT index) override { Add("StepIndex " + std::to_string(index)); }
    void OnWaitPrompt(bool flag, BYTE kind, WORD value) override {
        Add("Wait " + std::to_string(flag) + "," + std::to_string(kind) + "," + std::to_string(value));
    }
    void OnValuePrompt(bool flag, WORD value) override {
        Add("Prompt " + std::to_string(flag) + "," + std::to_string(value));
    }
    void OnStatusDone() override {
        Add("Done");
        // Leaves from inside the callback, while the channel is still going through its observers.
        // The line is logged first, so the last call stays visible.
        if (leaveOnDone)
            Unregister();
    }
    void OnStatusText(const CStr& text, DWORD value) override {
        Add("Text " + std::string(text.GetNarrow()) + "," + std::to_string(value));
    }

    bool leaveOnDone = false;

private:
    void Add(const std::string& what) { m_log.push_back(m_name + ":" + what); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

// The data side of the same scheme. It serves both as a registered observer and, without
// registration, as the requester that an answer goes to.
class CDataLog : public CScrDataNotify {
public:
    CDataLog(CScrCommTransport* channel, std::vector<std::string>& log, std::string name = "D")
        : CScrDataNotify(channel), m_log(log), m_name(std::move(name)) {}

    void OnRange(WORD first, WORD end) override {
        Add("Range " + std::to_string(first) + "-" + std::to_string(end));
    }
    void OnArrayStatus(UINT array, WORD oldest, WORD current, WORD records) override {
        Add("Array " + std::to_string(array) + ":" + std::to_string(oldest) + "," + std::to_string(current) +
            "," + std::to_string(records));
    }
    void OnRecord(const BYTE** record) override {
        // A log record begins with its length at byte 0 and its sequence number at byte 2, each
        // two bytes wide.
        const BYTE* r = *record;
        Add("Record " + std::to_string(NRecordBytes::Load<WORD>(r + 2)) + " len " +
            std::to_string(NRecordBytes::Load<WORD>(r)));
        // Needs an object made with new, and no member may be touched afterwards. That is why the
        // line is logged before this.
        if (deleteOnRecord)
            delete this;
    }
    void OnRecordsDone() override { Add("RecordsDone"); }
    void OnRecordNumber(WORD sequence) override { Add("Number " + std::to_string(sequence)); }
    void OnRecordedBlock(const SScrBlockView* view) override {
        // Takes a copy of the bytes so that they can be compared after the callback has returned.
        // A view of length 0, which reports a failed request, leaves the copy empty.
        block.assign(view->block, view->block + view->length);
        Add("Block " + std::to_string(view->length));
    }

    Bytes block;
    bool deleteOnRecord = false;

private:
    void Add(const std::string& what) { m_log.push_back(m_name + ":" + what); }
    std::vector<std::string>& m_log;
    std::string m_name;
};

struct SEntry {
    WORD oldest, current, records, spare;
};

// Builds a status whose run state, value, steps and record range are non-zero, while the held,
// wait and prompt fields stay 0. The entries follow the fixed part, and the array count is taken
// from them; a test that wants a mismatch overwrites the count afterwards.
Bytes Status(const std::vector<SEntry>& entries = {}) {
    Bytes s(kSize + kEntrySize * entries.size(), 0);
    Put<DWORD>(s, kStatusValue, 77);
    s[kRunState] = 1;
    Put<WORD>(s, kStep, 2);
    Put<WORD>(s, kHighestStep, 9);
    Put<WORD>(s, kFirstRecord, 10);
    Put<WORD>(s, kEndRecord, 20);
    Put<WORD>(s, kArrayCount, static_cast<WORD>(entries.size()));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Entry i begins at kSize + i * kEntrySize and holds four words, at offsets 0, 2, 4 and 6.
        const UINT at = kSize + static_cast<UINT>(i) * kEntrySize;
        Put<WORD>(s, at, entries[i].oldest);
        Put<WORD>(s, at + 2, entries[i].current);
        Put<WORD>(s, at + 4, entries[i].records);
        Put<WORD>(s, at + 6, entries[i].spare);
    }
    return s;
}

// The stored length includes the 4 bytes of length and sequence, so the default makes a record of
// 8 bytes, and extra = 0 gives the shortest valid one, 4.
Bytes LogRecord(WORD sequence, UINT extra = 4) {
    Bytes r(4 + extra, 0xAB);
    Put<WORD>(r, 0, static_cast<WORD>(r.size()));
    Put<WORD>(r, 2, sequence);
    return r;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The channel's ready listener and both observers, registered, writing into one log.
struct SWatchers {
    // Both observers write to the same log, so the order of calls between the two kinds is checked
    // too.
    SWatchers(CScrCommTransport& channel, std::vector<std::string>& log)
        : s(&channel, log), d(&channel, log) {
        channel.SetListener(&ready);
        s.Register();
        d.Register();
    }
    CReadyCount ready;
    CStateLog s;
    CDataLog d;
};

class ScriptChannel : public testing::Test {
protected:
    // Hands a status body straight to the channel, without a connected link.
    void DeliverStatus(const Bytes& status) { Feed(channel, CScrCommTransport::kStatus, status); }

    // The channel is given the address of this link, so the pair has to be declared before it and
    // thus outlives it.
    CLinkPair pair;
    CScrCommTransport channel{&pair.link, kScriptChannel};
    std::vector<std::string> log;
};

TEST_F(ScriptChannel, FirstStatusReportsWhatDiffersFromZeroAndMakesTheChannelReady) {
    SWatchers w(channel, log);
    EXPECT_TRUE(log.empty()) << "no replay before the first status";
    DeliverStatus(Status());
    // The stored state starts as zeros, so the held, wait and prompt groups, which are 0 in this
    // status, cause no call. The range goes to the data observer before the closing Done.
    EXPECT_EQ(log, (std::vector<std::string>{"S:RunState 1", "S:Value 77", "S:Step 2/9", "D:Range 10-20",
                                             "S:Done"}));
    EXPECT_EQ(w.ready.count, 1);
    EXPECT_EQ(channel.GetRunState(), kRunning);
    EXPECT_EQ(channel.GetStepNumber(), 2);
}

TEST_F(ScriptChannel, IdenticalStatusOnlyEndsTheStatus) {
    SWatchers w(channel, log);
    DeliverStatus(Status({{1, 2, 3, 0}}));
    log.clear();
    // Nothing differs from the stored copy, so only Done is called, and the listener is not told a
    // second time that the channel is ready.
    DeliverStatus(Status({{1, 2, 3, 0}}));
    EXPECT_EQ(log, (std::vector<std::string>{"S:Done"}));
    EXPECT_EQ(w.ready.count, 1);
}

// One field to overwrite in an accepted status, and the calls expected for it. Done is left out of
// the list because the test adds it to every case.
struct SStatusChange {
    const char* name;
    UINT offset;
    UINT size;
    DWORD value;
    std::vector<std::string> calls;
};

class ScriptStatusChange : public ScriptChannel, public testing::WithParamInterface<SStatusChange> {};

TEST_P(ScriptStatusChange, CallsOnlyTheObserversOfTheChangedGroup) {
    CStateLog s(&channel, log);
    CDataLog d(&channel, log);
    s.Register();
    d.Register();
    Bytes status = Status();
    // These flags start as 1 so that the cases can tell clearing a flag from changing it to
    // another non-zero value.
    status[kHeld] = 1;
    status[kWaitFlag] = 1;
    status[kValueFlag] = 1;
    DeliverStatus(status);
    log.clear();

    const SStatusChange& change = GetParam();
    // The size selects how many bytes are written, so a neighbouring field is not disturbed.
    if (change.size == 1)
        status[change.offset] = static_cast<BYTE>(change.value);
    else if (change.size == 2)
        Put<WORD>(status, change.offset, static_cast<WORD>(change.value));
    else
        Put<DWORD>(status, change.offset, change.value);
    DeliverStatus(status);

    std::vector<std::string> expected = change.calls;
    expected.push_back("S:Done");
    EXPECT_EQ(log, expected);
}

// Flags are compared as set or not set: held going from 1 to 2, or the wait flag from 1 to 7,
// causes no call. The group words do cause one although their value is not passed on, so the
// observer sees unchanged arguments. A new status value also repeats the step call, with 2/9 as
// before. Byte 19 belongs to no group and is ignored.
INSTANTIATE_TEST_SUITE_P(
    Fields, ScriptStatusChange,
    testing::Values(SStatusChange{"RunState", kRunState, 1, 4, {"S:RunState 4"}},
                    SStatusChange{"HeldStaysHeld", kHeld, 1, 2, {}},
                    SStatusChange{"HeldReleased", kHeld, 1, 0, {"S:Held 0"}},
                    SStatusChange{"StatusValue", kStatusValue, 4, 78, {"S:Value 78", "S:Step 2/9"}},
                    SStatusChange{"Step", kStep, 2, 3, {"S:Step 3/9"}},
                    SStatusChange{"HighestStep", kHighestStep, 2, 12, {"S:Step 2/12"}},
                    SStatusChange{"WaitGroupWord", kWaitGroup, 2, 5, {"S:Wait 1,0,0"}},
                    SStatusChange{"WaitFlagStaysSet", kWaitFlag, 1, 7, {}},
                    SStatusChange{"WaitKind", kWaitKind, 1, 2, {"S:Wait 1,2,0"}},
                    SStatusChange{"WaitValue", kWaitValue, 2, 300, {"S:Wait 1,0,300"}},
                    SStatusChange{"ValueGroupWord", kValueGroup, 2, 1, {"S:Prompt 1,0"}},
                    SStatusChange{"ValueFlagCleared", kValueFlag, 1, 0, {"S:Prompt 0,0"}},
                    SStatusChange{"PromptValue", kValueValue, 2, 42, {"S:Prompt 1,42"}},
                    SStatusChange{"FirstRecord", kFirstRecord, 2, 11, {"D:Range 11-20"}},
                    SStatusChange{"EndRecord", kEndRecord, 2, 25, {"D:Range 10-25"}},
                    SStatusChange{"UnusedByte", 19, 1, 9, {}}),
    [](const testing::TestParamInfo<SStatusChange>& info) { return info.param.name; });

TEST_F(ScriptChannel, ArrayEntriesAreReportedWhenTheyChange) {
    CDataLog d(&channel, log);
    d.Register();
    DeliverStatus(Status({{0, 0, 0, 0}, {1, 4, 7, 0}}));
    // Entry 0 is all zeros and equals what is stored at the start, so only entry 1 is reported.
    EXPECT_EQ(log, (std::vector<std::string>{"D:Range 10-20", "D:Array 1:1,4,7"}));
    log.clear();

    // The fourth word is only compared.
    DeliverStatus(Status({{0, 0, 0, 1}, {1, 4, 7, 0}}));
    EXPECT_EQ(log, (std::vector<std::string>{"D:Array 0:0,0,0"}));
    log.clear();

    // No entries: nothing stored changes.
    DeliverStatus(Status());
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptChannel, DownloadClearsTheEntriesSoTheNextStatusReportsEveryNonZeroOne) {
    CDataLog d(&channel, log);
    d.Register();
    DeliverStatus(Status({{1, 2, 3, 0}, {4, 5, 6, 0}}));
    log.clear();
    channel.DownloadScript(Bytes{1, 2, 3}, 0);
    DeliverStatus(Status({{1, 2, 3, 0}, {4, 5, 6, 0}}));
    // The range is missing from the calls, which shows that the download clears the array entries
    // but not the rest of the stored status.
    EXPECT_EQ(log, (std::vector<std::string>{"D:Array 0:1,2,3", "D:Array 1:4,5,6"}));
}

TEST_F(ScriptChannel, EntriesBeyondTheKeptOnesAreReportedEveryTime) {
    // Two entries more than the channel keeps, at indexes 128 and 129. There is nothing stored to
    // compare these with, so they are reported each time, even the one that is all zeros; the kept
    // zero entries stay silent.
    std::vector<SEntry> entries(kKeptEntries + 2, SEntry{0, 0, 0, 0});
    entries[kKeptEntries + 1] = {5, 6, 7, 0};
    DeliverStatus(Status(entries));
    CDataLog d(&channel, log);
    d.Register();
    // Drops the replay caused by registering, so that only the second status is looked at.
    log.clear();
    DeliverStatus(Status(entries));
    EXPECT_EQ(log, (std::vector<std::string>{"D:Array 128:0,0,0", "D:Array 129:5,6,7"}));
}

TEST_F(ScriptChannel, AnnouncedEntriesBeyondTheBodyAreNotRead) {
    CLogCapture capture;
    CDataLog d(&channel, log);
    d.Register();
    Bytes status = Status({{1, 1, 1, 0}});
    // The count claims 500 entries while the body carries one. The walk is bounded by the body,
    // and the mismatch produces a single log line that names the count.
    Put<WORD>(status, kArrayCount, 500);
    DeliverStatus(status);
    EXPECT_EQ(log, (std::vector<std::string>{"D:Range 10-20", "D:Array 0:1,1,1"}));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("500"), std::string::npos);
}

TEST_F(ScriptChannel, LateObserversAreReplayedTheLastStatus) {
    // Text and step index are set while nobody is registered; the channel has to keep them for the
    // later replay.
    channel.SetStatusText(CStr(u"Evacuating"), 3);
    channel.SetStepIndex(5);
    Bytes status = Status({{1, 2, 3, 0}, {4, 5, 6, 0}});
    status[kWaitFlag] = 1;
    status[kWaitKind] = 2;
    Put<WORD>(status, kValueValue, 8);
    DeliverStatus(status);

    CStateLog s(&channel, log);
    CDataLog d(&channel, log);
    s.Register();
    d.Register();
    // A replay passes on the current state rather than differences, so Held 0 appears although it
    // was never anything else. The status value is not among the replayed calls. The prompt shows
    // 0,8 because the value was set without its flag.
    EXPECT_EQ(log,
              (std::vector<std::string>{"S:Text Evacuating,3", "S:StepIndex 5", "S:RunState 1", "S:Held 0",
                                        "S:Step 2/9", "S:Wait 1,2,0", "S:Prompt 0,8", "S:Done",
                                        "D:Range 10-20", "D:Array 0:1,2,3", "D:Array 1:4,5,6"}));
}

TEST_F(ScriptChannel, ObserverLeavingDuringTheStatusIsSkippedAfterwards) {
    CStateLog a(&channel, log, "A"), b(&channel, log, "B");
    a.Register();
    b.Register();
    // A leaves during the first Done. The walk over the observers must cope with that, and the
    // next status reaches B only.
    a.leaveOnDone = true;
    DeliverStatus(Status());
    log.clear();
    Bytes next = Status();
    next[kRunState] = 3;
    DeliverStatus(next);
    EXPECT_EQ(log, (std::vector<std::string>{"B:RunState 3", "B:Done"}));
    EXPECT_FALSE(a.IsRegistered());
}

TEST_F(ScriptChannel, MoreThanTwentyObserversOfEachKindAreServed) {
    std::vector<std::unique_ptr<CStateLog>> states;
    std::vector<std::unique_ptr<CDataLog>> data;
    for (int i = 0; i < 25; ++i) {
        states.push_back(std::make_unique<CStateLog>(&channel, log));
        states.back()->Register();
        data.push_back(std::make_unique<CDataLog>(&channel, log));
        data.back()->Register();
    }
    DeliverStatus(Status());
    // Each state observer gets run state, value, step and Done, and each data observer gets the
    // range: 25 * 4 + 25 * 1 = 125 lines.
    EXPECT_EQ(log.size(), 25u * 5);
}

TEST_F(ScriptChannel, StatusTextAndStepIndexReachTheObservers) {
    CStateLog s(&channel, log);
    s.Register();
    channel.SetStatusText(CStr(u"Filling"), 9);
    channel.SetStepIndex(4);
    // Resets the number without calling the observers, so the log keeps its two lines.
    channel.ClearTextNumber();
    EXPECT_EQ(log, (std::vector<std::string>{"S:Text Filling,9", "S:StepIndex 4"}));
    EXPECT_EQ(channel.GetTextNumber(), 0u);
    EXPECT_EQ(channel.GetStepIndex(), 4);
}

TEST_F(ScriptChannel, RecordsGoToTheSinkInOrderEachFollowedByItsNumber) {
    CDataLog sink(&channel, log, "K");
    CDataLog other(&channel, log, "O");
    sink.Register();
    other.Register();
    channel.RequestRecords(10, &sink);
    Feed(channel, CScrCommTransport::kRecords, Join({LogRecord(10), LogRecord(11, 0), LogRecord(12, 9)}));
    // The record itself and the final RecordsDone go to the requester alone, while the number goes
    // to every registered data observer, directly after its record. The lengths 8, 4 and 13 are
    // the 4 leading bytes plus 4, 0 and 9.
    EXPECT_EQ(log, (std::vector<std::string>{
                       "K:Record 10 len 8", "K:Number 10", "O:Number 10", "K:Record 11 len 4", "K:Number 11",
                       "O:Number 11", "K:Record 12 len 13", "K:Number 12", "O:Number 12", "K:RecordsDone"}));
    log.clear();
    Feed(channel, CScrCommTransport::kRecords, LogRecord(13));
    EXPECT_TRUE(log.empty()) << "the sink was forgotten after its answer";
}

TEST_F(ScriptChannel, AnEmptyAnswerEndsTheRequest) {
    CDataLog sink(&channel, log);
    // The sink is not registered; asking is enough to receive the answer. An empty body is a valid
    // answer with no records, so RecordsDone still comes.
    channel.RequestRecords(0, &sink);
    Feed(channel, CScrCommTransport::kRecords, {});
    EXPECT_EQ(log, (std::vector<std::string>{"D:RecordsDone"}));
}

// A body whose record lengths do not add up, with the records that are still delivered before the
// walk stops.
struct SBadRecords {
    const char* name;
    Bytes body;
    std::vector<std::string> calls;
};

class ScriptBadRecords : public ScriptChannel, public testing::WithParamInterface<SBadRecords> {};

TEST_P(ScriptBadRecords, WalkStopsInsideTheBody) {
    CLogCapture capture;
    CDataLog sink(&channel, log);
    channel.RequestRecords(1, &sink);
    Feed(channel, CScrCommTransport::kRecords, GetParam().body);
    std::vector<std::string> expected = GetParam().calls;
    // The request ends normally even after a broken body, so the requester is not left waiting.
    // There are no number lines, as the sink is not registered.
    expected.push_back("D:RecordsDone");
    EXPECT_EQ(log, expected);
    EXPECT_EQ(capture.lines.size(), 1u);
}

// Changes only the stored length; the bytes themselves stay as they are, so the two disagree.
Bytes WithLength(Bytes record, WORD length) {
    Put<WORD>(record, 0, length);
    return record;
}

// A length of 0 would never move the walk forward, and 3 is less than the 4 bytes a record starts
// with. A length of 200 runs past the end of the body. The two trailing bytes claim a record of 8
// but end before its sequence number. Records ahead of the fault are delivered; those after it,
// such as record 3 in the first case, are not.
INSTANTIATE_TEST_SUITE_P(
    Bodies, ScriptBadRecords,
    testing::Values(SBadRecords{"LengthZero",
                                Join({LogRecord(1), WithLength(LogRecord(2), 0), LogRecord(3)}),
                                {"D:Record 1 len 8"}},
                    SBadRecords{"LengthThree", WithLength(LogRecord(1), 3), {}},
                    SBadRecords{
                        "Overrun", Join({LogRecord(1), WithLength(LogRecord(2), 200)}), {"D:Record 1 len 8"}},
                    SBadRecords{"TrailingBytes", Join({LogRecord(1), Bytes{8, 0}}), {"D:Record 1 len 8"}}),
    [](const testing::TestParamInfo<SBadRecords>& info) { return info.param.name; });

TEST_F(ScriptChannel, RecordsWithoutASinkAreDiscarded) {
    CDataLog d(&channel, log);
    d.Register();
    Feed(channel, CScrCommTransport::kRecords, LogRecord(1));
    // Even the number call is withheld: without a requester the whole body is dropped.
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptChannel, SinkDeletedDuringTheWalkHearsNoMore) {
    // Made with new because it deletes itself in OnRecord; the test must not delete it again.
    auto* sink = new CDataLog(&channel, log, "K");
    CDataLog other(&channel, log, "O");
    other.Register();
    sink->deleteOnRecord = true;
    channel.RequestRecords(1, sink);
    Feed(channel, CScrCommTransport::kRecords, Join({LogRecord(1), LogRecord(2)}));
    // The channel has to check after each record whether the requester still exists. The walk
    // itself goes on, so the other observer still gets both numbers, but nobody gets RecordsDone.
    EXPECT_EQ(log, (std::vector<std::string>{"K:Record 1 len 8", "O:Number 1", "O:Number 2"}));
}

TEST_F(ScriptChannel, SinkGoneBeforeTheAnswerIsForgotten) {
    {
        // Goes out of scope with its request open and without Unregister, so its destruction alone
        // has to make the channel forget it.
        CDataLog sink(&channel, log);
        channel.RequestRecords(1, &sink);
    }
    Feed(channel, CScrCommTransport::kRecords, LogRecord(1));
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptChannel, UnregisteringClearsTheRequests) {
    CDataLog d(&channel, log);
    d.Register();
    channel.RequestRecords(1, &d);
    channel.RequestRecordedBlocks(0, 0, &d);
    // Unregistering also withdraws open requests, although a request can be made without being
    // registered.
    d.Unregister();
    Feed(channel, CScrCommTransport::kRecords, LogRecord(1));
    EXPECT_TRUE(log.empty());
}

TEST_F(ScriptChannel, ASecondRequestReplacesTheFirstRequester) {
    CDataLog first(&channel, log, "A"), second(&channel, log, "B");
    channel.RequestRecords(1, &first);
    channel.RequestRecords(1, &second);
    Feed(channel, CScrCommTransport::kRecords, LogRecord(1));
    // The channel keeps one requester for records. The one that was replaced gets no call at all,
    // not even RecordsDone.
    EXPECT_EQ(log, (std::vector<std::string>{"B:Record 1 len 8", "B:RecordsDone"}));
}

TEST_F(ScriptChannel, ARequesterOfAnotherChannelIsRefused) {
    CScrCommTransport other(&pair.link, 5);
    // An observer is tied to the channel given to its constructor. Being registered there does not
    // make it acceptable to another channel.
    CDataLog foreign(&other, log);
    foreign.Register();
    EXPECT_FALSE(channel.RequestRecords(1, &foreign));
    EXPECT_FALSE(channel.RequestRecordedBlocks(1, 1, &foreign));
}

// Builds a valid block with its full flag at 0. The bytes after the header are filled with their
// own offset, so a shifted or shortened copy would not compare equal. Five records of two channels
// give 12 + 5 * 12 = 72 bytes.
Bytes Block(WORD array, WORD channels, WORD number, WORD records) {
    Bytes b(NScrRecBlock::UsedSize(records, channels), 0);
    NScrRecBlock::WriteHeader(b.data(), {array, channels, 0, number, records});
    for (UINT i = NScrRecBlock::kHeaderSize; i < b.size(); ++i)
        b[i] = static_cast<BYTE>(i);
    return b;
}

TEST_F(ScriptChannel, RecordedBlockGoesToTheReceiverOnce) {
    CDataLog receiver(&channel, log);
    EXPECT_TRUE(channel.RequestRecordedBlocks(2, 7, &receiver));
    const Bytes block = Block(2, 2, 7, 5);
    Feed(channel, CScrCommTransport::kRecordedBlock, block);
    EXPECT_EQ(log, (std::vector<std::string>{"D:Block " + std::to_string(block.size())}));
    EXPECT_EQ(receiver.block, block);
    log.clear();
    // The request was used up by the first block, so the same body now finds no receiver.
    Feed(channel, CScrCommTransport::kRecordedBlock, block);
    EXPECT_TRUE(log.empty());
}

// A message id and a body length that the channel must refuse.
struct SBadBody {
    const char* name;
    BYTE id;
    UINT declared;
};

class ScriptBadBody : public ScriptChannel, public testing::WithParamInterface<SBadBody> {};

TEST_P(ScriptBadBody, IsRefusedLoggedAndLeavesTheChannelWorking) {
    CLogCapture capture;
    SWatchers w(channel, log);
    channel.RequestRecordedBlocks(0, 0, &w.d);
    // The body really has the declared length, so it is the length itself that gets refused, not a
    // missing remainder.
    FeedDeclared(channel, GetParam().id, GetParam().declared, Bytes(GetParam().declared, 0x7F));
    if (GetParam().id == CScrCommTransport::kRecordedBlock) {
        // The answer to the request came and was refused: the requester hears that its block
        // will not come, and may ask again.
        EXPECT_EQ(log, (std::vector<std::string>{"D:Block 0"}));
        EXPECT_TRUE(w.d.block.empty());
        log.clear();
        channel.RequestRecordedBlocks(0, 0, &w.d);
    } else {
        // A refused status or records body leaves the observers uncalled and the open block
        // request untouched.
        EXPECT_TRUE(log.empty());
    }
    // A refused status must not count as the first one, so the channel is not ready yet.
    EXPECT_EQ(w.ready.count, 0);
    // A length no channel takes also makes the stream afresh, which is logged as well.
    EXPECT_EQ(capture.lines.size(), GetParam().declared > CCommTransport::kMaxStreamSkip ? 2u : 1u);

    // A block of one record with one channel, 12 + 8 = 20 bytes. It arrives through the request
    // still open in the status and records cases, or through the repeated one in the block cases,
    // and shows that the stream is in step again.
    Feed(channel, CScrCommTransport::kRecordedBlock, Block(0, 1, 0, 1));
    EXPECT_EQ(log, (std::vector<std::string>{"D:Block 20"})) << "the receiver still waits";
}

// The short cases lie one byte below the limit: a status of kSize - 1, and a block of 11 bytes
// where the header alone takes 12.
INSTANTIATE_TEST_SUITE_P(Bodies, ScriptBadBody,
                         testing::Values(SBadBody{"StatusEmpty", 11, 0},
                                         SBadBody{"StatusShort", 11, kSize - 1},
                                         SBadBody{"StatusHuge", 11, 70000},
                                         SBadBody{"RecordsHuge", 12, 65536}, SBadBody{"BlockEmpty", 13, 0},
                                         SBadBody{"BlockShort", 13, 11}, SBadBody{"BlockHuge", 13, 100000}),
                         [](const testing::TestParamInfo<SBadBody>& info) { return info.param.name; });

TEST_F(ScriptChannel, BlockThatClaimsMoreRecordsThanItCarriesIsRefused) {
    CLogCapture capture;
    CDataLog receiver(&channel, log);
    channel.RequestRecordedBlocks(0, 0, &receiver);
    Bytes block = Block(0, 2, 0, 3);
    // The body has 12 + 3 * 12 = 48 bytes, whereas 50 records need 612. Fifty is still below the
    // 84 that a block can hold, so only the comparison with the received length can catch it.
    Put<WORD>(block, NScrRecBlock::kRecordsOffset, 50);
    Feed(channel, CScrCommTransport::kRecordedBlock, block);
    EXPECT_EQ(log, (std::vector<std::string>{"D:Block 0"})) << "refused, and the requester is told";
    EXPECT_EQ(capture.lines.size(), 1u);
}

TEST_F(ScriptChannel, RequestsCutOffByALinkResetAreAnsweredAsFailed) {
    CDataLog d(&channel, log);
    CDataLog sink(&channel, log);
    channel.RequestRecordedBlocks(1, 2, &d);
    channel.RequestRecords(5, &sink);
    // The answers can no longer come, so both requesters are told at once: a block of length 0 for
    // one, RecordsDone for the other. The requests are cleared with that, which keeps a second
    // reset silent.
    channel.OnLinkReset();
    EXPECT_EQ(log, (std::vector<std::string>{"D:Block 0", "D:RecordsDone"}));
    log.clear();
    channel.OnLinkReset();
    EXPECT_TRUE(log.empty()) << "each requester hears it once";
}

// Installs itself as the list that items report to, and takes itself out on destruction. It has to
// be created before the channel and must outlive it, so that both Add and Remove reach it.
class CFakeStateList : public CDebugShowStateItem::CList {
public:
    CFakeStateList() { CDebugShowStateItem::SetList(this); }
    ~CFakeStateList() override { CDebugShowStateItem::SetList(nullptr); }
    void Add(CDebugShowStateItem* item) override { items.push_back(item); }
    void Remove(CDebugShowStateItem* item) override { std::erase(items, item); }
    std::vector<CDebugShowStateItem*> items;
};

TEST(ScriptChannelDebugState, TheChannelIsListedWhileItLives) {
    CFakeStateList list;
    CLinkPair pair;
    {
        CScrCommTransport lp(&pair.link, 4);
        // ASSERT rather than EXPECT, because the next line reads the first item.
        ASSERT_EQ(list.items.size(), 1u);
        // The list holds pointers to the base class, so the channel's address is converted before
        // comparing; the two can differ when a class has several bases.
        EXPECT_EQ(list.items[0], static_cast<CDebugShowStateItem*>(&lp));
        EXPECT_TRUE(lp.GetDebugName().IsEmpty());
        std::ostringstream state;
        lp.WriteDebugState(state);
        EXPECT_TRUE(state.str().empty());
    }
    EXPECT_TRUE(list.items.empty());
}

class CMonitor : public IScrLogMonitor {
public:
    void OnRunStarted(const CDateTime& start) override {
        ++started;
        startTime = start;
    }
    void OnRunAborted() override { ++aborted; }
    int started = 0, aborted = 0;
    CDateTime startTime;
};

// Connects the link and opens the same channel number on the unit's side, so messages really
// travel. Settle has to run before a test looks at what arrived.
class ScriptChannelLink : public testing::Test {
protected:
    ScriptChannelLink() { pair.Connect(); }

    CLinkPair pair;
    CScrCommTransport channel{&pair.link, 5};
    CUnitEnd unit{&pair.UnitLink(), 5};
};

TEST_F(ScriptChannelLink, CommandsReachTheUnitWithTheirBodies) {
    std::vector<std::string> log;
    CDataLog d(&channel, log);
    EXPECT_TRUE(channel.RequestRecords(0x01020304, &d));
    EXPECT_TRUE(channel.RequestRecordedBlocks(3, 0x1234, &d));
    EXPECT_TRUE(channel.DownloadScript(Bytes{9, 8, 7, 6}, 2));
    EXPECT_TRUE(channel.SendContinue());
    EXPECT_TRUE(channel.SendPromptValue(1.5f));
    EXPECT_TRUE(channel.SendMessage6());
    EXPECT_TRUE(channel.SendHold());
    EXPECT_TRUE(channel.SendResume());
    EXPECT_TRUE(channel.SendStop());
    EXPECT_TRUE(channel.SendAbort());
    CLinkPair::Settle();

    // Multi-byte values travel with the low byte first: 0x01020304 becomes 4, 3, 2, 1. The block
    // request carries the array and then the block number, two bytes each. 1.5f is 0x3FC00000 and
    // so ends in 0xC0, 0x3F. The second argument of DownloadScript is not part of its body.
    const std::vector<SReceived> expected = {{1, {4, 3, 2, 1}},
                                             {2, {3, 0, 0x34, 0x12}},
                                             {3, {9, 8, 7, 6}},
                                             {4, {}},
                                             {5, {0, 0, 0xC0, 0x3F}},
                                             {6, {}},
                                             {7, {}},
                                             {8, {}},
                                             {9, {}},
                                             {10, {}}};
    // Stops here if the counts differ, since the loop below indexes both lists.
    ASSERT_EQ(unit.received.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(unit.received[i].id, expected[i].id) << i;
        EXPECT_EQ(unit.received[i].body, expected[i].body) << i;
    }
}

TEST_F(ScriptChannelLink, DownloadAndAbortTellTheLogMonitor) {
    CMonitor monitor;
    channel.SetLogMonitor(&monitor);
    std::vector<std::string> log;
    CStateLog s(&channel, log);
    s.Register();
    channel.DownloadScript(Bytes(3000, 1), 7);
    // The monitor and the step index call are checked before Settle: both come from the download
    // call itself, not from an answer by the unit.
    EXPECT_EQ(monitor.started, 1);
    EXPECT_FALSE(monitor.startTime.IsNull());
    EXPECT_EQ(log, (std::vector<std::string>{"S:StepIndex 7"}));
    channel.SendAbort();
    EXPECT_EQ(monitor.aborted, 1);
    CLinkPair::Settle();
    // The download and the abort both arrive, and the 3000 bytes come out as one body.
    ASSERT_EQ(unit.received.size(), 2u);
    EXPECT_EQ(unit.received[0].body, Bytes(3000, 1));
}

TEST_F(ScriptChannelLink, StatusFromTheUnitReachesTheObservers) {
    std::vector<std::string> log;
    CStateLog s(&channel, log);
    s.Register();
    // Takes the whole way across the link instead of feeding the channel. With no data observer
    // registered, the range and the array entry leave no line.
    unit.Send(CScrCommTransport::kStatus, Status({{1, 2, 3, 0}}));
    CLinkPair::Settle();
    EXPECT_EQ(log, (std::vector<std::string>{"S:RunState 1", "S:Value 77", "S:Step 2/9", "S:Done"}));
}

TEST_F(ScriptChannelLink, LinkResetReleasesQueuedBodies) {
    std::vector<std::string> log;
    CDataLog d(&channel, log);
    for (int i = 0; i < 10; ++i) {
        channel.RequestRecords(static_cast<DWORD>(i), &d);
        channel.DownloadScript(Bytes(2000, 2), 0);
    }
    // Ten rounds with two messages each, all with a body. Nothing has settled yet, so all 20
    // bodies are still held by the channel.
    EXPECT_EQ(channel.GetHeldBodyCount(), 20u);
    // The reset has to empty the queue and release the bodies together, as a body without its
    // queued message would never be let go.
    channel.OnLinkReset();
    EXPECT_EQ(channel.GetQueuedCount(), 0u);
    EXPECT_EQ(channel.GetHeldBodyCount(), 0u);
}

TEST_F(ScriptChannelLink, BodiesAreLetGoOnceSent) {
    channel.DownloadScript(Bytes(5000, 3), 0);
    channel.SendPromptValue(2.0f);
    CLinkPair::Settle();
    EXPECT_EQ(unit.received.size(), 2u);
    // The channel owns a body until it has been sent. Both messages, the long download and the
    // 4-byte value, must have given theirs back by now.
    EXPECT_EQ(channel.GetHeldBodyCount(), 0u);
}

} // namespace
