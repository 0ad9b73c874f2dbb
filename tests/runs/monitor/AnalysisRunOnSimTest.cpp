// LP and HP analyses of two samples on the simulated unit, headless on the fake clock: the run state
// over the real monitor, the unit's script channel over the in-process link, sample files on disk.
#include "SimUnitSupport.h"

#include "instrument/InstConfigT410.h"
#include "link/CommDataLink.h"
#include "link/ScrCommTransport.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "runs/RunStrings.h"
#include "runs/monitor/InstallRunMonitor.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisState.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

namespace {

using NRunsTest::Text;

constexpr int kModel = 5;

class AnalysisRunOnSim : public NRunsTest::CSimBothSidesTest {
protected:
    AnalysisRunOnSim() : CSimBothSidesTest({.model = kModel, .seed = 5, .clockStartMs = 30'000}) {}

    // The type's run state over the real monitor on a.smp (port 1) and b.smp (port 2), with no
    // reports, entered; the simulated minutes pass until the wizard hears the end or the limit.
    void RunOnBothSamples(CAnalysisWizardType& type, int minuteLimit, std::unique_ptr<CWizzardState>& state) {
        type.GetReportDest1().SetReportSwitch(0);
        type.GetReportDest2().SetExportSwitch(0);
        InstallRunMonitor(type);
        ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
        ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
        state = type.CreateRunState(&wizard, nullptr, false);
        ASSERT_TRUE(state);
        state->Enter();
        for (int minute = 0; minute < minuteLimit && wizard.events.empty(); ++minute)
            Advance(60'000);
    }
    // The sample's points (the first pass's and the high-pressure run's), logs and event log
    // entries after its high-pressure run on the port.
    void ExpectHighPressureRun(const std::string& name, int port, WORD pointsBefore) {
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        ASSERT_TRUE(sample);
        EXPECT_GT(sample->GetT2CollectedData()->GetIntrusionData().GetPointCount(), pointsBefore);
        EXPECT_EQ(sample->GetStoredStatus(), 32);
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogHPEnded));
        EXPECT_TRUE(EventLogged(NRunStrings::kEventHPDone, name, port));
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
    }

    NRunsTest::CRecordingWizard wizard;
};

TEST_F(AnalysisRunOnSim, AnLPRunThenAnHPRunOfTwoSamplesStoreTheirPointsLogsAndStatus) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    std::unique_ptr<CWizzardState> state;
    ASSERT_NO_FATAL_FAILURE(RunOnBothSamples(type, 240, state));
    ASSERT_EQ(wizard.events, (std::vector<int>{1})) << "the run ended and the wizard heard it";
    WORD lpPoints[2] = {};

    const std::string names[] = {"a.smp", "b.smp"};
    for (int port = 1; port <= 2; ++port) {
        const std::string& name = names[port - 1];
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        ASSERT_TRUE(sample);
        const auto points = sample->GetT2CollectedData()->GetIntrusionData().GetPointCount();
        EXPECT_GT(points, 0);
        EXPECT_EQ(sample->GetStoredStatus(), points > 0 ? 16 : 8);
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogLPStarted));
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogLPEnded));
        EXPECT_TRUE(EventLogged(NRunStrings::kEventLPStarted, name, port));
        EXPECT_TRUE(EventLogged(NRunStrings::kEventLPDone, name, port));
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
        lpPoints[port - 1] = points;
    }
    EXPECT_EQ(lpChannel.GetRunState(), NScrStatus::kIdle);

    // The wizard leaves the run state, which lets the samples go; then the high-pressure run on
    // the same samples adds its points.
    state->Leave();
    state.reset();
    wizard.events.clear();
    CHPAnalysisWizardType hp(0, unit);
    ASSERT_NO_FATAL_FAILURE(RunOnBothSamples(hp, 600, state));
    ASSERT_EQ(wizard.events, (std::vector<int>{1}));
    for (int port = 1; port <= 2; ++port) {
        EXPECT_TRUE(Has(LogOf(names[port - 1]), NRunStrings::kLogLPEnded)) << names[port - 1];
        ExpectHighPressureRun(names[port - 1], port, lpPoints[port - 1]);
    }
    EXPECT_EQ(hpChannel.GetRunState(), NScrStatus::kIdle);
}

} // namespace

namespace {

TEST_F(AnalysisRunOnSim, AnHPRunAddsItsPointsToSamplesWithLowPressureData) {
    MakeSample("a.smp", 16);
    MakeSample("b.smp", 16);
    CHPAnalysisWizardType hp(0, unit);
    std::unique_ptr<CWizzardState> state;
    ASSERT_NO_FATAL_FAILURE(RunOnBothSamples(hp, 600, state));
    ASSERT_EQ(wizard.events, (std::vector<int>{1}));
    const std::string names[] = {"a.smp", "b.smp"};
    for (int port = 1; port <= 2; ++port) {
        EXPECT_TRUE(Has(LogOf(names[port - 1]), NRunStrings::kLogHPStarted)) << names[port - 1];
        ExpectHighPressureRun(names[port - 1], port, 0);
    }
    EXPECT_EQ(hpChannel.GetRunState(), NScrStatus::kIdle);
}

} // namespace
