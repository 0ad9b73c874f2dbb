// One step of a range dragged on the Reverberi interactive page, windows and all: a 2,500-point
// sample with seven data sets (four intrusions, three extrusions) open in its window on the page,
// and per step the range window's move notification (the range stored, both data prepared again,
// the results calculated, the four panes refilled) followed by the panes painted offscreen.
#include "BenchReportContext.h"

#include "hgreports/reverberi/ReverberiIds.h"
#include "hgreports/reverberi/ReverberiInteractiveEditor.h"
#include "hgreports/reverberi/ReverberiReport.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "sample/document/SampleEditorFrames.h"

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
                if (!AddBundlePoint(points, pen, std::pow(10.0, 0.3 + 4.2 * x), volume))
                    return false;
            }
            if (c == 3)
                break;
            points.AddMarker(points.GetPointCount());
            for (int i = 1; i <= kExtrusionPoints; ++i) {
                const double x = static_cast<double>(i) / kExtrusionPoints;
                if (!AddBundlePoint(points, pen, std::pow(10.0, 4.5 - 4.2 * x), 0.5 - 0.3 * x))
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
    CReverberiPageContext() {
        RegisterReverberiReport();
        // The sample windows as the program has them: the page chooser lists the report pages.
        InstallDocumentEditorFrames();
    }
    ~CReverberiPageContext() {
        if (m_container)
            m_container->DestroyWindow();
        NPlatform::ProcessUiEvents();
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
    }
    CReverberiPageContext(const CReverberiPageContext&) = delete;
    CReverberiPageContext& operator=(const CReverberiPageContext&) = delete;

    // The page over the written sample, in the window the program opens for it.
    CReverberiReportInteractiveEditor* OpenPage() {
        const CFileSpec spec = m_services.Spec("seven.SMP");
        if (!WriteSevenSetSample(spec))
            return nullptr;
        m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 900));
        SetMainWnd(&m_main);
        // Opened as the program opens a sample: its document window, owned by this context.
        m_sample = CreateT2Sample(spec, HUB_EDIT_WRITE);
        if (!m_sample || !m_sample->IsBound())
            return nullptr;
        CT2Sample* sample = m_sample.get();
        m_container = OpenDocumentEditorFrame(*sample);
        if (!m_container)
            return nullptr;
        m_main.ShowWindow(SW_SHOW);
        NPlatform::ActivateForTest(m_container);
        NPlatform::ProcessUiEvents();
        // Chosen as the window's page chooser chooses it (the editor pages follow the two basic
        // ones); a sample with data may open on it already.
        for (int i = 0; i < sample->GetEditorPageCount(); ++i) {
            if (sample->GetEditorPageTitle(i) != CStr(IDS_REVERBERI_TITLE))
                continue;
            if (!dynamic_cast<CReverberiReportInteractiveEditor*>(m_container->GetCurrentPage()))
                m_container->SelectSubPage(i + 2);
            NPlatform::ProcessUiEvents();
            NPlatform::PumpMessages();
            return dynamic_cast<CReverberiReportInteractiveEditor*>(m_container->GetCurrentPage());
        }
        return nullptr;
    }

private:
    CBenchReportContext m_services;
    CMDIFrameWnd m_main;
    std::unique_ptr<CT2Sample> m_sample;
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
    RunRangeDragSteps(state, *page, *range);
    state.counters["results"] = static_cast<double>(page->GetReverberi()->GetResults().size());
    int shown = 0;
    for (int position = 0; position < CInteractive::kPositionCount; ++position) {
        const CReportGraphWin* pane = page->GetGraphWindow(position);
        shown += pane && pane->IsWindowVisible() ? 1 : 0;
    }
    // The panes painted: every one of them on the screen, over a page of this size.
    state.counters["shownPanes"] = shown;
    CRect client;
    page->GetClientRect(&client);
    state.counters["pageWidth"] = client.Width();
    state.counters["pageHeight"] = client.Height();
}
BENCHMARK(ReverberiPageDragStep)->Unit(benchmark::kMillisecond);

} // namespace
