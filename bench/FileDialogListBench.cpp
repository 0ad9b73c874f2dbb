// The program's Open dialog on the screen (offscreen here) over a folder of 50,000 samples, warm
// (the folder's attribute cache filled beforehand): the time from the dialog's start until its list
// shows every sample, and the longest time the dialog's loop did not turn while the list filled
// (how long a key pressed then would wait).
#include "BenchFolderSupport.h"
#include "BenchOpenDialog.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSelectorInfo.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SubsetFile.h"
#include "forms/files/FileTypeTable.h"
#include "platform/window/FileDialogWindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSamples = 50000;
constexpr int kOpenRecord = 3;
// The dialog is given up after this long: the list never filled.
constexpr qint64 kGiveUpMs = 120000;

using NBench::CAlwaysYes;
using NBench::ListedRows;
using NBench::SpecOf;

// One folder for the whole run: one sample copied under 50,000 names.
const NBench::CCopiedSampleFolder& Samples() {
    static const NBench::CCopiedSampleFolder folder("hgporo-bench-dialog-", kSamples,
                                                    CStr(u"A sample of the dialog benchmark"));
    return folder;
}

// Watches the dialog's loop every millisecond from its show: when every sample is listed, and the
// longest pause between two turns on the way.
class CFillWatch : public QObject {
public:
    CFillWatch() { qApp->installEventFilter(this); }
    ~CFillWatch() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* dialog =
            event->type() == QEvent::Show ? dynamic_cast<NPlatform::CFileDialogWindow*>(watched) : nullptr;
        if (dialog && !m_dialog) {
            m_dialog = dialog;
            m_lastTurn.start();
            Later();
        }
        return false;
    }

    void Start() { m_clock.start(); }
    double FilledMs() const { return m_filledMs; }
    double LongestStallMs() const { return m_longestStallMs; }
    bool Filled() const { return m_filledMs >= 0; }

private:
    void Later() {
        QTimer::singleShot(1, m_dialog, [this] { Turn(); });
    }

    void Turn() {
        if (!m_dialog)
            return;
        m_longestStallMs = std::max(m_longestStallMs, static_cast<double>(m_lastTurn.nsecsElapsed()) / 1e6);
        if (ListedRows(*m_dialog) >= kSamples) {
            m_filledMs = static_cast<double>(m_clock.nsecsElapsed()) / 1e6;
            m_dialog->reject();
            return;
        }
        if (m_clock.elapsed() > kGiveUpMs) {
            m_dialog->reject();
            return;
        }
        m_lastTurn.restart();
        Later();
    }

    QPointer<NPlatform::CFileDialogWindow> m_dialog;
    QElapsedTimer m_clock;
    QElapsedTimer m_lastTurn;
    double m_filledMs = -1;
    double m_longestStallMs = 0;
};

void BM_OpenDialogListsFiftyThousandSamples(benchmark::State& state) {
    const NBench::CCopiedSampleFolder& samples = Samples();
    CAlwaysYes yes;
    CFileManager catalogue(CStr(u"T410"));
    catalogue.AddKnownApplication(CStr(u"T410"));
    catalogue.SetIncludeList({{FATTR_APPNAME, CStr(u"T410"), 4}});
    const CFileSpec folder = SpecOf(samples.Folder() / "any.SMP");
    // Warm: the folder's attributes are in its cache.
    std::vector<CatalogRecord> records;
    catalogue.CollectFileData(folder, records, {}, {});
    if (records.size() != static_cast<std::size_t>(kSamples)) {
        state.SkipWithError("the catalogue did not list every sample");
        return;
    }
    FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
    record.multiSelect = 0;
    double filled = 0;
    double stall = 0;
    for (auto _ : state) {
        NBench::CSampleItemDialog dialog(record, samples.Folder());
        CFillWatch watch;
        watch.Start();
        dialog.Run();
        if (!watch.Filled()) {
            state.SkipWithError("the dialog never listed every sample");
            return;
        }
        state.SetIterationTime(watch.FilledMs() / 1000.0);
        filled += watch.FilledMs();
        stall = std::max(stall, watch.LongestStallMs());
    }
    state.counters["listed_ms"] = filled / static_cast<double>(state.iterations());
    state.counters["longest_stall_ms"] = stall;
}

BENCHMARK(BM_OpenDialogListsFiftyThousandSamples)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace
