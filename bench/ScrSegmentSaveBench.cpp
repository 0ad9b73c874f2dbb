// A service test of 100,000 records saved 1,000 times over: each save writes the test's script
// and report-option segments anew. The counters give the file's size against the data its
// directory uses (entries, directory, header); the file must stay within twice that.
#include "ServiceBenchRecording.h"
#include "core/storage/SubsetFile.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSaves = 1000;

// What the file's own directory says it uses: every entry with its header, the directory and the
// file header.
std::uint64_t LiveBytes(const CSubsetFile& file) {
    const CDirectory* directory = file.GetDirectory();
    std::uint64_t live = 32 + 18 + static_cast<std::uint64_t>(file.GetHeader().directoryLength);
    for (WORD type : file.GetSubsetTypes()) {
        const SDirectoryEntry entry = directory->FindEntry(type);
        live += directory->GetEntryEnd(entry) - entry.offset;
    }
    return live;
}

void BM_TestFileSizeAfter1000Saves(benchmark::State& state) {
    double fileBytes = 0;
    double liveBytes = 0;
    for (auto _ : state) {
        NServiceBench::CRecording recording("saves");
        recording.CloseTest();
        CScrSample test(0, &recording.Catalogue(), CFileSpec(recording.Path()), HUB_EXCLUSIVE, false);
        for (int save = 0; save < kSaves; ++save) {
            if (!test.WriteToFile(CFileSpec::NullSpec())) {
                state.SkipWithError("a save failed");
                return;
            }
        }
        fileBytes = static_cast<double>(std::filesystem::file_size(recording.Path().GetNarrow()));
        liveBytes = static_cast<double>(LiveBytes(*test.GetSubsetFile()));
    }
    state.counters["fileBytes"] = fileBytes;
    state.counters["liveBytes"] = liveBytes;
    state.counters["fileToLive"] = liveBytes > 0 ? fileBytes / liveBytes : 0;
    if (fileBytes > 2 * liveBytes)
        state.SkipWithError("the file grew past twice its live data");
}
BENCHMARK(BM_TestFileSizeAfter1000Saves)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
