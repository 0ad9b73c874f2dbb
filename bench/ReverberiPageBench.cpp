// One step of a range dragged on the Reverberi interactive page, windows and all: a 2,500-point
// sample with seven data sets (four intrusions, three extrusions) open in its window on the page,
// and per step the range window's move notification (the range stored, both data prepared again,
// the results calculated, the four panes refilled) followed by the panes painted offscreen.
#include "BenchSampleFile.h"

#include "core/catalogue/FileManager.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/reverberi/ReverberiIds.h"
#include "hgreports/reverberi/ReverberiInteractiveEditor.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "hgreports/sample/HgSampleReports.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "sample/cache/T2FileCache.h"
#include "sample/report/T2ReportOptions.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr int kIntrusionPoints = 460;
constexpr int kExtrusionPoints = 220;

// Four intrusions over four decades of pressure, each later one taking in a little more than the
// one before, and three extrusions down to a residual volume: 4 x 460 + 3 x 220 = 2,500 points.
bool WriteSevenSetSample(const CFileSpec& spec) {
    return WriteBenchSample(spec, 0, 0, 0, 1, [](CT2Sample& sample) {
        CIntrusionData& points = sample.GetT2CollectedData()->GetIntrusionData();
        const CT2PenetrometerProp& pen = *sample.GetPenetrometerProp();
        for (int c = 0; c < 4; ++c) {
            points.AddMarker(points.GetPointCount());
            const double base = c == 0 ? 0.0 : 0.2;
            for (int i = 0; i < kIntrusionPoints; ++i) {
                const double x = static_cast<double>(i) / (kIntrusionPoints - 1);
                const double volume = base + (0.5 - base) * x * (1.0 + 0.02 * c * (1.0 - x));
                if (!AddBenchPoint(points, pen, std::pow(10.0, 0.3 + 4.2 * x), volume))
                    return false;
            }
            if (c == 3)
                break;
            points.AddMarker(points.GetPointCount());
            for (int i = 1; i <= kExtrusionPoints; ++i) {
                const double x = static_cast<double>(i) / kExtrusionPoints;
                if (!AddBenchPoint(points, pen, std::pow(10.0, 4.5 - 4.2 * x), 0.5 - 0.3 * x))
                    return false;
            }
        }
        return true;
    });
}

// The program's services for sample documents and the Reverberi page while the benchmark runs,
// and the sample open in its window on that page.
class CReverberiPageContext {
public:
    CReverberiPageContext()
        : m_context(GetCurrentSubsetOptions()),
          m_access(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))),
          m_listFactory(CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData)),
          m_previousReports(SetT2SampleReports(&m_reports)), m_catalogue(CStr(u"T410")) {
        RegisterSampleDocuments();
        RegisterReverberiReport();
    }
    ~CReverberiPageContext() {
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
    CReverberiPageContext(const CReverberiPageContext&) = delete;
    CReverberiPageContext& operator=(const CReverberiPageContext&) = delete;

    // The page over the written sample in a window of the size a lab screen gives it.
    CReverberiReportInteractiveEditor* OpenPage() {
        const CFileSpec spec = m_home.Spec("seven.SMP");
        if (!WriteSevenSetSample(spec))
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
        CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
        CT2Report* item = list ? list->GetReport(POSITION_REVERBERI) : nullptr;
        if (!item || !item->OpenInteractiveEditor(m_container, sample->GetHub(), sample, 0))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return dynamic_cast<CReverberiReportInteractiveEditor*>(
            m_container->FindPageByTemplate(static_cast<int>(IDD_REVERBERI_INTERACTIVE)));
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

void ReverberiPageDragStep(benchmark::State& state) {
    CReverberiPageContext context;
    CReverberiReportInteractiveEditor* page = context.OpenPage();
    CReportGraphRangeWin* range = page ? page->GetRangeWindow(CT2InteractiveReport::kRangePosition) : nullptr;
    if (!range) {
        state.SkipWithError("the Reverberi page did not open");
        return;
    }
    // The upper end moves down and back over a decade of pressure, a little on every step, as
    // the mouse does; values in the range window's display units.
    const double low = range->GetRangeStart();
    const double top = range->GetRangeEnd();
    double high = top;
    for (auto _ : state) {
        high = high < top / 10 ? top : high * 0.98;
        page->OnRangeMoved(CT2InteractiveReport::kRangePosition, false, low, high);
        for (int position = 0; position < CInteractive::kPositionCount; ++position) {
            if (CReportGraphWin* pane = page->GetGraphWindow(position))
                pane->UpdateWindow();
        }
    }
    state.counters["results"] = static_cast<double>(page->GetReverberi()->GetResults().size());
}
BENCHMARK(ReverberiPageDragStep)->Unit(benchmark::kMillisecond);

} // namespace
