/*
 * Shows one graph in a window, prints it and lets the operator zoom, read values and change
 * settings. BuildViews turns the model into view objects and finds the axis ranges, Relayout
 * measures them and places the plot, RenderBitmap draws into a kept bitmap, and PaintWindow copies
 * that and inverts crosshairs and zoom frame on top. A change of the model has to pass through
 * these steps in that order. In panel mode a visible curve gets a plot and axis views of its own,
 * with separate layout and drawing.
 */
#include "reportsys/gui/graph/ReportGraphWin.h"

#include "platform/window/Clipboard.h"
#include "platform/window/Menu.h"
#include "platform/window/MetaFileDC.h"
#include "platform/window/PageDC.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/LoadedPopupMenu.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/graph/RSGraphAxisDlg.h"
#include "reportsys/gui/graph/RSGraphCurveDlg.h"
#include "reportsys/gui/graph/RSGraphLegendDlg.h"
#include "reportsys/gui/graph/RSGraphTitleDlg.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportTextData.h"
#include "reportsys/style/CurveDefaults.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {

constexpr int kPanelGap = 15;
constexpr int kPanelTop = 5;
// This minimum wins over fitting the window: ten curves in a height of 600 would get 41 each, get
// 80 instead and run past the bottom edge.
constexpr int kMinPanelHeight = 80;

bool IsNumbers(const CDataSetColumn* column) {
    return column && column->GetKind() == CDataSetColumn::kNumbers;
}

// Direction of the 3 % widening for point labels by label position.
constexpr int kLabelHorizontal[9] = {-1, 0, 1, -1, 0, 1, -1, 0, 1};
// The positions run in rows of three: 0 widens towards lower x and higher y, 4 not at all, 8
// towards higher x and lower y.
constexpr int kLabelVertical[9] = {1, 1, 1, 0, 0, 0, -1, -1, -1};

// Collects a range: the first one found replaces the start values, later ones widen them.
struct SRange {
    // These stand as the result when nothing is added, so the creator must fill them in.
    double low;
    double high;
    bool found = false;
    void Add(double lo, double hi) {
        // A pair with one bad end is dropped whole, so a NaN can never get into the range.
        if (!std::isfinite(lo) || !std::isfinite(hi))
            return;
        if (!found) {
            low = lo;
            high = hi;
            found = true;
            return;
        }
        low = std::min(low, lo);
        high = std::max(high, hi);
    }
};

// NaN and infinity have no place on an axis, and a logarithmic one cannot show zero or negative
// values either.
bool Usable(double value, bool logarithmic) {
    return std::isfinite(value) && (!logarithmic || value > 0);
}

// The extremes of a number column an axis can show.
bool Extremes(const CDataSetColumn* column, bool logarithmic, double& low, double& high) {
    if (!IsNumbers(column))
        return false;
    // Until a usable value turns up, low and high stay as the caller left them; false tells the
    // caller not to read them.
    bool any = false;
    for (double value : column->GetNumbers()) {
        if (!Usable(value, logarithmic))
            continue;
        low = any ? std::min(low, value) : value;
        high = any ? std::max(high, value) : value;
        any = true;
    }
    return any;
}

// The macros keep the sign: a point left of or above the client area has negative coordinates,
// which LOWORD and HIWORD would turn into large positive ones.
POINT PointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

CReportGraphWin::CReportGraphWin() : CReportDataItemViewBase(this) {}

CReportGraphWin::~CReportGraphWin() {
    // The window goes first, so that no message reaches a half-destroyed object.
    if (GetSafeHwnd())
        DestroyWindow();
    // A bitmap cannot be deleted while it is selected into a device context, so the original one
    // goes back in before the members are destroyed.
    if (m_previousBitmap)
        m_memory.SelectObject(m_previousBitmap);
    Detach();
}

// The kind check is what makes the static_cast valid; an item of another kind gives null, as does
// no item.
CReportGraphData* CReportGraphWin::GetGraph() const {
    CReportDataItemBase* item = GetItem();
    return item && item->GetKind() == REPORT_ITEM_GRAPH ? static_cast<CReportGraphData*>(item) : nullptr;
}

// The base class must take the item first, because GetGraph reads it from there.
void CReportGraphWin::Attach(CReportDataItemBase* item) {
    CReportDataItemViewBase::Attach(item);
    m_graph = GetGraph();
    BuildViews(true);
}

void CReportGraphWin::Detach() {
    CReportDataItemViewBase::Detach();
    m_graph = nullptr;
}

// A graph has no natural size and fills whatever space it is offered.
void CReportGraphWin::GetSize(int& width, int& height, SIZE available) {
    width = available.cx;
    height = available.cy;
}

// ---------------------------------------------------------------------------------------------
// Views

CRSGraphAxisView* CReportGraphWin::FindOrMakeAxisView(DWORD axisId,
                                                      std::vector<std::shared_ptr<CRSGraphAxisView>>* own) {
    // Null means no graph or an axis id the graph does not know. Callers have to expect it.
    if (!m_graph)
        return nullptr;
    CRSGraphAxisData* axis = m_graph->FindAxis(axisId);
    if (!axis)
        return nullptr;
    // In stacked-panel mode a curve's axes are its own; otherwise one view serves every user.
    const std::vector<std::shared_ptr<CRSGraphAxisView>>& pool = own ? *own : m_axisViews;
    for (const auto& view : pool) {
        if (view->GetAxis() == axis)
            return view.get();
    }
    auto view = std::make_shared<CRSGraphAxisView>(axis);
    // The readouts are drawn over the kept bitmap.
    view->SetReadoutsWithAxis(false);
    // The view goes into m_axisViews in panel mode too, so ranges and cursor readouts reach it;
    // own only narrows the search. The returned pointer holds until BuildViews clears the list.
    m_axisViews.push_back(view);
    if (own)
        own->push_back(view);
    return view.get();
}

// Makes all views anew from the model. Pointers to curve, axis or panel views taken before this
// call must not be used after it. With computeRanges false the axes get no new data range here.
void CReportGraphWin::BuildViews(bool computeRanges) {
    // A refresh usually changes few curves: the new view of the curve at the same place takes
    // over the points of the old one when they come from the same values.
    std::vector<std::shared_ptr<CRSGraphCurveView>> previous = std::move(m_curveViews);
    m_curveViews.clear();
    m_panels.clear();
    m_overlayViews.clear();
    m_surfaceView.reset();
    m_titleView.reset();
    m_legendView.reset();
    // Points into m_axisViews, so the two have to be cleared together.
    m_depthAxis = nullptr;
    m_axisViews.clear();
    m_bitmapValid = false;
    if (!m_graph)
        return;
    const bool panels = IsPanelMode();
    for (int i = 0; i < m_graph->GetCurveCount(); ++i) {
        CRSGraphCurveData* curve = m_graph->GetCurve(i);
        // A hidden curve gets no view, and an axis that nothing else uses gets none either.
        if (!curve || !curve->IsVisible())
            continue;
        // Fresh for each curve, so in panel mode two curves on the same axis id get two axis
        // views, which can be placed in different panels.
        std::vector<std::shared_ptr<CRSGraphAxisView>> own;
        auto* pool = panels ? &own : nullptr;
        CRSGraphAxisView* x = FindOrMakeAxisView(curve->GetSlot(CURVE_SLOT_X).axisId, pool);
        CRSGraphAxisView* y = FindOrMakeAxisView(curve->GetSlot(CURVE_SLOT_Y).axisId, pool);
        // Lets the curve view look up the axes of its other slots in the same pool. In panel mode
        // it holds the address of own, so it is valid only during this pass of the loop.
        const CRSGraphCurveView::AxisResolver resolver = [this, pool](DWORD id) {
            return FindOrMakeAxisView(id, pool);
        };
        // Counts visible curves, not places in the graph: after the first of three is hidden, the
        // new first view is offered the points of the old first one.
        const std::size_t place = m_curveViews.size();
        // A view someone else still holds keeps its points.
        CRSGraphCurveView* before =
            place < previous.size() && previous[place].use_count() == 1 ? previous[place].get() : nullptr;
        auto view = std::make_shared<CRSGraphCurveView>(curve, x, y, resolver, before);
        m_curveViews.push_back(view);
        if (panels) {
            auto panel = std::make_shared<SPanel>();
            panel->curve = view;
            m_panels.push_back(panel);
        }
    }
    CRSGraphSurfaceData* surface = m_graph->GetSurface();
    // One column makes no surface; at least two are needed.
    if (surface && surface->GetColumnCount() > 1) {
        CRSGraphAxisView* x = FindOrMakeAxisView(surface->xAxisId, nullptr);
        CRSGraphAxisView* y = FindOrMakeAxisView(surface->yAxisId, nullptr);
        m_depthAxis = FindOrMakeAxisView(surface->depthAxisId, nullptr);
        if (x && y && m_depthAxis)
            m_surfaceView = std::make_unique<CRSGraphSurfaceView>(surface, x, y, m_depthAxis);
    }
    for (const auto& overlay : m_graph->GetOverlays()) {
        if (!overlay->visible)
            continue;
        CRSGraphAxisView* x = FindOrMakeAxisView(static_cast<DWORD>(overlay->xAxisId), nullptr);
        CRSGraphAxisView* y = FindOrMakeAxisView(static_cast<DWORD>(overlay->yAxisId), nullptr);
        m_overlayViews.push_back(std::make_shared<CRSGraphOverlayView>(overlay.get(), x, y));
    }
    m_titleView = std::make_unique<CRSGraphTitleView>(m_graph->GetTitleItem(), m_graph->GetSubtitleItem());
    // The legend gets the address of the list, not a copy, so m_curveViews must stay the same
    // object while the legend lives.
    m_legendView = std::make_unique<CRSGraphLegendView>(&m_graph->legend, &m_curveViews);
    if (!panels) {
        // Axes stack in the graph's list order.
        const auto& axes = m_graph->GetAxes();
        const auto order = [&axes](const std::shared_ptr<CRSGraphAxisView>& view) {
            return std::find_if(axes.begin(), axes.end(),
                                [&view](const auto& axis) { return axis.get() == view->GetAxis(); }) -
                   axes.begin();
        };
        // Views arise in the order in which the curves ask for them. Without this sort, reordering
        // the curves would also swap the axes beside the plot.
        std::stable_sort(m_axisViews.begin(), m_axisViews.end(),
                         [&order](const auto& a, const auto& b) { return order(a) < order(b); });
    }
    if (!computeRanges)
        return;
    for (const auto& view : m_axisViews)
        ComputeRange(view.get());
}

