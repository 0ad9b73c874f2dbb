// Curves, markers, legend, surface and texts of the graph window, checked by their pixels and
// their data.
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/PageDC.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/graph/ReportGraphWin.h"

#include "GraphFixture.h"
#include "ReportTestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);

// Gives each test a white 800 x 600 memory bitmap to draw on. The device context's earlier bitmap
// is kept and selected back at the end, because members are destroyed in reverse order: the bitmap
// goes before the context, and GDI does not delete a bitmap that is still selected.
class GraphDraw : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&dc, 800, 600));
        previous = dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, 800, 600, kWhite);
    }
    void TearDown() override { dc.SelectObject(previous); }

    // Any colour but pure white counts, so the check does not depend on the pen colour.
    bool Inked(CDC& target, int x, int y) const { return target.GetPixel(x, y) != kWhite; }

    CReportHome home;
    CGraphFixture data;
    CDC dc;
    CBitmap bitmap;
    CBitmap* previous = nullptr;
};

TEST_F(GraphDraw, EachMarkerShapeByItsPixels) {
    struct SProbe {
        int dx;
        int dy;
        bool inked;
    };
    // Offsets from the marker's centre, one row per shape number; the markers reach 5 pixels each
    // way. Blank probes matter as much as inked ones, since they tell similar outlines apart:
    // shape 0 inks the top middle but not the corner, shape 2 the reverse.
    const std::vector<SProbe> probes[10] = {
        {{-5, 0, true}, {5, 0, true}, {0, -5, true}, {0, 5, true}, {-5, -5, false}},
        {{0, -5, true}, {-5, 0, true}, {0, 0, false}, {-5, -5, false}},
        {{-5, -5, true}, {5, 5, true}, {5, -5, true}, {-5, 5, true}, {0, -5, false}},
        {{0, 5, true}, {0, -5, true}, {-5, 5, true}, {-5, -5, false}, {0, 0, false}},
        {{0, -5, true}, {0, 5, true}, {-5, -5, true}, {-5, 5, false}, {0, 0, false}},
        {{-5, 0, true}, {5, 0, true}, {0, -5, true}, {0, 5, true}, {0, 0, false}},
        {{0, 5, true}, {5, 0, true}, {0, -5, true}, {-5, 0, true}, {-5, -5, false}, {0, 0, false}},
        {{0, 5, true}, {0, -5, true}, {0, 0, true}, {-5, 0, false}},
        {{-5, 0, true}, {5, 0, true}, {0, 0, true}, {0, -5, false}},
        {{0, 0, false}, {-5, 0, false}, {0, -5, false}},
    };
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&pen);
    // With no brush the closed shapes stay hollow, which the blank centre probes rely on.
    dc.SelectStockObject(NULL_BRUSH);
    for (int shape = 0; shape < 10; ++shape) {
        // The centres are 40 pixels apart, well over a marker's width, so a probe cannot hit a
        // neighbour's ink.
        const int x = 50 + shape * 40;
        CRSGraphCurveView::DrawMarker(&dc, shape, x, 50, 5, 5);
        for (const SProbe& probe : probes[shape])
            EXPECT_EQ(Inked(dc, x + probe.dx, 50 + probe.dy), probe.inked)
                << "shape " << shape << " at " << probe.dx << "," << probe.dy;
    }
    // The pen is a local object and must be out of the device context before it is destroyed.
    dc.SelectObject(oldPen);
}

