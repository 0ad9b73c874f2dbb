// The reader of a script channel's log records: which records it asks for across the 16-bit wrap,
// how it continues after a restart from its saved position, and that a lost answer does not
// stop it.
#include "StartupTestSupport.h"

#include "app/instlog/InstLogBase.h"
#include "instrument/InstConfigT410.h"
#include "instrument/system/ScrLogMonitor.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocal.h"
#include "tests/link/TransportTestSupport.h"

#include <filesystem>
#include <optional>

namespace {

using NTransportTest::Bytes;
using NTransportTest::CRecordingTransport;

// Entry i is times[i] with texts[i]; AddEntry fills both, so the two lists stay equally long.
class CRecordingSampleLog : public IScrSampleLog {
public:
    void AddEntry(const CDateTime& time, const CStr& text) override {
        times.push_back(CDateTime(time).GetTime64());
        texts.push_back(text);
    }
    std::vector<std::time_t> times;
    std::vector<CStr> texts;
};

int g_callbacks = 0;
void CountRecord(const BYTE**, CScrLogMonitor&, const std::shared_ptr<CInstConfigBase>&) {
    ++g_callbacks;
}

// Holds both ends of one local link. Monitors work on m_channel; m_unit sits on the peer data link
// under the same channel number 4 and keeps the messages that the tests read as requests.
class ScrLogMonitorTest : public NStartupTest::CStartupTest {
protected:
    ScrLogMonitorTest() {
        Settle();
        WriteIni("[Unit 1]\nSerial=DEM1\n");
        m_config = std::make_shared<CInstConfigT410>(1, nullptr);
        std::filesystem::create_directories(m_config->GetHardwareFolder().GetLocalPath());
    }
    // Every monitor made here shares the channel and the configuration, so making one after the
    // last was destroyed stands for a restart of the program.
    std::unique_ptr<CScrLogMonitor> Make() {
        return std::make_unique<CScrLogMonitor>(&m_channel, CScrLogMonitor::kLowPressureId, m_config, nullptr,
                                                CountRecord);
    }
    // The record number of the newest request the unit received, if any.
    std::optional<DWORD> LastRequest() {
        Settle();
        std::optional<DWORD> found;
        // Later matches overwrite earlier ones, so the newest request wins. Its record number is
        // the first four bytes, low byte first: 2, 0, 1, 0 reads as 65538. A shorter body is
        // passed over.
        for (const auto& message : m_unit.messages) {
            if (message.id != CScrCommTransport::kRequestRecords || message.body.size() < 4)
                continue;
            const Bytes& b = message.body;
            found = DWORD(b[0]) | DWORD(b[1]) << 8 | DWORD(b[2]) << 16 | DWORD(b[3]) << 24;
        }
        return found;
    }
    // Counts what has arrived since m_unit.messages was last cleared, so a test that does not
    // clear it sees a running total.
    std::size_t RequestCount() {
        Settle();
        std::size_t count = 0;
        for (const auto& message : m_unit.messages)
            count += message.id == CScrCommTransport::kRequestRecords ? 1 : 0;
        return count;
    }
    // Hands the monitor one 8-byte record directly, without the link. The number goes into bytes 2
    // and 3 and the offset into bytes 4 to 7, low byte first: number 258 is stored as 2, 1. The
    // array lives only for this call.
    static void Deliver(CScrLogMonitor& monitor, WORD number, DWORD offset = 0) {
        BYTE record[8] = {8,
                          0,
                          BYTE(number),
                          BYTE(number >> 8),
                          BYTE(offset),
                          BYTE(offset >> 8),
                          BYTE(offset >> 16),
                          BYTE(offset >> 24)};
        const BYTE* p = record;
        monitor.OnRecord(&p);
    }

