// A network unit started by the program's own start-up over real TCP on 127.0.0.1: the
// announcement, the connection, the channels' streams, the handshake with the firmware download,
// the session, the initialisation and the poller, against the simulated unit served on loopback
// ports by a peer of its own.
#include "StartupTestSupport.h"

#include "app/RunOnceEntry.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitInitT300.h"
#include "instrument/InstInitStartup.h"
#include "instrument/InstInitT300.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/CalSystem.h"
#include "link/CommTransport.h"
#include "tests/link/SimUnitServer.h"

namespace {

class UnitOverTcpTest : public NStartupTest::CStartupTest {
protected:
    UnitOverTcpTest() {
        m_previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(m_server.StreamBase());
        CInstInitT300::SetTcpHookForTest([this](CCommPhysicalTCP& tcp) {
            tcp.SetAnnounceTarget("127.0.0.1", m_server.Unit().AnnouncePort());
            tcp.SetAnnounceLocalPort(0);
            tcp.SetArpFlush(false);
            tcp.Configure("T430", "SN12", "127.0.0.1", m_server.Unit().Port(), "127.0.0.1");
        });
    }
    ~UnitOverTcpTest() override {
        CInitStartupType::ShutdownAllUnits();
        CInstInitT300::SetTcpHookForTest(nullptr);
        CCommTransport::SetStreamBasePort(m_previousBase);
    }
    // Time passes while the sockets' events arrive.
    bool AdvanceUntil(const std::function<bool()>& done, DWORD limitMs) {
        for (DWORD passed = 0; passed < limitMs && !done(); passed += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            for (int i = 0; i < 3; ++i)
                NPlatform::WaitForEvents(1);
            Settle();
        }
        return done();
    }

    NTransportTest::CSimUnitServer m_server{true, 8, 5};
    WORD m_previousBase = 0;
};

TEST_F(UnitOverTcpTest, NetworkUnitComesUpOverLoopbackStreams) {
    ASSERT_TRUE(m_server.IsReady());
    WriteIni("[private]\nUnits=1\nPCIP=127.0.0.1\n[Unit 1]\nSerial=SN12\nModel=T430\nTCPAddr=127.0.0.1\n"
             "AnnounceAddr=127.0.0.1\n");
    RequestUnitStart(StartAnalyzerUnits, 0, 1020);
    RunUnitStartCallback(0);
    ASSERT_TRUE(AdvanceUntil([] { return CInitStartupType::Get(0).GetUnit(0) != nullptr; }, 60'000))
        << "shown: " << (m_messages.shown.empty() ? std::string() : m_messages.shown.back().GetNarrow());
    EXPECT_FALSE(IsRunOnceActive());
    CInstrumentSystemBase* unit = CInitStartupType::Get(0).GetUnit(0);
    auto* startup = dynamic_cast<CInstInitT300*>(unit->GetStartupObject());
    ASSERT_NE(startup, nullptr);
    EXPECT_TRUE(startup->GetStartup()->IsDownloaded());
    EXPECT_EQ(m_messages.Count(CCommInstInitBase::kIdsFirmwareQuestion), 1);
    EXPECT_GT(m_server.streamedAnswers, 0) << "the handshake travelled on the channels' streams";
    EXPECT_EQ(unit->GetConfig()->GetModelCode(), 7);
    ASSERT_TRUE(AdvanceUntil([unit] { return unit->GetPoller()->GetFailureCount() == 0; }, 2000));
    EXPECT_TRUE(unit->GetPoller()->IsPolling());
}

// A unit that is not a demonstration unit hears about its calibration: the merge sent the PC's
// data to the unit, which is logged and shown once, and the unit is not completely calibrated.
TEST_F(UnitOverTcpTest, TheFirstCalibrationMergeOfANetworkUnitIsLoggedAndShown) {
    ASSERT_TRUE(m_server.IsReady());
    WriteIni("[private]\nUnits=1\nPCIP=127.0.0.1\n[Unit 1]\nSerial=SN12\nModel=T430\nTCPAddr=127.0.0.1\n"
             "AnnounceAddr=127.0.0.1\n");
    RequestUnitStart(StartAnalyzerUnits, 0, 1020);
    RunUnitStartCallback(0);
    ASSERT_TRUE(AdvanceUntil([] { return CInitStartupType::Get(0).GetUnit(0) != nullptr; }, 60'000));
    CInstrumentSystemBase* unit = CInitStartupType::Get(0).GetUnit(0);
    ASSERT_NE(unit->GetCalSystem(), nullptr);
    EXPECT_EQ(m_messages.Count(CInstInitInitT300::kIdsNotCalibrated), 1);
    EXPECT_EQ(m_messages.Count(CInstInitInitT300::kIdsBlockChanged), 1);
    EXPECT_FALSE(m_messages.Has(CInstInitInitT300::kIdsHighPressureReset));
    EXPECT_FALSE(unit->GetCalSystem()->IsCalibrationComplete());
}

} // namespace
