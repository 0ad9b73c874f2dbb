/*
 * Times a report model being written to a stream, read back and exported as XML, over three shapes
 * of data: long curves, many small columns and many report types. The builders fill a model
 * through its own calls, and the file builders also write it to a string. Each benchmark does this
 * before its timed loop, so building is not measured. Reading and writing go through string
 * streams, which keeps file access out of the times.
 */
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTableData.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A large report: 20 report types of 10 graphs, each one curve of 2,500 points.
void BuildLargeReport(CReportModel& model) {
    std::vector<double> xs(2500);
    std::vector<double> ys(2500);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // The exponent runs from -1 towards 4: i = 0 gives 0.1, i = 1250 gives about 31.6 and the
        // last point about 9,954. Dividing by 2500 and not 2499 leaves 10,000 itself out. The
        // curve below is centred on exponent 1.5, so its value at i = 1250 is 1.
        xs[i] = std::pow(10.0, -1.0 + 5.0 * static_cast<double>(i) / 2500.0);
        ys[i] = std::tanh(std::log10(xs[i]) - 1.5) + 1.0;
    }
    for (int t = 0; t < 20; ++t) {
        const std::string name = "Type " + std::to_string(t);
        CReportTypeData* type = model.AddReportType(CStr(std::u16string(name.begin(), name.end())));
        for (int g = 0; g < 10; ++g) {
            // Every graph gets two columns of its own though the numbers repeat, so the model
            // holds 20 x 10 x 2 = 400 columns, a million values.
            CDataSetColumn* x = model.NewColumn();
            x->SetNumbers(xs.data(), static_cast<int>(xs.size()));
            CDataSetColumn* y = model.NewColumn();
            y->SetNumbers(ys.data(), static_cast<int>(ys.size()));
            CReportGraphData* graph = type->AddGraph();
            graph->AddAxis(GRAPH_AXIS_BOTTOM, 1, CStr(u"Pressure"));
            graph->AddAxis(GRAPH_AXIS_LEFT, 2, CStr(u"Volume"));
            // The 1 and 2 repeat the numbers given to the axes above, x with the bottom one and y
            // with the left.
            graph->AddCurve(CStr(u"Intrusion"), x, 1, y, 2, nullptr, 0);
        }
    }
}

void ReportFileWrite(benchmark::State& state) {
    CReportModel model;
    BuildLargeReport(model);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream os;
        model.Write(os);
        // Taking the string copies the whole output, and that copy is part of the measured time.
        bytes = os.str().size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}
BENCHMARK(ReportFileWrite)->Unit(benchmark::kMillisecond);

void ReportFileRead(benchmark::State& state) {
    CReportModel model;
    BuildLargeReport(model);
    std::ostringstream os;
    model.Write(os);
    const std::string bytes = os.str();
    for (auto _ : state) {
        // A new model on every pass keeps one read from adding to the last; its construction and
        // destruction are timed too.
        CReportModel read;
        std::istringstream is(bytes);
        benchmark::DoNotOptimize(read.Read(is));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReportFileRead)->Unit(benchmark::kMillisecond);

void ReportXmlExport(benchmark::State& state) {
    CReportModel model;
    BuildLargeReport(model);
    for (auto _ : state)
        benchmark::DoNotOptimize(model.ToXml().size());
}
BENCHMARK(ReportXmlExport)->Unit(benchmark::kMillisecond);

CStr Numbered(const char* prefix, int n) {
    const std::string text = prefix + std::to_string(n);
    // Widening char by char is right for ASCII text only, so the prefix must be ASCII.
    return CStr(std::u16string(text.begin(), text.end()));
}

// A report file of many small columns, shown by tables of 100 columns each in one report type.
std::string WideReportFile(int columns) {
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Data"));
    CReportTableData* table = nullptr;
    const double values[4] = {1.0, 2.0, 3.0, 4.0};
    for (int c = 0; c < columns; ++c) {
        CDataSetColumn* column = model.NewColumn();
        column->SetName(Numbered("Column ", c));
        column->SetNumbers(values, 4);
        // Column 0 opens the first table before anything is added to it. With 250 columns, tables
        // start at 0, 100 and 200, and the last holds 50.
        if (c % 100 == 0)
            table = type->AddTable();
        table->AddColumn(c % 100, column->GetName(), column);
    }
    std::ostringstream os;
    model.Write(os);
    return os.str();
}

// A report file of many report types, each with one text item.
std::string ManyTypesReportFile(int types) {
    CReportModel model;
    for (int t = 0; t < types; ++t)
        model.AddReportType(Numbered("Type ", t))->AddText();
    std::ostringstream os;
    model.Write(os);
    return os.str();
}

void ReadReportFile(benchmark::State& state, const std::string& bytes) {
    for (auto _ : state) {
        CReportModel read;
        std::istringstream is(bytes);
        if (!read.Read(is))
            state.SkipWithError("the report file did not read");
        benchmark::DoNotOptimize(read.GetColumns().size());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// Opening a report file of 10,000 columns (the target: well under a second).
void ReportFileOpenColumns(benchmark::State& state) {
    // The count comes from the registered argument, and the temporary string lives until the call
    // returns.
    ReadReportFile(state, WideReportFile(static_cast<int>(state.range(0))));
}
BENCHMARK(ReportFileOpenColumns)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void ReportFileOpenTypes(benchmark::State& state) {
    ReadReportFile(state, ManyTypesReportFile(static_cast<int>(state.range(0))));
}
BENCHMARK(ReportFileOpenTypes)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace
