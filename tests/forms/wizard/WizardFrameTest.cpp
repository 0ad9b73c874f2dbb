// The window side of a wizard: the frame's pages, the step header's combo, the button panel kept
// in step with the handler, and the wizard view hosting the current state's view.
#include "WizardTestSupport.h"

#include "forms/lists/MMComboBoxField.h"
#include "forms/wizard/WizardHeaderViewBase.h"
#include "forms/wizard/WizzardButtonView.h"
#include "platform/window/DialogRunner.h"
#include "platform/window/WinConst.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

namespace {

using NPlatform::ProcessUiEvents;
using WizardFrameTest = WizardFixture;

CMMButtonField* PanelButton(CTestHandler& handler, int button) {
    return handler.GetButtonView() ? handler.GetButtonView()->GetButton(button) : nullptr;
}

TEST_F(WizardFrameTest, AddPageRefusesAListedKeyAndKeepsTheFirstCaption) {
    OpenFrame(false);
    EXPECT_TRUE(frame->AddPage(CStr(u"Prepare"), 10, 0));
    EXPECT_TRUE(frame->AddPage(CStr(u"Measure"), 20, 1));
    EXPECT_FALSE(frame->AddPage(CStr(u"Again"), 10, 1));
    ASSERT_EQ(frame->GetPages().size(), 2u);
    EXPECT_EQ(frame->GetPageCaption(0), CStr(u"Prepare"));
    EXPECT_EQ(frame->GetPageCaption(1), CStr(u"Measure"));
    // Outside the list: the first page's caption.
    EXPECT_EQ(frame->GetPageCaption(2), CStr(u"Prepare"));
    EXPECT_EQ(frame->GetPageCaption(-1), CStr(u"Prepare"));
    EXPECT_EQ(frame->GetExtraWidth(), 0);
    EXPECT_EQ(frame->GetExtraHeight(), 0);
}

TEST_F(WizardFrameTest, ShowPageGivesThePageViewItsFlag) {
    OpenFrame(false);
    frame->AddPage(CStr(u"Prepare"), 10, 0);
    frame->AddPage(CStr(u"Measure"), 20, 1);
    // Without a step header only the key is kept.
    frame->ShowPage(20);
    EXPECT_EQ(frame->GetCurrentPageKey(), 20);
    EXPECT_TRUE(frame->createdPages.empty());

    new CWizardHeaderViewBase(frame);
    CWizzardView first(frame, nullptr);
    CWizzardView second(frame, nullptr);
    CWizzardView unlisted(frame, nullptr);
    frame->pageViews = {{10, &first}, {20, &second}, {99, &unlisted}};
    first.SetRecreate(true);
    frame->ShowPage(10);
    EXPECT_FALSE(first.GetRecreate());
    frame->ShowPage(20);
    EXPECT_TRUE(first.GetRecreate()); // the page left behind re-creates when it comes back
    EXPECT_TRUE(second.GetRecreate());
    unlisted.SetRecreate(false);
    frame->ShowPage(99);
    EXPECT_TRUE(unlisted.GetRecreate()); // an unlisted key uses flag 1
    EXPECT_EQ(frame->GetCurrentPageKey(), 99);
    EXPECT_EQ(frame->createdPages, (std::vector<int>{10, 20, 99}));
    frame->pageViews.clear();
}

TEST_F(WizardFrameTest, StepHeaderListsThePagesAndShowsThePickedOne) {
    OpenFrame(false);
    frame->AddPage(CStr(u"Prepare"), 10, 1);
    frame->AddPage(CStr(u"Measure"), 20, 1);
    frame->AddPage(CStr(u"Report"), 30, 1);
    auto* header = new CWizardHeaderViewBase(frame);
    EXPECT_EQ(frame->GetStepHeader(), header);
    ASSERT_FALSE(frame->GetViews().empty());
    EXPECT_EQ(frame->GetViews()[0], header);
    EXPECT_EQ(ControlText(*header, CWizardHeaderViewBase::kStepLabelId), CStr(IDS_WIZARD_STEP_LABEL).Value());

    CMMComboBoxField* combo = header->GetStepCombo();
    ASSERT_NE(combo, nullptr);
    ASSERT_EQ(combo->GetCount(), 3);
    EXPECT_EQ(combo->GetItemText(1), CStr(u"Measure"));
    EXPECT_EQ(combo->GetItemData(2), 30u);
    EXPECT_EQ(header->GetCurrentField(), combo);

    frame->ShowPage(20);
    EXPECT_EQ(combo->GetCurSel(), 1);
    EXPECT_EQ(header->GetCurrentKey(), 20);

    // The operator picks the next page.
    combo->SetFocus();
    ProcessUiEvents();
    NPlatform::SimulateKey(VK_DOWN);
    ProcessUiEvents();
    EXPECT_EQ(header->GetSelectedKey(), 30);
    EXPECT_EQ(frame->GetCurrentPageKey(), 30);
    EXPECT_EQ(frame->createdPages, (std::vector<int>{20, 30}));

    // Picking the page that shows already does nothing.
    zEvent again{static_cast<DWORD>(CWizardHeaderViewBase::kStepComboId), combo, 2, 0};
    header->OnStepSelected(&again);
    EXPECT_EQ(frame->createdPages, (std::vector<int>{20, 30}));
    // An unlisted key selects nothing.
    header->SelectStep(77);
    EXPECT_EQ(header->GetCurrentKey(), 30);
}

TEST_F(WizardFrameTest, PanelPlacesItsButtonsAndTakesThePanePosition) {
    OpenFrame();
    CWizzardButtonView* panel = Handler().GetButtonView();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(frame->GetButtonPane(), panel);
    EXPECT_EQ(frame->GetActiveView(), panel);
    ASSERT_EQ(frame->GetViews().size(), 3u);
    EXPECT_EQ(frame->GetViews()[2], panel);
    for (int button = 0; button < 4; ++button) {
        CMMButtonField* field = PanelButton(Handler(), button);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->GetControlId(), 500 + button);
        EXPECT_EQ(field->GetWindowText(), CStr(static_cast<UINT>(IDS_WIZARD_BUTTON_0 + button)).Value());
        EXPECT_TRUE(field->IsWindowVisible());
        EXPECT_TRUE(field->IsWindowEnabled());
    }
    // Buttons 0 and 1 stand left of buttons 2 and 3, in order.
    CRect rects[4];
    for (int button = 0; button < 4; ++button)
        PanelButton(Handler(), button)->GetWindowRect(&rects[button]);
    EXPECT_LT(rects[0].left, rects[1].left);
    EXPECT_LT(rects[1].right, rects[2].left);
    EXPECT_LT(rects[2].left, rects[3].left);
}

