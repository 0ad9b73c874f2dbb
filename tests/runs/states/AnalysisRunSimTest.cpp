// Whole analyses on the simulated unit with the fake clock: the run states with the real run
// monitor, the unit's LP and then HP script channels, and sample files on disk.
#include "SimUnitSupport.h"

#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizardHeader.h"
#include "instrument/InstConfigT410.h"
#include "instrument/diag/AnalysisCountDiag.h"
#include "instrument/diag/DiagDataT410.h"
#include "instrument/windows/StatusView.h"
#include "link/CommDataLink.h"
#include "link/DT2Pressure.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "runs/RunStrings.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/AnalysisState.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "runs/views/AnalysisStateView.h"
#include "runs/views/HgPoroGraphView.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/log/SampleLog.h"
#include "sample/measured/T2CollectedData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using NRunsTest::Text;

constexpr int kModel = 5; // four LP and two HP ports

class AnalysisRunSimTest : public NRunsTest::CSimBothSidesTest {
protected:
    AnalysisRunSimTest() : CSimBothSidesTest({.model = kModel}) {}

    // Runs the type's state from Enter until the wizard hears the end; the simulated time taken.
    DWORD Run(CAnalysisWizardType& type, const std::vector<std::string>& names) {
        CScrCommTransport* channel = type.IsHighPressure() ? &hpChannel : &lpChannel;
        type.SetRunMonitorFactory(MakeAnalysisRunMonitorFactory(channel, config, type.GetSamplesData()));
        for (UINT i = 0; i < names.size(); ++i)
            EXPECT_TRUE(type.GetSamplesData()->SetSlotFile(i, Spec(names[i])));
        wizard.events.clear();
        auto state = type.CreateRunState(&wizard, nullptr, false);
        state->Enter();
        const DWORD elapsed = WaitForTheWizardToHear();
        state->Leave();
        return elapsed;
    }
    // Simulated time passes until the wizard hears an event or the run limit is reached; the time
    // taken.
    DWORD WaitForTheWizardToHear() {
        DWORD elapsed = 0;
        while (wizard.events.empty() && elapsed < kRunLimitMs) {
            Advance(100);
            elapsed += 100;
        }
        return elapsed;
    }
    // The LP type without reports, over the real monitor, with a.smp on port 1 and b.smp on port 2;
    // the wizard has heard nothing yet.
    void PrepareLowPressure(CLPAnalysisWizardType& lp) {
        lp.GetReportDest1().SetReportSwitch(0);
        lp.GetReportDest2().SetExportSwitch(0);
        lp.SetRunMonitorFactory(MakeAnalysisRunMonitorFactory(&lpChannel, config, lp.GetSamplesData()));
        ASSERT_TRUE(lp.GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
        ASSERT_TRUE(lp.GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
        wizard.events.clear();
    }

    NRunsTest::CRecordingWizard wizard;
};

TEST_F(AnalysisRunSimTest, LowThenHighPressureRunOfTwoSamples) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    WORD lpPoints = 0;
    {
        CLPAnalysisWizardType lp(0, unit);
        lp.GetReportDest1().SetReportSwitch(0);
        lp.GetReportDest2().SetExportSwitch(0);
        const DWORD took = Run(lp, {"a.smp", "b.smp"});
        ASSERT_FALSE(wizard.events.empty()) << "the LP run did not end within " << took << " ms";
        EXPECT_EQ(wizard.events, std::vector<int>{1});
    }
    for (const char* name : {"a.smp", "b.smp"}) {
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        EXPECT_EQ(sample->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
        const CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        EXPECT_GT(points.GetPointCount(), 5);
        lpPoints = points.GetPointCount();
        const auto log = LogOf(name);
        EXPECT_TRUE(Has(log, NRunStrings::kLogLPStarted));
        EXPECT_TRUE(Has(log, NRunStrings::kLogLPEnded));
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
    }
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPStarted, "a.smp", 1));
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPDone, "a.smp", 1));
    EXPECT_TRUE(EventLogged(NRunStrings::kEventLPDone, "b.smp", 2));

    {
        CHPAnalysisWizardType hp(0, unit);
        hp.GetReportDest1().SetReportSwitch(0);
        hp.GetReportDest2().SetExportSwitch(0);
        const DWORD took = Run(hp, {"a.smp", "b.smp"});
        ASSERT_FALSE(wizard.events.empty()) << "the HP run did not end within " << took << " ms";
    }
    for (const char* name : {"a.smp", "b.smp"}) {
        SCOPED_TRACE(name);
        auto sample = Reopen(name);
        EXPECT_EQ(sample->GetStoredStatus(), SAMPLE_HIGH_PRESSURE_DATA);
        const CIntrusionData& points = sample->GetT2CollectedData()->GetIntrusionData();
        EXPECT_GT(points.GetPointCount(), lpPoints);
        EXPECT_TRUE(Has(LogOf(name), NRunStrings::kLogHPEnded));
        CT2PreparedData prepared(MakePreparedSource(*sample), nullptr);
        EXPECT_TRUE(prepared.Prepare());
    }
}

