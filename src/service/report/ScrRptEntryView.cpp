// The live view of one entry of a service test's report section.

#include "service/report/ScrRptEntryView.h"

#include "service/sections/ScrRpt.h"

namespace {

// Places a child window over a host window or a given rectangle and tells the derived view when to
// lay out or close its contents. PlaceIn works out the position for both creation and later
// resizing, so the two agree. Layout is asked for by ResizeEntryView and by size messages, and
// WM_DESTROY leads to CloseEntryView.
constexpr COLORREF kEntryBackground = RGB(255, 255, 255);

} // namespace

CRect CScrRptEntryView::PlaceIn(CWnd* parent, CWnd* host, const RECT& rect) {
    CRect place(rect);
    if (host && host->GetSafeHwnd() && parent && parent->GetSafeHwnd()) {
        // The host's rectangle comes in screen coordinates, while a child window is placed in its
        // parent's client coordinates.
        host->GetWindowRect(&place);
        parent->ScreenToClient(&place);
        return place;
    }
    if (place.IsRectEmpty() && parent && parent->GetSafeHwnd())
        parent->GetClientRect(&place);
    return place;
}

CScrRptEntryView::CScrRptEntryView(CWnd* parent, CWnd* host, const RECT& rect)
    : CMMDrawView(nullptr, rect, kEntryBackground), m_parent(parent), m_host(host), m_rect(rect) {
    // Without a parent window the view stays windowless, and ResizeEntryView then does nothing.
    if (!parent || !parent->GetSafeHwnd())
        return;
    CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, PlaceIn(parent, host, rect), parent,
             0);
}

CScrRptEntryView::~CScrRptEntryView() = default;

void CScrRptEntryView::ResizeEntryView() {
    if (!GetSafeHwnd())
        return;
    const CRect place = PlaceIn(m_parent, m_host, m_rect);
    CRect now;
    GetWindowRect(&now);
    if (m_parent && m_parent->GetSafeHwnd())
        m_parent->ScreenToClient(&now);
    if (!(place == now))
        MoveWindow(&place, TRUE);
    // Runs even when the view has not moved, so a caller can rely on a fresh layout.
    LayOutContents();
}

void CScrRptEntryView::Draw(CDC* /*dc*/) {}

LRESULT CScrRptEntryView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const LRESULT result = CMMDrawView::WindowProc(msg, wParam, lParam);
    if (msg == WM_DESTROY)
        CloseEntryView();
    return result;
}

CRect CScrRptEntryView::ToRect(const SScrRect& rect) {
    return CRect(rect.left, rect.top, rect.right, rect.bottom);
}

void CScrRptEntryView::OnSizeHook(UINT /*type*/, int /*cx*/, int /*cy*/) {
    LayOutContents();
}

void CScrRptEntryView::PostNcDestroy() {
    if (m_owned) {
        CView::PostNcDestroy();
        return;
    }
    CMMDrawView::PostNcDestroy();
}
