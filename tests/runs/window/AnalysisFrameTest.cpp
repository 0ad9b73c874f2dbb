// The analysis window with the simulated unit: its four pages and the wizard's buttons on them,
// its sizes, the close that never ends a run (it presses the run's own button instead), the end
// of the wizard by closing the window, and a run that survives a program restart and brings its
// window back alone.
#include "AnalysisWindowSupport.h"

#include "app/instlog/InstLogView.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/wizard/WizardHeader.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "instrument/windows/StatusView.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/SelectStateView.h"
#include "sample/measured/T2CollectedData.h"

namespace {

using NAnalysisWindowTest::CAnalysisWindowTest;
using NAnalysisWindowTest::kRunLimitMs;
using NAnalysisWindowTest::kStartLimitMs;
using NRunsTest::Text;

// Takes the analysis window through its pages, its sizes, closing and a program restart, while a
// simulated unit delivers the data. Opening the low-pressure window starts a wizard on its
// selection; a started run collects points until the review. What closing does depends on that
// state: on the selection or the review it ends the wizard, during a run it only opens the run's
// prompt. Window pointers change with each opening, so the tests fetch the frame again through its
// kind, and they let pending events settle before they look at the result.
class AnalysisFrameTest : public CAnalysisWindowTest {
protected:
    // Which of the four wizard buttons are offered (visible), as 0/1 per button.
    std::vector<int> Visible(int kind) {
        // Index 2 is the run's own button and index 3 is cancel. The selection page therefore
        // gives {0, 1, 0, 1}, and a run on the wizard page gives {0, 0, 1, 1}.
        std::vector<int> visible;
        for (int button = 0; button < 4; ++button)
            visible.push_back(Wizard(kind).GetButtonVisible(button) != 0 ? 1 : 0);
        return visible;
    }
    // Closing the LP analysis window on its review ends the wizard; its command then opens the
    // window on a new selection.
    void CloseAfterTheReviewAndOpenAgain(CWnd& frame) {
        // The frame passed in must not be used after this point, since closing destroys it. The
        // window is looked up by kind from here on.
        frame.SendMessage(WM_CLOSE);
        Settle();
        EXPECT_EQ(Frame(0), nullptr);
        EXPECT_FALSE(Wizard(0).IsActive());
        Command(30);
        // An ASSERT in a helper leaves only the helper. The calling test continues, which does no
        // harm here because the helper is the last step of its callers.
        ASSERT_NE(Frame(0), nullptr);
        EXPECT_EQ(Wizard(0).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    }
    WORD PointsOf(int kind, UINT port) {
        // No sample or no collected data counts as zero points, so the function can be polled
        // while a run is still getting under way.
        auto sample = Wizard(kind).GetType().GetSamplesData()->GetT2Sample(port);
        return sample && sample->GetT2CollectedData()
                   ? sample->GetT2CollectedData()->GetIntrusionData().GetPointCount()
                   : 0;
    }
};

TEST_F(AnalysisFrameTest, TheInstrumentPagesHideTheSelectionButtonsAndPageZeroBringsThemBack) {
    StartDemoUnit();
    Command(30);
    CAnalysisFrame* frame = Frame(0);
    ASSERT_NE(frame, nullptr);
    CAnalysisController* controller = Controller(0);
    // This is the state the test has to find again at its end, after three instrument pages.
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 1, 0, 1}));
    Snapshot(*frame, "analysis_window_page0_select.png");

    frame->ShowPage(CAnalysisFrame::kLogPage);
    Settle();
    EXPECT_EQ(frame->GetCurrentPageKey(), CAnalysisFrame::kLogPage);
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 0, 0, 1})) << "not running: cancel stays";
    // On an instrument page the page host shows the instrument's view where the wizard's state
    // view was.
    EXPECT_EQ(frame->GetCurrentPageView()->GetStateView(), frame->GetInstrumentPageView());
    EXPECT_NE(dynamic_cast<CInstLogView*>(frame->GetInstrumentPageView()), nullptr) << "the unit's event log";
    Snapshot(*frame, "analysis_window_page1_log.png");

    // The active widget is stored in the controller before the schematic exists, so the view is
    // created while a selection is already waiting.
    controller->SetActiveWidget(3);
    frame->ShowPage(CAnalysisFrame::kSchematicPage);
    Settle();
    auto* schematic = dynamic_cast<CManualControlViewT300*>(frame->GetInstrumentPageView());
    ASSERT_NE(schematic, nullptr);
    EXPECT_EQ(controller->GetView(), schematic) << "the controller follows the schematic's selection";
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 0, 0, 1}));
    Snapshot(*frame, "analysis_window_page2_schematic.png");

    frame->ShowPage(CAnalysisFrame::kStatusPage);
    Settle();
    // The controller refers to the schematic only while that page is shown. Were the pointer kept,
    // the next selection would go to a destroyed view.
    EXPECT_EQ(controller->GetView(), nullptr) << "the schematic went with its page";
    auto* status = dynamic_cast<CStatusView*>(frame->GetInstrumentPageView());
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetKind(), 0) << "the whole unit";
    Snapshot(*frame, "analysis_window_page3_status.png");

    frame->ShowPage(CAnalysisFrame::kWizardPage);
    Settle();
    EXPECT_EQ(frame->GetInstrumentPageView(), nullptr);
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 1, 0, 1})) << "the selection's buttons again";
    EXPECT_NE(dynamic_cast<CSelectStateView*>(frame->GetCurrentPageView()->GetStateView()), nullptr);
    EXPECT_EQ(Wizard(0).GetCurrentStateId(), CAnalysisWizard::kSelectState);
}

