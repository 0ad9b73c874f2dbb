// Whole graphs as the operator sees them, written as PNG files in the test temporary folder to
// be looked at: a pore-size graph on the screen with a crosshair and a zoom rectangle being
// dragged, stacked panels, a surface, and report pages with a graph printed at 96 and 300 dpi.
#include "platform/window/PageDC.h"
#include "platform/window/PictureBits.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/ReportTypeData.h"
#include "tests/reportsys/gui/ShownReportType.h"

#include "GraphFixture.h"
#include "ReportTestSupport.h"
#include "SampleReport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);

// Packs a point as a mouse message carries it, x in the low word and y in the high word.
LPARAM At(int x, int y) {
    return MAKELPARAM(static_cast<WORD>(x), static_cast<WORD>(y));
}

// The graph sits as an item in a report type, shown by a report view inside a top window. The
// columns are declared before the graph and therefore outlive it, as the report type outlives the
// view that shows it.
class GraphPicture : public ::testing::Test {
protected:
    // The view's window goes before the members are destroyed, while the model and the parent
    // still exist. Tests that show a report of their own do not create this view, hence the check
    // of the handle.
    void TearDown() override {
        if (view.GetSafeHwnd())
            view.DestroyWindow();
    }

    // Puts the graph into the report type, opens the windows and looks up the one made for the
    // item. The cast gives null when there is no such window or it is of another kind, so callers
    // assert the result.
    CReportGraphWin* Show(CReportGraphData* graph, const CRect& rect) {
        graph->SetName(CStr(u"Graph"));
        graph->SetRect(rect, false);
        reportType.InsertItem(graph, CStr(u"Graph"), false);
        EXPECT_TRUE(
            top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 760), nullptr, 0));
        // The report type is attached before the window is created, and the events are processed
        // before the lookup.
        view.Attach(&reportType);
        EXPECT_TRUE(view.Create(u"", CRect(0, 0, 980, 740), &top));
        NPlatform::ActivateForTest(&top);
        NPlatform::ProcessUiEvents();
        return dynamic_cast<CReportGraphWin*>(view.FindItemView(graph->GetId(), graph->GetName()));
    }

    // Saves the window's picture and counts the pixels not white in an area of it.
    static int SaveAndCount(const CWnd& win, const std::string& name, const CRect& area) {
        // The count is taken from the saved file, not from the window: the file is read back,
        // drawn at its own size into a memory bitmap and examined there. A failed save gives -1,
        // which fails the callers' lower bounds.
        const std::string path = ::testing::TempDir() + name;
        if (!win.SaveImage(path))
            return -1;
        const std::string bytes = ReadWholeFile(path);
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
        const CSize size = PictureFileSize(data, bytes.size());
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dc, size.cx, size.cy);
        CBitmap* previous = dc.SelectObject(&bitmap);
        DrawPictureFile(&dc, CRect(0, 0, size.cx, size.cy), data, bytes.size());
        int inked = 0;
        // The area is in the window's client coordinates, and its right and bottom edges are not
        // counted.
        for (int y = area.top; y < area.bottom; ++y) {
            for (int x = area.left; x < area.right; ++x)
                inked += dc.GetPixel(x, y) != kWhite ? 1 : 0;
        }
        // The bitmap is destroyed before the context, so it must be deselected first.
        dc.SelectObject(previous);
        return inked;
    }

    CReportHome home;
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    CReportGraphData graph;
    CReportTypeData reportType{CStr(u"Type")};
    CWnd top;
    CReportTypeWin view{CReportTypeWin::kModeItems};
};

