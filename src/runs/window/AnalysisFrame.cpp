/*
 * Builds, arranges and takes apart the window of an analysis. The constructor names the pages and
 * binds the wizard; OnCreateChild then makes the status panel, buttons and header, shows the first
 * page and calls Layout, which runs again on resizing and on a change of page. The pages share the
 * wizard's host view, into which CreatePageView puts either the wizard's state or an instrument
 * view. The wizard and controller outlive the window, so OnDestroyHook clears their pointers into
 * it, and m_detached keeps later calls from reaching them.
 */
#include "runs/window/AnalysisFrame.h"

#include "app/instlog/InstLog.h"
#include "forms/views/DialogFont.h"
#include "forms/wizard/WizardHeader.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "instrument/Instrument.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "instrument/windows/StatusView.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/WinConst.h"
#include "runs/window/AnalysisController.h"
#include "runs/wizard/AnalysisWizardBase.h"

#include <algorithm>

namespace {

// The button panel is one button high with a margin above and below; its buttons fit eight
// capitals of the dialog font with padding.
constexpr int kButtonPadding = 8;
constexpr int kPanelMargin = 8;
// Widens the minimum width only; Layout stretches the panel itself over the whole client width.
constexpr int kStatusPanelSlack = 20;

} // namespace

CMMFrameInterface* CreateAnalysisLogPage(CInstLog* log, CWizardFrameBase* frame, const RECT& rect) {
    if (!log || !frame)
        return nullptr;
    CWnd* window = log->CreateView(frame, rect, 0);
    auto* view = dynamic_cast<CMMFrameInterface*>(window);
    // A window that is not a CMMFrameInterface cannot be returned to the caller, so it is
    // destroyed here and not left on the frame.
    if (!view && window)
        window->DestroyWindow();
    return view;
}

CAnalysisFrame::CAnalysisFrame(CAnalysisController* controller, CInstrumentSystemBase& system, int panelKind)
    : CWizardFrameBase(controller), m_analysisController(controller), m_system(system),
      m_panelKind(panelKind), m_config(system.GetConfig()) {
    AddPage(CStr(kIdsWizardPage), kWizardPage, 1);
    AddPage(CStr(kIdsLogPage), kLogPage, 0);
    AddPage(CStr(kIdsSchematicPage), kSchematicPage, 0);
    AddPage(CStr(kIdsStatusPage), kStatusPage, 0);
    // A close while the wizard holds the window presses its run or cancel button instead.
    SetWizard(&controller->GetWizard());
}

CAnalysisFrame::~CAnalysisFrame() = default;

// The wider of the two needs wins: content of 600 beside a panel of 590 gives max(600, 610), so
// 610. It is static, like MinHeight, so the controller can ask for a size before a frame exists.
int CAnalysisFrame::MinWidth(const CAnalysisWizardBase& wizard, int panelKind) {
    return std::max(wizard.GetContentWidth(), CStatusView::GetPanelWidth(panelKind) + kStatusPanelSlack);
}

int CAnalysisFrame::MinHeight(const CAnalysisWizardBase& wizard, int panelKind, bool fourPort) {
    return CStatusView::GetPanelHeight(panelKind, fourPort) + wizard.GetContentHeight();
}

// Three lines of dialog text, so 48 for a text height of 16. This is an estimate for use before a
// header exists; Layout measures the real one.
int CAnalysisFrame::HeaderHeight() {
    return 3 * static_cast<int>(GetDialogTextMetrics().tmHeight);
}

// Padding and margin each count twice, above and below: text 13 high gives 13 + 16 + 16, which is
// 45.
int CAnalysisFrame::ButtonPaneHeight() {
    CDC dc;
    dc.SelectObject(GetDialogFont());
    const CSize text = dc.GetTextExtent(u"HHHHHHHH");
    return text.cy + 2 * kButtonPadding + 2 * kPanelMargin;
}

int CAnalysisFrame::GetMinWidth() const {
    return MinWidth(m_analysisController->GetWizard(), m_panelKind);
}

