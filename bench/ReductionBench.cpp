// The reduction of one full sample: 2,500 collected points (2,000 intrusion, 500 extrusion) from
// the point table through the corrections, both distributions and the summary values.
#include "BenchSample.h"
#include "reduction/prepared/T2PreparedData.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The shared sample with a penetrometer whose blank correction is calculated.
void FillSample(CSampleParts& parts) {
    FillBenchSample(parts);
    parts.pen.m_assemblyMass.SetValue(60);
    parts.pen.m_penVolume.SetValue(5);
    parts.pen.m_correctionType = CORRECTION_CALCULATED;
}

// Argument: 0 the plain distributions, 1 the smoothed ones.
void PrepareSample(benchmark::State& state) {
    CSampleParts parts;
    FillSample(parts);
    parts.params.reductionOptionB = static_cast<WORD>(state.range(0));
    for (auto _ : state) {
        CT2PreparedData data(parts.Source(), nullptr);
        benchmark::DoNotOptimize(data.Prepare());
        benchmark::DoNotOptimize(data.GetMedianDiameterByVolume());
    }
    state.SetItemsProcessed(state.iterations() * parts.points.GetPointCount());
}
BENCHMARK(PrepareSample)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