TEST_F(WizardFrameTest, PanelFollowsTheHandlersFlagsAndCaptions) {
    OpenFrame();
    Handler().SetButtonVisible(2, 0);
    Handler().SetButtonEnabled(0, 0);
    Handler().SetButtonText(3, CStr(u"Stop"));
    EXPECT_FALSE(PanelButton(Handler(), 2)->IsWindowVisible());
    EXPECT_FALSE(PanelButton(Handler(), 2)->IsWindowEnabled());
    EXPECT_TRUE(PanelButton(Handler(), 0)->IsWindowVisible());
    EXPECT_FALSE(PanelButton(Handler(), 0)->IsWindowEnabled());
    EXPECT_EQ(PanelButton(Handler(), 3)->GetWindowText(), u"Stop");

    // A hidden button stays disabled when it is enabled again, until it shows.
    Handler().SetButtonEnabled(2, 1);
    EXPECT_FALSE(PanelButton(Handler(), 2)->IsWindowEnabled());
    Handler().SetButtonVisible(2, 1);
    EXPECT_TRUE(PanelButton(Handler(), 2)->IsWindowVisible());
    EXPECT_TRUE(PanelButton(Handler(), 2)->IsWindowEnabled());
}

TEST_F(WizardFrameTest, DefaultButtonIsTheFirstActiveInTheOrderOneZeroTwoThree) {
    struct SCase {
        const char* name;
        bool active[4];
        int expected; // -1: the current field stays
    };
    const SCase cases[] = {
        {"all", {true, true, true, true}, 1},
        {"buttons 0 and 2", {true, false, true, false}, 0},
        {"buttons 2 and 3", {false, false, true, true}, 2},
        {"only button 3", {false, false, false, true}, 3},
        {"none", {false, false, false, false}, -1},
    };
    OpenFrame();
    CWizzardButtonView* panel = Handler().GetButtonView();
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (int button = 0; button < 4; ++button)
            Handler().SetButtonEnabled(button, 1);
        panel->SetCurrentField(PanelButton(Handler(), 2));
        for (int button = 0; button < 4; ++button)
            Handler().SetButtonEnabled(button, c.active[button] ? 1 : 0);
        panel->SetCurrentField(PanelButton(Handler(), 2));
        panel->SelectDefaultButton();
        CMMField* expected = c.expected < 0 ? PanelButton(Handler(), 2) : PanelButton(Handler(), c.expected);
        EXPECT_EQ(panel->GetCurrentField(), expected);
    }
    // A state change picks the default button too.
    for (int button = 0; button < 4; ++button)
        Handler().SetButtonEnabled(button, button == 3 ? 1 : 0);
    Handler().Go(4);
    EXPECT_EQ(panel->GetCurrentField(), PanelButton(Handler(), 3));
}

