/*
 * Builds a form from a dialog template inside a frame window and routes its messages. The
 * constructor creates the window at once; if the frame has no window, the object stays without
 * one. WindowProc lets the base class handle a message first and then runs the hooks, except on
 * focus, where the frame is told first, and on destruction, where Apply and the unsubclassing come
 * first. Errors and status text go up through GetFrame(), which is null once the frame has
 * detached the view.
 */
#include "forms/views/MMFormView.h"

#include "forms/fields/MMField.h"
#include "forms/fields/MMTabField.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMView.h"
#include "forms/views/MMViewFrame.h"
#include "forms/views/SizeHook.h"
#include "platform/runtime/DeleteLater.h"

#include <algorithm>

CMMFormView::CMMFormView(CMMViewFrame* frame, UINT templateId, const RECT& rect, bool noScroll)
    : TMMFrameView(frame, static_cast<int>(templateId), templateId), m_background(GetSysColor(COLOR_3DFACE)) {
    CRect place(rect);
    // Both dimensions must be 0 for the template size to apply; the origin then becomes 0,0
    // whatever the caller passed.
    if (place.Width() == 0 && place.Height() == 0) {
        const CSize size = MeasureDialogTemplateSize(templateId);
        place.SetRect(0, 0, size.cx, size.cy);
    }
    if (!frame || !frame->GetSafeHwnd())
        return;
    if (!CreateEx(0, nullptr, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, place, frame, templateId))
        return;
    SetFont(GetDialogFont(), TRUE);
    ModifyStyleEx(0, WS_EX_CLIENTEDGE);
    if (!noScroll)
        SetScrollSizes(MM_TEXT, SIZE{10, 10});
    frame->SetStatusText(CStr());
}

CMMFormView::~CMMFormView() {
    // Cleared before DestroyWindow, because PostNcDestroy would otherwise queue a second deletion
    // of this object. Virtual calls made during this destroy reach this class's versions, not
    // those of a derived class.
    m_deletesItself = false;
    if (GetSafeHwnd())
        DestroyWindow();
}

void CMMFormView::OnMouseMoveHook(UINT /*flags*/, int /*x*/, int /*y*/) {}
void CMMFormView::OnLButtonDownHook(UINT /*flags*/, int /*x*/, int /*y*/) {}
void CMMFormView::OnLButtonUpHook(UINT /*flags*/, int /*x*/, int /*y*/) {}
void CMMFormView::Apply() {}
void CMMFormView::OnSizeHook(UINT /*type*/, int /*cx*/, int /*cy*/) {}

void CMMFormView::SetMinLayoutRect(const RECT& rect) {
    m_minLayoutRect = rect;
    // The page scrolls over the whole area the form lays out.
    SetScrollSizes(MM_TEXT, SIZE{rect.right > 0 ? rect.right : 0, rect.bottom > 0 ? rect.bottom : 0});
}

void CMMFormView::GetMinMaxInfo(MINMAXINFO* info) {
    ApplyTrackLimits(info);
}

// Null entries are skipped. A form holding nothing but the two tab stops answers false, which
// keeps it out of the frame's focus cycle.
bool CMMFormView::HasFields() {
    for (int i = 0; i < GetFieldCount(); ++i) {
        const CMMField* field = GetFieldAt(i);
        if (field && field->GetControlId() != kFirstTabStopId && field->GetControlId() != kLastTabStopId)
            return true;
    }
    return false;
}

void CMMFormView::ShowStatusText(const CStr& text) {
    if (CMMViewFrame* frame = GetFrame())
        frame->SetStatusText(text);
}

void CMMFormView::OnFieldError(CMMField* /*field*/) {
    if (CMMViewFrame* frame = GetFrame())
        frame->OnViewErrorState(HasErrors());
}

void CMMFormView::OnFieldErrorCleared(CMMField* /*field*/) {
    // Asks HasErrors() again rather than passing false, since another field may still be in error.
    if (CMMViewFrame* frame = GetFrame())
        frame->OnViewErrorState(HasErrors());
}

void CMMFormView::EnsureTabStopFields() {
    CMMTabField::EnsureTabStopFields(*this, *this);
}

LRESULT CMMFormView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS: {
        if (CMMViewFrame* frame = GetFrame())
            frame->SetActiveView(this);
        const LRESULT result = CFormView::WindowProc(msg, wParam, lParam);
        FocusFirstField();
        return result;
    }
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP: {
        const LRESULT result = CFormView::WindowProc(msg, wParam, lParam);
        const UINT flags = static_cast<UINT>(wParam);
        // The macros keep the sign: with the mouse captured, a point left of or above the view has
        // negative coordinates.
        const int x = GET_X_LPARAM(lParam);
        const int y = GET_Y_LPARAM(lParam);
        if (msg == WM_MOUSEMOVE)
            OnMouseMoveHook(flags, x, y);
        else if (msg == WM_LBUTTONDOWN)
            OnLButtonDownHook(flags, x, y);
        else
            OnLButtonUpHook(flags, x, y);
        return result;
    }
    case WM_SIZE:
        return AfterSizing(*this, CFormView::WindowProc(msg, wParam, lParam), wParam, lParam);
    case WM_DESTROY:
        // The child controls still exist during WM_DESTROY, so Apply can read them; it must run
        // before the fields are unsubclassed and the base class finishes.
        Apply();
        UnsubclassAll();
        return CFormView::WindowProc(msg, wParam, lParam);
    case WM_GETMINMAXINFO: {
        const LRESULT result = CFormView::WindowProc(msg, wParam, lParam);
        GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return result;
    }
    case WM_SYSCOMMAND: {
        const LRESULT result = CFormView::WindowProc(msg, wParam, lParam);
        ForwardKeyMenu(*this, *this, wParam, lParam);
        return result;
    }
    default:
        return CFormView::WindowProc(msg, wParam, lParam);
    }
}
