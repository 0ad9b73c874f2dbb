#pragma once
// The long recording the service-test benchmarks measure over: a test file whose table 0 holds
// 100,000 records of 8 values, written block by block as a run writes it, saved, and opened again
// for reading, so that the blocks are read from disk.
#include "core/catalogue/FileManager.h"
#include "core/catalogue/Hub.h"
#include "core/catalogue/ScriptFamily.h"
#include "link/ScrRecBlockSet.h"
#include "sample/measured/CollectedDataBase.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptGraph.h"
#include "service/sections/ScrRptData.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace NServiceBench {

inline constexpr UINT kRecords = 100000;
inline constexpr WORD kValues = 8;
inline constexpr UINT kPerBlock = 28;

// Record i has time i seconds and value j = (i mod 977) / 100 + j: every column varies and none is
// a straight line.
inline std::vector<BYTE> MakeBlock(WORD number, UINT first, UINT count) {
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
            const float value = static_cast<float>((first + r) % 977) * 0.01f + static_cast<float>(j);
            std::memcpy(record + 4 + 4 * j, &value, 4);
        }
    }
    block.resize(NScrRecBlock::UsedSize(count, kValues));
    return block;
}

// What a benchmark does to the test while it is made (its script and sections) or while the run
// writes it (its log).
using TestStep = std::function<void(CScrSample&)>;

// A test file holding the long recording in table 0, saved, then opened for reading. The
// recording "Readings" of Names() records variables 0 .. 7 into table 0.
class CRecording {
public:
    explicit CRecording(const std::string& tag, const TestStep& make = {}, const TestStep& run = {})
        : m_tag(tag), m_catalogue(CStr(u"T410")) {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() / ("hgporo-bench-" + tag + "-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        const CStr path = Path();
        {
            CScrSample made(0, &m_catalogue, CFileSpec(path), HUB_EXCLUSIVE, false);
            made.SetDefaults();
            if (make)
                make(made);
            made.WriteToFile(CFileSpec::NullSpec());
        }
        {
            CScrSample running(0, &m_catalogue, CFileSpec(path), kRunWriteStatus, false);
            WORD number = 0;
            for (UINT first = 0; first < kRecords; first += kPerBlock, ++number) {
                const auto block = MakeBlock(number, first, std::min(kPerBlock, kRecords - first));
                running.GetRecordedData()->AppendRecordingBlock(block.data(),
                                                                static_cast<UINT>(block.size()));
            }
            if (run)
                run(running);
            running.WriteToFile(CFileSpec::NullSpec());
        }
        m_test = std::make_unique<CScrSample>(0, &m_catalogue, CFileSpec(path), HUB_READ, false);
        m_recording = m_names.Add(CStr(u"Readings"));
        m_recording->GetValues() = {0, 1, 2, 3, 4, 5, 6, 7};
    }
    ~CRecording() {
        m_test.reset();
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CRecording(const CRecording&) = delete;
    CRecording& operator=(const CRecording&) = delete;

    CScrSample& Test() { return *m_test; }
    // For a benchmark that opens the file itself: the reader lets go of it.
    void CloseTest() { m_test.reset(); }
    CStr Path() const {
        CStr path;
        path = (m_folder / (m_tag + ".SVT")).string();
        return path;
    }
    CFileManager& Catalogue() { return m_catalogue; }
    CScrCollectedData* Data() { return m_test->GetRecordedData(); }
    CScrCollTableData& Table() { return *Data()->GetTable(0); }
    const CScrNamedEntry* Recording() const { return m_recording; }
    const CScrNamedValues& Names() const { return m_names; }

private:
    std::string m_tag;
    std::filesystem::path m_folder;
    CFileManager m_catalogue;
    std::unique_ptr<CScrSample> m_test;
    CScrNamedValues m_names{0};
    CScrNamedEntry* m_recording = nullptr;
};

// The test's script made anew: it records variables 0 .. 7 as "Readings" (table 0) for so many
// seconds, then stops.
inline void MakeReadingsScript(CScrSample& test, double seconds) {
    CScrAnlScript& script = test.GetConditions()->GetScript();
    script.Clear();
    auto start = std::make_unique<CScrAnlRecordStart>();
    start->GetData().SetName(CStr(u"Readings"));
    for (int position = 0; position < kValues; ++position)
        start->GetData().Select(position, true);
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->m_mode = CScrAnlWaitStep::kSeconds;
    wait->m_seconds = seconds;
    start->RegisterRecording(script.GetCollector());
    script.InsertAt(std::move(start), 0);
    script.InsertAt(std::move(wait), 1);
    script.InsertAt(std::make_unique<CScrAnlRecordStop>(), 2);
}

// The data section "Readings" over the recording, holding a graph of variables 1 to 6 over the
// time since the first record; the caller adds its other items after it.
inline std::unique_ptr<CScrRptData> MakeReadingsSection() {
    auto section = std::make_unique<CScrRptData>(0);
    section->SetTitle(CStr(u"Readings"));
    section->SetDataSetName(CStr(u"Readings"));
    auto graph = std::make_unique<CScrRptGraph>(0);
    graph->GetSlot(1).variable = 1;
    for (int s = 2; s <= 6; ++s) {
        graph->GetSlot(s).on = 1;
        graph->GetSlot(s).variable = static_cast<WORD>(s);
    }
    graph->SetXMode(CScrRptGraph::X_ELAPSED);
    section->InsertItem(std::move(graph), 0);
    return section;
}

} // namespace NServiceBench
