/*
 * Turns mouse, key and menu messages into selecting and operating the widgets of a schematic.
 * WindowProc hands the messages to handlers, which change m_current through SelectWidget and
 * operate the current widget once ConfirmOperation agrees. The selection is shown only while the
 * view is both active and focused, so a change of either flag is wrapped in HideSelection and
 * ShowSelection. Changed widgets are collected by QueueRedraw and invalidated by FlushRedraws, and
 * Draw paints through an off-screen bitmap.
 */
#include "instrument/manual/ManualControlViewBase.h"

#include "forms/views/DialogFont.h"
#include "forms/views/MMViewFrame.h"
#include "instrument/manual/MCControl.h"
#include "instrument/manual/ManualControlObserver.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Menu.h"
#include "platform/window/ResourceCursor.h"

#include <algorithm>

namespace {

constexpr UINT kVkF9 = 0x78;

bool IsDown(int key) {
    return GetKeyState(key) < 0;
}

} // namespace

CManualControlViewBase::CManualControlViewBase(CMMViewFrame* frame, const RECT& rect)
    : CMMDrawView(frame, rect, kBackground) {}

// OnViewDestroyed calls SetObserver back on this view while it is being destroyed. The derived
// part is already gone, so an observer must not reach the pure virtual widget functions from
// there.
CManualControlViewBase::~CManualControlViewBase() {
    if (m_observer)
        m_observer->OnViewDestroyed(this);
}

bool CManualControlViewBase::IsPending(const CMCControl* widget) const {
    return std::find(m_pending.begin(), m_pending.end(), widget) != m_pending.end();
}

// Relies on the old m_current and the old flags, so it has to run before any of them changes;
// otherwise the previous widget would keep its focused mark.
void CManualControlViewBase::HideSelection() {
    if (m_current < 0 || !ShowsSelection())
        return;
    if (CMCControl* widget = GetWidget(m_current)) {
        widget->ClearFocused();
        DrawSelection(m_current, false);
    }
}

void CManualControlViewBase::ShowSelection() {
    if (m_current < 0 || !ShowsSelection())
        return;
    if (CMCControl* widget = GetWidget(m_current)) {
        widget->SetFocused();
        DrawSelection(m_current, true);
    }
}

void CManualControlViewBase::ActivateWidget(int index) {
    if (index < 0 || index >= GetWidgetCount())
        return;
    const CMCControl* widget = GetWidget(index);
    if (!widget || !widget->IsUsable())
        return;
    SelectWidget(m_current, index);
}

// Takes the index unchecked: -1 clears the selection, and an attached observer is told even when
// the index stays the same.
void CManualControlViewBase::SelectWidget(int /*ignored*/, int index) {
    HideSelection();
    m_current = index;
    ShowSelection();
    if (m_observer)
        m_observer->OnSelectionChanged(m_current);
}

void CManualControlViewBase::SetActive(bool active) {
    HideSelection();
    m_active = active;
    if (active && m_current < 0)
        FocusFirstWidget();
    ShowSelection();
}

void CManualControlViewBase::SetOperable(bool operable) {
    m_operable = operable;
}

void CManualControlViewBase::SetHasFocus(bool focused) {
    // Taking the focus selects the first widget, which takes the focus: once is enough.
    if (m_focused == focused)
        return;
    HideSelection();
    // Set before FocusFirstWidget, whose TakeFocus calls back into this method and must find the
    // flag already equal to stop there.
    m_focused = focused;
    if (focused && m_current < 0)
        FocusFirstWidget();
    ShowSelection();
}

void CManualControlViewBase::TakeFocus() {
    SetHasFocus(true);
    // The frame moves the focus on from the view that has it.
    if (CMMViewFrame* frame = GetFrame())
        frame->SetActiveView(this);
    if (GetSafeHwnd())
        SetFocus();
}

void CManualControlViewBase::RestoreFocus() {
    if (!m_active)
        return;
    if (CMMViewFrame* frame = GetFrame())
        frame->SetActiveView(this);
    if (m_active)
        FocusFirstWidget();
    else
        TakeFocus();
}

// Selects before taking the focus, so that SetHasFocus finds a current widget and does not search
// again. With no usable widget the view still takes the focus and m_current stays as it was.
void CManualControlViewBase::FocusFirstWidget() {
    if (!m_active)
        return;
    for (int i = 0; i < GetWidgetCount(); ++i) {
        const CMCControl* widget = GetWidget(i);
        if (widget && widget->IsUsable()) {
            SelectWidget(m_current, i);
            break;
        }
    }
    TakeFocus();
}

void CManualControlViewBase::FocusLastWidget() {
    if (!m_active)
        return;
    for (int i = GetWidgetCount() - 1; i >= 0; --i) {
        const CMCControl* widget = GetWidget(i);
        if (widget && widget->IsUsable()) {
            SelectWidget(m_current, i);
            break;
        }
    }
    TakeFocus();
}

