// What a live view of a service test's statistics item does after every recording block: the
// item's results over a recorded table of 100,000 records of 8 values whose blocks are on disk
// (every statistic, every quantity). The views themselves add the redraw of one table window.
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "link/ScrRecBlockSet.h"
#include "reportsys/build/SummaryTableBuilder.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/measured/CollectedDataBase.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/stats/ScrRpt1DStat.h"
#include "service/stats/ScrRpt2DStat.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kStatBenchRecords = 100000;
constexpr WORD kStatBenchValues = 8;
constexpr UINT kStatBenchPerBlock = 28;

std::vector<BYTE> StatBenchBlock(WORD number, UINT first, UINT count) {
    std::vector<BYTE> block(NScrRecBlock::kBlockSize, 0);
    NScrRecBlock::SHeader header;
    header.channels = kStatBenchValues;
    header.full = 1;
    header.number = number;
    header.records = static_cast<WORD>(count);
    NScrRecBlock::WriteHeader(block.data(), header);
    for (UINT r = 0; r < count; ++r) {
        BYTE* record = ScrRecBlockRecordAt(block.data(), kStatBenchValues, r);
        const DWORD time = 1000 * (first + r);
        std::memcpy(record, &time, 4);
        for (UINT j = 0; j < kStatBenchValues; ++j) {
            const float value = static_cast<float>((first + r) % 977) * 0.01f + static_cast<float>(j);
            std::memcpy(record + 4 + 4 * j, &value, 4);
        }
    }
    block.resize(NScrRecBlock::UsedSize(count, kStatBenchValues));
    return block;
}

// A test file holding the long recording in table 0, saved, then opened for reading.
class CStatBenchRecording {
public:
    CStatBenchRecording() : m_catalogue(CStr(u"T410")) {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() / ("hgporo-bench-stats-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        CStr path;
        path = (m_folder / "stats.SVT").string();
        {
            CScrSample made(0, &m_catalogue, CFileSpec(path), HUB_EXCLUSIVE, false);
            made.SetDefaults();
            made.WriteToFile(CFileSpec::NullSpec());
        }
        {
            CScrSample run(0, &m_catalogue, CFileSpec(path), kRunWriteStatus, false);
            WORD number = 0;
            for (UINT first = 0; first < kStatBenchRecords; first += kStatBenchPerBlock, ++number) {
                const auto block =
                    StatBenchBlock(number, first, std::min(kStatBenchPerBlock, kStatBenchRecords - first));
                run.GetRecordedData()->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
            }
            run.WriteToFile(CFileSpec::NullSpec());
        }
        m_test = std::make_unique<CScrSample>(0, &m_catalogue, CFileSpec(path), HUB_READ, false);
        m_recording = m_names.Add(CStr(u"Readings"));
        m_recording->GetValues() = {0, 1, 2, 3, 4, 5, 6, 7};
    }
    ~CStatBenchRecording() {
        m_test.reset();
        std::filesystem::remove_all(m_folder);
    }

    CScrCollTableData& Table() { return *m_test->GetRecordedData()->GetTable(0); }
    const CScrNamedEntry* Recording() const { return m_recording; }

private:
    std::filesystem::path m_folder;
    CFileManager m_catalogue;
    std::unique_ptr<CScrSample> m_test;
    CScrNamedValues m_names{0};
    CScrNamedEntry* m_recording = nullptr;
};

template <class TItem> void StatBenchRefresh(benchmark::State& state, TItem& item, int count) {
    CStatBenchRecording recording;
    for (int i = 0; i < count; ++i) {
        item.GetEntry(i).selected = 1;
        item.GetEntry(i).on[SScrStatEntry::FIRST_UPPER] = 1;
        item.GetEntry(i).limit[SScrStatEntry::FIRST_UPPER] = 1e6;
    }
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Statistics"));
    CSummaryTableBuilder builder(type, nullptr, CStr(u"Statistics"), 75, 775, &model);
    for (auto _ : state) {
        benchmark::DoNotOptimize(item.FillResultTable(builder, recording.Recording(), recording.Table()));
        benchmark::ClobberMemory();
    }
    state.counters["records"] = recording.Table().RecordCount;
}

void BM_ServiceStat1DRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    CScrRpt1DStat item(0);
    item.GetChoice().variable = 3;
    StatBenchRefresh(state, item, CScrRpt1DStat::kStatCount);
}

void BM_ServiceStat2DRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    CScrRpt2DStat item(0);
    item.GetPair().xMode = CScr2DComboBoxData::X_ELAPSED;
    item.GetPair().yVariable = 5;
    StatBenchRefresh(state, item, CScrRpt2DStat::kStatCount);
}

} // namespace

BENCHMARK(BM_ServiceStat1DRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceStat2DRefresh)->Unit(benchmark::kMillisecond);
