/*
 * Turns a curve's number columns into points and draws them as lines, smoothed lines, markers or
 * bars, with labels and a legend entry. The constructor filters and maps the points once, or takes
 * them over from a previous view with the same input, and Draw only converts them to pixels
 * through the two axes. SetRect must have given the plot rectangle before Draw, and MeasureLegend
 * must run before DrawLegendEntry. The point, fill and label arrays run in parallel, with the
 * labels either complete or empty. A linked curve has its own view of this class, so rectangle,
 * drawing, legend and text output pass down the chain by recursion.
 */
#include "reportsys/gui/graph/RSGraphCurveView.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/PageDC.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/gui/graph/RSGraphOverlayView.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/style/CurveDefaults.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <unordered_set>

namespace {

// Offsets from the marker's centre, multiplied by the half sizes when drawn: with half size 3,
// {-1, 1} at (10, 10) becomes (7, 13).
struct SUnitPoint {
    int x;
    int y;
};

// Unit points of each marker shape (y grows downwards).
const std::vector<SUnitPoint> kShapes[CRSGraphCurveView::kMarkerShapes] = {
    {{-1, 0}, {1, 0}, {0, 0}, {0, -1}, {0, 1}, {0, 0}},
    {{-1, -1}, {1, 1}},
    {{-1, -1}, {1, 1}, {0, 0}, {1, -1}, {-1, 1}, {0, 0}},
    {{-1, 1}, {0, -1}, {1, 1}},
    {{-1, -1}, {0, 1}, {1, -1}},
    {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}},
    {{0, 1}, {1, 0}, {0, -1}, {-1, 0}},
    {{-1, 1}, {1, 1}, {-1, -1}, {1, -1}},
    {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}},
    {},
};

bool IsNumbers(const CDataSetColumn* column) {
    return column && column->GetKind() == CDataSetColumn::kNumbers;
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2. A plain cast would cut towards
// zero and shift negative coordinates differently from positive ones.
int Round(double value) {
    return static_cast<int>(std::floor(value + 0.5));
}

bool OnRasterPrinter(CDC* dc) {
    return dc->GetDeviceCaps(TECHNOLOGY) == DT_RASPRINTER;
}

// Six significant digits, with an exponent where needed: 1234567 becomes 1.23457e+06. The result
// is plain characters, so each is widened on its own.
CStr FormatG(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return CStr(std::u16string(buffer, buffer + std::char_traits<char>::length(buffer)));
}

// One marker of a curve, for stamping.
class CMarkerStamp : public CStampShape {
public:
    // One half size serves both directions, so stamped markers are as wide as they are high.
    CMarkerStamp(int shape, int half) : m_shape(shape), m_half(half) {}
    void Draw(CDC& dc, int x, int y) const override {
        CRSGraphCurveView::DrawMarker(&dc, m_shape, x, y, m_half, m_half);
    }

private:
    int m_shape;
    int m_half;
};

} // namespace