int CAnalysisFrame::GetMinHeight() const {
    return MinHeight(m_analysisController->GetWizard(), m_panelKind, m_analysisController->IsFourPort());
}

// The order matters: the page rectangle is set before any page view is made, and the wizard has
// its buttons, status panel and header before ShowFirstPage refreshes its view.
bool CAnalysisFrame::OnCreateChild() {
    CAnalysisWizardBase& wizard = m_analysisController->GetWizard();
    NPlatform::SetFrameIcon(this, m_analysisController->GetDesc().iconId);
    CRect client;
    GetClientRect(&client);
    const int top = HeaderHeight();
    const int bottom = client.bottom - ButtonPaneHeight() -
                       CStatusView::GetPanelHeight(m_panelKind, m_analysisController->IsFourPort());
    // The lower edge never rises above the header. With a client height of 100, a header of 48,
    // buttons of 45 and a panel of 120, bottom is -65 and the page becomes empty at 48.
    SetPageRect(CRect(0, top, client.Width(), std::max(top, bottom)));
    if (m_config) {
        // A unit can be without a poller; the panel is then still created, with no operation to
        // show.
        CInstrument* poller = m_system.GetPoller();
        m_statusPanel = CStatusView::Create(this, poller ? poller->GetOperation() : nullptr, *m_config,
                                            m_panelKind, m_analysisController->IsFourPort());
    }
    wizard.CreateButtonView(this);
    wizard.SetStatusView(m_statusPanel);
    CreateHeaderView();
    ShowFirstPage();
    SetMinTrackRect(CRect(0, 0, GetMinWidth(), GetMinHeight()));
    Layout();
    // Creation succeeds or fails with the step header alone; a window without a status panel is
    // accepted.
    return GetStepHeader() != nullptr;
}

CWizardHeader* CAnalysisFrame::CreateHeaderView() {
    return m_analysisController->CreateHeader(this);
}

void CAnalysisFrame::ShowFirstPage() {
    ShowPage(kWizardPage);
}

CWizzardView* CAnalysisFrame::WizardView() {
    CAnalysisWizardBase& wizard = m_analysisController->GetWizard();
    CWizzardView* view = wizard.GetWizardView();
    if (view && view->GetFrame() != this)
        delete view;
    return wizard.GetOrCreateWizardView(this);
}

// The wizard page has the host view bring back the state's view, while an instrument page puts its
// own view in that place. Layout follows in both cases to fit the new view to the page. The range
// test relies on the page keys running from 0 to 3 without a gap.
CWizzardView* CAnalysisFrame::CreatePageView(int key) {
    if (key < kWizardPage || key > kStatusPage)
        return nullptr;
    CWizzardView* view = WizardView();
    if (key == kWizardPage) {
        // The instrument page's view goes with the refresh that brings the state's view back.
        m_pageView = nullptr;
        view->RefreshView();
        Layout();
        return view;
    }
    SetInstrumentPageButtons();
    m_pageView = CreateInstrumentPageView(key);
    view->SetStateView(m_pageView);
    Layout();
    return view;
}

// Leaves one of the two buttons that a close can press: button 2 during a run, button 3 otherwise.
// Buttons 0 and 1 are hidden in both cases, as they have no use on an instrument page.
void CAnalysisFrame::SetInstrumentPageButtons() {
    CAnalysisWizardBase& wizard = m_analysisController->GetWizard();
    wizard.SetButtonVisible(0, 0);
    wizard.SetButtonVisible(1, 0);
    const bool running = wizard.IsRunning();
    wizard.SetButtonVisible(3, running ? 0 : 1);
    wizard.SetButtonVisible(2, running ? 1 : 0);
}

