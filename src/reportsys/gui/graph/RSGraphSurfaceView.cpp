/*
 * Draws a surface as filled quads, each spanning two neighbouring columns and two neighbouring x
 * values, and writes the same data as text. Draw walks the column pairs and hands each cell to
 * DrawQuad, which discards, cuts and clamps it to the displayed ranges before mapping it to
 * pixels. Missing data travels as NaN from the column accessors, so callers test for finite values
 * and not for indexes.
 */
#include "reportsys/gui/graph/RSGraphSurfaceView.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphSurfaceData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <ostream>

namespace {

constexpr double kMissing = std::numeric_limits<double>::quiet_NaN();

// A null column, one that does not hold numbers and an index out of range all give NaN.
double At(const CDataSetColumn* column, int index) {
    if (!column || column->GetKind() != CDataSetColumn::kNumbers)
        return kMissing;
    const std::vector<double>& numbers = column->GetNumbers();
    return index >= 0 && index < static_cast<int>(numbers.size()) ? numbers[static_cast<std::size_t>(index)]
                                                                  : kMissing;
}

int Count(const CDataSetColumn* column) {
    return column && column->GetKind() == CDataSetColumn::kNumbers
               ? static_cast<int>(column->GetNumbers().size())
               : 0;
}

} // namespace

CRSGraphSurfaceView::CRSGraphSurfaceView(CRSGraphSurfaceData* surface, CRSGraphAxisView* xAxis,
                                         CRSGraphAxisView* yAxis, CRSGraphAxisView* depthAxis)
    : m_surface(surface), m_xAxis(xAxis), m_yAxis(yAxis), m_depthAxis(depthAxis) {}

void CRSGraphSurfaceView::SetRect(int left, int bottom, int right, int top) {
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    m_top = top;
}

COLORREF CRSGraphSurfaceView::LevelColour(int c) {
    c = std::clamp(c, 0, 255);
    // The two halves meet at blue: level 0 is pure green, 64 gives green 127 and blue 128, 128 is
    // pure blue, and 200 gives red 144 and blue 111.
    const int red = c > 127 ? 2 * c - 256 : 0;
    const int green = c < 128 ? 255 - 2 * c : 0;
    const int blue = c <= 127 ? 2 * c : 511 - 2 * c;
    return RGB(std::clamp(red, 0, 255), std::clamp(green, 0, 255), std::clamp(blue, 0, 255));
}

int CRSGraphSurfaceView::LevelOf(double value) const {
    const double low = m_yAxis->GetDisplayedMinimum();
    const double high = m_yAxis->GetDisplayedMaximum();
    // The negated comparison also sends NaN to level 0. In a range of 0 to 100, a value of 30
    // gives 76.5, cut to level 76.
    if (!(value > low))
        return 0;
    if (!(value < high) || !(high > low))
        return 255;
    return std::clamp(static_cast<int>(255.0 * (value - low) / (high - low)), 0, 255);
}

double CRSGraphSurfaceView::DepthValue(int column) const {
    const double depth = At(m_surface->depthColumn, column);
    // Without a depth column the columns stand at depths 1, 2, 3 and so on; a gap in an existing
    // depth column stays NaN.
    return std::isnan(depth) && !m_surface->depthColumn ? column + 1 : depth;
}

double CRSGraphSurfaceView::XValue(int index) const {
    return At(m_surface->xColumn, index);
}

double CRSGraphSurfaceView::Value(int column, int index) const {
    if (column < 0 || column >= static_cast<int>(m_surface->columns.size()))
        return kMissing;
    return At(m_surface->columns[static_cast<std::size_t>(column)], index);
}

void CRSGraphSurfaceView::Draw(CDC* dc) const {
    if (!m_surface || !m_xAxis || !m_yAxis || !m_depthAxis)
        return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&pen);
    const int columns = m_surface->GetColumnCount();
    const int points = Count(m_surface->xColumn);
    // Back to front, so that nearer quads cover the ones behind them.
    for (int column = columns - 2; column >= 0; --column) {
        for (int index = 0; index + 1 < points; ++index)
            DrawQuad(dc, column, index);
    }
    dc->SelectObject(oldPen);
}

