// F1 on a help page of 1, 4, 8 and 15 MB (a manual of headings, paragraphs and tables, each page
// within its size), and on a page of 1 MB that is one table: the time from the request until the
// help window shows the page and the loop is free again, which is how long the program does not
// answer after the key. A page the window does not show shows one line in its place (shown_chars).
#include "platform/window/HelpWindow.h"
#include "platform/window/SimulatedInput.h"

#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// One section of the manual: a heading, paragraphs and a small table, about 2.5 kB.
std::string Section(int number) {
    const std::string n = std::to_string(number);
    std::string text = "<h2 id=\"s" + n + "\">" + n + ". Intrusion step " + n + "</h2>\n";
    for (int paragraph = 0; paragraph < 4; ++paragraph)
        text += "<p>The pressure of step " + n +
                " is held until the intruded volume changes by less than the equilibration limit "
                "over the set interval; the volume, pressure and time are then recorded, and the "
                "next step begins. See <a href=\"#s" +
                n + "\">section " + n + "</a> for the limits a method may set.</p>\n";
    text += "<table border=\"1\"><tr><th>Pressure</th><th>Volume</th><th>Time</th></tr>";
    for (int row = 0; row < 4; ++row)
        text += "<tr><td>" + std::to_string(row * 10 + number % 7) + ".5 psia</td><td>0.0" +
                std::to_string(row) + "12 mL/g</td><td>" + std::to_string(row + 10) + " s</td></tr>";
    text += "</table>\n";
    return text;
}

// A manual of at most the bytes given, as near to them as whole sections come.
void WriteManual(const fs::path& path, std::uintmax_t bytes) {
    const std::string head = "<html><head><title>Manual</title></head><body><h1>Manual</h1>\n";
    const std::string tail = "</body></html>\n";
    std::ofstream out(path, std::ios::binary);
    out << head;
    std::uintmax_t written = head.size() + tail.size();
    for (int number = 1;; ++number) {
        const std::string section = Section(number);
        if (written + section.size() > bytes)
            break;
        out << section;
        written += section.size();
    }
    out << tail;
}

// A manual of at most the bytes given that is one table of three columns, a row for each step.
void WriteTableManual(const fs::path& path, std::uintmax_t bytes) {
    const std::string head = "<html><head><title>Manual</title></head><body><table border=\"1\">\n";
    const std::string tail = "</table></body></html>\n";
    std::ofstream out(path, std::ios::binary);
    out << head;
    std::uintmax_t written = head.size() + tail.size();
    for (int number = 1;; ++number) {
        const std::string row = "<tr><td>Step " + std::to_string(number) + "</td><td>" +
                                std::to_string(number * 7 % 60000) + ".5 psia</td><td>0.0" +
                                std::to_string(number % 10) + "12 mL/g</td></tr>\n";
        if (written + row.size() > bytes)
            break;
        out << row;
        written += row.size();
    }
    out << tail;
}

// range(0): the page's megabytes; range(1): 1 for a page that is one table.
void BM_HelpPageShown(benchmark::State& state) {
    const std::uintmax_t megabytes = static_cast<std::uintmax_t>(state.range(0));
    std::random_device seed;
    const fs::path folder = fs::temp_directory_path() / ("hgporo-bench-help-" + std::to_string(seed()));
    fs::create_directories(folder);
    const fs::path page = folder / "manual.html";
    if (state.range(1) != 0)
        WriteTableManual(page, megabytes << 20);
    else
        WriteManual(page, megabytes << 20);
    double shownMs = 0;
    std::size_t shownChars = 0;
    for (auto _ : state) {
        NPlatform::CHelpWindow help(nullptr);
        QElapsedTimer clock;
        clock.start();
        if (!help.ShowPage(page.string())) {
            state.SkipWithError("the page was not shown");
            break;
        }
        NPlatform::ProcessUiEvents();
        shownMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        state.SetIterationTime(shownMs / 1e3);
        shownChars = help.GetText().size();
    }
    state.counters["shown_ms"] = shownMs;
    state.counters["file_mb"] = static_cast<double>(fs::file_size(page)) / (1 << 20);
    // A page refused as too large shows its one line only.
    state.counters["shown_chars"] = static_cast<double>(shownChars);
    std::error_code error;
    fs::remove_all(folder, error);
}
BENCHMARK(BM_HelpPageShown)
    ->Args({1, 0})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({15, 0})
    ->Args({1, 1})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
