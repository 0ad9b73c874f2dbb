// File > Exit while a low-pressure service test runs names it as what the close interrupts; once
// it has ended and its window shows the results (Stop greyed), the question no longer names it,
// in the running program composed as main.cpp composes it.
#include "ServiceTestControllerProgram.h"
#include "tests/runs/OperatorSupport.h"

#include "app/MainFrameBase.h"
#include "forms/wizard/WizzardView.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"

#include <gtest/gtest.h>

namespace NServiceTestExitQuestionTest {

using NServiceTestProgram::kLowPressureOffset;

constexpr DWORD kRunLimitMs = 10 * 60'000;
constexpr int kServiceFolderEntry = 3;
constexpr int kNo = 1;
constexpr int kStopButton = 2;

class ServiceTestExitQuestionTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    static CServiceTestWizard& Wizard() { return ServiceController(kLowPressureOffset)->GetWizard(); }
    static bool RunEnded() {
        const auto* run = dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
        return run && run->IsRunEnded();
    }
    static bool StopOffered() {
        CWizzardButtonView* panel = Wizard().GetButtonView();
        CMMButtonField* stop = panel ? panel->GetActiveButton(kStopButton) : nullptr;
        return stop && stop->IsWindowVisible() && stop->IsWindowEnabled();
    }

    // The low-pressure service-test window from the unit's menu, the demonstration ServiceCheck.SVT
    // put in its slot, and Next: the test runs on the unit.
    void StartServiceCheck() {
        Command(kLowPressureOffset);
        ASSERT_NE(ServiceFrame(kLowPressureOffset), nullptr);
        ASSERT_TRUE(Wizard().GetSamplesData()->TakeFile(0, FileIn(kServiceFolderEntry, "ServiceCheck.SVT")));
        CScrWindowFrame* window = ServiceFrame(kLowPressureOffset);
        CWizzardView* page = window->GetCurrentPageView();
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        auto* choice =
            dynamic_cast<CServiceTestSelectSamplesStateView*>(view ? view->GetViewWindow() : nullptr);
        ASSERT_NE(choice, nullptr);
        choice->RefreshAll();
        Settle();
        ClickButtonOf(Wizard(), 1);
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    }
    // File > Exit answered No; the question it asked.
    CStr ExitAnsweredNo() {
        // The recorder in place goes first: it puts back the service it replaced.
        messages.reset();
        auto* answers = new NRunsTest::CScriptedAnswers({UMK_YES_NO});
        answers->answers = {kNo};
        messages.reset(answers);
        EXPECT_TRUE(NPlatform::SimulateMenuCommand(frame, CMainFrameBase::kExitCommand));
        Settle();
        EXPECT_NE(frame->GetSafeHwnd(), nullptr) << "No keeps the program open";
        EXPECT_EQ(messages->Count(UMK_YES_NO), 1);
        return messages->shown.empty() ? CStr() : messages->shown.back().second;
    }
    // The opening words of the exit question that lists what the close interrupts.
    static CStr InterruptsQuestion() {
        const CStr text(UINT{5142});
        return text.Left(text.Find(CStr(u"%1%")));
    }
};

TEST_F(ServiceTestExitQuestionTest, OnlyARunningTestIsNamedAsInterrupted) {
    ASSERT_TRUE(StartProgram());
    ASSERT_NO_FATAL_FAILURE(StartServiceCheck());
    ASSERT_TRUE(StopOffered());
    const CStr running = ExitAnsweredNo();
    EXPECT_GE(running.Find(InterruptsQuestion()), 0) << running.GetNarrow();
    EXPECT_GE(running.Find(CStr(u"ServiceCheck.SVT")), 0) << running.GetNarrow();

    ASSERT_TRUE(RunUntil([] { return RunEnded(); }, kRunLimitMs));
    Settle();
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState) << "its results are shown";
    ASSERT_FALSE(StopOffered());
    const CStr ended = ExitAnsweredNo();
    EXPECT_LT(ended.Find(InterruptsQuestion()), 0) << ended.GetNarrow();
}

} // namespace NServiceTestExitQuestionTest