// Without two number columns and both axes the view has no points of its own, but the linked view
// and the overlay are still built. The previous view, if given, is emptied when its points fit.
CRSGraphCurveView::CRSGraphCurveView(CRSGraphCurveData* curve, CRSGraphAxisView* xAxis,
                                     CRSGraphAxisView* yAxis, const AxisResolver& resolver,
                                     CRSGraphCurveView* previous)
    : m_curve(curve), m_xAxis(xAxis), m_yAxis(yAxis) {
    m_xColumn = curve->GetColumn(CURVE_SLOT_X);
    m_yColumn = curve->GetColumn(CURVE_SLOT_Y);
    SInputs inputs;
    inputs.smooth = curve->GetStyleFlag() != 0;
    if (IsNumbers(m_xColumn) && IsNumbers(m_yColumn) && xAxis && yAxis) {
        inputs.mapped = true;
        inputs.logX = !xAxis->IsLinear();
        inputs.logY = !yAxis->IsLinear();
        inputs.x = &m_xColumn->GetNumbers();
        inputs.y = &m_yColumn->GetNumbers();
        // The shorter column decides the number of points. Labels are used only when there is
        // exactly one per point, since they are matched by index; a fill column may be shorter.
        const std::size_t count = std::min(inputs.x->size(), inputs.y->size());
        const CDataSetColumn* labels = curve->GetColumn(CURVE_SLOT_LABELS);
        if (labels && labels->GetKind() == CDataSetColumn::kTexts && labels->GetStrings().size() == count)
            inputs.labels = &labels->GetStrings();
        const CDataSetColumn* fill = curve->GetColumn(CURVE_SLOT_FILL);
        if (IsNumbers(fill))
            inputs.fill = &fill->GetNumbers();
    }
    // Mapping and run building are skipped when the previous view's results fit. Otherwise the
    // input is copied into m_source, so that a later view can compare against it.
    if (!TakeOverPoints(previous, inputs)) {
        MapPoints(inputs);
        if (inputs.smooth && !m_x.empty())
            BuildRuns();
        if (inputs.mapped)
            m_source = Copy(inputs);
    }
    // The previous view's linked view is passed along, so each view in the chain is compared with
    // its counterpart. TakeOverPoints does not move m_linked, so it is still there at this point.
    if (CRSGraphCurveData* linked = curve->GetLinkedCurve()) {
        m_linked =
            std::make_unique<CRSGraphCurveView>(linked, resolver(linked->GetSlot(CURVE_SLOT_X).axisId),
                                                resolver(linked->GetSlot(CURVE_SLOT_Y).axisId), resolver,
                                                previous ? previous->m_linked.get() : nullptr);
    }
    if (CRSGraphOverlayData* overlay = curve->GetOverlay()) {
        m_overlay =
            std::make_unique<CRSGraphOverlayView>(overlay, resolver(static_cast<DWORD>(overlay->xAxisId)),
                                                  resolver(static_cast<DWORD>(overlay->yAxisId)));
    }
}

namespace {

// Comparing bytes lets a NaN equal itself, so columns with gaps can still match; == would reject
// them each time. 0.0 and -0.0 count as different, which only costs a new mapping. A null pointer
// stands for an empty column.
bool SameBits(const std::vector<double>& a, const std::vector<double>* b) {
    const std::vector<double> none;
    const std::vector<double>& other = b ? *b : none;
    return a.size() == other.size() &&
           (a.empty() || std::memcmp(a.data(), other.data(), a.size() * sizeof(double)) == 0);
}

} // namespace

// Everything that influences the mapped points must be compared here, or a view could show
// outdated ones. A new input to MapPoints or BuildRuns therefore belongs in SInputs, SSource, Copy
// and this test.
bool CRSGraphCurveView::Matches(const SSource& source, const SInputs& inputs) {
    if (!source.mapped || !inputs.mapped || source.logX != inputs.logX || source.logY != inputs.logY ||
        source.smooth != inputs.smooth)
        return false;
    if (!SameBits(source.x, inputs.x) || !SameBits(source.y, inputs.y) || !SameBits(source.fill, inputs.fill))
        return false;
    const std::vector<CStr> none;
    return source.labels == (inputs.labels ? *inputs.labels : none);
}

// Copies the column contents instead of keeping the pointers, so a column changed in place is
// noticed at the next comparison.
CRSGraphCurveView::SSource CRSGraphCurveView::Copy(const SInputs& inputs) {
    SSource source;
    source.mapped = inputs.mapped;
    source.logX = inputs.logX;
    source.logY = inputs.logY;
    source.smooth = inputs.smooth;
    if (inputs.x)
        source.x = *inputs.x;
    if (inputs.y)
        source.y = *inputs.y;
    if (inputs.labels)
        source.labels = *inputs.labels;
    if (inputs.fill)
        source.fill = *inputs.fill;
    return source;
}

// Moves the arrays instead of copying them, so after a success the previous view has no points
// left to draw. On failure it is untouched.
bool CRSGraphCurveView::TakeOverPoints(CRSGraphCurveView* previous, const SInputs& inputs) {
    if (!previous || !Matches(previous->m_source, inputs))
        return false;
    m_x = std::move(previous->m_x);
    m_y = std::move(previous->m_y);
    m_filled = std::move(previous->m_filled);
    m_labels = std::move(previous->m_labels);
    m_runs = std::move(previous->m_runs);
    m_source = std::move(previous->m_source);
    // Left without its points, the previous view must never be taken for a match again.
    previous->m_source = SSource();
    m_tookOver = true;
    return true;
}

