// LP and HP analyses of two samples on the simulated unit, headless on the fake clock: the run state
// over the real monitor, the unit's script channel over the in-process link, sample files on disk.
#include "RunStateSupport.h"
#include "RunsTestSupport.h"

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

class AnalysisRunOnSim : public NRunsTest::CRunsTest {
protected:
    AnalysisRunOnSim() {
        config->SetModelCode(kModel);
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.lpScript = &lpChannel;
        unit.hpScript = &hpChannel;
        unit.name = Text("Unit 1");
        NPlatform::PumpMessages();
    }
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            clock.Advance(100);
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
    }
    std::vector<CStr> LogOf(const std::string& name) {
        std::vector<CStr> texts;
        auto sample = Reopen(name);
        for (const auto& item : sample->GetSampleLog()->GetItems())
            texts.push_back(item.GetText());
        return texts;
    }
    bool EventLogged(UINT id, const std::string& file, int port) const {
        const CStr wanted(FormatFromResource(id) % Text(file) % Text(std::to_string(port)));
        for (const auto& [category, text] : eventLog.entries) {
            if (category == 0 && text == wanted)
                return true;
        }
        return false;
    }
    static bool Has(const std::vector<CStr>& texts, UINT id) {
        return std::find(texts.begin(), texts.end(), CStr(id)) != texts.end();
    }

    NPlatform::CFakeClock clock{30'000};
    NPlatform::CScopedClock scoped{clock};
    CDemoPhysicalT300 demo{kModel, 5};
    CCommDataLink link{&demo};
    CScrCommTransport lpChannel{&link, 4};
    CScrCommTransport hpChannel{&link, 5};
    std::shared_ptr<CInstConfigT410> config = std::make_shared<CInstConfigT410>(1);
    NRunsTest::CRecordingEventLog eventLog;
    SAnalysisUnit unit;
    NRunsTest::CRecordingWizard wizard;
};

TEST_F(AnalysisRunOnSim, AnLPRunThenAnHPRunOfTwoSamplesStoreTheirPointsLogsAndStatus) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    CLPAnalysisWizardType type(0, unit);
    type.GetReportDest1().SetReportSwitch(0);
    type.GetReportDest2().SetExportSwitch(0);
    InstallRunMonitor(type);
    ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(type.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
    std::unique_ptr<CWizzardState> state = type.CreateRunState(&wizard, nullptr, false);
    ASSERT_TRUE(state);
    state->Enter();
    for (int minute = 0; minute < 240 && wizard.events.empty(); ++minute)
        Advance(60'000);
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
    hp.GetReportDest1().SetReportSwitch(0);
    hp.GetReportDest2().SetExportSwitch(0);
    InstallRunMonitor(hp);
    ASSERT_TRUE(hp.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(hp.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
    state = hp.CreateRunState(&wizard, nullptr, false);
    ASSERT_TRUE(state);
    state->Enter();
    for (int minute = 0; minute < 600 && wizard.events.empty(); ++minute)
        Advance(60'000);
    ASSERT_EQ(wizard.events, (std::vector<int>{1}));
    for (int port = 1; port <= 2; ++port) {
        const std::string& name = names[port - 1];
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        ASSERT_TRUE(sample);
        EXPECT_GT(sample->GetT2CollectedData()->GetIntrusionData().GetPointCount(), lpPoints[port - 1]);
        EXPECT_EQ(sample->GetStoredStatus(), 32);
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogLPEnded));
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogHPEnded));
        EXPECT_TRUE(EventLogged(NRunStrings::kEventHPDone, name, port));
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
    }
    EXPECT_EQ(hpChannel.GetRunState(), NScrStatus::kIdle);
}

} // namespace

namespace {

TEST_F(AnalysisRunOnSim, AnHPRunAddsItsPointsToSamplesWithLowPressureData) {
    MakeSample("a.smp", 16);
    MakeSample("b.smp", 16);
    CHPAnalysisWizardType hp(0, unit);
    hp.GetReportDest1().SetReportSwitch(0);
    hp.GetReportDest2().SetExportSwitch(0);
    InstallRunMonitor(hp);
    ASSERT_TRUE(hp.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
    ASSERT_TRUE(hp.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
    std::unique_ptr<CWizzardState> state = hp.CreateRunState(&wizard, nullptr, false);
    ASSERT_TRUE(state);
    state->Enter();
    for (int minute = 0; minute < 600 && wizard.events.empty(); ++minute)
        Advance(60'000);
    ASSERT_EQ(wizard.events, (std::vector<int>{1}));
    const std::string names[] = {"a.smp", "b.smp"};
    for (int port = 1; port <= 2; ++port) {
        const std::string& name = names[port - 1];
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        ASSERT_TRUE(sample);
        EXPECT_GT(sample->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 0);
        EXPECT_EQ(sample->GetStoredStatus(), 32);
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogHPStarted));
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogHPEnded));
        EXPECT_TRUE(EventLogged(NRunStrings::kEventHPDone, name, port));
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
    }
    EXPECT_EQ(hpChannel.GetRunState(), NScrStatus::kIdle);
}

} // namespace
