// The graph window's views and layout, built from graph items and laid out on memory contexts
// without a window.
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/ReportTextData.h"

#include "GraphFixture.h"
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Everything is laid out and drawn on a memory context holding an 800 x 600 bitmap, so pixels can
// be read back without a window. Members are destroyed in reverse order, so the bitmap goes before
// the context and the graph data before the report home.
class GraphLayout : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 800, 600));
        // The bitmap that was selected before is kept, because TearDown has to select it back
        // before the test's own bitmap is destroyed.
        previous = dc.SelectObject(&bitmap);
        // Ink is counted as pixels that are not white, so the bitmap is given a known white start.
        dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
    }
    void TearDown() override { dc.SelectObject(previous); }

    // Builds the window's views over the fixture's graph and lays them out in 800 x 600.
    void Layout(CReportGraphWin& win) {
        // Attach comes first: it builds the views and fills the axes' data ranges, which the range
        // tests below read without a layout. CalcLayout then needs the context and the rectangle
        // to place those views.
        win.Attach(&data.graph);
        win.CalcLayout(&dc, CRect(0, 0, 800, 600));
    }

    // Searches the views for the axis id and returns null when the window made no view for that
    // axis. The window keeps ownership, so the pointer must not be used once the views are rebuilt
    // or the window is gone.
    CRSGraphAxisView* ViewOf(const CReportGraphWin& win, DWORD id) const {
        for (const auto& view : win.GetAxisViews()) {
            if (view->GetAxis()->id == id)
                return view.get();
        }
        return nullptr;
    }

    CReportHome home;
    CGraphFixture data;
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

// The bottom axis added first lies directly at the plot with offset 0, and the next begins where
// the first ends. With a first axis 40 pixels thick, the second would have the offset 40.
TEST_F(GraphLayout, TwoBottomAxesStackOneThicknessApart) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore size"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume"));
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 3, CStr(u"Pressure"));
    data.Curve(u"a", {1, 2, 3}, {4, 5, 6});
    // The last two arguments put this curve on axes 3 and 2. An axis that nothing visible uses
    // gets no view, so without this curve there would be no second bottom axis to stack.
    data.Curve(u"b", {10, 20, 30}, {4, 5, 6}, GRAPH_LINE, 3, 2);
    CReportGraphWin win;
    Layout(win);
    CRSGraphAxisView* first = ViewOf(win, 1);
    CRSGraphAxisView* second = ViewOf(win, 3);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetStackingOffset(), 0);
    EXPECT_GT(first->GetThickness(), 0);
    EXPECT_EQ(second->GetStackingOffset(), first->GetThickness());
    // Both fit below the plot.
    EXPECT_LE(win.GetPlotRect().bottom + first->GetThickness() + second->GetThickness(), 600);
}

// Axes 1 and 2 are kept by the overlay and the surface, and 5 by the surface alone. Axis 3 loses
// its only user with the hidden curve and axis 4 had none, so views remain for 1, 2 and 5.
TEST_F(GraphLayout, HiddenCurvesLeaveOnlyOverlayAndSurfaceAxes) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    data.graph.AddAxis(GRAPH_AXIS_RIGHT, 3, CStr(u"curve only"));
    data.graph.AddAxis(GRAPH_AXIS_TOP, 4, CStr(u"nobody"));
    data.graph.AddAxis(GRAPH_AXIS_DEPTH, 5, CStr(u"depth"));
    data.Curve(u"hidden", {1, 2}, {3, 4}, GRAPH_LINE, 1, 3)->Hide();
    data.graph.AddOverlayLine(1, 0, 1, 2);
    CRSGraphSurfaceData* surface = data.graph.CreateSurface(1, 2, 5);
    // The x column and both value columns hold three numbers each, so the rows of the surface
    // match up.
    surface->SetXColumn(data.Numbers({1, 2, 3}));
    surface->AddColumn(data.Numbers({1, 2, 3}));
    surface->AddColumn(data.Numbers({2, 3, 4}));
    CReportGraphWin win;
    Layout(win);
    std::vector<DWORD> ids;
    for (const auto& view : win.GetAxisViews())
        ids.push_back(view->GetAxis()->id);
    // The check is about which axes have a view, not about the order of the views, so the ids are
    // sorted before they are compared.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<DWORD>{1, 2, 5}));
    EXPECT_TRUE(win.GetCurveViews().empty());
    EXPECT_EQ(win.GetOverlayViews().size(), 1u);
    ASSERT_NE(win.GetSurfaceView(), nullptr);
    // The depth axis is reachable through its own getter and also stands in the general list; both
    // must give the same view object.
    EXPECT_EQ(win.GetDepthAxisView(), ViewOf(win, 5));
}

