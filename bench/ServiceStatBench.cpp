// What a live view of a service test's statistics item does after every recording block: the
// item's results over a recorded table of 100,000 records of 8 values whose blocks are on disk
// (every statistic, every quantity). The views themselves add the redraw of one table window.
#include "ServiceBenchRecording.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"

#include <benchmark/benchmark.h>

namespace {

template <class TItem> void StatBenchRefresh(benchmark::State& state, TItem& item, int count) {
    NServiceBench::CRecording recording("stats");
    for (int i = 0; i < count; ++i) {
        item.GetEntry(i).selected = 1;
        item.GetEntry(i).on[SScrStatEntry::FIRST_UPPER] = 1;
        item.GetEntry(i).limit[SScrStatEntry::FIRST_UPPER] = 1e6;
    }
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Statistics"));
    CSummaryTableBuilder builder(type, nullptr, CStr(u"Statistics"), 75, 775, &model);
    for (auto _ : state) {
        benchmark::DoNotOptimize(item.FillResultTable(builder, recording.Recording(), recording.Table()));
        benchmark::ClobberMemory();
    }
    state.counters["records"] = recording.Table().RecordCount;
}

void BM_ServiceStat1DRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    CScrRpt1DStat item(0);
    item.GetChoice().variable = 3;
    StatBenchRefresh(state, item, CScrRpt1DStat::kStatCount);
}

void BM_ServiceStat2DRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    CScrRpt2DStat item(0);
    item.GetPair().xMode = CScr2DComboBoxData::X_ELAPSED;
    item.GetPair().yVariable = 5;
    StatBenchRefresh(state, item, CScrRpt2DStat::kStatCount);
}

} // namespace

BENCHMARK(BM_ServiceStat1DRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceStat2DRefresh)->Unit(benchmark::kMillisecond);