// Stores logarithmic coordinates as log10, so 1000 becomes 3; this is the form in which the
// drawing code passes values to ValueToPixel. Skipped points leave no gap: an index here need not
// be the row in the column.
void CRSGraphCurveView::MapPoints(const SInputs& inputs) {
    if (!inputs.mapped)
        return;
    const std::vector<double>& xs = *inputs.x;
    const std::vector<double>& ys = *inputs.y;
    const std::size_t count = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < count; ++i) {
        double x = xs[i];
        double y = ys[i];
        // What an axis cannot show (not finite, or not positive on a logarithmic axis) is left
        // out with its label.
        if (!std::isfinite(x) || !std::isfinite(y) || (inputs.logX && !(x > 0)) || (inputs.logY && !(y > 0)))
            continue;
        m_x.push_back(inputs.logX ? std::log10(x) : x);
        m_y.push_back(inputs.logY ? std::log10(y) : y);
        if (inputs.labels)
            m_labels.push_back((*inputs.labels)[i]);
        // Points beyond the end of the fill column count as unfilled. An entry is pushed for each
        // kept point, because DrawMarkers indexes this array by point.
        BYTE filled = 0;
        if (inputs.fill && i < inputs.fill->size())
            filled = (*inputs.fill)[i] != 0 ? 1 : 0;
        m_filled.push_back(filled);
    }
}

CRSGraphCurveView::~CRSGraphCurveView() = default;

// Splits the points into stretches where x moves strictly one way, because interpolation needs a
// single y for each x. For x = 1, 2, 3, 2, 1 the runs are points 0 to 2 and 2 to 4; they share the
// turning point, so the curve stays connected.
void CRSGraphCurveView::BuildRuns() {
    m_runs.clear();
    const std::size_t n = m_x.size();
    std::size_t i = 0;
    while (i < n) {
        std::size_t j = i;
        // Two equal x values in a row give no direction, so the run is then a single point. For x
        // = 1, 1, 2 the runs are point 0 alone and points 1 to 2.
        if (j + 1 < n && m_x[j + 1] != m_x[j]) {
            const double direction = m_x[j + 1] > m_x[j] ? 1.0 : -1.0;
            ++j;
            while (j + 1 < n && (m_x[j + 1] - m_x[j]) * direction > 0)
                ++j;
        }
        SRun run;
        run.first = i;
        run.last = j;
        const auto length = static_cast<std::uint32_t>(j - i + 1);
        CNumArray xs(length);
        CNumArray ys(length);
        // A run moves strictly one way; handed over ascending, the table need not sort it.
        const bool descending = j > i && m_x[j] < m_x[i];
        for (std::uint32_t k = 0; k < length; ++k) {
            const std::size_t from = descending ? j - k : i + k;
            xs[k] = m_x[from];
            ys[k] = m_y[from];
        }
        run.table = CInterpTable(xs, ys, 1);
        m_runs.push_back(std::move(run));
        // Stops once the last point is used; going on from it would add a needless run of one
        // point.
        if (j + 1 >= n)
            break;
        // A longer run hands its last point to the next one. A one-point run has to step forward,
        // or the loop would never end.
        i = j == i ? i + 1 : j;
    }
}

// The edges may come in either order; the drawing methods sort them with min and max. The linked
// view and the overlay get the same rectangle.
void CRSGraphCurveView::SetRect(int left, int bottom, int right, int top) {
    m_left = left;
    m_bottom = bottom;
    m_right = right;
    m_top = top;
    if (m_linked)
        m_linked->SetRect(left, bottom, right, top);
    if (m_overlay)
        m_overlay->SetRect(left, bottom, right, top);
}

// The override matters only for curves of type GRAPH_LINE, which otherwise have no markers. It is
// not passed on to the linked view.
void CRSGraphCurveView::SetMarkerOverride(bool on, BYTE shape) {
    m_override = on ? 1 : 0;
    m_overrideShape = shape;
}

// At least 1, and five times as wide on a raster printer: width 2 becomes 10 there. A null dc
// gives the unscaled width.
int CRSGraphCurveView::LineWidth(CDC* dc) const {
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    int width = m_curve->GetDefaultWidth() ? defaults.defaultLineWidth : m_curve->GetLineWidth();
    width = std::max(width, 1);
    return dc && OnRasterPrinter(dc) ? width * 5 : width;
}

// Dereferences both axes and does not check the index, so callers must have points and axes; Draw
// tests for both before it draws anything.
POINT CRSGraphCurveView::PointPixel(int i) const {
    const auto index = static_cast<std::size_t>(i);
    return {m_xAxis->ValueToPixel(m_x[index]), m_yAxis->ValueToPixel(m_y[index])};
}

