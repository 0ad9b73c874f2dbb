// The service-test window in the running program: its three pages, its minimum size, where the
// header, the page, the script's status pane and the buttons stand, the event-log and schematic
// pages, the status pane during a run, and the close that keeps a running test's window open.
// Screenshots of the pages are written beside the test executable.
#include "ServiceTestControllerProgram.h"

#include "forms/views/DialogFont.h"
#include "forms/views/InstrumentSystemFrame.h"
#include "forms/wizard/WizardHeader.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/manual/ManualControlViewBase.h"
#include "link/ScrCommTransport.h"
#include "scripts/status/ScrStatusView.h"
#include "scripts/status/ScrWndStatus.h"
#include "service/run/ServiceTestSamplesData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using NServiceTestProgram::kLowPressureOffset;

constexpr DWORD kFrameRunLimitMs = 10 * 60'000;

CRect ClientRectOf(CWnd& frame, CWnd* window) {
    CRect rect;
    if (!window || !window->GetSafeHwnd())
        return rect;
    window->GetWindowRect(&rect);
    frame.ScreenToClient(&rect);
    return rect;
}

class ScrWindowFrameTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    CScrWindowFrame* OpenLowPressureTest() {
        if (!StartProgram())
            return nullptr;
        Command(kLowPressureOffset);
        return ServiceFrame(kLowPressureOffset);
    }
    CServiceTestWizard& Wizard() { return ServiceController(kLowPressureOffset)->GetWizard(); }

    // Beside the test executable, for a person to look at.
    static void SaveShot(CWnd& window, const std::string& name) {
        NPlatform::ProcessUiEvents();
        const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
        std::filesystem::remove(path);
        EXPECT_TRUE(window.SaveImage(path.string())) << name;
    }

    // The chosen test started from the selection page; true once the unit runs it.
    bool StartServiceCheck() {
        if (!Wizard().GetSamplesData()->TakeFile(0, FileIn(3, "ServiceCheck.SVT")))
            return false;
        Wizard().OnButton(1);
        return RunUntil(
            [this] {
                return Wizard().IsRunning() &&
                       ServiceController(kLowPressureOffset)->GetChannel()->GetRunState() != 0;
            },
            kFrameRunLimitMs);
    }
};

TEST_F(ScrWindowFrameTest, TheWindowHasItsPagesItsMinimumAndItsPanesInPlace) {
    CScrWindowFrame* frame = OpenLowPressureTest();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetPages().size(), 3u);
    for (int key = 0; key < 3; ++key) {
        EXPECT_EQ(frame->GetPages()[static_cast<std::size_t>(key)].key, key);
        EXPECT_EQ(frame->GetPages()[static_cast<std::size_t>(key)].caption,
                  CStr(CScrWindowFrame::kIdsWizardPage + static_cast<UINT>(key)));
    }
    EXPECT_EQ(frame->GetCurrentPageKey(), CScrWindowFrame::kWizardPage);
    EXPECT_EQ(CStr(frame->GetWindowText()), CStr(u"Low-Pressure Service Test - Unit 1 (DEM1)"));

    MINMAXINFO info{};
    frame->GetMinMaxInfo(&info);
    EXPECT_EQ(info.ptMinTrackSize.x, 800);
    EXPECT_EQ(info.ptMinTrackSize.y, 565);
    CRect client;
    frame->GetClientRect(&client);
    EXPECT_EQ(client.Width(), 800);
    EXPECT_EQ(client.Height(), 565);

    // The run header on top, the status pane right above the buttons, the page between.
    ASSERT_NE(frame->GetHeader(), nullptr);
    EXPECT_EQ(frame->GetHeaderPane(), frame->GetHeader());
    ASSERT_NE(frame->GetStatusWindow(), nullptr);
    ASSERT_NE(frame->GetStatusWindow()->GetView(), nullptr);
    EXPECT_EQ(frame->GetStatusPane(), frame->GetStatusWindow()->GetView());
    const CRect header = ClientRectOf(*frame, frame->GetHeader());
    const CRect status = ClientRectOf(*frame, frame->GetStatusWindow()->GetView());
    const CRect buttons = ClientRectOf(*frame, frame->GetButtonPane()->GetViewWindow());
    const CRect& page = frame->GetPageRect();
    EXPECT_EQ(header.top, 0);
    EXPECT_EQ(header.Height(), CInstrumentSystemFrame::HeaderPaneHeight());
    EXPECT_EQ(buttons.bottom, client.bottom);
    EXPECT_EQ(status.bottom, buttons.top);
    // The panel's own height: its two rows, the bar and the step line.
    EXPECT_EQ(status.Height(), CScrStatusView::GetPreferredHeight());
    EXPECT_EQ(status.Width(), client.Width());
    EXPECT_EQ(page.top, header.bottom);
    EXPECT_LT(page.bottom, status.top) << "the status bar lies between";
    EXPECT_GT(page.Height(), 0);
    // The selection page fills the page.
    CWizzardView* view = Wizard().GetWizardView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(ClientRectOf(*frame, view->GetStateWindow()), page);
    for (int button : {0, 1, 3})
        EXPECT_NE(Wizard().GetButtonVisible(button), 0) << button;
    EXPECT_EQ(Wizard().GetButtonVisible(2), 0);
    SaveShot(*frame, "ScrWindowFrame-selection.png");
}

