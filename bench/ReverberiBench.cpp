// The Reverberi item on a 2,500-point sample with seven data sets (four intrusions, three
// extrusions): its calculation alone, and the work of one step of a dragged range without the
// windows: both reductions, the calculation and the three graphs refilled.
#include "reduction/ReductionTestSupport.h"

#include "hgreports/reverberi/ReverberiReport.h"
#include "reduction/prepared/PreparedSource.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Four intrusions of 460 points over four decades of pressure, each taking in a little more than
// the one before, and three extrusions of 220 points down to a residual volume.
void FillCycles(CSampleParts& parts) {
    const int up = 460;
    const int down = 220;
    for (int c = 0; c < 4; ++c) {
        std::vector<SPoint> intrusion;
        for (int i = 0; i < up; ++i) {
            const double x = static_cast<double>(i) / (up - 1);
            const double p = std::pow(10.0, 0.3 + 4.2 * x);
            const double base = c == 0 ? 0.0 : 0.2;
            intrusion.push_back({p, base + (0.5 - base) * x * (1.0 + 0.02 * c * (1.0 - x))});
        }
        parts.AddSet(intrusion);
        if (c == 3)
            break;
        std::vector<SPoint> extrusion;
        for (int i = 1; i <= down; ++i) {
            const double x = static_cast<double>(i) / down;
            extrusion.push_back({std::pow(10.0, 4.5 - 4.2 * x), 0.5 - 0.3 * x});
        }
        parts.AddSet(extrusion);
    }
    parts.sampleMass = 1;
    parts.assemblyMass = 100;
}

void ReverberiCalculate(benchmark::State& state) {
    CSampleParts parts;
    FillCycles(parts);
    CT2PreparedData data(parts.Source(), nullptr);
    data.Prepare();
    CReverberiReport item;
    for (auto _ : state)
        benchmark::DoNotOptimize(item.Calculate(data));
    state.counters["results"] = static_cast<double>(item.GetResults().size());
}
BENCHMARK(ReverberiCalculate)->Unit(benchmark::kMillisecond);

void ReverberiRangeStepWithoutWindows(benchmark::State& state) {
    CSampleParts parts;
    FillCycles(parts);
    CReverberiReport item;
    item.SetInteractiveEditorFlag(1);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"panes"));
    CReportGraphData* graphs[3] = {type->AddGraph(), type->AddGraph(), type->AddGraph()};
    item.SetUpResultGraph(&model, graphs[0], 0);
    item.SetUpResultGraph(&model, graphs[1], 1);
    item.SetUpSurfaceGraph(&model, graphs[2]);
    double high = 20000;
    for (auto _ : state) {
        // The range moves a little on every step, as the mouse does.
        high = high > 25000 ? 20000 : high + 50;
        SGraphRange range = item.GetGraphRange();
        range.pressure[1] = high;
        CT2PreparedData limited(parts.Source(), &range);
        limited.Prepare();
        CT2PreparedData full(parts.Source(), nullptr);
        full.Prepare(true);
        item.Calculate(limited);
        item.FillResultGraph(&model, graphs[0], 0);
        item.FillResultGraph(&model, graphs[1], 1);
        item.FillSurfaceGraph(&model, graphs[2]);
        benchmark::DoNotOptimize(graphs[2]->GetSurface());
    }
}
BENCHMARK(ReverberiRangeStepWithoutWindows)->Unit(benchmark::kMillisecond);

} // namespace
