// A network unit started by the program's own start-up over real TCP on 127.0.0.1: the
// announcement, the connection, the channels' streams, the handshake with the firmware download,
// the session, the initialisation and the poller, against the simulated unit served on loopback
// ports by a peer of its own.
#include "StartupTestSupport.h"
#include "UnitOverLoopbackTcp.h"

#include "app/RunOnceEntry.h"
#include "app/instlog/InstLog.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitInitT300.h"
#include "instrument/InstInitStartup.h"
#include "instrument/InstInitT300.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/CalSystem.h"
#include "link/CommTransport.h"
#include "link/ScrCommTransport.h"
#include "tests/link/SimUnitServer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

class UnitOverTcpTest : public NStartupTest::CStartupTest {
protected:
    ~UnitOverTcpTest() override { CInitStartupType::ShutdownAllUnits(); }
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

    // The T430 of the settings file started over the loopback server; null when it did not come up.
    CInstrumentSystemBase* StartNetworkUnit() {
        WriteIni("[private]\nUnits=1\nPCIP=127.0.0.1\n[Unit 1]\nSerial=SN12\nModel=T430\nTCPAddr=127.0.0.1\n"
                 "AnnounceAddr=127.0.0.1\n");
        RequestUnitStart(StartAnalyzerUnits, 0, 1020);
        RunUnitStartCallback(0);
        if (!AdvanceUntil([] { return CInitStartupType::Get(0).GetUnit(0) != nullptr; }, 60'000))
            ADD_FAILURE() << "the unit did not start";
        return CInitStartupType::Get(0).GetUnit(0);
    }

    NTransportTest::CSimUnitServer m_server{true, 8, 5};
    CUnitOverLoopbackTcp m_tcp{m_server};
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
    CInstrumentSystemBase* unit = StartNetworkUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetCalSystem(), nullptr);
    EXPECT_EQ(m_messages.Count(CInstInitInitT300::kIdsNotCalibrated), 1);
    EXPECT_EQ(m_messages.Count(CInstInitInitT300::kIdsBlockChanged), 1);
    EXPECT_FALSE(m_messages.Has(CInstInitInitT300::kIdsHighPressureReset));
    EXPECT_FALSE(unit->GetCalSystem()->IsCalibrationComplete());
}

// The unit's event log as an open log window sees it.
class CLogTexts : public NInstLog::CObserver {
public:
    void OnEntry(const NInstLog::SEntry& entry) override { texts.push_back(entry.text.GetNarrow()); }
    bool Has(const std::string& part) const {
        return std::any_of(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.find(part) != std::string::npos; });
    }
    std::vector<std::string> texts;
};

// A command the unit's TCP took and the unit never read: when the channel's connection drops it
// is entered in the unit's event log as possibly not reached, and not sent again before the unit
// has answered.
TEST_F(UnitOverTcpTest, ACommandTheUnitNeverReadIsEnteredInItsEventLogWhenTheConnectionDrops) {
    ASSERT_TRUE(m_server.IsReady());
    CInstrumentSystemBase* unit = StartNetworkUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(AdvanceUntil([unit] { return unit->GetPoller()->GetFailureCount() == 0; }, 2000));
    CLogTexts log;
    unit->GetLog()->AddObserver(&log);

    CScrCommTransport* script = unit->GetPoller()->GetScriptA();
    NTransportTest::CStreamServer& stream = m_server.Stream(script->GetChannelNumber());
    stream.PauseReading(true);
    ASSERT_TRUE(script->SendHold());
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(AdvanceUntil([script] { return script->GetUnconfirmedCount() > 0; }, 1000));
    // The unit goes with the hold unread in its receive buffer.
    stream.CloseConnection();
    ASSERT_TRUE(AdvanceUntil([&log] { return log.Has("may not have reached the unit"); }, 2000));
    EXPECT_TRUE(log.Has("channel 4")) << log.texts.back();
    EXPECT_TRUE(log.Has("message 7 (0 bytes, not repeated before the unit answers)")) << log.texts.back();
    EXPECT_FALSE(script->SendHold()) << "a second hold waits for the unit's answer";
    unit->GetLog()->RemoveObserver(&log);
}

} // namespace
