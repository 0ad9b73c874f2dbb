// The analysis wizard on the simulated unit with the fake clock and the real run monitor: a whole
// low-pressure analysis driven through the wizard's buttons, and a restart of the program in the
// middle of a run that follows the run to its end without fetching any point twice.
#include "../RunStateSupport.h"
#include "../RunsTestSupport.h"

#include "app/RunOnceEntry.h"
#include "instrument/InstConfigT410.h"
#include "link/CommDataLink.h"
#include "link/ScrCommTransport.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "runs/wizard/AnalysisWizard.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using NRunsTest::Text;

constexpr int kModel = 5;
constexpr UINT kLPChannel = 4;
constexpr DWORD kRunLimitMs = 4 * 60 * 60 * 1000;

class AnalysisWizardSimTest : public NRunsTest::CRunsTest {
protected:
    AnalysisWizardSimTest() {
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
        std::ofstream(home.Path() + "/hgporo.INI") << "[Unit 1]\nSerial=DEM1\n";
        config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(kModel);
        std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.name = Text("Unit 1");
        unit.lpScript = &lpChannel;
        MakeSample("a.smp");
        MakeSample("b.smp");
    }
    ~AnalysisWizardSimTest() override {
        wizard.reset();
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
    }

    std::unique_ptr<CAnalysisWizard> MakeWizard() {
        auto type = std::make_shared<CLPAnalysisWizardType>(0, unit);
        type->GetReportDest1().SetReportSwitch(0);
        type->GetReportDest2().SetExportSwitch(0);
        BYTE part[104] = {};
        for (int port = 0; port < 4; ++port)
            part[4 * (22 + port)] = 1;
        type->GetPortMonitor().OnManualStatusPart1(part);
        type->SetRunMonitorFactory(MakeAnalysisRunMonitorFactory(&lpChannel, config, type->GetSamplesData()));
        return std::make_unique<CAnalysisWizard>(type);
    }
    void StartRun(CAnalysisWizard& w) {
        w.Enter();
        auto samples = w.GetType().GetSamplesData();
        ASSERT_TRUE(samples->SetSlotFile(0, Spec("a.smp")));
        ASSERT_TRUE(samples->SetSlotFile(1, Spec("b.smp")));
        w.UpdateButtons(CAnalysisWizard::kSelectState);
        w.OnButton(1);
        ASSERT_EQ(w.GetCurrentStateId(), CAnalysisWizard::kRunState);
    }
    // Lets simulated time pass until the condition holds; false at the limit.
    bool RunUntil(const std::function<bool()>& done) {
        for (DWORD elapsed = 0; elapsed < kRunLimitMs; elapsed += 100) {
            if (done())
                return true;
            clock.Advance(100);
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
        return done();
    }
    void ExpectAnalysed(const std::string& name) {
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        EXPECT_EQ(sample->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
        const CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        EXPECT_GT(points.GetPointCount(), 5);
        // Every point once: the time stamps never go back, as they would for points fetched twice.
        for (WORD i = 1; i < points.GetPointCount(); ++i)
            EXPECT_LE(points.GetMinutes(i - 1), points.GetMinutes(i)) << i;
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
    }

    NPlatform::CFakeClock clock{20'000};
    NPlatform::CScopedClock scopedClock{clock};
    CDemoPhysicalT300 demo{kModel, 11};
    CCommDataLink link{&demo};
    CScrCommTransport lpChannel{&link, kLPChannel};
    std::shared_ptr<CInstConfigT410> config;
    NRunsTest::CRecordingEventLog eventLog;
    SAnalysisUnit unit;
    std::unique_ptr<CAnalysisWizard> wizard;
};

TEST_F(AnalysisWizardSimTest, LowPressureAnalysisThroughTheWizardEndsInTheReview) {
    wizard = MakeWizard();
    StartRun(*wizard);
    ASSERT_TRUE(RunUntil([&] { return wizard->GetCurrentStateId() == CAnalysisWizard::kReviewState; }));
    ExpectAnalysed("a.smp");
    ExpectAnalysed("b.smp");
    wizard->OnButton(3);
    NPlatform::PumpMessages();
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(AnalysisWizardSimTest, ARestartDuringTheRunResumesItAndTakesOneBusyLevel) {
    wizard = MakeWizard();
    StartRun(*wizard);
    auto a = wizard->GetType().GetSamplesData()->GetT2Sample(0);
    ASSERT_TRUE(RunUntil([&] { return a->GetT2CollectedData()->GetIntrusionData().GetPointCount() >= 3; }));
    a.reset();
    // The program ends here without leaving the run; the unit runs on.
    wizard.reset();
    NPlatform::PumpMessages();
    DestroyRunOnceHolder();
    ASSERT_NE(lpChannel.GetRunState(), NScrStatus::kIdle);

    wizard = MakeWizard();
    ASSERT_TRUE(wizard->IsRunning());
    EXPECT_TRUE(wizard->IsSideBusy());
    EXPECT_TRUE(IsRunOnceActive());
    ASSERT_TRUE(RunUntil([&] { return wizard->GetCurrentStateId() == CAnalysisWizard::kReviewState; }));
    ExpectAnalysed("a.smp");
    ExpectAnalysed("b.smp");
    // Exactly one level was taken at the restart: leaving the wizard frees it.
    wizard->OnButton(3);
    NPlatform::PumpMessages();
    EXPECT_FALSE(IsRunOnceActive());
}

} // namespace
