// The penetrometer calibration on the simulated unit with the fake clock and the real run monitor:
// a calibration pass from Start to the results page, and restarts of the program while the unit
// runs it and after the unit has finished it.
#include "../SimUnitSupport.h"

#include "app/RunOnceEntry.h"
#include "instrument/InstConfigT410.h"
#include "link/CommDataLink.h"
#include "link/ScrCommTransport.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/states/PenCalState.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "scripts/runs/LPPortMonitor.h"

#include <boost/format.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using NRunsTest::Text;

constexpr int kModel = 4;

class PenCalSimTest : public NRunsTest::CSimUnitTest {
protected:
    PenCalSimTest() : CSimUnitTest({.model = kModel, .programFolder = true}) {}
    ~PenCalSimTest() override { wizard.reset(); }

    std::unique_ptr<CPenCalWizard> MakeWizard() {
        auto made =
            std::make_unique<CPenCalWizard>(unit, [this](const std::shared_ptr<CHgPoroSamplesData>& samples) {
                return MakeAnalysisRunMonitorFactory(&lpChannel, config, samples);
            });
        BYTE part[104] = {};
        for (int port = 0; port < 2; ++port)
            part[4 * (22 + port)] = 1;
        made->GetPortMonitor().OnManualStatusPart1(part);
        return made;
    }
    // Start without a form: the selection as the form commits it, of a penetrometer file that is
    // there (Start refuses one Store could not write into).
    void StartPass(CPenCalWizard& w) {
        if (!Spec("a.PEN").FileExists()) {
            MakeFile("a.PEN", {{777, ""}}, {{1, "V01.00"}});
            CT2PenetrometerProp pen(&catalogue, Spec("a.PEN"), HUB_EXCLUSIVE);
            ASSERT_TRUE(pen.IsBound());
            ASSERT_TRUE(pen.WriteSubset(pen.GetSubsetFile()));
        }
        w.Enter();
        CPenCalWizardData& data = *w.GetPenCalData();
        data.m_file[0] = Spec("a.PEN");
        data.m_text[0] = Text("Pen A");
        data.m_assemblyMass[0].SetValue(50);
        w.OnButton(0);
        ASSERT_EQ(w.GetCurrentStateId(), CPenCalWizard::kRunState);
        EXPECT_EQ(data.m_passes, 1);
    }
    // A pass started and running on the unit when the program ends; the side's busy flag goes
    // with the program.
    void EndProgramDuringAPass() {
        wizard = MakeWizard();
        StartPass(*wizard);
        ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() == NScrStatus::kRunning; }));
        wizard.reset();
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
        config->ClearLPBusy();
    }

    std::unique_ptr<CPenCalWizard> wizard;
};

TEST_F(PenCalSimTest, APassRunsOnTheUnitToTheResultsPage) {
    wizard = MakeWizard();
    StartPass(*wizard);
    ASSERT_TRUE(RunUntil([&] { return lpChannel.GetRunState() == NScrStatus::kRunning; }));
    ASSERT_TRUE(RunUntil([&] { return wizard->GetCurrentStateId() == CPenCalWizard::kResultsState; }));
    ASSERT_FALSE(eventLog.entries.empty());
    EXPECT_EQ(eventLog.entries.back().second, CStr(FormatFromResource(30061) % Text("Unit 1")));
    EXPECT_TRUE(wizard->IsSideBusy());
    EXPECT_TRUE(IsRunOnceActive());
}

TEST_F(PenCalSimTest, ARestartDuringTheRunFollowsItWithTheSideBusyAndOneBusyLevel) {
    // The program ends here; the unit runs on.
    ASSERT_NO_FATAL_FAILURE(EndProgramDuringAPass());

    wizard = MakeWizard();
    ASSERT_TRUE(wizard->IsRunning());
    EXPECT_TRUE(wizard->IsSideBusy());
    EXPECT_TRUE(IsRunOnceActive());
    EXPECT_EQ(wizard->GetPenCalData()->m_passes, 1);
    ASSERT_TRUE(RunUntil([&] { return wizard->GetCurrentStateId() == CPenCalWizard::kResultsState; }));
    // Exactly one level was taken at the restart: ending the calibration frees it.
    wizard->OnButton(3);
    NPlatform::PumpMessages();
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_FALSE(wizard->IsSideBusy());
    EXPECT_FALSE(IsRunOnceActive());
}

TEST_F(PenCalSimTest, ASavedRunOfAnIdleUnitComesUpIdle) {
    // The program ends with its record in the run; at the next start the unit is an idle one
    // (switched off in between).
    ASSERT_NO_FATAL_FAILURE(EndProgramDuringAPass());
    CDemoPhysicalT300 idleDemo{kModel, 12};
    CCommDataLink idleLink{&idleDemo};
    CScrCommTransport idleChannel{&idleLink, kLPChannel};
    unit.lpScript = &idleChannel;
    ASSERT_TRUE(RunUntil([&] { return idleChannel.GetRunState() == NScrStatus::kIdle; }));

    wizard = std::make_unique<CPenCalWizard>(unit, [&](const std::shared_ptr<CHgPoroSamplesData>& samples) {
        return MakeAnalysisRunMonitorFactory(&idleChannel, config, samples);
    });
    EXPECT_FALSE(wizard->IsActive());
    EXPECT_FALSE(wizard->IsSideBusy());
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_EQ(wizard->GetPenCalData()->m_passes, 0);
    wizard.reset();
    NPlatform::PumpMessages();
}

} // namespace