// Hook for derived windows with lines of their own to keep in view. When it returns true,
// ComputeRange adds the pair to the range.
bool CReportGraphWin::GetExtraAxisRange(CRSGraphAxisView* /*axis*/, double& /*low*/, double& /*high*/) {
    return false;
}

// Collects what the axis has to show: the extra range, the curves with their linked ones, the
// surface and constant overlays. It reads the model rather than the curve views, but runs after
// the surface view is made, as it tests for it.
void CReportGraphWin::ComputeRange(CRSGraphAxisView* view) {
    CRSGraphAxisData* axis = view->GetAxis();
    const bool logarithmic = !view->IsLinear();
    // The result when no data is found: 0 to 1 on a linear axis, and the single value 1 on a
    // logarithmic one, where 0 is impossible.
    SRange range{logarithmic ? 1.0 : 0.0, 1.0};
    double low = 0;
    double high = 0;
    if (GetExtraAxisRange(view, low, high))
        range.Add(low, high);
    for (int i = 0; i < m_graph->GetCurveCount(); ++i) {
        CRSGraphCurveData* first = m_graph->GetCurve(i);
        if (!first || !first->IsVisible())
            continue;
        // Linked curves follow the visibility of the first in the chain; their own is not asked.
        for (CRSGraphCurveData* curve = first; curve; curve = curve->GetLinkedCurve()) {
            const CDataSetColumn* labels = curve->GetColumn(CURVE_SLOT_LABELS);
            const bool showsLabels = labels && labels->GetKind() == CDataSetColumn::kTexts;
            // Keeps the index within the nine entries of the tables.
            const int position = std::min<int>(curve->pointLabelPosition, 8);
            const int direction =
                view->IsHorizontal() ? kLabelHorizontal[position] : kLabelVertical[position];
            const auto widen = [&](double value) {
                if (!showsLabels)
                    return value;
                // The sign makes the shift go the same way for negative values: with direction 1,
                // 200 becomes 206 and -200 becomes -194. Zero stays where it is.
                const double sign = value > 0 ? 1.0 : (value < 0 ? -1.0 : 0.0);
                return value * (1 + 0.03 * sign * direction);
            };
            for (int slot : {CURVE_SLOT_X, CURVE_SLOT_Y, CURVE_SLOT_Z, CURVE_SLOT_FILL}) {
                const SCurveColumnSlot& info = curve->GetSlot(slot);
                // A curve can have its slots on different axes, so a slot counts just for the axis
                // it names.
                if (!info.used || info.axisId != axis->id || !IsNumbers(info.column))
                    continue;
                const std::vector<double>& values = info.column->GetNumbers();
                const CDataSetColumn* xColumn = curve->GetColumn(CURVE_SLOT_X);
                // A y value counts only where its x value is in the shown x range, so an automatic
                // y axis fits the visible part of the curve and not the whole of it.
                const bool filterByX = slot == CURVE_SLOT_Y && IsNumbers(xColumn);
                double xLow = 0;
                double xHigh = 0;
                if (filterByX) {
                    const CRSGraphAxisData* xAxis = m_graph->FindAxis(curve->GetSlot(CURVE_SLOT_X).axisId);
                    const bool xLog = xAxis && !xAxis->linear;
                    double ownLow = 0;
                    double ownHigh = 0;
                    if (!Extremes(xColumn, xLog, ownLow, ownHigh)) {
                        // No usable x value: the interval 0 to -1 is empty, so no y value passes
                        // unless manual limits replace these ends.
                        ownLow = 0;
                        ownHigh = -1;
                    }
                    // The two ends are chosen apart: with a manual minimum of 10 and an automatic
                    // maximum over x values 1 to 50, the y values at x from 10 to 50 count.
                    xLow = xAxis && !xAxis->autoMinimum ? xAxis->manualMinimum : ownLow;
                    xHigh = xAxis && !xAxis->autoMaximum ? xAxis->manualMaximum : ownHigh;
                }
                for (std::size_t k = 0; k < values.size(); ++k) {
                    if (!Usable(values[k], logarithmic))
                        continue;
                    if (filterByX) {
                        const std::vector<double>& xs = xColumn->GetNumbers();
                        // A y value without an x partner is left out. The comparison is written so
                        // that a NaN in x fails it as well.
                        if (k >= xs.size() || !(xs[k] >= xLow && xs[k] <= xHigh))
                            continue;
                    }
                    const double value = widen(values[k]);
                    range.Add(value, value);
                }
            }
        }
    }
    if (CRSGraphSurfaceData* surface = m_graph->GetSurface(); surface && m_surfaceView) {
        if (surface->xAxisId == axis->id && Extremes(surface->xColumn, logarithmic, low, high))
            range.Add(low, high);
        if (surface->yAxisId == axis->id) {
            for (const CDataSetColumn* column : surface->columns) {
                if (Extremes(column, logarithmic, low, high))
                    range.Add(low, high);
            }
        }
        if (surface->depthAxisId == axis->id) {
            // The depth range replaces whatever was found.
            range.found = false;
            if (surface->depthColumn) {
                if (Extremes(surface->depthColumn, logarithmic, low, high))
                    range.Add(low, high);
            } else {
                // Without a depth column the columns lie at depths 1, 2, 3 and so on, so five
                // columns give the range 1 to 5.
                range.Add(1, surface->GetColumnCount());
            }
        }
    }
    for (const auto& overlay : m_graph->GetOverlays()) {
        if (!overlay->visible || overlay->kind != 0 || static_cast<DWORD>(overlay->yAxisId) != axis->id)
            continue;
        const CPolynomial& function = overlay->function;
        // A constant function has one y value that can be kept in view; a sloped or curved one
        // would need an x range to have limits, so it does not affect the axis.
        if (function.GetDegree() < 2 && function.GetCoefficient(1) == 0) {
            const double constant = function.GetCoefficient(0);
            if (Usable(constant, logarithmic))
                range.Add(constant, constant);
        }
    }
    // While ranges are frozen the result is dropped, so an axis does not move under a drag in
    // progress.
    if (!m_freezeRanges)
        view->SetDataRange(range.low, range.high);
}

// ---------------------------------------------------------------------------------------------
// Layout

CRSGraphAxisView* CReportGraphWin::FirstAxisAt(BYTE position) const {
    // Takes the first match in the order of m_axisViews and does not ask whether the axis is
    // visible.
    for (const auto& view : m_axisViews) {
        if (view->GetAxis()->position == position)
            return view.get();
    }
    return nullptr;
}

// Gives each visible axis its distance from the plot edge and returns the total per side. Two left
// axes 40 and 30 thick get offsets 0 and 40 and leave leftStack at 70. The right and top sides can
// start further out to leave room for the depth axis.
void CReportGraphWin::StackAxes(int rightStart, int topStart, int& leftStack, int& rightStack, int& topStack,
                                int& bottomStack) {
    leftStack = 0;
    rightStack = rightStart;
    topStack = topStart;
    bottomStack = 0;
    for (const auto& view : m_axisViews) {
        if (!view->GetAxis()->IsVisible())
            continue;
        int* stack = nullptr;
        switch (view->GetAxis()->position) {
        case GRAPH_AXIS_BOTTOM:
            stack = &bottomStack;
            break;
        case GRAPH_AXIS_TOP:
            stack = &topStack;
            break;
        case GRAPH_AXIS_LEFT:
            stack = &leftStack;
            break;
        case GRAPH_AXIS_RIGHT:
            stack = &rightStack;
            break;
        default:
            // Depth axes are not stacked; the start values already hold their space.
            continue;
        }
        view->SetStackingOffset(*stack);
        *stack += view->GetThickness();
    }
}

// Shares out rect: title, axes, depth axis and legend take margins, and the plot gets the rest.
// Afterwards the axes are stacked and the legend is placed. The results stay in members until the
// next layout, and DrawGraph depends on them.
void CReportGraphWin::CalcLayout(CDC* dc, const CRect& rect) {
    m_bitmapValid = false;
    if (!m_titleView || !m_legendView)
        return;
    const int width = rect.Width();
    const int height = rect.Height();
    // Plot size and axis sizes affect each other, so the axes are measured again after the plot
    // has been set. Only the last pass hands true to SetPlotRect.
    for (int pass = 0; pass < 3; ++pass) {
        m_titleView->Measure(dc);
        for (const auto& view : m_axisViews)
            view->Measure(dc, width, height);
        int bottom = 0;
        int top = 0;
        int left = 0;
        int right = 0;
        for (const auto& view : m_axisViews) {
            if (!view->GetAxis()->IsVisible())
                continue;
            switch (view->GetAxis()->position) {
            case GRAPH_AXIS_BOTTOM:
                bottom += view->GetThickness();
                break;
            case GRAPH_AXIS_TOP:
                top += view->GetThickness();
                break;
            case GRAPH_AXIS_LEFT:
                left += view->GetThickness();
                break;
            case GRAPH_AXIS_RIGHT:
                right += view->GetThickness();
                break;
            default:
                break;
            }
        }
        for (const auto& view : m_axisViews) {
            if (!view->GetAxis()->IsVisible() || view->GetAxis()->position >= GRAPH_AXIS_DEPTH)
                continue;
            if (view->IsHorizontal()) {
                // End labels share the margin with the axes on that side, so the larger need
                // counts and not the sum: an overhang of 12 beside a left axis 30 thick leaves 30,
                // without that axis it takes 12.
                left = std::max(left, view->GetLowOverhang());
                right = std::max(right, view->GetHighOverhang());
            } else {
                bottom = std::max(bottom, view->GetLowOverhang());
                top = std::max(top, view->GetHighOverhang());
            }
        }
        top += m_titleView->GetHeight();
        // The depth axis runs up and to the right of the front plot, so its projection takes space
        // on those two sides.
        if (m_depthAxis) {
            top += m_depthAxis->GetDepthProjectionY();
            right += m_depthAxis->GetThickness() + m_depthAxis->GetDepthProjectionX();
        }
        // The legend is measured last, because it is told the space that title and axes leave
        // over. Then its own side shrinks the plot further.
        m_legendView->Measure(dc, width - left - right, height - top - bottom);
        switch (m_legendView->GetPosition()) {
        case LEGEND_TOP:
        case LEGEND_TOP2:
            top += m_legendView->GetHeight();
            break;
        case LEGEND_LEFT:
            left += m_legendView->GetWidth();
            break;
        case LEGEND_RIGHT:
            right += m_legendView->GetWidth();
            break;
        case LEGEND_BOTTOM:
            bottom += m_legendView->GetHeight();
            break;
        default:
            break;
        }
        m_plotLeft = rect.left + left;
        // Keeps the plot at least one unit wide, and below one unit high, however small the window
        // is; otherwise its edges could cross.
        m_plotRight = std::max(m_plotLeft + 1, static_cast<int>(rect.right) - right);
        m_plotTop = rect.top + top;
        m_plotBottom = std::max(m_plotTop + 1, static_cast<int>(rect.bottom) - bottom);
        m_titleView->SetRect(m_plotLeft, m_plotBottom, m_plotRight, m_plotTop);
        for (const auto& view : m_curveViews)
            view->SetRect(m_plotLeft, m_plotBottom, m_plotRight, m_plotTop);
        for (const auto& view : m_overlayViews)
            view->SetRect(m_plotLeft, m_plotBottom, m_plotRight, m_plotTop);
        for (const auto& view : m_axisViews)
            view->SetPlotRect(m_plotLeft, m_plotBottom, m_plotRight, m_plotTop, pass == 2);
        if (m_surfaceView)
            m_surfaceView->SetRect(m_plotLeft, m_plotBottom, m_plotRight, m_plotTop);
    }
    const int depthRight = m_depthAxis ? m_depthAxis->GetThickness() + m_depthAxis->GetDepthProjectionX() : 0;
    const int depthTop = m_depthAxis ? m_depthAxis->GetDepthProjectionY() : 0;
    int leftStack = 0;
    int rightStack = 0;
    int topStack = 0;
    int bottomStack = 0;
    // Offsets are set after the last pass, when the thicknesses are final.
    StackAxes(depthRight, depthTop, leftStack, rightStack, topStack, bottomStack);
    const int legendWidth = m_legendView->GetWidth();
    switch (m_legendView->GetPosition()) {
    case LEGEND_LEFT:
        m_legendX = m_plotLeft - (leftStack + legendWidth);
        m_legendY = m_plotTop;
        break;
    case LEGEND_RIGHT:
        m_legendX = m_plotRight + rightStack + legendWidth;
        m_legendY = m_plotTop;
        break;
    case LEGEND_TOP:
    case LEGEND_TOP2:
        m_legendX = m_plotLeft;
        m_legendY = m_plotTop - topStack;
        // The legend now counts as part of the stack, which lifts the title above it.
        topStack += m_legendView->GetHeight();
        break;
    case LEGEND_BOTTOM:
        // Centred over the plot together with its side axes: plot 100 to 500, left stack 60, right
        // stack 0 and a legend 140 wide give (0 + 500 + 100 - 140 - 60) / 2 = 200, so the legend's
        // middle is 270, halfway between 40 and 500.
        m_legendX = (rightStack + m_plotRight + m_plotLeft - legendWidth - leftStack) / 2;
        m_legendY = m_plotBottom + bottomStack;
        break;
    default:
        m_legendX = m_plotLeft;
        m_legendY = m_plotTop;
        break;
    }
    // Draw hands this to the title view, which stands above everything stacked on the plot.
    m_topStack = topStack;
}

