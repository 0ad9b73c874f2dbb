/*
 * Shows a diagnostics record as wrapped tiles and passes clicks and the reset command back to it.
 * A change in the record or in the units invalidates the window, and the next paint lays the tiles
 * out afresh. Painting and hit testing use the same layout function with the current client width,
 * so no tile positions are stored.
 */
#include "instrument/diag/DiagViewBase.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"

#include <algorithm>

CDiagViewBase::CDiagViewBase(const std::shared_ptr<CDiagData>& data, CMMViewFrame* frame, const RECT& rect,
                             COLORREF background)
    : CMMDrawView(frame, rect, background), m_data(data) {
    // The record is given a plain pointer to this view, so the destructor has to take it back if
    // the record still lives.
    if (data)
        data->AddObserver(this);
}

CDiagViewBase::~CDiagViewBase() {
    if (auto data = m_data.lock())
        data->RemoveObserver(this);
}

// With a width of 300 and tiles 120, 140 and 160 wide, all 90 high, the first two span 15 to 135
// and 150 to 290 at top 15. The third fails the test, as 290 + 160 is over 300, and starts a row
// at 15, 120. A first tile wider than the window also takes the wrap branch but still lands at top
// kGap, because the cursor's bottom starts at 0.
std::vector<RECT> CDiagViewBase::LayoutTiles(const CDiagData& data, int width) {
    std::vector<RECT> tiles;
    RECT cursor{0, kGap, 0, 0};
    int rowHeight = 0;
    for (int i = 0; i < data.GetCount(); ++i) {
        const int w = data.GetItemWidth(i);
        int top = cursor.top;
        int rightEdge = cursor.right;
        if (width < cursor.right + w) {
            rowHeight = 0;
            top = cursor.bottom + kGap;
            rightEdge = 0;
        }
        rowHeight = std::max(rowHeight, data.GetItemHeight(i));
        cursor = RECT{rightEdge + kGap, top, rightEdge + kGap + w, top + rowHeight};
        tiles.push_back(cursor);
    }
    return tiles;
}

void CDiagViewBase::OnDiagChanged() {
    // Without a window there is nothing to repaint. FALSE skips the erase, because Draw fills the
    // background itself.
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CDiagViewBase::OnUnitsChanged() {
    OnDiagChanged();
}

void CDiagViewBase::Draw(CDC* dc) {
    auto data = m_data.lock();
    if (!dc || !data)
        return;
    CRect box;
    dc->GetClipBox(&box);
    if (box.Width() <= 0 || box.Height() <= 0)
        return;
    // One picture per paint, copied to the window at once: no flicker.
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, box.Width(), box.Height());
    CBitmap* oldBitmap = memory.SelectObject(&bitmap);
    // The bitmap covers just the clip box. Shifting the origin lets tiles be drawn in client
    // coordinates: with a box starting at 200, 100, that client point falls on the bitmap's first
    // pixel.
    memory.SetViewportOrg(-box.left, -box.top);
    memory.FillSolidRect(&box, GetBackgroundColour());
    CRect client;
    GetClientRect(&client);
    const std::vector<RECT> tiles = LayoutTiles(*data, client.Width());
    for (std::size_t i = 0; i < tiles.size(); ++i)
        data->DrawItem(static_cast<int>(i), tiles[i], &memory);
    dc->BitBlt(box.left, box.top, box.Width(), box.Height(), &memory, box.left, box.top, SRCCOPY);
    // The bitmap must be out of the context before it is destroyed.
    memory.SelectObject(oldBitmap);
    memory.DeleteDC();
}

void CDiagViewBase::OnRButtonUp(UINT /*flags*/, POINT point) {
    auto data = m_data.lock();
    if (!data)
        return;
    POINT screen = point;
    ClientToScreen(&screen);
    CRect client;
    GetClientRect(&client);
    const std::vector<RECT> tiles = LayoutTiles(*data, client.Width());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const RECT& r = tiles[i];
        // Hit testing uses client coordinates, the menu screen coordinates. Right and bottom edges
        // are outside, and a click in a gap opens nothing.
        if (point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom) {
            data->ShowItemMenu(static_cast<int>(i), screen.x, screen.y, this);
            return;
        }
    }
}

void CDiagViewBase::OnMenuCommand(UINT id) {
    if (id != kResetCommand)
        return;
    // No index comes with the command; the record itself knows which item is selected.
    if (auto data = m_data.lock())
        data->ResetSelected();
}

LRESULT CDiagViewBase::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_RBUTTONUP:
        OnRButtonUp(static_cast<UINT>(wParam), POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        return 0;
    case WM_COMMAND:
        // Every command that reaches the view counts as handled.
        OnMenuCommand(LOWORD(wParam));
        return 0;
    default:
        return CMMDrawView::WindowProc(msg, wParam, lParam);
    }
}

void CDiagViewBase::RestoreFocus() {
    SetFocus();
}
