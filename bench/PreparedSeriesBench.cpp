// What a report asks of prepared data beyond the reduction: the reference comparison of a
// 2,500-point sample (its own file as reference, so no disk is involved), an interval table of
// 100 pressures made from it, and the display series of every column of the first cycle.
#include "reduction/ReductionTestSupport.h"
#include "reduction/prepared/T2PreparedData.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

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
}

SPreparedSource SelfReferencing(CSampleParts& parts) {
    SPreparedSource source = parts.Source();
    CStr path;
    path = std::string("/bench/self.SMP");
    source.file = CFileSpec(path);
    parts.params.refFiles[0].spec = source.file;
    return source;
}

void PrepareWithReference(benchmark::State& state) {
    CSampleParts parts;
    FillSample(parts);
    const SPreparedSource source = SelfReferencing(parts);
    for (auto _ : state) {
        CT2PreparedData data(source, nullptr);
        benchmark::DoNotOptimize(data.Prepare());
    }
}
BENCHMARK(PrepareWithReference)->Unit(benchmark::kMillisecond);

void IntervalTableAndSeries(benchmark::State& state) {
    CSampleParts parts;
    FillSample(parts);
    CT2PreparedData data(parts.Source(), nullptr);
    data.Prepare();
    SIntervalOptions intervals;
    for (int i = 0; i < 100; ++i)
        intervals.values.push_back(std::pow(10.0, -0.4 + 5.0 * i / 99));
    std::vector<double> x;
    std::vector<double> y;
    for (auto _ : state) {
        CT2PreparedData table(data, intervals);
        table.Prepare();
        for (WORD set = 0; set < 2; ++set) {
            for (int column = 0; column < POROSITY_COLUMN_COUNT; ++column) {
                data.GetColumnSeries(set, COL_PORE_DIAMETER, column, x, y);
                benchmark::DoNotOptimize(y.data());
            }
        }
    }
}
BENCHMARK(IntervalTableAndSeries)->Unit(benchmark::kMillisecond);

} // namespace
