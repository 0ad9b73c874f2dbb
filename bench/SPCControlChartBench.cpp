// A control chart of three variables with the table of values over 1,000 sample files of 150
// points, driven step by step as the idle queue drives it, to a PDF file: the first run
// recalculating and writing back (every sample reduced, summarised and written), a second run
// reading the stored values, and the same from stored values in folder mode. The counters give the longest
// build step and the output step.
#include "SpcBenchProgram.h"

#include "core/catalogue/FileSubsystem.h"
#include "core/storage/SubsetFile.h"
#include "reportsys/model/ReportModel.h"
#include "spc/control/SPCControl.h"
#include "spc/report/SPCPrint.h"
#include "spc/values/T3SPCData.h"
#include "spc/variables/SPCVarList.h"
#include "spc/variables/T3SPCVariable.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>

namespace {

constexpr int kSampleCount = 1000;
// The directory kind of the sample files' selector, whose folder a folder-mode run lists.
constexpr int kSampleFolderKind = 1;

// A profile of the per-sample work needs fewer files than the measured run: HGPORO_SPC_BENCH_SAMPLES
// sets their number.
int SampleCount() {
    const char* text = std::getenv("HGPORO_SPC_BENCH_SAMPLES");
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : kSampleCount;
}

struct SRun {
    double totalMs = 0.0;
    double cpuMs = 0.0; // the process's processor time over the run: apart from other programs' load
    double worstStepMs = 0.0;
    // The processor time of the step that took longest and its number: a long wall time with a short
    // processor time is waiting (the disk's flush of a write-back, other programs' load).
    double worstStepCpuMs = 0.0;
    int worstStep = 0;
    double outputMs = 0.0;
    int steps = 0;
};

SRun RunChart(const std::vector<CFileSpec>& samples, const CFileSpec& pdf, CMakeSPCData& maker,
              bool recalculate, bool folderMode = false) {
    auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    for (short id : {100, 113, 117})
        list->AddVariable(CT3SPCVariable(id, 0, 0));
    auto report = std::make_unique<CSPCControl>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
    report->charts[0].SetVariable(CT3SPCVariable(100, 0, 0));
    report->charts[0].limitMode = CControlGraph::kLimitsAtSigma;
    report->charts[1].SetVariable(CT3SPCVariable(113, 0, 0));
    report->charts[2].SetVariable(CT3SPCVariable(117, 0, 0));
    report->valueTable = 1;
    SetBenchSamples(*report, samples, recalculate);
    SetBenchPdf(*report, pdf);
    // In folder mode the run lists the sample folder itself; the stored table does not count.
    report->GetSamples().SetFolderMode(folderMode ? 1 : 0);
    SRun run;
    const std::clock_t cpuStart = std::clock();
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    while (job) {
        const bool output = static_cast<CSPCPrint*>(job)->GetState() >= CSPCPrint::kRunTable;
        const std::clock_t stepCpu = std::clock();
        const auto start = std::chrono::steady_clock::now();
        job = job->Step();
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - stepCpu) / CLOCKS_PER_SEC;
        run.totalMs += took.count();
        ++run.steps;
        if (output) {
            run.outputMs = std::max(run.outputMs, took.count());
        } else if (took.count() > run.worstStepMs) {
            run.worstStepMs = took.count();
            run.worstStepCpuMs = cpuMs;
            run.worstStep = run.steps;
        }
    }
    run.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return run;
}

} // namespace

static void SPCControlChartOfAThousandSamples(benchmark::State& state) {
    CSpcBenchProgram services(state);
    if (!services.IsReady())
        return;
    // A folder listing takes the files of the applications its catalogue knows (the one that writes
    // the samples), fixed when the folder is first listed: it is set before the samples' folder is
    // made.
    const CFileSpec probe = services.Spec("probe.SMP");
    if (!WriteBenchSample(probe, 1, 110, 39, 2000.0)) {
        state.SkipWithError("the sample files could not be written");
        return;
    }
    {
        CSubsetFile file(nullptr, probe, CHubKey{}, 3);
        GetFileCatalogue()->SetIncludeList({CAppNameEntry(0, file.GetAttribute(FATTR_APPNAME), 4)});
    }
    std::filesystem::create_directories(
        std::filesystem::path(services.Spec("samples/x.SMP").GetLocalPath()).parent_path());
    std::vector<CFileSpec> samples;
    if (!services.WriteSamples(state, "samples/chart", SampleCount(), samples))
        return;
    // The file subsystem's sample folder is where a folder-mode run lists its samples.
    CFileSubsystem files(CStr(u"T410"), services.Spec("hgporo.INI"));
    files.FindSelectorInfo(kSampleFolderKind).SetFolder(samples.front().GetFolder());
    CT3MakeSPCData maker;
    SRun recalculated;
    SRun stored;
    SRun folder;
    for (auto _ : state) {
        recalculated = RunChart(samples, services.Spec("first.PDF"), maker, true);
        stored = RunChart(samples, services.Spec("second.PDF"), maker, false);
        folder = RunChart({}, services.Spec("third.PDF"), maker, false, true);
    }
    state.counters["recalc_total_ms"] = recalculated.totalMs;
    state.counters["recalc_cpu_ms"] = recalculated.cpuMs;
    state.counters["recalc_cpu_ms_per_sample"] = recalculated.cpuMs / static_cast<double>(samples.size());
    state.counters["stored_cpu_ms"] = stored.cpuMs;
    state.counters["recalc_worst_step_ms"] = recalculated.worstStepMs;
    state.counters["recalc_worst_step_cpu_ms"] = recalculated.worstStepCpuMs;
    state.counters["recalc_worst_step"] = recalculated.worstStep;
    state.counters["recalc_ms_per_sample"] = recalculated.totalMs / static_cast<double>(samples.size());
    state.counters["stored_total_ms"] = stored.totalMs;
    state.counters["stored_ms_per_step"] = stored.totalMs / std::max(1, stored.steps);
    state.counters["stored_worst_step_ms"] = stored.worstStepMs;
    state.counters["output_ms"] = stored.outputMs;
    state.counters["folder_total_ms"] = folder.totalMs;
    state.counters["folder_worst_step_ms"] = folder.worstStepMs;
    // Equal to the stored run's when the listing found every sample file.
    state.counters["folder_steps"] = folder.steps;
    state.counters["stored_steps"] = stored.steps;
}
BENCHMARK(SPCControlChartOfAThousandSamples)->Unit(benchmark::kMillisecond)->Iterations(1);
