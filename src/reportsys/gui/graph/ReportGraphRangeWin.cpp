/*
 * Adds two draggable range lines and point marks to the graph window. Mouse messages move m_drag
 * between idle, hovering and dragging; a drag writes m_start or m_end, repaints and reports
 * through Notify, while a Ctrl+click goes to ToggleNearestPoint. The two values may cross during a
 * drag and are kept as they are; they are sorted where they are reported or handed to the axis.
 * What the lines do not use passes on to the base class.
 */
#include "reportsys/gui/graph/ReportGraphRangeWin.h"

#include "platform/window/WinConst.h"
#include "reportsys/model/DataSetColumn.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

// Repaints without calling the callback. The axis takes the new values in when the base class next
// computes its ranges.
void CReportGraphRangeWin::SetRange(double start, double end, void* cookie, RangeCallback callback) {
    m_start = start;
    m_end = end;
    m_cookie = cookie;
    m_callback = std::move(callback);
    Repaint();
}

void CReportGraphRangeWin::SetMarksCallback(void* cookie, MarksCallback callback) {
    m_marksCookie = cookie;
    m_marksCallback = std::move(callback);
}

void CReportGraphRangeWin::SetOwnerNotify(CReportGraphRangeWinNotify* notify, void* cookie) {
    m_owner = notify;
    m_ownerCookie = cookie;
}

// Asked by ComputeRange, so that the first bottom axis reaches as far as both lines.
bool CReportGraphRangeWin::GetExtraAxisRange(CRSGraphAxisView* axis, double& low, double& high) {
    if (!axis || axis != FirstAxisAt(GRAPH_AXIS_BOTTOM))
        return false;
    if (!std::isfinite(m_start) || !std::isfinite(m_end))
        return false;
    // Zero has no place on a logarithmic axis, so the end value stands alone: 0 and 10 give the
    // range 10 to 10.
    if (m_start == 0 && !axis->IsLinear()) {
        if (!(m_end > 0))
            return false;
        low = high = m_end;
        return true;
    }
    if (!axis->IsLinear() && (!(m_start > 0) || !(m_end > 0)))
        return false;
    low = std::min(m_start, m_end);
    high = std::max(m_start, m_end);
    return true;
}

bool CReportGraphRangeWin::LinePixel(double value, int& pixel, int& beyond) const {
    const CRSGraphAxisView* x = FirstAxisAt(GRAPH_AXIS_BOTTOM);
    if (!x || !std::isfinite(value))
        return false;
    beyond = 0;
    // Zero and negative values have no logarithm; the line waits left of the plot as if it were
    // too small to show.
    if (!x->IsLinear() && !(value > 0)) {
        beyond = -1;
        pixel = m_plotLeft - kZoneLine;
        return true;
    }
    // The axis maps the logarithm on a logarithmic scale, so 100 goes in as 2.
    pixel = x->ValueToPixel(x->IsLinear() ? value : std::log10(value));
    const int left = std::min(m_plotLeft, m_plotRight);
    const int right = std::max(m_plotLeft, m_plotRight);
    if (pixel < left) {
        beyond = -1;
        pixel = left - kZoneLine;
    } else if (pixel > right) {
        beyond = 1;
        pixel = right + kZoneLine;
    }
    return true;
}

// which is the hover state of the line; adding 2 gives its drag state.
void CReportGraphRangeWin::DrawRangeLine(CDC* dc, double value, int which) const {
    int pixel = 0;
    int beyond = 0;
    if (!LinePixel(value, pixel, beyond))
        return;
    // A line beyond the displayed range shows only while the mouse is over its zone.
    if (beyond != 0 && m_drag != which && m_drag != which + 2)
        return;
    const CRSGraphAxisView* y = FirstAxisAt(GRAPH_AXIS_LEFT);
    int top = m_plotTop;
    int bottom = m_plotBottom;
    if (y) {
        // The line covers the displayed part of the left axis, cut to the plot. Without such an
        // axis it covers the full plot height.
        const bool log = !y->IsLinear();
        const double low = y->GetDisplayedMinimum();
        const double high = y->GetDisplayedMaximum();
        const int a = y->ValueToPixel(log ? std::log10(low) : low);
        const int b = y->ValueToPixel(log ? std::log10(high) : high);
        top = std::clamp(std::min(a, b), m_plotTop, m_plotBottom);
        bottom = std::clamp(std::max(a, b), m_plotTop, m_plotBottom);
    }
    dc->MoveTo(pixel, bottom);
    dc->LineTo(pixel, top);
}