// Places the panels below each other from the origin 0, 0, all with the same height and the same
// left and right edges.
void CReportGraphWin::CalcPanelLayout(CDC* dc, int width, int height) {
    m_bitmapValid = false;
    if (!m_graph)
        return;
    const int n = std::max(1, m_graph->GetCurveCount());
    // Hidden curves count in n too, so the panels keep their height when a curve is hidden. Three
    // curves in a height of 600 get (600 - 45 - 40) / 3 = 171 each.
    const int h = std::max(kMinPanelHeight, (height - kPanelGap * n - 40) / n);
    int widestLeft = 0;
    int widestOverhang = 0;
    for (const auto& panel : m_panels) {
        CRSGraphAxisView* x = panel->curve->GetXAxis();
        CRSGraphAxisView* y = panel->curve->GetYAxis();
        if (x)
            x->Measure(dc, width - 5, h);
        if (y)
            y->Measure(dc, width - 5, h);
        if (y && y->GetAxis()->position == GRAPH_AXIS_LEFT)
            widestLeft = std::max(widestLeft, y->GetThickness());
        if (x && x->GetAxis()->position == GRAPH_AXIS_BOTTOM)
            widestOverhang = std::max(widestOverhang, x->GetHighOverhang());
    }
    // The widest left axis sets the edge for all panels, so that equal x positions line up from
    // panel to panel.
    m_panelLeft = std::max(1, 5 + widestLeft);
    m_panelRight = width - widestOverhang;
    m_panelFirstTop = kPanelTop;
    int top = kPanelTop;
    m_panelLastBottom = top;
    for (const auto& panel : m_panels) {
        panel->left = m_panelLeft;
        panel->top = top;
        panel->right = m_panelRight;
        panel->bottom = top + h;
        panel->curve->SetRect(panel->left, panel->bottom, panel->right, panel->top);
        for (CRSGraphAxisView* axis : {panel->curve->GetXAxis(), panel->curve->GetYAxis()}) {
            if (axis)
                axis->SetPlotRect(panel->left, panel->bottom, panel->right, panel->top, false);
        }
        m_panelLastBottom = panel->bottom;
        top += h + kPanelGap;
    }
    m_panelBottom = m_panelLastBottom;
    // Outside the panel code the plot rectangle then means the whole column of panels, from the
    // top of the first to the bottom of the last.
    m_plotLeft = m_panelLeft;
    m_plotRight = m_panelRight;
    m_plotTop = m_panelFirstTop;
    m_plotBottom = m_panelLastBottom;
    // With no panel chosen yet, the top one becomes active; SetPanelMode empties the rectangle to
    // get this.
    if (m_activePanel.IsRectEmpty() && !m_panels.empty())
        m_activePanel = CRect(m_panels[0]->left, m_panels[0]->top, m_panels[0]->right, m_panels[0]->bottom);
}

// Lays the graph out for the current client size. Crosshairs go first, because their pixels belong
// to the old plot. Without a window the last known size is used, so a layout is possible before
// the window exists.
void CReportGraphWin::Relayout() {
    HideCrosshairs();
    CRect client(0, 0, m_clientWidth, m_clientHeight);
    if (GetSafeHwnd()) {
        GetClientRect(&client);
        m_clientWidth = client.Width();
        m_clientHeight = client.Height();
    }
    // A memory device context is enough, as the layout measures text and draws nothing.
    CDC screen;
    screen.CreateCompatibleDC(nullptr);
    if (IsPanelMode())
        CalcPanelLayout(&screen, client.Width(), client.Height());
    else
        CalcLayout(&screen, client);
    m_bitmapValid = false;
}

void CReportGraphWin::SetPanelMode(bool on) {
    if ((m_panelMode != 0) == on)
        return;
    m_panelMode = on ? 1 : 0;
    m_activePanel = CRect();
    // The two modes share axis views differently, so switching needs new views and not just a new
    // layout.
    BuildViews(true);
    Relayout();
    Repaint();
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CReportGraphWin::MarkerOverride(CDC* dc) {
    // Clears what an earlier printout set, before any of the early returns, so that the screen
    // shows the curves' own markers again.
    for (const auto& view : m_curveViews)
        view->SetMarkerOverride(false, 0);
    if (dc->GetDeviceCaps(TECHNOLOGY) != DT_RASPRINTER)
        return;
    const int colours = dc->GetDeviceCaps(NUMCOLORS);
    // Black-and-white printers report 2 colours or fewer. A device with more than 8 bits per pixel
    // reports -1, hence the test for negative values.
    if (colours < 0 || colours > 2)
        return;
    std::vector<CRSGraphCurveView*> lines;
    for (const auto& view : m_curveViews) {
        if (view->GetCurve()->GetGraphType() == GRAPH_LINE)
            lines.push_back(view.get());
    }
    // A single line needs no marker to be told from others.
    if (lines.size() < 2)
        return;
    bool used[CRSGraphCurveView::kMarkerShapes] = {};
    // Shapes the point curves show already are taken, so a line does not get the same one.
    for (const auto& view : m_curveViews) {
        const BYTE type = view->GetCurve()->GetGraphType();
        if ((type == GRAPH_POINTS || type == GRAPH_LINE_POINTS) && view->GetCurve()->GetMarker() < 10)
            used[view->GetCurve()->GetMarker()] = true;
    }
    for (CRSGraphCurveView* view : lines) {
        BYTE shape = 0;
        if (view->GetCurve()->GetMarker() == CRSGraphCurveView::kNoMarker) {
            shape = CRSGraphCurveView::kNoMarker;
        } else {
            // The first free shape, or 0 when none is left: with shapes 0 and 2 taken by point
            // curves, two lines get 1 and 3.
            const auto* free = std::find(std::begin(used), std::end(used), false);
            shape = free == std::end(used) ? 0 : static_cast<BYTE>(free - std::begin(used));
            used[shape] = true;
        }
        view->SetMarkerOverride(true, shape);
    }
}

// With a depth axis the frame is a box and is drawn in two calls: the first face before the
// curves, the last face after them. Without one the first call draws nothing and the second draws
// a plain rectangle.
void CReportGraphWin::DrawFrame(CDC* dc, bool firstFace) const {
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    CPen pen(PS_SOLID, std::max<int>(1, defaults.frameWidth), m_graph ? m_graph->frameColour : 0);
    CPen* oldPen = dc->SelectObject(&pen);
    if (!m_depthAxis) {
        if (!firstFace) {
            const POINT box[5] = {{m_plotLeft, m_plotTop},
                                  {m_plotRight, m_plotTop},
                                  {m_plotRight, m_plotBottom},
                                  {m_plotLeft, m_plotBottom},
                                  {m_plotLeft, m_plotTop}};
            dc->Polyline(box, 5);
        }
        dc->SelectObject(oldPen);
        return;
    }
    const auto offsets = [this](double value, int& dx, int& dy) {
        // Like the other axis mappings, the depth offsets expect the logarithm on a logarithmic
        // scale.
        const double mapped = m_depthAxis->IsLinear() ? value : std::log10(value);
        dx = m_depthAxis->DepthOffsetX(mapped);
        dy = m_depthAxis->DepthOffsetY(mapped);
    };
    int minX = 0;
    int minY = 0;
    int maxX = 0;
    int maxY = 0;
    offsets(m_depthAxis->GetDisplayedMinimum(), minX, minY);
    offsets(m_depthAxis->GetDisplayedMaximum(), maxX, maxY);
    // The first face lies at the minimum depth, the last one at the maximum; both are the plot
    // rectangle moved by that offset.
    const int fx = firstFace ? minX : maxX;
    const int fy = firstFace ? minY : maxY;
    const POINT box[5] = {{m_plotLeft + fx, m_plotTop + fy},
                          {m_plotRight + fx, m_plotTop + fy},
                          {m_plotRight + fx, m_plotBottom + fy},
                          {m_plotLeft + fx, m_plotBottom + fy},
                          {m_plotLeft + fx, m_plotTop + fy}};
    dc->Polyline(box, 5);
    // The edges joining the faces: the left ones with the first face, the right ones with the last.
    const int edgeX = firstFace ? m_plotLeft : m_plotRight;
    for (int y : {m_plotTop, m_plotBottom}) {
        dc->MoveTo(edgeX + minX, y + minY);
        dc->LineTo(edgeX + maxX, y + maxY);
    }
    dc->SelectObject(oldPen);
}

// Draws in the layout that CalcLayout or CalcPanelLayout left behind, so one of them must have run
// for the same area. Later parts cover earlier ones: axes and grid lie under the curves, the
// legend and the closing frame on top.
void CReportGraphWin::DrawGraph(CDC* dc) {
    if (!m_graph || !m_titleView)
        return;
    if (IsPanelMode()) {
        DrawPanels(dc);
        return;
    }
    // Text and dashed lines would otherwise fill their background and wipe out what lies beneath
    // them.
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    MarkerOverride(dc);
    for (const auto& view : m_axisViews) {
        view->DrawAxis(dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, true);
        view->DrawGrid(dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge);
    }
    if (m_depthAxis)
        m_depthAxis->DrawDepthAxis(dc);
    m_titleView->Draw(dc, m_topStack);
    if (m_depthAxis)
        DrawFrame(dc, true);
    // The curve drawn last lies on top, so the reverse order puts the first curve in front.
    if (m_firstToLast) {
        for (const auto& view : m_curveViews)
            view->Draw(dc);
    } else {
        for (auto it = m_curveViews.rbegin(); it != m_curveViews.rend(); ++it)
            (*it)->Draw(dc);
    }
    for (const auto& view : m_overlayViews)
        view->Draw(dc);
    if (m_surfaceView)
        m_surfaceView->Draw(dc);
    m_legendView->Draw(dc, m_legendX, m_legendY);
    DrawFrame(dc, false);
    dc->SetBkMode(oldMode);
}

// Each panel draws its axes, grid, curve and frame. Title, legend, overlays and surface are left
// out in this mode.
void CReportGraphWin::DrawPanels(CDC* dc) {
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    CPen frame(PS_SOLID, std::max<int>(1, defaults.frameWidth), m_graph->frameColour);
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        const SPanel& panel = *m_panels[i];
        panel.curve->SetMarkerOverride(false, 0);
        CRSGraphAxisView* x = panel.curve->GetXAxis();
        CRSGraphAxisView* y = panel.curve->GetYAxis();
        if (x) {
            // Only the lowest panel names its x axis.
            CStr caption;
            const bool lowest = i + 1 == m_panels.size();
            // The caption is taken out of the model itself while the axis is drawn. The second
            // swap must always follow, or the axis would lose its caption for good.
            if (!lowest)
                std::swap(caption, x->GetAxis()->caption);
            x->DrawAxis(dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, true);
            x->DrawGrid(dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge);
            if (!lowest)
                std::swap(caption, x->GetAxis()->caption);
        }
        if (y) {
            y->DrawAxis(dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge, true);
            y->DrawGrid(dc, CRSGraphAxisView::kAtPlotEdge, CRSGraphAxisView::kAtPlotEdge);
        }
        panel.curve->Draw(dc);
        CPen* oldPen = dc->SelectObject(&frame);
        const POINT box[5] = {{panel.left, panel.top},
                              {panel.right, panel.top},
                              {panel.right, panel.bottom},
                              {panel.left, panel.bottom},
                              {panel.left, panel.top}};
        dc->Polyline(box, 5);
        dc->SelectObject(oldPen);
    }
    dc->SetBkMode(oldMode);
}