// The plot rectangle with sorted edges, moved inwards by half the line width so that the thickness
// of a line along the border stays inside. The half is a whole number: width 5 moves each edge by
// 2.
CRSGraphCurveView::SInnerRect CRSGraphCurveView::InnerRect() const {
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    const int w2 = (m_curve->GetDefaultWidth() ? defaults.defaultLineWidth : m_curve->GetLineWidth()) / 2;
    SInnerRect clip;
    clip.left = std::min(m_left, m_right) + w2;
    clip.right = std::max(m_left, m_right) - w2;
    clip.top = std::min(m_top, m_bottom) + w2;
    clip.bottom = std::max(m_top, m_bottom) - w2;
    return clip;
}

CPen CRSGraphCurveView::LinePen(CDC* dc) const {
    return CPen(CRSGraphOverlayView::PenStyle(static_cast<long>(m_curve->GetLineStyle())), LineWidth(dc),
                m_curve->GetColor());
}

// Markers scale with the label font: half the width of an "A", but at least one pixel so that a
// tiny font still shows them. The font is put back before returning.
int CRSGraphCurveView::MarkerHalfSize(CDC* dc) const {
    ReportFontStyle font = m_curve->labelStyle;
    font.SelectInto(dc);
    const int half = std::max(1, static_cast<int>(dc->GetTextExtent(u"A").cx) / 2);
    font.RestoreFrom(dc);
    return half;
}

// The caller chooses pen and brush. An unknown shape falls back to shape 0, while the last shape
// has no points and draws nothing.
void CRSGraphCurveView::DrawMarker(CDC* dc, int shape, int x, int y, int hx, int hy) {
    if (shape < 0 || shape >= kMarkerShapes)
        shape = 0;
    const std::vector<SUnitPoint>& unit = kShapes[shape];
    if (unit.empty())
        return;
    if (shape == 1) {
        // Ellipse leaves out its right and bottom edges, so the added 1 keeps the circle
        // symmetrical about the centre.
        dc->Ellipse(x - hx, y - hy, x + hx + 1, y + hy + 1);
        return;
    }
    // Six is the length of the longest shapes, 0 and 2; a longer entry in kShapes needs a larger
    // array.
    POINT points[6];
    for (std::size_t i = 0; i < unit.size(); ++i)
        points[i] = {x + unit[i].x * hx, y + unit[i].y * hy};
    const int count = static_cast<int>(unit.size());
    // These two are open strokes that return to the centre between them, so no stray line joins
    // their ends. The others are closed and filled with the current brush, so only they and the
    // circle can look filled.
    if (shape == 0 || shape == 2)
        dc->Polyline(points, count);
    else
        dc->Polygon(points, count);
}

// The own curve comes first, then the linked one and the overlay, so later parts lie on top.
// Within a curve, markers cover the line and labels come last.
void CRSGraphCurveView::Draw(CDC* dc) {
    if (!m_xAxis || !m_yAxis)
        return;
    const BYTE type = m_curve->GetGraphType();
    if (!m_x.empty()) {
        if (type == GRAPH_HISTOGRAM) {
            DrawBars(dc);
        } else {
            if (type == GRAPH_LINE || type == GRAPH_LINE_POINTS) {
                if (m_curve->GetStyleFlag())
                    DrawSmooth(dc);
                else
                    DrawLine(dc);
            }
            if (type == GRAPH_POINTS || type == GRAPH_LINE_POINTS || (type == GRAPH_LINE && m_override))
                DrawMarkers(dc);
        }
        DrawLabels(dc);
    }
    // A hidden linked curve also hides whatever is linked behind it, since the chain is drawn only
    // through its Draw.
    if (m_linked && m_linked->GetCurve()->IsVisible())
        m_linked->Draw(dc);
    if (m_overlay)
        m_overlay->Draw(dc);
}

// Bars and their legend sample share one brush: the curve's hatch (or the default fill), solid
// where the fill is no hatch style.
void CRSGraphCurveView::CreateBarBrush(CBrush& brush) const {
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    const int fill = m_curve->GetDefaultFill() ? defaults.defaultFill : m_curve->GetFill();
    // Hatch styles run from 0 to HS_DIAGCROSS, so a fill of -1 gives a solid brush.
    if (fill < 0 || fill > HS_DIAGCROSS)
        brush.CreateSolidBrush(m_curve->GetMarkerColor());
    else
        brush.CreateHatchBrush(fill, m_curve->GetMarkerColor());
}

