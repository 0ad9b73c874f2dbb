/*
 * Runs an MDI child window that holds several views and passes the keyboard focus between them. It
 * keeps two lists: m_views is the ordered focus cycle, with null for removed entries, and m_hosted
 * holds the views to detach when the frame goes. m_activeView marks the place in the cycle; views
 * set it through SetActiveView when they gain the focus, and FocusNextView and FocusPreviousView
 * move it. The frame does not delete its views, it only cuts their pointers back to it.
 */
#include "forms/views/MMViewFrame.h"

#include "forms/views/MMFrameInterface.h"
#include "forms/views/SizeHook.h"
#include "forms/views/WindowParts.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/DeviceContext.h"

#include <algorithm>

namespace {

constexpr DWORD kChildFrameStyle = 0x46CF0000; // clipped overlapped child, shown when activated

} // namespace

CMMViewFrame::CMMViewFrame() : m_background(GetSysColor(COLOR_3DFACE)) {}

CMMViewFrame::~CMMViewFrame() {
    // Detached first, so that views destroyed along with the window no longer call into a frame
    // that is being torn down.
    ForgetViews();
    // Deleted from outside while the window lives: the window goes now, and the frame must not
    // also delete itself afterwards.
    m_createdAsChild = 0;
    if (GetSafeHwnd())
        DestroyWindow();
}

CMMViewFrame* CMMViewFrame::NewViewFrame() {
    return new CMMViewFrame();
}

bool CMMViewFrame::CreateChild(const RECT& rect) {
    m_createdAsChild = 1;
    if (!Create(nullptr, u"", kChildFrameStyle, rect, nullptr)) {
        m_createdAsChild = 0;
        return false;
    }
    ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
    // The base OnCreateChild returns false, so a frame survives this call only if a derived class
    // overrides it and returns true.
    if (OnCreateChild())
        return true;
    // m_createdAsChild is still 1 here, so PostNcDestroy queues the frame for deletion; the caller
    // must not delete it as well.
    DestroyWindow();
    return false;
}

int CMMViewFrame::IndexOf(const CMMFrameInterface* view) const {
    const auto it = std::find(m_views.begin(), m_views.end(), view);
    // A missing view gives the list size, not -1. The focus searches rely on this: forwards they
    // go straight to the wrap-round, backwards they start at the last entry.
    return it == m_views.end() ? static_cast<int>(m_views.size()) : static_cast<int>(it - m_views.begin());
}

void CMMViewFrame::AddView(CMMFrameInterface* view, int index) {
    if (!view)
        return;
    // Clears the view's old slot so that it appears once in the cycle: adding A again at -1 to A,
    // B gives null, B, A. It also ends the view's role as the active one.
    RemoveView(view);
    if (view->GetFrame() == this)
        HostView(view);
    if (index < 0 || index >= static_cast<int>(m_views.size()))
        m_views.push_back(view);
    else
        m_views[index] = view;
}

void CMMViewFrame::SetMinTrackRect(const RECT& rect) {
    m_minTrackRect = rect;
}

void CMMViewFrame::SetMaxTrackRect(const RECT& rect) {
    const bool first = m_maxTrackRect.IsRectNull();
    // An index in range replaces that entry instead of shifting the rest, so what counts here is
    // only the limit; see AddView for the slots.
    m_maxTrackRect = rect;
    if (first && GetSafeHwnd())
        ModifyStyle(WS_MAXIMIZEBOX, 0);
}

void CMMViewFrame::RemoveView(CMMFrameInterface* view) {
    for (CMMFrameInterface*& entry : m_views) {
        // The slot is nulled, not erased, so the other views keep their indexes and a loop running
        // over the list by index stays valid. Code that calls through an entry must test it for
        // null.
        if (entry == view)
            entry = nullptr;
    }
    // Checked apart from the list, since a view whose slot AddView gave to another can still be
    // the active one.
    if (m_activeView == view)
        m_activeView = nullptr;
}

