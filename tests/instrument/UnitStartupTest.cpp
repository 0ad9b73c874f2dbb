// The start of the configured units, end to end in-process: each unit's start-up object brings up
// the simulated instrument (handshake with the firmware download and re-identification, session,
// initialisation, the poller's four channels) and takes its slot in the analyser list; the next
// unit starts only then, and the busy period ends with the last one.
#include "StartupTestSupport.h"

#include "app/RunOnceEntry.h"
#include "instrument/CommInstInitDialog.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitStartup.h"
#include "instrument/InstInitT300.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "link/CommDataLink.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateStartupArm.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"

#include <filesystem>

namespace {

using NStartupTest::CStartupTest;

constexpr DWORD kStartLimitMs = 60'000;

class UnitStartupTest : public CStartupTest {
protected:
    void SetUp() override {
        CStartupTest::SetUp();
        m_previousRegistration = SetStepFamilyRegistration([this] { ++m_registrations; });
    }
    void TearDown() override {
        SetStepFamilyRegistration(m_previousRegistration);
        CStartupTest::TearDown();
    }
    static CInstInitT300* StartupOf(int index) {
        CInstrumentSystemBase* unit = CInitStartupType::Get(0).GetUnit(index);
        return unit ? dynamic_cast<CInstInitT300*>(unit->GetStartupObject()) : nullptr;
    }
    int m_registrations = 0;
    TStepFamilyRegistration m_previousRegistration;
    bool AllStarted() const { return !IsRunOnceActive(); }
    // As the program does: the callback and command value stored in list 0, then run from the
    // main frame's start message.
    static void Start() {
        RequestUnitStart(StartAnalyzerUnits, 0, 1020);
        RunUnitStartCallback(0);
    }
};

TEST_F(UnitStartupTest, DemoUnitComesUpWithDownloadSessionInitialisationAndPoller) {
    // The test setting makes the simulated unit run firmware unlike the program's image.
    WriteIni("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\nModel=T430\nSimForceDownload=1\n");
    Start();
    EXPECT_EQ(m_registrations, 1);
    EXPECT_TRUE(IsRunOnceActive());

    ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetUnit(0) != nullptr; }, kStartLimitMs));
    CInstInitT300* startup = StartupOf(0);
    ASSERT_NE(startup, nullptr);
    EXPECT_TRUE(startup->IsCompleted());
    EXPECT_EQ(startup->GetOutstandingItems(), 0);
    EXPECT_FALSE(IsRunOnceActive()) << "the last unit's start ends the busy period";

    // The simulated unit ran no matching firmware: the operator was asked, the image went
    // down whole, and the unit identified itself again with the image's checksum.
    EXPECT_EQ(m_messages.Count(CCommInstInitBase::kIdsFirmwareQuestion), 1);
    EXPECT_TRUE(startup->GetStartup()->IsDownloaded());
    auto* demo = dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical());
    ASSERT_NE(demo, nullptr);
    EXPECT_EQ(demo->GetStartupEnd().GetRunningCrc(), startup->GetStartup()->GetImageCrc());
    EXPECT_EQ(startup->GetConfig()->GetIdentText2(), CStr(u"Demo Application"));

    // Model T430 and a four-port unit agree: no model message, code 7.
    EXPECT_FALSE(m_messages.Has(30040));
    EXPECT_EQ(startup->GetConfig()->GetModelCode(), 7);

    CInstrumentSystemBase* unit = CInitStartupType::Get(0).GetUnit(0);
    EXPECT_TRUE(unit->HasMenu());
    EXPECT_EQ(unit->GetMenuPosition(), 1);
    EXPECT_EQ(unit->GetMenuCommand(), 1020);
    ASSERT_NE(unit->GetPoller(), nullptr);
    EXPECT_EQ(unit->GetCalibrationBlock().size(), 408u);

    // The poller keeps status flowing: no failure while the unit answers.
    Advance(10'000);
    EXPECT_EQ(unit->GetPoller()->GetFailureCount(), 0u);
    EXPECT_TRUE(unit->GetPoller()->IsPolling());
    EXPECT_FALSE(m_messages.Has(CInstInitT300::kIdsFailed));
}

TEST_F(UnitStartupTest, NoUnitsConfiguredStartsNothingButRegistersTheSteps) {
    for (const char* ini : {"[private]\nUnits=0\n", "[private]\n"}) {
        SCOPED_TRACE(ini);
        WriteIni(ini);
        m_registrations = 0;
        Start();
        EXPECT_EQ(m_registrations, 1);
        EXPECT_FALSE(IsRunOnceActive());
        Advance(2000);
        EXPECT_EQ(CInitStartupType::Get(0).GetUnitCount(), 0);
    }
}

TEST_F(UnitStartupTest, SevenConfiguredUnitsStartFourOneAfterAnother) {
    std::string ini = "[private]\nUnits=7\n";
    for (int unit = 1; unit <= 7; ++unit)
        ini += "[Unit " + std::to_string(unit) + "]\nSerial=DEM" + std::to_string(unit) +
               "\nModel=T410\nSimForceDownload=1\n";
    WriteIni(ini);
    Start();
    EXPECT_EQ(CInitStartupType::Get(0).GetConfiguredCount(), 4);
    ASSERT_TRUE(RunUntil([this] { return AllStarted(); }, 4 * kStartLimitMs));
    EXPECT_EQ(CInitStartupType::Get(0).GetUnitCount(), 4);
    for (int index = 0; index < 4; ++index) {
        ASSERT_NE(CInitStartupType::Get(0).GetUnit(index), nullptr) << index;
        EXPECT_EQ(CInitStartupType::Get(0).GetUnit(index)->GetMenuPosition(), index + 1);
    }
    // Every unit was asked once about its firmware.
    EXPECT_EQ(m_messages.Count(CCommInstInitBase::kIdsFirmwareQuestion), 4);
}

