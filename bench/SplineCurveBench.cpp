#include "reportsys/numeric/SplineCurve.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

namespace {

// An intrusion-like curve: volume rising over a logarithmic pressure range.
std::vector<CMMPoint> MakeCurve(int n) {
    std::vector<CMMPoint> points;
    points.reserve(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const double pressure = std::pow(10.0, -1.0 + 5.0 * i / n);
        points.emplace_back(pressure, std::tanh(std::log10(pressure) - 1.5) + 1.0);
    }
    return points;
}

// Build over the table (thinned to 2500 points when longer), as the prepared data does per curve.
void SplineBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<CMMPoint> points = MakeCurve(n);
    for (auto _ : state) {
        CSplineCurve spline;
        benchmark::DoNotOptimize(spline.Build(points, static_cast<WORD>(n), 0, 0, true, false));
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(SplineBuild)->Arg(500)->Arg(2500)->Arg(20000);

// Resampling in ascending, then descending x: each step reuses the cached interval.
void SplineResample(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::vector<CMMPoint> points = MakeCurve(n);
    CSplineCurve spline;
    spline.Build(points, static_cast<WORD>(n), 0, 0, true, false);
    constexpr int kSteps = 2000;
    for (auto _ : state) {
        for (int i = 0; i <= kSteps; ++i)
            benchmark::DoNotOptimize(spline.Evaluate(-1.0 + 5.0 * i / kSteps));
        for (int i = kSteps; i >= 0; --i)
            benchmark::DoNotOptimize(spline.Evaluate(-1.0 + 5.0 * i / kSteps));
    }
    state.SetItemsProcessed(state.iterations() * 2 * (kSteps + 1));
}
BENCHMARK(SplineResample)->Arg(500)->Arg(2500);

} // namespace
