/*
 * Shows one state's page at a time in the frame and replaces it when the state changes. A refresh
 * asks the handler for a page, which comes from the current state, and SetStateView removes the
 * old page, lists the new one, settles the focus and fits the window. The page pointer is only
 * usable while its window lives, so the accessors first check the stored handle and forget both
 * once the window is gone.
 */
#include "forms/wizard/WizzardView.h"

#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardHandler.h"
#include "platform/window/Wnd.h"

namespace {

constexpr UINT kCancelModeMessage = 0x001F;

void CancelModeOfChildren(CWnd& parent) {
    // Goes depth first through the whole tree below the parent; the parent itself gets no message.
    for (CWnd* child = parent.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
        child->SendMessage(kCancelModeMessage);
        CancelModeOfChildren(*child);
    }
}

} // namespace

CWizzardView::CWizzardView(CInstrumentSystemFrame* frame, CWizzardHandler* handler)
    : CMMFrameInterface(frame), m_handler(handler) {}

CWizzardView::~CWizzardView() {
    // Must come first: if the window is already gone, the page pointer may dangle and must not
    // reach RemoveView.
    DropVanishedStateView();
    if (m_stateView && GetFrame())
        GetFrame()->RemoveView(m_stateView);
    if (CWnd* window = GetStateWindow())
        window->DestroyWindow();
    m_stateView = nullptr;
    m_stateWindow = nullptr;
    if (m_handler)
        m_handler->ForgetWizardView(this);
}

void CWizzardView::DropVanishedStateView() {
    // A page that never had a window has a null handle and is kept.
    if (m_stateWindow && !IsWindow(m_stateWindow)) {
        m_stateView = nullptr;
        m_stateWindow = nullptr;
    }
}

CMMFrameInterface* CWizzardView::GetStateView() {
    DropVanishedStateView();
    return m_stateView;
}

CWnd* CWizzardView::GetStateWindow() {
    DropVanishedStateView();
    return CWnd::FromHandle(m_stateWindow);
}

CWnd* CWizzardView::GetViewWindow() {
    return GetStateWindow();
}

bool CWizzardView::HasFields() {
    CMMFrameInterface* view = GetStateView();
    return view ? view->HasFields() : false;
}

bool CWizzardView::NeedsNewView() {
    // The recreate flag starts at 1, so by default each refresh builds a new page.
    return m_recreate != 0 || !GetStateView();
}

void CWizzardView::RefreshView() {
    if (NeedsNewView())
        SetStateView(m_handler ? m_handler->CreateView(this) : nullptr);
}

void CWizzardView::CancelModeOfStateWindow() {
    if (CWnd* window = GetStateWindow())
        CancelModeOfChildren(*window);
}

void CWizzardView::SetStateView(CMMFrameInterface* view) {
    CMMViewFrame* frame = GetFrame();
    DropVanishedStateView();
    if (m_stateView) {
        if (frame)
            frame->RemoveView(m_stateView);
        CWnd* window = CWnd::FromHandle(m_stateWindow);
        // Cleared before DestroyWindow, so code that runs during the destruction and asks for the
        // page gets null.
        m_stateView = nullptr;
        m_stateWindow = nullptr;
        if (window)
            window->DestroyWindow();
    }
    if (view) {
        view->EnsureTabStopFields();
        if (auto* wizardFrame = dynamic_cast<CWizardFrameBase*>(frame))
            wizardFrame->PlaceView(view, 1);
        else if (frame)
            frame->AddView(view);
        // Stored before the focus is restored below, because the panel may look the page up
        // through GetStateView to pass the keyboard on.
        m_stateView = view;
        CWnd* window = view->GetViewWindow();
        m_stateWindow = window ? window->GetSafeHwnd() : nullptr;
        if (frame) {
            CWizzardButtonView* panel = m_handler ? m_handler->GetButtonView() : nullptr;
            frame->SetActiveView(panel ? static_cast<CMMFrameInterface*>(panel) : this);
            if (CMMFrameInterface* active = frame->GetActiveView())
                active->RestoreFocus();
        }
    }
    auto* unitFrame = dynamic_cast<CInstrumentSystemFrame*>(frame);
    CWnd* window = GetStateWindow();
    // An empty page rectangle leaves the window where it is.
    if (window && unitFrame && !unitFrame->GetPageRect().IsRectEmpty())
        window->MoveWindow(&unitFrame->GetPageRect(), TRUE);
}
