// The XLS export of a long report: report types of a header, a note, a point table of the given
// rows and a pore-size graph of two curves of 2,500 points each, written to a workbook in a
// temporary folder as the save-as command writes it. The "pages" counter is what the report
// prints on (the PDF export's A4 canvas).
#include "BenchReportView.h"

#include "core/storage/FileSpec.h"
#include "platform/window/PageDC.h"
#include "reportsys/gui/ReportTypeWin.h"

#include "reportsys/SampleReport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The pages the report prints on: each report type paginated on the PDF export's A4 canvas.
int CountPages(CReportModel& model, CWnd& parent) {
    int pages = 0;
    for (const auto& type : model.GetReportTypes()) {
        CReportTypeWin win(CReportTypeWin::kModeAll);
        win.Attach(type.get());
        win.Create(u"", CRect(0, 0, 0, 0), &parent);
        CPageDC dc(797, 1123, 96, 96, DT_RASDISPLAY);
        win.SetPageRect(&dc, CRect(0, 0, 797, 1123));
        pages += win.Paginate(&dc);
        win.DestroyWindow();
    }
    return pages;
}

void ReportExportToXls(benchmark::State& state) {
    const auto folder =
        std::filesystem::temp_directory_path() / ("hgporo-xls-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string logo = NSampleReport::WriteLogo(folder.string());
    CReportModel model;
    model.SetTitle(CStr(u"Long report"));
    std::vector<std::unique_ptr<CDataSetColumn>> columns;
    std::list<CStr> names;
    for (int t = 0; t < state.range(0); ++t) {
        const std::u16string name = u"Report type " + std::u16string(1, static_cast<char16_t>(u'1' + t));
        NSampleReport::SOptions options;
        options.textItems = 1;
        options.tables = 1;
        options.rowsPerTable = static_cast<int>(state.range(1));
        options.pictures = 0;
        options.graphs = 1;
        options.graphCurves = 2;
        options.graphPoints = 2500;
        NSampleReport::Build(*model.AddReportType(CStr(name)), columns, logo, options);
        names.push_back(CStr(name));
    }
    SBenchReportView report(model, CRect(0, 0, 780, 560));
    const std::string path = (folder / "report.xls").string();
    const CFileSpec spec(CStr(std::u16string(path.begin(), path.end())));
    for (auto _ : state) {
        if (!report.view.ExportReportTypesToXls(spec, names))
            state.SkipWithError("the workbook was not written");
    }
    state.counters["pages"] = CountPages(model, report.top);
    state.counters["file MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    report.view.DestroyWindow();
    report.top.DestroyWindow();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(ReportExportToXls)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgNames({"types", "rows"})
    ->Args({4, 160})   // about 20 printed pages
    ->Args({1, 2500})  // one full point table: about 60 pages
    ->Args({4, 2500}); // four of them

} // namespace