CRect CReportGraphWin::Draw(CDC* dc, int page, const RECT& /*area*/) {
    // An item without a part on this page draws nothing and returns an empty rectangle.
    const SPageSegment* segment = FindSegment(page);
    if (!segment || !m_graph)
        return {};
    const CRect rect(segment->rect);
    // Printing lays the graph out for the page; the screen gets its own layout back afterwards.
    if (IsPanelMode()) {
        // The panel layout starts at 0, 0, so the origin is moved to the item's place on the page.
        // The other layout takes the rectangle as it is and needs no shift.
        const CPoint origin = dc->SetViewportOrg(rect.left, rect.top);
        CalcPanelLayout(dc, rect.Width(), rect.Height());
        DrawGraph(dc);
        dc->SetViewportOrg(origin.x, origin.y);
    } else {
        CalcLayout(dc, rect);
        DrawGraph(dc);
    }
    if (GetSafeHwnd())
        Relayout();
    return rect;
}

void CReportGraphWin::WriteText(std::wostream& os) {
    if (!m_graph)
        return;
    const CReportTextData* title = m_graph->GetTitleItem();
    const CReportTextData* subtitle = m_graph->GetSubtitleItem();
    os << (title ? title->GetText() : CStr()) << L"\n"
       << (subtitle ? subtitle->GetText() : CStr()) << L"\n\n";
    WriteViewTexts(os);
}

// Like WriteText, but without the subtitle line. Without a graph the text is empty.
std::wstring CReportGraphWin::ClipboardText() const {
    std::wostringstream os;
    if (!m_graph)
        return {};
    const CReportTextData* title = m_graph->GetTitleItem();
    os << (title ? title->GetText() : CStr()) << L"\n\n";
    WriteViewTexts(os);
    return os.str();
}

void CReportGraphWin::WriteViewTexts(std::wostream& os) const {
    for (const auto& view : m_curveViews) {
        view->WriteText(os);
        os << L"\n";
    }
    if (m_surfaceView)
        m_surfaceView->WriteText(os);
    os << L"\n";
}

bool CReportGraphWin::CopyText() {
    const std::wstring text = ClipboardText();
    NPlatform::SetClipboardText(std::u16string(text.begin(), text.end()));
    return true;
}

// Replays the current layout into a metafile with the bounds of the client area, so no new layout
// is needed. A picture that cannot be created or closed gives false and leaves the clipboard as it
// was.
bool CReportGraphWin::CopyPicture() {
    CMetaFileDC meta;
    const CRect bounds(0, 0, std::max(1, m_clientWidth), std::max(1, m_clientHeight));
    if (!meta.CreateEnhanced(nullptr, nullptr, &bounds, u"meta"))
        return false;
    DrawGraph(&meta);
    const std::unique_ptr<CMetaFilePicture> picture = meta.CloseEnhanced();
    return picture && NPlatform::SetClipboardPicture(*picture);
}

INT_PTR CReportGraphWin::EditTitle() {
    const INT_PTR result = EditGraphTitle(this, *this, *m_graph);
    // Only IDOK leads back to the window, which may be gone after any other result; RunCommand
    // deals with that case.
    if (result == IDOK) {
        Relayout();
        Repaint();
    }
    return result;
}

INT_PTR CReportGraphWin::EditLegend() {
    const INT_PTR result = EditLegendSettings(this, *this, m_graph->legend);
    if (result == IDOK) {
        Relayout();
        Repaint();
    }
    return result;
}

// view belongs to the lists that BuildViews replaces, so it must not be used after the rebuild;
// the curve belongs to the model and stays.
INT_PTR CReportGraphWin::EditCurve(CRSGraphCurveView* view) {
    CRSGraphCurveData* curve = view->GetCurve();
    const CDataSetColumn* labels = curve->GetColumn(CURVE_SLOT_LABELS);
    const bool showsLabels = labels && labels->GetKind() == CDataSetColumn::kTexts;
    const INT_PTR result = EditCurveSettings(this, *this, *curve, showsLabels);
    if (result == IDOK) {
        // A new smoothing, type or width changes what the views hold.
        BuildViews(false);
        HideCrosshairs();
        Relayout();
        Repaint();
    }
    return result;
}