void CReportGraphRangeWin::DrawGraph(CDC* dc) {
    CReportGraphWin::DrawGraph(dc);
    if (!FirstAxisAt(GRAPH_AXIS_BOTTOM))
        return;
    CPen pen(PS_SOLID, 2, RGB(0, 0, 255));
    CPen* old = dc->SelectObject(&pen);
    DrawRangeLine(dc, m_start, kOverStart);
    DrawRangeLine(dc, m_end, kOverEnd);
    dc->SelectObject(old);
}

// The start line is tested first and wins where both lines lie on the same pixel.
int CReportGraphRangeWin::HitTest(POINT point) const {
    if (point.y < m_plotTop || point.y > m_plotBottom)
        return kIdle;
    const auto over = [&](double value) {
        int pixel = 0;
        int beyond = 0;
        if (!LinePixel(value, pixel, beyond))
            return false;
        // A line outside is caught in a strip beside the plot: with the left edge at 50, from x =
        // 43 to 49.
        if (beyond < 0)
            return point.x >= m_plotLeft - kZoneFar && point.x <= m_plotLeft - kZoneNear;
        if (beyond > 0)
            return point.x >= m_plotRight + kZoneNear && point.x <= m_plotRight + kZoneFar;
        return std::abs(point.x - pixel) < kLineReach;
    };
    if (over(m_start))
        return kOverStart;
    if (over(m_end))
        return kOverEnd;
    return kIdle;
}

// Clamping keeps a dragged line within the displayed range even when the mouse leaves the plot.
double CReportGraphRangeWin::ValueAt(int x) const {
    const CRSGraphAxisView* axis = FirstAxisAt(GRAPH_AXIS_BOTTOM);
    return axis ? axis->PixelToValue(std::clamp(x, m_plotLeft, m_plotRight)) : 0.0;
}

void CReportGraphRangeWin::Notify(int final) {
    const double lower = std::min(m_start, m_end);
    const double upper = std::max(m_start, m_end);
    if (m_callback)
        m_callback(m_cookie, final, lower, upper);
    if (m_owner)
        m_owner->OnRangeChanged(m_ownerCookie, final, lower, upper, m_marks);
}

// The repaint on a state change is what shows or hides a line parked outside the plot.
void CReportGraphRangeWin::Idle(POINT point) {
    const int state = HitTest(point);
    m_cursorSet = state != kIdle;
    if (state != m_drag) {
        m_drag = state;
        Repaint();
    }
}

void CReportGraphRangeWin::OnButtonDown(UINT flags, POINT point) {
    if (!IsSelectable())
        return;
    if (m_drag == kIdle)
        m_drag = HitTest(point);
    if (m_drag == kOverStart || m_drag == kOverEnd) {
        // Turns hovering into dragging: 1 becomes 3 and 2 becomes 4.
        m_drag += 2;
        // An owner may rebuild the graph on a notice; frozen ranges keep the axis from moving
        // under the mouse.
        SetFreezeRanges(true);
        return;
    }
    CReportGraphWin::OnButtonDown(flags, point);
}

void CReportGraphRangeWin::OnMouseMoved(UINT flags, POINT point) {
    if (m_drag == kDragStart || m_drag == kDragEnd) {
        (m_drag == kDragStart ? m_start : m_end) = ValueAt(point.x);
        Repaint();
        Notify(0);
        return;
    }
    if (IsZoomDragging()) {
        CReportGraphWin::OnMouseMoved(flags, point);
        return;
    }
    Idle(point);
}

