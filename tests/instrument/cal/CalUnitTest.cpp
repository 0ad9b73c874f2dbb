// The calibration of a started unit, end to end in-process with the simulated instrument: the
// start-up merges the unit's block with the unit's file and sends the result back, the manual
// channel carries the download, single points and the readback, and the temperature monitor
// listens to the manual status.
#include "StartupTestSupport.h"

#include "app/RunOnceEntry.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitInitT300.h"
#include "instrument/InstInitT300.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/cal/CalSystem.h"
#include "instrument/cal/MonitorTemperature.h"
#include "link/RecordBytes.h"
#include "link/sim/DemoPhysicalT300.h"

#include <filesystem>

namespace {

using NRecordBytes::Load;
using NStartupTest::CStartupTest;

constexpr DWORD kStartLimitMs = 60'000;

class CalUnitTest : public CStartupTest {
protected:
    CInstrumentSystemBase* StartDemo(const char* model = "T430") {
        WriteIni(std::string("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\nModel=") + model + "\n");
        RequestUnitStart(StartAnalyzerUnits, 0, 1020);
        RunUnitStartCallback(0);
        if (!RunUntil([] { return !IsRunOnceActive() && CInitStartupType::Get(0).GetUnit(0); },
                      kStartLimitMs))
            return nullptr;
        return CInitStartupType::Get(0).GetUnit(0);
    }
    static CDemoPhysicalT300* Demo(CInstrumentSystemBase* unit) {
        auto* startup = dynamic_cast<CInstInitT300*>(unit->GetStartupObject());
        return startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
    }
    static std::int32_t SimCounts(CDemoPhysicalT300& demo, int slot, UINT field) {
        return Load<std::int32_t>(demo.GetCalibration().data() + 32 * slot + field);
    }
};

TEST_F(CalUnitTest, TheStartupMergesTheUnitsBlockWithTheFileAndSendsTheResultBack) {
    CInstrumentSystemBase* unit = StartDemo();
    ASSERT_NE(unit, nullptr);
    CCalSystem* cal = unit->GetCalSystem();
    ASSERT_NE(cal, nullptr);
    EXPECT_TRUE(std::filesystem::exists(unit->GetConfig()->GetCalibrationFileSpec().GetLocalPath()));
    EXPECT_FALSE(m_messages.Has(CInstInitInitT300::kIdsHighPressureReset));
    EXPECT_FALSE(m_messages.Has(CInstInitInitT300::kIdsNotCalibrated)) << "a demonstration unit is complete";
    // The simulated unit started with an empty block; the PC's defaults went back to it.
    CDemoPhysicalT300* demo = Demo(unit);
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(SimCounts(*demo, 0, 8), 8448);
    EXPECT_EQ(SimCounts(*demo, 10, 12), cal->GetCounts(6, 1)) << "slot 10 holds the servo";
    EXPECT_EQ(Load<DWORD>(demo->GetCalibration().data() + 400), 1u) << "T430 is a four-port model";
    const std::vector<BYTE>& kept = unit->GetCalibrationBlock();
    ASSERT_EQ(kept.size(), 408u);
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), demo->GetCalibration().begin()));
    // The poller's channels reach the calibration system and the temperature monitor.
    EXPECT_NE(unit->GetTemperatureMonitor(), nullptr);
    EXPECT_EQ(cal->GetData()->GetItemName(10), CStr(UINT(30080)));
}

TEST_F(CalUnitTest, ADownloadReachesTheUnitAndAPointComesBackAsReadback) {
    CInstrumentSystemBase* unit = StartDemo();
    ASSERT_NE(unit, nullptr);
    CCalSystem* cal = unit->GetCalSystem();
    CDemoPhysicalT300* demo = Demo(unit);
    ASSERT_TRUE(cal && demo);

    cal->GetData()->SetPoint(4, 1, 170000, 700000.0);
    ASSERT_TRUE(cal->DownloadCalibration());
    ASSERT_TRUE(RunUntil([&] { return SimCounts(*demo, 4, 12) == 170000; }, 5000));

    // Index 6 stands for item 7 (slot 6); the unit answers with its whole block.
    ASSERT_TRUE(cal->SendCalibrationPoint(0, {6, 9999, 16.5}));
    ASSERT_TRUE(RunUntil([&] { return cal->GetCounts(7, 0) == 9999; }, 5000));
    EXPECT_EQ(cal->GetValue(7, 0), 16.5);
    EXPECT_TRUE(cal->GetData()->HasDate(7)) << "the point carries today's date";
    EXPECT_FALSE(m_messages.Has(CCalSystem::kIdsNotAccepted)) << "the simulated unit accepts every item";
    EXPECT_FALSE(cal->SendCalibrationPoint(3, {0, 1, 1.0})) << "no such point type";
}

// The unit reports a changed calibration: it is asked for its block again, and the merge sends
// back what the PC holds newer, without the start-up's messages.
TEST_F(CalUnitTest, ALaterBlockIsMergedAgainAndTheNewerPcItemGoesBack) {
    CInstrumentSystemBase* unit = StartDemo();
    ASSERT_NE(unit, nullptr);
    CCalSystem* cal = unit->GetCalSystem();
    CDemoPhysicalT300* demo = Demo(unit);
    ASSERT_TRUE(cal && demo);
    const std::size_t shown = m_messages.shown.size();
    cal->GetData()->SetPoint(5, 1, 160000, 39.0);
    cal->GetData()->SetDate(5, CDateTime().GetTime64());
    cal->OnCalibrationChanged();
    ASSERT_TRUE(RunUntil([&] { return SimCounts(*demo, 5, 12) == 160000; }, 5000));
    EXPECT_EQ(m_messages.shown.size(), shown);
    EXPECT_EQ(cal->GetCounts(5, 1), 160000);
}

TEST_F(CalUnitTest, ShuttingDownAUnitReleasesItsCalibrationSystemBeforeItsChannels) {
    CInstrumentSystemBase* unit = StartDemo("T420");
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(unit->GetCalSystem(), nullptr);
    CInitStartupType::ShutdownAllUnits();
    Settle();
    EXPECT_EQ(CInitStartupType::Get(0).GetUnit(0), nullptr);
}

} // namespace
