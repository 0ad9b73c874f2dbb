// The PDF export of a long report: report types each with a header, a point table of 2,500 rows
// over many pages and pore-size graphs of 2,500 points, drawn page by page on the PDF canvas and
// written atomically.
#include "BenchReportView.h"

#include "core/storage/FileSpec.h"

#include "reportsys/SampleReport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

void ExportLongReportToPdf(benchmark::State& state) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("hgporo-bench-pdf-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    CReportModel model;
    model.SetTitle(CStr(u"Long report"));
    const std::string logo = NSampleReport::WriteLogo(folder.string());
    std::list<CStr> names;
    for (int i = 0; i < 2; ++i) {
        const std::u16string name = u"Type " + std::u16string(1, static_cast<char16_t>(u'1' + i));
        CReportTypeData* type = model.AddReportType(CStr(name));
        NSampleReport::SOptions options;
        options.textItems = 0;
        options.tables = 1;
        options.rowsPerTable = 2500;
        options.pictures = 0;
        options.graphs = 2;
        options.graphCurves = 3;
        options.graphPoints = 2500;
        NSampleReport::Build(*type, columns, logo, options);
        names.push_back(CStr(name));
    }
    SBenchReportView report(model, CRect(0, 0, 800, 600));
    const std::string path = (folder / "long.pdf").string();
    const CFileSpec spec(CStr(std::u16string(path.begin(), path.end())));
    for (auto _ : state)
        benchmark::DoNotOptimize(report.view.ExportReportTypesToPdf(spec, names));
    state.counters["pages"] = report.view.GetTotalPages();
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(ExportLongReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