// Each bar reaches halfway to its neighbours, so the bars touch without gaps. A single point has
// no neighbour and its bar takes the full width of the rectangle.
void CRSGraphCurveView::DrawBars(CDC* dc) const {
    CBrush brush;
    CreateBarBrush(brush);
    CPen pen(PS_SOLID, 1, m_curve->GetMarkerColor());
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const int left = std::min(m_left, m_right);
    const int right = std::max(m_left, m_right);
    const int top = std::min(m_top, m_bottom);
    const int bottom = std::max(m_top, m_bottom);
    // Bars stand on zero, or on the axis minimum where the axis is logarithmic and has no zero.
    // Clamping puts the base on the edge when zero lies outside the visible range.
    const double base = m_yAxis->IsLinear() ? 0.0 : m_yAxis->GetLogMinimum();
    const int basePixel = std::clamp(m_yAxis->ValueToPixel(base), top, bottom);
    const std::size_t n = m_x.size();
    for (std::size_t i = 0; i < n; ++i) {
        int from = left;
        int to = right;
        if (n > 1) {
            // The outer bars reach as far outwards as inwards. For x = 1, 2, 4 the first runs from
            // (3 - 2) / 2 = 0.5 to 1.5, the second to 3, and the last to (12 - 2) / 2 = 5.
            const double low = i == 0 ? (3 * m_x[0] - m_x[1]) / 2 : (m_x[i - 1] + m_x[i]) / 2;
            const double high = i + 1 == n ? (3 * m_x[n - 1] - m_x[n - 2]) / 2 : (m_x[i] + m_x[i + 1]) / 2;
            from = std::clamp(m_xAxis->ValueToPixel(low), left, right);
            to = std::clamp(m_xAxis->ValueToPixel(high), left, right);
            // Falling x values give the edges in reverse order. Bars squeezed into one pixel
            // column are still drawn one pixel wide.
            if (from > to)
                std::swap(from, to);
            if (from == to)
                to = from + 1;
        }
        const int value = std::clamp(m_yAxis->ValueToPixel(m_y[i]), top, bottom);
        // Rectangle leaves out its bottom row, so the added 1 includes the base line and keeps a
        // bar of height zero visible.
        dc->Rectangle(from, std::min(value, basePixel), to, std::max(value, basePixel) + 1);
    }
    // The old objects go back before pen and brush are destroyed at the end of the method, as GDI
    // objects must not be deleted while selected.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
}

// Clips and draws each segment by itself, so a line between two points outside the rectangle still
// shows where it crosses. A single point draws nothing.
void CRSGraphCurveView::DrawLine(CDC* dc) const {
    CPen pen = LinePen(dc);
    CPen* oldPen = dc->SelectObject(&pen);
    const SInnerRect clip = InnerRect();
    for (std::size_t i = 1; i < m_x.size(); ++i) {
        const POINT a = PointPixel(static_cast<int>(i - 1));
        const POINT b = PointPixel(static_cast<int>(i));
        // Liang-Barsky: the part of the segment inside the rectangle.
        const double x0 = a.x;
        const double y0 = a.y;
        const double dx = static_cast<double>(b.x) - a.x;
        const double dy = static_cast<double>(b.y) - a.y;
        double t0 = 0;
        double t1 = 1;
        // One entry each for the left, right, top and bottom edge; q / p is the fraction of the
        // segment at which it meets that edge. With clip.left = 10 and x going from 0 to 40, -10 /
        // -40 = 0.25 is the entry point, which is x = 10.
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {x0 - clip.left, clip.right - x0, y0 - clip.top, clip.bottom - y0};
        bool visible = true;
        for (int k = 0; k < 4 && visible; ++k) {
            // The segment runs parallel to this edge, so it is either wholly on the inner side or
            // not visible. Dividing would fail here.
            if (p[k] == 0) {
                visible = q[k] >= 0;
                continue;
            }
            const double t = q[k] / p[k];
            // A negative p means the segment enters across this edge, which moves the start later;
            // a positive one means it leaves, which moves the end earlier. Once the start passes
            // the end, nothing is inside.
            if (p[k] < 0)
                t0 = std::max(t0, t);
            else
                t1 = std::min(t1, t);
            visible = t0 <= t1;
        }
        if (!visible)
            continue;
        const int ax = Round(x0 + t0 * dx);
        const int ay = Round(y0 + t0 * dy);
        const int bx = Round(x0 + t1 * dx);
        const int by = Round(y0 + t1 * dy);
        // Neighbouring points often fall on the same pixel in dense data, and such a segment has
        // no length.
        if (ax == bx && ay == by)
            continue;
        dc->MoveTo(ax, ay);
        dc->LineTo(bx, by);
    }
    dc->SelectObject(oldPen);
}