TEST_F(GraphPicture, PoreSizeGraphWithCrosshairAndZoomRectangle) {
    NSampleReport::SGraphOptions options;
    options.curves = 3;
    options.points = 60;
    options.labels = true;
    NSampleReport::FillPoreSizeGraph(&graph, columns, options);
    graph.GetAxes()[1]->majorGrid = 2;
    graph.GetAxes()[0]->majorGrid = 2;
    CReportGraphWin* win = Show(&graph, CRect(10, 10, 960, 700));
    ASSERT_NE(win, nullptr);
    const CRect plot = win->GetPlotRect();
    ASSERT_GT(plot.Width(), 400);
    // The last argument holds Shift, which places crosshair 1 and leaves crosshair 0 and the zoom
    // alone.
    NPlatform::SimulateClickAt(win, {plot.left + plot.Width() / 3, plot.top + plot.Height() / 2}, false,
                               true);
    ASSERT_TRUE(win->IsCrosshairShown(1));
    // A zoom rectangle in the middle of its drag.
    win->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(plot.left + plot.Width() / 2, plot.top + 60));
    // Messages are sent one by one because the picture has to be taken between the move and the
    // release; a simulated drag would already have finished the zoom.
    win->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(plot.right - 80, plot.bottom - 90));
    ASSERT_TRUE(win->IsZoomDragging());
    EXPECT_GT(SaveAndCount(*win, "graph_pore_size_screen.png", plot), 2000);
    // The release at the same point ends the drag and turns the rectangle into a zoom. No button
    // is down any more, so the key state is 0.
    win->SendMessage(WM_LBUTTONUP, 0, At(plot.right - 80, plot.bottom - 90));
    EXPECT_TRUE(win->IsZoomed());
    EXPECT_TRUE(win->SaveImage(::testing::TempDir() + "graph_pore_size_zoomed.png"));
}

TEST_F(GraphPicture, StackedPanels) {
    NSampleReport::SGraphOptions options;
    options.curves = 3;
    options.points = 50;
    options.histogram = false;
    NSampleReport::FillPoreSizeGraph(&graph, columns, options);
    CReportGraphWin* win = Show(&graph, CRect(10, 10, 960, 700));
    ASSERT_NE(win, nullptr);
    win->SetPanelMode(true);
    // Brings the window up to date after the change of mode, before the panels' rectangles are
    // read.
    win->UpdateWindow();
    ASSERT_EQ(win->GetPanels().size(), 3u);
    const POINT inPanel{(win->GetPanels()[1]->left + win->GetPanels()[1]->right) / 2,
                        (win->GetPanels()[1]->top + win->GetPanels()[1]->bottom) / 2};
    // A drag of 2 pixels is too short for a zoom and sets crosshair 0 at its end instead.
    NPlatform::SimulateDragAt(win, inPanel, {inPanel.x + 2, inPanel.y + 2});
    EXPECT_TRUE(win->IsCrosshairShown(0));
    for (const auto& panel : win->GetPanels())
        EXPECT_GT(SaveAndCount(*win, "graph_stacked_panels.png",
                               CRect(panel->left, panel->top, panel->right, panel->bottom)),
                  200);
}

TEST_F(GraphPicture, Surface) {
    CGraphFixture data;
    data.graph.AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pore diameter (\u00b5m)"))->linear = 0;
    data.graph.AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Intrusion (mL/g)"));
    data.graph.AddAxis(GRAPH_AXIS_DEPTH, 3, CStr(u"Run"));
    data.graph.SetTitle(CStr(u"Repeat runs"));
    CRSGraphSurfaceData* surface = data.graph.CreateSurface(1, 2, 3);
    std::vector<double> x;
    // The x values fall evenly on a logarithmic scale from 100 at i = 0 to 100 * 10^-4 = 0.01 at i
    // = 39, which suits the bottom axis made logarithmic above.
    for (int i = 0; i < 40; ++i)
        x.push_back(100.0 * std::pow(10.0, -4.0 * i / 39));
    surface->SetXColumn(data.Numbers(x));
    // Each run is a bell over the logarithm of x, 0.5 high, whose peak moves to larger x: 0.05 for
    // run 0 and 0.05 * 3.1 = 0.155 for run 7. Ten times away from the peak the value has dropped
    // to 0.5 / e, about 0.18.
    for (int run = 0; run < 8; ++run) {
        std::vector<double> values;
        for (double d : x)
            values.push_back(0.5 * std::exp(-std::pow(std::log10(d / (0.05 * (1 + 0.3 * run))), 2)));
        surface->AddColumn(data.Numbers(values));
    }
    CReportGraphWin* win = Show(&data.graph, CRect(10, 10, 960, 700));
    ASSERT_NE(win, nullptr);
    ASSERT_NE(win->GetSurfaceView(), nullptr);
    EXPECT_GT(win->GetDepthAxisView()->GetDepthProjectionX(), 0);
    EXPECT_GT(SaveAndCount(*win, "graph_surface.png", win->GetPlotRect()), 3000);
}