// Both edges count as inside: a widget at x 100 with width 20 is hit from 100 to 120. A neighbour
// starting at 120 shares that column, and the later one in the list wins, just as it is drawn
// later.
int CManualControlViewBase::HitTest(CPoint point) const {
    int hit = -1;
    for (int i = 0; i < GetWidgetCount(); ++i) {
        const CMCControl* widget = GetWidget(i);
        if (!widget || !widget->IsUsable())
            continue;
        const CPoint at = widget->GetPosition();
        const CSize size = widget->GetSize();
        if (point.x >= at.x && point.x <= at.x + size.cx && point.y >= at.y && point.y <= at.y + size.cy)
            hit = i;
    }
    return hit;
}

void CManualControlViewBase::ActivateCurrent() {
    if (!m_operable)
        return;
    CMCControl* widget = GetWidget(m_current);
    if (!widget || !ConfirmOperation(*widget, widget->ActivateOperates()))
        return;
    widget->Activate(this);
}

bool CManualControlViewBase::ConfirmOperation(const CMCControl& widget, bool operates) {
    if (!operates)
        return true;
    if (!m_operable)
        return false;
    // Held in locals because the question may destroy the view, after which no member can be read.
    // The weak pointer is tested first, and only then are the members looked at.
    const std::weak_ptr<int> life = m_life;
    const int current = m_current;
    const bool goOn = AskBeforeOperating();
    if (life.expired())
        return false;
    // During the question the selection may have moved, say from 3 to 5, or the widgets may have
    // been rebuilt. The answer then no longer belongs to this widget, which is compared by address
    // only.
    return goOn && m_operable && m_current == current && GetWidget(current) == &widget;
}

void CManualControlViewBase::OnMouseMove(UINT /*flags*/, CPoint point) {
    if (!m_operable)
        return;
    const int hit = HitTest(point);
    if (hit < 0)
        return;
    if (const WORD cursor = GetWidget(hit)->GetCursorId())
        SetWindowCursor(this, cursor);
}

void CManualControlViewBase::OnLButtonDown(UINT /*flags*/, CPoint point) {
    const int hit = HitTest(point);
    if (hit < 0)
        return;
    // In an active view that had neither focus nor selection this picks the first usable widget,
    // so the observer can hear of that one before the one that was hit.
    TakeFocus();
    SelectWidget(m_current, hit);
}

void CManualControlViewBase::OnLButtonDblClk(UINT /*flags*/, CPoint point) {
    const int hit = HitTest(point);
    if (hit < 0)
        return;
    SelectWidget(m_current, hit);
    ActivateCurrent();
}

void CManualControlViewBase::OnRButtonUp(UINT /*flags*/, CPoint point) {
    const int hit = HitTest(point);
    if (hit < 0)
        return;
    SelectWidget(m_current, hit);
    ShowWidgetMenu(point);
}

void CManualControlViewBase::OnKeyUp(UINT /*key*/, UINT /*repeat*/, UINT /*flags*/) {}

// Arrows and Tab are handled before the test of m_operable, so an inoperable view can still be
// walked through. Keys not handled here go to the widget, including arrows and Space pressed with
// a modifier.
void CManualControlViewBase::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) {
    if (m_current < 0)
        return;
    const bool shift = IsDown(VK_SHIFT);
    const bool alt = IsDown(VK_MENU);
    const bool ctrl = IsDown(VK_CONTROL);
    const bool plain = !shift && !alt && !ctrl;
    if (plain && key == VK_SPACE)
        return ActivateCurrent();
    if (plain && key == VK_LEFT)
        return SelectWidget(m_current, WidgetLeft(m_current));
    if (plain && key == VK_UP)
        return SelectWidget(m_current, WidgetAbove(m_current));
    if (plain && key == VK_RIGHT)
        return SelectWidget(m_current, WidgetRight(m_current));
    if (plain && key == VK_DOWN)
        return SelectWidget(m_current, WidgetBelow(m_current));
    if (key == VK_TAB && !alt && !ctrl) {
        // A result of -1 means no widget is left in that direction: the selection is cleared and
        // the frame moves on to the neighbouring view.
        const int next = shift ? PrevTabWidget(m_current) : NextTabWidget(m_current);
        SelectWidget(m_current, next);
        if (next < 0 && GetFrame())
            shift ? GetFrame()->FocusPreviousView() : GetFrame()->FocusNextView();
        return;
    }
    if (key == kVkF9 && shift && !alt && !ctrl) {
        if (const CMCControl* widget = GetWidget(m_current))
            ShowWidgetMenu(widget->GetPosition());
        return;
    }
    if (!m_operable)
        return TakeFocus();
    CMCControl* widget = GetWidget(m_current);
    // A false answer may mean that the view is gone, so no member may be touched after it.
    if (!widget || !ConfirmOperation(*widget, widget->KeyOperates(key)))
        return;
    widget->OnKey(key);
}

