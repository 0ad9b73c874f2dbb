// The program's operation, manual and script channels against the simulated unit over real TCP
// on 127.0.0.1, as the program runs them: the network medium without CRC, in frames (streams
// refused) and on the per-channel streams. Timers run on the fake clock; the sockets turn the
// real loop.
#include "LoopbackUnit.h"
#include "SimTestSupport.h"
#include "SimUnitServer.h"

#include "link/CommManual.h"
#include "link/CommMonitor.h"
#include "link/CommOperation.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommPhysicalTCPNotify.h"
#include "link/ManualCommand.h"
#include "link/ScrCommTransport.h"
#include "link/ScrRecBlockSet.h"
#include "link/sim/SimInstrument.h"
#include "link/sim/SimulateOper.h"

#include <functional>

using namespace NSimTest;
using namespace NTransportTest;

namespace {

// true: the channels talk on their streams.
class SimOverTcpTest : public testing::TestWithParam<bool> {
protected:
    // The stream base port is static, so it is shared by every transport in the process. The old
    // value is kept before the server's is set, and the destructor puts it back for later tests.
    // The member order matters here: m_server is already built when its port and unit address are
    // read.
    SimOverTcpTest() {
        m_previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(m_server.StreamBase());
        PointAtUnit(m_tcp, m_server.Unit());
        m_startup.Bind(m_link);
    }
    ~SimOverTcpTest() override { CCommTransport::SetStreamBasePort(m_previousBase); }

    // The sockets' events turn the real loop.
    static void WaitForSockets() {
        // Several turns in a row, so that an event raised while handling another can still be
        // served within the same 100 ms clock step.
        for (int i = 0; i < 3; ++i)
            NPlatform::WaitForEvents(1);
    }
    void Advance(DWORD ms) { TurnClock(m_clock, ms, WaitForSockets); }
    // The condition is checked before each step, so no fake time passes if it already holds. A
    // limit of 2000 allows at most 20 steps.
    bool AdvanceUntil(const std::function<bool()>& done, DWORD limitMs) {
        return TurnClockUntil(m_clock, done, limitMs, WaitForSockets);
    }
    // Connects, and with streams waits until every channel made has gone over to its stream.
    void Start() {
        // Channels must exist before this call for the stream wait to cover them. A failed ASSERT
        // leaves only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        m_tcp.Start();
        ASSERT_TRUE(AdvanceUntil([&] { return m_startup.ups > 0; }, 10'000));
        if (!GetParam())
            return;
        ASSERT_TRUE(AdvanceUntil([&] { return m_link.IsStreamMode(); }, 10'000));
    }
    void ExpectModeUsed() {
        if (GetParam()) {
            EXPECT_GT(m_server.streamedAnswers, 0);
        } else {
            // Frames must have been used and streams not at all, so a silent change of mode fails
            // the test.
            EXPECT_GT(m_server.framedAnswers, 0);
            EXPECT_EQ(m_server.streamedAnswers, 0);
        }
    }

    // Members are destroyed in reverse order: the link goes before the TCP medium it points to,
    // and the fake clock outlasts them all.
    NPlatform::CFakeClock m_clock{90'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CSimUnitServer m_server{GetParam(), 8, 3};
    WORD m_previousBase = 0;
    CLoopbackStartup m_startup;
    CCommPhysicalTCP m_tcp{&m_startup};
    CCommDataLink m_link{&m_tcp};
};

} // namespace

TEST_P(SimOverTcpTest, ManualControlOpensAValveAndTheGaugeFollows) {
    ASSERT_TRUE(m_server.IsReady());
    CCommManual manual(&m_link);
    CValveLog sink;
    sink.Attach(&manual);
    ASSERT_NO_FATAL_FAILURE(Start());

    CManualCommand open;
    open.AddValveOpen(2);
    ASSERT_TRUE(manual.SendManualCommand(open));
    ASSERT_TRUE(AdvanceUntil([&] { return sink.records >= 2; }, 5000))
        << "the command is answered with a record";
    CCommOperation::RequestStatus(manual);
    // Counted after the request but before the loop turns again, so only a record handled during
    // the wait below ends it.
    int before = sink.records;
    ASSERT_TRUE(AdvanceUntil([&] { return sink.records > before; }, 2000));
    EXPECT_EQ(sink.valve2, 1);
    Advance(3000);
    CCommOperation::RequestStatus(manual);
    before = sink.records;
    ASSERT_TRUE(AdvanceUntil([&] { return sink.records > before; }, 2000));
    EXPECT_LT(sink.pressure, 1.0f) << "the gauge has gone toward vacuum";
    ExpectModeUsed();
}

TEST_P(SimOverTcpTest, AnAnalysisRunsThroughTheScriptAndOperationChannelsAndItsBlockIsFetched) {
    ASSERT_TRUE(m_server.IsReady());
    SLPAnalysisChannels c(m_link);
    ASSERT_NO_FATAL_FAILURE(Start());

    const std::vector<float> pressures = {0.5f, 1.5f, 4.0f, 3.0f};
    ASSERT_TRUE(c.lp.DownloadScript(LPAnalysisScript(LPPressureTable(pressures)).GetBytes(), 0));

    // The empty check comes first because back() on an empty vector is undefined.
    ASSERT_TRUE(AdvanceUntil([&] { return !c.run.states.empty() && c.run.states.back() == 3; }, 20'000));
    EXPECT_EQ(c.run.states.front(), 1);
    EXPECT_EQ(c.operationLog.pressures, pressures);

    ASSERT_TRUE(c.lp.RequestRecordedBlocks(0, 0, &c.data));
    ASSERT_TRUE(AdvanceUntil([&] { return c.data.blocks == 1; }, 2000));
    NScrRecBlock::SHeader header;
    // A refused block also raises the block count but leaves the bytes empty, so the count alone
    // doesn't prove that data came.
    ASSERT_TRUE(
        NScrRecBlock::ReadHeader(c.data.block.data(), static_cast<UINT>(c.data.block.size()), header));
    EXPECT_EQ(header.channels, 4);
    // One record more than there are pressures: four steps give five records.
    EXPECT_EQ(header.records, pressures.size() + 1);
    ExpectModeUsed();
}

INSTANTIATE_TEST_SUITE_P(Modes, SimOverTcpTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Streams" : "Frames";
                         });
