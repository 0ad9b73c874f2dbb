// A service test run end to end in the running program on the simulated unit, from the unit's
// menu: the window opens on the test choice, the installed ServiceCheck.SVT is chosen through the
// slot's browse, Next writes the test and starts it on the unit; after every batch the test file
// (read by a second document) holds what the unit sent and the result page shows it, the status
// pane the script's step; at the end the test is marked in its log and the unit's event log, the
// report comes up with its pass/fail summary first and the same test reopened gives the same
// report. Then repeat, another test and finish. Low- and high-pressure commands alike.
#include "ProgramWindowsSupport.h"
#include "ServiceTestControllerProgram.h"

#include "app/instlog/InstLogView.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/wizard/AnalysisStatePromptBase.h"
#include "forms/wizard/WizardHeader.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "link/ScrCommTransport.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateScr.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "sample/base/SampleBase.h"
#include "sample/log/SampleLog.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/status/ScrStatusView.h"
#include "scripts/status/ScrWndStatus.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/report/ScrRptChartView.h"
#include "service/report/ScrRptTableView.h"
#include "service/run/ScrResultBody.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestAnalysisStateView.h"
#include "service/run/ServiceTestSelectSamplesStateView.h"
#include "service/sections/ScrRptDataView.h"

#include <boost/format.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using NServiceTestProgram::kHighPressureOffset;
using NServiceTestProgram::kLowPressureOffset;

constexpr DWORD kRunProgramLimitMs = 10 * 60'000;
constexpr int kServiceFolderEntry = 3;
constexpr UINT kIdsPassFailSummary = 2710;
// The header's hold and continue prompts.
constexpr UINT kHoldTitle = 2180;
constexpr UINT kContinueTitle = 2181;
// The quick check's script: record start, wait, record end, stored point.
constexpr WORD kCheckSteps = 4;

std::string RunProgramBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The graph's points of its first curve, or -1 without a graph.
long GraphPoints(CScrRptView* sectionView) {
    auto* data = dynamic_cast<CScrRptDataView*>(sectionView);
    auto* chart = data ? dynamic_cast<CScrRptChartView*>(data->GetEntryView()) : nullptr;
    if (!chart || !chart->GetGraph() || chart->GetGraph()->GetCurveCount() == 0)
        return -1;
    return static_cast<long>(chart->GetGraph()->GetCurve(0)->GetColumn(CURVE_SLOT_X)->GetNumbers().size());
}

