// File > Open over a folder of 3,000 samples the catalogue has not read (no setting names it, so
// nothing takes the folder up), the list read whole, then Escape: 50 rounds in one catalogue, as
// a user opens and closes the dialog over a long day. Idle (the catalogue made, before the first
// dialog) and after rounds 1, 2, 14 and 50: the heap in use, the process's resident memory, as it
// is and once the allocator has given back what it keeps free, and how many reads of the folder's
// files the catalogue keeps for the day it takes the folder up. Memory after the last round should
// stay within 10 % of after the first; the kept reads one per sample.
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
#include <map>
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

// What the program's allocations hold, the large blocks the allocator maps apart included.
double HeapMegabytes() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

// The resident memory once the allocator has given back what it keeps free (the arenas of the
// dialog's threads keep what they freed): what the process holds, not what it once used.
double TrimmedResidentMegabytes() {
    malloc_trim(0);
    return ResidentMegabytes();
}

// What the dialog's threads hold is let go on threads of their own after its close: the loop
// turns until they have ended. The lists of a closed dialog are freed on a thread no one counts
// (tens of milliseconds for a hundred thousand names): the loop turns a quarter of a second more,
// or its memory is counted in one round and not in the next.
void SettleAfterTheDialog() {
    constexpr qint64 kFreeingMs = 250;
    QElapsedTimer clock;
    clock.start();
    while (NPlatform::RunningFolderThreads() > 0 && clock.elapsed() < kGiveUpMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    QElapsedTimer freeing;
    freeing.start();
    while (freeing.elapsed() < kFreeingMs)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// The figures noted at one moment of the rounds.
struct SMemory {
    double heap = 0;
    double resident = 0;
    double trimmed = 0;
};

// Noted in this order: the trimmed figure gives memory back.
SMemory NoteMemory() {
    SMemory memory;
    memory.resident = ResidentMegabytes();
    memory.heap = HeapMegabytes();
    memory.trimmed = TrimmedResidentMegabytes();
    return memory;
}

void SetCounters(benchmark::State& state, const std::string& when, const SMemory& memory) {
    state.counters["heap_mb_" + when] = memory.heap;
    state.counters["resident_mb_" + when] = memory.resident;
    state.counters["trimmed_mb_" + when] = memory.trimmed;
}

double GrowthPercent(double first, double last) {
    return first > 0 ? 100.0 * (last - first) / first : 0;
}

void BM_OpenDialogRoundsOverAnUnreadFolder(benchmark::State& state) {
    const NBench::CLinkedSampleFolder& samples = NBench::LinkedSamples(
        "hgporo-bench-dialog-rounds-", kSamples, CStr(u"A sample of the rounds benchmark"));
    FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
    record.multiSelect = 0;
    const CFileSpec folder = SpecOf(samples.Folder() / "any.SMP");
    const std::map<int, std::string> noted = {
        {1, "round_1"}, {2, "round_2"}, {14, "round_14"}, {kRounds, "round_50"}};
    for (auto _ : state) {
        samples.DropCatalogue();
        CAlwaysYes yes;
        CFileManager catalogue(CStr(u"T410"));
        NBench::TakeOwnSamples(catalogue);
        const SMemory idle = NoteMemory();
        SetCounters(state, "idle", idle);
        SMemory first;
        SMemory last;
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
            last = NoteMemory();
            if (round == 1)
                first = last;
            if (const auto note = noted.find(round); note != noted.end())
                SetCounters(state, note->second, last);
            std::fprintf(
                stderr,
                "round %2d: resident %.1f MB (%.1f MB trimmed), heap in use %.1f MB, reads kept %zu\n", round,
                last.resident, last.trimmed, last.heap, catalogue.CountListingReads(folder));
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["heap_growth_pct"] = GrowthPercent(first.heap, last.heap);
        state.counters["resident_growth_pct"] = GrowthPercent(first.resident, last.resident);
        state.counters["trimmed_growth_pct"] = GrowthPercent(first.trimmed, last.trimmed);
        state.counters["reads_kept"] = static_cast<double>(catalogue.CountListingReads(folder));
    }
}

BENCHMARK(BM_OpenDialogRoundsOverAnUnreadFolder)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