TEST_F(WizardFrameTest, ClicksReachTheCurrentStateOnlyForTheFourButtons) {
    OpenFrame();
    Handler().Go(3);
    CWizzardButtonView* panel = Handler().GetButtonView();
    journal.clear();
    for (DWORD id : {499u, 504u}) {
        zEvent click{id, nullptr, 0, 0};
        EXPECT_EQ(panel->OnButtonCommand(&click), 1);
    }
    EXPECT_TRUE(journal.empty());

    for (int button = 0; button < 4; ++button) {
        NPlatform::SimulateClick(PanelButton(Handler(), button));
        ProcessUiEvents();
    }
    const SJournal expected{"button0 3", "button1 3", "button2 3", "button3 3"};
    EXPECT_EQ(journal, expected);
}

TEST_F(WizardFrameTest, HidingTheFocusedButtonClearsThePanelsCurrentField) {
    OpenFrame();
    CWizzardButtonView* panel = Handler().GetButtonView();
    CMMButtonField* next = PanelButton(Handler(), 1);
    next->SetFocus();
    ProcessUiEvents();
    ASSERT_TRUE(next->HasFocus());
    panel->SetCurrentField(next);
    Handler().SetButtonVisible(1, 0);
    ProcessUiEvents();
    EXPECT_NE(panel->GetCurrentField(), next);
    EXPECT_FALSE(next->IsWindowEnabled());
}

TEST_F(WizardFrameTest, StateViewIsPlacedOnThePageAndRemadeForEachState) {
    OpenFrame();
    Handler().scripts[5].hasView = true;
    Handler().scripts[6].hasView = true;
    Handler().Go(5);
    CWizzardView* wizardView = Handler().GetWizardView();
    ASSERT_NE(wizardView, nullptr);
    CMMFrameInterface* firstView = wizardView->GetStateView();
    ASSERT_NE(firstView, nullptr);
    EXPECT_EQ(Handler().GetCurrentView(), firstView);
    ASSERT_GE(frame->GetViews().size(), 2u);
    EXPECT_EQ(frame->GetViews()[1], firstView);
    EXPECT_EQ(frame->GetViews()[2], Handler().GetButtonView());
    EXPECT_EQ(frame->GetActiveView(), Handler().GetButtonView());
    CWnd* firstWindow = wizardView->GetStateWindow();
    ASSERT_NE(firstWindow, nullptr);
    CRect placed;
    firstWindow->GetWindowRect(&placed);
    frame->ScreenToClient(&placed);
    EXPECT_EQ(placed, frame->GetPageRect());

    // Re-created on every refresh by default: the next state brings its own view.
    const HWND firstHandle = firstWindow->GetSafeHwnd();
    Handler().Go(6);
    EXPECT_FALSE(IsWindow(firstHandle));
    EXPECT_NE(wizardView->GetStateView(), nullptr);
    EXPECT_EQ(journal, (SJournal{"enter 5", "view 5", "leave 5", "enter 6", "view 6"}));

    // A page that keeps its view keeps the first one.
    wizardView->SetRecreate(false);
    CMMFrameInterface* kept = wizardView->GetStateView();
    Handler().RefreshView();
    Handler().Go(5);
    EXPECT_EQ(wizardView->GetStateView(), kept);
}

