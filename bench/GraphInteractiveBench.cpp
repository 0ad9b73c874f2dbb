// One step of a range dragged on the main graph's interactive page, windows and all: a 2,500-point
// sample with three cycles open in its window on the page, and per step the range window's move
// notification (the range stored, both data prepared again, the summary's physical properties
// calculated, the item graph, the table and the data graph refilled) followed by the panes painted
// offscreen. Measured twice: the item's own range, and the summary's range (the check set).
#include "BenchReportContext.h"

#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 3 x (500 intrusion + 333 extrusion points) + 1 = 2,500 points.
constexpr int kCycles = 3;
constexpr int kUp = 500;
constexpr int kDown = 333;

class CGraphPageContext {
public:
    CGraphPageContext() { RegisterPorosimetrySummary(); }

    // A sample with data opens on this page; it is opened when the window chose another.
    CPorosimetryInteractiveEditor* OpenPage() {
        const CFileSpec spec = m_services.Spec("graph.SMP");
        if (!WriteBenchSample(spec, kCycles, kUp, kDown, 1000.0))
            return nullptr;
        m_window = std::make_unique<CBenchSampleWindow>(spec);
        CT2Sample* sample = m_window->sample;
        CHgReportListBase* list = sample ? GetHgReportList(*sample->GetReportOptions()) : nullptr;
        return m_window->InteractivePage<CPorosimetryInteractiveEditor>(
            list ? list->GetReport(POSITION_MAIN_GRAPH) : nullptr,
            static_cast<int>(CPorosimetryInteractiveEditor::kTemplate));
    }

private:
    CBenchReportContext m_services;
    std::unique_ptr<CBenchSampleWindow> m_window;
};

void GraphPageDragStep(benchmark::State& state) {
    CGraphPageContext context;
    CPorosimetryInteractiveEditor* page = context.OpenPage();
    CReportGraphRangeWin* range = page ? page->GetRangeWindow(CT2InteractiveReport::kRangePosition) : nullptr;
    if (!range) {
        state.SkipWithError("the graph page did not open");
        return;
    }
    if (state.range(0) != 0) {
        NPlatform::SimulateClick(page->GetDlgItem(CPorosimetryInteractiveEditor::ID_SUMMARY_RANGE));
        NPlatform::ProcessUiEvents();
        if (!page->IsSummaryRangeMode()) {
            state.SkipWithError("the summary range could not be chosen");
            return;
        }
    }
    RunRangeDragSteps(state, *page, *range);
    state.counters["curves"] = static_cast<double>(page->GetGraphItem(0)->GetCurveCount());
}
BENCHMARK(GraphPageDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
