// The model items of a sample's report: a 2,500-point sample in three cycles with the material
// compressibility and pore-structure items switched on (graph and table pages of each), built
// through the sample's own report; and one calculation of the pore-structure item as a change of
// its settings runs it: prepared data over the item's range, then the item's calculation, which
// prepares the main graph's data for the total pore area.
#include "BenchSampleFile.h"

#include "core/catalogue/FileManager.h"
#include "core/storage/SubsetOptions.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/sample/HgSampleReports.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/model/ReportModel.h"
#include "sample/cache/T2FileCache.h"
#include "sample/report/T2ReportOptions.h"

#include <benchmark/benchmark.h>

namespace {

// The program's services for sample reports while a benchmark runs.
class CModelBenchContext {
public:
    CModelBenchContext()
        : m_context(GetCurrentSubsetOptions()),
          m_access(SetPreparedDataAccess(MakePreparedDataAccess(CreatePreparedDataFromFile))),
          m_listFactory(CT2ReportOptions::SetReportListFactory(&MakeCurrentReportListData)),
          m_previousReports(SetT2SampleReports(&m_reports)), m_catalogue(CStr(u"T410")) {
        RegisterSampleDocuments();
        RegisterMaterialCompressibility();
        RegisterPoreStructureReport();
    }
    ~CModelBenchContext() {
        CT2FileCache::Instance().DeleteAll();
        SetT2SampleReports(m_previousReports);
        CT2ReportOptions::SetReportListFactory(m_listFactory);
        SetPreparedDataAccess(m_access);
        RestoreCurrentSubsetOptions(m_context);
    }
    CModelBenchContext(const CModelBenchContext&) = delete;
    CModelBenchContext& operator=(const CModelBenchContext&) = delete;

    // 3 x (600 + 233) and one more: 2,500 points, the model items on with both their pages.
    std::unique_ptr<CT2Sample> WriteAndOpen() {
        const CFileSpec spec = m_home.Spec("models.SMP");
        const bool written = WriteBenchSample(spec, 3, 600, 233, 10000, [](CT2Sample& sample) {
            CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
            auto* compressibility =
                list ? dynamic_cast<CMaterialCompressibility*>(list->GetReport(POSITION_COMPRESSIBILITY))
                     : nullptr;
            auto* pores = list ? dynamic_cast<CPoreStructureReport*>(list->GetReport(POSITION_PORE_STRUCTURE))
                               : nullptr;
            if (!compressibility || !pores)
                return false;
            compressibility->SetEnabled(1);
            compressibility->GetFit().SetShowTable(1);
            compressibility->GetFit().SetFitRange(10000, 61000);
            pores->SetEnabled(1);
            pores->SetShowTable(1);
            return true;
        });
        return written ? CreateT2Sample(spec, HUB_READ) : nullptr;
    }

private:
    CBenchHome m_home;
    std::shared_ptr<CSubsetOptions> m_context;
    SPreparedDataAccess m_access;
    CT2ReportOptions::ReportListFactory m_listFactory;
    CHgSampleReports m_reports;
    IT2SampleReports* m_previousReports;
    CFileManager m_catalogue;
};

void BuildModelItemsReport(benchmark::State& state) {
    CModelBenchContext context;
    std::unique_ptr<CT2Sample> sample = context.WriteAndOpen();
    if (!sample) {
        state.SkipWithError("the sample could not be written");
        return;
    }
    std::size_t pages = 0;
    for (auto _ : state) {
        CReportModel model;
        sample->BuildReport(model);
        pages = model.GetReportTypes().size();
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = static_cast<double>(pages);
}
BENCHMARK(BuildModelItemsReport)->Unit(benchmark::kMillisecond);

void PoreStructureCalculationStep(benchmark::State& state) {
    CModelBenchContext context;
    std::unique_ptr<CT2Sample> sample = context.WriteAndOpen();
    CHgReportListBase* list = sample ? GetHgReportList(*sample->GetReportOptions()) : nullptr;
    auto* item =
        list ? dynamic_cast<CPoreStructureReport*>(list->GetReport(POSITION_PORE_STRUCTURE)) : nullptr;
    if (!item) {
        state.SkipWithError("the sample could not be written");
        return;
    }
    for (auto _ : state) {
        const SGraphRange range = item->GetGraphRange();
        CT2PreparedData data(MakePreparedSource(*sample), &range);
        data.Prepare();
        benchmark::DoNotOptimize(item->Calculate(data));
    }
}
BENCHMARK(PoreStructureCalculationStep)->Unit(benchmark::kMillisecond);

} // namespace
