// The whole regression run over 1,000 sample files of 150 points to a PDF file, driven step by step
// as the idle queue drives it: x the sample mass, y the total intrusion volume and the average pore diameter
// (4V/A), labels and the table of values on. A first run recalculates and writes the values back (outside the
// timing); the measured run reads the stored values. The counters give the run's wall and processor time, its
// longest collection step and the output step.
#include "SpcBenchProgram.h"

#include "reportsys/model/ReportModel.h"
#include "sample/info/T2SampleInfo.h"
#include "spc/regression/SPCRegression.h"
#include "spc/report/SPCPrint.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr int kRegressionRunSamples = 1000;
constexpr short kRegressionRunIds[] = {100, 113, 117};

struct SRegressionRun {
    double totalMs = 0.0;
    double cpuMs = 0.0;
    double worstStepMs = 0.0;
    double outputMs = 0.0;
};

SRegressionRun RunRegression(const std::vector<CFileSpec>& samples, const CFileSpec& pdf, CMakeSPCData& maker,
                             bool recalculate) {
    auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    for (short id : kRegressionRunIds)
        list->AddVariable(CT3SPCVariable(id, 0, 0));
    auto report = std::make_unique<CSPCRegression>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
    for (std::size_t slot = 0; slot < std::size(kRegressionRunIds); ++slot)
        report->slots[slot].SetVariable(CT3SPCVariable(kRegressionRunIds[slot], 0, 0));
    report->labelPoints = 1;
    report->valueTable = 1;
    SetBenchSamples(*report, samples, recalculate);
    SetBenchPdf(*report, pdf);
    SRegressionRun run;
    const std::clock_t cpuStart = std::clock();
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    while (job) {
        const bool output = static_cast<CSPCPrint*>(job)->GetState() >= CSPCPrint::kRunTable;
        const auto start = std::chrono::steady_clock::now();
        job = job->Step();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        run.totalMs += took.count();
        double& worst = output ? run.outputMs : run.worstStepMs;
        worst = std::max(worst, took.count());
    }
    run.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return run;
}

} // namespace

static void SPCRegressionRunOfAThousandSamplesToPdf(benchmark::State& state) {
    CSpcBenchProgram services(state);
    if (!services.IsReady())
        return;
    std::filesystem::create_directories(
        std::filesystem::path(services.Spec("samples/x.SMP").GetLocalPath()).parent_path());
    std::vector<CFileSpec> samples;
    const bool written = services.WriteSamples(
        state, "samples/reg", kRegressionRunSamples, samples, [](int i, CT2Sample& sample) {
            sample.GetT2SampleInfo()->GetMasses().sampleMass.SetValue(1.0 + 0.001 * i);
            return true;
        });
    if (!written)
        return;
    CT3MakeSPCData maker;
    const SRegressionRun first = RunRegression(samples, services.Spec("first.PDF"), maker, true);
    SRegressionRun stored;
    for (auto _ : state)
        stored = RunRegression(samples, services.Spec("stored.PDF"), maker, false);
    state.counters["recalc_total_ms"] = first.totalMs;
    state.counters["stored_total_ms"] = stored.totalMs;
    state.counters["stored_cpu_ms"] = stored.cpuMs;
    state.counters["stored_worst_step_ms"] = stored.worstStepMs;
    state.counters["output_ms"] = stored.outputMs;
    state.counters["pdf_bytes"] =
        static_cast<double>(std::filesystem::file_size(services.Spec("stored.PDF").GetLocalPath()));
}
BENCHMARK(SPCRegressionRunOfAThousandSamplesToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);