// A dense curve puts several points on one pixel; its markers, hollow and filled, must come out
// as those of the same curve with each pixel's point once, whatever the order the points come in.
TEST_F(GraphDraw, PointsSharingAPixelDrawAsOnePoint) {
    // The nine points share four places: (1,1) three times hollow, (2,2) and (4,3) each both
    // hollow and filled, and (3,1) twice filled.
    const std::vector<double> xs = {1, 2, 3, 1, 2, 3, 1, 4, 4};
    const std::vector<double> ys = {1, 2, 1, 1, 2, 1, 1, 3, 3};
    const std::vector<double> fills = {0, 0, 1, 0, 1, 1, 0, 0, 1};
    // Builds a graph and a window of its own on each call, so the two drawings share no state.
    // Both point lists reach the same lowest and highest values, so the axes, and with them the
    // pixels, agree.
    const auto render = [&](const std::vector<std::size_t>& points, CDC& target) {
        CGraphFixture graph;
        graph.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
        graph.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
        std::vector<double> x;
        std::vector<double> y;
        std::vector<double> fill;
        for (std::size_t i : points) {
            x.push_back(xs[i]);
            y.push_back(ys[i]);
            fill.push_back(fills[i]);
        }
        CRSGraphCurveData* curve = graph.Curve(u"c", x, y, GRAPH_POINTS);
        curve->SetColumn(CURVE_SLOT_FILL, graph.Numbers(fill), 0);
        curve->SetMarker(1);
        CReportGraphWin win;
        win.Attach(&graph.graph);
        target.FillSolidRect(0, 0, 800, 600, kWhite);
        // The layout has to come first: it fixes the plot rectangle and the steps that drawing
        // uses.
        win.CalcLayout(&target, CRect(0, 0, 800, 600));
        win.DrawGraph(&target);
    };
    render({0, 1, 2, 3, 4, 5, 6, 7, 8}, dc);
    CDC once;
    ASSERT_TRUE(once.CreateCompatibleDC(nullptr));
    CBitmap onceBitmap;
    ASSERT_TRUE(onceBitmap.CreateCompatibleBitmap(&once, 800, 600));
    CBitmap* oncePrevious = once.SelectObject(&onceBitmap);
    // Each pixel's point once: hollow at 1 and 4 only, filled at 2, 3 and 4.
    render({0, 1, 2, 4, 7, 8}, once);
    // Differences are counted and checked once, so a mismatch gives one failure instead of up to
    // 480,000.
    int differing = 0;
    for (int y = 0; y < 600; ++y) {
        for (int x = 0; x < 800; ++x)
            differing += dc.GetPixel(x, y) != once.GetPixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    // The local bitmap is destroyed before its device context, so it has to be deselected first.
    once.SelectObject(oncePrevious);
}

// A single point has no neighbour from which a bar width could follow, so its bar takes the whole
// width of the plot.
TEST_F(GraphDraw, OnePointHistogramFillsTheXRange) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    CRSGraphAxisData* axis = data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    // The y axis is made to start at 0 so that the bar stands on a baseline inside the plot and
    // has height to probe.
    axis->autoMinimum = 0;
    axis->manualMinimum = 0;
    CRSGraphCurveData* bar = data.Curve(u"bar", {5}, {3}, GRAPH_HISTOGRAM);
    bar->SetDefaultFill(0);
    bar->SetFill(-1);
    bar->SetMarkerColor(kRed);
    CReportGraphWin win;
    win.Attach(&data.graph);
    win.CalcLayout(&dc, CRect(0, 0, 800, 600));
    win.DrawGraph(&dc);
    const CRect plot = win.GetPlotRect();
    const CRSGraphAxisView* y = win.GetCurveViews()[0]->GetYAxis();
    // The row halfway between the values 0 and 3 lies inside the bar, clear of its top and bottom
    // edges.
    const int row = (y->ValueToPixel(0) + y->ValueToPixel(3)) / 2;
    // Probing 2 pixels inside the plot's edges keeps the lines at its border out of the check.
    EXPECT_EQ(dc.GetPixel(plot.left + 2, row), kRed);
    EXPECT_EQ(dc.GetPixel(plot.right - 2, row), kRed);
    EXPECT_EQ(dc.GetPixel((plot.left + plot.right) / 2, row), kRed);
}

