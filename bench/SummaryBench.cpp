// The summary's calculation with force on the 2,500-point sample, as statistical process control
// makes it for every sample of a history: the physical properties (with the whole-range prepared
// data they need) and every model value of a report list holding the model items the program
// installs (fractal dimension, Mayer-Stowe, compressibility, pore structure).
#include "BenchSample.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/ReportItemFactory.h"
#include "hgreports/models/compressibility/MaterialCompressibility.h"
#include "hgreports/models/porestructure/PoreStructureReport.h"
#include "hgreports/summary/PorosimetrySummary.h"

#include <benchmark/benchmark.h>

static void SummaryCalculateWithForce(benchmark::State& state) {
    const ReportItemMaker compressibility = SetReportItemMaker(EHgReportItem::Compressibility, {});
    const ReportItemMaker poreStructure = SetReportItemMaker(EHgReportItem::PoreStructure, {});
    RegisterMaterialCompressibility();
    RegisterPoreStructureReport();
    CSampleParts parts;
    FillBenchSample(parts);
    CT2PreparedData data(parts.Source(), nullptr);
    data.Prepare();
    {
        CHgReportList list;
        CPorosimetrySummary summary;
        for (auto _ : state) {
            summary.Calculate(nullptr, data, true, ESummaryScope::PhysicalPropertiesOnly);
            benchmark::DoNotOptimize(summary.CalculateModels(&list, data.GetSource(), true));
            benchmark::DoNotOptimize(summary.permeability.GetValue());
        }
        if (summary.GetErrors().size() != 0)
            state.SkipWithError("the list lacks a model item");
    }
    SetReportItemMaker(EHgReportItem::PoreStructure, poreStructure);
    SetReportItemMaker(EHgReportItem::Compressibility, compressibility);
}
BENCHMARK(SummaryCalculateWithForce)->Unit(benchmark::kMillisecond);
