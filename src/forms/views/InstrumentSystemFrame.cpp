/*
 * Stacks the panes of a frame, from the top: header, page, status bar, status pane and buttons. It
 * also turns a request to close into a button press while a wizard is active. The pane setters and
 * every size change end in LayoutPanes, which does the full stack when the status pane has a
 * window and otherwise places just the button pane. Panes and wizard are held as plain pointers,
 * so the header and status panes are let go in RemoveView and OnDestroyHook before the base class
 * does its part.
 */
#include "forms/views/InstrumentSystemFrame.h"

#include "forms/views/DialogFont.h"
#include "forms/views/MMFrameInterface.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardHandler.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"

#include <algorithm>

namespace {

constexpr int kUnitFrameHeaderMargin = 10;
// Along the bottom, so that the bar takes the height the control gives itself there; the layout
// moves it where it belongs afterwards.
constexpr DWORD kUnitFrameStatusBarStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | CCS_BOTTOM;

// The pane's window, when the pane is there and its window still is.
CWnd* UnitFramePaneWindow(CMMFrameInterface* pane) {
    CWnd* window = pane ? pane->GetViewWindow() : nullptr;
    return window && window->GetSafeHwnd() ? window : nullptr;
}

} // namespace

int CInstrumentSystemFrame::LayoutLineHeight() {
    const TEXTMETRIC& metrics = GetDialogFontMetrics();
    // Two text lines: a font height of 13 with no external leading gives 26, and the header pane,
    // with its margin, 36.
    return 2 * static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
}

int CInstrumentSystemFrame::HeaderPaneHeight() {
    return LayoutLineHeight() + kUnitFrameHeaderMargin;
}

void CInstrumentSystemFrame::SetButtonPane(CMMFrameInterface* pane) {
    m_buttonPane = pane;
    LayoutPanes();
}

void CInstrumentSystemFrame::SetHeaderPane(CMMFrameInterface* pane) {
    m_headerPane = pane;
    LayoutPanes();
}

void CInstrumentSystemFrame::SetStatusPane(CMMFrameInterface* pane) {
    m_statusPane = pane;
    LayoutPanes();
}

void CInstrumentSystemFrame::RemoveView(CMMFrameInterface* view) {
    if (view && view == m_headerPane)
        m_headerPane = nullptr;
    if (view && view == m_statusPane)
        m_statusPane = nullptr;
    CMMViewFrame::RemoveView(view);
}

bool CInstrumentSystemFrame::WizardHoldsWindow() {
    return m_wizard && m_wizard->GetStatus() == WIZZARD_ACTIVE;
}

bool CInstrumentSystemFrame::CanClose() {
    if (!m_wizard || !WizardHoldsWindow())
        return CMMViewFrame::CanClose();
    // Button 2 is tried before button 3, and the first active one is pressed in place of closing.
    // When neither is active, the base class decides.
    for (int button : {2, 3}) {
        if (m_wizard->IsButtonActive(button)) {
            // Posted, not called, so that the wizard acts from the message loop after CanClose has
            // returned.
            PostMessage(kPressButtonMessage, static_cast<WPARAM>(button), 0);
            return false;
        }
    }
    return CMMViewFrame::CanClose();
}

LRESULT CInstrumentSystemFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg != kPressButtonMessage)
        return CMMViewFrame::WindowProc(msg, wParam, lParam);
    const int button = static_cast<int>(wParam);
    // The wizard may have moved on, or let the frame go, since the close was asked for.
    if (m_wizard && WizardHoldsWindow() && m_wizard->IsButtonActive(button))
        m_wizard->OnButton(button);
    return 0;
}

void CInstrumentSystemFrame::ReleaseWizardViews() {
    CWizzardHandler* wizard = m_wizard;
    // Cleared before anything is released, so code that runs during the release finds no wizard
    // here and a second call does nothing.
    m_wizard = nullptr;
    if (!wizard)
        return;
    // Views that sit in another frame are left alone. The panel is only unlinked, from both sides,
    // whereas the wizard view below is deleted.
    if (CWizzardButtonView* panel = wizard->GetButtonView(); panel && panel->GetFrame() == this) {
        wizard->ForgetButtonView(panel);
        panel->ForgetHandler();
    }
    if (CWizzardView* view = wizard->GetWizardView(); view && view->GetFrame() == this)
        delete view;
}

void CInstrumentSystemFrame::OnDestroyHook() {
    // The panes belong to others and are detached from the frame with its views.
    m_headerPane = nullptr;
    m_statusPane = nullptr;
    // Has to precede the base class's part, while the views can still be recognised as this
    // frame's own by GetFrame.
    ReleaseWizardViews();
    CMMViewFrame::OnDestroyHook();
}