    // The order of these members matters: the link takes the address of m_local, and the channel
    // that of the link, so each must be built before and destroyed after the one that uses it.
    CCommPhysicalLocal m_local;
    CCommDataLink m_link{&m_local};
    CScrCommTransport m_channel{&m_link, 4};
    CRecordingTransport m_unit{&m_local.GetPeerDataLink(), 4};
    std::shared_ptr<CInstConfigT410> m_config;
};

TEST_F(ScrLogMonitorTest, RequestsTheNextRecordForEachRange) {
    // The request is a DWORD because it can exceed the 16-bit record numbers: in the first case
    // next 2 lies after the wrap and is asked for as 65536 + 2. An empty request means that none
    // may be sent.
    struct SCase {
        WORD first, end, next;
        std::optional<DWORD> request;
    };
    const SCase cases[] = {
        {65530, 5, 2, 65538},       // wrapped range: the next record lies past 65535
        {10, 20, 20, std::nullopt}, // nothing pending
        {10, 20, 3, 10},            // outside the range: from the first one held
        {0, 5, 9, 0},               // the unit started its numbering again
    };
    for (const SCase& c : cases) {
        Settle();
        m_unit.messages.clear();
        auto monitor = Make();
        // Brings the monitor to the wanted next. For 65530, 5, 2 the range is first 65530 to 2,
        // and record 1 then leaves next at 2. The test on zero below keeps next - 1 from wrapping
        // to 65535.
        monitor->OnRange(c.first, c.next); // sets next through a record below
        if (c.next != 0)
            Deliver(*monitor, static_cast<WORD>(c.next - 1));
        // The first range may have left a request open, and an open request holds back any other.
        // It is ended and the messages are cleared, so that only the second range's request is
        // seen.
        monitor->OnRequestDone();
        Settle();
        m_unit.messages.clear();
        monitor->OnRange(c.first, c.end);
        EXPECT_EQ(LastRequest(), c.request) << c.first << ".." << c.end << " next " << c.next;
    }
}

TEST_F(ScrLogMonitorTest, RecordsAdvanceTheRangeAndALaterEndRequestsMore) {
    auto monitor = Make();
    monitor->OnRange(10, 20);
    EXPECT_EQ(LastRequest(), DWORD(10));
    // The end is exclusive: records 10 to 19 bring next to 20, which equals the end, so finishing
    // the request sends no new one.
    for (WORD n = 10; n < 20; ++n)
        Deliver(*monitor, n);
    Settle();
    m_unit.messages.clear();
    monitor->OnRequestDone();
    EXPECT_EQ(monitor->GetNext(), 20);
    EXPECT_FALSE(LastRequest().has_value());
    monitor->OnRange(10, 21);
    EXPECT_EQ(LastRequest(), DWORD(20));

    // The full ring: the record numbered end moves both ends on.
    monitor->OnRequestDone();
    // Here first is just past end: the numbers from 21 through the wrap to 19 are held, 65535
    // records. Record 20 takes the last free number, so end becomes 21 and first 22.
    monitor->OnRange(21, 20);
    Deliver(*monitor, 20);
    EXPECT_EQ(monitor->GetEnd(), 21);
    EXPECT_EQ(monitor->GetFirst(), 22);
}

TEST_F(ScrLogMonitorTest, RestartContinuesFromTheSavedPositionUnlessTheSessionChanged) {
    {
        // The inner scope destroys this monitor before the next one is made; only what it saved
        // can carry the position over.
        auto monitor = Make();
        ASSERT_TRUE(monitor->IsBound()) << "the state file can be written";
        monitor->OnRange(0, 30);
        for (WORD n = 0; n < 30; ++n)
            Deliver(*monitor, n);
        monitor->OnRequestDone();
    }
    Settle();
    m_unit.messages.clear();
    {
        auto monitor = Make();
        // Read before any range is given, so the 30 can only come from the saved position.
        EXPECT_EQ(monitor->GetNext(), 30);
        monitor->OnRange(0, 35);
        EXPECT_EQ(LastRequest(), DWORD(30)) << "continues after the last record received";
    }
    Settle();
    m_unit.messages.clear();
    m_config->SetSessionID(777);
    ASSERT_TRUE(m_config->IsSessionChanged());
    auto monitor = Make();
    // The saved 30 lies inside 5 to 35 and would be asked for if it still counted. A request for 5
    // therefore shows that it was dropped.
    monitor->OnRange(5, 35);
    EXPECT_EQ(LastRequest(), DWORD(5)) << "a new session starts again at the first record";
}

TEST_F(ScrLogMonitorTest, ALostAnswerDoesNotStallTheMonitor) {
    auto monitor = Make();
    monitor->OnRange(0, 10);
    ASSERT_EQ(RequestCount(), 1u);
    EXPECT_TRUE(monitor->IsOutstanding());
    monitor->OnRange(0, 11);
    EXPECT_EQ(RequestCount(), 1u) << "one request at a time";

    // A link reset gives the sink up: the monitor hears the request ended.
    m_channel.OnLinkReset();
    EXPECT_EQ(RequestCount(), 2u) << "asked again at once";

    // An answer that never comes: the time-out clears the request.
    monitor->OnTimeOut();
    // The messages are not cleared in this test, so the count runs 1, 2, 3, one more for each
    // request that ended without an answer.
    EXPECT_EQ(RequestCount(), 3u);
    // No record was delivered, so next has not moved and the repeated request starts at 0 again.
    EXPECT_EQ(LastRequest(), DWORD(0));
}

TEST_F(ScrLogMonitorTest, SampleLogEntriesAreStampedFromTheRunStart) {
    auto monitor = Make();
    auto log = std::make_shared<CRecordingSampleLog>();
    monitor->SetSampleLog(3, log);
    monitor->SetSampleLog(12, log); // ignored
    CDateTime start(1'700'000'000);
    monitor->OnRunStarted(start);
    // The offset is in milliseconds and is cut to whole seconds: 5,999 adds 5 to the run start,
    // which gives the 1,700,000,005 expected below.
    const DWORD offset = 5'999;
    monitor->AddSampleLogEntry(3, &offset, u"step");
    monitor->AddSampleLogEntry(12, &offset, u"ignored");
    const DWORD none = 0;
    // Taken before the entries are made; the checks allow one second for the clock to tick over in
    // between.
    const std::time_t now = CDateTime().GetTime64();
    monitor->AddSampleLogEntry(3, &none, u"now");
    monitor->OnRunAborted();
    monitor->AddSampleLogEntry(3, &offset, u"aborted");
    // Three entries arrive, "step", "now" and "aborted" in that order; the two calls for number 12
    // add none.
    ASSERT_EQ(log->times.size(), 3u);
    EXPECT_EQ(log->times[0], 1'700'000'005);
    EXPECT_LE(log->times[1] - now, 1) << "no offset: the current time";
    EXPECT_LE(log->times[2] - now, 1) << "no run start: the current time";
    log.reset();
    monitor->AddSampleLogEntry(3, &offset, u"gone"); // a sample log that went: nothing
}

} // namespace
