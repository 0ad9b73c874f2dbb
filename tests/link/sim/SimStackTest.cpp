// A demonstration unit driven by the program's own channels: the start-up handshake with a
// firmware download, an analysis script with its playback fetched block by block, the operation
// status observers and manual control, all over the real data link and the in-process pair.
#include "SimTestSupport.h"

#include "link/CommManual.h"
#include "link/CommOperation.h"
#include "link/Crc16.h"
#include "link/ManualCommand.h"
#include "link/ScrCommTransport.h"
#include "link/ScrRecBlockSet.h"
#include "link/sim/SimInstrument.h"
#include "link/sim/SimSampleModel.h"
#include "link/sim/SimulateOper.h"

#include <cmath>
#include <functional>

using namespace NSimTest;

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
    void OnArrayStatus(UINT array, WORD, WORD, WORD records) override {
        if (array < 2)
            records_[array] = records;
    }
    void OnRecordedBlock(const SScrBlockView* view) override {
        block.assign(view->block, view->block + view->length);
    }
    std::array<WORD, 2> records_{};
    Bytes block;
};

class COperationLog : public CCommOperationNotify {
public:
    void OnLPState(UINT code) override { states.push_back(code); }
    void OnLPStep(const BYTE* step) override {
        if (NOperationRecord::StepKind(step) == CSimulateOper::kStepLPGenerate)
            pressures.push_back(NOperationRecord::StepParameter(step, 0));
    }
    std::vector<UINT> states;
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
    float pressure = 0.0f;
    int records = 0;
};

// The program's start-up channel as far as these tests need it: it answers each message with
// the next step of the handshake.
class CHandshake : public CCommTransport {
public:
    CHandshake(CCommDataLink* link, Bytes image)
        : CCommTransport(link, 0, false), m_image(std::move(image)) {}

    BYTE* GetReceiveBuffer(BYTE, UINT length) override {
        m_inbox.assign(length, 0);
        return m_inbox.data();
    }
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override {
        seen.push_back(id);
        const Bytes body(buffer, buffer + length);
        switch (id) {
        case 14:
            Identified(body);
            return;
        case 7:
            Send(8, Bytes(m_image.begin() + Read<DWORD>(body, 0),
                          m_image.begin() + Read<DWORD>(body, 0) + Read<DWORD>(body, 4)));
            return;
        case 9:
            status = body.at(0);
            Send(2);
            return;
        case 3:
            Send(4);
            return;
        case 15:
            Send(17, Bytes{0x44, 0x33, 0x22, 0x11});
            return;
        case 18:
            session = Read<DWORD>(body, 0);
            return;
        default:
            return;
        }
    }
    void Send(BYTE id, Bytes body = {}) {
        m_out.push_back(std::move(body));
        SendMessage(id, m_out.back().empty() ? nullptr : m_out.back().data(),
                    static_cast<UINT>(m_out.back().size()));
    }

    std::vector<BYTE> seen;
    int status = -1;
    DWORD session = 0;
    DWORD reportedCrc = 0;

private:
    void Identified(const Bytes& ident) {
        reportedCrc = Read<DWORD>(ident, 8);
        if (Read<DWORD>(ident, 4) == 0) {
            Bytes start{1};
            Append<DWORD>(start, static_cast<DWORD>(m_image.size()));
            Send(6, start);
            return;
        }
        if (reportedCrc == NCrc16::Compute(m_image.data(), m_image.size()) && Read<DWORD>(ident, 0) == 1)
            Send(11);
    }

    Bytes m_image;
    Bytes m_inbox;
    std::list<Bytes> m_out;
};

class SimStackTest : public testing::Test {
protected:
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
    }
    bool AdvanceUntil(const std::function<bool()>& done, DWORD limitMs) {
        for (DWORD passed = 0; passed < limitMs && !done(); passed += 100)
            Advance(100);
        return done();
    }

    NPlatform::CFakeClock m_clock{90'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CDemoPhysicalT300 m_demo{8, 3};
    CCommDataLink m_link{&m_demo};
};

} // namespace

