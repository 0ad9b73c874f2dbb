/*
 * Holds the window of a service test run: a status pane, a header, and one page area shared by the
 * wizard, the log and the schematic. The controller and its wizard exist apart from the frame, so
 * OnCreateChild hooks the frame into them and OnDestroyHook takes out everything it put there. All
 * pages are shown through one wizard view, whose inner state view is swapped when the page
 * changes. Each layout first places the panes and then enlarges the status pane at the page's
 * expense.
 */
#include "service/run/ScrWindowFrame.h"

#include "forms/wizard/WizardHeader.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/manual/ManualControlViewBase.h"
#include "platform/controls/StatusBarCtrl.h"
#include "platform/window/WinConst.h"
#include "runs/window/AnalysisFrame.h"
#include "scripts/status/ScrStatusView.h"
#include "scripts/status/ScrWndStatus.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestController.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <algorithm>

CScrWindowFrame::CScrWindowFrame(CServiceTestController* controller)
    : CWizardFrameBase(controller), m_controller(controller) {
    AddPage(CStr(kIdsWizardPage), kWizardPage, 1);
    AddPage(CStr(kIdsLogPage), kLogPage, 0);
    AddPage(CStr(kIdsSchematicPage), kSchematicPage, 0);
    // A close while the wizard holds the window presses its stop or cancel button instead.
    SetWizard(&controller->GetWizard());
}

CScrWindowFrame::~CScrWindowFrame() = default;

// The panes are made before the first layout, and that layout comes before the first page is
// shown, so the page is created at its proper place. Success is judged by whether a step header
// exists at the end.
bool CScrWindowFrame::OnCreateChild() {
    CServiceTestWizard& wizard = m_controller->GetWizard();
    m_status = std::make_unique<CScrWndStatus>(m_controller->GetChannel());
    SetStatusPane(m_status->CreateView(this, CRect()));
    wizard.CreateButtonView(this);
    m_header = m_controller->CreateHeader(this);
    SetHeaderPane(m_header);
    // The hooks are copied, changed in one member and set back, so the others stay as they were.
    // The new hook captures this frame and must be cleared before the frame goes, which
    // OnDestroyHook does.
    CServiceTestWizard::SViewHooks hooks = wizard.GetViewHooks();
    hooks.setStatusScript = [this](const CStr& title, const CScrAnlScript* script) {
        SetStatusScript(title, script);
    };
    wizard.SetViewHooks(std::move(hooks));
    // A test may already be running when the window opens. The hook only hears of later scripts,
    // so the current one is fetched here.
    TakeRunningScript();
    Layout();
    ShowPage(kWizardPage);
    SetMinTrackRect(CRect(0, 0, CServiceTestController::kFrameWidth, CServiceTestController::kFrameHeight));
    Layout();
    return GetStepHeader() != nullptr;
}

void CScrWindowFrame::Layout() {
    LayoutPanes();
    FitStatusPane();
}

// Must follow a fresh pane layout: the shift is taken from the current rectangles, so a second
// call without one would take it again.
void CScrWindowFrame::FitStatusPane() {
    if (!GetSafeHwnd() || IsIconic() || m_detached)
        return;
    CMMFrameInterface* pane = GetStatusPane();
    CWnd* status = pane ? pane->GetViewWindow() : nullptr;
    if (!status || !status->GetSafeHwnd())
        return;
    // The panel draws its two rows, the bar and the step line: it takes its own height, from the
    // page above it, rather than the frame's one line.
    const CRect page = GetPageRect();
    // The shift is capped at the page's height. With a preferred height of 60, a line of 20 and a
    // page of 300, it is 40 and the page keeps 260; a page of only 30 gives a shift of 30 and ends
    // at height 0, not below.
    const int shift = std::min(CScrStatusView::GetPreferredHeight() - LayoutLineHeight(), page.Height());
    if (shift <= 0)
        return;
    CRect place;
    status->GetWindowRect(&place);
    ScreenToClient(&place);
    // Only the top edge moves, so the pane grows upwards and its bottom stays where it was; the
    // status bar keeps its size and moves up as a whole.
    place.top -= shift;
    status->MoveWindow(&place, TRUE);
    if (CStatusBarCtrl& bar = GetStatusBar(); bar.GetSafeHwnd()) {
        bar.GetWindowRect(&place);
        ScreenToClient(&place);
        place.OffsetRect(0, -shift);
        bar.MoveWindow(&place, TRUE);
    }
    SetPageRect(CRect(page.left, page.top, page.right, page.bottom - shift));
    CWizzardView* view = m_controller->GetWizard().GetWizardView();
    // The wizard view can belong to another frame, and then its state window must not be moved to
    // this frame's page.
    if (view && view->GetFrame() == this) {
        if (CWnd* state = view->GetStateWindow())
            state->MoveWindow(&GetPageRect(), TRUE);
    }
}

