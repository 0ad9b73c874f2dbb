// The summary's calculation with force on the 2,500-point sample, as statistical process control
// makes it for every sample of a history: the physical properties (with the whole-range prepared
// data they need) and the model step of the report list.
#include "BenchSample.h"

#include "hgreports/lists/HgReportList.h"
#include "hgreports/summary/PorosimetrySummary.h"

#include <benchmark/benchmark.h>

static void SummaryCalculateWithForce(benchmark::State& state) {
    CSampleParts parts;
    FillBenchSample(parts);
    CT2PreparedData data(parts.Source(), nullptr);
    data.Prepare();
    CHgReportList list;
    CPorosimetrySummary summary;
    for (auto _ : state) {
        summary.Calculate(nullptr, data, true, ESummaryScope::PhysicalPropertiesOnly);
        benchmark::DoNotOptimize(summary.CalculateModels(&list, true));
        benchmark::DoNotOptimize(summary.porosity.GetValue());
    }
}
BENCHMARK(SummaryCalculateWithForce)->Unit(benchmark::kMillisecond);