TEST_F(SimStackTest, TheStartupHandshakeDownloadsTheImageAndOpensASession) {
    Bytes image(40'000);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i ^ (i >> 8));
    CHandshake startup(&m_link, image);
    m_link.SendResetRequest();
    NPlatform::PumpMessages();
    EXPECT_FALSE(m_link.IsResetPending()) << "the unit's data link acknowledges the reset";

    startup.Send(4);
    ASSERT_TRUE(AdvanceUntil([&] { return startup.session != 0; }, 10'000));
    EXPECT_EQ(startup.status, 0);
    EXPECT_EQ(startup.reportedCrc, NCrc16::Compute(image.data(), image.size()));
    EXPECT_EQ(startup.session, 0x11223344u);
    EXPECT_EQ(std::count(startup.seen.begin(), startup.seen.end(), 7), 2) << "40000 bytes in two pieces";
}

TEST_F(SimStackTest, AnAnalysisRunsThroughTheProgramsScriptAndOperationChannels) {
    CScrCommTransport lp(&m_link, 4);
    CRunLog run(&lp);
    CDataLog data(&lp);
    run.Register();
    data.Register();
    CCommOperation operation(&m_link);
    COperationLog operationLog;
    operationLog.Attach(&operation);

    const std::vector<float> pressures = {0.5f, 1.5f, 4.0f, 3.0f};
    Bytes table(CSimulateOper::kLPTableSize, 0);
    NRecordBytes::Store<float>(table.data() + 4, 0.4f);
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
    EXPECT_EQ(data.records_[0], pressures.size() + 1);
    EXPECT_EQ(data.records_[1], 2) << "rising at step 0, falling at step 3";
    EXPECT_EQ(operationLog.pressures, pressures);
    ASSERT_GE(operationLog.states.size(), 3u);
    EXPECT_EQ(operationLog.states[operationLog.states.size() - 3], CSimulateOper::kStateRising);
    EXPECT_EQ(operationLog.states[operationLog.states.size() - 2], CSimulateOper::kStateFalling);
    EXPECT_EQ(operationLog.states.back(), 0u);

    ASSERT_TRUE(lp.RequestRecordedBlocks(0, 0, &data));
    ASSERT_TRUE(AdvanceUntil([&] { return !data.block.empty(); }, 2000));
    NScrRecBlock::SHeader header;
    ASSERT_TRUE(NScrRecBlock::ReadHeader(data.block.data(), static_cast<UINT>(data.block.size()), header));
    EXPECT_EQ(header.channels, 4);
    ASSERT_EQ(header.records, pressures.size() + 1);
    const BYTE* last = ScrRecBlockRecordAt(data.block.data(), 4, header.records - 1);
    EXPECT_FLOAT_EQ(NScrRecBlock::RecordValue(last, 0), 3.0f);
    CSimSampleModel sample(CSimSampleModel::DefaultForPort(0), 0.4f);
    for (const float p : pressures)
        sample.Step(p);
    EXPECT_FLOAT_EQ(NScrRecBlock::RecordValue(last, 1), static_cast<float>(sample.VolumeAt(3.0, 4.0) / 0.004))
        << "the first port's sample, read through the penetrometer's constant";
    EXPECT_EQ(NScrRecBlock::RecordValue(last, 2), 0.0f) << "the second port takes no part";
}

TEST_F(SimStackTest, ManualControlOpensAValveAndTheGaugeFollows) {
    CCommManual manual(&m_link);
    CValveLog sink;
    sink.Attach(&manual);
    CManualCommand open;
    open.AddValveOpen(2);
    ASSERT_TRUE(manual.SendManualCommand(open));
    ASSERT_TRUE(AdvanceUntil([&] { return sink.records >= 2; }, 2000))
        << "the command is answered with a record";
    CCommOperation::RequestStatus(manual);
    Advance(100);
    EXPECT_EQ(sink.valve2, 1);
    Advance(3000);
    CCommOperation::RequestStatus(manual);
    Advance(100);
    EXPECT_LT(sink.pressure, 1.0f) << "the gauge has gone toward vacuum";
}
