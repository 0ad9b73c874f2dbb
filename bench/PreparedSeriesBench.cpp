// What a report asks of prepared data beyond the reduction: the reference comparison of a
// 2,500-point sample (its own file as reference, so no disk is involved), an interval table of
// 100 pressures made from it, and the display series of every column of the first cycle.
#include "BenchSample.h"
#include "reduction/prepared/T2PreparedData.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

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
    FillBenchSample(parts);
    const SPreparedSource source = SelfReferencing(parts);
    for (auto _ : state) {
        CT2PreparedData data(source, nullptr);
        benchmark::DoNotOptimize(data.Prepare());
    }
}
BENCHMARK(PrepareWithReference)->Unit(benchmark::kMillisecond);

void IntervalTableAndSeries(benchmark::State& state) {
    CSampleParts parts;
    FillBenchSample(parts);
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