// Each legend position gets a fresh window over the same graph. What the legend's position means
// depends on the side: for a top legend its y is the lower edge, for a right legend its x is the
// right edge.
TEST_F(GraphLayout, TopLegendSitsBetweenTopAxesAndTitleRightLegendRightOfRightAxes) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    data.graph.AddAxis(GRAPH_AXIS_TOP, 3, CStr(u"top"));
    data.graph.AddAxis(GRAPH_AXIS_RIGHT, 4, CStr(u"right"));
    data.graph.SetTitle(CStr(u"Cumulative intrusion"));
    data.Curve(u"Run 1", {1, 2, 3}, {1, 2, 3}, GRAPH_LINE, 1, 2);
    // This curve uses axes 3 and 4, which gives the top and the right axis a view; the lookups
    // below depend on that.
    data.Curve(u"Run 2", {1, 2, 3}, {3, 2, 1}, GRAPH_LINE, 3, 4);
    {
        data.graph.legend.position = LEGEND_TOP;
        CReportGraphWin win;
        Layout(win);
        const CRSGraphAxisView* top = ViewOf(win, 3);
        const CRect plot = win.GetPlotRect();
        const int legendHeight = win.GetLegendView()->GetHeight();
        ASSERT_GT(legendHeight, 0);
        // The legend is drawn above its y, which lies on the outer edge of the top axes.
        EXPECT_EQ(win.GetLegendPosition().y, plot.top - top->GetThickness());
        // The top stack is what lies between plot and title. With a top axis of 30 and a legend of
        // 20 the stack is 50: the legend's y is plot.top - 30, its upper edge plot.top - 50, and
        // the title ends there too.
        EXPECT_EQ(win.GetTopStack(), top->GetThickness() + legendHeight);
        // The title ends where the legend begins.
        const int titleBottom = plot.top - win.GetTopStack();
        EXPECT_LE(titleBottom, win.GetLegendPosition().y - legendHeight);
        // The title's height is added on top of the stack, and the sum must still fit above the
        // plot, or the title would start above the rectangle's top edge.
        EXPECT_GE(plot.top - win.GetTopStack() - win.GetTitleView()->GetHeight(), 0);
    }
    {
        data.graph.legend.position = LEGEND_RIGHT;
        CReportGraphWin win;
        Layout(win);
        const CRSGraphAxisView* right = ViewOf(win, 4);
        const CRect plot = win.GetPlotRect();
        // The position is the right edge here, so the width is subtracted to get the left edge,
        // which must clear the right axis.
        const int left = win.GetLegendPosition().x - win.GetLegendView()->GetWidth();
        EXPECT_GE(left, plot.right + right->GetThickness());
        EXPECT_LE(win.GetLegendPosition().x, 800);
        EXPECT_EQ(win.GetLegendPosition().y, plot.top);
    }
}

// The panels start 120 pixels apart and are 105 high, which leaves 15 between neighbours. The last
// one ends at 245 + 105 = 350, so 50 of the 400 pixels remain below it.
TEST_F(GraphLayout, ThreeStackedPanelsIn400) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    for (const char16_t* name : {u"a", u"b", u"c"})
        data.Curve(name, {1, 2, 3}, {1, 4, 9});
    CReportGraphWin win;
    win.SetPanelMode(true);
    win.Attach(&data.graph);
    // Panels have a layout call of their own, which takes a width and a height instead of a
    // rectangle.
    win.CalcPanelLayout(&dc, 600, 400);
    ASSERT_EQ(win.GetPanels().size(), 3u);
    const int tops[] = {5, 125, 245};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& panel = *win.GetPanels()[i];
        EXPECT_EQ(panel.top, tops[i]);
        EXPECT_EQ(panel.bottom - panel.top, 105);
    }
    // Every panel has axes of its own.
    EXPECT_EQ(win.GetAxisViews().size(), 6u);
    // The three curves share axes 1 and 2 in the model, yet the panels must not share them: three
    // panels with an x and a y axis each make six views.
    EXPECT_NE(win.GetPanels()[0]->curve->GetYAxis(), win.GetPanels()[1]->curve->GetYAxis());
}

