// The Open dialog as the first one a new program process shows, over a folder of 50,000 samples that
// the catalogue knows (its attribute database filled by an earlier process) and over one it has not
// read yet (no database): the time from the command until the dialog shows, until its list shows its
// first rows, and from Escape until the command is over. Each measurement runs in a process of its
// own, this benchmark program started again for the one dialog, so that nothing the catalogue read
// in memory before helps it.
#include "BenchFolderSupport.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/TextCodec.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 50000;
constexpr int kOpenRecord = 3;
// A dialog that shows no row by then is given up.
constexpr qint64 kGiveUpMs = 120000;
// The child's variables: the folder it opens and the file it writes its figures to.
constexpr const char* kFolderVariable = "HGPORO_BENCH_OPEN_FOLDER";
constexpr const char* kResultVariable = "HGPORO_BENCH_OPEN_RESULT";
constexpr const char* kChildBenchmark = "OpenDialogInThisProcess";

using NBench::CAlwaysYes;
using NBench::SpecOf;

// One sample under 50,000 names, hard links of one file: the folder costs one sample's space.
class CLinkedSampleFolder {
public:
    CLinkedSampleFolder() {
        std::random_device seed;
        m_path = fs::temp_directory_path() / ("hgporo-bench-first-open-" + std::to_string(seed()));
        fs::create_directories(Folder());
        const fs::path model = m_path / "model.SMP";
        {
            CSubsetFile file(nullptr, SpecOf(model), CHubKey{0, SpecOf(model).GetPath()}, 2);
            file.CreateFile();
            file.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
            file.SetAttribute(FATTR_KIND, CStr(u"Sample"));
            file.SetAttribute(FATTR_STATUS, CStr(u"2"));
            file.SetAttribute(FATTR_DESCRIPTION, CStr(u"A sample of the first Open dialog"));
            file.SetAttribute(FATTR_IDENTIFICATION, CStr(u"LOT-0001"));
            file.Commit();
        }
        for (int i = 0; i < kSamples; ++i)
            fs::create_hard_link(model, Folder() / ("S" + std::to_string(100000 + i) + ".SMP"));
    }
    ~CLinkedSampleFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    CLinkedSampleFolder(const CLinkedSampleFolder&) = delete;
    CLinkedSampleFolder& operator=(const CLinkedSampleFolder&) = delete;

    fs::path Folder() const { return m_path / "data"; }
    fs::path Root() const { return m_path; }

    void DropCatalogue() const {
        std::error_code ignored;
        fs::remove(Folder() / "QVNDIR.DB3", ignored);
        fs::remove(Folder() / "QVNDIR.DB3-journal", ignored);
    }
    // As an earlier run of the program leaves it: every sample's attributes in the database.
    bool FillCatalogue() const {
        CAlwaysYes yes;
        CFileManager catalogue(CStr(u"T410"));
        catalogue.SetIncludeList({{FATTR_APPNAME, CStr(u"T410"), 4}});
        std::vector<CatalogRecord> records;
        catalogue.CollectFileData(SpecOf(Folder() / "any.SMP"), records, {}, {});
        return records.size() == static_cast<std::size_t>(kSamples);
    }

private:
    fs::path m_path;
};

const CLinkedSampleFolder& Samples() {
    static const CLinkedSampleFolder folder;
    return folder;
}

int ListedRows(QFileDialog& dialog) {
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree && tree->model() ? tree->model()->rowCount(tree->rootIndex()) : 0;
}

// From the dialog's show, looks at it every millisecond until its list shows a row, then presses
// Escape (rejects it) as the user would.
class CFirstRowsWatch : public QObject {
public:
    explicit CFirstRowsWatch(const QElapsedTimer& clock) : m_clock(clock) { qApp->installEventFilter(this); }
    ~CFirstRowsWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog = event->type() == QEvent::Show ? qobject_cast<QFileDialog*>(watched) : nullptr;
        if (dialog && !m_dialog) {
            m_dialog = dialog;
            shownMs = Now();
            Later();
        }
        return false;
    }

    double shownMs = -1;
    double rowsMs = -1;
    double escapeMs = -1;

private:
    double Now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }
    void Later() {
        QTimer::singleShot(1, m_dialog, [this] { Look(); });
    }
    void Look() {
        if (!m_dialog)
            return;
        if (ListedRows(*m_dialog) > 0 || m_clock.elapsed() > kGiveUpMs) {
            if (ListedRows(*m_dialog) > 0)
                rowsMs = Now();
            escapeMs = Now();
            m_dialog->reject();
            return;
        }
        Later();
    }

    const QElapsedTimer& m_clock;
    QPointer<QFileDialog> m_dialog;
};

// The child's one dialog: File > Open as the program asks it, on the folder given, in a new
// catalogue. Its figures go to the result file as "what milliseconds" lines.
void OpenDialogInThisProcess(benchmark::State& state) {
    const char* folder = std::getenv(kFolderVariable);
    const char* result = std::getenv(kResultVariable);
    for (auto _ : state) {
        CFileManager catalogue(CStr(u"T410"));
        catalogue.AddKnownApplication(CStr(u"T410"));
        catalogue.SetIncludeList({{FATTR_APPNAME, CStr(u"T410"), 4}});
        CShellFileDialog shell;
        ISystemFileDialog* previous = CFileSelector::SetSystemFileDialog(&shell);
        QElapsedTimer clock;
        clock.start();
        CFirstRowsWatch watch(clock);
        FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
        record.showsApplicationColumn = 1;
        record.showsExtraColumn = 1;
        CFileSelector selector(record,
                               CStr(CStr(NPlatform::Utf8ToUtf16(std::string(folder) + "/")), u"*.SMP"),
                               nullptr, 0, CStr());
        selector.AddFileTypeByMask(CStr(u"*.SMP"));
        selector.AddAllFilesFilter();
        selector.Run();
        const double overMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        CFileSelector::SetSystemFileDialog(previous);
        std::ofstream out(result);
        out << "shown " << watch.shownMs << "\nrows " << watch.rowsMs << "\nclosed "
            << (watch.escapeMs < 0 ? -1 : overMs - watch.escapeMs) << "\n";
    }
}

const bool kChildRegistered = [] {
    // Only in the child: a run of the whole benchmark program must not open a dialog on no folder.
    if (std::getenv(kFolderVariable) && std::getenv(kResultVariable))
        benchmark::RegisterBenchmark(kChildBenchmark, OpenDialogInThisProcess)->Iterations(1);
    return true;
}();

// This program again, for the child benchmark alone; its figures, or none when it failed.
std::map<std::string, double> RunChild(const fs::path& folder, const fs::path& result) {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    std::vector<std::string> variables{std::string(kFolderVariable) + "=" + folder.string(),
                                       std::string(kResultVariable) + "=" + result.string()};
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

// Argument: 1 the folder known to the catalogue (its database filled), 0 not read yet.
void BM_FirstOpenDialogInANewProcess(benchmark::State& state) {
    const bool known = state.range(0) != 0;
    const CLinkedSampleFolder& samples = Samples();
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
        const std::map<std::string, double> figures = RunChild(samples.Folder(), result);
        if (figures.size() != 3 || figures.at("shown") < 0 || figures.at("rows") < 0) {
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
    state.counters["escape_to_closed_ms"] = sums["closed"] / runs;
}

BENCHMARK(BM_FirstOpenDialogInANewProcess)
    ->ArgName("known")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
