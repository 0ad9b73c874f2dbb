// What the summary of a service test costs over a recorded table of 100,000 records of 8 values
// whose blocks are on disk: the live view of a formula sub-report with two variables rebuilds its
// result table after every recording block, and the results report builds every section of a test
// that has each section and item kind (the pass/fail summary first, as the program builds it).
#include "ServiceBenchRecording.h"
#include "core/runtime/DateTime.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/DataSetColumn.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/model/TableColumnInfo.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptHistogram.h"
#include "service/report/ScrRptTable.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptList.h"
#include "service/sections/ScrRptLog.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"
#include "service/summary/ScrRptSummary.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace {

constexpr WORD kSummaryBenchTemperature = 7;
constexpr WORD kSummaryBenchPressure = 3;
constexpr int kSummaryBenchLogEntries = 200;

// "MeanT": the mean of the temperature column; "Slope": its slope against the minutes since the
// first record. Both are listed under the value.
void AddSummaryBenchVariables(CScrRptSummary& summary) {
    CScrRptSummaryVar* mean = summary.AddVariable();
    mean->SetRecordingName(CStr(u"Readings"));
    mean->SetName(CStr(u"MeanT"));
    mean->SetLabel(CStr(u"Mean temperature"));
    mean->SetDecimals(4);
    mean->SetShown(true);
    mean->SetKind(CScrRptSummaryVar::kStat1D);
    mean->Get1D().variable = kSummaryBenchTemperature;
    mean->SetStat1D(0);
    CScrRptSummaryVar* slope = summary.AddVariable();
    slope->SetRecordingName(CStr(u"Readings"));
    slope->SetName(CStr(u"Slope"));
    slope->SetLabel(CStr(u"Temperature slope"));
    slope->SetDecimals(6);
    slope->SetShown(true);
    slope->SetKind(CScrRptSummaryVar::kStat2D);
    slope->Get2D().xMode = CScr2DComboBoxData::X_ELAPSED;
    slope->Get2D().yVariable = kSummaryBenchTemperature;
    slope->SetStat2D(0);
}

// A formula judged against both levels of limits.
CScrSummarySubRpt* AddSummaryBenchFormula(CScrRptSummary& summary, const char16_t* title,
                                          const char16_t* formula) {
    CScrSummarySubRpt* subReport = summary.AddSubReport();
    subReport->SetTitle(CStr(title));
    subReport->SetLabel(CStr(title));
    subReport->SetFormula(CStr(formula));
    subReport->SetDecimals(4);
    subReport->SetUnits(CStr(u"C"));
    subReport->SetLimit(CScrSummarySubRpt::LimitIndex(false, 0), true, 0.0);
    subReport->SetLimit(CScrSummarySubRpt::LimitIndex(true, 0), true, 100.0);
    subReport->SetLimit(CScrSummarySubRpt::LimitIndex(true, 1), true, 50.0, CStr(u"drifting"));
    return subReport;
}

std::unique_ptr<CScrRptSummary> MakeSummaryBenchSummary() {
    auto summary = std::make_unique<CScrRptSummary>(0);
    summary->SetTitle(CStr(u"Summary"));
    AddSummaryBenchVariables(*summary);
    AddSummaryBenchFormula(*summary, u"Temperature", u"MeanT");
    AddSummaryBenchFormula(*summary, u"Drift per hour", u"Slope * 60");
    AddSummaryBenchFormula(*summary, u"Both", u"MeanT + Slope * 60");
    return summary;
}

// Every statistic selected and judged.
template <class TItem> std::unique_ptr<TItem> MakeSummaryBenchStatistics(int count) {
    auto item = std::make_unique<TItem>(0);
    for (int i = 0; i < count; ++i) {
        item->GetEntry(i).selected = 1;
        item->GetEntry(i).on[SScrStatEntry::FIRST_LOWER] = 1;
        item->GetEntry(i).limit[SScrStatEntry::FIRST_LOWER] = -1e6;
        item->GetEntry(i).on[SScrStatEntry::FIRST_UPPER] = 1;
        item->GetEntry(i).limit[SScrStatEntry::FIRST_UPPER] = 1e6;
    }
    return item;
}

