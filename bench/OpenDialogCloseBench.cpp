// The Open dialog closed with Escape once it has read a folder of 50,000 or 100,000 samples the
// catalogue had not read before (no attribute database): the longest pause of the program's loop
// from the Escape until what the dialog read is in the folder's database (how long a click on a
// menu would wait then), the time from the Escape until the dialog's command is over, and until
// the database holds every sample.
#include "BenchFolderSupport.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileSelector.h"
#include "forms/files/FileTypeTable.h"
#include "forms/files/ShellFileDialog.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/FileDialogWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kOpenRecord = 3;
// The dialog is given up after this long: the list never filled.
constexpr qint64 kGiveUpMs = 600000;

using NBench::CAlwaysYes;
using NBench::SpecOf;

// One sample under many names, hard links of one file (a file system limits one file's links, so
// of one file per 50,000): the folder costs a sample's space.
class CLinkedUnreadFolder {
public:
    explicit CLinkedUnreadFolder(int samples) {
        std::random_device seed;
        m_path = fs::temp_directory_path() / ("hgporo-bench-dialog-close-" + std::to_string(seed()));
        fs::create_directories(Folder());
        fs::path model;
        for (int i = 0; i < samples; ++i) {
            if (i % kLinksPerModel == 0)
                model = MakeModel(i / kLinksPerModel);
            fs::create_hard_link(model, Folder() / ("S" + std::to_string(100000 + i) + ".SMP"));
        }
    }
    ~CLinkedUnreadFolder() {
        std::error_code ignored;
        fs::remove_all(m_path, ignored);
    }
    CLinkedUnreadFolder(const CLinkedUnreadFolder&) = delete;
    CLinkedUnreadFolder& operator=(const CLinkedUnreadFolder&) = delete;

    fs::path Folder() const { return m_path / "data"; }
    // As before the first dialog over it: no attribute database.
    void DropCatalogue() const {
        std::error_code ignored;
        fs::remove(Folder() / "QVNDIR.DB3", ignored);
        fs::remove(Folder() / "QVNDIR.DB3-journal", ignored);
    }

private:
    static constexpr int kLinksPerModel = 50000;

    fs::path MakeModel(int number) const {
        const fs::path model = m_path / ("model" + std::to_string(number) + ".SMP");
        CSubsetFile file(nullptr, SpecOf(model), CHubKey{0, SpecOf(model).GetPath()}, 2);
        file.CreateFile();
        file.SetAttribute(FATTR_APPNAME, CStr(u"T410"));
        file.SetAttribute(FATTR_KIND, CStr(u"Sample"));
        file.SetAttribute(FATTR_STATUS, CStr(u"2"));
        file.SetAttribute(FATTR_DESCRIPTION, CStr(u"A sample of the dialog close benchmark"));
        file.SetAttribute(FATTR_IDENTIFICATION, CStr(u"LOT-0001"));
        file.Commit();
        return model;
    }

    fs::path m_path;
};

const CLinkedUnreadFolder& Samples(int count) {
    static std::map<int, std::unique_ptr<CLinkedUnreadFolder>> folders;
    std::unique_ptr<CLinkedUnreadFolder>& folder = folders[count];
    if (!folder)
        folder = std::make_unique<CLinkedUnreadFolder>(count);
    return *folder;
}

int ListedRows(NPlatform::CFileDialogWindow& dialog) {
    const auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree && tree->model() ? tree->model()->rowCount(tree->rootIndex()) : 0;
}

// Looks at the dialog every few milliseconds from its show until its list shows every sample (each
// one read by then), then presses Escape (rejects it) as the user would, and notes when.
class CEscapeWhenListed : public QObject {
public:
    CEscapeWhenListed(const QElapsedTimer& clock, int samples) : m_clock(clock), m_samples(samples) {
        qApp->installEventFilter(this);
    }
    ~CEscapeWhenListed() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog =
            event->type() == QEvent::Show ? dynamic_cast<NPlatform::CFileDialogWindow*>(watched) : nullptr;
        if (dialog && !m_dialog) {
            m_dialog = dialog;
            Later();
        }
        return false;
    }

    double listedMs = -1;
    double escapeMs = -1;

