#pragma once
// The program's services for sample reports while a report benchmark runs (a program folder of its
// own, the sample documents, the prepared-data access, the current report list and the sample's
// report), all put back afterwards; and a sample open for editing in its own window under a main
// window, as the program opens it, for the benchmarks of interactive pages.
#include "BenchSampleFile.h"

#include "core/catalogue/FileManager.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/Container.h"
#include "hgreports/interactive/Interactive.h"
#include "hgreports/interactive/T2InteractiveReport.h"
#include "hgreports/items/T2Report.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/gui/graph/ReportGraphRangeWin.h"
#include "reportsys/model/ReportModel.h"
#include "sample/cache/T2FileCache.h"
#include "sample/report/T2ReportOptions.h"
#include "udr/hgporo/UDRType.h"

#include <benchmark/benchmark.h>

#include <memory>

class CBenchReportContext {
public:
    CBenchReportContext()
        : m_context(GetCurrentSubsetOptions()),
          m_access(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))),
          m_listFactory(CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData)),
          m_previousReports(SetT2SampleReports(&m_reports)), m_catalogue(CStr(u"T410")) {
        RegisterSampleDocuments();
        // The report items as the program registers them: a sample file written here carries the
        // program's report list, so that the program opens it whole.
        RegisterHgSampleReports();
        NHgPoro::RegisterUDRType();
        SetT2SampleReports(&m_reports);
    }
    ~CBenchReportContext() {
        CT2FileCache::Instance().DeleteAll();
        SetT2SampleReports(m_previousReports);
        CT2ReportOptions::SetReportListFactory(m_listFactory);
        SetPreparedDataAccess(m_access);
        RestoreCurrentSubsetOptions(m_context);
    }
    CBenchReportContext(const CBenchReportContext&) = delete;
    CBenchReportContext& operator=(const CBenchReportContext&) = delete;

    CFileSpec Spec(const std::string& name) const { return m_home.Spec(name); }

private:
    CBenchHome m_home;
    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_access;
    CT2ReportOptions::ReportListFactory m_listFactory;
    CHgSampleReports m_reports;
    IT2SampleReports* m_previousReports;
    CFileManager m_catalogue;
};

// The window owns the sample; both go when this does.
class CBenchSampleWindow {
public:
    explicit CBenchSampleWindow(const CFileSpec& spec) {
        m_main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1300, 900));
        SetMainWnd(&m_main);
        std::unique_ptr<CT2Sample> opened = CreateT2Sample(spec, HUB_EDIT_WRITE);
        if (!opened || !opened->IsBound())
            return;
        CT2Sample* owned = opened.release();
        container = new CContainer(owned, true);
        if (!container->Create(CRect(0, 0, 1200, 800))) {
            container = nullptr;
            return;
        }
        sample = owned;
        container->ActivateFrame();
        NPlatform::ProcessUiEvents();
    }
    ~CBenchSampleWindow() {
        if (container)
            container->DestroyWindow();
        NPlatform::ProcessUiEvents();
        SetMainWnd(nullptr);
        m_main.DestroyWindow();
    }
    CBenchSampleWindow(const CBenchSampleWindow&) = delete;
    CBenchSampleWindow& operator=(const CBenchSampleWindow&) = delete;

    // The item's interactive page of that template in this window: the open one, else opened.
    template <class TPage> TPage* InteractivePage(CT2Report* item, int pageTemplate) {
        if (!container || !sample)
            return nullptr;
        const auto find = [this, pageTemplate] {
            return dynamic_cast<TPage*>(container->FindPageByTemplate(pageTemplate));
        };
        if (TPage* page = find())
            return page;
        if (!item || !item->OpenInteractiveEditor(container, sample->GetHub(), sample, 0))
            return nullptr;
        NPlatform::ProcessUiEvents();
        return find();
    }

    CContainer* container = nullptr;
    CT2Sample* sample = nullptr;

private:
    CMDIFrameWnd m_main;
};

// The benchmark's steps of a range dragged on an interactive page: the upper end of the page's
// range window moves down and back over a decade, a little on every step as the mouse does, and
// every pane is painted after each move. Values are in the range window's display units.
inline void RunRangeDragSteps(benchmark::State& state, CInteractive& page,
                              const CReportGraphRangeWin& range) {
    const double low = range.GetRangeStart();
    const double top = range.GetRangeEnd();
    double high = top;
    for (auto _ : state) {
        high = high < top / 10 ? top : high * 0.98;
        page.OnRangeMoved(CT2InteractiveReport::kRangePosition, false, low, high);
        for (int position = 0; position < CInteractive::kPositionCount; ++position) {
            if (CWnd* pane = page.GetPositionWindow(position))
                pane->UpdateWindow();
        }
    }
}

// The sample's whole report built into a fresh model on every iteration; the pages (report types)
// of the last one.
inline std::size_t BuildSampleReportSteps(benchmark::State& state, CT2Sample& sample) {
    std::size_t pages = 0;
    for (auto _ : state) {
        CReportModel model;
        sample.BuildReport(model);
        pages = model.GetReportTypes().size();
        benchmark::DoNotOptimize(pages);
    }
    return pages;
}