TEST_F(AnalysisRunSimTest, ARestartDuringTheRunFollowsItToTheEndWithoutLosingPoints) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    std::string typeRecord;
    std::string stateRecord;
    {
        auto lp = std::make_unique<CLPAnalysisWizardType>(0, unit);
        lp->GetReportDest1().SetReportSwitch(0);
        lp->GetReportDest2().SetExportSwitch(0);
        lp->SetRunMonitorFactory(MakeAnalysisRunMonitorFactory(&lpChannel, config, lp->GetSamplesData()));
        ASSERT_TRUE(lp->GetSamplesData()->SetSlotFile(0, Spec("a.smp")));
        ASSERT_TRUE(lp->GetSamplesData()->SetSlotFile(1, Spec("b.smp")));
        auto state = lp->CreateRunState(&wizard, nullptr, false);
        state->Enter();
        auto a = lp->GetSamplesData()->GetT2Sample(0);
        DWORD elapsed = 0;
        while (a->GetT2CollectedData()->GetIntrusionData().GetPointCount() < 3 && elapsed < kRunLimitMs) {
            clock.Advance(100);
            elapsed += 100;
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
        ASSERT_GE(a->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 3);
        // What the wizard last wrote into the unit's state file.
        std::ostringstream types(std::ios::binary);
        ASSERT_NE(lp->Write(types), 0);
        typeRecord = types.str();
        std::ostringstream states(std::ios::binary);
        state->Save(states);
        stateRecord = states.str();
        EXPECT_EQ(static_cast<int>(stateRecord.size()), state->GetSaveSize());
        // The program ends here without leaving the state; the unit runs on.
    }
    EXPECT_NE(lpChannel.GetRunState(), NScrStatus::kIdle);
    EXPECT_FALSE(Reopen("a.smp")->GetT2CollectedData()->GetIntrusionData().GetPointCount() == 0);

    CLPAnalysisWizardType lp(0, unit);
    lp.GetReportDest1().SetReportSwitch(0);
    lp.GetReportDest2().SetExportSwitch(0);
    std::istringstream types(typeRecord, std::ios::binary);
    ASSERT_NE(lp.Read(types), 0);
    lp.SetRunMonitorFactory(MakeAnalysisRunMonitorFactory(&lpChannel, config, lp.GetSamplesData()));
    wizard.events.clear();
    auto state = lp.CreateRunState(&wizard, nullptr, false);
    std::istringstream states(stateRecord, std::ios::binary);
    state->Load(states);
    ASSERT_TRUE(states);
    ASSERT_TRUE(state->QueryEnd());
    EXPECT_EQ(lp.GetSamplesData()->CountLoadedSamples(), 2u);
    WaitForTheWizardToHear();
    ASSERT_EQ(wizard.events, std::vector<int>{1});
    state->Leave();

    for (const char* name : {"a.smp", "b.smp"}) {
        SCOPED_TRACE(name);
        ExpectLowPressurePoints(*Reopen(name));
    }

    // Once the unit is idle a restored run state does not resume.
    auto after = lp.CreateRunState(&wizard, nullptr, false);
    std::istringstream again(stateRecord, std::ios::binary);
    after->Load(again);
    EXPECT_FALSE(after->QueryEnd());
}

} // namespace

