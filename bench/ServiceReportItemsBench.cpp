// What a live view of a service test's graph or table item does after every recording block: the
// item's filling over a recorded table of 100,000 records of 8 values whose blocks are on disk
// (the graph's 2,000 last points, the table's 2,000 last rows). The views themselves add the
// redraw of one graph or table window.
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/ScriptFamily.h"
#include "link/ScrRecBlockSet.h"
#include "reportsys/build/ColumnTableBuilder.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "sample/measured/CollectedDataBase.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptGraph.h"
#include "service/report/ScrRptTable.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr UINT kRecords = 100000;
constexpr WORD kValues = 8;
constexpr UINT kPerBlock = 28;

std::vector<BYTE> Block(WORD number, UINT first, UINT count) {
    std::vector<BYTE> block(NScrRecBlock::kBlockSize, 0);
    NScrRecBlock::SHeader header;
    header.channels = kValues;
    header.full = 1;
    header.number = number;
    header.records = static_cast<WORD>(count);
    NScrRecBlock::WriteHeader(block.data(), header);
    for (UINT r = 0; r < count; ++r) {
        BYTE* record = ScrRecBlockRecordAt(block.data(), kValues, r);
        const DWORD time = 1000 * (first + r);
        std::memcpy(record, &time, 4);
        for (UINT j = 0; j < kValues; ++j) {
            const float value = static_cast<float>(first + r) * 0.01f + static_cast<float>(j);
            std::memcpy(record + 4 + 4 * j, &value, 4);
        }
    }
    block.resize(NScrRecBlock::UsedSize(count, kValues));
    return block;
}

// A test file holding the long recording in table 0, saved, then opened for reading.
class CLongRecording {
public:
    CLongRecording() : m_catalogue(CStr(u"T410")) {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() / ("hgporo-bench-items-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        CStr path;
        path = (m_folder / "items.SVT").string();
        {
            CScrSample made(0, &m_catalogue, CFileSpec(path), HUB_EXCLUSIVE, false);
            made.SetDefaults();
            made.WriteToFile(CFileSpec::NullSpec());
        }
        {
            CScrSample run(0, &m_catalogue, CFileSpec(path), kRunWriteStatus, false);
            WORD number = 0;
            for (UINT first = 0; first < kRecords; first += kPerBlock, ++number) {
                const auto block = Block(number, first, std::min(kPerBlock, kRecords - first));
                run.GetRecordedData()->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
            }
            run.WriteToFile(CFileSpec::NullSpec());
        }
        m_test = std::make_unique<CScrSample>(0, &m_catalogue, CFileSpec(path), HUB_READ, false);
        m_recording = m_names.Add(CStr(u"Readings"));
        m_recording->GetValues() = {0, 1, 2, 3, 4, 5, 6, 7};
    }
    ~CLongRecording() {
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

void BM_ServiceGraphItemRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    CLongRecording recording;
    CScrRptGraph item(0);
    for (int s = 2; s <= 6; ++s) {
        item.GetSlot(s).on = 1;
        item.GetSlot(s).variable = static_cast<WORD>(s);
    }
    CReportModel model;
    CReportGraphData graph;
    item.SetUpGraph(graph, model);
    for (auto _ : state) {
        item.FillGraph(graph, recording.Recording(), recording.Table());
        benchmark::ClobberMemory();
    }
    state.counters["records"] = recording.Table().RecordCount;
}

void BM_ServiceTableItemRefresh(benchmark::State& state) {
    RegisterStepPrototypesT300();
    CLongRecording recording;
    CScrRptTable item(0);
    const auto columns = item.GetActiveColumns(recording.Recording());
    CReportModel model;
    CReportTypeData* type = model.AddReportType(CStr(u"Table"));
    CColumnTableBuilder builder(type, nullptr, CStr(u"Table"), static_cast<WORD>(columns.size()), 75, 775,
                                &model);
    item.AddHeaders(builder, columns);
    for (auto _ : state) {
        item.Fill(builder, columns, recording.Table());
        benchmark::ClobberMemory();
    }
    state.counters["records"] = recording.Table().RecordCount;
}

} // namespace

BENCHMARK(BM_ServiceGraphItemRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ServiceTableItemRefresh)->Unit(benchmark::kMillisecond);