// The constant 7 has no extent, so a minimum span of 2 widens it to 6..8. In the second case 6
// would fall below the manual minimum 6.5, so the lower end stays at 7 and only the upper end
// moves to 8.
TEST_F(GraphLayout, ConstantOverlayRangeAgainstMinimumSpanAndManualMinimum) {
    const struct {
        double manualMinimum;
        double low;
        double high;
    } cases[] = {{0.1, 6, 8}, {6.5, 7, 8}};
    for (const auto& c : cases) {
        // A fixture per case keeps the ranges written into one axis from reaching the next case.
        CGraphFixture fixture;
        fixture.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
        CRSGraphAxisData* y = fixture.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
        y->minimumSpan = 2;
        y->manualMinimum = c.manualMinimum;
        fixture.graph.AddOverlay(CPolynomial(7, 0), 1, 2);
        CReportGraphWin win;
        win.Attach(&fixture.graph);
        EXPECT_DOUBLE_EQ(y->dataMinimum, c.low) << c.manualMinimum;
        EXPECT_DOUBLE_EQ(y->dataMaximum, c.high) << c.manualMinimum;
    }
}

TEST_F(GraphLayout, DataRangesFilterByXWidenForLabelsAndFreeze) {
    CRSGraphAxisData* x = data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    CRSGraphAxisData* y = data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    CRSGraphCurveData* curve = data.Curve(u"a", {1, 2, 3, 4}, {10, 20, 30, 400});
    // With the automatic flag off, the manual maximum 3.5 bounds the x range and so decides which
    // points are looked at for y.
    x->autoMaximum = 0;
    x->manualMaximum = 3.5;
    CReportGraphWin win;
    win.Attach(&data.graph);
    // The point at x 4 lies beyond the manual maximum and does not count for y.
    EXPECT_DOUBLE_EQ(y->dataMinimum, 10);
    EXPECT_DOUBLE_EQ(y->dataMaximum, 30);
    // Labels above the points widen the vertical range upwards by 3 %.
    curve->SetColumn(CURVE_SLOT_LABELS, data.Texts({u"a", u"b", u"c", u"d"}), 0);
    curve->pointLabelPosition = 1;
    // The label settings were written straight into the curve, so the test asks for the rebuild
    // itself. Both ends are scaled: 10 * 1.03 = 10.3 and 30 * 1.03 = 30.9.
    win.BuildViews(true);
    EXPECT_DOUBLE_EQ(y->dataMinimum, 10.3);
    EXPECT_DOUBLE_EQ(y->dataMaximum, 30.9);
    // Frozen ranges stay.
    win.SetFreezeRanges(true);
    // Automatic again, x would take in the point at 4 and y would rise to 400 * 1.03 = 412. The
    // frozen range must keep 30.9 through the rebuild.
    x->autoMaximum = 1;
    win.BuildViews(true);
    EXPECT_DOUBLE_EQ(y->dataMaximum, 30.9);
}