void CInstrumentSystemFrame::OnSizeHook(UINT type, int cx, int cy) {
    // The base class goes first, so that the positions set by LayoutPanes are the ones that last.
    CMMViewFrame::OnSizeHook(type, cx, cy);
    LayoutPanes();
}

void CInstrumentSystemFrame::LayoutPanes() {
    // A minimised window has no useful client area, and laying out then would squeeze the panes to
    // nothing.
    if (!GetSafeHwnd() || IsIconic())
        return;
    if (CWnd* status = UnitFramePaneWindow(m_statusPane)) {
        LayoutWithStatusPane(status);
        return;
    }
    // The bar of a status pane that went would cover the derived frame's own layout.
    if (m_statusBarHeight > 0 && GetStatusBar().GetSafeHwnd())
        GetStatusBar().ShowWindow(SW_HIDE);
    PlaceButtonPane();
}

void CInstrumentSystemFrame::LayoutWithStatusPane(CWnd* status) {
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    // The page gets what is left between top and bottom. In a client area 600 high, with a header
    // of 36, buttons of 40, a line of 26 and a bar of 20, it runs from 36 to 514.
    int top = client.top;
    if (CWnd* header = UnitFramePaneWindow(m_headerPane)) {
        header->MoveWindow(client.left, top, width, HeaderPaneHeight(), TRUE);
        top += HeaderPaneHeight();
    }
    int bottom = client.bottom;
    if (CWnd* buttons = UnitFramePaneWindow(m_buttonPane)) {
        CRect place;
        buttons->GetWindowRect(&place);
        // Only the height is taken from the window rectangle, so its screen coordinates need no
        // conversion.
        bottom -= place.Height();
        buttons->MoveWindow(client.left, bottom, width, place.Height(), TRUE);
    }
    const int line = LayoutLineHeight();
    bottom -= line;
    status->MoveWindow(client.left, bottom, width, line, TRUE);
    // Answers 0 when the bar could not be created, and the page then takes its room.
    const int barHeight = EnsureStatusBar();
    bottom -= barHeight;
    if (GetStatusBar().GetSafeHwnd()) {
        GetStatusBar().MoveWindow(client.left, bottom, width, barHeight, TRUE);
        // LayoutPanes may have hidden the bar while there was no status pane, so it is shown
        // again, without being activated.
        GetStatusBar().ShowWindow(SW_SHOWNA);
    }
    // In a very low window bottom can end above top; with top 36 and bottom 20 the page becomes
    // empty at 36 instead of upside down.
    SetPageRect(CRect(client.left, top, client.right, std::max(top, bottom)));
    MovePageView();
    Invalidate();
}

int CInstrumentSystemFrame::EnsureStatusBar() {
    CStatusBarCtrl& bar = GetStatusBar();
    if (bar.GetSafeHwnd())
        return m_statusBarHeight;
    // After a failure the bar still has no window, so the next layout tries again.
    if (!bar.Create(kUnitFrameStatusBarStyle, CRect(), this, 0))
        return 0;
    bar.SetSimple(TRUE);
    CRect place;
    // Measured once, right after creation, while the bar still has the height it gave itself;
    // later layouts reuse the stored figure.
    bar.GetWindowRect(&place);
    m_statusBarHeight = place.Height();
    return m_statusBarHeight;
}

void CInstrumentSystemFrame::MovePageView() {
    CWizzardView* view = m_wizard ? m_wizard->GetWizardView() : nullptr;
    // The wizard's view may be in another frame, whose page must not be moved to this frame's
    // rectangle.
    if (!view || view->GetFrame() != this)
        return;
    if (CWnd* page = view->GetStateWindow())
        page->MoveWindow(&m_pageRect, TRUE);
}

int CInstrumentSystemFrame::GetButtonPaneHeight() const {
    CWnd* pane = m_buttonPane ? m_buttonPane->GetViewWindow() : nullptr;
    if (!pane)
        return 0;
    CRect place;
    pane->GetWindowRect(&place);
    return place.Height();
}

void CInstrumentSystemFrame::PlaceButtonPane() {
    if (!m_buttonPane || !GetSafeHwnd() || IsIconic())
        return;
    CWnd* pane = m_buttonPane->GetViewWindow();
    if (!pane)
        return;
    CRect client;
    GetClientRect(&client);
    CRect place;
    pane->GetWindowRect(&place);
    const int height = place.Height();
    // The pane keeps its own height and takes the full width: 40 high in a client area of 600, it
    // starts at 560.
    pane->MoveWindow(client.left, client.bottom - height, client.Width(), height, TRUE);
}
