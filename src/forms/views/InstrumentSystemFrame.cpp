#include "forms/views/InstrumentSystemFrame.h"

#include "forms/views/MMFrameInterface.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardHandler.h"
#include "forms/wizard/WizzardView.h"
#include "platform/window/Wnd.h"

void CInstrumentSystemFrame::SetButtonPane(CMMFrameInterface* pane) {
    m_buttonPane = pane;
    PlaceButtonPane();
}

bool CInstrumentSystemFrame::WizardHoldsWindow() {
    return m_wizard && m_wizard->GetStatus() == WIZZARD_ACTIVE;
}

bool CInstrumentSystemFrame::CanClose() {
    if (!m_wizard || !WizardHoldsWindow())
        return CMMViewFrame::CanClose();
    for (int button : {2, 3}) {
        if (m_wizard->IsButtonActive(button)) {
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
    m_wizard = nullptr;
    if (!wizard)
        return;
    if (CWizzardButtonView* panel = wizard->GetButtonView(); panel && panel->GetFrame() == this) {
        wizard->ForgetButtonView(panel);
        panel->ForgetHandler();
    }
    if (CWizzardView* view = wizard->GetWizardView(); view && view->GetFrame() == this)
        delete view;
}

void CInstrumentSystemFrame::OnDestroyHook() {
    ReleaseWizardViews();
    CMMViewFrame::OnDestroyHook();
}

void CInstrumentSystemFrame::OnSizeHook(UINT type, int cx, int cy) {
    CMMViewFrame::OnSizeHook(type, cx, cy);
    PlaceButtonPane();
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
    pane->MoveWindow(client.left, client.bottom - height, client.Width(), height, TRUE);
}