// Evaluates each run once per pixel column, so the cost depends on the width of the plot and not
// on the number of points. The runs may be missing if smoothing was switched on after the view was
// built, so they are made here on demand.
void CRSGraphCurveView::DrawSmooth(CDC* dc) {
    if (m_runs.empty())
        BuildRuns();
    CPen pen = LinePen(dc);
    CPen* oldPen = dc->SelectObject(&pen);
    const SInnerRect clip = InnerRect();
    const bool logX = !m_xAxis->IsLinear();
    std::vector<POINT> kept;
    for (SRun& run : m_runs) {
        if (run.last <= run.first)
            continue;
        int from = m_xAxis->ValueToPixel(m_x[run.first]);
        int to = m_xAxis->ValueToPixel(m_x[run.last]);
        // A run with falling x, or an axis that runs backwards, gives the ends in reverse.
        if (from > to)
            std::swap(from, to);
        from = std::max(from, static_cast<int>(std::ceil(clip.left)));
        to = std::min(to, static_cast<int>(std::floor(clip.right)));
        kept.clear();
        for (int column = from; column <= to; ++column) {
            // PixelToValue answers the plain value, while the run's table was built from log10
            // coordinates, so x has to be converted before the lookup. The table's result is
            // already in the form that ValueToPixel takes.
            const double value = m_xAxis->PixelToValue(column);
            const double x = logX ? std::log10(value) : value;
            const int y = m_yAxis->ValueToPixel(run.table.Evaluate(x));
            if (y < clip.top || y > clip.bottom)
                continue;
            kept.push_back({column, y});
        }
        if (kept.size() >= 2)
            dc->Polyline(kept.data(), static_cast<int>(kept.size()));
    }
    dc->SelectObject(oldPen);
}

// Has two modes: a line curve with the override gets three marks along its length, and other
// curves get a marker at each point, unfilled ones first and filled ones after.
void CRSGraphCurveView::DrawMarkers(CDC* dc) const {
    const int half = MarkerHalfSize(dc);
    // Marked line curves draw their markers with the line's own pen.
    const bool lineMarks = m_override && m_curve->GetGraphType() == GRAPH_LINE;
    const int style =
        lineMarks ? CRSGraphOverlayView::PenStyle(static_cast<long>(m_curve->GetLineStyle())) : PS_SOLID;
    CPen pen(style, LineWidth(dc), m_curve->GetColor());
    CPen* oldPen = dc->SelectObject(&pen);
    // With the null brush closed shapes are drawn as outlines, so what lies behind shows through.
    CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
    const int left = std::min(m_left, m_right);
    const int right = std::max(m_left, m_right);
    const int top = std::min(m_top, m_bottom);
    const int bottom = std::max(m_top, m_bottom);
    const auto inside = [&](const POINT& p) {
        return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom;
    };
    const int n = GetPointCount();
    if (lineMarks) {
        // Marks at a quarter, half and three quarters of the points by index, not by distance: 10
        // points give 2, 5 and 7. Very short curves may repeat an index, and marks outside the
        // rectangle are dropped.
        for (int i : {n / 4, n / 2, 3 * n / 4}) {
            if (i < n && inside(PointPixel(i))) {
                const POINT p = PointPixel(i);
                DrawMarker(dc, m_overrideShape, p.x, p.y, half, half);
            }
        }
    } else {
        const int shape = m_curve->GetMarker();
        // Within one pass every marker is the same shape in the same solid colour, so a second
        // marker on a pixel that already carries one changes no pixel: dense curves put several
        // points on one pixel, and drawing each marker once there saves most of the drawing. The
        // markers of a pass are stamped: drawn once and copied to each place.
        const bool once = dc->GetROP2() == R2_COPYPEN;
        const CMarkerStamp stamp(shape, half);
        // Half the marker plus room for the pen's thickness around it: half size 4 and width 1
        // give 8.
        const int reach = half + 2 * LineWidth(dc) + 2;
        std::unordered_set<std::uint64_t> drawn;
        std::vector<POINT> centres;
        const auto pass = [&](BYTE filled) {
            // Cleared for each pass, so a filled marker is still drawn where an unfilled one
            // already stands.
            drawn.clear();
            centres.clear();
            for (int i = 0; i < n; ++i) {
                if (m_filled[static_cast<std::size_t>(i)] != filled)
                    continue;
                const POINT p = PointPixel(i);
                if (!inside(p))
                    continue;
                // x fills the upper 32 bits and y the lower ones. The cast to 32 bits without sign
                // comes first, because a negative y would otherwise spread its sign over the x
                // half.
                const std::uint64_t key =
                    (static_cast<std::uint64_t>(static_cast<std::uint32_t>(p.x)) << 32) |
                    static_cast<std::uint32_t>(p.y);
                if (once && !drawn.insert(key).second)
                    continue;
                centres.push_back(p);
            }
            dc->DrawStamped(centres.data(), static_cast<int>(centres.size()), reach, stamp);
        };
        pass(0);
        CBrush solid(m_curve->GetColor());
        CBrush* previous = dc->SelectObject(&solid);
        pass(1);
        // The brush must be deselected before it is destroyed at the end of this block.
        dc->SelectObject(previous);
    }
    if (oldBrush)
        dc->SelectObject(static_cast<CBrush*>(oldBrush));
    dc->SelectObject(oldPen);
}

