// The reduction of one full sample: 2,500 collected points (2,000 intrusion, 500 extrusion) from
// the point table through the corrections, both distributions and the summary values.
#include "reduction/ReductionTestSupport.h"
#include "reduction/prepared/T2PreparedData.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// An intrusion curve rising over five decades of pressure, then an extrusion back down.
void FillSample(CSampleParts& parts) {
    const int intrusion = 2000;
    const int extrusion = 500;
    std::vector<SPoint> up;
    for (int i = 0; i < intrusion; ++i) {
        const double p = std::pow(10.0, -0.5 + 5.25 * i / (intrusion - 1));
        up.push_back({p, 0.5 * (std::tanh(std::log10(p) - 2.0) + 1.0)});
    }
    std::vector<SPoint> down;
    for (int i = 0; i < extrusion; ++i) {
        const double p = 50000.0 * std::pow(10.0, -3.0 * (i + 1) / extrusion);
        down.push_back({p, 0.8 + 0.2 * std::log10(p / 50000.0) / 3.0});
    }
    parts.AddSet(up);
    parts.AddSet(down);
    parts.sampleMass = 2;
    parts.assemblyMass = 100;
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
