// Scrolling and pagination of a long report type: a header, text notes, tables of 1,000 rows in
// all, pictures and ten pore-size graphs of 10 curves × 2,500 points, about 20 printed pages.
#include "platform/window/PageDC.h"
#include "platform/window/Wnd.h"
#include "reportsys/gui/ReportTypeWin.h"
#include "reportsys/model/ReportTypeData.h"

#include "reportsys/SampleReport.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kVert = 1;

// The long report type with its logo in a folder of its own, removed at the end.
class CLongReport {
public:
    CLongReport() {
        m_folder = std::filesystem::temp_directory_path() / ("hgporo-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_folder);
        NSampleReport::SOptions options;
        options.textItems = 8;
        options.tables = 4;
        options.rowsPerTable = 250;
        options.pictures = 6;
        options.graphs = 10;
        NSampleReport::Build(m_type, m_columns, NSampleReport::WriteLogo(m_folder.string()), options);
    }
    ~CLongReport() {
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }
    CLongReport(const CLongReport&) = delete;
    CLongReport& operator=(const CLongReport&) = delete;

    CReportTypeData& Type() { return m_type; }

private:
    std::filesystem::path m_folder;
    std::vector<std::unique_ptr<CDataSetColumn>> m_columns;
    CReportTypeData m_type{CStr(u"Long report")};
};

// Scrolls the lower pane from top to bottom by the given request, painting the pane at every step.
void ScrollThrough(benchmark::State& state, WORD request) {
    CLongReport report;
    CWnd top;
    top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 520), nullptr, 0);
    CReportTypeWin win(CReportTypeWin::kModeItems);
    win.Attach(&report.Type());
    win.Create(u"", CRect(0, 0, 780, 480), &top);
    std::int64_t steps = 0;
    for (auto _ : state) {
        win.SendMessage(WM_VSCROLL, SB_TOP);
        for (;;) {
            const int before = win.GetScrollState(kVert).nPos;
            win.SendMessage(WM_VSCROLL, request);
            if (win.GetScrollState(kVert).nPos == before)
                break;
            benchmark::DoNotOptimize(win.GetWindowPixel(10, 10));
            ++steps;
        }
    }
    const SCROLLINFO range = win.GetScrollState(kVert);
    state.counters["steps/pass"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
    state.counters["content px"] = range.nMax - range.nMin;
    state.counters["time/step"] = benchmark::Counter(
        static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    win.DestroyWindow();
}

void ReportViewScrollByLines(benchmark::State& state) {
    ScrollThrough(state, SB_LINEDOWN);
}
BENCHMARK(ReportViewScrollByLines)->Unit(benchmark::kMillisecond)->Iterations(2);

void ReportViewScrollByPages(benchmark::State& state) {
    ScrollThrough(state, SB_PAGEDOWN);
}
BENCHMARK(ReportViewScrollByPages)->Unit(benchmark::kMillisecond)->Iterations(3);

// Pagination of the whole report type (header and items) for a letter page at 600 dpi.
void ReportViewPaginate600(benchmark::State& state) {
    CLongReport report;
    CWnd top;
    top.CreateEx(0, nullptr, u"Report", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 520), nullptr, 0);
    CReportTypeWin win(CReportTypeWin::kModeAll);
    win.Attach(&report.Type());
    win.Create(u"", CRect(0, 0, 0, 0), &top);
    CPageDC dc(5100, 6600, 600, 600, DT_RASPRINTER);
    int pages = 0;
    for (auto _ : state) {
        win.SetPageRect(&dc, CRect(0, 0, 5100, 6600));
        pages = win.Paginate(&dc);
        benchmark::DoNotOptimize(pages);
    }
    state.counters["pages"] = pages;
    win.DestroyWindow();
}
BENCHMARK(ReportViewPaginate600)->Unit(benchmark::kMillisecond);

} // namespace
