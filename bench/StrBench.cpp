/*
 * Times a string's trip through a fresh in-memory stream and back, at three lengths up to 65,536
 * characters.
 */
#include "core/text/Str.h"

#include <benchmark/benchmark.h>
#include <sstream>

static void StrStreamRoundTrip(benchmark::State& state) {
    const CStr text(std::u16string(static_cast<std::size_t>(state.range(0)), u'x'));
    for (auto _ : state) {
        std::stringstream stream;
        text.Write(stream);
        CStr back;
        back.Read(stream);
        benchmark::DoNotOptimize(back);
    }
    // A round counts the streamed size once, though those bytes are written and then read.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.GetStreamSize()));
}
BENCHMARK(StrStreamRoundTrip)->Arg(8)->Arg(256)->Arg(65536);
