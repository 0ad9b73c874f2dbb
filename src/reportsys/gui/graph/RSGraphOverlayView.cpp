/*
 * Draws an overlay with a one-pixel pen, either as a function curve or as a vertical line. SetRect
 * must supply the plot rectangle before Draw, since both shapes are limited to it by their own
 * arithmetic and not by a clip region. Pixel y grows downwards, so the bottom is expected to be
 * the larger number.
 */
#include "reportsys/gui/graph/RSGraphOverlayView.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/style/RSGraphOverlayData.h"

#include <algorithm>
#include <cmath>
#include <vector>

CRSGraphOverlayView::CRSGraphOverlayView(CRSGraphOverlayData* overlay, CRSGraphAxisView* xAxis,
                                         CRSGraphAxisView* yAxis)
    : m_overlay(overlay), m_xAxis(xAxis), m_yAxis(yAxis) {}

int CRSGraphOverlayView::PenStyle(long lineStyle) {
    return lineStyle >= PS_SOLID && lineStyle <= PS_DASHDOTDOT ? static_cast<int>(lineStyle) : PS_SOLID;
}

void CRSGraphOverlayView::SetRect(int left, int bottom, int right, int top) {
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    m_top = top;
}

void CRSGraphOverlayView::Draw(CDC* dc) const {
    if (!m_overlay || !m_xAxis || !m_yAxis)
        return;
    CPen pen(PenStyle(m_overlay->lineStyle), 1, static_cast<COLORREF>(m_overlay->lineColour));
    CPen* old = dc->SelectObject(&pen);
    if (m_overlay->kind == 1)
        DrawVertical(dc);
    else
        DrawFunction(dc);
    dc->SelectObject(old);
}

void CRSGraphOverlayView::DrawFunction(CDC* dc) const {
    const int from = std::min(m_left, m_right);
    const int to = std::max(m_left, m_right);
    const bool logY = !m_yAxis->IsLinear();
    // Beyond-the-edge state of the previous point: -1 below, 1 above, 0 inside.
    std::vector<POINT> run;
    // 2 matches no side, so the first column is never taken for a continuation.
    int previousSide = 2;
    const auto flush = [&]() {
        if (run.size() >= 2)
            dc->Polyline(run.data(), static_cast<int>(run.size()));
        run.clear();
    };
    for (int column = from; column <= to; ++column) {
        const double x = m_xAxis->PixelToValue(column);
        const double y = m_overlay->function.Evaluate(x);
        int pixel = 0;
        int side = 0;
        // Values with no pixel still get a side: positive infinity counts as above, while NaN,
        // negative infinity and, on a logarithmic axis, zero or less count as below.
        if (!std::isfinite(y) || (logY && !(y > 0))) {
            side = y > 0 ? 1 : -1;
        } else {
            const double mapped = logY ? std::log10(y) : y;
            pixel = m_yAxis->ValueToPixel(mapped);
            if (pixel > m_bottom)
                side = -1;
            else if (pixel < m_top)
                side = 1;
        }
        // Points beyond an edge are pinned to it, so the curve is drawn right up to the edge where
        // it leaves or returns.
        if (side != 0)
            pixel = side < 0 ? m_bottom : m_top;
        // A stretch that stays beyond the same edge is not drawn.
        if (side != 0 && side == previousSide) {
            // Restarting with the current point keeps only the latest one outside. If columns 10
            // to 14 are inside, above, above, above, inside, then 10-11 is drawn at column 12, the
            // lone point 12 is dropped at 13, and 13-14 is drawn by the last flush.
            flush();
            run.push_back({column, pixel});
            continue;
        }
        run.push_back({column, pixel});
        previousSide = side;
    }
    flush();
}

void CRSGraphOverlayView::DrawVertical(CDC* dc) const {
    const double x = m_overlay->xValue;
    // A logarithmic axis has no place for zero or negative values.
    if (!std::isfinite(x) || (!m_xAxis->IsLinear() && !(x > 0)))
        return;
    const int column = m_xAxis->ValueToPixel(m_xAxis->IsLinear() ? x : std::log10(x));
    if (column < std::min(m_left, m_right) || column > std::max(m_left, m_right))
        return;
    dc->MoveTo(column, m_bottom);
    dc->LineTo(column, m_top);
}