private:
    double Now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }
    void Later() {
        QTimer::singleShot(5, m_dialog, [this] { Look(); });
    }
    void Look() {
        if (!m_dialog)
            return;
        const bool listed = ListedRows(*m_dialog) >= m_samples;
        if (listed || m_clock.elapsed() > kGiveUpMs) {
            if (listed)
                listedMs = Now();
            escapeMs = Now();
            m_dialog->reject();
            return;
        }
        Later();
    }

    const QElapsedTimer& m_clock;
    const int m_samples;
    QPointer<NPlatform::CFileDialogWindow> m_dialog;
};

// Turns the loop every millisecond until the folder's database holds what the dialog read, and
// notes the longest time between two turns.
double LongestPauseUntilStored(CFolderAttrCache& cache, const QElapsedTimer& clock, double& storedMs) {
    QEventLoop loop;
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    double longest = 0;
    QTimer turn;
    turn.setInterval(1);
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        longest = std::max(longest, static_cast<double>(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.restart();
        if (cache.WaitForStore(std::chrono::milliseconds(0)) || clock.elapsed() > kGiveUpMs)
            loop.quit();
    });
    turn.start();
    loop.exec();
    storedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
    return longest;
}

void BM_OpenDialogClosedOverAnUnreadFolder(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    const CLinkedUnreadFolder& samples = Samples(count);
    FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
    record.multiSelect = 0;
    double longest = 0;
    double toClosed = 0;
    double toStored = 0;
    double listed = 0;
    for (auto _ : state) {
        samples.DropCatalogue();
        CAlwaysYes yes;
        CFileManager catalogue(CStr(u"T410"));
        catalogue.AddKnownApplication(CStr(u"T410"));
        catalogue.SetIncludeList({{FATTR_APPNAME, CStr(u"T410"), 4}});
        CFileSelector selector(record,
                               CStr(CStr(NPlatform::Utf8ToUtf16(samples.Folder().string() + "/")), u"*.SMP"),
                               nullptr, 0, CStr());
        selector.AddFileTypeByMask(CStr(u"*.SMP"));
        CFileSpec spec;
        CStr path;
        std::vector<CStr> chosen;
        QElapsedTimer clock;
        clock.start();
        CEscapeWhenListed escape(clock, count);
        RunItemDialog(selector, spec, path, CStr(), chosen);
        const double closedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        CFolderAttrCache* cache = catalogue.FindCache(SpecOf(samples.Folder() / "any.SMP"));
        if (escape.listedMs < 0 || !cache) {
            state.SkipWithError("the dialog never listed every sample");
            return;
        }
        double storedMs = 0;
        const double pause = LongestPauseUntilStored(*cache, clock, storedMs);
        CatalogFileStates stored;
        if (!ReadCatalogFileStates(SpecOf(samples.Folder() / "any.SMP"), stored) ||
            stored.size() != static_cast<std::size_t>(count)) {
            state.SkipWithError("the database does not hold every sample");
            return;
        }
        // The command's end after the Escape is one pause of the loop.
        const double closing = closedMs - escape.escapeMs;
        state.SetIterationTime(std::max(closing, pause) / 1000.0);
        longest = std::max({longest, closing, pause});
        toClosed += closing;
        toStored += storedMs - escape.escapeMs;
        listed += escape.listedMs;
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["longest_pause_ms"] = longest;
    state.counters["escape_to_closed_ms"] = toClosed / iterations;
    state.counters["escape_to_stored_ms"] = toStored / iterations;
    state.counters["listed_ms"] = listed / iterations;
}

BENCHMARK(BM_OpenDialogClosedOverAnUnreadFolder)
    ->ArgName("files")
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
