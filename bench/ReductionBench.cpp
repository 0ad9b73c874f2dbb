// The reduction of one full sample: 2,500 collected points (2,000 intrusion, 500 extrusion) from
// the point table through the corrections, both distributions and the summary values, and the
// reduction followed by the summary item's calculation, as the sample's report runs them.
#include "BenchSample.h"
#include "hgreports/summary/PorosimetrySummary.h"
#include "reduction/prepared/T2PreparedData.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The shared sample with a penetrometer whose blank correction is calculated.
void FillSample(CSampleParts& parts, bool headCorrected) {
    FillBenchSample(parts, headCorrected);
    parts.pen.m_assemblyMass.SetValue(60);
    parts.pen.m_penVolume.SetValue(5);
    parts.pen.m_correctionType = CORRECTION_CALCULATED;
}

// Arguments: 0 the plain distributions, 1 the smoothed ones; 1 head-corrected high-pressure
// points, 0 none.
void PrepareSample(benchmark::State& state) {
    CSampleParts parts;
    FillSample(parts, state.range(1) != 0);
    parts.params.reductionOptionB = static_cast<WORD>(state.range(0));
    for (auto _ : state) {
        CT2PreparedData data(parts.Source(), nullptr);
        benchmark::DoNotOptimize(data.Prepare());
        benchmark::DoNotOptimize(data.GetMedianDiameterByVolume());
    }
    state.SetItemsProcessed(state.iterations() * parts.points.GetPointCount());
}
BENCHMARK(PrepareSample)
    ->ArgNames({"smoothed", "head"})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Args({0, 0})
    ->Unit(benchmark::kMillisecond);

// The reduction and then the summary's physical properties (which reduce the whole range once
// more for the densities). Argument: 1 head-corrected high-pressure points, 0 none.
void PrepareAndSummarize(benchmark::State& state) {
    CSampleParts parts;
    FillSample(parts, state.range(0) != 0);
    CPorosimetrySummary summary;
    for (auto _ : state) {
        CT2PreparedData data(parts.Source(), nullptr);
        benchmark::DoNotOptimize(data.Prepare());
        benchmark::DoNotOptimize(
            summary.Calculate(nullptr, data, false, ESummaryScope::PhysicalPropertiesOnly));
        benchmark::DoNotOptimize(summary.totalIntrusionVolume.GetValue());
    }
    state.SetItemsProcessed(state.iterations() * parts.points.GetPointCount());
}
BENCHMARK(PrepareAndSummarize)->ArgName("head")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

} // namespace