namespace {

// The points a live graph curve must hold for a sample: every plottable point in display units.
void ExpectedCurve(CT2Sample& sample, std::vector<double>& x, std::vector<double>& y) {
    x.clear();
    y.clear();
    CT2CollectedData* collected = sample.GetT2CollectedData();
    const auto pen = collected->GetPenetrometerProp();
    if (!pen)
        return;
    // As the live graph draws it: every point from the fill pressure on (the unit's start mark
    // lies far below it), per gram when the sample's mass is known (both samples here have theirs).
    const CT2PressureTable& table = sample.GetAnalysisCond()->m_pressureTable;
    const double lowest = table.GetFillPressure().GetValue();
    const double mass = sample.GetT2SampleInfo()->GetMasses().sampleMass.GetValue();
    const bool perGram = mass > 0;
    const CIntrusionData& points = collected->GetIntrusionData();
    for (WORD i = 0; i < points.GetPointCount(); ++i) {
        const double p = points.GetPressure(i, *pen);
        if (p <= 0 || p < lowest / 2)
            continue;
        x.push_back(DT2Pressure::Formatter().ToDisplay(p));
        const double v = points.GetVolume(i, *pen);
        y.push_back(perGram ? DIntrusionVol::Formatter().ToDisplay(v / mass)
                            : DPenStemVolume::Formatter().ToDisplay(v));
    }
}

} // namespace

TEST_F(AnalysisRunSimTest, TheLiveGraphFollowsEveryDataBatch) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    auto diag = std::make_shared<CDiagDataT410>(config, nullptr);
    unit.diag = diag;
    const auto& lpCounts =
        dynamic_cast<const CAnalysisCountDiag&>(*diag->GetItem(CDiagDataT410::kLPAnalyses));
    const auto& hpCounts =
        dynamic_cast<const CAnalysisCountDiag&>(*diag->GetItem(CDiagDataT410::kHPAnalyses));
    CLPAnalysisWizardType lp(0, unit);
    ASSERT_NO_FATAL_FAILURE(PrepareLowPressure(lp));
    auto state = lp.CreateRunState(&wizard, nullptr, false);
    state->Enter();
    CHgPoroGraphView graph(nullptr, lp.GetSamplesData(), CRect(), 1);
    std::vector<size_t> counts(2, 0);
    int batches = 0;
    DWORD elapsed = 0;
    std::vector<double> x;
    std::vector<double> y;
    while (wizard.events.empty() && elapsed < kRunLimitMs) {
        clock.Advance(100);
        elapsed += 100;
        NPlatform::RunDueTimers();
        NPlatform::PumpMessages();
        for (UINT slot = 0; slot < 2; ++slot) {
            auto sample = lp.GetSamplesData()->GetT2Sample(slot);
            if (!sample)
                continue;
            ExpectedCurve(*sample, x, y);
            if (x.size() == counts[slot])
                continue;
            SCOPED_TRACE(slot);
            ASSERT_GT(x.size(), counts[slot]);
            counts[slot] = x.size();
            ++batches;
            // Both analyses counted as started once the script was built, none completed at the
            // first batch.
            if (batches == 1) {
                EXPECT_EQ(lpCounts.GetStarted(), 2);
                EXPECT_EQ(lpCounts.GetCompleted(), 0);
            }
            ASSERT_EQ(graph.GetXValues(static_cast<WORD>(slot)), x);
            ASSERT_EQ(graph.GetYValues(static_cast<WORD>(slot)), y);
        }
    }
    ASSERT_FALSE(wizard.events.empty());
    EXPECT_GT(batches, 2);
    // A run that ended normally completes both analyses of the low-pressure side.
    EXPECT_EQ(lpCounts.GetStarted(), 2);
    EXPECT_EQ(lpCounts.GetCompleted(), 2);
    EXPECT_EQ(hpCounts.GetStarted(), 0);
    EXPECT_GT(counts[0], 5u);
    // What the files hold at the end is what the curves hold.
    state->Leave();
    for (UINT slot = 0; slot < 2; ++slot) {
        auto reopened = Reopen(slot == 0 ? "a.smp" : "b.smp");
        ExpectedCurve(*reopened, x, y);
        EXPECT_EQ(graph.GetXValues(static_cast<WORD>(slot)), x);
    }
}

