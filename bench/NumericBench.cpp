/*
 * Times two numeric pieces of the core: evaluating an interpolation table that is built once
 * before the timing, and parsing a formula text and evaluating the result. The formula is parsed
 * anew in each iteration, while its context is shared by all of them.
 */
#include "core/numeric/InterpTable.h"
#include "core/numeric/SymExpressionParser.h"

#include <benchmark/benchmark.h>
#include <cmath>

namespace {

// The x values start at log1p(0) = 0, rise strictly and draw closer together, so a sweep with
// equal steps meets uneven intervals.
CInterpTable MakeTable(std::uint32_t n, int mode) {
    CNumArray x(n), y(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        x[i] = std::log1p(i);
        y[i] = std::sin(0.01 * i);
    }
    return CInterpTable(x, y, mode);
}

// A sweep in ascending x, as the reduction evaluates its tables.
void InterpSweep(benchmark::State& state) {
    const CInterpTable table =
        MakeTable(static_cast<std::uint32_t>(state.range(0)), static_cast<int>(state.range(1)));
    const double last = table.GetX()[table.GetCount() - 1];
    constexpr int kSteps = 1000;
    for (auto _ : state) {
        // Runs from 0 to 0.999 of the last x, so no point lies beyond the table.
        for (int i = 0; i < kSteps; ++i)
            benchmark::DoNotOptimize(table.Evaluate(last * i / kSteps));
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(InterpSweep)->Args({100, 0})->Args({100, 1})->Args({10000, 0})->Args({10000, 1});

void FormulaParseAndEvaluate(benchmark::State& state) {
    CSymExpressionContext context;
    for (auto _ : state) {
        bool error = false;
        CStr text;
        const CSymExpression e =
            ParseSymExpression("2*pi*1.5^2 + exp(-4/3) - log(10)/2", context, error, text);
        benchmark::DoNotOptimize(e.Evaluate(context, error));
    }
}
BENCHMARK(FormulaParseAndEvaluate);

} // namespace