TEST_F(AnalysisFrameTest, TheWindowIsAtLeastAsLargeAsTheWizardAndTheSidesPanel) {
    StartDemoUnit("T430");
    // One wizard for each pressure side: 0 with panel kind 1 and 2 with panel kind 2.
    for (int kind : {0, 2}) {
        SCOPED_TRACE(kind);
        Command(kind == 0 ? 30 : 31);
        CAnalysisFrame* frame = Frame(kind);
        ASSERT_NE(frame, nullptr);
        CAnalysisWizard& wizard = Wizard(kind);
        const int panelKind = kind == 0 ? 1 : 2;
        const bool fourPort = true; // T430
        // Wizard content and status panel lie one above the other. The wider of the two thus
        // decides the width, while their heights are added.
        EXPECT_EQ(frame->GetMinWidth(),
                  std::max(wizard.GetContentWidth(), CStatusView::GetPanelWidth(panelKind) + 20));
        EXPECT_EQ(frame->GetMinHeight(),
                  CStatusView::GetPanelHeight(panelKind, fourPort) + wizard.GetContentHeight());
        MINMAXINFO info{};
        // The frame is asked directly, with a cleared structure, for the smallest size it allows
        // when the user drags its border.
        frame->GetMinMaxInfo(&info);
        EXPECT_EQ(info.ptMinTrackSize.x, frame->GetMinWidth());
        EXPECT_EQ(info.ptMinTrackSize.y, frame->GetMinHeight());
        CRect client;
        frame->GetClientRect(&client);
        // The opened window has the preferred client size, and the two checks after it make sure
        // that this is never below the minimum.
        EXPECT_EQ(client.Width(), Controller(kind)->GetPreferredWidth());
        EXPECT_EQ(client.Height(), Controller(kind)->GetPreferredHeight());
        EXPECT_GE(client.Width(), frame->GetMinWidth());
        EXPECT_GE(client.Height(), frame->GetMinHeight());
        // The page lies between the header and the side's panel.
        const CRect& page = frame->GetPageRect();
        CRect panel;
        frame->GetStatusPanel()->GetWindowRect(&panel);
        // Both rectangles must be in the frame's client coordinates before their edges are
        // compared.
        frame->ScreenToClient(&panel);
        EXPECT_LE(page.bottom, panel.top);
        EXPECT_GT(page.Height(), 0);
    }
}