namespace {

// The analysis window's stand-in: a wizard frame with a header strip above the state's page.
class CRunViewFrame : public CWizardFrameBase {
public:
    CRunViewFrame() : CWizardFrameBase(nullptr) {}
    void WizardFrameHook() override {}
    bool OnCreateChild() override { return true; }
};

void Settle() {
    NPlatform::ProcessUiEvents();
    NPlatform::PumpMessages();
    NPlatform::ProcessUiEvents();
}

} // namespace

TEST_F(AnalysisRunSimTest, TheRunViewShowsTheLiveGraphAboveTheRunsStatusPanel) {
    CMDIFrameWnd main;
    ASSERT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 760)));
    SetMainWnd(&main);
    auto* frame = new CRunViewFrame();
    ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 900, 680)));
    frame->ActivateFrame();
    NPlatform::ActivateForTest(frame);
    auto* header = new CWizardHeader(frame, nullptr, nullptr);
    frame->SetStepHeader(header);

    MakeSample("a.smp");
    MakeSample("b.smp");
    {
        CLPAnalysisWizardType lp(0, unit);
        ASSERT_NO_FATAL_FAILURE(PrepareLowPressure(lp));
        auto state = lp.CreateRunState(&wizard, header, false);
        auto* run = dynamic_cast<CAnalysisState*>(state.get());
        ASSERT_NE(run, nullptr);
        // A header in a frame: the run made its status panel there, the low-pressure port list,
        // hidden until the view places it.
        auto* panel = dynamic_cast<CStatusView*>(run->GetStatusPanel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetKind(), CAnalysisState::kLPPanelKind);
        EXPECT_FALSE(panel->IsWindowVisible());
        const HWND panelWnd = panel->GetSafeHwnd();
        state->Enter();

        auto* view = new CAnalysisStateView(frame, run, CRect(0, 40, 880, 640), 1);
        EXPECT_EQ(run->GetView(), view);
        EXPECT_TRUE(panel->IsWindowVisible());
        const int panelHeight = CStatusView::GetPanelHeight(CAnalysisState::kLPPanelKind, kModel % 2 == 1);
        EXPECT_EQ(view->GetPanelHeight(), panelHeight);
        CRect graphRect;
        view->GetGraph()->GetWindowRect(&graphRect);
        frame->ScreenToClient(&graphRect);
        CRect panelRect;
        panel->GetWindowRect(&panelRect);
        frame->ScreenToClient(&panelRect);
        EXPECT_EQ(graphRect.top, 40);
        EXPECT_EQ(graphRect.Height(), 600 - panelHeight - 1);
        EXPECT_EQ(panelRect.top, graphRect.bottom + 1);
        EXPECT_EQ(panelRect.Width(), 880);

        DWORD elapsed = 0;
        auto a = lp.GetSamplesData()->GetT2Sample(0);
        while (a->GetT2CollectedData()->GetIntrusionData().GetPointCount() < 25 && elapsed < kRunLimitMs) {
            clock.Advance(100);
            elapsed += 100;
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
        Settle();
        EXPECT_GT(view->GetGraph()->GetXValues(0).size(), 10u);
        if (const char* out = std::getenv("HGPORO_SCREENSHOT_DIR"))
            frame->SaveImage(std::string(out) + "/run-view-mid-run.png");

        // The view goes with its state's page: the panel is hidden and the state forgets it.
        view->DestroyWindow();
        Settle();
        EXPECT_EQ(run->GetView(), nullptr);
        EXPECT_FALSE(panel->IsWindowVisible());
        state->Leave();
        state.reset();
        Settle();
        // The state closed its panel.
        EXPECT_FALSE(IsWindow(panelWnd));
    }
    {
        // The high-pressure side's panel lists its ports.
        CHPAnalysisWizardType hp(0, unit);
        auto state = hp.CreateRunState(&wizard, header, false);
        auto* run = dynamic_cast<CAnalysisState*>(state.get());
        ASSERT_NE(run, nullptr);
        auto* panel = dynamic_cast<CStatusView*>(run->GetStatusPanel());
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetKind(), CAnalysisState::kHPPanelKind);
    }
    frame->DestroyWindow();
    Settle();
    SetMainWnd(nullptr);
    main.DestroyWindow();
    Settle();
}