TEST_F(ScrWindowFrameTest, TheEventLogAndSchematicPagesShowTheUnitsViews) {
    CScrWindowFrame* frame = OpenLowPressureTest();
    ASSERT_NE(frame, nullptr);
    CServiceTestController* controller = ServiceController(kLowPressureOffset);

    frame->ShowPage(CScrWindowFrame::kLogPage);
    Settle();
    CMMFrameInterface* log = frame->GetInstrumentPageView();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(dynamic_cast<CManualControlViewBase*>(log), nullptr);
    EXPECT_EQ(Wizard().GetWizardView()->GetStateView(), log);
    EXPECT_EQ(ClientRectOf(*frame, log->GetViewWindow()), frame->GetPageRect());
    EXPECT_EQ(Wizard().GetButtonVisible(0), 0);
    EXPECT_EQ(Wizard().GetButtonVisible(1), 0);
    EXPECT_NE(Wizard().GetButtonVisible(3), 0);
    // The selection still stands behind the page.
    EXPECT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kSelectState);
    SaveShot(*frame, "ScrWindowFrame-eventlog.png");

    controller->SetActiveWidget(3);
    frame->ShowPage(CScrWindowFrame::kSchematicPage);
    Settle();
    auto* schematic = dynamic_cast<CManualControlViewBase*>(frame->GetInstrumentPageView());
    ASSERT_NE(schematic, nullptr);
    EXPECT_EQ(controller->GetView(), schematic);
    EXPECT_EQ(Wizard().GetWizardView()->GetStateView(), frame->GetInstrumentPageView());
    SaveShot(*frame, "ScrWindowFrame-schematic.png");

    // Back on the wizard's page: the selection's view and its buttons again.
    frame->ShowPage(CScrWindowFrame::kWizardPage);
    Settle();
    EXPECT_EQ(frame->GetInstrumentPageView(), nullptr);
    EXPECT_EQ(controller->GetView(), nullptr);
    EXPECT_NE(Wizard().GetWizardView()->GetStateView(), nullptr);
    EXPECT_NE(Wizard().GetButtonVisible(1), 0);
    EXPECT_EQ(controller->GetActiveWidget(), 3);
}

