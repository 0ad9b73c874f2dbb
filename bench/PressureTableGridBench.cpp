// The pressure-table grid of the conditions page at the table's limit: rebuilding 2,500 rows (what
// every change of the high-pressure or scan mode does), and generating 2,000 points into a table
// of 100 rows.
#include "core/catalogue/Hub.h"
#include "forms/editors/Container.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/AnlCondEditor.h"
#include "sample/conditions/editors/PTableGrid.h"

#include <benchmark/benchmark.h>

namespace {

// Replaces the table's rows with rising pressures: 20, then 70, 80 and so on, so 100 rows end at
// 60 + 10 * 99 = 1050. The gap between rows 0 and 1 is what the generating benchmark fills.
void FillTable(CT2PressureTable& table, int rows) {
    table.RemoveAll();
    table.AddRow(CPressureEntry(20.0));
    for (int i = 1; i < rows; ++i)
        table.AddRow(CPressureEntry(60.0 + 10.0 * i));
    table.SetLastLPRow(0);
}

// The conditions page of in-memory conditions in a frame of its own.
class CGridPage {
public:
    // The frame has to exist and be the main window before the container is made. A null editor
    // afterwards means that the page could not be made or is of another type; the benchmarks test
    // for it before they use the page.
    CGridPage() {
        m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 760));
        SetMainWnd(&m_main);
        conditions = new CT2AnalysisCond(&m_hub);
        m_container = new CContainer(conditions, true);
        // On failure the pointer is cleared, so the destructor does not call DestroyWindow on a
        // container that has no window.
        if (m_container->Create(CRect(0, 0, 900, 700)))
            editor = dynamic_cast<CAnlCondEditor*>(m_container->GetCurrentPage());
        else
            m_container = nullptr;
    }
    // The container's window goes first and the pending events are handled while the frame still
    // exists. The main window is unset before the frame is destroyed, so it does not name a dead
    // window.
    ~CGridPage() {
        if (m_container)
            m_container->DestroyWindow();
        NPlatform::ProcessUiEvents();
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
    }
    // A copy would destroy the same container a second time.
    CGridPage(const CGridPage&) = delete;
    CGridPage& operator=(const CGridPage&) = delete;

    CT2AnalysisCond* conditions = nullptr;
    CAnlCondEditor* editor = nullptr;

private:
    CMDIFrameWnd m_main;
    Hub m_hub;
    CContainer* m_container = nullptr;
};

void BM_PressureGridRebuild2500(benchmark::State& state) {
    CGridPage page;
    if (!page.editor) {
        state.SkipWithError("no conditions page");
        return;
    }
    FillTable(page.conditions->m_pressureTable, CPTableGrid::kMaxRows);
    for (auto _ : state) {
        page.editor->GetGrid()->RebuildFromTable();
        // Inside the timing, so events that the rebuild leaves pending count towards its cost.
        NPlatform::ProcessUiEvents();
    }
    state.counters["rows"] = page.editor->GetGrid()->GetDataRowCount();
}
BENCHMARK(BM_PressureGridRebuild2500)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PressureGridGenerate2000(benchmark::State& state) {
    CGridPage page;
    if (!page.editor) {
        state.SkipWithError("no conditions page");
        return;
    }
    int inserted = 0;
    for (auto _ : state) {
        // The points of the iteration before are still in the table, so it is cut back to 100
        // rows, untimed. The table is filled directly, hence the grid's rebuild before the points
        // are generated.
        state.PauseTiming();
        FillTable(page.conditions->m_pressureTable, 100);
        page.editor->GetGrid()->RebuildFromTable();
        state.ResumeTiming();
        // Between 20 and 70 psia; both ends are rows already.
        inserted = page.editor->GetGrid()->GeneratePoints(0, 20.0, 70.0, 2002);
        // The 2,002 points less the two ends give 2,000 new rows, 2,100 in all, which stays below
        // the limit of 2,500.
        NPlatform::ProcessUiEvents();
    }
    state.counters["inserted"] = inserted;
}
BENCHMARK(BM_PressureGridGenerate2000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
