// The pore-size-distribution history over 1,000 sample files of 150 points, driven step by step as
// the idle queue drives it, from stored SPC values to a PDF file. The counters give the history
// job's time per sample (its open, prepare and column steps together), its longest step, the whole
// run with the output, and the first paint of the 1,000-column surface in a report window.
#include "SpcBenchProgram.h"

#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/gui/graph/ReportGraphWin.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "spc/history/T3SPCPSDHistory.h"
#include "spc/history/T3SPCPSDHistoryPrint.h"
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

constexpr int kHistoryBenchSamples = 1000;

// A profile needs fewer files than the measured run: HGPORO_HISTORY_BENCH_SAMPLES sets their number.
int HistoryBenchSampleCount() {
    const char* text = std::getenv("HGPORO_HISTORY_BENCH_SAMPLES");
    const int count = text ? std::atoi(text) : 0;
    return count > 0 ? count : kHistoryBenchSamples;
}

double HistoryBenchMs(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct SHistoryBenchRun {
    double totalMs = 0.0;
    double cpuMs = 0.0;
    double jobMs = 0.0; // the history job's steps
    double worstJobStepMs = 0.0;
    double worstOtherStepMs = 0.0; // the collection and the reading of the stored values
    double outputMs = 0.0;         // the step that ends the job and writes the file
    int jobSteps = 0;
};

std::unique_ptr<CT3SPCPSDHistory> HistoryBenchReport(const std::vector<CFileSpec>& samples,
                                                     CMakeSPCData& maker, bool recalculate) {
    // The SPC file's variables, as the manager hands its list to the report: the stored values the
    // run reads the analysis dates from.
    auto list = std::make_unique<CT3SPCVarList>(nullptr, CFileSpec::NullSpec());
    for (short id : {100, 113})
        list->AddVariable(CT3SPCVariable(id, 0, 0));
    auto report = std::make_unique<CT3SPCPSDHistory>(nullptr, CFileSpec::NullSpec(), std::move(list), &maker);
    report->rangeKind = CT3SPCPSDHistory::kOverPoreSize;
    SetBenchSamples(*report, samples, recalculate);
    return report;
}

SHistoryBenchRun RunHistory(const std::vector<CFileSpec>& samples, const CFileSpec& pdf, CMakeSPCData& maker,
                            bool recalculate) {
    std::unique_ptr<CT3SPCPSDHistory> report = HistoryBenchReport(samples, maker, recalculate);
    SetBenchPdf(*report, pdf);
    SHistoryBenchRun run;
    const std::clock_t cpuStart = std::clock();
    CInteruptFunc* job = new CSPCPrint(std::move(report), std::make_unique<CReportModel>());
    while (job) {
        const bool history = static_cast<CSPCPrint*>(job)->GetState() == CSPCPrint::kRunGeneration;
        const auto start = std::chrono::steady_clock::now();
        job = job->Step();
        const double took = HistoryBenchMs(start);
        run.totalMs += took;
        if (history && job) {
            run.jobMs += took;
            run.worstJobStepMs = std::max(run.worstJobStepMs, took);
            ++run.jobSteps;
        } else if (history) {
            run.outputMs = took;
        } else {
            run.worstOtherStepMs = std::max(run.worstOtherStepMs, took);
        }
    }
    run.cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    return run;
}

// The history job alone over every sample, each state's time summed (kOpen, kPrepare, kColumn).
struct SHistoryJobStates {
    double stateMs[CT3SPCPSDHistoryPrint::kDone] = {};
    int columns = 0;
};

// The surface of every sample in a model of its own, driven state by state, then its first paint
// in a report window.
double FirstPaintMs(const std::vector<CFileSpec>& samples, CMakeSPCData& maker, SHistoryJobStates& states) {
    std::unique_ptr<CT3SPCPSDHistory> report = HistoryBenchReport(samples, maker, false);
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"History"));
    CInteruptFunc* job = report->Generate(type, &model);
    auto* history = dynamic_cast<CT3SPCPSDHistoryPrint*>(job);
    if (!history)
        return -1.0;
    CReportGraphData* graph = nullptr;
    while (job) {
        const int state = history->GetState();
        const auto start = std::chrono::steady_clock::now();
        job = job->Step();
        if (state >= 0 && state < CT3SPCPSDHistoryPrint::kDone)
            states.stateMs[state] += HistoryBenchMs(start);
        if (job && !graph)
            graph = history->GetGraph();
    }
    states.columns = graph && graph->GetSurface() ? graph->GetSurface()->GetColumnCount() : 0;
    CWnd top;
    if (!top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 760), nullptr, 0))
        return -1.0;
    CReportTypeWin view{CReportTypeWin::kModeItems};
    view.Attach(type);
    const auto start = std::chrono::steady_clock::now();
    if (!view.Create(u"", CRect(0, 0, 980, 740), &top))
        return -1.0;
    NPlatform::ActivateForTest(&top);
    NPlatform::ProcessUiEvents();
    const double took = HistoryBenchMs(start);
    view.DestroyWindow();
    top.DestroyWindow();
    return took;
}

} // namespace

static void SPCHistoryOfAThousandSamples(benchmark::State& state) {
    CSpcBenchProgram services(state);
    if (!services.IsReady())
        return;
    std::vector<CFileSpec> samples;
    if (!services.WriteSamples(state, "history", HistoryBenchSampleCount(), samples))
        return;
    CT3MakeSPCData maker;
    // The SPC values stored in every sample first, as a report with write-back leaves them.
    const SHistoryBenchRun storing = RunHistory(samples, services.Spec("storing.PDF"), maker, true);
    SHistoryBenchRun stored;
    for (auto _ : state)
        stored = RunHistory(samples, services.Spec("history.PDF"), maker, false);
    SHistoryJobStates states;
    const double paintMs = FirstPaintMs(samples, maker, states);
    const auto count = static_cast<double>(samples.size());
    state.counters["storing_total_ms"] = storing.totalMs;
    state.counters["total_ms"] = stored.totalMs;
    state.counters["cpu_ms"] = stored.cpuMs;
    state.counters["job_ms_per_sample"] = stored.jobMs / count;
    state.counters["job_worst_step_ms"] = stored.worstJobStepMs;
    state.counters["other_worst_step_ms"] = stored.worstOtherStepMs;
    state.counters["output_ms"] = stored.outputMs;
    state.counters["job_steps"] = stored.jobSteps;
    state.counters["first_paint_ms"] = paintMs;
    state.counters["surface_columns"] = states.columns;
    state.counters["open_ms_per_sample"] = states.stateMs[CT3SPCPSDHistoryPrint::kOpen] / count;
    state.counters["prepare_ms_per_sample"] = states.stateMs[CT3SPCPSDHistoryPrint::kPrepare] / count;
    state.counters["column_ms_per_sample"] = states.stateMs[CT3SPCPSDHistoryPrint::kColumn] / count;
}
BENCHMARK(SPCHistoryOfAThousandSamples)->Unit(benchmark::kMillisecond)->Iterations(1);
