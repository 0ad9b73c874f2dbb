// The main of the benchmark program: the one offscreen application object first, since the report
// windows need it for their fonts and painting and the link sockets for its event loop; then the benchmarks.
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