void CReportGraphRangeWin::OnButtonUp(UINT flags, POINT point) {
    if (m_drag == kDragStart || m_drag == kDragEnd) {
        // Released before the final notice, so that a rebuild it causes can fit the axis to the
        // new value.
        SetFreezeRanges(false);
        // Letting go outside the plot keeps the value of the last move.
        if (point.x >= m_plotLeft && point.x <= m_plotRight && point.y >= m_plotTop &&
            point.y <= m_plotBottom)
            (m_drag == kDragStart ? m_start : m_end) = ValueAt(point.x);
        // Idle then finds the hover state for the place where the button was let go.
        m_drag = kIdle;
        Idle(point);
        Repaint();
        Notify(1);
        return;
    }
    if ((flags & MK_CONTROL) != 0 && IsSelectable() && !IsZoomDragging()) {
        ToggleNearestPoint(point);
        return;
    }
    CReportGraphWin::OnButtonUp(flags, point);
}

void CReportGraphRangeWin::ToggleNearestPoint(POINT point) {
    if (point.x < m_plotLeft || point.x > m_plotRight || point.y < m_plotTop || point.y > m_plotBottom)
        return;
    CReportGraphData* graph = GetGraph();
    const CRSGraphAxisView* xAxis = FirstAxisAt(GRAPH_AXIS_BOTTOM);
    const CRSGraphAxisView* yAxis = FirstAxisAt(GRAPH_AXIS_LEFT);
    if (!graph || graph->GetCurveCount() == 0 || !xAxis || !yAxis)
        return;
    const CRSGraphCurveData* curve = graph->GetCurve(0);
    const CDataSetColumn* xs = curve->GetColumn(CURVE_SLOT_X);
    const CDataSetColumn* ys = curve->GetColumn(CURVE_SLOT_Y);
    if (!xs || !ys || xs->GetKind() != CDataSetColumn::kNumbers || ys->GetKind() != CDataSetColumn::kNumbers)
        return;
    // A longer column's surplus values have no partner and are left out.
    const std::size_t count = std::min(xs->GetNumbers().size(), ys->GetNumbers().size());
    int best = -1;
    int bestDistance = std::numeric_limits<int>::max();
    int bestDx = 0;
    int bestDy = 0;
    for (std::size_t i = 0; i < count; ++i) {
        bool xInside = false;
        bool yInside = false;
        const int px = xAxis->ValueToPixelChecked(xs->GetNumbers()[i], xInside);
        const int py = yAxis->ValueToPixelChecked(ys->GetNumbers()[i], yInside);
        if (!xInside || !yInside)
            continue;
        const int dx = std::abs(px - point.x);
        const int dy = std::abs(py - point.y);
        // Distance is dx + dy, and the strict comparison keeps the earlier of two equally near
        // points.
        if (dx + dy < bestDistance) {
            bestDistance = dx + dy;
            best = static_cast<int>(i);
            bestDx = dx;
            bestDy = dy;
        }
    }
    // Both directions must stay below the limit: 4 and 4 marks the point, 5 and 0 does not.
    if (best < 0 || bestDx >= kMarkReach || bestDy >= kMarkReach)
        return;
    // One mark per point; when the number of points has changed, the old marks no longer fit and
    // start again at 0.
    if (m_marks.size() != count)
        m_marks.assign(count, 0);
    WORD& mark = m_marks[static_cast<std::size_t>(best)];
    mark = mark ? 0 : 1;
    if (m_marksCallback)
        m_marksCallback(m_marksCookie, m_marks);
    if (m_owner)
        m_owner->OnRangeChanged(m_ownerCookie, 1, std::min(m_start, m_end), std::max(m_start, m_end),
                                m_marks);
    Repaint();
}