class ServiceTestRunProgramTest : public NServiceTestProgram::CServiceTestProgram,
                                  public ::testing::WithParamInterface<int> {
protected:
    ServiceTestRunProgramTest() {
        setenv("TZ", "UTC", 1);
        tzset();
    }

    int Offset() const { return GetParam(); }
    // The simulated unit under the started unit.
    static CDemoPhysicalT300& Demo() {
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        return *dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical());
    }
    CServiceTestWizard& Wizard() const { return ServiceController(Offset())->GetWizard(); }
    CScrWindowFrame* Window() const { return ServiceFrame(Offset()); }
    CWnd* PageWindow() const {
        CScrWindowFrame* window = Window();
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        CMMFrameInterface* view = page ? page->GetStateView() : nullptr;
        return view ? view->GetViewWindow() : nullptr;
    }
    CServiceTestSelectSamplesStateView* ChoicePage() const {
        return dynamic_cast<CServiceTestSelectSamplesStateView*>(PageWindow());
    }
    CServiceTestAnalysisStateView* ResultPage() const {
        return dynamic_cast<CServiceTestAnalysisStateView*>(PageWindow());
    }
    CServiceTestAnalysisState* Run() const {
        return dynamic_cast<CServiceTestAnalysisState*>(Wizard().GetCurrentState());
    }
    bool RunEnded() const { return Run() && Run()->IsRunEnded(); }
    void ClickWizardButton(int button) { ClickButtonOf(Wizard(), button); }
    // The test put in the choice's slot, and Next: its run starts on the unit.
    void StartServiceCheck(const CFileSpec& spec) {
        ASSERT_TRUE(Wizard().GetSamplesData()->TakeFile(0, spec));
        ChoicePage()->RefreshAll();
        Settle();
        ClickWizardButton(1);
        ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    }
    // The program, the side's service-test window, and the demonstration ServiceCheck.SVT (spec)
    // run from its choice to its end.
    void RunServiceCheckToItsEnd(CFileSpec& spec) {
        ASSERT_TRUE(StartProgram());
        Command(Offset());
        ASSERT_NE(Window(), nullptr);
        spec = FileIn(kServiceFolderEntry, "ServiceCheck.SVT");
        ASSERT_NO_FATAL_FAILURE(StartServiceCheck(spec));
        ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunProgramLimitMs));
        Settle();
    }
    // Until the unit has sent a recording and the header offers its hold button; false at the limit.
    bool WaitForRecordingAndHeader(CSimulateScr& end, CWizardHeader& header) {
        return RunUntil(
            [&] {
                return end.GetRecordingCount() > 0 && header.GetActionButton(1) &&
                       header.GetActionButton(1)->IsWindowEnabled();
            },
            kRunProgramLimitMs);
    }
    void ChooseInCombo(CWnd* page, int id, int downs) {
        CWnd* combo = page->GetDlgItem(id);
        ASSERT_NE(combo, nullptr) << id;
        combo->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_HOME);
        for (int i = 0; i < downs; ++i)
            NPlatform::SimulateKey(VK_DOWN);
        Settle();
    }
    std::vector<CReportFrame*> ReportFrames() const { return NServiceTest::ReportFramesOf(frame); }
    std::vector<std::string> EventLogLines() {
        std::vector<std::string> lines;
        Window()->ShowPage(CScrWindowFrame::kLogPage);
        Settle();
        auto* log = dynamic_cast<CInstLogView*>(Window()->GetInstrumentPageView());
        if (log && log->GetList())
            for (int i = 0; i < log->GetList()->GetCount(); ++i)
                lines.push_back(NPlatform::Utf16ToUtf8(log->GetList()->CListBox::GetText(i)));
        Window()->ShowPage(CScrWindowFrame::kWizardPage);
        Settle();
        return lines;
    }
    static bool Lists(const std::vector<std::string>& lines, const CStr& text) {
        const std::string wanted = text.GetNarrow();
        for (const std::string& line : lines)
            if (line.find(wanted) != std::string::npos)
                return true;
        return false;
    }
    // Beside the test executable, for a person to look at.
    static void Shot(CWnd& window, const std::string& name) {
        NPlatform::ProcessUiEvents();
        const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe").parent_path() / name;
        std::filesystem::remove(path);
        EXPECT_TRUE(window.SaveImage(path.string())) << name;
    }
    std::string Shot(const char* what) const {
        return std::string("ServiceTestRun-") + (Offset() == kLowPressureOffset ? "lp-" : "hp-") + what +
               ".png";
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_P(ServiceTestRunProgramTest, AServiceTestFromTheMenuToItsReport) {
    ASSERT_TRUE(StartProgram());
    Command(Offset());
    CScrWindowFrame* window = Window();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->GetPages().size(), 3u);
    for (int key = 0; key < 3; ++key)
        EXPECT_EQ(window->GetPages()[static_cast<std::size_t>(key)].caption,
                  CStr(2171u + static_cast<UINT>(key)));
    ASSERT_NE(window->GetStatusWindow(), nullptr);
    EXPECT_EQ(window->GetStatusPane(), static_cast<CMMFrameInterface*>(window->GetStatusWindow()->GetView()));
    ASSERT_NE(ChoicePage(), nullptr);
    EXPECT_EQ(ChoicePage()->GetPageId(), CServiceTestSelectSamplesStateView::kServicePage);
    EXPECT_EQ(Wizard().GetButtonEnabled(1), 0);

    // The slot's browse: the file dialog over the service tests' folder.
    const CFileSpec spec = FileIn(kServiceFolderEntry, "ServiceCheck.SVT");
    ASSERT_TRUE(spec.FileExists());
    files.Choose({Local(spec)});
    CWnd* browse = ChoicePage()->GetDlgItem(CAnalysisSamplesSubEditor::kBrowseButton);
    ASSERT_NE(browse, nullptr);
    NPlatform::SimulateClick(browse);
    Settle();
    ASSERT_EQ(files.Runs().size(), 1u);
    ASSERT_EQ(Wizard().GetSamplesData()->GetSlotFile(0), spec);
    EXPECT_EQ(Wizard().GetButtonEnabled(1), 1);

    // Next: the test is written and the run starts on the unit.
    ClickWizardButton(1);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_EQ(ReadTest(spec)->GetStoredStatus(), CServiceTestAnalysisState::kStatusRunning);
    ASSERT_NE(ResultPage(), nullptr);
    ASSERT_EQ(Wizard().GetHeader(), window->GetHeader());
    EXPECT_EQ(window->GetHeader()->GetRunState(), static_cast<CAnalysisStateInterface*>(Run()));
    // The readings: the graph above, the temperature's statistics below.
    ChooseInCombo(ResultPage(), CServiceTestAnalysisStateView::kSectionCombo, 1);
    ChooseInCombo(ResultPage(), CServiceTestAnalysisStateView::kLowerCombo, 2);
    ASSERT_NE(ResultPage()->GetBody().GetUpperView(), nullptr);
    ASSERT_NE(ResultPage()->GetBody().GetLowerView(), nullptr);

    CScrWndStatus* status = window->GetStatusWindow();
    DWORD seen = 0;
    std::vector<DWORD> batches;
    bool waitShown = false;
    bool pictured = false;
    const auto followBatches = [&] {
        const auto test = ReadTest(spec);
        const DWORD held = RecordsOf(*test, u"Readings");
        if (held == seen)
            return;
        seen = held;
        batches.push_back(held);
        // What the file holds the page shows: the graph all of it, the table its last records.
        EXPECT_EQ(GraphPoints(ResultPage()->GetBody().GetUpperView()), static_cast<long>(held));
        auto* lower = dynamic_cast<CScrRptDataView*>(ResultPage()->GetBody().GetLowerView());
        auto* table = lower ? dynamic_cast<CScrRptTableView*>(lower->GetEntryView()) : nullptr;
        EXPECT_TRUE(table && table->GetTable());
        // During the wait: the second of four steps, a quarter of the steps done.
        if (status->GetCurrentStep() == 1 && status->GetPercent() == 25) {
            waitShown = true;
            EXPECT_EQ(status->GetStepCount(), kCheckSteps);
            EXPECT_EQ(status->GetProgressText(), CStr(u"25% of Steps Complete"));
            EXPECT_FALSE(status->GetStepText().IsEmpty());
        }
        if (!pictured && held >= 10) {
            pictured = true;
            Shot(*window, Shot("running"));
        }
    };
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunProgramLimitMs, followBatches));
    Settle();
    EXPECT_GE(batches.size(), 3u) << "several batches seen";
    EXPECT_TRUE(waitShown);
    EXPECT_TRUE(pictured);

    // The test at the end.
    const auto test = ReadTest(spec);
    EXPECT_EQ(test->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(Wizard().GetSamplesData()->GetSampleState(0), CAnalysisSamplesData::SLOT_DONE);
    EXPECT_GE(RecordsOf(*test, u"Readings"), 30u);
    EXPECT_EQ(RecordsOf(*test, u"Final"), 1u);
    EXPECT_EQ(GraphPoints(ResultPage()->GetBody().GetUpperView()),
              static_cast<long>(RecordsOf(*test, u"Readings")));
    EXPECT_FALSE(test->GetRecordedData()->GetStartTime().IsNull());
    EXPECT_FALSE(test->GetRecordedData()->GetEndTime().IsNull());
    EXPECT_EQ(
        test->GetRecordedData()->GetInstrumentText(),
        CStr(FormatFromResource(CServiceTestAnalysisState::kIdsInstrument) % CStr(u"1") % CStr(u"DEM1")));
    const CStr started(FormatFromResource(CServiceTestAnalysisState::kIdsStarted) % spec.GetDisplayPath());
    const CStr ended(FormatFromResource(CServiceTestAnalysisState::kIdsEnded) % spec.GetDisplayPath());
    std::vector<CStr> log;
    for (const auto& item : test->GetSampleLog()->GetItems())
        log.push_back(item.GetText());
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log.front(), started);
    EXPECT_EQ(log.back(), ended);
    const std::vector<std::string> events = EventLogLines();
    EXPECT_TRUE(Lists(events, started));
    EXPECT_TRUE(Lists(events, ended));
    EXPECT_EQ(window->GetStatusTitle(), CStr());
    EXPECT_EQ(status->GetStepText(), CStr()) << "the last step's line stays after the run";
    Shot(*window, Shot("finished"));

    // The report on the screen, the pass/fail summary first; the same test reopened builds it again.
    std::vector<CReportFrame*> reports = ReportFrames();
    ASSERT_EQ(reports.size(), 1u);
    const CReportModel& model = *reports.front()->GetModel();
    ASSERT_GE(model.GetReportTypes().size(), 2u);
    EXPECT_EQ(model.GetReportTypes().front()->GetName().Find(CStr(kIdsPassFailSummary)), 0)
        << model.GetReportTypes().front()->GetName().GetNarrow();
    ASSERT_TRUE(OpenSampleFileAndApply(spec, Wizard().GetReportDest(), false));
    Settle();
    reports = ReportFrames();
    ASSERT_EQ(reports.size(), 2u);
    // Written out, both reports are the same text; the program's own report file keeps each
    // item's id, which differs from build to build, so the exported report is what is compared.
    const std::string first = home.Path() + "/first.xml";
    const std::string again = home.Path() + "/again.xml";
    ASSERT_TRUE(reports[0]->GetModel()->SaveXmlFile(first));
    ASSERT_TRUE(reports[1]->GetModel()->SaveXmlFile(again));
    const std::string written = RunProgramBytes(first);
    EXPECT_GT(written.size(), 1000u);
    EXPECT_TRUE(written == RunProgramBytes(again)) << "the reopened test's report differs";
    EXPECT_EQ(std::system(("xmllint --noout '" + first + "'").c_str()), 0);
    for (CReportFrame* report : reports)
        report->DestroyWindow();
    Settle();

    // Repeat: the data go, the test says so in its file, and the new run holds only its own.
    const DWORD firstRun = RecordsOf(*ReadTest(spec), u"Readings");
    CWizzardState* finished = Wizard().GetCurrentState();
    ClickWizardButton(0);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    EXPECT_NE(Wizard().GetCurrentState(), finished);
    {
        const auto cleared = ReadTest(spec);
        EXPECT_TRUE(cleared->GetStoredStatus() == CServiceTestAnalysisState::kStatusCleared ||
                    cleared->GetStoredStatus() == CServiceTestAnalysisState::kStatusRunning);
        EXPECT_LT(RecordsOf(*cleared, u"Readings"), firstRun);
    }
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunProgramLimitMs));
    {
        const auto second = ReadTest(spec);
        EXPECT_EQ(RecordsOf(*second, u"Final"), 1u);
        const DWORD records = RecordsOf(*second, u"Readings");
        EXPECT_GE(records, 30u);
        EXPECT_LE(records, firstRun + 1);
    }

    // Another test: back to the choice, the unit still held by the window.
    ClickWizardButton(1);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kSelectState);
    ASSERT_NE(ChoicePage(), nullptr);
    EXPECT_TRUE(Unit()->GetConfig()->IsBusy());
    EXPECT_TRUE(IsRunOnceActive());

    // Finish: the busy level goes exactly once (a level held by something else stays), the unit
    // is free and the window closes.
    AcquireRunOnceEntry();
    ClickWizardButton(3);
    Settle();
    EXPECT_EQ(Wizard().GetCurrentStateId(), -1);
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
    EXPECT_TRUE(IsRunOnceActive());
    ReleaseRunOnceEntry();
    EXPECT_FALSE(IsRunOnceActive());
    EXPECT_EQ(Window(), nullptr);
}

