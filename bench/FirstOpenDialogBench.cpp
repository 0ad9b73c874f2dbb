// The Open dialog as the first one a new program process shows, over a folder of 50,000 or 100,000
// samples that the catalogue knows (its attribute database filled by an earlier process's listing)
// and over one it has not read yet (no database): the time from the command until the dialog
// shows, until its list shows its first rows and every sample, the longest pause of the dialog's
// loop meanwhile, and from Escape until the command is over. Each measurement runs in a process of
// its own, this benchmark program started again for the one dialog, so that nothing the catalogue
// read in memory before helps it; with the file cache warm, or dropped before the process starts.
#include "BenchFolderSupport.h"
#include "BenchOpenDialog.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/TextCodec.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileIconProvider>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kOpenRecord = 3;
// A dialog that shows no row by then is given up.
constexpr qint64 kGiveUpMs = 120000;
// The child's variables: the folder it opens, the samples it holds and the file it writes its
// figures to.
constexpr const char* kFolderVariable = "HGPORO_BENCH_OPEN_FOLDER";
constexpr const char* kSamplesVariable = "HGPORO_BENCH_OPEN_SAMPLES";
constexpr const char* kResultVariable = "HGPORO_BENCH_OPEN_RESULT";
// Set: the child shows the toolkit's own dialog over the folder, with nothing of the program's.
constexpr const char* kToolkitVariable = "HGPORO_BENCH_OPEN_TOOLKIT";
constexpr const char* kChildBenchmark = "OpenDialogInThisProcess";

using NBench::CEscapeWhenListed;

const NBench::CLinkedSampleFolder& Samples(int count) {
    return NBench::LinkedSamples("hgporo-bench-first-open-", count,
                                 CStr(u"A sample of the first Open dialog"));
}

// The system's file cache emptied, as after a start of the machine; false where that is not allowed.
bool DropFileCache() {
    ::sync();
    std::ofstream control("/proc/sys/vm/drop_caches");
    control << "3\n";
    control.flush();
    return static_cast<bool>(control);
}

// The toolkit's dialog as the program sets it up (its own list, plain icons, detail view), without
// the program's list or columns: what the toolkit's listing of the folder costs by itself.
class CPlainIcons : public QFileIconProvider {
public:
    QIcon icon(IconType type) const override { return QFileIconProvider::icon(type); }
    QIcon icon(const QFileInfo& info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo&) const override { return QStringLiteral("File"); }
};

void WriteFigures(const char* result, const CEscapeWhenListed& watch, double overMs) {
    std::ofstream out(result);
    out << "shown " << watch.shownMs << "\nrows " << watch.rowsMs << "\nlisted " << watch.listedMs
        << "\npause " << watch.longestPauseMs << "\nclosed "
        << (watch.escapeMs < 0 ? -1 : overMs - watch.escapeMs) << "\n";
}

