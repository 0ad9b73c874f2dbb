// The area of a service test's result page that holds the section views.

#include "service/run/ScrResultBody.h"

#include "service/sections/ScrRptView.h"

namespace {

constexpr COLORREF kResultBodyBackground = RGB(255, 255, 255);

} // namespace

CScrResultBody::CScrResultBody() : CMMDrawView(nullptr, RECT{}, kResultBodyBackground) {}

CScrResultBody::~CScrResultBody() {
    DeleteViews();
}

bool CScrResultBody::Create(CWnd* page, const RECT& rect) {
    if (!page || !page->GetSafeHwnd())
        return false;
    m_page = page;
    return CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS, rect, page,
                    0) != FALSE;
}

void CScrResultBody::Resize(UINT type, int cx, int cy) {
    if (m_upper)
        m_upper->ResizeEntryView(type, cx, cy);
    if (m_lower)
        m_lower->ResizeEntryView(type, cx, cy);
}

void CScrResultBody::CloseEntryViews() {
    if (m_upper)
        m_upper->CloseEntryView();
    if (m_lower)
        m_lower->CloseEntryView();
}

void CScrResultBody::DeleteViews() {
    // A section view closes its entry view when it goes.
    m_upper.reset();
    m_lower.reset();
}

void CScrResultBody::SetUpperView(std::unique_ptr<CScrRptView> view) {
    m_upper = std::move(view);
}

void CScrResultBody::SetLowerView(std::unique_ptr<CScrRptView> view) {
    m_lower = std::move(view);
}

LRESULT CScrResultBody::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    const bool mouse = msg == WM_MOUSEMOVE || msg == WM_LBUTTONDOWN || msg == WM_LBUTTONUP;
    if (!mouse || !m_page || !m_page->GetSafeHwnd())
        return CMMDrawView::WindowProc(msg, wParam, lParam);
    // The splitter lies between the entry frames, on the body: the page places and drags it.
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(&point);
    m_page->ScreenToClient(&point);
    return m_page->SendMessage(msg, wParam,
                               MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)));
}

void CScrResultBody::PostNcDestroy() {
    CView::PostNcDestroy();
}
