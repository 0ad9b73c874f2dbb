// What a live view of a service test's graph or table item does after every recording block: the
// item's filling over a recorded table of 100,000 records of 8 values whose blocks are on disk
// (the graph's 2,000 last points, the table's 2,000 last rows). The views themselves add the
// redraw of one graph or table window.
#include "ServiceBenchRecording.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/ScriptFamily.h"
#include "link/ScrRecBlockSet.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/measured/CollectedDataBase.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptTable.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void BM_ServiceGraphItemRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    NServiceBench::CRecording recording("items");
    CScrRptGraph item(0);
    for (int s = 2; s <= 6; ++s) {
        item.GetSlot(s).on = 1;
        item.GetSlot(s).variable = static_cast<WORD>(s);
    }
    CReportModel model;
    CReportGraphData graph;
    item.SetUpGraph(graph, model);
    for (auto _ : state) {
        item.FillGraph(graph, recording.Recording(), recording.Table());
        benchmark::ClobberMemory();
    }
    state.counters["records"] = recording.Table().RecordCount;
}

void BM_ServiceTableItemRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    NServiceBench::CRecording recording("items");
    CScrRptTable item(0);
    const auto columns = item.GetActiveColumns(recording.Recording());
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Table"));
    CColumnTableBuilder builder(type, nullptr, CStr(u"Table"), static_cast<WORD>(columns.size()), 75, 775,
                                &model);
    item.AddHeaders(builder, columns);
    for (auto _ : state) {
        item.Fill(builder, columns, recording.Table());
        benchmark::ClobberMemory();
    }
    state.counters["records"] = recording.Table().RecordCount;
}

} // namespace

BENCHMARK(BM_ServiceGraphItemRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceTableItemRefresh)->Unit(benchmark::kMillisecond);
