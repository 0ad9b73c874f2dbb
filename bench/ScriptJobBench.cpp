// A report script on the embedded interpreter over a synthetic 2,500-point intrusion: the job
// (parameters, the stored module compiled, the script computing dV/dlog D with numpy, reading
// the results), the report items built from its sub-reports, and the interpreter's start-up with
// the numpy and scipy imports, measured once.
#include "udr/run/ScriptTestSupport.h"

#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "udr/run/SubReportItems.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace {

// Builds a parameter dictionary, queues it with the script text on the interpreter manager and
// blocks until the job signals its end. One benchmark repeats that whole round trip; another runs
// the job once, outside the timing, and measures only how its results become report items. Both
// expect three results, one each from the script's graph, table and summary.
constexpr int kPoints = 2500;

// The diameters fall as the volume rises, so the gradient over log D is negative and the minus
// sign makes the curve positive. Passing logd to np.gradient gives it the real spacing of the
// points.
const char16_t* const kScript =
    u"import numpy as np\n"
    u"import qvn\n"
    u"i = qvn._param['Intrusion'][0]\n"
    u"d = np.array(i['diameter'])\n"
    u"v = np.array(i['volume'])\n"
    u"logd = np.log10(d)\n"
    u"dv = -np.gradient(v, logd)\n"
    u"graph('Log differential intrusion', 'Pore diameter (um)', 'dV/dlogD (mL/g)', "
    u"xlinear=False)\n"
    u"graph.add('dV/dlogD', d, dv)\n"
    u"graph.add('Cumulative', d, v, yyaxis=True)\n"
    u"table('Points').addtable('Intrusion').addcolumn('Diameter', d)"
    u".addcolumn('Volume', v).addcolumn('dV/dlogD', dv)\n"
    u"summary('Statistics').add('Log differential', ['peak', 'total'], "
    u"[d[np.argmax(dv)], v[-1]])\n";

CPyValue SyntheticIntrusion() {
    std::vector<double> pressures, diameters, volumes;
    for (int k = 0; k < kPoints; ++k) {
        // The pressure spans five decades in equal logarithmic steps: k = 0 gives 0.5 and k = 2499
        // gives 50000, so the diameter falls from 360 to 0.0036. The 5.0 keeps the division in
        // floating point.
        const double p = 0.5 * std::pow(10.0, 5.0 * k / (kPoints - 1));
        const double d = 180.0 / p;
        pressures.push_back(p);
        diameters.push_back(d);
        // The volume climbs from almost 0 towards 0.6 and passes half of it, 0.3, at diameter 0.1.
        volumes.push_back(0.6 / (1.0 + std::pow(d / 0.1, 2.0)));
    }
    CPyValue intrusion = CPyValue::Dict();
    intrusion.Set("pressure", CPyValue::FloatList(std::move(pressures)));
    intrusion.Set("diameter", CPyValue::FloatList(std::move(diameters)));
    intrusion.Set("volume", CPyValue::FloatList(std::move(volumes)));
    intrusion.Set("start index", CPyValue::IntList({0}));
    CPyValue byIndex = CPyValue::Dict();
    // The key is the integer 0 because the script looks the entry up as ['Intrusion'][0].
    byIndex.Set(CPyValue::Int(0), std::move(intrusion));
    CPyValue params = CPyValue::Dict();
    params.Set("Intrusion", std::move(byIndex));
    return params;
}

std::shared_ptr<NScriptTest::CTestScript> RunOnce(const CPyValue& params) {
    auto job = std::make_shared<NScriptTest::CTestScript>(std::make_shared<TSubReportList>(),
                                                          CStr(u"Bench :"), CStr(kScript));
    // The parameters must be in place before Enqueue, and results or messages are read only after
    // the wait.
    job->extra = params;
    CPyManager::Instance().Enqueue(job);
    job->GetDoneSignal().Wait();
    return job;
}

void InterpreterStartup(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const bool packages = HasScientificPackages();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // With UseManualTime the reported figure is this value, so it is set even when the
        // packages are missing.
        state.SetIterationTime(seconds);
        if (!packages)
            state.SkipWithError("numpy or scipy missing");
    }
}
BENCHMARK(InterpreterStartup)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void ScriptJob2500Points(benchmark::State& state) {
    const CPyValue params = SyntheticIntrusion();
    for (auto _ : state) {
        auto job = RunOnce(params);
        if (job->GetResults().size() != 3)
            state.SkipWithError(job->GetMessageUtf8().c_str());
    }
}
BENCHMARK(ScriptJob2500Points)->Unit(benchmark::kMillisecond);

void ScriptSubReportItems2500Points(benchmark::State& state) {
    // The job is held for the whole benchmark because every iteration reads its results again.
    auto job = RunOnce(SyntheticIntrusion());
    if (job->GetResults().size() != 3) {
        state.SkipWithError(job->GetMessageUtf8().c_str());
        return;
    }
    CReport report;
    for (auto _ : state) {
        CReportModel model;
        CReportTypeData* type = model.AddReportType(CStr(u"Script"));
        // Each call receives the item the last one returned. The chain restarts at null for each
        // model, since the earlier items went into a model that is already destroyed.
        CReportDataItemBase* previous = nullptr;
        for (const CUDRSubReport& subReport : job->GetResults())
            previous = BuildSubReportItems(report, subReport, &model, type, previous);
        benchmark::DoNotOptimize(previous);
    }
}
BENCHMARK(ScriptSubReportItems2500Points)->Unit(benchmark::kMillisecond);

} // namespace
