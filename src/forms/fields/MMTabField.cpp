/*
 * Creates the zero-size windows that catch the focus at either end of a view's tab order and pass
 * it to a neighbouring view. The constructor makes the window and sets its z-order,
 * EnsureTabStopFields puts missing ones into the form, and WindowProc acts when the focus arrives.
 */
#include "forms/fields/MMTabField.h"

#include "forms/views/MMBaseView.h"
#include "forms/views/MMFrameInterface.h"
#include "forms/views/MMViewFrame.h"

CMMTabField::CMMTabField(CMMFrameInterface* view, int controlId) : CMMField(controlId), m_view(view) {
    CWnd* parent = view ? view->GetViewWindow() : nullptr;
    if (!parent)
        return;
    // The empty rectangle keeps the window out of sight. WS_VISIBLE is still needed, since dialog
    // navigation skips hidden windows.
    CRect rect;
    if (controlId == kLastTabStopId) {
        CRect client;
        parent->GetClientRect(&client);
        rect.SetRect(client.right, client.bottom, client.right, client.bottom);
    }
    if (!CreateEx(0, nullptr, u"TAB", WS_CHILD | WS_VISIBLE | WS_TABSTOP, rect, parent,
                  static_cast<UINT>(controlId)))
        return;
    SetWindowPos(controlId == kFirstTabStopId ? HWND_TOP : HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CMMTabField::EnsureTabStopFields(CMMBaseView& form, CMMFrameInterface& view) {
    // Each id is looked up first, so a repeated call adds no second tab stop.
    if (!form.FindField(kFirstTabStopId))
        form.InsertField(new CMMTabField(&view, kFirstTabStopId), 0);
    if (!form.FindField(kLastTabStopId))
        form.AddField(new CMMTabField(&view, kLastTabStopId));
}

bool CMMTabField::Attach(CMMBaseView* view) {
    // No window is made here; this fails when the constructor could not create one.
    return CMMField::Attach(view) && GetSafeHwnd();
}

bool CMMTabField::IsActive() {
    return false;
}

CWnd* CMMTabField::GetControl() {
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CMMTabField::GetWnd() {
    return this;
}

LRESULT CMMTabField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // The base class finishes with the message before the focus is moved on.
    const LRESULT result = CWnd::WindowProc(msg, wParam, lParam);
    if (msg != WM_SETFOCUS || !m_view)
        return result;
    CMMViewFrame* frame = m_view->GetFrame();
    if (!frame)
        return result;
    // Focus that came by Tab within this view makes it the frame's active view first; otherwise a
    // frame that has not seen the view take the focus would leave it here, on nothing visible.
    frame->SetActiveView(m_view);
    if (m_controlId == kLastTabStopId)
        frame->FocusNextView();
    else if (m_controlId == kFirstTabStopId)
        frame->FocusPreviousView();
    return result;
}