// Unit 2 points at no unit: its start fails, and unit 3 still starts and keeps its own index.
TEST_F(UnitStartupTest, FailedSecondUnitLeavesItsSlotEmptyAndTheThirdStarts) {
    WriteIni("[private]\nUnits=3\n[Unit 1]\nSerial=DEM1\n[Unit "
             "2]\nSerial=1234\nTCPAddr=0.0.0.0\nAnnounceAddr=127.0.0.1\n"
             "[Unit 3]\nSerial=DEM3\n");
    Start();
    ASSERT_TRUE(RunUntil([this] { return AllStarted(); }, 4 * kStartLimitMs));
    const CInitStartupType& list = CInitStartupType::Get(0);
    EXPECT_NE(list.GetUnit(0), nullptr);
    EXPECT_EQ(list.GetUnit(1), nullptr);
    ASSERT_NE(list.GetUnit(2), nullptr);
    EXPECT_EQ(list.GetUnit(2)->GetConfig()->GetUnitNumber(), 3);
    EXPECT_EQ(list.GetUnit(2)->GetMenuPosition(), 2);
    EXPECT_EQ(m_messages.Count(CInstInitT300::kIdsFailed) + m_messages.Count(CInstInitT300::kIdsUnitSkipped),
              1)
        << "one message for the unit that did not start";
}

// The operator answers No to the firmware question: the unit is skipped with one message (2017)
// and the busy period still ends exactly once.
TEST_F(UnitStartupTest, RefusedDownloadSkipsTheUnitOnce) {
    WriteIni("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\nSimForceDownload=1\n");
    m_messages.defaultAnswer = 1;
    Start();
    ASSERT_TRUE(RunUntil([this] { return AllStarted(); }, kStartLimitMs));
    Advance(2000);
    EXPECT_EQ(CInitStartupType::Get(0).GetUnitCount(), 0);
    EXPECT_EQ(m_messages.Count(CInstInitT300::kIdsFailed), 1);
    EXPECT_EQ(m_messages.Count(CInstInitT300::kIdsUnitSkipped), 0) << "no second box";
}

// The progress window is on the screen while a unit starts and while its firmware goes down; its
// Cancel gives that unit up without a message box, and the next unit starts.
TEST_F(UnitStartupTest, ProgressWindowShowsTheStartAndItsCancelSkipsTheUnitQuietly) {
    // The first unit is made to need a download, so that its Cancel falls during the download.
    WriteIni("[private]\nUnits=2\n[Unit 1]\nSerial=DEM1\nSimForceDownload=1\n[Unit 2]\nSerial=DEM2\n");
    Start();
    CInstInitT300* first = GetUnitStarting();
    ASSERT_NE(first, nullptr);
    CCommInstInitDialog* dialog = first->GetProgressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsWindowVisible());
    EXPECT_FALSE(dialog->GetStatus().IsEmpty());

    ASSERT_TRUE(RunUntil([first] { return first->GetProgressTextId() == CInstInitStartup::kIdsDownloading; },
                         kStartLimitMs));
    ASSERT_EQ(GetUnitStarting(), first);
    ASSERT_EQ(first->GetProgressDialog(), dialog);
    EXPECT_TRUE(dialog->IsWindowVisible()) << "the download shows its progress";
    NPlatform::SimulateClick(dialog->GetDlgItem(IDCANCEL));

    ASSERT_TRUE(RunUntil([this] { return AllStarted(); }, kStartLimitMs));
    const CInitStartupType& list = CInitStartupType::Get(0);
    EXPECT_EQ(list.GetUnit(0), nullptr) << "the cancelled unit has no slot and no menu";
    ASSERT_NE(list.GetUnit(1), nullptr);
    EXPECT_EQ(list.GetUnit(1)->GetMenuPosition(), 1);
    EXPECT_EQ(list.GetUnitCount(), 1);
    EXPECT_FALSE(m_messages.Has(CInstInitT300::kIdsFailed));
    EXPECT_FALSE(m_messages.Has(CInstInitT300::kIdsUnitSkipped));
}

TEST_F(UnitStartupTest, ClosingAsksOnlyWhileUnitsAreBusy) {
    // No unit: no question.
    EXPECT_TRUE(CInitStartupType::CanCloseUnits(0));
    EXPECT_EQ(m_messages.questions, 0);

    WriteIni("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\n");
    Start();
    ASSERT_TRUE(RunUntil([this] { return AllStarted(); }, kStartLimitMs));
    const int asked = m_messages.questions;
    EXPECT_TRUE(CInitStartupType::CanCloseUnits(0));
    EXPECT_EQ(m_messages.questions, asked) << "a unit that is not busy lets the program close";

    AcquireRunOnceEntry();
    m_messages.answers = {1};
    EXPECT_FALSE(CInitStartupType::CanCloseUnits(0));
    m_messages.answers = {0};
    EXPECT_TRUE(CInitStartupType::CanCloseUnits(0));
    EXPECT_EQ(m_messages.questions, asked + 2);
    ReleaseRunOnceEntry();

    CInitStartupType::ShutdownAllUnits();
    EXPECT_EQ(CInitStartupType::Get(0).GetUnitCount(), 0);
}

} // namespace
