// The Open dialog closed with Escape once it has read a folder of 50,000 or 100,000 samples the
// catalogue had not read before (no attribute database), then the folder taken up by the program's
// lists: the longest pause of the program's loop from the Escape until what the dialog read is in
// the folder's database (how long a click on a menu would wait then; the take-up itself, a walk of
// the folder's files, aside), the time from the Escape until the dialog's command is over, the
// take-up's time, and the time until the database holds every sample.
#include "BenchFolderSupport.h"
#include "BenchOpenDialog.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FolderAttrCache.h"
#include "core/runtime/UserMessage.h"
#include "forms/files/FileTypeTable.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

constexpr int kOpenRecord = 3;
// The dialog is given up after this long: the list never filled.
constexpr qint64 kGiveUpMs = 600000;

using NBench::CAlwaysYes;
using NBench::CEscapeWhenListed;
using NBench::SpecOf;

const NBench::CLinkedSampleFolder& Samples(int count) {
    return NBench::LinkedSamples("hgporo-bench-dialog-close-", count,
                                 CStr(u"A sample of the dialog close benchmark"));
}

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
    const NBench::CLinkedSampleFolder& samples = Samples(count);
    FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
    record.multiSelect = 0;
    double longest = 0;
    double toClosed = 0;
    double toStored = 0;
    double listed = 0;
    double takeUp = 0;
    for (auto _ : state) {
        samples.DropCatalogue();
        CAlwaysYes yes;
        CFileManager catalogue(CStr(u"T410"));
        NBench::TakeOwnSamples(catalogue);
        NBench::CSampleItemDialog dialog(record, samples.Folder());
        QElapsedTimer clock;
        clock.start();
        CEscapeWhenListed escape(clock, count, kGiveUpMs);
        dialog.Run();
        const double closedMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        if (escape.listedMs < 0) {
            state.SkipWithError("the dialog never listed every sample");
            return;
        }
        // The program's lists take the folder up: its cache takes what the dialog read and reads
        // no sample again.
        QElapsedTimer takingUp;
        takingUp.start();
        std::vector<CatalogRecord> records;
        catalogue.CollectFileData(SpecOf(samples.Folder() / "any.SMP"), records, {}, {});
        takeUp += static_cast<double>(takingUp.nsecsElapsed()) / 1e6;
        CFolderAttrCache* cache = catalogue.FindCache(SpecOf(samples.Folder() / "any.SMP"));
        if (!cache || cache->GetFilesReadCount() != 0) {
            state.SkipWithError("the catalogue read the samples again");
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
    state.counters["take_up_ms"] = takeUp / iterations;
}

BENCHMARK(BM_OpenDialogClosedOverAnUnreadFolder)
    ->ArgName("files")
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

} // namespace