// On a log axis -1 and 0 have no position, so those rows are dropped together with their labels;
// otherwise "a" and "b" would move to the points at 10 and 100.
TEST_F(GraphDraw, NonPositiveXOnALogAxisIsLeftOutWithItsLabel) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore size"))->linear = 0;
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume"));
    CRSGraphCurveData* curve = data.Curve(u"c", {-1, 0, 10, 100}, {1, 2, 3, 4}, GRAPH_POINTS);
    curve->SetColumn(CURVE_SLOT_LABELS, data.Texts({u"a", u"b", u"c", u"d"}), 0);
    CReportGraphWin win;
    win.Attach(&data.graph);
    const CRSGraphCurveView& view = *win.GetCurveViews()[0];
    ASSERT_EQ(view.GetPointCount(), 2);
    // On a log axis the view holds the logarithm: 10 is kept as 1 and 100 as 2.
    EXPECT_DOUBLE_EQ(view.GetX()[0], 1.0);
    EXPECT_DOUBLE_EQ(view.GetX()[1], 2.0);
    EXPECT_EQ(view.GetLabels(), (std::vector<CStr>{CStr(u"c"), CStr(u"d")}));
    win.CalcLayout(&dc, CRect(0, 0, 800, 600));
    win.DrawGraph(&dc);
    // The axis reports its minimum in data units, so this is 10 and not its logarithm 1. The
    // dropped values have not pulled it down.
    EXPECT_EQ(view.GetXAxis()->GetDisplayedMinimum(), 10);
}

TEST_F(GraphDraw, CurveTextPadsTheXText) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Diameter"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume"));
    data.Curve(u"Run", {12.5, 1234567.0}, {0.25, 3});
    CReportGraphWin win;
    win.Attach(&data.graph);
    std::wostringstream os;
    win.GetCurveViews()[0]->WriteText(os);
    // The x text is padded with blanks to 16 characters: "12.5" gets 12, "1.23457e+06" gets 5.
    // Numbers appear with six significant digits, so 1234567 loses its last one.
    EXPECT_EQ(os.str(), L"Run\nDiameter\tVolume\n12.5" + std::wstring(12, L' ') + L"\t 0.25\n1.23457e+06" +
                            std::wstring(5, L' ') + L"\t 3\n");
}

TEST_F(GraphDraw, LegendEntriesAndColumns) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    // The first two curves differ in their data alone and so count as alike. The fourth has the
    // same name in another colour and gets an entry of its own.
    data.Curve(u"Same", {1, 2}, {1, 2});
    data.Curve(u"Same", {1, 2}, {2, 3});
    data.Curve(u"", {1, 2}, {3, 4});
    data.Curve(u"Same", {1, 2}, {2, 3})->SetColor(kRed);
    data.Curve(u"Empty", {}, {});
    CReportGraphWin win;
    win.Attach(&data.graph);
    // Alike curves share an entry; nameless and empty curves have none.
    ASSERT_EQ(win.GetLegendView()->Entries().size(), 2u);
    EXPECT_EQ(win.GetLegendView()->Entries()[1]->GetCurve()->GetColor(), kRed);

    // Columns are the available width divided by the cell width, but at least one: 250 / 100 gives
    // 2, and 5 entries then need 3 rows. A cell width of 0 must not be divided by. The column
    // count is not cut to the number of entries, so 3 entries in 1000 pixels still give 10
    // columns.
    const struct {
        int entries;
        int cell;
        int available;
        int columns;
        int rows;
    } cases[] = {{5, 100, 250, 2, 3}, {5, 100, 50, 1, 5}, {0, 0, 250, 1, 0}, {3, 100, 1000, 10, 1}};
    for (const auto& c : cases) {
        int columns = 0;
        int rows = 0;
        CRSGraphLegendView::ColumnLayout(c.entries, c.cell, c.available, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.entries << " " << c.available;
        EXPECT_EQ(rows, c.rows) << c.entries << " " << c.available;
    }
}

// A nameless curve adds no entry, so the legend has nothing to measure. Its size must come out as
// 0 and its column count as 1, and drawing must still run through.
TEST_F(GraphDraw, LegendInColumnsWithoutEntriesMeasuresNothing) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    data.Curve(u"", {1, 2}, {1, 2});
    // The casts give both constants one type, which the braced list needs for its element type to
    // be deduced.
    for (DWORD position : {DWORD(LEGEND_TOP2), DWORD(LEGEND_BOTTOM)}) {
        data.graph.legend.position = position;
        CReportGraphWin win;
        win.Attach(&data.graph);
        win.CalcLayout(&dc, CRect(0, 0, 800, 600));
        EXPECT_EQ(win.GetLegendView()->GetWidth(), 0);
        EXPECT_EQ(win.GetLegendView()->GetHeight(), 0);
        EXPECT_EQ(win.GetLegendView()->GetColumns(), 1);
        win.DrawGraph(&dc);
    }
}

// The scale runs from green through blue to red. From 128 to 255 there are 127 levels; at 2 per
// level red reaches 254 and blue falls from 255 to 1, so the top level is not quite pure red.
TEST_F(GraphDraw, SurfaceLevelColours) {
    EXPECT_EQ(CRSGraphSurfaceView::LevelColour(0), RGB(0, 255, 0));
    EXPECT_EQ(CRSGraphSurfaceView::LevelColour(128), RGB(0, 0, 255));
    EXPECT_EQ(CRSGraphSurfaceView::LevelColour(255), RGB(254, 0, 1));
}

// Three line curves on a two-colour printer: each gets markers of its own shape at a quarter,
// half and three quarters of its points, and shows the same shape in the legend.
TEST_F(GraphDraw, MonochromePrintMarksLineCurves) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    data.graph.legend.position = LEGEND_RIGHT;
    // Forty points at x = 0 to 39 with a constant y, so each curve is a flat line and ink above it
    // can come from a marker alone.
    std::vector<double> x;
    for (int i = 0; i < 40; ++i)
        x.push_back(i);
    for (int k = 0; k < 3; ++k) {
        CRSGraphCurveData* curve =
            data.Curve(k == 0 ? u"One" : (k == 1 ? u"Two" : u"Three"), x, std::vector<double>(40, k + 1.0));
        curve->SetDefaultWidth(0);
        curve->SetLineWidth(1);
    }
    CPageDC page(1600, 1200, 150, 150, DT_RASPRINTER, 2);
    CReportGraphWin win;
    win.Attach(&data.graph);
    win.CalcLayout(&page, CRect(0, 0, 1600, 1200));
    win.DrawGraph(&page);
    EXPECT_TRUE(page.SavePng(::testing::TempDir() + "graph_monochrome_print.png"));
    const auto& views = win.GetCurveViews();
    for (int k = 0; k < 3; ++k) {
        const CRSGraphCurveView& view = *views[static_cast<std::size_t>(k)];
        ASSERT_TRUE(view.IsMarkerOverride());
        EXPECT_EQ(view.GetOverrideShape(), k);
    }
    // The shapes stand out from the flat lines: above the line at the marked points only.
    ReportFontStyle font = data.graph.GetCurve(0)->labelStyle;
    // The probes below take half the width of an "A" in the curve's label font as the marker's
    // reach. The font must be selected before measuring and restored before the page is used
    // further.
    font.SelectInto(&page);
    const int half = std::max(1, static_cast<int>(page.GetTextExtent(u"A").cx) / 2);
    font.RestoreFrom(&page);
    // The first and third curves have shapes 0 and 2. The first is probed straight above its
    // points and the third at the upper left corner, where those shapes have ink.
    const CRSGraphCurveView& plus = *views[0];
    const CRSGraphCurveView& cross = *views[2];
    // A quarter, a half and three quarters of 40 points are the indices 10, 20 and 30.
    for (int i : {10, 20, 30}) {
        const POINT p = plus.PointPixel(i);
        EXPECT_NE(page.PagePixel(p.x, p.y - half), kWhite) << i;
        const POINT q = cross.PointPixel(i);
        EXPECT_NE(page.PagePixel(q.x - half, q.y - half), kWhite) << i;
    }
    // Point 5 lies on the line between marked points, so blank paper above it shows that the
    // markers are not drawn at every point.
    const POINT unmarked = plus.PointPixel(5);
    EXPECT_EQ(page.PagePixel(unmarked.x, unmarked.y - half), kWhite);
    // A later draw on the screen clears the mode.
    win.DrawGraph(&dc);
    EXPECT_FALSE(views[0]->IsMarkerOverride());
}