CMMFrameInterface* CAnalysisFrame::CreateInstrumentPageView(int key) {
    const CRect rect = GetPageRect();
    CInstrument* poller = m_system.GetPoller();
    switch (key) {
    case kLogPage:
        return CreateAnalysisLogPage(m_analysisController->GetEventLog().get(), this, rect);
    case kSchematicPage: {
        if (!m_config)
            return nullptr;
        auto* view = new CManualControlViewT300(this, poller ? poller->GetManual() : nullptr, m_config, rect);
        view->ActivateWidget(m_analysisController->GetActiveWidget());
        // Makes the view known to the controller; OnDestroyHook clears this link if it is still
        // set when the window goes.
        m_analysisController->AttachView(view);
        return view;
    }
    case kStatusPage:
        if (!m_config)
            return nullptr;
        // Panel kind 0 shows the whole unit, unlike the panel along the bottom, which is created
        // for the one side in m_panelKind.
        return CStatusView::Create(this, poller ? poller->GetOperation() : nullptr, *m_config, 0,
                                   m_analysisController->IsFourPort());
    default:
        return nullptr;
    }
}

// Once the frame is detached the wizard no longer has a say, so an active run cannot hold back a
// window that is already going.
bool CAnalysisFrame::WizardHoldsWindow() {
    return !m_detached && m_analysisController->GetWizard().IsActive();
}

void CAnalysisFrame::OnCloseHook() {
    // The controller hears of the request before the base class acts on it, so this call alone
    // does not mean that the window will go.
    m_analysisController->OnFrameClosedByUser();
    CWizardFrameBase::OnCloseHook();
}

void CAnalysisFrame::OnDestroyHook() {
    if (!m_detached) {
        // Set before anything is released, so a resize or Layout caused by the steps below returns
        // early and does not touch views that are going.
        m_detached = true;
        CAnalysisWizardBase& wizard = m_analysisController->GetWizard();
        // The wizard outlives its window: nothing of this frame may stay with it.
        wizard.SetHeader(nullptr);
        wizard.SetStatusView(nullptr);
        ReleaseWizardViews();
        if (m_analysisController->GetView())
            m_analysisController->AttachView(nullptr);
        m_statusPanel = nullptr;
        m_pageView = nullptr;
        // Told last, when neither the wizard nor the controller holds a view of this frame any
        // more.
        m_analysisController->OnFrameDestroyed();
    }
    CWizardFrameBase::OnDestroyHook();
}

void CAnalysisFrame::OnSizeHook(UINT type, int cx, int cy) {
    CWizardFrameBase::OnSizeHook(type, cx, cy);
    if (m_detached)
        return;
    // Must come before the title is fetched, as the title depends on the minimised state.
    m_analysisController->SetMinimised(type == SIZE_MINIMIZED);
    // A minimised window shows the short title.
    SetWindowText(m_analysisController->GetTitle().Value());
    if (type != SIZE_MINIMIZED)
        Layout();
}

// Works inwards from both ends: header at the top, buttons and status panel at the bottom, page in
// what is left. With a client height of 500, a header of 48, buttons of 45 and a panel of 120, the
// page runs from 48 to 335 and the panel from 335 to 455.
void CAnalysisFrame::Layout() {
    if (!GetSafeHwnd() || IsIconic() || m_detached)
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    int top = 0;
    if (CWizardHeaderViewBase* header = GetStepHeader(); header && header->GetSafeHwnd()) {
        CRect rect;
        header->GetWindowRect(&rect);
        // The header keeps the height its window already has; just its width follows the frame.
        top = rect.Height();
        header->MoveWindow(0, 0, width, top, TRUE);
    }
    int bottom = client.bottom - GetButtonPaneHeight();
    if (m_statusPanel && m_statusPanel->GetSafeHwnd()) {
        const int height = CStatusView::GetPanelHeight(m_panelKind, m_analysisController->IsFourPort());
        // In a window too low for everything the panel starts right below the header and does not
        // cover it.
        bottom = std::max(top, bottom - height);
        m_statusPanel->MoveWindow(0, bottom, width, height, TRUE);
    }
    SetPageRect(CRect(0, top, width, std::max(top, bottom)));
    CWizzardView* view = m_analysisController->GetWizard().GetWizardView();
    // A host view left from a former window of the wizard is not this frame's to move.
    if (view && view->GetFrame() == this) {
        if (CWnd* state = view->GetStateWindow())
            state->MoveWindow(&GetPageRect(), TRUE);
    }
}
