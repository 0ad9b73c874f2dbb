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

// The program's start-up channel as far as these tests need it: it answers each message with
// the next step of the handshake.
class CHandshake : public CCommTransport {
public:
    CHandshake(CCommDataLink* link, Bytes image)
        : CCommTransport(link, 0, false), m_image(std::move(image)) {}

    // The link writes the incoming message into m_inbox. Each call refills that one buffer, so a
    // pointer from an earlier call must not be used any more.
    BYTE* GetReceiveBuffer(BYTE, UINT length) override {
        m_inbox.assign(length, 0);
        return m_inbox.data();
    }
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override {
        seen.push_back(id);
        // Works on a copy, because a reply sent from here may bring in the next message and refill
        // the inbox.
        const Bytes body(buffer, buffer + length);
        switch (id) {
        case 14:
            Identified(body);
            return;
        case 7:
            // The unit chooses the pieces: the request holds an offset and a length, and exactly
            // that range of the image goes back.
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
            // Least significant byte first, these bytes read 0x11223344, the number the test
            // expects back as its session.
            Send(17, Bytes{0x44, 0x33, 0x22, 0x11});
            return;
        case 18:
            session = Read<DWORD>(body, 0);
            return;
        default:
            return;
        }
    }
    // Each body is kept in a list, whose elements do not move when more are added, so the pointer
    // given to SendMessage stays valid as long as this object lives. An empty body goes out as a
    // null pointer with length 0.
    void Send(BYTE id, Bytes body = {}) {
        m_out.push_back(std::move(body));
        SendMessage(id, m_out.back().empty() ? nullptr : m_out.back().data(),
                    static_cast<UINT>(m_out.back().size()));
    }

    std::vector<BYTE> seen;
    // Starts at -1 because 0 is the result the test expects, so a download that never reported
    // cannot pass for a good one.
    int status = -1;
    DWORD session = 0;
    DWORD reportedCrc = 0;

private:
    void Identified(const Bytes& ident) {
        reportedCrc = Read<DWORD>(ident, 8);
        // A zero here starts the download: a byte 1 and the image size, five bytes in all.
        // Otherwise message 11 is sent only if the unit reports the image's own CRC and a 1 in its
        // first field; failing that nothing is sent and the handshake stands still until the
        // test's time limit.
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
    void Advance(DWORD ms) { TurnClock(m_clock, ms); }
    bool AdvanceUntil(const std::function<bool()>& done, DWORD limitMs) {
        return TurnClockUntil(m_clock, done, limitMs);
    }

    NPlatform::CFakeClock m_clock{90'000};
    // Declared before the unit and the link, so the fake clock is in place while they are built
    // and is taken away only after they are destroyed.
    NPlatform::CScopedClock m_scoped{m_clock};
    CDemoPhysicalT300 m_demo{8, 3};
    // Holds a pointer to m_demo, so it must stay declared after it and be destroyed first.
    CCommDataLink m_link{&m_demo};
};

} // namespace

TEST_F(SimStackTest, TheStartupHandshakeDownloadsTheImageAndOpensASession) {
    Bytes image(40'000);
    // Mixing in the high byte keeps the 256-byte stretches different: byte 0 is 0 but byte 256 is
    // 1. A piece stored at the wrong offset would therefore change the CRC.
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
    SLPAnalysisChannels c(m_link);

    // The drop from 4.0 to 3.0 at step 3 turns the run from rising to falling, which gives the
    // second entry in counts[1].
    const std::vector<float> pressures = {0.5f, 1.5f, 4.0f, 3.0f};
    Bytes table = LPPressureTable(pressures);
    // The penetrometer's constant, through which the first port's volume is read.
    NRecordBytes::Store<float>(table.data() + 4, 0.4f);
    ASSERT_TRUE(c.lp.DownloadScript(LPAnalysisScript(table).GetBytes(), 0));

    ASSERT_TRUE(AdvanceUntil([&] { return !c.run.states.empty() && c.run.states.back() == 3; }, 20'000));
    EXPECT_EQ(c.run.states.front(), 1);
    EXPECT_EQ(c.data.counts[0], pressures.size() + 1);
    EXPECT_EQ(c.data.counts[1], 2) << "rising at step 0, falling at step 3";
    EXPECT_EQ(c.operationLog.pressures, pressures);
    ASSERT_GE(c.operationLog.states.size(), 3u);
    // Counted from the end, so that states logged before the analysis do not matter: rising,
    // falling, then 0.
    EXPECT_EQ(c.operationLog.states[c.operationLog.states.size() - 3], CSimulateOper::kStateRising);
    EXPECT_EQ(c.operationLog.states[c.operationLog.states.size() - 2], CSimulateOper::kStateFalling);
    EXPECT_EQ(c.operationLog.states.back(), 0u);

    ASSERT_TRUE(c.lp.RequestRecordedBlocks(0, 0, &c.data));
    ASSERT_TRUE(AdvanceUntil([&] { return !c.data.block.empty(); }, 2000));
    NScrRecBlock::SHeader header;
    ASSERT_TRUE(
        NScrRecBlock::ReadHeader(c.data.block.data(), static_cast<UINT>(c.data.block.size()), header));
    EXPECT_EQ(header.channels, 4);
    ASSERT_EQ(header.records, pressures.size() + 1);
    // Five records came back, one more than the pressures, so this is index 4, taken at the final
    // 3.0.
    const BYTE* last = ScrRecBlockRecordAt(c.data.block.data(), 4, header.records - 1);
    EXPECT_FLOAT_EQ(NScrRecBlock::RecordValue(last, 0), 3.0f);
    // The same pressures are stepped through a separate model, since the volume at 3.0 depends on
    // the 4.0 reached before it.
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
    // The records have to arrive before the status is asked for, or the valve could be read before
    // the command was carried out.
    ASSERT_TRUE(AdvanceUntil([&] { return sink.records >= 2; }, 2000))
        << "the command is answered with a record";
    CCommOperation::RequestStatus(manual);
    Advance(100);
    EXPECT_EQ(sink.valve2, 1);
    // The valve shows open at once, but the gauge needs simulated time to fall, so a second status
    // is requested after 3 seconds.
    Advance(3000);
    CCommOperation::RequestStatus(manual);
    Advance(100);
    EXPECT_LT(sink.pressure, 1.0f) << "the gauge has gone toward vacuum";
}
