// A full redraw of a pore-size graph of 10 curves × 2,500 points (lines, lines with markers and
// smoothed lines over a logarithmic axis): building the views, the three-pass layout and the
// drawing, into a 1,200 × 800 bitmap as the screen does and into a page at 600 dpi.
#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/PageDC.h"
#include "reportsys/gui/graph/ReportGraphWin.h"

#include "reportsys/SampleReport.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

class CBenchGraph {
public:
    CBenchGraph() {
        NSampleReport::SGraphOptions options;
        options.curves = 10;
        options.points = 2500;
        options.histogram = false;
        NSampleReport::FillPoreSizeGraph(&graph, m_columns, options);
    }

    CReportGraphData graph;

private:
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
};

void Redraw(benchmark::State& state, CDC& dc, const CRect& area, bool build) {
    CBenchGraph data;
    CReportGraphWin win;
    win.Attach(&data.graph);
    for (auto _ : state) {
        if (build)
            win.BuildViews(true);
        win.CalcLayout(&dc, area);
        dc.FillSolidRect(&area, RGB(255, 255, 255));
        win.DrawGraph(&dc);
    }
    state.counters["points"] = 10 * 2500;
}

void GraphRedrawScreen(benchmark::State& state) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1200, 800);
    CBitmap* previous = dc.SelectObject(&bitmap);
    Redraw(state, dc, CRect(0, 0, 1200, 800), true);
    dc.SelectObject(previous);
}
BENCHMARK(GraphRedrawScreen)->Unit(benchmark::kMillisecond);

// The layout and drawing alone, as after a zoom or a size change.
void GraphLayoutAndDrawScreen(benchmark::State& state) {
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 1200, 800);
    CBitmap* previous = dc.SelectObject(&bitmap);
    Redraw(state, dc, CRect(0, 0, 1200, 800), false);
    dc.SelectObject(previous);
}
BENCHMARK(GraphLayoutAndDrawScreen)->Unit(benchmark::kMillisecond);

// A graph 7 × 4.5 inches on a 600 dpi page.
void GraphRedrawPage600(benchmark::State& state) {
    CPageDC page(4200, 2700, 600, 600, DT_RASPRINTER);
    Redraw(state, page, CRect(0, 0, 4200, 2700), true);
}
BENCHMARK(GraphRedrawPage600)->Unit(benchmark::kMillisecond);

} // namespace
