// A service test recording for a long time: 1,000,000 records of 8 values appended through
// AppendRecordingBlock in recording blocks as a unit sends them (28 records a block, each block
// sent twice as it fills), the test saved in place as its stored blocks fill, then every record
// walked with GetRecord. Reports the cost of an appended block with its save near the end of the
// run, the walk, and how far the resident memory grew.
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "link/ScrRecBlockSet.h"
#include "sample/measured/CollectedDataBase.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kRecords = 1000000;
constexpr WORD kValues = 8;
constexpr UINT kPerBlock = 28;

// The number parse skips the blanks after the label and stops at the unit behind the figure. Gives
// 0 when the line is not found.
long ResidentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return 0;
}

// Builds the bytes of one block holding records first to first + count - 1. A record is a 4-byte
// time followed by 8 floats, 36 bytes in all. The buffer starts at full size and zeroed, so the
// records can be written in place, and is cut to the used size at the end.
std::vector<BYTE> Block(WORD number, UINT first, UINT count) {
    std::vector<BYTE> block(NScrRecBlock::kBlockSize, 0);
    NScrRecBlock::SHeader header;
    header.channels = kValues;
    // Set for 28 records, so a half-filled block goes out unmarked. So does the last block of the
    // run, which has 8 records: 1,000,000 = 35,714 * 28 + 8.
    header.full = count == kPerBlock ? 1 : 0;
    header.number = number;
    header.records = static_cast<WORD>(count);
    NScrRecBlock::WriteHeader(block.data(), header);
    for (UINT r = 0; r < count; ++r) {
        BYTE* record = ScrRecBlockRecordAt(block.data(), kValues, r);
        // The largest time, 100 * 999,999 = 99,999,900, fits a DWORD.
        const DWORD time = 100 * (first + r);
        std::memcpy(record, &time, 4);
        for (UINT j = 0; j < kValues; ++j) {
            // The largest value is 1,000,006, which a float still holds exactly.
            const float value = static_cast<float>(first + r + j);
            // Copied as bytes, because a position inside the byte buffer need not be aligned for a
            // float.
            std::memcpy(record + 4 + 4 * j, &value, 4);
        }
    }
    block.resize(NScrRecBlock::UsedSize(count, kValues));
    return block;
}

// Makes the test file, opens it again as a run does, appends all the blocks, saves, and walks the
// table through the same open sample.
void BM_RecordedDataLongRun(benchmark::State& state) {
    namespace fs = std::filesystem;
    // The process id keeps two benchmark processes out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("hgporo-bench-svt-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    CStr path;
    path = (folder / "long.SVT").string();
    for (auto _ : state) {
        CFileManager catalogue(CStr(u"T410"));
        {
            // Opened exclusively in a scope of its own, so this sample is gone before the run
            // opens the same file.
            CScrSample made(0, &catalogue, CFileSpec(path), HUB_EXCLUSIVE, false);
            made.SetDefaults();
            made.WriteToFile(CFileSpec::NullSpec());
        }
        CScrSample run(0, &catalogue, CFileSpec(path), kRunWriteStatus, false);
        CScrCollectedData& data = *run.GetRecordedData();
        // Taken once the sample is open, so the growth covers the appending, the last save and the
        // walk.
        const long residentBefore = ResidentKilobytes();
        double lastBlocksSeconds = 0;
        double worstSeconds = 0;
        UINT timed = 0;
        WORD number = 0;
        // The run takes 35,715 blocks, so the block number does not wrap in its WORD.
        for (UINT first = 0; first < kRecords; first += kPerBlock, ++number) {
            const UINT count = std::min(kPerBlock, kRecords - first);
            // Both blocks carry the same number and first record, so the second repeats the
            // records of the first: 0 to 13, then 0 to 27. They are built before the clock starts
            // and stay out of the block's time.
            const auto half = Block(number, first, count / 2);
            const auto whole = Block(number, first, count);
            const auto start = std::chrono::steady_clock::now();
            data.AppendRecordingBlock(half.data(), static_cast<UINT>(half.size()));
            data.AppendRecordingBlock(whole.data(), static_cast<UINT>(whole.size()));
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            worstSeconds = std::max(worstSeconds, seconds);
            // Covers the last 15,650 records, ten stored blocks of 1,565. The saves come as stored
            // blocks fill, so the average has to span several of them. The condition holds from
            // record 984,368 on, which gives 559 timed blocks.
            if (first + 10 * 1565 >= kRecords) {
                lastBlocksSeconds += seconds;
                ++timed;
            }
        }
        // Saves what the appends have not yet saved; its time is in neither the block figures nor
        // the walk.
        run.WriteToFile(CFileSpec::NullSpec());
        CScrCollTableData& table = *data.GetTable(0);
        const auto walkStart = std::chrono::steady_clock::now();
        double sum = 0;
        for (DWORD i = 0; i < table.RecordCount; ++i) {
            // A null record ends the walk early, and the walk time then covers fewer records than
            // the record counter shows.
            const BYTE* record = table.GetRecord(i);
            if (record == nullptr)
                break;
            float value = 0;
            // Skips the 4-byte time and reads the first value.
            std::memcpy(&value, record + 4, 4);
            sum += value;
        }
        // Keeps the compiler from dropping the walk, whose sum is not used otherwise.
        benchmark::DoNotOptimize(sum);
        const double walkSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - walkStart).count();
        state.counters["records"] = table.RecordCount;
        state.counters["block_ms_near_end"] = timed ? 1000 * lastBlocksSeconds / timed : 0;
        state.counters["block_ms_worst"] = 1000 * worstSeconds;
        state.counters["walk_s"] = walkSeconds;
        // Read while the sample is still open, so the memory it holds is counted.
        state.counters["rss_growth_MB"] = static_cast<double>(ResidentKilobytes() - residentBefore) / 1024.0;
    }
    fs::remove_all(folder);
}

} // namespace

// One iteration is the whole recording; the counters are set anew in each, so further ones would
// leave just the last run's figures.
BENCHMARK(BM_RecordedDataLongRun)->Iterations(1)->Unit(benchmark::kSecond);