TEST_F(GraphDraw, LegendSampleShowsTheOverrideMarker) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    data.Curve(u"One", {1, 2}, {1, 2});
    CReportGraphWin win;
    win.Attach(&data.graph);
    CRSGraphCurveView& view = *win.GetCurveViews()[0];
    // Counts inked pixels above the sample's line. The override is set before measuring, and
    // measuring comes before drawing because the entry's height gives the row of the line.
    const auto inkAboveSampleLine = [&](bool override) {
        dc.FillSolidRect(0, 0, 800, 600, kWhite);
        view.SetMarkerOverride(override, 0);
        view.MeasureLegend(&dc);
        view.DrawLegendEntry(&dc, 100, 100);
        const int middle = 100 + view.GetLegendHeight() / 2;
        // The sample takes three quarters of the width of "XXXX"; the name follows it.
        const int sampleRight = 100 + static_cast<int>(dc.GetTextExtent(u"XXXX").cx) * 3 / 4;
        int inked = 0;
        for (int x = 100; x < sampleRight; ++x) {
            // Stops short of the middle row so that the line itself is not counted; what remains
            // can come from the marker's upper half.
            for (int y = 100; y < middle - 1; ++y)
                inked += Inked(dc, x, y) ? 1 : 0;
        }
        return inked;
    };
    EXPECT_EQ(inkAboveSampleLine(false), 0);
    EXPECT_GT(inkAboveSampleLine(true), 0);
}

TEST_F(GraphDraw, TextOfTheWindowHoldsTitleCurvesAndSurface) {
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"x"));
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"y"));
    data.graph.AddAxis(GRAPH_AXIS_DEPTH, 3, CStr(u"z"));
    data.graph.SetTitle(CStr(u"Title"));
    data.graph.SetSubtitle(CStr(u"Sub"));
    data.Curve(u"C", {1}, {2});
    // The three numbers are the ids of the x, y and depth axes added above.
    CRSGraphSurfaceData* surface = data.graph.CreateSurface(1, 2, 3);
    surface->SetXColumn(data.Numbers({1, 2}));
    surface->AddColumn(data.Numbers({3, 4}));
    surface->AddColumn(data.Numbers({5, 6}));
    CReportGraphWin win;
    win.Attach(&data.graph);
    // The one-character x text is padded with 15 blanks to the same 16-character column as in the
    // curve's own text.
    const std::wstring curve = L"C\nx\ty\n1" + std::wstring(15, L' ') + L"\t 2\n";
    // The surface is written by rows: an x value followed by that row's entry from each added
    // column, so x = 1 goes with 3 and 5.
    const std::wstring surfaceText = L"1\t3\t5\n2\t4\t6\n";
    std::wostringstream os;
    win.WriteText(os);
    EXPECT_EQ(os.str(), L"Title\nSub\n\n" + curve + L"\n" + surfaceText + L"\n");
    // The clipboard text leaves out the subtitle but otherwise has the same parts in the same
    // order.
    EXPECT_EQ(win.ClipboardText(), L"Title\n\n" + curve + L"\n" + surfaceText + L"\n");
}

} // namespace