TEST_P(ServiceTestRunProgramTest, TheWindowsHeaderHoldsResumesAndStopsTheRunOnTheUnit) {
    ASSERT_TRUE(StartProgram());
    Command(Offset());
    ASSERT_NE(Window(), nullptr);
    ASSERT_NO_FATAL_FAILURE(StartServiceCheck(FileIn(kServiceFolderEntry, "ServiceCheck.SVT")));
    CWizardHeader* header = Window()->GetHeader();
    ASSERT_NE(header, nullptr);
    CSimulateScr& end = Demo().GetScriptEnd(Offset() == kLowPressureOffset ? 4 : 5);
    ASSERT_TRUE(WaitForRecordingAndHeader(end, *header));
    const auto confirm = [&] {
        Settle();
        ASSERT_NE(header->GetPrompt(), nullptr);
        NPlatform::SimulateClick(header->GetPrompt()->GetDlgItem(IDOK));
        Settle();
    };
    // Hold (button B), then resume (C), each confirmed in the header's prompt.
    NPlatform::SimulateClick(header->GetActionButton(1));
    confirm();
    EXPECT_EQ(end.GetMessageCount(7), 1u);
    ASSERT_TRUE(RunUntil([&] { return end.IsHeld(); }, 10'000));
    EXPECT_TRUE(header->GetActionButton(2)->IsWindowEnabled());
    NPlatform::SimulateClick(header->GetActionButton(2));
    confirm();
    EXPECT_EQ(end.GetMessageCount(8), 1u);
    ASSERT_TRUE(RunUntil([&] { return !end.IsHeld(); }, 10'000));
    // Stop: the wizard's button asks through the header.
    ClickWizardButton(2);
    confirm();
    EXPECT_EQ(end.GetMessageCount(9), 1u);
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunProgramLimitMs));
    EXPECT_EQ(ReadTest(Wizard().GetSamplesData()->GetSlotFile(0))->GetStoredStatus(),
              CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(end.GetMessageCount(3), 1u);
}

// Repeat Test, then the repeated run driven through the header and the window: the header keeps
// the new run's buttons after the finished run's state has gone, each prompt says what its action
// does on the unit and logs that, and the second run's log receives the unit's entries.
TEST_P(ServiceTestRunProgramTest, ARepeatedRunIsHeldAndStoppedThroughTheHeaderAndTheWindow) {
    CFileSpec spec;
    ASSERT_NO_FATAL_FAILURE(RunServiceCheckToItsEnd(spec));
    const auto logOf = [this, &spec] {
        std::vector<CStr> texts;
        const auto test = ReadTest(spec);
        for (const auto& item : test->GetSampleLog()->GetItems())
            texts.push_back(item.GetText());
        return texts;
    };
    const std::size_t firstRunEntries = logOf().size();

    CWizzardState* finished = Wizard().GetCurrentState();
    ClickWizardButton(0);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    ASSERT_NE(Wizard().GetCurrentState(), finished);
    Settle(); // the finished state goes on the loop's next turn
    CWizardHeader* header = Window()->GetHeader();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->GetRunState(), static_cast<CAnalysisStateInterface*>(Run()))
        << "the finished run's state took the header's commands with it";
    CSimulateScr& end = Demo().GetScriptEnd(Offset() == kLowPressureOffset ? 4 : 5);
    ASSERT_TRUE(WaitForRecordingAndHeader(end, *header));
    // Checks the open prompt's title (the unit's name, then what the prompt does) and confirms it.
    const auto confirm = [&](UINT titleId) {
        Settle();
        ASSERT_NE(header->GetPrompt(), nullptr);
        const std::u16string pattern = CStr(titleId).Value();
        const std::u16string does = pattern.substr(pattern.find(u"%1%") + 3);
        EXPECT_TRUE(header->GetPrompt()->GetWindowText().ends_with(does))
            << CStr(header->GetPrompt()->GetWindowText()) << " does not end with " << CStr(does);
        NPlatform::SimulateClick(header->GetPrompt()->GetDlgItem(IDOK));
        Settle();
    };
    // The header's first button sends command 6 and says so.
    ASSERT_TRUE(header->GetActionButton(0)->IsWindowEnabled());
    NPlatform::SimulateClick(header->GetActionButton(0));
    confirm(CServiceTestAnalysisState::kIdsCommand6Title);
    EXPECT_EQ(end.GetMessageCount(6), 1u);
    EXPECT_EQ(end.GetMessageCount(9), 0u);
    // Hold and continue through the header.
    NPlatform::SimulateClick(header->GetActionButton(1));
    confirm(kHoldTitle);
    ASSERT_TRUE(RunUntil([&] { return end.IsHeld(); }, 10'000));
    NPlatform::SimulateClick(header->GetActionButton(2));
    confirm(kContinueTitle);
    ASSERT_TRUE(RunUntil([&] { return !end.IsHeld(); }, 10'000));
    EXPECT_EQ(end.GetMessageCount(7), 1u);
    EXPECT_EQ(end.GetMessageCount(8), 1u);
    // The window's Stop stops the test on the unit and says so.
    ClickWizardButton(2);
    confirm(CServiceTestAnalysisState::kIdsStopTitle);
    EXPECT_EQ(end.GetMessageCount(9), 1u);
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunProgramLimitMs));
    Settle();

    const std::vector<CStr> log = logOf();
    const CStr path = spec.GetDisplayPath();
    const CStr command6(FormatFromResource(CServiceTestAnalysisState::kIdsCommand6Log) % path.ToWide() % 1);
    const CStr stopped(FormatFromResource(CServiceTestAnalysisState::kIdsStoppedLog) % path.ToWide() % 1);
    const CStr ended(FormatFromResource(CServiceTestAnalysisState::kIdsEnded) % path);
    EXPECT_NE(std::find(log.begin(), log.end(), command6), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), stopped), log.end());
    const auto stoppedAt = std::find(log.begin(), log.end(), stopped);
    EXPECT_NE(std::find(stoppedAt, log.end(), ended), log.end()) << "the second run's end follows its stop";
    // The unit's own entries of the second run reach its log as they did the first run's.
    const std::size_t secondRunEntries = log.size() - firstRunEntries;
    EXPECT_GE(secondRunEntries, firstRunEntries + 2) << "first run " << firstRunEntries;
    const std::vector<std::string> events = EventLogLines();
    EXPECT_TRUE(Lists(events, command6));
    EXPECT_TRUE(Lists(events, stopped));
}

// A test that ran to its end, chosen again through the slot's browse: the operator is asked, the
// file as it was stays beside it, the test's recorded data are cleared and Next runs it anew.
TEST_P(ServiceTestRunProgramTest, AFinishedTestChosenAgainIsAskedAboutKeptAsACopyAndRunAnew) {
    CFileSpec spec;
    ASSERT_NO_FATAL_FAILURE(RunServiceCheckToItsEnd(spec));
    const DWORD firstRun = RecordsOf(*ReadTest(spec), u"Readings");
    ASSERT_GT(firstRun, 0u);
    ClickWizardButton(1);
    ASSERT_NE(ChoicePage(), nullptr);

    const std::size_t shownBefore = messages->shown.size();
    files.Choose({Local(spec)});
    NPlatform::SimulateClick(ChoicePage()->GetDlgItem(CAnalysisSamplesSubEditor::kBrowseButton));
    Settle();
    const CFileSpec copy = FileIn(kServiceFolderEntry, "ServiceCheck-Copy1.SVT");
    const CStr question(FormatFromResource(CServiceTestSamplesData::kIdsRunAgain) % spec.GetDisplayPath() %
                        copy.GetFileName());
    ASSERT_GT(messages->shown.size(), shownBefore) << "nothing was asked";
    EXPECT_EQ(messages->shown[shownBefore], std::make_pair(static_cast<int>(UMK_YES_NO), question));
    ASSERT_EQ(Wizard().GetSamplesData()->GetSlotFile(0), spec);
    EXPECT_EQ(Wizard().GetButtonEnabled(1), 1);
    ASSERT_TRUE(copy.FileExists());
    EXPECT_EQ(RecordsOf(*ReadTest(copy), u"Readings"), firstRun);
    EXPECT_EQ(ReadTest(copy)->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    {
        const auto cleared = ReadTest(spec);
        EXPECT_EQ(cleared->GetStoredStatus(), CServiceTestAnalysisState::kStatusCleared);
        EXPECT_EQ(RecordsOf(*cleared, u"Readings"), 0u);
    }

    ClickWizardButton(1);
    ASSERT_EQ(Wizard().GetCurrentStateId(), CServiceTestWizard::kRunState);
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunProgramLimitMs));
    Settle();
    const auto again = ReadTest(spec);
    EXPECT_EQ(again->GetStoredStatus(), CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(RecordsOf(*again, u"Final"), 1u);
    EXPECT_LE(RecordsOf(*again, u"Readings"), firstRun + 1);
    EXPECT_EQ(RecordsOf(*ReadTest(copy), u"Readings"), firstRun) << "the copy kept the first run";
}

TEST_P(ServiceTestRunProgramTest, TheDestinationDialogTurnsTheAutomaticReportOff) {
    ASSERT_TRUE(StartProgram());
    Command(Offset());
    ASSERT_NE(ChoicePage(), nullptr);
    ASSERT_TRUE(Wizard().GetSamplesData()->TakeFile(0, FileIn(kServiceFolderEntry, "ServiceCheck.SVT")));
    ChoicePage()->RefreshAll();
    Settle();
    EXPECT_NE(Wizard().GetReportDest().GetReportSwitch(), 0) << "a new wizard reports";
    // The destination dialog of page 1130: the report switch off, then OK.
    runner.OnNextDialog([](CDialog& dialog) -> INT_PTR {
        CWnd* box = dialog.GetDlgItem(CServiceTestSelectSamplesStateView::kDestButton);
        if (!box)
            return IDCANCEL;
        NPlatform::SimulateClick(box);
        NPlatform::SimulateClick(dialog.GetDlgItem(IDOK));
        return IDOK;
    });
    CWnd* destination = ChoicePage()->GetDlgItem(CServiceTestSelectSamplesStateView::kDestButton);
    ASSERT_NE(destination, nullptr);
    NPlatform::SimulateClick(destination);
    Settle();
    ASSERT_TRUE(runner.AllAnswersUsed());
    EXPECT_EQ(Wizard().GetReportDest().GetReportSwitch(), 0);

    const std::size_t reportsBefore = ReportFrames().size();
    ClickWizardButton(1);
    ASSERT_TRUE(RunUntil([this] { return RunEnded(); }, kRunProgramLimitMs));
    Settle();
    EXPECT_EQ(ReadTest(Wizard().GetSamplesData()->GetSlotFile(0))->GetStoredStatus(),
              CServiceTestAnalysisState::kStatusEnded);
    EXPECT_EQ(ReportFrames().size(), reportsBefore) << "no report with the switch off";
}

INSTANTIATE_TEST_SUITE_P(Commands, ServiceTestRunProgramTest,
                         ::testing::Values(kLowPressureOffset, kHighPressureOffset),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return info.param == kLowPressureOffset ? std::string("LowPressure")
                                                                     : std::string("HighPressure");
                         });

} // namespace
