/*
 * Builds and lays out the window around a wizard that outlives it. OnCreateChild makes the status
 * panel, attaches the wizard with its buttons and creates its view. Layout works from the bottom
 * up, placing the button pane, then the panel, and leaves the rest as the page rectangle for the
 * view. OnDetach lets go of the views and the panel pointer.
 */
#include "runs/service/ServiceFrame.h"

#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "instrument/windows/InstrumentControllerBase.h"
#include "instrument/windows/StatusView.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/WinConst.h"

#include <algorithm>

int SServiceFrameSize::MinWidth() const {
    // Multiplying before dividing keeps the rounding small: a panel 200 wide at 3 thirds gives 600
    // / 3 = 200, where dividing first would give 198.
    return CStatusView::GetPanelWidth(panelKind) * widthThirds / 3;
}

int SServiceFrameSize::MinHeight(bool fourPort) const {
    return CStatusView::GetPanelHeight(panelKind, fourPort) +
           rows * CStatusView::GetPanelHeight(panelKind, false);
}

CServiceFrame::CServiceFrame(CInstrumentControllerBase* controller, CWizzardHandler* wizard,
                             const SServiceUnit& unit, int statusKind, const SServiceFrameSize& size)
    : CControllerFrame(controller), m_handler(wizard), m_unit(unit), m_statusKind(statusKind), m_size(size) {}

bool CServiceFrame::OnCreateChild() {
    SetControllerIcon();
    if (m_unit.config)
        m_statusPanel =
            CStatusView::Create(this, m_unit.operation, *m_unit.config, m_statusKind, m_unit.IsFourPort());
    SetWizard(m_handler);
    if (m_handler) {
        m_handler->CreateButtonView(this);
        // A view left over from a former window of the wizard goes first.
        if (CWizzardView* view = m_handler->GetWizardView(); view && view->GetFrame() != this)
            delete view;
        // The page rectangle has to be known before the view is created, since views take it as
        // their size; the Layout at the end then places the finished view.
        Layout();
        m_handler->GetOrCreateWizardView(this)->RefreshView();
    }
    SetMinTrackRect(CRect(0, 0, m_size.MinWidth(), m_size.MinHeight(m_unit.IsFourPort())));
    Layout();
    return true;
}

void CServiceFrame::OnDetach() {
    ReleaseWizardViews();
    m_statusPanel = nullptr;
}

void CServiceFrame::OnResized(UINT type, int /*cx*/, int /*cy*/) {
    if (type != SIZE_MINIMIZED)
        Layout();
}

void CServiceFrame::OnViewErrorState(bool hasErrors) {
    CControllerFrame::OnViewErrorState(hasErrors);
    // The cast gives null for a mass-initialisation monitor, which has no form and keeps its
    // buttons as they are.
    if (auto* wizard = dynamic_cast<CServiceWizzard*>(GetWizard()))
        wizard->SetStartEnabled(hasErrors);
}

void CServiceFrame::Layout() {
    if (!GetSafeHwnd() || IsIconic() || IsDetached())
        return;
    CRect client;
    GetClientRect(&client);
    const int width = client.Width();
    int bottom = client.bottom - GetButtonPaneHeight();
    PlaceButtonPane();
    if (m_statusPanel && m_statusPanel->GetSafeHwnd()) {
        const int height = CStatusView::GetPanelHeight(m_statusKind, m_unit.IsFourPort());
        // With a client height of 600, a button pane of 40 and a panel of 200, the panel starts at
        // 360 and the page covers 0 to 360. In a window too low for both, the clamp puts the panel
        // at the top and leaves an empty page.
        bottom = std::max(0, bottom - height);
        m_statusPanel->MoveWindow(0, bottom, width, height, TRUE);
    }
    SetPageRect(CRect(0, 0, width, bottom));
    CWizzardView* view = GetWizard() ? GetWizard()->GetWizardView() : nullptr;
    // A view that still belongs to another frame is left where it is.
    if (view && view->GetFrame() == this) {
        if (CWnd* state = view->GetStateWindow())
            state->MoveWindow(&GetPageRect(), TRUE);
    }
}
