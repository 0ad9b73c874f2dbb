/*
 * Paints the status panel by pulling each text, flag and percentage from the status object at the
 * moment of drawing, so no copy of them is kept here. Draw sets up a bitmap the size of the client
 * area, Paint fills it from top to bottom, and the result is copied to the window. The view and
 * its status point at each other, and whichever is destroyed first clears the other's pointer.
 */
#include "scripts/status/ScrStatusView.h"

#include "forms/views/DialogFont.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "scripts/status/ScrWndStatus.h"

#include <algorithm>

namespace {

constexpr int kPreferredChars = 86;
constexpr double kPreferredLines = 6 * 0.8;

int LineHeight() {
    const TEXTMETRIC& metrics = GetDialogTextMetrics();
    return metrics.tmHeight + metrics.tmExternalLeading;
}

int CharWidth() {
    return GetDialogTextMetrics().tmAveCharWidth;
}

CRect PreferredRect(const RECT& rect) {
    CRect place(rect);
    // A rectangle without width or without height counts as empty as well, and its position is
    // lost because the replacement starts at 0, 0.
    if (place.IsRectEmpty())
        place = CRect(0, 0, CScrStatusView::GetPreferredWidth(), CScrStatusView::GetPreferredHeight());
    return place;
}

} // namespace

CScrStatusView::CScrStatusView(CMMViewFrame* frame, const RECT& rect, CScrWndStatus* status)
    : CMMDrawView(frame, PreferredRect(rect), GetSysColor(COLOR_3DFACE)),
      m_textColour(GetSysColor(COLOR_WINDOWTEXT)), m_backColour(GetSysColor(COLOR_3DFACE)), m_status(status) {
    if (GetSafeHwnd())
        ModifyStyleEx(0, WS_EX_CLIENTEDGE);
}

CScrStatusView::~CScrStatusView() {
    // The pointer is already null when the status itself deletes the view. Otherwise the status
    // has to drop its pointer here, or its destructor would delete this view a second time.
    if (m_status)
        m_status->ForgetView(this);
}

int CScrStatusView::GetPreferredWidth() {
    return kPreferredChars * CharWidth();
}

int CScrStatusView::GetPreferredHeight() {
    // The cast cuts the fraction: a line height of 16 gives 4.8 x 16 = 76.8, so 76 pixels.
    return static_cast<int>(kPreferredLines * LineHeight());
}

void CScrStatusView::OnOptionKey(int flag, int /*state*/) {
    if (flag == kRedrawOptionFlag && GetSafeHwnd()) {
        // The background needs no erasing because Draw covers the whole client area; UpdateWindow
        // then paints without waiting for the message queue.
        Invalidate(FALSE);
        UpdateWindow();
    }
}

void CScrStatusView::Draw(CDC* dc) {
    if (!dc || !GetSafeHwnd())
        return;
    CRect client;
    GetClientRect(&client);
    // A client area shrunk to nothing still gets a bitmap of 1 x 1.
    const int width = std::max<int>(1, client.Width());
    const int height = std::max<int>(1, client.Height());
    // Drawn whole into a bitmap and copied in one go: the half-second updates do not flicker.
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(dc, width, height);
    CBitmap* previous = memory.SelectObject(&bitmap);
    Paint(&memory, CRect(0, 0, width, height));
    dc->BitBlt(0, 0, width, height, &memory, 0, 0, SRCCOPY);
    // The bitmap must leave the memory DC before it is destroyed, since GDI does not delete a
    // bitmap that is still selected.
    memory.SelectObject(previous);
}

void CScrStatusView::Paint(CDC* dc, const CRect& client) {
    dc->FillSolidRect(&client, m_backColour);
    CFont* previousFont = dc->SelectObject(GetDialogFont());
    dc->SetTextColor(m_textColour);
    dc->SetBkMode(TRANSPARENT);
    const int margin = 2 * CharWidth();
    const int line = LineHeight();
    const int labelWidth = 14 * CharWidth();
    int top = line / 2;
    if (m_status) {
        for (int row = 0; row < 2; ++row) {
            // A hidden row takes up no space, so whatever follows moves up by one line.
            if (!m_status->IsRowShown(row))
                continue;
            dc->TextOut(margin, top, m_status->GetLabel(row).Value());
            dc->TextOut(margin + labelWidth, top, m_status->GetValue(row).Value());
            top += line;
        }
    }
    // With a line of 16 and both rows shown, top is 8 + 32 = 40, the bar runs from 44 to 60 and
    // the step line starts at 64. The right edge stays at least one pixel beyond the left in a
    // narrow window.
    m_barRect = CRect(margin, top + line / 4, std::max(margin + 1, static_cast<int>(client.right) - margin),
                      top + line / 4 + line);
    if (m_status) {
        const COLORREF fill = m_status->IsHeld() ? kHeldBarColour : kBarColour;
        DrawPercentBar(dc, static_cast<short>(m_barRect.left), static_cast<short>(m_barRect.top),
                       static_cast<short>(m_barRect.right), static_cast<short>(m_barRect.bottom), fill,
                       m_status->GetProgressText(), static_cast<short>(m_status->GetPercent()));
        // Set again so that the step line does not depend on the colour and mode DrawPercentBar
        // leaves behind.
        dc->SetTextColor(m_textColour);
        dc->SetBkMode(TRANSPARENT);
        dc->TextOut(margin, m_barRect.bottom + line / 4, m_status->GetStepText().Value());
    }
    dc->SelectObject(previousFont);
}