INT_PTR CReportGraphWin::EditAxis(CRSGraphAxisView* view) {
    const INT_PTR result = view->EditAxis(this, *this);
    if (result == IDOK) {
        // A changed scale or limit alters which values count, also on other axes, so all ranges
        // are computed again. view is no longer valid after this.
        BuildViews(true);
        HideCrosshairs();
        Relayout();
        Repaint();
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// The window

bool CReportGraphWin::CreateItemWindow(CReportDataItemBase* item, CReportTypeWin* parent) {
    // Created with an empty rectangle, which leaves the size to UpdateWindowRect once the item is
    // known.
    if (!CreateEx(0, nullptr, GetName().c_str(),
                  WS_CHILD | WS_VISIBLE | WS_BORDER | WS_CLIPCHILDREN | WS_TABSTOP, CRect(), parent, 0))
        return false;
    InitWindow(item, parent);
    UpdateWindowRect();
    return true;
}

void CReportGraphWin::OnItemChanged(DWORD code) {
    // RunCommand holds updates while it works, so a change it makes in the model does not rebuild
    // the views it is still using.
    if (IsHolding()) {
        QueueChange(code);
        return;
    }
    if (code != REPORT_CHANGE_GRAPH) {
        ApplyItemChange(code);
        return;
    }
    // The graph tells every change as this code; the window may have moved or changed size too.
    ApplyItemChange(REPORT_CHANGE_RECT);
    BuildViews(true);
    HideCrosshairs();
    Relayout();
    Repaint();
}

// Like Repaint, it drops the kept bitmap so that the next paint draws the graph anew. Invalidating
// without this, as the crosshairs do, only copies the old picture again.
void CReportGraphWin::Redraw() {
    m_bitmapValid = false;
    if (GetSafeHwnd())
        Invalidate(TRUE);
}

void CReportGraphWin::Repaint() {
    m_bitmapValid = false;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

// Draws the graph into the kept bitmap. Device context and bitmap are reused, and the bitmap is
// replaced only when the client size has changed. A size of 0 counts as 1, because an empty bitmap
// cannot be drawn into.
void CReportGraphWin::RenderBitmap() {
    const int width = std::max(1, m_clientWidth);
    const int height = std::max(1, m_clientHeight);
    if (!m_memoryReady) {
        m_memory.CreateCompatibleDC(nullptr);
        m_memoryReady = true;
    }
    if (width != m_bitmapWidth || height != m_bitmapHeight || !m_bitmap.IsCreated()) {
        // The old bitmap must leave the device context before it can be deleted.
        if (m_previousBitmap)
            m_memory.SelectObject(m_previousBitmap);
        m_previousBitmap = nullptr;
        m_bitmap.DeleteObject();
        m_bitmap.CreateCompatibleBitmap(&m_memory, width, height);
        // Keeps the bitmap that was selected at first, to be put back before the next change and
        // in the destructor.
        m_previousBitmap = m_memory.SelectObject(&m_bitmap);
        m_bitmapWidth = width;
        m_bitmapHeight = height;
    }
    // The graph is drawn with a transparent background, so the old picture has to be cleared
    // first.
    m_memory.FillSolidRect(0, 0, width, height, RGB(255, 255, 255));
    DrawGraph(&m_memory);
    m_bitmapValid = true;
    ++m_renderCount;
}

void CReportGraphWin::InvertLine(CDC* target, int x0, int y0, int x1, int y1) {
    // Drawn with R2_NOT over the copied picture: the pixels under the line turn to their inverse,
    // and since every paint starts from the kept picture, nothing stays behind when it moves.
    if (x0 > x1 || y0 > y1)
        return;
    target->MoveTo(x0, y0);
    // LineTo leaves out its end point, so the end moves one further: a line from x = 10 to 20 is
    // drawn to 21 and covers pixel 20.
    target->LineTo(x0 == x1 ? x1 : x1 + 1, y0 == y1 ? y1 : y1 + 1);
}

// The area that crosshairs and zooming work in: the chosen panel, or the whole plot.
CRect CReportGraphWin::ActiveArea() const {
    if (IsPanelMode())
        return m_activePanel;
    return CRect(m_plotLeft, m_plotTop, m_plotRight, m_plotBottom);
}

bool CReportGraphWin::InsidePlot(POINT point) const {
    // All four edges count as inside, unlike in PtInRect, so the outermost values can be picked
    // too.
    const CRect area = ActiveArea();
    return point.x >= area.left && point.x <= area.right && point.y >= area.top && point.y <= area.bottom;
}

CRect CReportGraphWin::GetZoomRect() const {
    // m_zoom holds the corner where the drag began and the current one. Sorting them allows a drag
    // in any direction.
    return CRect(std::min(m_zoom[0], m_zoom[2]), std::min(m_zoom[1], m_zoom[3]),
                 std::max(m_zoom[0], m_zoom[2]), std::max(m_zoom[1], m_zoom[3]));
}

void CReportGraphWin::DrawInvertedOverlays(CDC* target) {
    const CRect area = ActiveArea();
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = target->SelectObject(&pen);
    const int oldMode = target->SetROP2(R2_NOT);
    for (int k = 0; k < 2; ++k) {
        if (!m_crosshair[k])
            continue;
        // In panel mode the vertical line runs through all panels, to compare them at one x, while
        // the horizontal one stays in the active panel.
        const int top = IsPanelMode() ? m_panelFirstTop : area.top;
        const int bottom = IsPanelMode() ? m_panelLastBottom : area.bottom;
        InvertLine(target, area.left, m_crossY[k], area.right, m_crossY[k]);
        // The vertical line leaves out the pixel the horizontal one took.
        InvertLine(target, m_crossX[k], top, m_crossX[k], m_crossY[k] - 1);
        InvertLine(target, m_crossX[k], m_crossY[k] + 1, m_crossX[k], bottom);
    }
    if (m_zoomDrag) {
        const CRect zoom = GetZoomRect();
        InvertLine(target, zoom.left, zoom.top, zoom.right, zoom.top);
        // A pixel inverted twice would turn back, so the four sides share no corner, and a frame
        // that is flat or one pixel wide leaves out the sides that would coincide.
        if (zoom.bottom > zoom.top) {
            InvertLine(target, zoom.left, zoom.bottom, zoom.right, zoom.bottom);
            InvertLine(target, zoom.left, zoom.top + 1, zoom.left, zoom.bottom - 1);
            if (zoom.right > zoom.left)
                InvertLine(target, zoom.right, zoom.top + 1, zoom.right, zoom.bottom - 1);
        }
    }
    target->SetROP2(oldMode);
    target->SelectObject(oldPen);
    // The readouts come after the normal drawing mode is back, or they would be drawn inverted.
    for (const auto& view : m_axisViews)
        view->DrawCursorValues(target);
}

void CReportGraphWin::PaintWindow() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    // Catches a client size that no WM_SIZE has reported yet.
    if (client.Width() != m_clientWidth || client.Height() != m_clientHeight) {
        m_clientWidth = client.Width();
        m_clientHeight = client.Height();
        Relayout();
    }
    // The graph itself is drawn only when the picture is out of date; a moving crosshair or zoom
    // frame costs no more than the copy below.
    if (!m_bitmapValid || m_bitmapWidth != std::max(1, m_clientWidth) ||
        m_bitmapHeight != std::max(1, m_clientHeight))
        RenderBitmap();
    dc.BitBlt(0, 0, m_bitmapWidth, m_bitmapHeight, &m_memory, 0, 0, SRCCOPY);
    DrawInvertedOverlays(&dc);
}

void CReportGraphWin::InvalidateCrosshair(int k) {
    if (!m_crosshair[k & 1] || !GetSafeHwnd())
        return;
    const CRect area = ActiveArea();
    const int top = IsPanelMode() ? m_panelFirstTop : area.top;
    const int bottom = IsPanelMode() ? m_panelLastBottom : area.bottom;
    // The right and bottom edges of a rectangle are not part of it, so one is added to cover the
    // line's last pixel and its width.
    const CRect horizontal(area.left, m_crossY[k & 1], area.right + 1, m_crossY[k & 1] + 1);
    const CRect vertical(m_crossX[k & 1], top, m_crossX[k & 1] + 1, bottom + 1);
    InvalidateRect(&horizontal, FALSE);
    InvalidateRect(&vertical, FALSE);
}

void CReportGraphWin::InvalidateZoomRect() {
    if (!GetSafeHwnd())
        return;
    CRect zoom = GetZoomRect();
    zoom.right += 1;
    zoom.bottom += 1;
    InvalidateRect(&zoom, FALSE);
}

// Moves crosshair k, or hides it when the point is outside the active area. The old place is
// invalidated before the members change and the new one after, so both get repainted.
void CReportGraphWin::SetCrosshair(int k, int x, int y) {
    k &= 1;
    InvalidateCrosshair(k);
    const bool show = InsidePlot({x, y});
    m_crosshair[k] = show ? 1 : 0;
    m_crossX[k] = x;
    m_crossY[k] = y;
    for (const auto& view : m_axisViews) {
        if (GetSafeHwnd()) {
            view->ShowCursorValue(this, k, show, x, y);
        } else {
            // Without a window there is nothing to repaint, but the readouts are still placed,
            // measured with a memory device context.
            CDC dc;
            dc.CreateCompatibleDC(nullptr);
            view->PlaceCursorValue(&dc, k, show, x, y);
        }
    }
    InvalidateCrosshair(k);
}

void CReportGraphWin::HideCrosshairs() {
    for (int k = 0; k < 2; ++k) {
        // Has to come before the flag is cleared, because a hidden crosshair is not invalidated.
        InvalidateCrosshair(k);
        m_crosshair[k] = 0;
        for (const auto& view : m_axisViews) {
            if (view->IsCursorValueShown(k) && GetSafeHwnd())
                view->ShowCursorValue(this, k, false, 0, 0);
        }
    }
}

// Gives the window the focus, picks the panel under the mouse and starts a zoom frame. Whether it
// becomes a zoom or a plain click is decided in OnButtonUp.
void CReportGraphWin::OnButtonDown(UINT flags, POINT point) {
    if (!IsSelectable())
        return;
    SetFocus();
    if (IsPanelMode()) {
        if (m_notify)
            m_notify->PostMessage(kPanelClickMessage, 0, 0);
        for (const auto& panel : m_panels) {
            const CRect rect(panel->left, panel->top, panel->right, panel->bottom);
            if (point.x >= rect.left && point.x <= rect.right && point.y >= rect.top &&
                point.y <= rect.bottom) {
                if (!(m_activePanel == rect)) {
                    // Must happen while the old panel is still active, since the lines to be wiped
                    // are found from its area.
                    HideCrosshairs();
                    m_activePanel = rect;
                }
                break;
            }
        }
    }
    // Shift and Ctrl stand for other actions on release, so no zoom frame starts with them.
    if ((flags & (MK_SHIFT | MK_CONTROL)) != 0 || !InsidePlot(point))
        return;
    m_zoomDrag = 1;
    m_zoom[0] = m_zoom[2] = point.x;
    m_zoom[1] = m_zoom[3] = point.y;
    InvalidateZoomRect();
}

void CReportGraphWin::OnMouseMoved(UINT /*flags*/, POINT point) {
    if (!m_zoomDrag)
        return;
    const CRect area = ActiveArea();
    // Invalidated before and after the corner moves, so that the old frame goes and the new one
    // appears.
    InvalidateZoomRect();
    // The frame stops at the edge of the area, so a zoom cannot reach past the displayed range.
    m_zoom[2] =
        std::clamp(static_cast<int>(point.x), static_cast<int>(area.left), static_cast<int>(area.right));
    m_zoom[3] =
        std::clamp(static_cast<int>(point.y), static_cast<int>(area.top), static_cast<int>(area.bottom));
    InvalidateZoomRect();
}

void CReportGraphWin::OnButtonUp(UINT flags, POINT point) {
    if (!IsSelectable())
        return;
    if (m_zoomDrag) {
        InvalidateZoomRect();
        m_zoomDrag = 0;
        const CRect area = ActiveArea();
        m_zoom[2] =
            std::clamp(static_cast<int>(point.x), static_cast<int>(area.left), static_cast<int>(area.right));
        m_zoom[3] =
            std::clamp(static_cast<int>(point.y), static_cast<int>(area.top), static_cast<int>(area.bottom));
        const CRect zoom = GetZoomRect();
        // Both sides must exceed the threshold; a smaller frame counts as a click, which sets the
        // first crosshair and removes the second.
        if (zoom.Width() > kZoomThreshold && zoom.Height() > kZoomThreshold) {
            Zoom();
            return;
        }
        SetCrosshair(0, point.x, point.y);
        InvalidateCrosshair(1);
        m_crosshair[1] = 0;
        for (const auto& view : m_axisViews) {
            if (view->IsCursorValueShown(1))
                view->ShowCursorValue(this, 1, false, 0, 0);
        }
        return;
    }
    // Reached when no zoom frame was open, that is after a press with Shift or Ctrl or one outside
    // the plot.
    const bool shift = (flags & MK_SHIFT) != 0;
    const bool control = (flags & MK_CONTROL) != 0;
    if (IsPanelMode()) {
        if (!shift && !control) {
            InvalidateCrosshair(0);
            m_crosshair[0] = 0;
            for (const auto& view : m_axisViews) {
                if (view->IsCursorValueShown(0))
                    view->ShowCursorValue(this, 0, false, 0, 0);
            }
        }
        return;
    }
    // Shift+click sets the second crosshair, so two points can be read together. A plain click
    // outside the plot hides both.
    if (shift && !control)
        SetCrosshair(1, point.x, point.y);
    else if (!shift && !control)
        HideCrosshairs();
}

// Turns the zoom frame into manual limits on the axes: in panel mode those of the active panel's
// curve, otherwise all except depth axes.
void CReportGraphWin::Zoom() {
    const CRect zoom = GetZoomRect();
    std::vector<CRSGraphAxisView*> axes;
    if (IsPanelMode()) {
        for (const auto& panel : m_panels) {
            if (CRect(panel->left, panel->top, panel->right, panel->bottom) == m_activePanel) {
                axes.push_back(panel->curve->GetXAxis());
                axes.push_back(panel->curve->GetYAxis());
            }
        }
    } else {
        for (const auto& view : m_axisViews)
            axes.push_back(view.get());
    }
    for (CRSGraphAxisView* view : axes) {
        if (!view || view->GetAxis()->position >= GRAPH_AXIS_DEPTH)
            continue;
        const bool horizontal = view->IsHorizontal();
        // A horizontal axis reads the left and right sides of the frame, a vertical one the top
        // and bottom.
        const double a = view->PixelToValue(horizontal ? zoom.left : zoom.top);
        const double b = view->PixelToValue(horizontal ? zoom.right : zoom.bottom);
        CRSGraphAxisData* axis = view->GetAxis();
        // Pixels grow downwards while values usually grow upwards: top and bottom giving 8 and 3
        // become the limits 3 to 8.
        axis->manualMinimum = std::min(a, b);
        axis->manualMaximum = std::max(a, b);
        axis->autoMinimum = 0;
        axis->autoMaximum = 0;
    }
    m_zoomed = 1;
    // The views stay, so the data ranges are not searched again; only the limits have changed.
    HideCrosshairs();
    Relayout();
    Repaint();
}

// With restore the axes go back to their stored range, otherwise to automatic limits. Depth axes
// take part in restoring only.
void CReportGraphWin::ResetRanges(bool restore) {
    if (!m_graph)
        return;
    for (const auto& axis : m_graph->GetAxes()) {
        if (restore) {
            axis->RestoreRange();
        } else if (axis->position < GRAPH_AXIS_DEPTH) {
            axis->autoMinimum = 1;
            axis->autoMaximum = 1;
        }
    }
    if (!restore && IsPanelMode()) {
        for (const auto& panel : m_panels) {
            CRSGraphAxisView* x = panel->curve->GetXAxis();
            CRSGraphAxisView* y = panel->curve->GetYAxis();
            double low = 0;
            double high = 0;
            // In panel mode the y limits are fixed to the extremes of the panel's own curve. These
            // cover the whole column, whatever part of x is shown.
            if (y && Extremes(panel->curve->GetCurve()->GetColumn(CURVE_SLOT_Y), !y->IsLinear(), low, high)) {
                y->GetAxis()->manualMinimum = low;
                y->GetAxis()->manualMaximum = high;
                y->GetAxis()->autoMinimum = 0;
                y->GetAxis()->autoMaximum = 0;
            }
            if (x) {
                x->GetAxis()->autoMinimum = 1;
                x->GetAxis()->autoMaximum = 1;
            }
        }
    }
    m_zoomed = 0;
    HideCrosshairs();
    // The y search depends on the x limits, so ranges are computed after all limits have been set.
    BuildViews(true);
    Relayout();
    Repaint();
}

// The order here is part of the command numbering: entry k of the show or hide commands means
// element k of this list, so ShowContextMenu must count the same curves in the same order.
std::vector<CRSGraphCurveData*> CReportGraphWin::CurvesWithData(bool visible) const {
    std::vector<CRSGraphCurveData*> curves;
    if (!m_graph)
        return curves;
    for (int i = 0; i < m_graph->GetCurveCount(); ++i) {
        CRSGraphCurveData* curve = m_graph->GetCurve(i);
        if (curve && !curve->HasNoData(true) && curve->IsVisible() == visible)
            curves.push_back(curve);
    }
    return curves;
}

std::vector<CRSGraphAxisView*> CReportGraphWin::MenuAxes() const {
    std::vector<CRSGraphAxisView*> axes;
    // Vertical axes first, then horizontal ones, the depth axis last. Menu and command both take
    // their numbering from this list.
    for (bool vertical : {true, false}) {
        for (const auto& view : m_axisViews) {
            const BYTE position = view->GetAxis()->position;
            if (position >= GRAPH_AXIS_DEPTH || !view->GetAxis()->IsVisible())
                continue;
            if (vertical == !view->IsHorizontal())
                axes.push_back(view.get());
        }
    }
    if (m_depthAxis)
        axes.push_back(m_depthAxis);
    return axes;
}

void CReportGraphWin::AfterShowHide() {
    // No new ranges here, so showing or hiding a curve does not by itself shift the axes.
    BuildViews(false);
    HideCrosshairs();
    Relayout();
    Repaint();
}

// Returns true when the command is dealt with, also when it is ignored because the window is not
// selectable. Unknown commands are offered to the extensions in turn until one takes them.
bool CReportGraphWin::RunCommand(UINT id, LPARAM parameter) {
    const bool known = (id >= kCommandReset && id <= kCommandCopyText) ||
                       (id >= kCommandShowCurve && id < kCommandEditAxis + kCommandRangeSize);
    if (!known) {
        for (CGraphMenuExtension* extension : m_extensions) {
            if (extension->HandleCommand(id, parameter))
                return true;
        }
        return false;
    }
    if (!IsSelectable() || !m_graph)
        return true;
    // Keeps change notices back until the command is done, since they could rebuild the views in
    // the middle of it.
    HoldUpdates(true);
    // The place within a command range. This works only while each range starts at a multiple of
    // kCommandRangeSize.
    const UINT k = id % kCommandRangeSize;
    INT_PTR result = 0;
    if (id == kCommandReset || id == kCommandRestore) {
        ResetRanges(id == kCommandRestore);
    } else if (id == kCommandTitle) {
        result = EditTitle();
    } else if (id == kCommandLegend) {
        result = EditLegend();
    } else if (id == kCommandCopyPicture) {
        CopyPicture();
    } else if (id == kCommandCopyText) {
        CopyText();
    } else if (id >= kCommandShowCurve && id < kCommandShowCurve + kCommandRangeSize) {
        // The list is built anew and k checked against it, because the curves may have changed
        // since the menu was filled.
        const auto hidden = CurvesWithData(false);
        if (k < hidden.size()) {
            hidden[k]->Show();
            AfterShowHide();
        }
    } else if (id >= kCommandHideCurve && id < kCommandHideCurve + kCommandRangeSize) {
        const auto shown = CurvesWithData(true);
        if (k < shown.size()) {
            shown[k]->Hide();
            AfterShowHide();
        }
    } else if (id >= kCommandEditCurve && id < kCommandEditCurve + kCommandRangeSize) {
        // Built like the submenu in ShowContextMenu: visible curves that have data, in view order.
        std::vector<CRSGraphCurveView*> views;
        for (const auto& view : m_curveViews) {
            if (!view->GetCurve()->HasNoData(true))
                views.push_back(view.get());
        }
        if (k < views.size())
            result = EditCurve(views[k]);
    } else {
        const auto axes = MenuAxes();
        if (k < axes.size())
            result = EditAxis(axes[k]);
    }
    // The window went while its dialog was open: nothing of it may be touched any more.
    if (result == CModalDlgManager::kEndedByDestroy)
        return true;
    HoldUpdates(false);
    return true;
}

void CReportGraphWin::RequestContextMenu(UINT flags, int x, int y) {
    // A menu during a zoom drag would take the mouse away from it.
    if (!IsSelectable() || m_zoomDrag)
        return;
    ShowContextMenu(flags, x, y);
}

// Loads the menu, lets extensions add their entries, fills the submenus for curves, curve dialogs
// and axes, and greys what does not apply. Entry numbers must match the lists RunCommand builds.
void CReportGraphWin::ShowContextMenu(UINT /*flags*/, int x, int y) {
    const CLoadedPopupMenu menu(kContextMenu);
    CMenu* popup = menu.GetPopup();
    if (!popup)
        return;
    int count = 0;
    for (CGraphMenuExtension* extension : m_extensions)
        count = extension->AddMenuItems(popup, count);
    // The entries of the extensions push the fixed ones down: with two added, a submenu at offset
    // 3 is found at position 5.
    const auto position = [count](int offset) { return count + offset; };
    if (CMenu* curves = popup->GetSubMenu(position(kCurvesSubmenu))) {
        UINT hidden = 0;
        UINT shown = 0;
        for (int i = 0; m_graph && i < m_graph->GetCurveCount(); ++i) {
            const CRSGraphCurveData* curve = m_graph->GetCurve(i);
            if (!curve || curve->HasNoData(true))
                continue;
            // Shown and hidden curves are counted apart, because CurvesWithData returns them as
            // two lists: for shown, hidden, shown the numbers are 0, 0 and 1.
            if (curve->IsVisible())
                curves->AppendMenu(MF_STRING | MF_CHECKED, kCommandHideCurve + shown++,
                                   curve->GetName().c_str());
            else
                curves->AppendMenu(MF_STRING, kCommandShowCurve + hidden++, curve->GetName().c_str());
        }
        // Entry 0 comes with the loaded menu and goes once the real entries stand behind it.
        curves->DeleteMenu(0, MF_BYPOSITION);
    }
    if (CMenu* dialogs = popup->GetSubMenu(position(kCurveDialogSubmenu))) {
        UINT k = 0;
        for (const auto& view : m_curveViews) {
            if (!view->GetCurve()->HasNoData(true))
                dialogs->AppendMenu(MF_STRING, kCommandEditCurve + k++, view->GetCurve()->GetName().c_str());
        }
        dialogs->DeleteMenu(0, MF_BYPOSITION);
    }
    if (CMenu* axes = popup->GetSubMenu(position(kAxesSubmenu))) {
        UINT k = 0;
        for (CRSGraphAxisView* view : MenuAxes()) {
            // The separator sets the depth axis apart and is left out when it would be the first
            // entry.
            if (view == m_depthAxis && k > 0)
                axes->AppendMenu(MF_SEPARATOR);
            axes->AppendMenu(MF_STRING, kCommandEditAxis + k++, view->GetAxis()->caption.c_str());
        }
        axes->DeleteMenu(0, MF_BYPOSITION);
        // With no axis to offer, a grey line stands in, so the submenu is not empty.
        if (k == 0)
            axes->AppendMenu(MF_STRING | MF_GRAYED, kCommandEditAxis, CStr(kNoAxesText).c_str());
    }
    if (m_depthAxis || FirstAxisAt(GRAPH_AXIS_DEPTH2))
        popup->EnableMenuItem(static_cast<UINT>(position(kDepthDisabledItem)), MF_BYPOSITION | MF_GRAYED);
    if (m_copyDisabled) {
        popup->EnableMenuItem(kCommandCopyPicture, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(kCommandCopyText, MF_BYCOMMAND | MF_GRAYED);
    }
    if (!IsSelectable()) {
        popup->EnableMenuItem(kCommandTitle, MF_BYCOMMAND | MF_GRAYED);
        popup->EnableMenuItem(kCommandLegend, MF_BYCOMMAND | MF_GRAYED);
    }
    POINT screen{x, y};
    // TrackPopupMenu expects screen coordinates, while the mouse message gave client ones. The
    // choice comes back to this window as WM_COMMAND.
    ClientToScreen(&screen);
    popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// Sends mouse, paint, size and command messages to their methods. A case that returns ends the
// message here; one that breaks passes it on to CWnd.
LRESULT CReportGraphWin::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    HandleMessage(this, msg, wParam, lParam);
    switch (msg) {
    case WM_DESTROY:
        // An open property dialog ends with the window.
        EndForDestroy();
        break;
    case WM_ERASEBKGND:
        // The paint covers the whole client area.
        return 1;
    case WM_PAINT:
        PaintWindow();
        return 0;
    case WM_SIZE: {
        const int width = LOWORD(lParam);
        const int height = HIWORD(lParam);
        // A message with an unchanged size must not cost the operator the crosshairs or a new
        // layout.
        if (width != m_clientWidth || height != m_clientHeight) {
            m_clientWidth = width;
            m_clientHeight = height;
            HideCrosshairs();
            Relayout();
            Repaint();
        }
        break;
    }
    case WM_LBUTTONDOWN:
        OnButtonDown(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_MOUSEMOVE:
        OnMouseMoved(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_LBUTTONUP:
        OnButtonUp(static_cast<UINT>(wParam), PointOf(lParam));
        return 0;
    case WM_RBUTTONUP: {
        const POINT point = PointOf(lParam);
        RequestContextMenu(static_cast<UINT>(wParam), point.x, point.y);
        return 0;
    }
    case WM_KEYDOWN:
        if (IsContextMenuKey(wParam)) {
            // From the keyboard there is no mouse point, so the menu opens at the top left corner
            // of the client area.
            RequestContextMenu(0, 0, 0);
            return 0;
        }
        break;
    case WM_COMMAND:
        // A command neither this window nor an extension knows goes on to the base class.
        if (RunCommand(LOWORD(wParam), lParam))
            return 0;
        break;
    default:
        break;
    }
    return CWnd::WindowProc(msg, wParam, lParam);
}