void RunToolkitDialog(const QString& folder) {
    CPlainIcons icons;
    QFileDialog dialog(nullptr, QString(), folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setViewMode(QFileDialog::Detail);
    dialog.setIconProvider(&icons);
    dialog.setNameFilters({QStringLiteral("Samples (*.SMP)"), QStringLiteral("All Files (*)")});
    dialog.exec();
}

// The child's one dialog: File > Open as the program asks it, on the folder given, in a new
// catalogue. Its figures go to the result file as "what milliseconds" lines.
void OpenDialogInThisProcess(benchmark::State& state) {
    const char* folder = std::getenv(kFolderVariable);
    const char* result = std::getenv(kResultVariable);
    const int samples = std::atoi(std::getenv(kSamplesVariable));
    for (auto _ : state) {
        CFileManager catalogue(CStr(u"T410"));
        catalogue.AddKnownApplication(CStr(u"T410"));
        catalogue.SetIncludeList({{FATTR_APPNAME, CStr(u"T410"), 4}});
        CShellFileDialog shell;
        ISystemFileDialog* previous = CFileSelector::SetSystemFileDialog(&shell);
        QElapsedTimer clock;
        clock.start();
        // Looked at every millisecond: the longest pause of its loop is one of the figures.
        CEscapeWhenListed watch(clock, samples, kGiveUpMs, 1);
        FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
        record.showsApplicationColumn = 1;
        record.showsExtraColumn = 1;
        if (std::getenv(kToolkitVariable)) {
            RunToolkitDialog(QString::fromLocal8Bit(folder));
            WriteFigures(result, watch, static_cast<double>(clock.nsecsElapsed()) / 1e6);
            continue;
        }
        CFileSelector selector(record,
                               CStr(CStr(NPlatform::Utf8ToUtf16(std::string(folder) + "/")), u"*.SMP"),
                               nullptr, 0, CStr());
        selector.AddFileTypeByMask(CStr(u"*.SMP"));
        selector.AddAllFilesFilter();
        selector.Run();
        const double overMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        CFileSelector::SetSystemFileDialog(previous);
        WriteFigures(result, watch, overMs);
    }
}

const bool kChildRegistered = [] {
    // Only in the child: a run of the whole benchmark program must not open a dialog on no folder.
    if (std::getenv(kFolderVariable) && std::getenv(kResultVariable) && std::getenv(kSamplesVariable))
        benchmark::RegisterBenchmark(kChildBenchmark, OpenDialogInThisProcess)->Iterations(1);
    return true;
}();

// This program again, for the child benchmark alone; its figures, or none when it failed.
std::map<std::string, double> RunChild(const fs::path& folder, int samples, const fs::path& result,
                                       bool toolkitOnly) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    std::vector<std::string> variables{std::string(kFolderVariable) + "=" + folder.string(),
                                       std::string(kSamplesVariable) + "=" + std::to_string(samples),
                                       std::string(kResultVariable) + "=" + result.string()};
    if (toolkitOnly)
        variables.push_back(std::string(kToolkitVariable) + "=1");
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        if (text.rfind("HGPORO_BENCH_OPEN_", 0) != 0)
            variables.push_back(text);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = self.string();
    std::string filter = std::string("--benchmark_filter=^") + kChildBenchmark + "/";
    char* argv[] = {program.data(), filter.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const bool started = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    std::map<std::string, double> figures;
    if (!started)
        return figures;
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::ifstream in(result);
    std::string what;
    double ms = 0;
    while (in >> what >> ms)
        figures[what] = ms;
    return figures;
}

// Arguments: known 1, the folder known to the catalogue (its database filled by a listing of the
// program), 0 not read yet (measured up to the first rows only); the samples in the folder; cold 1,
// the file cache dropped before each process starts; program 0, the toolkit's dialog alone over the
// same folder, beside which the program's is measured.
void BM_FirstOpenDialogInANewProcess(benchmark::State& state) {
    const bool known = state.range(0) != 0;
    const NBench::CLinkedSampleFolder& samples = Samples(static_cast<int>(state.range(1)));
    const bool cold = state.range(2) != 0;
    const bool toolkitOnly = state.range(3) == 0;
    if (!known)
        samples.DropCatalogue();
    if (known && !samples.FillCatalogue()) {
        state.SkipWithError("the catalogue did not list every sample");
        return;
    }
    const fs::path result = samples.Root() / "figures.txt";
    std::map<std::string, double> sums;
    for (auto _ : state) {
        // Each dialog of an unread folder reads some of its samples; the next starts unread again.
        if (!known)
            samples.DropCatalogue();
        if (cold && !DropFileCache()) {
            state.SkipWithError("the file cache cannot be dropped here (not root?)");
            return;
        }
        fs::remove(result);
        // A folder not read yet is read while the dialog is open; its run ends at the first rows.
        const std::map<std::string, double> figures =
            RunChild(samples.Folder(), known ? samples.Count() : 1, result, toolkitOnly);
        if (figures.size() != 5 || figures.at("shown") < 0 || figures.at("rows") < 0) {
            state.SkipWithError("the dialog did not show its rows");
            return;
        }
        for (const auto& [what, ms] : figures)
            sums[what] += ms;
        state.SetIterationTime(figures.at("rows") / 1000.0);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["shown_ms"] = sums["shown"] / runs;
    state.counters["first_rows_ms"] = sums["rows"] / runs;
    // -1 when a run's list did not show every sample before it was given up.
    state.counters["listed_ms"] = sums["listed"] / runs;
    state.counters["longest_pause_ms"] = sums["pause"] / runs;
    state.counters["escape_to_closed_ms"] = sums["closed"] / runs;
}

BENCHMARK(BM_FirstOpenDialogInANewProcess)
    ->ArgNames({"known", "files", "cold", "program"})
    ->Args({1, 50000, 0, 1})
    ->Args({1, 50000, 0, 0})
    ->Args({1, 50000, 1, 1})
    ->Args({1, 50000, 1, 0})
    ->Args({1, 100000, 0, 1})
    ->Args({1, 100000, 0, 0})
    ->Args({1, 100000, 1, 1})
    ->Args({1, 100000, 1, 0})
    ->Args({0, 50000, 0, 1})
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
