// Writing one problem-diagnostic package as the dialog does while it waits: 20 sample files of
// 200 kB, a 10 MB event log, the settings, the unit's information and calibration files.
#include "service/package/ProblemDiagnosticPackage.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

// Widens byte by byte, each byte becoming one UTF-16 unit, so the path has to be plain ASCII.
CStr PathText(const std::filesystem::path& path) {
    const std::string text = path.string();
    return CStr(std::u16string(text.begin(), text.end()));
}

// Sample files are half numbers that repeat and half noise; the log is lines of text.
void WriteSources(const std::filesystem::path& folder, SProblemPackage& package) {
    // The fixed seed gives the same bytes in every run, which keeps times and archive sizes
    // comparable.
    std::mt19937 random(83);
    for (int i = 0; i < 20; ++i) {
        std::string bytes(200'000, '\0');
        // Odd positions take noise. Even ones take k / 64, which changes every 64 bytes and starts
        // over after 16,384: positions 128, 130 up to 190 all hold 2.
        for (std::size_t k = 0; k < bytes.size(); ++k)
            bytes[k] = static_cast<char>(k % 2 ? random() & 0xFF : (k / 64) & 0xFF);
        const auto path = folder / ("Sample" + std::to_string(i) + ".SMP");
        // The temporary stream closes at the end of the statement, so the file is complete before
        // the package is written. The files below are written in the same way.
        std::ofstream(path, std::ios::binary) << bytes;
        package.files.emplace_back(PathText(path));
    }
    std::string log;
    // Stops at the first line that reaches 10,000,000 bytes, so the log may exceed that by part of
    // a line.
    for (int line = 0; log.size() < 10'000'000; ++line)
        log += "2026-12-11 10:" + std::to_string(line % 60) + " pressure " +
               std::to_string(line * 7 % 30000) + " psia, step " + std::to_string(line % 97) + "\n";
    std::ofstream(folder / "DEM1.log", std::ios::binary) << log;
    std::ofstream(folder / "hgporo.INI", std::ios::binary)
        << "[public]\nServiceModePassword=abc\n[Unit 1]\nSerial=DEM1\nXAPIToken=tok\n";
    std::ofstream(folder / "infoDEM1.dat", std::ios::binary) << std::string(4000, 'i');
    std::ofstream(folder / "calDEM1.dat", std::ios::binary) << std::string(20000, 'c');
    package.eventLog = PathText(folder / "DEM1.log");
    package.settings = PathText(folder / "hgporo.INI");
    package.information = PathText(folder / "infoDEM1.dat");
    package.calibration = PathText(folder / "calDEM1.dat");
}

// The sources are written once, before the loop, so the iterations time the packaging alone. They
// come to about 14 MB (4 MB of samples, 10 MB of log, 24 kB of unit files), the figure to hold the
// archive's size against.
void WriteWholePackage(benchmark::State& state) {
    const auto folder = std::filesystem::temp_directory_path() / "hgporo-package-bench";
    // A run that was broken off leaves its folder behind, since the removal at the end was not
    // reached.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    SProblemPackage package;
    WriteSources(folder, package);
    const CFileSpec archive(PathText(folder / "package.zip"));
    for (auto _ : state) {
        const SPackageOutcome outcome = WriteProblemPackage(archive, package);
        if (!outcome.written)
            state.SkipWithError("the package was not written");
    }
    // Read before the folder is removed, in units of 1,000,000 bytes.
    state.counters["archive MB"] =
        static_cast<double>(std::filesystem::file_size(folder / "package.zip")) / 1e6;
    std::filesystem::remove_all(folder);
}

} // namespace

BENCHMARK(WriteWholePackage)->Unit(benchmark::kMillisecond)->Iterations(3);
