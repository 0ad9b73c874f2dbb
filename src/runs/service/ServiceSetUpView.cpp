/*
 * Catches Enter both as a key message and as the dialog's IDOK command, and turns either into one
 * button press posted to the frame.
 */
#include "runs/service/ServiceSetUpView.h"

#include "forms/views/InstrumentSystemFrame.h"
#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"

CServiceSetUpView::CServiceSetUpView(CMMViewFrame* frame, UINT templateId, const RECT& rect)
    : CMMFormView(frame, templateId, rect) {}

// The frame presses button 0 only while the wizard still offers it.
void CServiceSetUpView::PressStart() {
    if (auto* frame = dynamic_cast<CInstrumentSystemFrame*>(GetFrame()))
        frame->PostMessage(CInstrumentSystemFrame::kPressButtonMessage, 0, 0);
}

BOOL CServiceSetUpView::PreTranslateMessage(MSG* msg) {
    // GetKeyState is negative while a key is held, so Alt+Enter and Ctrl+Enter go on to the base
    // form.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN && GetKeyState(VK_MENU) >= 0 &&
        GetKeyState(VK_CONTROL) >= 0) {
        PressStart();
        // Marks the key as handled, so it does not also come back as IDOK and press Start twice.
        return TRUE;
    }
    return CMMFormView::PreTranslateMessage(msg);
}

LRESULT CServiceSetUpView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        PressStart();
        return 0;
    }
    return CMMFormView::WindowProc(msg, wParam, lParam);
}