// A graph of six variables over time, a histogram of the temperature, the table, and the one- and
// two-variable statistics.
std::unique_ptr<CScrRptData> MakeSummaryBenchDataSection() {
    auto section = NServiceBench::MakeReadingsSection();
    auto histogram = std::make_unique<CScrRptHistogram>(0);
    histogram->SetSlot(0, true, kSummaryBenchTemperature);
    histogram->SetRange(true, 7.0, 17.0, 50);
    section->InsertItem(std::move(histogram), 1);
    section->InsertItem(std::make_unique<CScrRptTable>(0), 2);
    auto oneVariable = MakeSummaryBenchStatistics<CScrRpt1DStat>(CScrRpt1DStat::kStatCount);
    oneVariable->GetChoice().variable = kSummaryBenchTemperature;
    section->InsertItem(std::move(oneVariable), 3);
    auto twoVariables = MakeSummaryBenchStatistics<CScrRpt2DStat>(CScrRpt2DStat::kStatCount);
    twoVariables->GetPair().xMode = CScr2DComboBoxData::X_VARIABLE;
    twoVariables->GetPair().xVariable = kSummaryBenchPressure;
    twoVariables->GetPair().yVariable = kSummaryBenchTemperature;
    section->InsertItem(std::move(twoVariables), 4);
    return section;
}

// The script records variables 0 .. 7 as "Readings" (table 0), and the report has the summary,
// the data section and the log section.
void MakeSummaryBenchTest(CScrSample& test) {
    NServiceBench::MakeReadingsScript(test, NServiceBench::kRecords);
    CScrRptList& sections = test.GetReportOptions()->GetList();
    sections.InsertAt(MakeSummaryBenchSummary(), 0);
    sections.InsertAt(MakeSummaryBenchDataSection(), 1);
    sections.InsertAt(std::make_unique<CScrRptLog>(), 2);
}

void LogSummaryBenchRun(CScrSample& test) {
    const CDateTime start(static_cast<std::time_t>(1767254400));
    for (int i = 0; i < kSummaryBenchLogEntries; ++i)
        test.AddLogEntry(start, CStr(u"Step done."));
}

// The rows of a label/value table.
double SummaryBenchRows(const CReportTableData* table) {
    if (!table || table->GetColumnCount() < 1 || !table->GetColumn(0)->column)
        return 0;
    return static_cast<double>(table->GetColumn(0)->column->GetStrings().size());
}

void BM_ServiceSummarySubRptRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    NServiceBench::CRecording recording("summary");
    const std::unique_ptr<CScrRptSummary> summary = MakeSummaryBenchSummary();
    const CScrSummarySubRpt& subReport = *summary->GetSubReports().back();
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Both"));
    CSummaryTableBuilder builder(type, nullptr, CStr(u"Both"), 75, 775, &model);
    builder.SetLabelWidthRatio(0.33);
    for (auto _ : state) {
        subReport.WriteResultTable(builder, recording.Data(), &recording.Names());
        benchmark::ClobberMemory();
    }
    state.counters["records"] = recording.Table().RecordCount;
    // Formula, value, the two variables and a blank row: the formula was evaluated.
    state.counters["rows"] = SummaryBenchRows(builder.GetTable());
}

void BM_ServiceSummaryWholeReport(benchmark::State& state) {
    RegisterStepPrototypesT300();
    InstallServiceTests();
    NServiceBench::CRecording recording("report", MakeSummaryBenchTest, LogSummaryBenchRun);
    std::size_t types = 0;
    std::size_t items = 0;
    for (auto _ : state) {
        auto model = std::make_unique<CReportModel>();
        recording.Test().BuildReport(*model);
        benchmark::ClobberMemory();
        state.PauseTiming();
        types = model->GetReportTypes().size();
        items = 0;
        for (const auto& type : model->GetReportTypes())
            items += static_cast<std::size_t>(type->GetItemCount());
        model.reset();
        state.ResumeTiming();
    }
    state.counters["records"] = recording.Table().RecordCount;
    // The pass/fail summary and the three sections.
    state.counters["types"] = static_cast<double>(types);
    state.counters["items"] = static_cast<double>(items);
}

} // namespace

BENCHMARK(BM_ServiceSummarySubRptRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceSummaryWholeReport)->Unit(benchmark::kMillisecond);
