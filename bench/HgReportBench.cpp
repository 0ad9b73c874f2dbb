// A porosimetry sample's whole report: 2,500 points in three cycles, the table and all ten graphs
// switched on, every graph drawing one reference sample file beside the sample's curves; built
// through the sample's own report as the program builds it.
#include "BenchReportContext.h"

#include "hgreports/lists/HgReportList.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/report/BaseReport.h"

#include <benchmark/benchmark.h>

namespace {

void BuildWholeSampleReport(benchmark::State& state) {
    CBenchReportContext services;
    const CFileSpec reference = services.Spec("reference.SMP");
    const CFileSpec sampleSpec = services.Spec("sample.SMP");
    // 3 x (600 + 233) and one more: 2,500 points.
    const auto withReference = [&reference](CT2Sample& sample) {
        CHgReportListBase* list = GetHgReportList(*sample.GetReportOptions());
        if (!list)
            return false;
        for (WORD p = POSITION_TABLE; p <= POSITION_LAST_GRAPH; ++p)
            list->GetAt(p)->SetEnabled(1);
        CT2ReportParams& params = sample.GetReportOptions()->GetParams();
        if (params.refFiles.GetCount() < 1)
            params.refFiles.SetSize(1);
        params.refFiles[0].spec = reference;
        return true;
    };
    if (!WriteBenchSample(reference, 1, 200, 60, 3000) ||
        !WriteBenchSample(sampleSpec, 3, 600, 233, 10000, withReference)) {
        state.SkipWithError("the samples could not be written");
        return;
    }
    std::unique_ptr<CT2Sample> sample = CreateT2Sample(sampleSpec, HUB_READ);
    const std::size_t pages = BuildSampleReportSteps(state, *sample);
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["points"] =
        static_cast<double>(sample->GetT2CollectedData()->GetIntrusionData().GetPointCount());
}
BENCHMARK(BuildWholeSampleReport)->Unit(benchmark::kMillisecond);

} // namespace