TEST_F(ScrWindowFrameTest, TheStatusPaneFollowsTheRunAndClosingKeepsTheWindowOfARunningTest) {
    CScrWindowFrame* frame = OpenLowPressureTest();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(StartServiceCheck());
    CScrWndStatus* status = frame->GetStatusWindow();
    ASSERT_NE(status, nullptr);
    EXPECT_GT(status->GetStepCount(), 0);
    EXPECT_GE(frame->GetStatusTitle().Find(u"ServiceCheck.SVT"), 0) << frame->GetStatusTitle().GetNarrow();
    EXPECT_LE(frame->GetStatusTitle().GetLength(), 35);
    Advance(5'000);
    SaveShot(*frame, "ScrWindowFrame-running.png");

    // A close during the run presses Stop instead; the window stays.
    frame->SendMessage(WM_CLOSE, 0, 0);
    Settle();
    EXPECT_EQ(ServiceFrame(kLowPressureOffset), frame);
    ASSERT_TRUE(RunUntil([this] { return !Wizard().IsRunning() || Wizard().GetButtonEnabled(0) != 0; },
                         kFrameRunLimitMs));
    EXPECT_EQ(ServiceFrame(kLowPressureOffset), frame);
    EXPECT_TRUE(Wizard().IsActive());
    // The run let go of the status pane's steps.
    EXPECT_EQ(status->GetStepCount(), 0);
    EXPECT_TRUE(frame->GetStatusTitle().IsEmpty());
}

TEST_F(ScrWindowFrameTest, ThePanelShowsTheShareOfStepsAndTheStepWhileTheTestRuns) {
    CScrWindowFrame* frame = OpenLowPressureTest();
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(StartServiceCheck());
    CScrWndStatus* status = frame->GetStatusWindow();
    ASSERT_TRUE(RunUntil([status] { return status->GetCurrentStep() > 0; }, kFrameRunLimitMs));
    Advance(1'000);
    const CStr progress = status->GetProgressText();
    EXPECT_GE(progress.Find(u"% of Steps Complete"), 0) << progress.GetNarrow();
    EXPECT_GT(status->GetPercent(), 0);
    EXPECT_LT(status->GetPercent(), 100);
    EXPECT_FALSE(status->GetStepText().IsEmpty());
    // What the panel draws lies inside the pane: the bar and the step line under it.
    CScrStatusView* view = status->GetView();
    ASSERT_NE(view, nullptr);
    NPlatform::ProcessUiEvents();
    CRect client;
    view->GetClientRect(&client);
    const CRect bar = view->GetBarRect();
    EXPECT_GT(bar.Height(), 0);
    const int stepLineTop = bar.bottom + bar.Height() / 4;
    // The panel's own preferred height leaves the step line's descent a pixel or two short; its
    // letters stand inside.
    EXPECT_LE(stepLineTop + static_cast<int>(GetDialogTextMetrics().tmAscent), client.bottom)
        << "the step line fits below the bar";
    SaveShot(*frame, "ScrWindowFrame-status.png");
}

// Every control of the selection pages lies inside the window's smallest page.
TEST_F(ScrWindowFrameTest, TheSelectionPagesFitTheWindow) {
    ASSERT_TRUE(StartProgram());
    for (int offset : {kLowPressureOffset, NServiceTestProgram::kUserDiagOffset}) {
        SCOPED_TRACE(offset);
        Command(offset);
        CScrWindowFrame* frame = ServiceFrame(offset);
        ASSERT_NE(frame, nullptr);
        CWnd* page = ServiceController(offset)->GetWizard().GetWizardView()->GetStateWindow();
        ASSERT_NE(page, nullptr);
        const CRect pageRect = frame->GetPageRect();
        int controls = 0;
        for (CWnd* control = page->GetWindow(GW_CHILD); control; control = control->GetWindow(GW_HWNDNEXT)) {
            if (!control->IsWindowVisible())
                continue;
            ++controls;
            const CRect place = ClientRectOf(*frame, control);
            EXPECT_LE(place.right, pageRect.right) << control->GetDlgCtrlID();
        }
        EXPECT_GT(controls, 5);
        SaveShot(*frame, offset == kLowPressureOffset ? "ScrWindowFrame-page1130.png"
                                                      : "ScrWindowFrame-page1221.png");
        frame->SendMessage(WM_CLOSE, 0, 0);
        Settle();
    }
}

TEST_F(ScrWindowFrameTest, TheWizardOutlivesItsWindow) {
    CScrWindowFrame* frame = OpenLowPressureTest();
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(Wizard().GetHeader(), nullptr);
    ASSERT_NE(Wizard().GetViewHooks().setStatusScript, nullptr);
    // The unit goes (program end) with the window open: the window goes first, the wizard keeps
    // nothing of it.
    frame->DestroyWindow();
    Settle();
    EXPECT_EQ(ServiceFrame(kLowPressureOffset), nullptr);
    EXPECT_EQ(Wizard().GetHeader(), nullptr);
    EXPECT_EQ(Wizard().GetWizardView(), nullptr);
    EXPECT_EQ(Wizard().GetButtonView(), nullptr);
    EXPECT_EQ(Wizard().GetViewHooks().setStatusScript, nullptr);
    // Reopened: a new window over the wizard that is still active.
    Command(kLowPressureOffset);
    ASSERT_NE(ServiceFrame(kLowPressureOffset), nullptr);
    EXPECT_NE(Wizard().GetHeader(), nullptr);
}

} // namespace