// Draws each label beside its point in the curve's colour, skipping empty labels and points
// outside the rectangle. The text itself is not clipped here and may reach past the edge.
void CRSGraphCurveView::DrawLabels(CDC* dc) const {
    if (m_labels.empty() || m_labels.size() != m_x.size())
        return;
    ReportFontStyle font = m_curve->labelStyle;
    font.SelectInto(dc);
    const COLORREF oldColour = dc->SetTextColor(m_curve->GetColor());
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    const int gap = static_cast<int>(dc->GetTextExtent(u"A").cx) / 2;
    const int left = std::min(m_left, m_right);
    const int right = std::max(m_left, m_right);
    const int top = std::min(m_top, m_bottom);
    const int bottom = std::max(m_top, m_bottom);
    const int position = std::min<int>(m_curve->pointLabelPosition, 8);
    for (std::size_t i = 0; i < m_labels.size(); ++i) {
        const POINT p = PointPixel(static_cast<int>(i));
        if (p.x < left || p.x > right || p.y < top || p.y > bottom || m_labels[i].IsEmpty())
            continue;
        const CSize size = dc->GetTextExtent(m_labels[i].Value());
        // The nine positions form a grid read row by row: 0 is above left, 4 is centred on the
        // point, and 5 is column 2 and row 1, to the right at the same height.
        const int column = position % 3;
        const int row = position / 3;
        // For p.x = 100, a text 30 wide and a gap of 4, the text starts at 66, 85 or 104 for the
        // left, middle and right column.
        const int x = column == 0 ? p.x - size.cx - gap : (column == 1 ? p.x - size.cx / 2 : p.x + gap);
        const int y = row == 0 ? p.y - size.cy - gap : (row == 1 ? p.y - size.cy / 2 : p.y + gap);
        dc->TextOut(x, y, m_labels[i].Value());
    }
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
    font.RestoreFrom(dc);
}

// Measures with the font already selected in dc, so the same font must be selected when the entry
// is drawn. An empty name is measured as a blank, so that the entry still gets a height.
void CRSGraphCurveView::MeasureLegend(CDC* dc) {
    const CSize name = dc->GetTextExtent(m_curve->GetName().IsEmpty() ? std::u16string_view(u" ")
                                                                      : m_curve->GetName().Value());
    m_entryHeight = name.cy;
    m_sampleWidth = dc->GetTextExtent(u"XXXX").cx;
    // One and a half samples hold the sample and its spacing. With a sample width of 40 and a name
    // of 50 the entry is 110 wide: the sample ends at 30, the name runs from 40 to 90, and 20 are
    // left before the next entry.
    m_entryWidth = (m_curve->GetName().IsEmpty() ? 0 : static_cast<int>(name.cx)) + m_sampleWidth * 3 / 2;
    m_totalWidth = m_entryWidth;
    if (m_linked) {
        // The linked view is measured even when it is not in the legend, but only a flagged one
        // adds its width, which already includes the entries behind it.
        m_linked->MeasureLegend(dc);
        if (m_linked->GetCurve()->legendFlag)
            m_totalWidth += m_linked->m_totalWidth;
    }
}