void CRSGraphSurfaceView::DrawQuad(CDC* dc, int column, int index) const {
    const bool logX = !m_xAxis->IsLinear();
    const bool logY = !m_yAxis->IsLinear();
    double x0 = XValue(index);
    double x1 = XValue(index + 1);
    const double xLow = m_xAxis->GetDisplayedMinimum();
    const double xHigh = m_xAxis->GetDisplayedMaximum();
    const double yLow = m_yAxis->GetDisplayedMinimum();
    const double yHigh = m_yAxis->GetDisplayedMaximum();
    // The first index selects the column, near then far, and the second the x value, left then
    // right.
    double v[2][2] = {{Value(column, index), Value(column, index + 1)},
                      {Value(column + 1, index), Value(column + 1, index + 1)}};
    if (!std::isfinite(x0) || !std::isfinite(x1))
        return;
    // One missing corner drops the whole quad.
    for (auto& row : v) {
        for (double value : row) {
            if (!std::isfinite(value))
                return;
        }
    }
    // Descending x values are turned round together with their heights, because the range tests
    // and cuts below rely on x0 being the left side.
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(v[0][0], v[0][1]);
        std::swap(v[1][0], v[1][1]);
    }
    if (x1 < xLow || x0 > xHigh)
        return;
    const double highest = std::max({v[0][0], v[0][1], v[1][0], v[1][1]});
    const double lowest = std::min({v[0][0], v[0][1], v[1][0], v[1][1]});
    if (lowest > yHigh || highest < yLow)
        return;
    // Cut at the x range by linear interpolation.
    const auto cut = [&](double at) {
        // Equal x values would divide by zero, so the left heights are used.
        const double t = x1 == x0 ? 0 : (at - x0) / (x1 - x0);
        return std::array<double, 2>{v[0][0] + t * (v[0][1] - v[0][0]), v[1][0] + t * (v[1][1] - v[1][0])};
    };
    // With x from 0 to 10, heights 20 to 30 and a lower limit of 4, t is 0.4 and the left height
    // becomes 24. x0 moves along with the heights, so the cut at the right edge still interpolates
    // on the same line.
    if (x0 < xLow) {
        const auto at = cut(xLow);
        v[0][0] = at[0];
        v[1][0] = at[1];
        x0 = xLow;
    }
    if (x1 > xHigh) {
        const auto at = cut(xHigh);
        v[0][1] = at[0];
        v[1][1] = at[1];
        x1 = xHigh;
    }
    // Tested after the cut, so a quad that begins at or below zero is still drawn once a positive
    // lower limit has trimmed it.
    if ((logX && !(x0 > 0)) || (logY && !(yLow > 0)))
        return;
    const auto px = [&](double x) { return m_xAxis->ValueToPixel(logX ? std::log10(x) : x); };
    const auto py = [&](double y) {
        // Heights are clamped, not cut, so a corner outside the y range lies flat on its edge.
        y = std::clamp(y, yLow, yHigh);
        return m_yAxis->ValueToPixel(logY ? std::log10(y) : y);
    };
    POINT corners[4];
    const int xs[2] = {px(x0), px(x1)};
    for (int side = 0; side < 2; ++side) {
        const double depth = DepthValue(column + side);
        // A depth of zero or less has no logarithm and is placed where depth 1 would be.
        const double mapped = m_depthAxis->IsLinear() ? depth : (depth > 0 ? std::log10(depth) : 0);
        const int dx = m_depthAxis->DepthOffsetX(mapped);
        const int dy = m_depthAxis->DepthOffsetY(mapped);
        // Corners in order round the quad: near edge left to right, far edge right to left.
        corners[side == 0 ? 0 : 3] = {xs[0] + dx, py(v[side][0]) + dy};
        // Crossing the order on the far side keeps the outline from intersecting itself.
        corners[side == 0 ? 1 : 2] = {xs[1] + dx, py(v[side][1]) + dy};
    }
    // The colour comes from the highest corner before cutting, so trimming at the x range does not
    // change it.
    CBrush brush(LevelColour(LevelOf(highest)));
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Polygon(corners, 4);
    dc->SelectObject(oldBrush);
}

// Values are written as stored, without the cutting, clamping or logarithms of the drawing, and no
// axis is needed.
void CRSGraphSurfaceView::WriteText(std::wostream& os) const {
    if (!m_surface)
        return;
    const int points = Count(m_surface->xColumn);
    for (int index = 0; index < points; ++index) {
        os << XValue(index);
        for (int column = 0; column < m_surface->GetColumnCount(); ++column)
            os << L'\t' << Value(column, index);
        os << L'\n';
    }
}
