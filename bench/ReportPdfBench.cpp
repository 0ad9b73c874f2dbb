// The PDF export of a long report: report types each with a header, a point table of 2,500 rows
// over many pages and pore-size graphs of 2,500 points, drawn page by page on the PDF canvas and
// written atomically.
#include "core/storage/FileSpec.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/model/ReportModel.h"

#include "reportsys/FrameStandIn.h"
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
    CFrameStandIn frame;
    frame.model = &model;
    CWnd top;
    top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0);
    CRSysView view(frame);
    view.Create(CRect(0, 0, 800, 600), &top, 1);
    const std::string path = (folder / "long.pdf").string();
    const CFileSpec spec(CStr(std::u16string(path.begin(), path.end())));
    for (auto _ : state)
        benchmark::DoNotOptimize(view.ExportReportTypesToPdf(spec, names));
    state.counters["pages"] = view.GetTotalPages();
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(ExportLongReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