void CMMViewFrame::HostView(CMMFrameInterface* view) {
    // Only stores the pointer and ignores duplicates. It is called from the constructor of the
    // view's base class, so no virtual method of the view may be called here.
    if (view && std::find(m_hosted.begin(), m_hosted.end(), view) == m_hosted.end())
        m_hosted.push_back(view);
}

void CMMViewFrame::ForgetHostedView(const CMMFrameInterface* view) {
    m_hosted.erase(std::remove(m_hosted.begin(), m_hosted.end(), view), m_hosted.end());
}

void CMMViewFrame::ForgetViews() {
    for (CMMFrameInterface* view : m_views) {
        if (view)
            view->DetachFrame();
    }
    for (CMMFrameInterface* view : m_hosted) {
        // Views detached by the first loop have a null frame by now and are passed over; this
        // catches those that are hosted but not in the cycle.
        if (view->GetFrame() == this)
            view->DetachFrame();
    }
    m_views.clear();
    m_hosted.clear();
    m_activeView = nullptr;
}

void CMMViewFrame::ActivateFrame() {
    if (!GetSafeHwnd())
        return;
    if (!IsWindowVisible())
        ShowWindow(SW_SHOW);
    if (IsIconic())
        MDIRestore();
    else
        MDIActivate();
    if (m_activeView)
        m_activeView->RestoreFocus();
}

void CMMViewFrame::SetStatusText(const CStr& text) {
    if (m_statusBar.GetSafeHwnd())
        m_statusBar.SetText(text.c_str(), SB_SIMPLEID, 0);
}

void CMMViewFrame::OnViewErrorState(bool /*hasErrors*/) {}

bool CMMViewFrame::FocusNextView() {
    // With no active view there is nothing to move from, and the answer is still true; false means
    // that no view has fields.
    if (!m_activeView)
        return true;
    const int index = IndexOf(m_activeView);
    CMMFrameInterface* next = nullptr;
    // The next view with fields, wrapping round to the first.
    for (int i = index + 1; i < static_cast<int>(m_views.size()) && !next; ++i) {
        if (m_views[i] && m_views[i]->HasFields())
            next = m_views[i];
    }
    // The wrap-round covers the whole list, the active view included. If that is the only one with
    // fields, it is chosen again and the focus returns to its first field.
    for (std::size_t i = 0; i < m_views.size() && !next; ++i) {
        if (m_views[i] && m_views[i]->HasFields())
            next = m_views[i];
    }
    if (!next)
        return false;
    // Set before the focus moves, so the SetActiveView call that follows from WM_SETFOCUS finds
    // nothing to change. The current field is chosen before RestoreFocus for the same reason of
    // order: the focus should go to the new field.
    m_activeView = next;
    next->FocusNextField();
    next->RestoreFocus();
    return true;
}

bool CMMViewFrame::FocusPreviousView() {
    if (!m_activeView)
        return true;
    const int index = IndexOf(m_activeView);
    CMMFrameInterface* previous = nullptr;
    for (int i = std::min(index, static_cast<int>(m_views.size())) - 1; i >= 0 && !previous; --i) {
        if (m_views[i] && m_views[i]->HasFields())
            previous = m_views[i];
    }
    for (int i = static_cast<int>(m_views.size()) - 1; i >= 0 && !previous; --i) {
        if (m_views[i] && m_views[i]->HasFields())
            previous = m_views[i];
    }
    if (!previous)
        return false;
    m_activeView = previous;
    previous->FocusPreviousField();
    previous->RestoreFocus();
    return true;
}

void CMMViewFrame::SetActiveView(CMMFrameInterface* view) {
    if (!view || view == m_activeView || !view->HasFields())
        return;
    // A view outside the cycle cannot become active, even if this frame hosts it.
    if (IndexOf(view) < static_cast<int>(m_views.size()))
        m_activeView = view;
}

bool CMMViewFrame::OnCreateChild() {
    return false;
}

void CMMViewFrame::OnCloseHook() {}

bool CMMViewFrame::CanClose() {
    return true;
}

void CMMViewFrame::OnDestroyHook() {}