// Uses the sizes stored by MeasureLegend and mirrors the choices of Draw, so a change in how a
// graph type is drawn belongs in both.
void CRSGraphCurveView::DrawLegendEntry(CDC* dc, int x, int y) {
    const COLORREF oldColour = dc->SetTextColor(m_curve->GetColor());
    dc->TextOut(x + m_sampleWidth, y, m_curve->GetName().Value());
    dc->SetTextColor(oldColour);
    const int sampleLeft = x;
    const int sampleRight = x + m_sampleWidth * 3 / 4;
    const int middle = y + m_entryHeight / 2;
    const BYTE type = m_curve->GetGraphType();
    if (type == GRAPH_HISTOGRAM) {
        CBrush brush;
        CreateBarBrush(brush);
        CPen pen(PS_SOLID, 1, m_curve->GetMarkerColor());
        CPen* oldPen = dc->SelectObject(&pen);
        CBrush* oldBrush = dc->SelectObject(&brush);
        // The bar sample leaves an eighth of the height free above and below: with height 16 it
        // runs from 2 to 14.
        dc->Rectangle(sampleLeft, y + m_entryHeight / 8, sampleRight, y + m_entryHeight * 7 / 8);
        dc->SelectObject(oldBrush);
        dc->SelectObject(oldPen);
    }
    if (type == GRAPH_LINE || type == GRAPH_LINE_POINTS) {
        CPen pen(CRSGraphOverlayView::PenStyle(static_cast<long>(m_curve->GetLineStyle())), LineWidth(dc),
                 m_curve->GetColor());
        CPen* oldPen = dc->SelectObject(&pen);
        dc->MoveTo(sampleLeft, middle);
        dc->LineTo(sampleRight, middle);
        dc->SelectObject(oldPen);
    }
    if (type == GRAPH_POINTS || type == GRAPH_LINE_POINTS || (type == GRAPH_LINE && m_override)) {
        // Sized from the font selected for the legend and not from the curve's label font, so the
        // sample can differ in size from the markers in the plot.
        const int half = std::max(1, static_cast<int>(dc->GetTextExtent(u"A").cx) / 2);
        CPen pen(PS_SOLID, LineWidth(dc), m_curve->GetColor());
        CPen* oldPen = dc->SelectObject(&pen);
        CGdiObject* oldBrush = dc->SelectStockObject(NULL_BRUSH);
        const int shape = type == GRAPH_LINE ? m_overrideShape : m_curve->GetMarker();
        DrawMarker(dc, shape, (sampleLeft + sampleRight) / 2, middle, half, half);
        if (oldBrush)
            dc->SelectObject(static_cast<CBrush*>(oldBrush));
        dc->SelectObject(oldPen);
    }
    // Placed just after this entry, under the same condition as in MeasureLegend; if the two
    // differed, the measured total would not fit what is drawn.
    if (m_linked && m_linked->GetCurve()->legendFlag)
        m_linked->DrawLegendEntry(dc, x + m_entryWidth, y);
}

// Writes the name, the axis captions and then a line per row. The values come straight from the
// columns and not from the mapped points, so rows that cannot be drawn appear too, and logarithmic
// axes change nothing.
void CRSGraphCurveView::WriteText(std::wostream& os) const {
    if (!IsNumbers(m_xColumn) || !IsNumbers(m_yColumn))
        return;
    os << m_curve->GetName() << L"\n";
    os << (m_xAxis ? m_xAxis->GetAxis()->caption : CStr()) << L"\t"
       << (m_yAxis ? m_yAxis->GetAxis()->caption : CStr()) << L"\n";
    const std::vector<double>& xs = m_xColumn->GetNumbers();
    const std::vector<double>& ys = m_yColumn->GetNumbers();
    const std::size_t count = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < count; ++i) {
        const CStr x = FormatG(xs[i]);
        // The x text padded to 16 characters, never less than one blank.
        const int pad = std::max(1, std::abs(16 - x.GetLength()));
        // For "0.5", 3 characters long, 13 blanks follow, then the tab and one more blank before
        // y.
        os << x << std::wstring(static_cast<std::size_t>(pad), L' ') << L"\t " << FormatG(ys[i]) << L"\n";
    }
    // Each linked curve follows as a block of its own after an empty line, whether it is visible
    // or not.
    if (m_linked) {
        os << L"\n";
        m_linked->WriteText(os);
    }
}
