// What one recording block of a running service test costs on the user-interface thread once the
// test already holds 100,000 records of 8 values: the block appended to the test's recorded data,
// the test saved in place as a run saves it (recorded data, log, commit), and the result page's two
// shown entries (a graph of six variables above, the temperature's statistics below) following
// their data and painted.
#include "ServiceBenchRecording.h"
#include "core/data/ReportDest.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrReportOpt.h"
#include "service/document/ScrTestFiles.h"
#include "service/report/ScrRptGraph.h"
#include "service/run/ServiceTestAnalysisStateView.h"
#include "service/run/ServiceTestResultHost.h"
#include "service/sections/ScrRptData.h"
#include "service/sections/ScrRptList.h"
#include "service/stats/ScrRpt1DStat.h"
#include "support/ViewFrameRig.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace {

constexpr WORD kBlockBenchTemperature = 7;

// The run's test as the page sees it.
class CBlockBenchHost : public IServiceTestResultHost {
public:
    explicit CBlockBenchHost(CScrSample* test) : m_test(test) {}
    CScrSample* GetResultTest() const override { return m_test; }
    void SetResultView(CServiceTestAnalysisStateView* view) override { m_view = view; }
    CServiceTestAnalysisStateView* GetView() const { return m_view; }

private:
    CScrSample* m_test;
    CServiceTestAnalysisStateView* m_view = nullptr;
};

// The script records variables 0 .. 7 as "Readings" (table 0); the only section shows them: a
// graph of six variables over time, then the temperature's statistics, every one judged.
void MakeBlockBenchTest(CScrSample& test) {
    NServiceBench::MakeReadingsScript(test, 2 * NServiceBench::kRecords);

    auto section = NServiceBench::MakeReadingsSection();
    auto statistics = std::make_unique<CScrRpt1DStat>(0);
    statistics->GetChoice().variable = kBlockBenchTemperature;
    for (int i = 0; i < CScrRpt1DStat::kStatCount; ++i) {
        SScrStatEntry& entry = statistics->GetEntry(i);
        entry.selected = 1;
        entry.on[SScrStatEntry::FIRST_LOWER] = 1;
        entry.limit[SScrStatEntry::FIRST_LOWER] = -1e6;
        entry.on[SScrStatEntry::FIRST_UPPER] = 1;
        entry.limit[SScrStatEntry::FIRST_UPPER] = 1e6;
    }
    section->InsertItem(std::move(statistics), 1);
    test.GetReportOptions()->GetList().InsertAt(std::move(section), 0);
}

// The test file with the long recording, open for writing as a run holds it, and the result page
// over it in a window.
class CBlockBenchRun {
public:
    CBlockBenchRun() : m_catalogue(CStr(u"T410")) {
        namespace fs = std::filesystem;
        m_folder = fs::temp_directory_path() / ("hgporo-bench-block-" + std::to_string(::getpid()));
        fs::create_directories(m_folder);
        CStr path;
        path = (m_folder / "block.SVT").string();
        {
            CScrSample made(0, &m_catalogue, CFileSpec(path), HUB_EXCLUSIVE, false);
            made.SetDefaults();
            MakeBlockBenchTest(made);
            made.WriteToFile(CFileSpec::NullSpec());
        }
        m_test = std::make_unique<CScrSample>(0, &m_catalogue, CFileSpec(path), kRunWriteStatus, false);
        if (!IsReady())
            return;
        for (UINT first = 0; first < NServiceBench::kRecords; first += NServiceBench::kPerBlock) {
            const UINT count = std::min(NServiceBench::kPerBlock, NServiceBench::kRecords - first);
            AppendBlock(first, count);
        }
        m_test->WriteToFile(CFileSpec::NullSpec());
        m_host = std::make_unique<CBlockBenchHost>(m_test.get());
        m_rig.Open([](NViewFrameTest::CTestFrame&) {}, CRect(0, 0, 900, 660));
        m_view = new CServiceTestAnalysisStateView(m_host.get(), m_rig.frame, CRect(0, 0, 880, 620),
                                                   CReportDest(2));
        m_rig.Pump();
    }
    // The window (with the page) goes with the rig, before the test it shows.
    ~CBlockBenchRun() {
        std::error_code error;
        std::filesystem::remove_all(m_folder, error);
    }
    CBlockBenchRun(const CBlockBenchRun&) = delete;
    CBlockBenchRun& operator=(const CBlockBenchRun&) = delete;

    void AppendBlock(UINT first, UINT count) {
        const auto block = NServiceBench::MakeBlock(m_number++, first, count);
        m_test->GetRecordedData()->AppendRecordingBlock(block.data(), static_cast<UINT>(block.size()));
    }
    // One block as the run takes it: appended, saved, and the page's entries brought up to date.
    void OneBlock() {
        AppendBlock(m_next, NServiceBench::kPerBlock);
        m_next += NServiceBench::kPerBlock;
        m_test->WriteToFile(CFileSpec::NullSpec());
        m_rig.Pump();
    }
    bool IsReady() const {
        return m_test && m_test->IsBound() && m_test->GetRecordedData() &&
               m_test->GetRecordedData()->GetTable(0);
    }
    double Records() const { return m_test->GetRecordedData()->GetTable(0)->RecordCount; }
    // Whether the page shows the section's two entries.
    bool ShowsTwoEntries() const {
        return m_view && m_host->GetView() == m_view && m_view->GetSplitHeight() != 0 &&
               m_view->GetBody().GetEntryCount() >= 2;
    }

private:
    std::filesystem::path m_folder;
    CFileManager m_catalogue;
    std::unique_ptr<CScrSample> m_test;
    std::unique_ptr<CBlockBenchHost> m_host;
    NViewFrameTest::CFrameRig m_rig;
    CServiceTestAnalysisStateView* m_view = nullptr;
    WORD m_number = 0;
    UINT m_next = NServiceBench::kRecords;
};

void BM_ServiceTestRecordingBlock(benchmark::State& state) {
    RegisterStepPrototypesT300();
    InstallServiceTests();
    RegisterScrSampleFileTypes(0);
    CBlockBenchRun run;
    if (!run.IsReady()) {
        state.SkipWithError("the test did not open for the run");
        return;
    }
    if (!run.ShowsTwoEntries()) {
        state.SkipWithError("the page does not show the section's two entries");
        return;
    }
    for (auto _ : state)
        run.OneBlock();
    state.counters["records"] = run.Records();
    SetServiceTestSamples(nullptr);
}

} // namespace

BENCHMARK(BM_ServiceTestRecordingBlock)->Unit(benchmark::kMillisecond);
