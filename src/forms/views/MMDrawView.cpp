/*
 * Creates a child window in a view frame, routes its size and erase messages to helpers, and ties
 * the object's life to that window: when the window goes, the object is deleted, unless its
 * destructor is what destroys the window. A static helper paints percentage bars.
 */
#include "forms/views/MMDrawView.h"

#include "forms/views/MMViewFrame.h"
#include "forms/views/SizeHook.h"
#include "forms/views/WindowParts.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/DeviceContext.h"

#include <algorithm>

namespace {

constexpr COLORREF kPercentTextColour = RGB(160, 160, 160);

} // namespace

// Without a frame window no window is created, and the deletion that follows a window's end does
// not happen either.
CMMDrawView::CMMDrawView(CMMViewFrame* frame, const RECT& rect, COLORREF background)
    : CMMBaseView(0), CMMFrameInterface(frame), m_background(background) {
    if (!frame || !frame->GetSafeHwnd())
        return;
    CRect place(rect);
    // A rectangle 200 wide and 0 high takes the whole client area; one with neither width nor
    // height stays empty.
    if (place.Height() == 0 && place.Width() != 0)
        frame->GetClientRect(&place);
    CreateEx(0, nullptr, u"", WS_CHILD | WS_VISIBLE, place, frame, 0);
}

CMMDrawView::~CMMDrawView() {
    // Cleared before DestroyWindow, which reaches PostNcDestroy while this destructor still runs;
    // the object would otherwise be deleted a second time.
    m_deletesItself = false;
    if (GetSafeHwnd())
        DestroyWindow();
}

void CMMDrawView::SetPosition(const RECT& rect) {
    MoveWindow(&rect, TRUE);
}

BOOL CMMDrawView::OnEraseBackground(CDC* dc) {
    return FillClientBackground(*this, dc, m_background);
}

void CMMDrawView::OnSizeHook(UINT /*type*/, int /*cx*/, int /*cy*/) {}

void CMMDrawView::DrawPercentBar(CDC* dc, short left, short top, short right, short bottom, COLORREF fill,
                                 const CStr& text, short percent) {
    if (!dc)
        return;
    // Text colour, background mode and brush change below; the saved state gives the caller's
    // context back unchanged.
    const int saved = dc->SaveDC();
    const CRect bar(left, top, right, bottom);
    dc->FillSolidRect(&bar, RGB(255, 255, 255));
    // A percentage beyond 0..100 would fill outside the bar.
    const int shown = std::clamp<int>(percent, 0, 100);
    // Rounded down: a bar 200 wide at 35 percent fills 70, and one 50 wide at 1 percent fills 0,
    // so nothing is painted.
    const int filled = bar.Width() * shown / 100;
    if (filled > 0)
        dc->FillSolidRect(bar.left, bar.top, filled, bar.Height(), fill);
    dc->SetTextColor(kPercentTextColour);
    dc->SetBkMode(TRANSPARENT);
    CRect textRect = bar;
    dc->DrawText(text.Value(), &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The empty brush lets the rectangle draw just its outline; a filled one would cover the bar
    // and the text.
    dc->SelectStockObject(NULL_BRUSH);
    dc->Rectangle(&bar);
    dc->RestoreDC(saved);
}

LRESULT CMMDrawView::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        // The base class handles the message before AfterSizing runs, as its result is an argument
        // of that call.
        return AfterSizing(*this, CView::WindowProc(msg, wParam, lParam), wParam, lParam);
    case WM_ERASEBKGND:
        return OnEraseBackground(reinterpret_cast<CDC*>(wParam));
    default:
        return CView::WindowProc(msg, wParam, lParam);
    }
}

void CMMDrawView::PostNcDestroy() {
    CView::PostNcDestroy();
    if (m_deletesItself)
        NPlatform::DeleteLater(this);
}
