// One step of a range dragged on the main graph's interactive page, windows and all: a 2,500-point
// sample with three cycles open in its window on the page, and per step the range window's move
// notification (the range stored, both data prepared again, the summary's physical properties
// calculated, the item graph, the table and the data graph refilled) followed by the panes painted
// offscreen. Measured twice: the item's own range, and the summary's range (the check set).
#include "BenchSampleFile.h"

#include "core/catalogue/FileManager.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "hgreports/graph/PorosimetryGraph.h"
#include "hgreports/graph/interactive/PorosimetryInteractiveEditor.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "sample/cache/T2FileCache.h"
#include "sample/report/T2ReportOptions.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// 3 x (500 intrusion + 333 extrusion points) + 1 = 2,500 points.
constexpr int kCycles = 3;
constexpr int kUp = 500;
constexpr int kDown = 333;

class CGraphPageContext {
public:
    CGraphPageContext()
        : m_context(GetCurrentSubsetOptions()),
          m_access(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))),
          m_listFactory(CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData)),
          m_previousReports(SetT2SampleReports(&m_reports)), m_catalogue(CStr(u"T410")) {
        RegisterSampleDocuments();
        RegisterPorosimetrySummary();
    }
    ~CGraphPageContext() {
        if (m_container)
            m_container->DestroyWindow();
        NPlatform::ProcessUiEvents();
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
        CT2FileCache::Instance().DeleteAll();
        SetT2SampleReports(m_previousReports);
        CT2ReportOptions::SetReportListFactory(m_listFactory);
        SetPreparedDataAccess(m_access);
        RestoreCurrentSubsetOptions(m_context);
    }
    CGraphPageContext(const CGraphPageContext&) = delete;
    CGraphPageContext& operator=(const CGraphPageContext&) = delete;

    CPorosimetryInteractiveEditor* OpenPage() {
        const CFileSpec spec = m_home.Spec("graph.SMP");
        if (!WriteBenchSample(spec, kCycles, kUp, kDown, 1000.0))
            return nullptr;
        m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 900));
        SetMainWnd(&m_main);
        std::unique_ptr<CT2Sample> opened = CreateT2Sample(spec, HUB_EDIT_WRITE);
        if (!opened || !opened->IsBound())
            return nullptr;
        CT2Sample* sample = opened.release();
        m_container = new CContainer(sample, true);
        if (!m_container->Create(CRect(0, 0, 1200, 800))) {
            m_container = nullptr;
            return nullptr;
        }
        m_container->ActivateFrame();
        NPlatform::ProcessUiEvents();
        // A sample with data opens on this page; open it when the window chose another.
        const auto find = [this] {
            return dynamic_cast<CPorosimetryInteractiveEditor*>(
                m_container->FindPageByTemplate(static_cast<int>(CPorosimetryInteractiveEditor::kTemplate)));
        };
        if (CPorosimetryInteractiveEditor* page = find())
            return page;
        CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
        CT2Report* item = list ? list->GetReport(POSITION_MAIN_GRAPH) : nullptr;
        if (!item || !item->OpenInteractiveEditor(m_container, sample->GetHub(), sample, 0))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return find();
    }

private:
    CBenchHome m_home;
    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_access;
    CT2ReportOptions::ReportListFactory m_listFactory;
    CHgSampleReports m_reports;
    IT2SampleReports* m_previousReports;
    CFileManager m_catalogue;
    CMDIFrameWnd m_main;
    CContainer* m_container = nullptr;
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
    // The upper end moves down and back over a decade, a little on every step, as the mouse does.
    const double low = range->GetRangeStart();
    const double top = range->GetRangeEnd();
    double high = top;
    for (auto _ : state) {
        high = high < top / 10 ? top : high * 0.98;
        page->OnRangeMoved(CT2InteractiveReport::kRangePosition, false, low, high);
        for (int position = 0; position < CInteractive::kPositionCount; ++position) {
            if (CWnd* pane = page->GetPositionWindow(position))
                pane->UpdateWindow();
        }
    }
    state.counters["curves"] = static_cast<double>(page->GetGraphItem(0)->GetCurveCount());
}
BENCHMARK(GraphPageDragStep)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