// The chosen entry comes back to this window as WM_COMMAND, and OnCommand applies it to the
// current widget, so the widget has to be selected before its menu is shown.
void CManualControlViewBase::ShowWidgetMenu(CPoint point) {
    CMCControl* widget = GetWidget(m_current);
    if (!widget || !m_operable)
        return;
    TakeFocus();
    const WORD menuId = widget->GetMenuId();
    if (menuId == 0)
        return;
    CMenu menu;
    if (!menu.LoadMenu(menuId))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    widget->PrepareMenu(popup);
    ClientToScreen(&point);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, point.x, point.y, this);
}

BOOL CManualControlViewBase::OnCommand(WPARAM wParam, LPARAM /*lParam*/) {
    // Notifications of controls carry a code in the high word.
    if (HIWORD(wParam) != 0)
        return TRUE;
    CMCControl* widget = GetWidget(m_current);
    if (!widget || !ConfirmOperation(*widget, widget->CommandOperates(LOWORD(wParam))))
        return TRUE;
    widget->OnCommand(LOWORD(wParam), this);
    return TRUE;
}

// Keeps a bare pointer, so a queued widget must not be deleted until FlushRedraws or
// ClearWidgetState has emptied the list.
void CManualControlViewBase::QueueRedraw(CMCControl* widget) {
    if (widget && !IsPending(widget))
        m_pending.push_back(widget);
}

void CManualControlViewBase::InvalidateWidget(const CMCControl* widget) {
    if (!widget || !GetSafeHwnd())
        return;
    CRect bounds = widget->GetDrawBounds();
    InvalidateRect(&bounds, FALSE);
}

void CManualControlViewBase::FlushRedraws() {
    if (m_pending.empty())
        return;
    // The window layer repaints only what is invalid, over the double buffer of Draw.
    for (const CMCControl* widget : m_pending)
        if (widget->IsVisible())
            InvalidateWidget(widget);
    m_pending.clear();
}

void CManualControlViewBase::DrawSelection(int index, bool /*on*/) {
    if (index < 0)
        return;
    const CMCControl* widget = GetWidget(index);
    if (widget && widget->DrawsOwnSelection())
        InvalidateWidget(widget);
}

void CManualControlViewBase::ClearWidgetState() {
    m_current = -1;
    m_pending.clear();
}

void CManualControlViewBase::DrawWidgets(CDC* dc) const {
    for (int i = 0; i < GetWidgetCount(); ++i) {
        CMCControl* widget = GetWidget(i);
        if (!widget)
            continue;
        if (widget->IsVisible())
            widget->Draw(dc);
        else
            widget->DrawHidden(dc);
    }
}

void CManualControlViewBase::Draw(CDC* dc) {
    if (!dc)
        return;
    CRect clip;
    dc->GetClipBox(&clip);
    if (clip.IsRectEmpty())
        GetClientRect(&clip);
    if (clip.IsRectEmpty())
        return;
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    // The bitmap is only as large as the area to paint: a clip from 200 to 260 by 50 to 80 needs
    // 60 x 30 pixels. If it cannot be created, nothing is painted.
    if (!bitmap.CreateCompatibleBitmap(dc, clip.Width(), clip.Height()))
        return;
    CBitmap* previous = memory.SelectObject(&bitmap);
    memory.SetViewportOrg(-clip.left, -clip.top);
    memory.FillSolidRect(&clip, kBackground);
    memory.SelectObject(GetDialogFont());
    DrawWidgets(&memory);
    dc->BitBlt(clip.left, clip.top, clip.Width(), clip.Height(), &memory, 0, 0, SRCCOPY);
    // Selects the bitmap out before it is destroyed; declared after memory, it goes first.
    memory.SelectObject(previous);
}

BOOL CManualControlViewBase::OnEraseBackground(CDC* /*dc*/) {
    // Draw paints every pixel; erasing first would only flicker.
    return TRUE;
}

LRESULT CManualControlViewBase::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // Decoded for every message but meaningful only for the mouse ones. The macros keep the sign,
    // so points left of or above the client area stay negative.
    const CPoint point(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    switch (msg) {
    case WM_MOUSEMOVE:
        OnMouseMove(static_cast<UINT>(wParam), point);
        return 0;
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONDOWN:
        OnLButtonDown(static_cast<UINT>(wParam), point);
        return 0;
    case WM_LBUTTONDBLCLK:
        OnLButtonDblClk(static_cast<UINT>(wParam), point);
        return 0;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_COMMAND:
        return OnCommand(wParam, lParam);
    default:
        return CMMDrawView::WindowProc(msg, wParam, lParam);
    }
}
