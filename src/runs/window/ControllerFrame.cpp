/*
 * Passes the frame's close, destroy and resize events to its controller, then or first to the base
 * frame. Every hook looks the controller up anew and does without it when there is none.
 */
#include "runs/window/ControllerFrame.h"

#include "instrument/windows/InstrumentControllerBase.h"
#include "platform/window/FrameIcon.h"
#include "platform/window/WinConst.h"

void CControllerFrame::SetControllerIcon() {
    if (CInstrumentControllerBase* controller = GetController())
        NPlatform::SetFrameIcon(this, controller->GetDesc().iconId);
}

void CControllerFrame::OnCloseHook() {
    if (CInstrumentControllerBase* controller = GetController())
        controller->OnFrameClosedByUser();
    CInstrumentSystemFrame::OnCloseHook();
}

void CControllerFrame::OnDestroyHook() {
    // Set before OnDetach runs, so a repeated destroy call reaches only the base class.
    if (!m_detached) {
        m_detached = true;
        OnDetach();
        if (CInstrumentControllerBase* controller = GetController())
            controller->OnFrameDestroyed();
    }
    CInstrumentSystemFrame::OnDestroyHook();
}

void CControllerFrame::OnSizeHook(UINT type, int cx, int cy) {
    CInstrumentSystemFrame::OnSizeHook(type, cx, cy);
    if (m_detached)
        return;
    if (CInstrumentControllerBase* controller = GetController()) {
        // The minimised state goes first because GetTitle is asked for the matching title right
        // after.
        controller->SetMinimised(type == SIZE_MINIMIZED);
        // A minimised window shows the short title.
        SetWindowText(controller->GetTitle().Value());
    }
    OnResized(type, cx, cy);
}
