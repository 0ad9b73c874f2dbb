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

class CRunLog : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
    void OnRunState(std::int8_t state) override { states.push_back(state); }
    std::vector<int> states;
};

class CDataLog : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    void OnRecordedBlock(const SScrBlockView* view) override {
        ++blocks;
        if (view->block)
            block.assign(view->block, view->block + view->length);
    }
    int blocks = 0;
    Bytes block;
};

class COperationLog : public CCommOperationNotify {
public:
    void OnLPStep(const BYTE* step) override {
        if (NOperationRecord::StepKind(step) == CSimulateOper::kStepLPGenerate)
            pressures.push_back(NOperationRecord::StepParameter(step, 0));
    }
    std::vector<float> pressures;
};

class CValveLog : public CManualSnk {
public:
    void OnManualStatusPart1(const BYTE* part) override {
        valve2 = NRecordBytes::Load<std::int32_t>(part + 20);
        pressure = NRecordBytes::Load<float>(part);
    }
    void OnManualStatusDone() override { ++records; }
    std::int32_t valve2 = -1;
    float pressure = 0;
    int records = 0;
};

// true: the channels talk on their streams.
class SimOverTcpTest : public testing::TestWithParam<bool> {
protected:
    SimOverTcpTest() {
        m_previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(m_server.StreamBase());
        PointAtUnit(m_tcp, m_server.Unit());
        m_startup.Bind(m_link);
    }
    ~SimOverTcpTest() override { CCommTransport::SetStreamBasePort(m_previousBase); }

    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            for (int i = 0; i < 3; ++i)
                NPlatform::WaitForEvents(1);
        }
    }
    bool AdvanceUntil(const std::function<bool()>& done, DWORD limitMs) {
        for (DWORD passed = 0; passed < limitMs && !done(); passed += 100)
            Advance(100);
        return done();
    }
    // Connects, and with streams waits until every channel made has gone over to its stream.
    void Start() {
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
            EXPECT_GT(m_server.framedAnswers, 0);
            EXPECT_EQ(m_server.streamedAnswers, 0);
        }
    }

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
    CScrCommTransport lp(&m_link, 4);
    CRunLog run(&lp);
    CDataLog data(&lp);
    run.Register();
    data.Register();
    CCommOperation operation(&m_link);
    COperationLog operationLog;
    operationLog.Attach(&operation);
    ASSERT_NO_FATAL_FAILURE(Start());

    const std::vector<float> pressures = {0.5f, 1.5f, 4.0f, 3.0f};
    Bytes table(CSimulateOper::kLPTableSize, 0);
    NRecordBytes::Store<float>(table.data() + 8, -4.0f);
    NRecordBytes::Store<DWORD>(table.data() + 76, static_cast<DWORD>(pressures.size()));
    for (std::size_t k = 0; k < pressures.size(); ++k)
        NRecordBytes::Store<float>(table.data() + 80 + 8 * k, pressures[k]);
    NRecordBytes::Store<float>(table.data() + 16, 1.0f);
    NRecordBytes::Store<float>(table.data() + 20, 1.0f);
    CScript script;
    script.Words(0x7FF0, 0)
        .Words(0x7FF8, 2)
        .Words(0x7FF9, 0, 4)
        .Words(0x7FF9, 1, 1)
        .Int(27, 7)
        .Add(29, table)
        .Add(0x7FF4)
        .Add(18);
    ASSERT_TRUE(lp.DownloadScript(script.GetBytes(), 0));

    ASSERT_TRUE(AdvanceUntil([&] { return !run.states.empty() && run.states.back() == 3; }, 20'000));
    EXPECT_EQ(run.states.front(), 1);
    EXPECT_EQ(operationLog.pressures, pressures);

    ASSERT_TRUE(lp.RequestRecordedBlocks(0, 0, &data));
    ASSERT_TRUE(AdvanceUntil([&] { return data.blocks == 1; }, 2000));
    NScrRecBlock::SHeader header;
    ASSERT_TRUE(NScrRecBlock::ReadHeader(data.block.data(), static_cast<UINT>(data.block.size()), header));
    EXPECT_EQ(header.channels, 4);
    EXPECT_EQ(header.records, pressures.size() + 1);
    ExpectModeUsed();
}

INSTANTIATE_TEST_SUITE_P(Modes, SimOverTcpTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Streams" : "Frames";
                         });
