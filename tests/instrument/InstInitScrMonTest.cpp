// The wait for running scripts to end while a unit starts: a script that halted or stopped is
// aborted, and the start-up completes once both channels report their script ended.
#include "StartupTestSupport.h"

#include "instrument/InstInitScrMon.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocal.h"
#include "link/RecordBytes.h"
#include "tests/link/TransportTestSupport.h"

namespace {

using NTransportTest::Bytes;
using NTransportTest::CRecordingTransport;

class InstInitScrMonTest : public NStartupTest::CStartupTest {
protected:
    InstInitScrMonTest() { Settle(); }

    // The transport gets only a pointer to the body, so each body is kept in m_bodies. A list is
    // used because adding another report leaves the earlier bodies at their addresses. The clock
    // then runs 300 ms so the status arrives before the caller goes on.
    void Report(CRecordingTransport& unitEnd, std::int8_t state) {
        m_bodies.emplace_back(NScrStatus::kSize, 0);
        m_bodies.back()[NScrStatus::kRunState] = static_cast<BYTE>(state);
        unitEnd.SendMessage(CScrCommTransport::kStatus, m_bodies.back().data(), NScrStatus::kSize);
        Advance(300);
    }
    int Count(const CRecordingTransport& unitEnd, BYTE id) const {
        int count = 0;
        for (const auto& message : unitEnd.messages)
            count += message.id == id ? 1 : 0;
        return count;
    }

    CCommPhysicalLocal m_local;
    CCommDataLink m_link{&m_local};
    CScrCommTransport m_low{&m_link, 4};
    CScrCommTransport m_high{&m_link, 5};
    CRecordingTransport m_lowUnit{&m_local.GetPeerDataLink(), 4};
    CRecordingTransport m_highUnit{&m_local.GetPeerDataLink(), 5};
    std::list<Bytes> m_bodies;
};

TEST_F(InstInitScrMonTest, CompletesOnceBothScriptsEndedAbortingAStoppedOne) {
    // Both states are reported before the monitor exists, so it has to act on what the transports
    // already hold: 1 for a script that runs, 4 for one that stopped.
    Report(m_lowUnit, 1);
    Report(m_highUnit, 4);
    int completed = 0;
    CInstInitScrMon monitor([&completed] { ++completed; }, &m_low, &m_high);
    Advance(300);
    EXPECT_EQ(completed, 0) << "the low-pressure script still runs";
    EXPECT_EQ(Count(m_highUnit, CScrCommTransport::kAbort), 1) << "the stopped script is aborted";
    // Channel 5 gets no new status after its abort. The stopped script therefore already counts as
    // ended, and the low channel's 0 is enough to complete.
    Report(m_lowUnit, 0);
    EXPECT_EQ(completed, 1);
    // A repeated end report must not run the completion callback a second time.
    Report(m_lowUnit, 0);
    EXPECT_EQ(completed, 1) << "completed once";
    EXPECT_EQ(Count(m_lowUnit, CScrCommTransport::kAbort), 0);
}

} // namespace