// Each case runs with linear and with logarithmic axes and with three curve types. Coming back
// from layout and drawing is part of the result, besides the finite axis bounds.
TEST_F(GraphLayout, NonFiniteValuesNeitherHangNorPoisonTheGraph) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::vector<double> x;
        std::vector<double> y;
        double manualMaximum;
    } cases[] = {
        {"NaN in x", {1, nan, 3}, {1, 2, 3}, 1},
        {"infinity in y", {1, 2, 3}, {1, inf, -inf}, 1},
        {"every value NaN", {nan, nan}, {nan, nan}, 1},
        {"manual maximum NaN", {1, 2, 3}, {1, 2, 3}, nan},
    };
    for (const auto& c : cases) {
        for (BYTE linear : {BYTE(1), BYTE(0)}) {
            CGraphFixture fixture;
            CRSGraphAxisData* x = fixture.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
            CRSGraphAxisData* y = fixture.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
            x->linear = linear;
            y->linear = linear;
            // Only the case with a NaN maximum switches the automatic maximum off, so the 1 in the
            // other cases has no say. The test uses isnan because NaN compares unequal even to
            // itself.
            y->autoMaximum = std::isnan(c.manualMaximum) ? 0 : 1;
            y->manualMaximum = c.manualMaximum;
            fixture.graph.legend.position = LEGEND_BOTTOM;
            for (BYTE type : {BYTE(GRAPH_HISTOGRAM), BYTE(GRAPH_LINE), BYTE(GRAPH_LINE_POINTS)}) {
                CRSGraphCurveData* curve = fixture.Curve(u"c", c.x, c.y, type);
                curve->SetStyleFlag(type == GRAPH_LINE ? 1 : 0);
            }
            CReportGraphWin win;
            win.Attach(&fixture.graph);
            win.CalcLayout(&dc, CRect(0, 0, 800, 600));
            // Drawing is run as well as the layout, since a loop whose end condition compares with
            // NaN might not finish, and the test would then not return.
            win.DrawGraph(&dc);
            for (const auto& view : win.GetAxisViews()) {
                EXPECT_TRUE(std::isfinite(view->GetDisplayedMinimum())) << c.name;
                EXPECT_TRUE(std::isfinite(view->GetDisplayedMaximum())) << c.name;
            }
        }
    }
}

} // namespace

namespace {

// Counts the pixels not white at or right of column x, or at or below row y.
int InkOutside(CDC& dc, int x, int y, int width, int height) {
    int inked = 0;
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            // Leaves out the corner that is inside in both directions, so an L-shaped area is
            // counted. For 200 x 200 in 800 x 600 that skips 40,000 pixels and reads 440,000.
            if (column < x && row < y)
                continue;
            inked += dc.GetPixel(column, row) != RGB(255, 255, 255) ? 1 : 0;
        }
    }
    return inked;
}

} // namespace

// Half the widest label is kept free beyond either end of a horizontal axis, so a label at an end
// of the plot (the 10 nm of a reversed pore-size axis, a raised exponent) stays whole.
TEST_F(GraphLayout, NarrowGraphDrawsEveryTickLabelInsideItsRectangle) {
    const struct {
        const char* name;
        BYTE linear;
        BYTE reversed;
        std::vector<double> x;
    } cases[] = {
        {"grouped decades", 0, 0, {1.5e6, 9.5e6}},        {"reversed pore sizes", 0, 1, {12, 8e7}},
        {"raised exponents", 0, 0, {2e7, 9e9}},           {"reversed raised exponents", 0, 1, {12, 9e9}},
        {"long linear labels", 1, 0, {1000000, 9876543}}, {"reversed linear", 1, 1, {1000000, 9876543}},
        {"small decimals", 1, 0, {0.001, 0.0123}},
    };
    // The picture has one fixed file name, so only the first failing case is saved; later failures
    // would overwrite it.
    bool saved = false;
    for (const auto& c : cases) {
        for (const int width : {200, 250, 390}) {
            CGraphFixture fixture;
            CRSGraphAxisData* x = fixture.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore Diameter (nm)"));
            fixture.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume (mL/g)"));
            x->linear = c.linear;
            x->reversed = c.reversed;
            fixture.Curve(u"c", c.x, {0, 0.2});
            CReportGraphWin win;
            win.Attach(&fixture.graph);
            // The cases share one bitmap. Without a new white ground, what was drawn 390 wide
            // would count as ink outside the 200 of the next case.
            dc.FillSolidRect(0, 0, 800, 600, RGB(255, 255, 255));
            // The rectangle is smaller than the bitmap on purpose: whatever goes beyond it lands
            // on real pixels and can be counted.
            win.CalcLayout(&dc, CRect(0, 0, width, 200));
            win.DrawGraph(&dc);
            const int outside = InkOutside(dc, width, 200, 800, 600);
            EXPECT_EQ(outside, 0) << c.name << " in " << width;
            if (outside != 0 && !saved) {
                saved = true;
                EXPECT_TRUE(bitmap.SavePng(::testing::TempDir() + "graph_narrow_labels.png"));
            }
        }
    }
}
