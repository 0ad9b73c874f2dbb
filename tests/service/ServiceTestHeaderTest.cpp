// The run header of a service-test window over a run on the simulated unit: its hold, resume and
// stop prompts reach the unit's script end as messages 7, 8 and 9, its action buttons follow the
// run, a header that comes after the run started takes the run over, and the run lets go of the
// header when it is left. Without a header the same commands still reach the unit.
#include "ServiceTestWizardRig.h"

#include "forms/fields/MMButtonField.h"
#include "forms/wizard/AnalysisStatePromptBase.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizardHeader.h"
#include "link/sim/SimulateScr.h"
#include "platform/controls/Button.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <gtest/gtest.h>

namespace {

using NServiceRunTest::Text;

constexpr BYTE kHoldMessage = 7;
constexpr BYTE kResumeMessage = 8;
constexpr BYTE kStopMessage = 9;
constexpr BYTE kDownloadMessage = 3;

class CHeaderUnit : public IInstrumentUnit {
public:
    CStr GetName() const override { return CStr(u"Unit 1"); }
    int GetPortNumber() const override { return 1; }
};

class CHeaderEventLog : public IInstrumentEventLog {
public:
    void AddAnalysisEntry(const CDateTime&, const CStr& text, int) override { entries.push_back(text); }
    std::vector<CStr> entries;
};

class ServiceTestHeaderTest : public NServiceRunTest::CServiceTestWindowRig {
protected:
    // The header in a wizard frame.
    CWizardHeader* MakeHeader() {
        OpenFrame(CRect(0, 0, 900, 600));
        auto* made = new CWizardHeader(frame, headerUnit, headerLog);
        frame->SetStepHeader(made);
        return made;
    }
    CSimulateScr& End() const { return demo.GetScriptEnd(kLPChannel); }
    // The header's three action buttons, enabled or not: A, B (hold), C (resume).
    std::vector<bool> Actions(CWizardHeader& header) const {
        std::vector<bool> enabled;
        for (int i = 0; i < 3; ++i) {
            CMMButtonField* button = header.GetActionButton(i);
            enabled.push_back(button && button->IsWindowEnabled());
        }
        return enabled;
    }
    // The open prompt confirmed with OK.
    static void Confirm(CWizardHeader& header) {
        Settle();
        CAnalysisStatePromptBase* prompt = header.GetPrompt();
        ASSERT_NE(prompt, nullptr);
        auto* ok = dynamic_cast<CButton*>(prompt->GetDlgItem(IDOK));
        ASSERT_NE(ok, nullptr);
        ok->Click();
        Settle();
        EXPECT_EQ(header.GetPrompt(), nullptr);
    }
    void Click(CWizardHeader& header, int action) {
        CMMButtonField* button = header.GetActionButton(action);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsWindowEnabled()) << action;
        button->Click();
        Confirm(header);
    }

    std::shared_ptr<CHeaderUnit> headerUnit = std::make_shared<CHeaderUnit>();
    std::shared_ptr<CHeaderEventLog> headerLog = std::make_shared<CHeaderEventLog>();
};

