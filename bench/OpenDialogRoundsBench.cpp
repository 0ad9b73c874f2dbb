// File > Open over a folder of 3,000 samples the catalogue has not read (no setting names it, so
// nothing takes the folder up), the list read whole, then Escape: 50 rounds in one catalogue, as
// a user opens and closes the dialog over a long day. After each round: the process's resident
// memory, as it is and once the allocator has given back what it keeps free, the heap in use, and
// how many reads of the folder's files the catalogue keeps for the day it takes the folder up. Memory after
// the last round should stay within 10 % of after the first; the kept reads one per sample.
#include "BenchFolderSupport.h"
#include "BenchOpenDialog.h"
#include "core/catalogue/FileManager.h"
#include "forms/files/FileTypeTable.h"
#include "platform/window/FolderReader.h"

#include <QApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <malloc.h>
#include <string>

namespace {

constexpr int kOpenRecord = 3;
constexpr int kSamples = 3000;
constexpr int kRounds = 50;
// A round is given up after this long: the list never filled.
constexpr qint64 kGiveUpMs = 600000;

using NBench::CAlwaysYes;
using NBench::CEscapeWhenListed;
using NBench::SpecOf;

double ResidentMegabytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return static_cast<double>(std::stol(line.substr(6))) / 1024.0;
    }
    return 0;
}

double HeapMegabytes() {
    return static_cast<double>(mallinfo2().uordblks) / (1024.0 * 1024.0);
}

// The resident memory once the allocator has given back what it keeps free (the arenas of the
// dialog's threads keep what they freed): what the process holds, not what it once used.
double TrimmedResidentMegabytes() {
    malloc_trim(0);
    return ResidentMegabytes();
}

// What the dialog's threads hold is let go on threads of their own after its close: the loop
// turns until they have ended.
void SettleAfterTheDialog() {
    QElapsedTimer clock;
    clock.start();
    while (NPlatform::RunningFolderThreads() > 0 && clock.elapsed() < kGiveUpMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    for (int turn = 0; turn < 20; ++turn)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_OpenDialogRoundsOverAnUnreadFolder(benchmark::State& state) {
    const NBench::CLinkedSampleFolder& samples = NBench::LinkedSamples(
        "hgporo-bench-dialog-rounds-", kSamples, CStr(u"A sample of the rounds benchmark"));
    FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
    record.multiSelect = 0;
    const CFileSpec folder = SpecOf(samples.Folder() / "any.SMP");
    for (auto _ : state) {
        samples.DropCatalogue();
        CAlwaysYes yes;
        CFileManager catalogue(CStr(u"T410"));
        NBench::TakeOwnSamples(catalogue);
        const double before = ResidentMegabytes();
        double firstResident = 0;
        double firstHeap = 0;
        double firstTrimmed = 0;
        double resident = 0;
        double heap = 0;
        double trimmed = 0;
        QElapsedTimer clock;
        clock.start();
        for (int round = 1; round <= kRounds; ++round) {
            NBench::CSampleItemDialog dialog(record, samples.Folder());
            QElapsedTimer roundClock;
            roundClock.start();
            CEscapeWhenListed escape(roundClock, kSamples, kGiveUpMs);
            dialog.Run();
            if (escape.listedMs < 0) {
                state.SkipWithError("the dialog never listed every sample");
                return;
            }
            SettleAfterTheDialog();
            resident = ResidentMegabytes();
            heap = HeapMegabytes();
            trimmed = TrimmedResidentMegabytes();
            if (round == 1) {
                firstResident = resident;
                firstHeap = heap;
                firstTrimmed = trimmed;
            }
            std::fprintf(
                stderr,
                "round %2d: resident %.1f MB (%.1f MB trimmed), heap in use %.1f MB, reads kept %zu\n", round,
                resident, trimmed, heap, catalogue.CountListingReads(folder));
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["resident_mb_before"] = before;
        state.counters["resident_mb_round_1"] = firstResident;
        state.counters["resident_mb_round_50"] = resident;
        state.counters["resident_growth_pct"] = 100.0 * (resident - firstResident) / firstResident;
        state.counters["trimmed_mb_round_1"] = firstTrimmed;
        state.counters["trimmed_mb_round_50"] = trimmed;
        state.counters["trimmed_growth_pct"] = 100.0 * (trimmed - firstTrimmed) / firstTrimmed;
        state.counters["heap_mb_round_1"] = firstHeap;
        state.counters["heap_mb_round_50"] = heap;
        state.counters["heap_growth_pct"] = 100.0 * (heap - firstHeap) / firstHeap;
        state.counters["reads_kept"] = static_cast<double>(catalogue.CountListingReads(folder));
    }
}

BENCHMARK(BM_OpenDialogRoundsOverAnUnreadFolder)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
