/*
 * Puts the log list in a child window and unties it from its owner and its view when one of them
 * goes. CLogUI calls CreateLogWindow, OnCreateChild builds the view during that call, and the size
 * hook then fits the view to the frame. OnDestroyHook reports the end to the owner.
 */
#include "app/ErrorLogFrame.h"

#include "app/ErrorLogView.h"
#include "app/LogUI.h"
#include "forms/views/DialogFont.h"

CErrorLogFrame::CErrorLogFrame(CLogUI& owner) : m_owner(&owner) {}

bool CErrorLogFrame::CreateLogWindow() {
    const CSize size = MeasureDialogTemplateSize(CErrorLogView::kForm);
    if (CreateChild(RECT{0, 0, size.cx, size.cy}))
        return true;
    // A window that was made has destroyed itself and goes by itself; otherwise nothing will.
    if (!m_windowMade)
        delete this;
    return false;
}

bool CErrorLogFrame::OnCreateChild() {
    m_windowMade = true;
    SetWindowText(CStr(kTitleString).Value());
    auto* view = new CErrorLogView(this);
    if (!view->GetSafeHwnd()) {
        delete view;
        return false;
    }
    // Listing a view first drops it from the list, which forgets it here: list, then remember.
    AddView(view);
    m_view = view;
    SetActiveView(view);
    RECT client{};
    GetClientRect(&client);
    // Size hooks that ran before m_view was set did nothing, so the present client size is applied
    // here.
    OnSizeHook(SIZE_RESTORED, client.right, client.bottom);
    return true;
}

bool CErrorLogFrame::CanClose() {
    if (!IsWindowVisible())
        return true;
    ShowWindow(SW_HIDE);
    return false;
}

void CErrorLogFrame::OnDestroyHook() {
    CMMViewFrame::OnDestroyHook();
    if (CLogUI* owner = m_owner) {
        // Cleared before the call, so the owner hears of the end once at most.
        m_owner = nullptr;
        owner->OnLogFrameGone(this);
    }
}

void CErrorLogFrame::OnSizeHook(UINT type, int cx, int cy) {
    CMMViewFrame::OnSizeHook(type, cx, cy);
    if (!m_view || !m_view->GetSafeHwnd())
        return;
    RECT bar{};
    if (GetStatusBar().GetSafeHwnd())
        GetStatusBar().GetWindowRect(&bar);
    // Without a status bar the rectangle stays zero and the view takes the full height.
    m_view->MoveWindow(0, 0, cx, cy - (bar.bottom - bar.top));
}

void CErrorLogFrame::RemoveView(CMMFrameInterface* view) {
    if (view == m_view)
        m_view = nullptr;
    CMMViewFrame::RemoveView(view);
}