TEST_F(ServiceTestHeaderTest, HoldResumeAndStopFromTheHeaderReachTheUnit) {
    const CFileSpec spec = MakeTest("svc.SVT");
    CWizardHeader* header = MakeHeader();
    MakeWizard();
    wizard->SetHeader(header);
    StartRun(spec);
    EXPECT_EQ(header->GetRunState(), static_cast<CAnalysisStateInterface*>(Run()));
    EXPECT_EQ(End().GetMessageCount(kDownloadMessage), 1u);

    // Once the unit runs the script: stop and hold offered, resume not.
    ASSERT_TRUE(RunUntil([&] { return RecordsIn(spec, u"Readings") >= 3; }, 60'000));
    EXPECT_EQ(Actions(*header), (std::vector<bool>{true, true, false}));

    Click(*header, 1);
    EXPECT_EQ(End().GetMessageCount(kHoldMessage), 1u);
    EXPECT_EQ(Actions(*header), (std::vector<bool>{false, false, true}));
    ASSERT_TRUE(RunUntil([&] { return End().IsHeld(); }, 5'000));
    // Held: what was recorded before the hold arrives, then nothing more.
    RunUntil([] { return false; }, 12'000);
    const DWORD held = RecordsIn(spec, u"Readings");
    RunUntil([] { return false; }, 20'000);
    EXPECT_EQ(RecordsIn(spec, u"Readings"), held);
    EXPECT_EQ(wizard->GetSamplesData()->GetSampleState(0), CAnalysisSamplesData::SLOT_HELD);

    Click(*header, 2);
    EXPECT_EQ(End().GetMessageCount(kResumeMessage), 1u);
    EXPECT_EQ(Actions(*header), (std::vector<bool>{true, true, false}));
    ASSERT_TRUE(RunUntil([&] { return RecordsIn(spec, u"Readings") > held + 2; }, 30'000));
    EXPECT_FALSE(End().IsHeld());

    // The wizard's stop button asks through the header; its OK stops the unit.
    wizard->OnButton(2);
    EXPECT_EQ(Actions(*header), (std::vector<bool>{false, false, false}));
    Confirm(*header);
    EXPECT_EQ(End().GetMessageCount(kStopMessage), 1u);
    // The unit ends the script as stopped (run state 4), then goes idle.
    ASSERT_TRUE(RunUntil([&] { return End().GetRunState() == 4 || RunEnded(); }, 10'000));
    EXPECT_EQ(End().GetRunState(), 4);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }, 60'000));
    // A stopped run ends as any run does; one download in all.
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(wizard->GetSamplesData()->GetSampleState(0), CAnalysisSamplesData::SLOT_DONE);
    EXPECT_EQ(End().GetMessageCount(kDownloadMessage), 1u);
    // Hold, resume and stop each noted once by the header's prompts, in the unit's event log and
    // in the test's own log.
    ASSERT_EQ(headerLog->entries.size(), 3u);
    const auto log = LogOf(spec);
    for (const CStr& entry : headerLog->entries)
        EXPECT_NE(std::find(log.begin(), log.end(), entry), log.end()) << entry.GetNarrow();

    // Back to the choice: the run lets go of the header.
    wizard->OnButton(1);
    Settle();
    ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kSelectState);
    EXPECT_EQ(header->GetRunState(), nullptr);
    EXPECT_EQ(header->GetSamplesData(), nullptr);
}

TEST_F(ServiceTestHeaderTest, AHeaderMadeDuringTheRunTakesItOver) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_TRUE(RunUntil([&] { return RecordsIn(spec, u"Readings") >= 2; }, 60'000));

    // The window opens now (the controller's header goes to the wizard, which hands it on).
    CWizardHeader* header = MakeHeader();
    wizard->SetHeader(header);
    EXPECT_EQ(header->GetRunState(), static_cast<CAnalysisStateInterface*>(Run()));
    EXPECT_NE(header->GetSamplesData(), nullptr);
    EXPECT_EQ(Actions(*header), (std::vector<bool>{true, true, false}));
    Click(*header, 1);
    EXPECT_EQ(End().GetMessageCount(kHoldMessage), 1u);
    Click(*header, 2);
    EXPECT_EQ(End().GetMessageCount(kResumeMessage), 1u);
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }));
    EXPECT_EQ(End().GetMessageCount(kStopMessage), 0u);
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(RecordsIn(spec, u"Final"), 1u);
}

TEST_F(ServiceTestHeaderTest, WithoutAHeaderTheCommandsStillReachTheUnit) {
    const CFileSpec spec = MakeTest("svc.SVT");
    MakeWizard();
    StartRun(spec);
    ASSERT_EQ(wizard->GetHeader(), nullptr);
    ASSERT_TRUE(RunUntil([&] { return RecordsIn(spec, u"Readings") >= 2; }, 60'000));
    struct SCase {
        void (CServiceTestAnalysisState::*command)();
        BYTE message;
    };
    const SCase cases[] = {{&CServiceTestAnalysisState::Hold, kHoldMessage},
                           {&CServiceTestAnalysisState::Resume, kResumeMessage},
                           {&CServiceTestAnalysisState::Stop, kStopMessage}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(int(c.message));
        (Run()->*c.command)();
        RunUntil([] { return false; }, 1'000);
        EXPECT_EQ(End().GetMessageCount(c.message), 1u);
    }
    ASSERT_TRUE(RunUntil([&] { return RunEnded(); }, 60'000));
    EXPECT_EQ(ReopenTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_LT(RecordsIn(spec, u"Readings"), 30u);
}

} // namespace
