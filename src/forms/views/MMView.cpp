/*
 * Arranges a view's controls as a button bar and supplies the keyboard helpers for views with
 * fields. AddLayoutField stores fields in an order that LayoutFields can walk once, moving one
 * cursor from the left edge and one from the right; each WM_SIZE leads back to that layout through
 * the size hook. An Alt+letter the view does not recognise is posted on to the frame, which offers
 * it to its views.
 */
#include "forms/views/MMView.h"

#include "forms/fields/MMField.h"
#include "forms/fields/MMTabField.h"
#include "forms/views/MMViewFrame.h"
#include "forms/views/SizeHook.h"
#include "forms/views/WindowParts.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/DeviceContext.h"

#include <algorithm>

namespace {

constexpr int kBarMargin = 10;
constexpr int kMaxBarGap = 10;

CRect ViewRect(CMMViewFrame* frame, const RECT& rect) {
    CRect result(rect);
    if (frame && frame->GetSafeHwnd() && result.Width() == 0 && result.Height() == 0)
        frame->GetClientRect(&result);
    return result;
}

} // namespace

BOOL PreTranslateViewKeys(CWnd& view, MSG* msg) {
    if (!msg)
        return FALSE;
    // Key-down, key-up and character messages of Tab are all treated alike, so one key press is
    // not split between the dialog manager and the normal path.
    const bool tabKey = (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP || msg->message == WM_CHAR) &&
                        msg->wParam == VK_TAB;
    if (!tabKey && msg->message != WM_SYSCHAR)
        return FALSE;
    // Ctrl+Tab switches frames; it is not the dialog manager's.
    if (tabKey && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0)
        return FALSE;
    return view.IsDialogMessage(msg);
}

void ForwardKeyMenu(CMMBaseView& form, CMMFrameInterface& view, WPARAM wParam, LPARAM lParam) {
    // The low four bits of a WM_SYSCOMMAND code are used by the system, so they are masked off
    // before comparing. The frame gets the command posted, not sent, so it acts after the view has
    // finished with its own message.
    if ((wParam & 0xFFF0) != SC_KEYMENU || form.HandleMnemonic(static_cast<UINT>(lParam)))
        return;
    if (CMMViewFrame* frame = view.GetFrame())
        frame->PostMessage(WM_SYSCOMMAND, wParam, lParam);
}

CMMView::CMMView(CMMViewFrame* frame, const RECT& rect, int templateId)
    : TMMFrameView(frame, templateId), m_background(GetSysColor(COLOR_3DFACE)) {
    if (frame && frame->GetSafeHwnd())
        CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, ViewRect(frame, rect), frame, 0);
}

CMMView::~CMMView() {
    // Deleted from outside: the window goes while the whole view exists, and only once.
    m_deletesItself = false;
    if (GetSafeHwnd())
        DestroyWindow();
}

bool CMMView::AddLayoutField(CMMField* field, int placement) {
    // A field the form refuses must not enter the bar, whose entries are used without a null
    // check.
    if (!AddField(field))
        return false;
    const LayoutField record{field, placement};
    if (placement == LAYOUT_RIGHT) {
        // Right-aligned fields are laid out from the right edge: the newest goes rightmost.
        const auto firstRight =
            std::find_if(m_layoutFields.begin(), m_layoutFields.end(),
                         [](const LayoutField& f) { return f.placement == LAYOUT_RIGHT; });
        // Inserting before the first right-aligned entry reverses their order: left field A, then
        // right fields R1 and R2, are stored as A, R2, R1. The layout meets R2 first and gives it
        // the right edge.
        m_layoutFields.insert(firstRight, record);
    } else {
        m_layoutFields.push_back(record);
    }
    CheckAllControlWidths();
    return true;
}