TEST_F(AnalysisFrameTest, ClosingTheSelectionEndsTheWizardAndTheNextCommandOpensANewWindow) {
    StartDemoUnit();
    Command(30);
    ASSERT_NE(Frame(0), nullptr);
    Frame(0)->SendMessage(WM_CLOSE);
    Settle();
    EXPECT_EQ(Frame(0), nullptr);
    EXPECT_FALSE(Wizard(0).IsActive());
    // Ending the wizard must also release its side and drop its pointers to header and status
    // panel, because those went with the window.
    EXPECT_FALSE(Wizard(0).IsSideBusy());
    EXPECT_EQ(Wizard(0).GetHeader(), nullptr);
    EXPECT_EQ(Wizard(0).GetStatusView(), nullptr);
    OpenMenu();
    EXPECT_FALSE(Greyed(40)) << "the side is free again";

    Command(30);
    ASSERT_NE(Frame(0), nullptr);
    EXPECT_EQ(Wizard(0).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    ASSERT_NE(Frame(0)->GetCurrentPageView(), nullptr);
    // The wizard object outlives its window. The page host must belong to the new frame, not to
    // the one closed before.
    EXPECT_EQ(Frame(0)->GetCurrentPageView()->GetFrame(), Frame(0)) << "the page host of the new window";
    EXPECT_NE(dynamic_cast<CSelectStateView*>(Frame(0)->GetCurrentPageView()->GetStateView()), nullptr);
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(AnalysisFrameTest, ARunGoesOnWhenItsWindowIsClosedAndEndsInTheReview) {
    // The sample files are made before the run is started, because StartRun names them.
    MakeSample("a.smp");
    MakeSample("b.smp");
    StartDemoUnit();
    Command(30);
    ASSERT_NE(Frame(0), nullptr);
    StartRun(0, {"a.smp", "b.smp"});
    CAnalysisFrame* frame = Frame(0);
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 0, 1, 1}));
    OpenMenu();
    EXPECT_FALSE(Greyed(30)) << "the running window's own command";
    EXPECT_TRUE(Greyed(40));

    // On an instrument page the run's own button stands in for cancel.
    frame->ShowPage(CAnalysisFrame::kStatusPage);
    Settle();
    // Without a run an instrument page keeps cancel, {0, 0, 0, 1}. During a run it is the other
    // way round, and cancel returns with the wizard page.
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 0, 1, 0}));
    frame->ShowPage(CAnalysisFrame::kWizardPage);
    Settle();
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 0, 1, 1}));

    // Waiting for two points makes sure that the close arrives while data is being collected. The
    // time limit keeps a stalled run from hanging the test.
    ASSERT_TRUE(RunUntil([&] { return PointsOf(0, 0) >= 2; }, kRunLimitMs));
    // Closing during the run asks the run instead (the header's prompt) and the window stays.
    frame->SendMessage(WM_CLOSE);
    Settle();
    // The same frame is still there, so the window was neither closed nor replaced.
    ASSERT_EQ(Frame(0), frame);
    EXPECT_TRUE(Wizard(0).IsRunning());
    CWizardHeader* header = Wizard(0).GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_NE(header->GetPrompt(), nullptr) << "the run's prompt is open";
    // The prompt is closed without choosing anything in it, so the run continues as before.
    header->CloseActionPrompt();
    Settle();

    // The count is taken after the attempt to close. A larger number in the finished file proves
    // that points were still added afterwards.
    const WORD before = PointsOf(0, 0);
    ASSERT_TRUE(RunUntil([&] { return Wizard(0).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                         kRunLimitMs));
    // The samples are opened again from their files, so the checks cover what the run saved and
    // not what the wizard holds in memory.
    EXPECT_GT(Reopen("a.smp")->GetT2CollectedData()->GetIntrusionData().GetPointCount(), before);
    EXPECT_EQ(Reopen("a.smp")->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
    EXPECT_EQ(Reopen("b.smp")->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
    Snapshot(*frame, "analysis_window_review.png");
    // The event-log page lists the run's entries.
    frame->ShowPage(CAnalysisFrame::kLogPage);
    Settle();
    auto* log = dynamic_cast<CInstLogView*>(frame->GetInstrumentPageView());
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->GetList(), nullptr);
    // The expected entries are built from the same string resources as the log's, with the
    // sample's name and 1 for the first sample given to StartRun.
    const std::u16string started =
        CStr(FormatFromResource(NRunStrings::kEventLPStarted) % Text("a.smp") % 1).Value();
    const std::u16string done =
        CStr(FormatFromResource(NRunStrings::kEventLPDone) % Text("a.smp") % 1).Value();
    bool listsStart = false;
    bool listsEnd = false;
    for (int i = 0; i < log->GetList()->GetCount(); ++i) {
        const std::u16string line = log->GetList()->CListBox::GetText(i);
        // The entry is searched for within the line, so other text around it in the list does not
        // matter. Each flag stays true once a line has matched.
        listsStart = listsStart || line.find(started) != std::u16string::npos;
        listsEnd = listsEnd || line.find(done) != std::u16string::npos;
    }
    EXPECT_TRUE(listsStart);
    EXPECT_TRUE(listsEnd);
    Snapshot(*frame, "analysis_window_review_log.png");
    // The wizard page is shown again before the window is closed, so the wizard ends from its
    // review.
    frame->ShowPage(CAnalysisFrame::kWizardPage);
    Settle();

    // After the review, closing ends the wizard; the next command starts a new selection.
    CloseAfterTheReviewAndOpenAgain(*frame);
}

TEST_F(AnalysisFrameTest, ARunningAnalysisReopensItsWindowAloneAfterARestart) {
    MakeSample("a.smp");
    MakeSample("b.smp");
    // The unit is served over the loopback address, apart from the program's own objects, so it
    // can go on measuring while those are shut down. It has to be listening before the program's
    // units start.
    ServeUnitOnLoopback(4);
    WriteIni("[private]\nUnits=1\nPCIP=127.0.0.1\n[Unit 1]\nSerial=SN12\nModel=T410\nTCPAddr=127.0.0.1\n"
             "AnnounceAddr=127.0.0.1\n");
    StartUnits();
    // A unit that is not a demonstration unit and lacks a calibration date is warned.
    Unit()->GetConfig()->SetServoCalibrationDate(CDateTime());
    Command(30);
    ASSERT_NE(Frame(0), nullptr);
    EXPECT_EQ(CountShown(CAnalysisController::kIdsMissingCalibration), 1);
    StartRun(0, {"a.smp", "b.smp"});
    // With three points collected, the run is well under way when the program ends.
    ASSERT_TRUE(RunUntil([&] { return PointsOf(0, 0) >= 3; }, kRunLimitMs));
    // The high-pressure window is open when the program ends as well.
    Command(31);
    ASSERT_NE(Frame(2), nullptr);
    EXPECT_EQ(CountShown(CAnalysisController::kIdsMissingCalibration), 2) << "each opening by command";

    // The program ends during the run; the unit runs on.
    CInitStartupType::ShutdownAllUnits();
    Settle();
    ResetLists();
    DestroyRunOnceHolder();
    EXPECT_NE(ReadIni().find("HPAnalysisWindow=1 "), std::string::npos) << "its placement says it was open";

    StartUnits();
    // No command was sent since the restart, so the window can only have come from the running
    // wizard.
    ASSERT_NE(Frame(0), nullptr) << "the running analysis brings its window back";
    EXPECT_TRUE(Wizard(0).IsRunning());
    // Kind 2 is the telling one: its placement was stored as open, yet it stays closed because its
    // wizard was not running.
    for (int kind : {1, 2, 3})
        EXPECT_EQ(Frame(kind), nullptr) << "kind " << kind << " stays closed";
    // The date is cleared again after the restart, so the unit does lack one. Only the argument
    // true then explains why the count remains at 2.
    Unit()->GetConfig()->SetServoCalibrationDate(CDateTime());
    Controller(0)->OnWindowCreated(true);
    EXPECT_EQ(CountShown(CAnalysisController::kIdsMissingCalibration), 2)
        << "a restored window is not warned";
    EXPECT_EQ(Visible(0), (std::vector<int>{0, 0, 1, 1}));

    // The run started before the restart is followed to its review through the restored window,
    // and the stored status shows that its result was saved.
    ASSERT_TRUE(RunUntil([&] { return Wizard(0).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                         kRunLimitMs));
    EXPECT_EQ(Reopen("a.smp")->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
    CloseAfterTheReviewAndOpenAgain(*Frame(0));
}

} // namespace