// A header and one graph print on one page: the graph is shrunk in the model to the page bottom.
TEST_F(GraphPicture, HeaderAndOneGraphPrintOnOnePage) {
    CReportTypeData type(CStr(u"Graph report"));
    CReportHeaderData* header = type.AddHeader();
    header->SetTitle(CStr(u"Mercury Intrusion Report"));
    CReportGraphData* item = type.AddGraph();
    NSampleReport::FillPoreSizeGraph(item, columns, {});
    // A bottom of 2500 is far beyond the page height of 1100, so the graph fits on the page only
    // if it is shrunk.
    item->SetRect(CRect(75, 10, 775, 2500), false);
    CShownReportType shown(CReportTypeWin::kModeAll);
    ASSERT_TRUE(shown.Show(type, CRect(0, 0, 900, 700), CRect(0, 0, 880, 680)));
    CReportTypeWin& win = shown.win;
    CPageDC page(850, 1100, 100, 100, DT_RASPRINTER);
    // The page rectangle must be known before Paginate, which fits the items to it. Paginate
    // writes the new size into the item, so the test reads the result from the model.
    win.SetPageRect(&page, CRect(0, 0, 850, 1100));
    ASSERT_EQ(win.Paginate(&page), 1);
    EXPECT_LT(item->GetRect().bottom, 1100);
    EXPECT_GT(item->GetRect().bottom, 500);
    win.PrintPage(&page, 0, 0, 1);
    page.SavePng(::testing::TempDir() + "graph_header_one_page.png");
    win.DestroyWindow();
}

// A report page with a header, a table and a graph printed into A4 pages at 96 and 300 dpi.
TEST_F(GraphPicture, ReportPageWithTableAndGraphAt96And300Dpi) {
    CReportTypeData type(CStr(u"Report"));
    NSampleReport::SOptions options;
    options.textItems = 0;
    options.tables = 1;
    options.rowsPerTable = 8;
    options.pictures = 0;
    options.graphs = 1;
    options.graphCurves = 3;
    options.graphPoints = 60;
    NSampleReport::Build(type, columns, NSampleReport::WriteLogo(home.Path()), options);
    CShownReportType shown(CReportTypeWin::kModeAll);
    ASSERT_TRUE(shown.Show(type, CRect(0, 0, 900, 700), CRect(0, 0, 880, 680)));
    CReportTypeWin& win = shown.win;
    // The same window is paginated again for the second resolution, so the first pass must not
    // spoil the second.
    for (int dpi : {96, 300}) {
        // A4 in hundredths of an inch, times the resolution, with the fraction cut off: 793 x 1122
        // pixels at 96 dpi and 2481 x 3507 at 300 dpi.
        const int width = 827 * dpi / 100;
        const int height = 1169 * dpi / 100;
        CPageDC page(width, height, dpi, dpi, DT_RASPRINTER);
        win.SetPageRect(&page, CRect(0, 0, width, height));
        const int pages = win.Paginate(&page);
        ASSERT_GE(pages, 1);
        // Only the first page is printed; the page count is handed over as the total.
        win.PrintPage(&page, 0, 0, pages);
        EXPECT_TRUE(
            page.SavePng(::testing::TempDir() + "graph_report_page_" + std::to_string(dpi) + "dpi.png"));
        int inked = 0;
        // Samples one pixel in sixteen over the lower two thirds of the page, so ink in the top
        // third does not count.
        for (int y = height / 3; y < height; y += 4) {
            for (int x = 0; x < width; x += 4)
                inked += page.PagePixel(x, y) != kWhite ? 1 : 0;
        }
        EXPECT_GT(inked, 100) << dpi;
    }
    win.DestroyWindow();
}

} // namespace