// An empty title with a null script clears the display, as is done when the frame is destroyed.
void CScrWindowFrame::SetStatusScript(const CStr& title, const CScrAnlScript* script) {
    m_statusTitle = title;
    if (m_status)
        m_status->SetSteps(script);
}

void CScrWindowFrame::TakeRunningScript() {
    CServiceTestWizard& wizard = m_controller->GetWizard();
    if (!wizard.IsRunning())
        return;
    const auto test = wizard.GetSamplesData()->GetTest();
    if (test && test->GetConditions())
        SetStatusScript(test->GetFileSpec().GetCompactPath(CServiceTestAnalysisState::kTitleChars),
                        &test->GetConditions()->GetScript());
}

// A view made for another frame cannot serve here, so it is deleted before the wizard is asked for
// one in this frame.
CWizzardView* CScrWindowFrame::WizardView() {
    CServiceTestWizard& wizard = m_controller->GetWizard();
    CWizzardView* view = wizard.GetWizardView();
    if (view && view->GetFrame() != this)
        delete view;
    return wizard.GetOrCreateWizardView(this);
}

// Whichever page is asked for, the same wizard view is returned; the log and the schematic are put
// into it as its state view. The range check relies on the page keys being consecutive.
CWizzardView* CScrWindowFrame::CreatePageView(int key) {
    if (key < kWizardPage || key > kSchematicPage)
        return nullptr;
    CServiceTestWizard& wizard = m_controller->GetWizard();
    CWizzardView* view = WizardView();
    if (key == kWizardPage) {
        // Undoes the hiding that the log and schematic pages do below.
        for (int button : {0, 1, 3, 2})
            wizard.SetButtonVisible(button, 1);
        // The instrument page's view goes with the refresh that brings the state's view back.
        m_pageView = nullptr;
        view->RefreshView();
        Layout();
        return view;
    }
    wizard.SetButtonVisible(0, 0);
    wizard.SetButtonVisible(1, 0);
    wizard.SetButtonVisible(3, 1);
    // Stop stays in reach while the test runs; otherwise the button has nothing to do here.
    wizard.SetButtonVisible(2, wizard.IsRunning() ? 1 : 0);
    // This may be null when no schematic could be made, and the wizard view is then given no state
    // view.
    m_pageView = CreateInstrumentPageView(key);
    view->SetStateView(m_pageView);
    Layout();
    return view;
}

CMMFrameInterface* CScrWindowFrame::CreateInstrumentPageView(int key) {
    const CRect rect = GetPageRect();
    if (key == kLogPage)
        return CreateAnalysisLogPage(m_controller->GetEventLog().get(), this, rect);
    CManualControlViewBase* schematic = m_controller->CreateSchematic(this, rect);
    if (!schematic)
        return nullptr;
    schematic->ActivateWidget(m_controller->GetActiveWidget());
    m_controller->AttachView(schematic);
    // The cast goes across to another base, so it gives null if the schematic does not implement
    // the frame interface.
    return dynamic_cast<CMMFrameInterface*>(schematic);
}

void CScrWindowFrame::OnCloseHook() {
    // The controller hears of the user's close before the base class acts on it.
    m_controller->OnFrameClosedByUser();
    CWizardFrameBase::OnCloseHook();
}

void CScrWindowFrame::OnDestroyHook() {
    if (!m_detached) {
        // Set before the teardown, so that size messages arriving during it no longer lay out
        // panes or reach the controller, and a second call skips the block.
        m_detached = true;
        CServiceTestWizard& wizard = m_controller->GetWizard();
        // The wizard outlives its window: nothing of this frame may stay with it.
        wizard.SetHeader(nullptr);
        CServiceTestWizard::SViewHooks hooks = wizard.GetViewHooks();
        hooks.setStatusScript = nullptr;
        wizard.SetViewHooks(std::move(hooks));
        // Called directly, since the wizard's hook to it has just been removed.
        SetStatusScript(CStr(), nullptr);
        ReleaseWizardViews();
        if (m_controller->GetView())
            m_controller->AttachView(nullptr);
        m_header = nullptr;
        m_pageView = nullptr;
        // Comes last, once the wizard and the controller hold no view or hook of this frame.
        m_controller->OnFrameDestroyed();
    }
    CWizardFrameBase::OnDestroyHook();
}

void CScrWindowFrame::OnSizeHook(UINT type, int cx, int cy) {
    CWizardFrameBase::OnSizeHook(type, cx, cy);
    if (m_detached)
        return;
    // The state is set before the title is fetched, because the title depends on it.
    m_controller->SetMinimised(type == SIZE_MINIMIZED);
    // A minimised window shows the short title.
    SetWindowText(m_controller->GetTitle().Value());
    // A minimised window has no page area to take the height from.
    if (type != SIZE_MINIMIZED)
        FitStatusPane();
}
