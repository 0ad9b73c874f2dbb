// Walking every record of a long recorded table, as a report section or a summary variable reads
// it: a test file whose table 0 holds 100 or 1,000 stored blocks (1,565 records of 8 values each;
// 1,000 blocks is as many as one recording can use), written as a run writes it, then read back
// record by record with GetRecord through a reader that loads each stored block from the file in
// turn. The time per block should stay the same at both sizes: a walk costs in proportion to the
// blocks it reads.
#include "ServiceBenchRecording.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Records of 36 bytes (8 values): a stored block closes once it passes 56,320 bytes.
constexpr UINT kRecordsPerStoredBlock = 1565;

// The test file of the size, made once per process and removed at its end.
class CWalkFile {
public:
    explicit CWalkFile(UINT storedBlocks) : m_catalogue(CStr(u"T410")) {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() /
                   ("hgporo-bench-walk-" + std::to_string(storedBlocks) + "-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        m_path = (m_folder / "walk.SVT").string();
        {
            CScrSample made(0, &m_catalogue, Spec(), HUB_EXCLUSIVE, false);
            made.SetDefaults();
            made.WriteToFile(CFileSpec::NullSpec());
        }
        CScrSample running(0, &m_catalogue, Spec(), kRunWriteStatus, false);
        const UINT records = storedBlocks * kRecordsPerStoredBlock;
        WORD number = 0;
        for (UINT first = 0; first < records; first += NServiceBench::kPerBlock, ++number) {
            const auto block =
                NServiceBench::MakeBlock(number, first, std::min(NServiceBench::kPerBlock, records - first));
            running.GetRecordedData()->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
        }
        running.WriteToFile(CFileSpec::NullSpec());
    }
    ~CWalkFile() {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CWalkFile(const CWalkFile&) = delete;
    CWalkFile& operator=(const CWalkFile&) = delete;

    CFileSpec Spec() const {
        CStr path;
        path = m_path;
        return CFileSpec(path);
    }
    CFileManager& Catalogue() { return m_catalogue; }

private:
    std::filesystem::path m_folder;
    std::string m_path;
    CFileManager m_catalogue;
};

CWalkFile& WalkFileOf(UINT storedBlocks) {
    static std::unique_ptr<CWalkFile> small;
    static std::unique_ptr<CWalkFile> large;
    std::unique_ptr<CWalkFile>& file = storedBlocks <= 100 ? small : large;
    if (!file)
        file = std::make_unique<CWalkFile>(storedBlocks);
    return *file;
}

void BM_RecordedWalkEveryRecord(benchmark::State& state) {
    const UINT storedBlocks = static_cast<UINT>(state.range(0));
    CWalkFile& file = WalkFileOf(storedBlocks);
    DWORD records = 0;
    std::size_t blocks = 0;
    for (auto _ : state) {
        CScrSample reader(0, &file.Catalogue(), file.Spec(), HUB_READ, false);
        CScrCollTableData& table = *reader.GetRecordedData()->GetTable(0);
        records = table.RecordCount;
        blocks = table.GetBlocks().size();
        DWORD sum = 0;
        for (DWORD i = 0; i < records; ++i) {
            const BYTE* record = table.GetRecord(i);
            if (!record) {
                state.SkipWithError("a record could not be read");
                return;
            }
            DWORD time = 0;
            std::memcpy(&time, record, sizeof(time));
            sum += time;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.counters["blocks"] = static_cast<double>(blocks);
    state.counters["records"] = static_cast<double>(records);
    state.counters["us_per_block"] =
        benchmark::Counter(static_cast<double>(blocks) * 1e-6,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RecordedWalkEveryRecord)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
