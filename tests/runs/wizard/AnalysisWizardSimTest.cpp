// The analysis wizard on the simulated unit with the fake clock and the real run monitor: a whole
// low-pressure analysis driven through the wizard's buttons, and a restart of the program in the
// middle of a run that follows the run to its end without fetching any point twice.
#include "../SimUnitSupport.h"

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

class AnalysisWizardSimTest : public NRunsTest::CSimUnitTest {
protected:
    AnalysisWizardSimTest() : CSimUnitTest({.model = kModel, .programFolder = true}) {
        MakeSample("a.smp");
        MakeSample("b.smp");
    }
    ~AnalysisWizardSimTest() override { wizard.reset(); }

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
    void ExpectAnalysed(const std::string& name) {
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        ExpectLowPressurePoints(*sample);
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
    }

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