void CMMView::LayoutFields() {
    if (!GetSafeHwnd() || m_layoutFields.empty())
        return;
    CWnd* frame = GetParent();
    if (frame && frame->IsIconic())
        return;
    CRect client;
    GetClientRect(&client);
    if (client.Width() == 0 || client.Height() == 0)
        return;
    int total = 0;
    bool spread = false;
    for (const LayoutField& entry : m_layoutFields) {
        if (CWnd* control = entry.field->GetControl()) {
            CRect rect;
            control->GetWindowRect(&rect);
            total += rect.Width();
        }
        spread = spread || entry.placement == LAYOUT_SPREAD;
    }
    const int count = static_cast<int>(m_layoutFields.size());
    const int mid = client.Height() / 2;
    int leftCursor = client.left + kBarMargin;
    int rightCursor = client.right - kBarMargin;
    const int free = client.Width() - total - 2 * kBarMargin;
    // Three fields of 80 in a client width of 400 leave 400 - 240 - 20 = 140 free, so the gap is
    // 70. With a spread field they start at 10, 160 and 310, and the last ends at 390, the right
    // margin. Without one the gap is cut to 10. A single field has no gaps to divide by.
    int gap = count > 1 ? free / (count - 1) : free;
    if (!spread)
        gap = std::min(gap, kMaxBarGap);
    // Fields wider than the view: they touch, rather than overlap further.
    if (free < 0)
        gap = 0;
    CRect previous;
    for (const LayoutField& entry : m_layoutFields) {
        CWnd* control = entry.field->GetControl();
        if (!control)
            continue;
        CRect rect;
        control->GetWindowRect(&rect);
        const int w = rect.Width();
        const int h = rect.Height();
        // Centres the field vertically: in a client height of 40, a field 25 high gets top 20 - 12
        // = 8 and bottom 33. The previous field's left and right edges are only a start, replaced
        // below for each of the three placements.
        CRect place(previous.left, mid - h / 2, previous.right, mid - h / 2 + h);
        if (entry.placement == LAYOUT_RIGHT) {
            place.right = rightCursor;
            place.left = place.right - w;
            rightCursor = place.left - gap;
        } else if (entry.placement == LAYOUT_LEFT || entry.placement == LAYOUT_SPREAD) {
            place.left = leftCursor;
            place.right = place.left + w;
            leftCursor = place.right + gap;
        }
        place.bottom = place.top + h;
        // Moved without repainting; the one Invalidate after the loop redraws the whole bar.
        control->MoveWindow(place.left, place.top, place.Width(), h, FALSE);
        previous = place;
    }
    Invalidate();
}

void CMMView::OnSizeHook(UINT /*type*/, int /*cx*/, int /*cy*/) {
    LayoutFields();
}

BOOL CMMView::OnEraseBackground(CDC* dc) {
    return FillClientBackground(*this, dc, m_background);
}

void CMMView::GetMinMaxInfo(MINMAXINFO* info) {
    ApplyTrackLimits(info);
}

bool CMMView::HasFields() {
    // Only fields added through AddLayoutField count, so the tab stops alone do not bring the view
    // into the focus cycle.
    return !m_layoutFields.empty();
}

void CMMView::EnsureTabStopFields() {
    CMMTabField::EnsureTabStopFields(*this, *this);
}

LRESULT CMMView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS: {
        // The frame must learn of the active view before FocusFirstField moves the focus on to a
        // control.
        if (CMMViewFrame* frame = GetFrame())
            frame->SetActiveView(this);
        const LRESULT result = CView::WindowProc(msg, wParam, lParam);
        FocusFirstField();
        return result;
    }
    case WM_SIZE:
        return AfterSizing(*this, CView::WindowProc(msg, wParam, lParam), wParam, lParam);
    case WM_ERASEBKGND:
        return OnEraseBackground(reinterpret_cast<CDC*>(wParam));
    case WM_GETMINMAXINFO: {
        const LRESULT result = CView::WindowProc(msg, wParam, lParam);
        GetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam));
        return result;
    }
    case WM_SYSCOMMAND: {
        const LRESULT result = CView::WindowProc(msg, wParam, lParam);
        ForwardKeyMenu(*this, *this, wParam, lParam);
        return result;
    }
    default:
        return CView::WindowProc(msg, wParam, lParam);
    }
}