TEST_F(WizardFrameTest, StateViewButtonMovingTheWizardOnIsSafe) {
    OpenFrame();
    Handler().scripts[5].hasView = true;
    Handler().AddTransition(5, 7, 6);
    Handler().AddTransition(6, 7, 0);
    Handler().scripts[6].hasView = true;
    Handler().Go(5);
    CWnd* page = Handler().GetWizardView()->GetStateWindow();
    ASSERT_NE(page, nullptr);
    NPlatform::SimulateClick(page->GetDlgItem(IDC_TEST_WIZARD_STATE_GO));
    ProcessUiEvents();
    EXPECT_EQ(Handler().GetCurrentStateId(), 6);
    // The second state's view ends the wizard from its own button.
    page = Handler().GetWizardView()->GetStateWindow();
    ASSERT_NE(page, nullptr);
    NPlatform::SimulateClick(page->GetDlgItem(IDC_TEST_WIZARD_STATE_GO));
    // The frame closes on the loop's next turn, taking the handler with it.
    frame = nullptr;
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(Noted("leave 6"));
    EXPECT_TRUE(Noted("delete 6"));
}

// A state whose button moves the wizard on and then reports something in a box (as a state's
// save does on a file error) is left while the box waits; it goes once the program's loop turns
// again, not under the box its own code is still waiting on.
TEST_F(WizardFrameTest, AStateLeftByItsButtonOutlivesTheBoxItThenShows) {
    OpenFrame();
    Handler().scripts[5].hasView = true;
    Handler().AddTransition(5, 7, 6);
    bool boxShown = false;
    bool deletedUnderTheBox = true;
    Handler().scripts[5].afterGo = [&](CTestState&) {
        // The box on the screen, in its own loop; answered once that loop has turned a while.
        NPlatform::IDialogRunner* scripted = NPlatform::InstallDialogRunner(nullptr);
        int turns = 0;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box || ++turns < 10)
                return;
            deletedUnderTheBox = Noted("delete 5");
            box->close();
        });
        answer.start(5);
        NPlatform::SMessageBox box;
        box.text = u"The sample could not be saved.";
        box.type = MB_OK | MB_ICONERROR;
        boxShown = NPlatform::CurrentDialogRunner().RunMessageBox(box) != 0;
        NPlatform::InstallDialogRunner(scripted);
    };
    Handler().Go(5);
    CWnd* page = Handler().GetWizardView()->GetStateWindow();
    ASSERT_NE(page, nullptr);
    // The click comes from the program's loop, as the operator's does.
    QEventLoop program;
    QTimer::singleShot(0, [&] {
        NPlatform::SimulateClick(page->GetDlgItem(IDC_TEST_WIZARD_STATE_GO));
        program.quit();
    });
    program.exec();
    Settle();
    EXPECT_TRUE(boxShown);
    EXPECT_EQ(Handler().GetCurrentStateId(), 6);
    EXPECT_FALSE(deletedUnderTheBox) << "the box's loop deleted the state its code was still in";
    EXPECT_TRUE(Noted("delete 5"));
}

TEST_F(WizardFrameTest, PanelAndHandlerForgetEachOther) {
    OpenFrame();
    CWizzardButtonView* panel = Handler().GetButtonView();
    panel->DestroyWindow();
    Settle();
    EXPECT_EQ(Handler().GetButtonView(), nullptr);
    EXPECT_EQ(frame->GetButtonPane(), nullptr);
    // Without a panel, ending the wizard closes nothing.
    Handler().Go(3);
    Handler().Leave();
    Settle();
    EXPECT_EQ(closes, 0);
    frame->DestroyWindow();
    Settle();

    OpenFrame();
    panel = Handler().GetButtonView();
    frame->handler.reset();
    EXPECT_EQ(panel->GetHandler(), nullptr);
    NPlatform::SimulateClick(panel->GetButton(0));
    ProcessUiEvents();
}

// Analysis wizards are records that outlive their frames: the frame closes at the normal end of
// the wizard and the handler (with its page host) is deleted afterwards.
TEST_F(WizardFrameTest, HandlerDeletedAfterItsFrameClosedTouchesNoFreedFrame) {
    OpenFrame(false);
    auto outliving = std::make_unique<CTestHandler>(journal);
    outliving->scripts[5].hasView = true;
    outliving->CreateButtonView(frame);
    CWizzardView* host = outliving->GetOrCreateWizardView(frame);
    outliving->Go(5);
    ASSERT_NE(host->GetStateView(), nullptr);
    // The page host is not in the frame's focus list, only its state's view is.
    const auto& views = frame->GetViews();
    EXPECT_EQ(std::find(views.begin(), views.end(), host), views.end());

    frame->SendMessage(WM_CLOSE);
    frame = nullptr;
    Settle();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(host->GetFrame(), nullptr);
    outliving.reset();
    EXPECT_TRUE(Noted("delete 5"));
}

} // namespace
