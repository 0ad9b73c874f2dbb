// File > Open over two folders of 3,000 samples each that the catalogue has not read (no setting
// names them, so nothing takes them up), the list read whole, then Escape: 200 rounds in one
// catalogue, the folders taken in turn, as a user opens and closes the dialog over a long day
// between two folders. Idle (the catalogue made, before the first dialog) and after rounds 1, 2,
// 50, 100 and 200: the heap in use, the process's resident memory, as it is and once the allocator
// has given back what it keeps free, and how many reads of each folder's files the catalogue keeps
// for the day it takes the folder up. Memory after the last round should stay within 10 % of after
// the second (the first round over each folder); the kept reads one per sample of each folder.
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
constexpr int kRounds = 200;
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

void BM_OpenDialogRoundsOverTwoUnreadFolders(benchmark::State& state) {
    const CStr description(u"A sample of the rounds benchmark");
    const NBench::CLinkedSampleFolder* folders[] = {
        &NBench::LinkedSamples("hgporo-bench-dialog-rounds-", kSamples, description),
        &NBench::LinkedSamples("hgporo-bench-dialog-rounds-other-", kSamples, description)};
    FileTypeRecord record = *FindFileTypeRecord(kOpenRecord);
    record.multiSelect = 0;
    const CFileSpec specs[] = {SpecOf(folders[0]->Folder() / "any.SMP"),
                               SpecOf(folders[1]->Folder() / "any.SMP")};
    const std::map<int, std::string> noted = {
        {1, "round_1"}, {2, "round_2"}, {50, "round_50"}, {100, "round_100"}, {kRounds, "round_200"}};
    for (auto _ : state) {
        for (const NBench::CLinkedSampleFolder* folder : folders)
            folder->DropCatalogue();
        CAlwaysYes yes;
        CFileManager catalogue(CStr(u"T410"));
        NBench::TakeOwnSamples(catalogue);
        const SMemory idle = NoteMemory();
        SetCounters(state, "idle", idle);
        SMemory second;
        SMemory last;
        QElapsedTimer clock;
        clock.start();
        for (int round = 1; round <= kRounds; ++round) {
            // Odd rounds over the first folder, even ones over the other.
            NBench::CSampleItemDialog dialog(record, folders[(round - 1) % 2]->Folder());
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
            if (round == 2)
                second = last;
            if (const auto note = noted.find(round); note != noted.end())
                SetCounters(state, note->second, last);
            std::fprintf(stderr,
                         "round %3d: resident %.1f MB (%.1f MB trimmed), heap in use %.2f MB, reads kept %zu "
                         "and %zu\n",
                         round, last.resident, last.trimmed, last.heap, catalogue.CountListingReads(specs[0]),
                         catalogue.CountListingReads(specs[1]));
        }
        state.SetIterationTime(static_cast<double>(clock.nsecsElapsed()) / 1e9);
        state.counters["heap_growth_pct"] = GrowthPercent(second.heap, last.heap);
        state.counters["resident_growth_pct"] = GrowthPercent(second.resident, last.resident);
        state.counters["trimmed_growth_pct"] = GrowthPercent(second.trimmed, last.trimmed);
        state.counters["reads_kept"] = static_cast<double>(catalogue.CountListingReads(specs[0]) +
                                                           catalogue.CountListingReads(specs[1]));
    }
}

BENCHMARK(BM_OpenDialogRoundsOverTwoUnreadFolders)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

} // namespace