void CMMViewFrame::OnSizeHook(UINT /*type*/, int /*cx*/, int /*cy*/) {}

LRESULT CMMViewFrame::OnMouseWheelHook(WPARAM wParam, LPARAM lParam) {
    return DefWindowProc(WM_MOUSEWHEEL, wParam, lParam);
}

void CMMViewFrame::OnMoveHook(int /*x*/, int /*y*/) {}

void CMMViewFrame::OnMDIActivateHook(BOOL /*activate*/, CWnd* /*activated*/, CWnd* /*deactivated*/) {}

void CMMViewFrame::GetMinMaxInfo(MINMAXINFO* info) {
    ApplyTrackRects(info, m_minTrackRect, m_maxTrackRect);
}

BOOL CMMViewFrame::OnEraseBackground(CDC* dc) {
    return FillClientBackground(*this, dc, m_background);
}

LRESULT CMMViewFrame::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        return AfterSizing(*this, CMDIChildWnd::WindowProc(msg, wParam, lParam), wParam, lParam);
    case WM_MOVE: {
        const LRESULT result = CMDIChildWnd::WindowProc(msg, wParam, lParam);
        OnMoveHook(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return result;
    }
    case WM_CLOSE:
        // Returning 0 without calling the base class keeps the window open. Once CanClose agrees,
        // the hook and the closing event run while the window still exists.
        if (!CanClose())
            return 0;
        OnCloseHook();
        Fire(this, FRAME_EVENT_KIND, FRAME_EVENT_CLOSING);
        return CMDIChildWnd::WindowProc(msg, wParam, lParam);
    case WM_DESTROY: {
        // The hook runs before the base class handles the destruction, the event after it.
        OnDestroyHook();
        const LRESULT result = CMDIChildWnd::WindowProc(msg, wParam, lParam);
        Fire(this, FRAME_EVENT_KIND, FRAME_EVENT_DESTROYED);
        return result;
    }
    case WM_MDIACTIVATE: {
        const LRESULT result = CMDIChildWnd::WindowProc(msg, wParam, lParam);
        // lParam holds the window being activated and wParam the one losing activation. Both
        // windows receive this message, so the comparison with this tells the two cases apart.
        CWnd* activated = CWnd::FromHandle(reinterpret_cast<HWND>(lParam));
        OnMDIActivateHook(activated == this ? TRUE : FALSE, activated,
                          CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return result;
    }
    case WM_NCACTIVATE: {
        const LRESULT result = CMDIChildWnd::WindowProc(msg, wParam, lParam);
        if (wParam && m_activeView)
            m_activeView->RestoreFocus();
        return result;
    }
    case WM_ERASEBKGND:
        return OnEraseBackground(reinterpret_cast<CDC*>(wParam));
    case WM_GETMINMAXINFO: {
        const LRESULT result = CMDIChildWnd::WindowProc(msg, wParam, lParam);
        GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return result;
    }
    case WM_SYSCOMMAND: {
        const LRESULT result = CMDIChildWnd::WindowProc(msg, wParam, lParam);
        if ((wParam & 0xFFF0) != SC_KEYMENU)
            return result;
        // Views are asked in list order and the first to accept the key ends the search. Commands
        // posted by ForwardKeyMenu arrive here too.
        for (std::size_t i = 0; i < m_views.size(); ++i) {
            if (m_views[i] && m_views[i]->HasFields() &&
                m_views[i]->HandleMnemonic(static_cast<UINT>(lParam)))
                break;
        }
        return result;
    }
    case WM_MOUSEWHEEL:
        return OnMouseWheelHook(wParam, lParam);
    default:
        return CMDIChildWnd::WindowProc(msg, wParam, lParam);
    }
}

void CMMViewFrame::PostNcDestroy() {
    // When the destructor started the destruction, the lists are already empty and
    // m_createdAsChild is 0, so this neither detaches nor deletes twice.
    ForgetViews();
    CMDIChildWnd::PostNcDestroy();
    if (m_createdAsChild)
        NPlatform::DeleteLater(this);
}
