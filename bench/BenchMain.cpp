// The main of the benchmark program: an offscreen application object first, since the report
// windows need one for their fonts and painting, then the benchmarks.
#include "platform/runtime/AppHost.h"
#include "platform/runtime/Environment.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    if (!NPlatform::GetEnvironment("QT_QPA_PLATFORM"))
        NPlatform::SetEnvironment("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    NPlatform::CAppHost host(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
