// A low-pressure analysis in the running program, driven as the operator drives it: the unit's
// menu command opens the analysis window, the samples and the penetrometer are chosen with the
// rows' buttons and combos (the system file dialog answered by the test), the masses typed, Next
// starts the run on the simulated unit; the live graph follows the sample files batch by batch,
// closing the window asks the run instead, and the end brings the review, the saved samples, the
// run's entries in the event log and the reports on the screen.
#include "RunningProgram.h"
#include "ShortPressureTable.h"
#include "support/ReportPointTable.h"
#include "support/UiSteps.h"
#include "tests/runs/OperatorSupport.h"
#include "tests/runs/WizardControlSteps.h"

#include "app/FileCommandIds.h"
#include "app/instlog/InstLogView.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/files/FileTypeTable.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/wizard/AnalysisStatePromptBase.h"
#include "forms/wizard/WizardHeader.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "instrument/InstInitStartup.h"
#include "instrument/manual/MCCtrlBitmap.h"
#include "instrument/manual/ManualControlViewT300.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "instrument/windows/UnitWindowDesc.h"
#include "link/DT2Pressure.h"
#include "link/sim/SimSampleModel.h"
#include "link/sim/SimulateOper.h"
#include "platform/window/FileDialog.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/Menu.h"
#include "platform/window/PictureBits.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "reduction/prepared/PorosityInfo.h"
#include "reduction/prepared/T2PreparedData.h"
#include "reportsys/gui/RSysView.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/RSGraphAxisData.h"
#include "reportsys/model/ReportGraphData.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/model/ReportTypeData.h"
#include "reportsys/report/BaseReport.h"
#include "runs/RunStrings.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "runs/select/HPSelectSamplesSubEditor.h"
#include "runs/select/LPPenPropSubEditor.h"
#include "runs/select/LPSelectSamplesSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "runs/states/HgPoroStateCommon.h"
#include "runs/types/AnalysisWizardType.h"
#include "runs/views/AnalysisStateView.h"
#include "runs/views/HgPoroGraphView.h"
#include "sample/base/SampleBaseStrings.h"
#include "sample/conditions/SampleDescriptors.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/core/CatalogueTestSupport.h"

#include <boost/format.hpp>

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using NEndToEnd::CRunningProgram;

constexpr DWORD kRunLimitMs = 4 * 60 * 60 * 1000;
constexpr int kLowPressureKind = 0;
constexpr int kLowPressureCommand = 30;
constexpr int kDataFolder = 1;
constexpr int kPenetrometerFolder = 7;
constexpr int kPenetrometerKind = 6;
const std::vector<std::string> kSamples = {"first.SMP", "second.SMP"};
const std::vector<std::string> kAssemblyMasses = {"145.25", "143.5"};
const std::vector<std::string> kSampleMasses = {"1.25", "2.5"};

CStr Text(const std::string& text) {
    return CStr(std::u16string(text.begin(), text.end()));
}

// The path as the system's file dialog gives it.
std::u16string Local(const CFileSpec& spec) {
    const std::string path = spec.GetLocalPath();
    return std::u16string(path.begin(), path.end());
}

// The intrusion curve as the live graph must draw it: every point of the file that the axes can
// show from the table's lowest pressure on (the unit's start mark lies far below it), per gram of
// the sample, in the user's units.
struct SCurve {
    std::vector<double> x;
    std::vector<double> y;
};

SCurve CurveOf(CT2Sample& sample, bool logarithmic) {
    SCurve curve;
    CT2CollectedData* collected = sample.GetT2CollectedData();
    const std::shared_ptr<CT2PenetrometerProp> pen = collected ? collected->GetPenetrometerProp() : nullptr;
    if (!pen)
        return curve;
    const CIntrusionData& points = collected->GetIntrusionData();
    const double mass = sample.GetT2SampleInfo()->GetMasses().sampleMass.GetValue();
    // Every point from the fill pressure on: the unit's start mark lies far below it.
    const double lowest = sample.GetAnalysisCond()->m_pressureTable.GetFillPressure().GetValue();
    for (WORD i = 0; i < points.GetPointCount(); ++i) {
        const double p = points.GetPressure(i, *pen);
        const double v = points.GetVolume(i, *pen) / mass;
        if (p < 0 || !std::isfinite(p) || !std::isfinite(v) || (logarithmic && p == 0) || p < lowest / 2)
            continue;
        curve.x.push_back(DT2Pressure::Formatter().ToDisplay(p));
        curve.y.push_back(DIntrusionVol::Formatter().ToDisplay(v));
    }
    return curve;
}

class AnalysisEndToEndTest : public CRunningProgram {
protected:
    static CFileSpec SampleSpec(const std::string& name) { return FileIn(kDataFolder, name); }
    static CFileSpec PenSpec() {
        const CStr mask = FindFileDescriptorByKind(kPenetrometerKind).mask;
        return FileIn(kPenetrometerFolder,
                      std::string("Pen 5cc") + CFileSpec(mask).GetExtension().GetNarrow());
    }

    // A sample waiting for its analysis: conditions with a short low-pressure table, and the
    // summary, the table and the main graph as the only items of its report.
    static void MakeRunSample(const std::string& name) {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetText(Text("End to end " + name));
        sample->SetStatus(SAMPLE_NO_DATA);
        ShortenLowPressureTable(sample->GetAnalysisCond()->m_pressureTable);
        CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
        ASSERT_NE(list, nullptr);
        for (WORD p = 0; p < list->GetCount(); ++p) {
            if (CBaseReport* item = list->GetAt(p))
                item->SetEnabled(
                    p == POSITION_SUMMARY || p == POSITION_TABLE || p == POSITION_MAIN_GRAPH ? 1 : 0);
        }
        ASSERT_EQ(sample->CountSelectedReports(), 3);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    void MakePenetrometer() {
        MakePenetrometerFile(PenSpec(), [](CT2PenetrometerProp& pen) {
            pen.m_name = Text("Pen 5cc");
            pen.m_constant.SetValue(12.5);
            pen.m_stemVolume.SetValue(0.392);
            pen.m_penVolume.SetValue(5.9);
            pen.m_assemblyMass.SetValue(66.5);
        });
    }

    // The dark (text) pixels of the window's picture inside the child's rectangle: what the
    // operator sees of it, whatever windows lie above it.
    static int DarkPixelsOf(CWnd& window, CWnd& child) {
        const std::filesystem::path path = std::filesystem::current_path() / "e2e_run_view_check.png";
        if (!window.SaveImage(path.string()))
            return -1;
        std::ifstream in(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        std::filesystem::remove(path);
        const CSize size = PictureFileSize(bytes.data(), bytes.size());
        CDC screen;
        screen.CreateCompatibleDC(nullptr);
        CDC dc;
        dc.CreateCompatibleDC(&screen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&screen, size.cx, size.cy);
        CBitmap* old = dc.SelectObject(&bitmap);
        DrawPictureFile(&dc, CRect(0, 0, size.cx, size.cy), bytes.data(), bytes.size());
        dc.SelectObject(old);
        CRect area;
        child.GetWindowRect(&area);
        window.ScreenToClient(&area);
        int dark = 0;
        for (int y = std::max(0L, long(area.top)); y < std::min(long(size.cy), long(area.bottom)); ++y)
            for (int x = std::max(0L, long(area.left)); x < std::min(long(size.cx), long(area.right)); ++x) {
                const COLORREF c = bitmap.GetPixel(x, y);
                if (GetRValue(c) < 96 && GetGValue(c) < 96 && GetBValue(c) < 96)
                    ++dark;
            }
        return dark;
    }

    // Mid-run the panels say what the unit does: the frame's panel the state the simulated unit
    // reports while it plays its pressure table (rising at first), the run state's port list the
    // current step on each port, drawn above the state view; the wizard offers Stop and no Cancel.
    void ExpectRunViewShowsTheRun(CAnalysisFrame& window) {
        CStatusView* framePanel = window.GetStatusPanel();
        ASSERT_NE(framePanel, nullptr);
        const CStatusView::SColumn& lp = framePanel->GetColumn(0);
        EXPECT_EQ(lp.state, CStr(u"Intruding"));
        EXPECT_EQ(lp.state, CStatusView::GetStateText(CSimulateOper::kStateRising));
        EXPECT_EQ(lp.portTexts[0], CStr(u"first"));
        EXPECT_EQ(lp.portTexts[1], CStr(u"second"));
        EXPECT_FALSE(lp.step.IsEmpty());
        // The volumes are per gram of each port's sample, and labelled so.
        const std::shared_ptr<CHgPoroSamplesData> samples =
            Wizard(kLowPressureKind).GetType().GetSamplesData();
        for (UINT port = 0; port < 2; ++port) {
            const std::shared_ptr<CSampleBase> sample = samples->GetSample(port);
            ASSERT_NE(sample, nullptr);
            const double grams = sample->GetSampleInfo()->GetMasses().sampleMass.GetValue();
            ASSERT_GT(grams, 0.0);
            EXPECT_DOUBLE_EQ(lp.masses[port], grams) << port;
        }
        EXPECT_TRUE(CStatusView::IsPerGram(lp));
        EXPECT_EQ(CStatusView::GetVolumeHeader(true),
                  CStr(FormatFromResource(30334) % DIntrusionVol().GetUnitsLabel().ToWide()));
        std::filesystem::create_directories("/tmp/hgtools/shots");
        Snapshot(window, "/tmp/hgtools/shots/panel_analysis_run.png");

        auto* state = dynamic_cast<CHgPoroStateCommon*>(Wizard(kLowPressureKind).GetCurrentState());
        ASSERT_NE(state, nullptr);
        auto* list = dynamic_cast<CStatusView*>(state->GetStatusPanel());
        ASSERT_NE(list, nullptr) << "the run state has its port list";
        EXPECT_EQ(list->GetKind(), 5);
        EXPECT_TRUE(list->IsWindowVisible());
        EXPECT_EQ(list->GetColumn(0).step, lp.step);
        EXPECT_GT(DarkPixelsOf(window, *list), 0) << "the port list is covered";

        const CAnalysisWizard& wizard = Wizard(kLowPressureKind);
        EXPECT_EQ(wizard.GetButtonText(2), CStr(u"Sto&p"));
        EXPECT_EQ(wizard.GetButtonVisible(2), 1);
        EXPECT_EQ(wizard.GetButtonEnabled(2), 1);
        EXPECT_EQ(wizard.GetButtonVisible(3), 1);
        EXPECT_EQ(wizard.GetButtonEnabled(3), 0);
    }

    CSelectStateView* SelectView() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        return page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
    }
    CHgPoroGraphView* LiveGraph() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        auto* view = page ? dynamic_cast<CAnalysisStateView*>(page->GetStateView()) : nullptr;
        return view ? view->GetGraph() : nullptr;
    }
    CWnd* Control(int id) const { return SelectView() ? SelectView()->GetDlgItem(id) : nullptr; }
    bool Enabled(int id) const { return Control(id) && Control(id)->IsWindowEnabled(); }
    void Click(int id) { NWizardControlSteps::ClickControl(Control(id), id); }
    // Replaces the control's text by typing and moves the focus on, as the operator would.
    void Type(int id, const std::string& text, int nextId) {
        NWizardControlSteps::TypeInControl(Control(id), id, Text(text).Value(), Control(nextId));
    }
    // The combo's browse entry, picked with End as the operator picks it from the open list.
    void BrowseInCombo(int id) {
        ASSERT_NE(Control(id), nullptr) << id;
        Control(id)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
    }
    void ClickWizardButton(int button) { NWizardControlSteps::ClickWizardButton(Wizard(m_kind), button); }

    // A low-pressure row: Browse, the sample chosen in the system file dialog; the penetrometer
    // through the combo's browse entry; the masses typed.
    void ChooseLowPressureRow(CLPSelectSamplesSubEditor& rows, UINT row) {
        SCOPED_TRACE(row);
        const int r = static_cast<int>(row);
        files.Choose({Local(SampleSpec(kSamples[row]))});
        Click(CAnalysisSamplesSubEditor::kBrowseButton + r);
        ASSERT_TRUE(Samples()->GetSlotFile(row) == SampleSpec(kSamples[row]));
        ASSERT_TRUE(Enabled(CLPSelectSamplesSubEditor::kPenCombo + r));
        files.Choose({Local(PenSpec())});
        BrowseInCombo(CLPSelectSamplesSubEditor::kPenCombo + r);
        const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(row);
        ASSERT_TRUE(sample);
        ASSERT_NE(sample->GetPenetrometerProp(), nullptr);
        EXPECT_DOUBLE_EQ(sample->GetPenetrometerProp()->m_constant.GetValue(), 12.5);
        EXPECT_EQ(sample->GetPenetrometerProp()->m_name, Text("Pen 5cc"));
        EXPECT_EQ(rows.GetPenEditor(row)->GetPenText(), Text("Pen 5cc"));
        Type(CLPSelectSamplesSubEditor::kAssemblyMass + r, kAssemblyMasses[row],
             CLPSelectSamplesSubEditor::kSampleMass + r);
        Type(CLPSelectSamplesSubEditor::kSampleMass + r, kSampleMasses[row],
             CLPSelectSamplesSubEditor::kAssemblyMass + r);
    }

    std::shared_ptr<CHgPoroSamplesData> Samples() const { return Wizard(m_kind).GetType().GetSamplesData(); }
    WORD PointsHeld(UINT slot) const {
        const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(slot);
        return sample && sample->GetT2CollectedData()
                   ? sample->GetT2CollectedData()->GetIntrusionData().GetPointCount()
                   : 0;
    }

    // The graph's two curves against what the sample files on disk hold now.
    void ExpectCurvesAsInTheFiles() {
        CHgPoroGraphView* graph = LiveGraph();
        ASSERT_NE(graph, nullptr);
        const bool logarithmic = graph->GetScale() == CHgPoroGraphView::LIVE_GRAPH_LOGARITHMIC;
        for (UINT slot = 0; slot < kSamples.size(); ++slot) {
            SCOPED_TRACE(kSamples[slot]);
            auto file = CreateT2Sample(SampleSpec(kSamples[slot]), HUB_READ);
            ASSERT_TRUE(file && file->IsBound());
            const SCurve expected = CurveOf(*file, logarithmic);
            const std::vector<double>& x = graph->GetXValues(static_cast<WORD>(slot));
            const std::vector<double>& y = graph->GetYValues(static_cast<WORD>(slot));
            ASSERT_EQ(x.size(), expected.x.size());
            ASSERT_EQ(y.size(), expected.y.size());
            for (std::size_t i = 0; i < x.size(); ++i) {
                EXPECT_DOUBLE_EQ(x[i], expected.x[i]) << "point " << i;
                EXPECT_DOUBLE_EQ(y[i], expected.y[i]) << "point " << i;
            }
            counts[slot].push_back(x.size());
        }
    }

    std::vector<CReportFrame*> ReportFrames() const {
        return NUiSteps::WindowsOfKind<CReportFrame>(frame->GetAuxiliaryWindows());
    }
    // The newest report window with the title.
    CReportFrame* ReportTitled(const CStr& title) const {
        CReportFrame* found = nullptr;
        for (CReportFrame* report : ReportFrames()) {
            if (report->GetModel() && report->GetModel()->GetTitle() == title)
                found = report;
        }
        return found;
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    std::vector<std::size_t> counts[2];
    // The analysis window the helpers drive.
    int m_kind = kLowPressureKind;
};

TEST_F(AnalysisEndToEndTest, ALowPressureRunFromTheMenuToTheReportsOnTheScreen) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    for (const std::string& name : kSamples)
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());

    // The unit's command opens its low-pressure window on the selection page, two rows.
    Command(kLowPressureCommand);
    CAnalysisFrame* window = Frame(kLowPressureKind);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    ASSERT_NE(SelectView(), nullptr);
    auto* rows = dynamic_cast<CLPSelectSamplesSubEditor*>(SelectView()->GetSubEditor());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->GetPortCount(), 2u);
    EXPECT_EQ(Samples()->GetSampleCount(), 2u);

    for (UINT row = 0; row < kSamples.size(); ++row)
        ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(*rows, row));
    EXPECT_EQ(files.Runs().size(), 4u) << "two samples and two penetrometers asked for";
    Snapshot(*window, "e2e_selection_filled.png");

    // Next starts the run; the masses went into the samples.
    ClickWizardButton(1);
    ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    {
        const auto first = CreateT2Sample(SampleSpec(kSamples[0]), HUB_READ);
        ASSERT_TRUE(first);
        EXPECT_DOUBLE_EQ(first->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(), 1.25);
        EXPECT_DOUBLE_EQ(first->GetPenetrometerProp()->m_assemblyMass.GetValue(), 145.25);
        EXPECT_EQ(first->GetPenetrometerProp()->m_name, Text("Pen 5cc"));
    }
    ASSERT_NE(LiveGraph(), nullptr);

    // After every batch the curves are what the files hold so far.
    WORD seen[2] = {0, 0};
    bool closedDuringRun = false;
    const auto followBatches = [&] {
        if (PointsHeld(0) == seen[0] && PointsHeld(1) == seen[1])
            return;
        seen[0] = PointsHeld(0);
        seen[1] = PointsHeld(1);
        ExpectCurvesAsInTheFiles();
        if (closedDuringRun)
            return;
        // Mid-run: the run view's picture, then the window's close asks the run (the header's
        // dialog 2178) and the scripted answer closes the question; the run goes on.
        closedDuringRun = true;
        Snapshot(*window, "e2e_run_view.png");
        ExpectRunViewShowsTheRun(*window);
        window->SendMessage(WM_CLOSE);
        Settle();
        EXPECT_EQ(Frame(kLowPressureKind), window) << "the window stays";
        CWizardHeader* header = Wizard(kLowPressureKind).GetHeader();
        ASSERT_NE(header, nullptr);
        CAnalysisStatePromptBase* prompt = header->GetPrompt();
        ASSERT_NE(prompt, nullptr) << "the run's question is open";
        EXPECT_EQ(prompt->GetKind(), 0);
        NPlatform::SimulateClick(prompt->GetDlgItem(IDCANCEL));
        Settle();
        EXPECT_EQ(header->GetPrompt(), nullptr);
        EXPECT_TRUE(Wizard(kLowPressureKind).IsRunning());
    };
    ASSERT_TRUE(
        RunUntil([] { return Wizard(kLowPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                 kRunLimitMs, followBatches))
        << "the run did not end";
    EXPECT_TRUE(closedDuringRun);
    for (const auto& grown : counts) {
        ASSERT_GE(grown.size(), 2u) << "several batches seen";
        EXPECT_GT(grown.back(), grown.front()) << "the curves grew";
        EXPECT_TRUE(std::is_sorted(grown.begin(), grown.end()));
    }
    Settle();
    Snapshot(*window, "e2e_review.png");

    // Both files are measured and hold their points.
    for (UINT slot = 0; slot < kSamples.size(); ++slot) {
        SCOPED_TRACE(kSamples[slot]);
        auto file = CreateT2Sample(SampleSpec(kSamples[slot]), HUB_READ);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
        EXPECT_GT(file->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 3);
    }

    // The event-log page lists the run's start and end for each port.
    window->ShowPage(CAnalysisFrame::kLogPage);
    Settle();
    auto* log = dynamic_cast<CInstLogView*>(window->GetInstrumentPageView());
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->GetList(), nullptr);
    for (UINT slot = 0; slot < kSamples.size(); ++slot) {
        for (UINT id : {NRunStrings::kEventLPStarted, NRunStrings::kEventLPDone}) {
            const std::u16string wanted =
                CStr(FormatFromResource(id) % Text(kSamples[slot]) % (slot + 1)).Value();
            bool listed = false;
            for (int i = 0; i < log->GetList()->GetCount(); ++i)
                listed = listed || log->GetList()->CListBox::GetText(i).find(wanted) != std::u16string::npos;
            EXPECT_TRUE(listed) << NPlatform::Utf16ToUtf8(wanted);
        }
    }
    Snapshot(*window, "e2e_log_page.png");
    window->ShowPage(CAnalysisFrame::kSchematicPage);
    Settle();
    EXPECT_NE(dynamic_cast<CManualControlViewT300*>(window->GetInstrumentPageView()), nullptr);
    Snapshot(*window, "e2e_schematic_page.png");
    window->ShowPage(CAnalysisFrame::kStatusPage);
    Settle();
    EXPECT_NE(dynamic_cast<CStatusView*>(window->GetInstrumentPageView()), nullptr);
    Snapshot(*window, "e2e_status_page.png");
    window->ShowPage(CAnalysisFrame::kWizardPage);
    Settle();

    // The default destinations: each sample's report and its summary report on the screen; the
    // sample's report has one page per enabled item, each under the sample's header.
    EXPECT_EQ(ReportFrames().size(), 4u);
    for (const std::string& name : kSamples) {
        SCOPED_TRACE(name);
        const CFileSpec spec = SampleSpec(name);
        CStr reportTitle(static_cast<UINT>(kIdsReportTitle));
        reportTitle += spec.GetCompactPath(54);
        CReportFrame* report = ReportTitled(reportTitle);
        ASSERT_NE(report, nullptr) << "the sample's report";
        const auto& pages = report->GetModel()->GetReportTypes();
        EXPECT_EQ(pages.size(), 3u);
        for (const auto& page : pages)
            EXPECT_NE(page->GetHeader(), nullptr) << page->GetName().GetNarrow();
        // The summary holds the measured points: one table row per collected point.
        CReportFrame* summary = ReportTitled(CStr(FormatFromResource(kIdsSummaryTitle) % spec.GetFileName()));
        ASSERT_NE(summary, nullptr) << "the summary report";
        ASSERT_EQ(summary->GetModel()->GetReportTypes().size(), 1u);
        auto measured = CreateT2Sample(spec, HUB_READ);
        ASSERT_TRUE(measured);
        EXPECT_EQ(PointTablePressureTexts(*summary->GetModel()->GetReportTypes().front()).size(),
                  measured->GetT2CollectedData()->GetIntrusionData().GetPointCount());
        if (name != kSamples.front())
            continue;
        // The main graph's page, in a window of a size a user would give it.
        report->MoveWindow(0, 0, 1100, 760, TRUE);
        Settle();
        ASSERT_NE(report->GetView(), nullptr);
        CRect tab;
        ASSERT_TRUE(report->GetView()->GetTabCtrl().GetItemRect(2, &tab));
        NPlatform::SimulateClickAt(&report->GetView()->GetTabCtrl(), tab.CenterPoint());
        Settle();
        EXPECT_EQ(report->GetView()->GetTabCtrl().GetCurSel(), 2);
        Snapshot(*report, "e2e_report_window.png");
    }
}

// --- a low- then a high-pressure run of a sample the unit simulates ---------------------------

constexpr int kHighPressureKind = 2;
constexpr int kHighPressureCommand = 31;
// The samples the unit simulates on its first two ports: medians (µm) and one spread.
const std::vector<double> kMedians = {0.8, 3.0};
constexpr double kSpread = 0.6;
const std::string kSimulatedSamples = "SimMedian1=0.8\nSimMedian2=3\nSimSpread=0.6\n";
constexpr double kStem = 0.392;

SSimSample SimulatedSample(UINT port) {
    SSimSample sample = CSimSampleModel::DefaultForPort(port);
    sample.medianDiameter = kMedians[port];
    sample.spread = kSpread;
    return sample;
}

// The number at the front of a pressure text such as "  1,234.56 psia".
double NumberOf(const CStr& text) {
    std::string digits;
    for (const char c : std::string(text.GetNarrow())) {
        if (c == ',' || (c == ' ' && digits.empty()))
            continue;
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
            break;
        digits += c;
    }
    return digits.empty() ? -1.0 : std::stod(digits);
}

// What the high-pressure side of the status panel showed at one moment of the run.
struct SPanelMoment {
    std::string text;
    double pressure = 0;
    std::array<float, 2> volumes{};
    std::array<float, 2> progress{};
};

class SimulatedSampleEndToEndTest : public AnalysisEndToEndTest {
protected:
    // A row's Browse, the sample chosen in the system file dialog.
    void ChooseSample(UINT row, const std::string& name) {
        SCOPED_TRACE(row);
        files.Choose({Local(SampleSpec(name))});
        Click(CAnalysisSamplesSubEditor::kBrowseButton + static_cast<int>(row));
        ASSERT_TRUE(Samples()->GetSlotFile(row) == SampleSpec(name));
    }
    // The high-pressure rows: the sample chosen; the assembly mass typed.
    void ChooseHighPressureRow(UINT row) {
        ASSERT_NO_FATAL_FAILURE(ChooseSample(row, kSamples[row]));
        const int r = static_cast<int>(row);
        Type(CHPSelectSamplesSubEditor::kAssemblyMass + r, kAssemblyMasses[row],
             CHPSelectSamplesSubEditor::kAssemblyMass + 1 - r);
    }
    // A new sample as File > New Sample makes it: everything from the program folder's default
    // sample, with a short low-pressure table.
    static void MakeSampleFromDefault(const std::string& name) {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetText(Text("Newcomer's first sample"));
        ShortenLowPressureTable(sample->GetAnalysisCond()->m_pressureTable);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // The high-pressure table's pressures, in the order the unit plays them.
    static std::vector<double> HighPressureSteps(CT2Sample& sample) {
        std::vector<SHPPoint> points;
        sample.GetAnalysisCond()->GetHPPointList(points);
        std::vector<double> pressures;
        for (const SHPPoint& point : points)
            pressures.push_back(static_cast<float>(point.pressure));
        return pressures;
    }
    static double NearestStep(const std::vector<double>& steps, double pressure) {
        double nearest = -1;
        for (const double p : steps) {
            if (nearest < 0 || std::fabs(p - pressure) < std::fabs(nearest - pressure))
                nearest = p;
        }
        return nearest;
    }
    SPanelMoment PanelNow() const {
        SPanelMoment moment;
        CAnalysisFrame* window = Frame(kHighPressureKind);
        CStatusView* panel = window ? window->GetStatusPanel() : nullptr;
        if (!panel)
            return moment;
        const CStatusView::SColumn& hp = panel->GetColumn(1);
        moment.text = hp.pressure.GetNarrow();
        moment.pressure = NumberOf(hp.pressure);
        moment.volumes = {hp.volumes[0], hp.volumes[1]};
        moment.progress = {hp.progress[0], hp.progress[1]};
        return moment;
    }
    bool FirmwareAsked() const {
        for (const auto& [kind, text] : messages->shown) {
            if (text.Find(CStr(u"different firmware")) >= 0)
                return true;
        }
        return false;
    }
};

TEST_F(SimulatedSampleEndToEndTest, LowThenHighPressureRunsFindTheSimulatedPores) {
    ASSERT_TRUE(Start("T430", kSimulatedSamples)) << "the program or its unit did not start";
    EXPECT_FALSE(FirmwareAsked()) << "a new installation's unit runs the installed firmware";
    for (const std::string& name : kSamples)
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());

    // The low-pressure run of both samples on ports 1 and 2.
    m_kind = kLowPressureKind;
    Command(kLowPressureCommand);
    ASSERT_NE(Frame(kLowPressureKind), nullptr);
    auto* lpRows = dynamic_cast<CLPSelectSamplesSubEditor*>(SelectView()->GetSubEditor());
    ASSERT_NE(lpRows, nullptr);
    for (UINT row = 0; row < kSamples.size(); ++row)
        ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(*lpRows, row));
    ClickWizardButton(1);
    ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    ASSERT_TRUE(
        RunUntil([] { return Wizard(kLowPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                 kRunLimitMs))
        << "the low-pressure run did not end";
    // Its review closed, the samples are free for the high-pressure side.
    ClickWizardButton(3);

    // The high-pressure run of the same samples on the high-pressure ports 1 and 2.
    m_kind = kHighPressureKind;
    Command(kHighPressureCommand);
    CAnalysisFrame* window = Frame(kHighPressureKind);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(Wizard(kHighPressureKind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    for (UINT row = 0; row < kSamples.size(); ++row)
        ASSERT_NO_FATAL_FAILURE(ChooseHighPressureRow(row));
    ClickWizardButton(1);
    ASSERT_EQ(Wizard(kHighPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);

    // The panel at a quarter, a half and three quarters of the way up the table.
    std::vector<double> steps;
    double head = 0;
    {
        const auto first = CreateT2Sample(SampleSpec(kSamples[0]), HUB_READ);
        ASSERT_TRUE(first);
        steps = HighPressureSteps(*first);
        head = static_cast<float>(first->GetPenetrometerProp()->m_headPressure.GetValue());
    }
    ASSERT_GT(steps.size(), 8u);
    const std::size_t top =
        static_cast<std::size_t>(std::max_element(steps.begin(), steps.end()) - steps.begin());
    std::vector<float> thresholds;
    for (const std::size_t k : {top / 4, top / 2, 3 * top / 4})
        thresholds.push_back(100.0f * static_cast<float>(k + 1) / static_cast<float>(steps.size()));
    std::vector<SPanelMoment> moments;
    const auto watch = [&] {
        if (moments.size() >= thresholds.size())
            return;
        const SPanelMoment now = PanelNow();
        if (now.progress[0] < thresholds[moments.size()])
            return;
        moments.push_back(now);
        if (moments.size() != 2)
            return;
        Snapshot(*window, "e2e_hp_run_window.png");
        if (CStatusView* panel = window->GetStatusPanel())
            Snapshot(*panel, "e2e_hp_status_panel.png");
    };
    ASSERT_TRUE(RunUntil(
        [] { return Wizard(kHighPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
        kRunLimitMs, watch))
        << "the high-pressure run did not end";
    ASSERT_EQ(moments.size(), 3u);
    for (std::size_t m = 0; m < moments.size(); ++m) {
        SCOPED_TRACE(m);
        const SPanelMoment& now = moments[m];
        const double step = NearestStep(steps, now.pressure);
        EXPECT_NEAR(now.pressure, step, 0.5 + step * 1e-4)
            << "the pressure of a step of the table: " << now.text;
        for (UINT port = 0; port < 2; ++port) {
            const CSimSampleModel sample(SimulatedSample(port), kStem);
            EXPECT_NEAR(now.volumes[port], sample.IntrusionVolume(sample.SamplePressure(step, head)), 1e-4)
                << "port " << port;
            EXPECT_LT(now.volumes[port], kStem);
            EXPECT_GT(now.progress[port], 0.0f);
            EXPECT_LE(now.progress[port], 100.0f);
            if (m == 0)
                continue;
            EXPECT_GT(now.volumes[port], moments[m - 1].volumes[port]) << "port " << port;
            EXPECT_GT(now.progress[port], moments[m - 1].progress[port]) << "port " << port;
        }
        if (m > 0) {
            EXPECT_GT(now.pressure, moments[m - 1].pressure);
        }
    }

    // Each sample's report finds the simulated pores.
    for (UINT slot = 0; slot < kSamples.size(); ++slot) {
        SCOPED_TRACE(kSamples[slot]);
        const auto file = CreateT2Sample(SampleSpec(kSamples[slot]), HUB_READ);
        ASSERT_TRUE(file);
        EXPECT_EQ(file->GetStoredStatus(), SAMPLE_HIGH_PRESSURE_DATA);
        const CIntrusionData& points = file->GetT2CollectedData()->GetIntrusionData();
        const std::shared_ptr<CT2PenetrometerProp> pen = file->GetT2CollectedData()->GetPenetrometerProp();
        ASSERT_TRUE(pen);
        CT2PreparedData prepared(MakePreparedSource(*file), nullptr);
        ASSERT_TRUE(prepared.Prepare());
        for (WORD set = 0; set < prepared.GetDataSetCount(); ++set) {
            for (WORD j = 0; j < prepared.GetPointCount(set); ++j) {
                EXPECT_GT(prepared.GetValue(set, j, COL_PRESSURE).GetValue(), 0) << set << " " << j;
                EXPECT_GT(prepared.GetValue(set, j, COL_PORE_DIAMETER).GetValue(), 0) << set << " " << j;
                EXPECT_GE(prepared.GetValue(set, j, COL_CUMULATIVE_AREA).GetValue(), 0) << set << " " << j;
            }
        }
        // Set 0 goes up to the top of the high-pressure table.
        const double highest = *std::max_element(steps.begin(), steps.end());
        ASSERT_GT(prepared.GetPointCount(0), 0);
        const double lastOfSet0 =
            prepared.GetValue(0, static_cast<WORD>(prepared.GetPointCount(0) - 1), COL_PRESSURE).GetValue();
        EXPECT_NEAR(lastOfSet0, highest, highest * 1e-3) << "the high-pressure intrusion is in set 0";

        const CSimSampleModel sample(SimulatedSample(slot), kStem);
        const double first = points.GetPressure(0, *pen);
        const double mass = std::stod(kSampleMasses[slot]);
        const double total = (sample.IntrusionVolume(highest) - sample.IntrusionVolume(first)) / mass;
        EXPECT_NEAR(prepared.GetTotalIntrusionVolume(), total, total * 0.005);
        const double median = sample.MedianDiameter(first, highest) * 1e4; // Å, as the data hold it
        EXPECT_NEAR(prepared.GetMedianDiameterByVolume(), median, median * 0.01);
        EXPECT_GT(prepared.GetPercentStemUsed(), 0);
        EXPECT_LT(prepared.GetPercentStemUsed(), 100);

        // The report on the screen calculated every item.
        CStr reportTitle(static_cast<UINT>(kIdsReportTitle));
        reportTitle += SampleSpec(kSamples[slot]).GetCompactPath(54);
        CReportFrame* report = ReportTitled(reportTitle);
        ASSERT_NE(report, nullptr) << "the sample's report";
        const std::string xml = report->GetModel()->ToXml();
        EXPECT_EQ(xml.find("calculation failed"), std::string::npos);
        if (slot != 0)
            continue;
        report->MoveWindow(0, 0, 1100, 760, TRUE);
        Settle();
        CRect tab;
        ASSERT_TRUE(report->GetView()->GetTabCtrl().GetItemRect(2, &tab));
        NPlatform::SimulateClickAt(&report->GetView()->GetTabCtrl(), tab.CenterPoint());
        Settle();
        Snapshot(*report, "e2e_lp_hp_report_graph.png");
    }
}

// A newcomer's first analysis: the program folder as ./run.sh prepares it, one sample made from
// its default sample (the demonstration penetrometer and masses), measured at low pressure on the
// third port and at high pressure on the first. The high-pressure run goes on with the third
// port's simulated pores, and every summary value is the model's.
TEST_F(SimulatedSampleEndToEndTest, ADefaultSampleOnTheThirdThenTheFirstPortGivesEverySummaryValue) {
    const std::string prepare = std::string(HGPORO_DEFAULTSAMPLE) + " '" + home.Path() + "'";
    ASSERT_EQ(std::system(prepare.c_str()), 0);
    ASSERT_TRUE(Start("T430", kSimulatedSamples + "SimMedian3=1.5\n"))
        << "the program or its unit did not start";
    const std::string name = "newcomer.SMP";
    ASSERT_NO_FATAL_FAILURE(MakeSampleFromDefault(name));
    constexpr UINT kThirdPort = 2;
    constexpr UINT kFirstPort = 0;

    m_kind = kLowPressureKind;
    Command(kLowPressureCommand);
    ASSERT_NE(Frame(kLowPressureKind), nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseSample(kThirdPort, name));
    {
        const std::shared_ptr<CT2Sample> chosen = Samples()->GetT2Sample(kThirdPort);
        ASSERT_TRUE(chosen && chosen->GetPenetrometerProp());
        EXPECT_DOUBLE_EQ(chosen->GetPenetrometerProp()->m_penVolume.GetValue(), 6.1)
            << "the demonstration penetrometer";
    }
    ClickWizardButton(1);
    ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);

    // The live graph before the first point: no point, the run's pressure range, volumes per
    // gram (the sample's mass is known) and said to be so.
    CHgPoroGraphView* graph = LiveGraph();
    ASSERT_NE(graph, nullptr);
    const CT2PressureTable& table = Samples()->GetT2Sample(kThirdPort)->GetAnalysisCond()->m_pressureTable;
    double tableLowest = table.GetRow(0).m_pressure.GetValue();
    double tableHighest = tableLowest;
    for (WORD i = 0; i < table.GetCount(); ++i) {
        tableLowest = std::min(tableLowest, table.GetRow(i).m_pressure.GetValue());
        tableHighest = std::max(tableHighest, table.GetRow(i).m_pressure.GetValue());
    }
    // The run begins at the fill pressure, below the table's rows.
    const double runStart = std::min(table.GetFillPressure().GetValue(), tableLowest);
    const auto expectGraphStart = [&] {
        for (WORD curve = 0; curve < graph->GetCurveCount(); ++curve)
            EXPECT_TRUE(graph->GetXValues(curve).empty()) << "curve " << curve;
        const CRSGraphAxisData* x = graph->GetGraph().FindAxis(CLiveGraphBase::kXAxis);
        const CRSGraphAxisData* y = graph->GetGraph().FindAxis(CLiveGraphBase::kYAxis);
        ASSERT_TRUE(x && y);
        EXPECT_EQ(x->autoMinimum, 0);
        EXPECT_DOUBLE_EQ(x->manualMinimum, DT2Pressure::Formatter().ToDisplay(runStart));
        EXPECT_DOUBLE_EQ(x->manualMaximum, DT2Pressure::Formatter().ToDisplay(tableHighest));
        EXPECT_TRUE(graph->IsPerGram());
        EXPECT_NE(y->GetCaption().Find(DIntrusionVol::Formatter().GetUnitsLabel()), -1)
            << y->GetCaption().GetNarrow();
    };
    expectGraphStart();
    CAnalysisFrame* lpWindow = Frame(kLowPressureKind);
    Snapshot(*lpWindow, "e2e_live_graph_start.png");
    bool pictured = false;
    const auto pictureMidRun = [&] {
        if (pictured || PointsHeld(kThirdPort) < 4)
            return;
        pictured = true;
        Snapshot(*lpWindow, "e2e_live_graph_middle.png");
        ASSERT_FALSE(graph->GetXValues(kThirdPort).empty());
        EXPECT_DOUBLE_EQ(graph->GetXValues(kThirdPort).front(), DT2Pressure::Formatter().ToDisplay(runStart))
            << "the points begin at the fill pressure, not at the unit's start mark below it";
        const auto pen = Samples()->GetT2Sample(kThirdPort)->GetPenetrometerProp();
        EXPECT_LT(graph->GetYValues(kThirdPort).back(),
                  DIntrusionVol::Formatter().ToDisplay(pen->m_stemVolume.GetValue() / 2.5))
            << "per gram of the 2.5 g sample";
    };
    ASSERT_TRUE(
        RunUntil([] { return Wizard(kLowPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                 kRunLimitMs, pictureMidRun))
        << "the low-pressure run did not end";
    EXPECT_TRUE(pictured);
    ClickWizardButton(3);

    m_kind = kHighPressureKind;
    Command(kHighPressureCommand);
    ASSERT_NE(Frame(kHighPressureKind), nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseSample(kFirstPort, name));
    ClickWizardButton(1);
    ASSERT_EQ(Wizard(kHighPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    ASSERT_TRUE(RunUntil(
        [] { return Wizard(kHighPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
        kRunLimitMs))
        << "the high-pressure run did not end";

    const auto file = CreateT2Sample(SampleSpec(name), HUB_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetStoredStatus(), SAMPLE_HIGH_PRESSURE_DATA);
    const std::shared_ptr<CT2PenetrometerProp> pen = file->GetT2CollectedData()->GetPenetrometerProp();
    ASSERT_TRUE(pen);
    const CIntrusionData& points = file->GetT2CollectedData()->GetIntrusionData();
    const SPreparedSource source = MakePreparedSource(*file);
    CT2PreparedData prepared(source, nullptr);
    ASSERT_TRUE(prepared.Prepare());

    // The model of the third port's sample, in the demonstration penetrometer's stem.
    const std::vector<double> steps = HighPressureSteps(*file);
    const double highest = *std::max_element(steps.begin(), steps.end());
    const double head = static_cast<float>(pen->m_headPressure.GetValue());
    SSimSample simulated = CSimSampleModel::DefaultForPort(kThirdPort);
    simulated.spread = kSpread;
    const CSimSampleModel model(simulated, static_cast<float>(pen->m_stemVolume.GetValue()));
    const double mass = file->GetT2SampleInfo()->GetMasses().sampleMass.GetValue();
    const double first = points.GetPressure(0, *pen);
    const double top = model.SamplePressure(highest, head);
    const double total = (model.IntrusionVolume(top) - model.IntrusionVolume(first)) / mass;
    const double median = model.MedianDiameter(first, highest) * 1e4; // Å, as the data hold it
    // The bulk volume the masses give: the penetrometer less the mercury around the sample.
    const double mercury =
        file->GetT2SampleInfo()->GetAssemblyMass().GetValue() - mass - pen->m_assemblyMass.GetValue();
    const double bulk = pen->m_penVolume.GetValue() - mercury / source.mercuryDensity;
    const double porosity = total * mass / bulk * 100.0;

    EXPECT_NEAR(prepared.GetMedianDiameterByVolume(), median, median * 0.01);
    EXPECT_NEAR(prepared.GetTotalIntrusionVolume(), total, total * 0.005);
    EXPECT_NEAR(prepared.GetBulkDensity(), mass / bulk, mass / bulk * 0.005);
    EXPECT_NEAR(prepared.GetApparentDensity(), mass / (bulk - total * mass),
                mass / (bulk - total * mass) * 0.005);
    EXPECT_NEAR(prepared.GetPorosity().GetValue(), porosity, porosity * 0.005);
    EXPECT_FALSE(prepared.IsPorosityOutOfRange());
    std::printf(
        "newcomer: median %.2f A (model %.2f), total %.5f mL/g (model %.5f), bulk %.4f g/mL (model %.4f), "
        "apparent %.4f g/mL (model %.4f), porosity %.3f %% (model %.3f)\n",
        prepared.GetMedianDiameterByVolume(), median, prepared.GetTotalIntrusionVolume(), total,
        prepared.GetBulkDensity(), mass / bulk, prepared.GetApparentDensity(), mass / (bulk - total * mass),
        prepared.GetPorosity().GetValue(), porosity);
}

// --- the run's end and the high-pressure page -----------------------------------------------

using RunEndAndPagesTest = SimulatedSampleEndToEndTest;

// A run whose sample has no report ticked: its end says where to tick them and opens no report
// window (no summary of raw points either).
TEST_F(RunEndAndPagesTest, ARunWithNoReportTickedOpensNoReportWindow) {
    ASSERT_TRUE(Start("T430", kSimulatedSamples));
    const std::string name = kSamples[0];
    ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
        ASSERT_NE(list, nullptr);
        for (WORD p = 0; p < list->GetCount(); ++p) {
            if (CBaseReport* item = list->GetAt(p))
                item->SetEnabled(0);
        }
        ASSERT_EQ(sample->CountSelectedReports(), 0);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    m_kind = kLowPressureKind;
    Command(kLowPressureCommand);
    auto* rows = dynamic_cast<CLPSelectSamplesSubEditor*>(SelectView()->GetSubEditor());
    ASSERT_NE(rows, nullptr);
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(*rows, 0));
    ClickWizardButton(1);
    ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
    messages->shown.clear();
    ASSERT_TRUE(
        RunUntil([] { return Wizard(kLowPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                 kRunLimitMs));
    Settle();
    EXPECT_TRUE(ReportFrames().empty()) << "no report window";
    EXPECT_TRUE(messages->Saw(UMK_STATUS,
                              CStr(FormatFromResource(kIdsNothingToReport) % SampleSpec(name).GetFileName())))
        << "the message says where to tick reports";
}

// The high-pressure page shows each port's sample mass beside its assembly mass, as the
// low-pressure page does, and a mass typed there goes into the sample.
TEST_F(RunEndAndPagesTest, TheHighPressurePageShowsTheSampleMass) {
    ASSERT_TRUE(Start("T430", kSimulatedSamples));
    for (UINT row = 0; row < kSamples.size(); ++row) {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(kSamples[row]));
        auto sample = CreateT2Sample(SampleSpec(kSamples[row]), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->GetT2SampleInfo()->GetMasses().sampleMass.SetValue(std::stod(kSampleMasses[row]));
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    m_kind = kHighPressureKind;
    Command(kHighPressureCommand);
    ASSERT_NE(Frame(kHighPressureKind), nullptr);
    auto* rows = dynamic_cast<CHPSelectSamplesSubEditor*>(SelectView()->GetSubEditor());
    ASSERT_NE(rows, nullptr);
    for (UINT row = 0; row < kSamples.size(); ++row) {
        SCOPED_TRACE(row);
        const int r = static_cast<int>(row);
        ASSERT_NO_FATAL_FAILURE(ChooseSample(row, kSamples[row]));
        ASSERT_NE(Control(CHPSelectSamplesSubEditor::kSampleMass + r), nullptr) << "the page has the field";
        EXPECT_TRUE(Control(CHPSelectSamplesSubEditor::kSampleMass + r)->IsWindowVisible());
        EXPECT_TRUE(Enabled(CHPSelectSamplesSubEditor::kSampleMass + r));
        EXPECT_DOUBLE_EQ(rows->GetSampleMass(row).GetValue(), std::stod(kSampleMasses[row]));
        EXPECT_DOUBLE_EQ(std::stod(NPlatform::Utf16ToUtf8(
                             Control(CHPSelectSamplesSubEditor::kSampleMass + r)->GetWindowText())),
                         std::stod(kSampleMasses[row]));
    }
    Type(CHPSelectSamplesSubEditor::kSampleMass, "3.75", CHPSelectSamplesSubEditor::kAssemblyMass);
    rows->Commit();
    EXPECT_DOUBLE_EQ(Samples()->GetT2Sample(0)->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(), 3.75);
}

// --- a sample chosen while its window is open ---------------------------------------------------

class SampleWindowChoiceTest : public SimulatedSampleEndToEndTest {
protected:
    static constexpr UINT kSaveCommand = 1002;
    static constexpr UINT kFirstPort = 0;

    // The program folder as ./run.sh prepares it, the simulated unit started.
    void StartNewcomer() {
        const std::string prepare = std::string(HGPORO_DEFAULTSAMPLE) + " '" + home.Path() + "'";
        ASSERT_EQ(std::system(prepare.c_str()), 0);
        ASSERT_TRUE(Start("T430", kSimulatedSamples)) << "the program or its unit did not start";
    }

    // The window that shows the file now, if any, and whether the Window menu lists it.
    CDocumentWindow* WindowOf(const std::string& name) const {
        return frame->FindDocumentWindow(SampleSpec(name));
    }
    bool Listed(const CDocumentWindow* window) const {
        frame->RebuildWindowMenu();
        const auto& order = frame->GetWindowMenuOrder();
        const CWnd* container = frame->GetContainerOf(const_cast<CDocumentWindow*>(window));
        return std::any_of(order.begin(), order.end(), [window, container](CMDIChildWnd* child) {
            return child == container || dynamic_cast<CDocumentWindow*>(child) == window;
        });
    }
    // File > New Sample, then File > Save under the name, as a newcomer makes a first sample.
    CDocumentWindow* NewSavedSample(const std::string& name) {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND, kNewSampleCommand);
        Settle();
        files.Choose({Local(SampleSpec(name))});
        menu->Fire(menu, MENU_EVENT_COMMAND, kSaveCommand);
        Settle();
        EXPECT_TRUE(SampleSpec(name).FileExists());
        return WindowOf(name);
    }
    // File > Open on a sample file.
    CDocumentWindow* OpenInWindow(const std::string& name) {
        zMenu* menu = app->GetMenuHub();
        files.Choose({Local(SampleSpec(name))});
        menu->Fire(menu, MENU_EVENT_COMMAND, kOpenCommand);
        Settle();
        return WindowOf(name);
    }
    // A row's Browse with the file chosen in the system file dialog, whatever the row takes.
    void Browse(UINT row, const std::string& name) {
        files.Choose({Local(SampleSpec(name))});
        Click(CAnalysisSamplesSubEditor::kBrowseButton + static_cast<int>(row));
        Settle();
    }
    // Nothing said of a sample opened twice or of a document that could not be made.
    void ExpectNoRefusal() const {
        for (const auto& [kind, text] : messages->shown) {
            EXPECT_EQ(text.Find(CStr(FormatFromResource(kIdsSampleInUseEdit)).Left(12)), -1)
                << text.GetNarrow();
            EXPECT_EQ(text.Find(CStr(u"could not be made")), -1) << text.GetNarrow();
        }
    }
};

// A sample chosen on a port while its window is open, as a newcomer does after File > New Sample
// and File > Save: the choice says plainly that the window must be closed, leaves the window open
// with what it shows (changes not saved included), and the port stays empty. Once the window is
// closed, the same choice takes the sample; the newcomer's sample is then measured.
TEST_F(SampleWindowChoiceTest, ASampleOpenInItsWindowIsNamedAndChosenOnceTheWindowIsClosed) {
    struct SCase {
        const char* what;
        bool measured; // the sample has low-pressure data (chosen on the high-pressure page)
        bool changed;  // the window has changes that are not saved
        bool run;      // the low-pressure run measures it afterwards
    };
    const SCase cases[] = {
        {"a saved new sample", false, false, true},
        {"a new sample changed in its window", false, true, false},
        {"a measured sample", true, false, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(StartNewcomer());
        const std::string name = std::string(c.measured  ? "measured"
                                             : c.changed ? "changed"
                                                         : "first") +
                                 ".SMP";
        CDocumentWindow* window = nullptr;
        if (c.measured) {
            ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
            auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
            ASSERT_TRUE(sample);
            sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
            ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
            sample.reset();
            window = OpenInWindow(name);
        } else {
            window = NewSavedSample(name);
        }
        ASSERT_NE(window, nullptr);
        CContainer* container = frame->GetContainerOf(window);
        ASSERT_NE(container, nullptr);
        auto* shown = dynamic_cast<CT2Sample*>(container->GetDataObject());
        ASSERT_NE(shown, nullptr);
        if (c.changed) {
            shown->SetText(Text("Changed in the window"));
            container->SetModified(true);
        }
        ASSERT_TRUE(Listed(window));
        messages->shown.clear();

        m_kind = c.measured ? kHighPressureKind : kLowPressureKind;
        Command(c.measured ? kHighPressureCommand : kLowPressureCommand);
        ASSERT_NE(Frame(m_kind), nullptr);
        Browse(kFirstPort, name);
        ExpectNoRefusal();
        ASSERT_EQ(messages->shown.size(), 1u);
        EXPECT_EQ(messages->shown.front().second, CStr(FormatFromResource(NRunStrings::kCloseWindowFirst) %
                                                       SampleSpec(name).GetDisplayPath()));
        EXPECT_EQ(Samples()->GetT2Sample(kFirstPort), nullptr) << "the port stays empty";
        EXPECT_TRUE(Samples()->GetSlotFile(kFirstPort).IsNull());
        ASSERT_EQ(WindowOf(name), window) << "the window is left open";
        EXPECT_TRUE(Listed(window)) << "and in the Window menu";
        EXPECT_EQ(container->GetDataObject(), shown);
        EXPECT_EQ(container->IsModified(), c.changed);
        if (c.changed)
            EXPECT_EQ(shown->GetText(), Text("Changed in the window"));

        // Closed (the changes dropped), the file is free for the port.
        if (c.changed)
            container->SetModified(false);
        ASSERT_TRUE(window->Close(true));
        Settle();
        ASSERT_EQ(WindowOf(name), nullptr);
        messages->shown.clear();
        Browse(kFirstPort, name);
        ExpectNoRefusal();
        ASSERT_NE(Samples()->GetT2Sample(kFirstPort), nullptr) << "chosen once its window is closed";
        if (c.run) {
            ClickWizardButton(1);
            ASSERT_EQ(Wizard(kLowPressureKind).GetCurrentStateId(), CAnalysisWizard::kRunState);
            ASSERT_TRUE(RunUntil(
                [] { return Wizard(kLowPressureKind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                kRunLimitMs));
            Settle();
            ExpectNoRefusal();
            auto file = CreateT2Sample(SampleSpec(name), HUB_READ);
            ASSERT_TRUE(file);
            EXPECT_EQ(file->GetStoredStatus(), SAMPLE_LOW_PRESSURE_DATA);
            EXPECT_GT(file->GetT2CollectedData()->GetIntrusionData().GetPointCount(), 3);
        }
        Stop();
    }
}

// The simulated unit keeps the firmware it was given beside the unit's files: the program asks
// to download only when the installed image differs from it.
TEST_F(SimulatedSampleEndToEndTest, TheFirmwareQuestionComesOnlyForAChangedImage) {
    ASSERT_TRUE(Start("T410"));
    EXPECT_FALSE(FirmwareAsked()) << "a new installation";
    const std::string installed =
        CInstInitStartup::FindFirmwareImage(Unit()->GetConfig()->GetFirmwareImageSpec());
    const std::string configured = Unit()->GetConfig()->GetFirmwareImageSpec().GetLocalPath();
    Stop();

    ASSERT_TRUE(Start("T410"));
    EXPECT_FALSE(FirmwareAsked()) << "the second start of the same program folder";
    Stop();

    // A newer image in the program's Hardware folder.
    {
        std::ifstream in(installed, std::ios::binary);
        std::vector<char> image{std::istreambuf_iterator<char>(in), {}};
        ASSERT_GT(image.size(), 64u);
        image.back() = static_cast<char>(image.back() ^ 0x5A);
        std::filesystem::create_directories(std::filesystem::path(configured).parent_path());
        std::ofstream out(configured, std::ios::binary | std::ios::trunc);
        out.write(image.data(), static_cast<std::streamsize>(image.size()));
    }
    ASSERT_TRUE(Start("T410"));
    EXPECT_TRUE(FirmwareAsked()) << "the image changed";
    Stop();

    ASSERT_TRUE(Start("T410"));
    EXPECT_FALSE(FirmwareAsked()) << "the unit kept what it was given";
}

// Manual control and what runs on the unit: manual control lasts only while service mode does,
// and a valve operated while a run uses the unit asks first, naming the run; the exit question
// names the runs it interrupts.
class ManualControlDuringRunTest : public AnalysisEndToEndTest {
protected:
    static constexpr UINT kServiceModeCommand = 1097;

    ManualControlDuringRunTest() { privateLines = "StartServiceMode=1\n"; }

    UINT UnitCommand(UINT offset) const {
        return static_cast<UINT>(Unit()->GetConfig()->GetCommandBase()) + offset;
    }
    // A command of the main menu, chosen as a click does.
    void MenuCommand(UINT id) {
        ASSERT_TRUE(NPlatform::SimulateMenuCommand(frame, id));
        Settle();
    }
    bool ManualControlTicked() const {
        NPlatform::SimulateMenuPopup(frame, 0);
        return (app->GetMenuHub()->GetMenuState(UnitCommand(CInstrumentSystemBase::kManualControlOffset),
                                                MF_BYCOMMAND) &
                MF_CHECKED) != 0;
    }
    // The schematic of the unit's instrument window.
    static CManualControlViewT300* InstrumentWindowSchematic() {
        for (const auto& controller : Unit()->GetControllers()) {
            if (&controller->GetDesc() != &NUnitWindows::kInstrumentWindow)
                continue;
            auto* window = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame());
            return window ? dynamic_cast<CManualControlViewT300*>(window->GetPaneWindow(0)) : nullptr;
        }
        return nullptr;
    }
    // The schematic of the analysis window's Step > Manual Control page.
    static CManualControlViewT300* AnalysisWindowSchematic(CAnalysisFrame& window) {
        window.ShowPage(CAnalysisFrame::kSchematicPage);
        Settle();
        return dynamic_cast<CManualControlViewT300*>(window.GetInstrumentPageView());
    }
    // The valve's symbol double-clicked, as the mouse does it.
    static void DoubleClickValve(CManualControlViewT300& view, WORD valve) {
        CMCCtrlBitmap* widget = view.FindWidget('V', valve);
        ASSERT_NE(widget, nullptr);
        NPlatform::SimulateDoubleClickAt(&view, widget->GetRect().CenterPoint());
        Settle();
    }
    // Whether the unit reports the valve open within a few seconds.
    bool ValveOpens(CManualControlViewT300& view, WORD valve) {
        CMCCtrlBitmap* widget = view.FindWidget('V', valve);
        return widget && RunUntil([widget] { return widget->GetFrame() == 1; }, 5'000);
    }
    // Both samples chosen and the low-pressure run started from its window.
    void StartLowPressureRun() {
        for (const std::string& name : kSamples)
            ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
        Command(kLowPressureCommand);
        ASSERT_NE(Frame(kLowPressureKind), nullptr);
        auto* rows = dynamic_cast<CLPSelectSamplesSubEditor*>(SelectView()->GetSubEditor());
        ASSERT_NE(rows, nullptr);
        for (UINT row = 0; row < kSamples.size(); ++row)
            ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(*rows, row));
        ClickWizardButton(1);
        ASSERT_TRUE(Wizard(kLowPressureKind).IsRunning());
    }
    // From now on the operator answers each yes/no question in turn from the list.
    NRunsTest::CScriptedAnswers& AnswerInTurn(std::initializer_list<int> answers) {
        messages.reset();
        auto* scripted = new NRunsTest::CScriptedAnswers({UMK_YES_NO});
        scripted->answers.assign(answers.begin(), answers.end());
        messages.reset(scripted);
        return *scripted;
    }
};

TEST_F(ManualControlDuringRunTest, ServiceModeEndedByItsCommandTakesManualControlOffEveryWindow) {
    ASSERT_TRUE(Start("T410"));
    MenuCommand(UnitCommand(CInstrumentSystemBase::kManualControlOffset));
    ASSERT_TRUE(ManualControlTicked());
    CManualControlViewT300* instrument = InstrumentWindowSchematic();
    ASSERT_NE(instrument, nullptr) << "manual control opens the instrument window";
    Command(kLowPressureCommand);
    CAnalysisFrame* window = Frame(kLowPressureKind);
    ASSERT_NE(window, nullptr);
    CManualControlViewT300* step = AnalysisWindowSchematic(*window);
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(instrument->IsOperable());
    ASSERT_TRUE(step->IsOperable());

    MenuCommand(kServiceModeCommand);
    ASSERT_FALSE(app->GetDefaults()->IsServiceModeOn());
    EXPECT_FALSE(Unit()->GetConfig()->IsManualControl());
    EXPECT_FALSE(ManualControlTicked()) << "the item is not left ticked and greyed";
    for (CManualControlViewT300* view : {instrument, step}) {
        EXPECT_FALSE(view->IsOperable());
        EXPECT_FALSE(view->IsActive());
    }
    DoubleClickValve(*instrument, 1);
    EXPECT_FALSE(ValveOpens(*instrument, 1)) << "the instrument window's valve stays closed";
    DoubleClickValve(*step, 1);
    EXPECT_FALSE(ValveOpens(*step, 1)) << "the Step page's valve stays closed";
}

TEST_F(ManualControlDuringRunTest, ServiceModeEndedByItsTimeLimitTakesManualControlOff) {
    ASSERT_TRUE(Start("T410"));
    // Off, then on again through the command: now it runs under its time limit.
    MenuCommand(kServiceModeCommand);
    MenuCommand(kServiceModeCommand);
    ASSERT_TRUE(app->GetDefaults()->IsServiceModeOn());
    MenuCommand(UnitCommand(CInstrumentSystemBase::kManualControlOffset));
    CManualControlViewT300* instrument = InstrumentWindowSchematic();
    ASSERT_NE(instrument, nullptr);
    ASSERT_TRUE(instrument->IsOperable());

    clock.Advance(73 * 3600 * 1000);
    Advance(60'000);
    ASSERT_FALSE(app->GetDefaults()->IsServiceModeOn()) << "73 hours are over";
    EXPECT_FALSE(Unit()->GetConfig()->IsManualControl());
    EXPECT_FALSE(ManualControlTicked());
    EXPECT_FALSE(instrument->IsOperable());
    DoubleClickValve(*instrument, 1);
    EXPECT_FALSE(ValveOpens(*instrument, 1));
}

TEST_F(ManualControlDuringRunTest, AValveOperatedDuringARunAsksFirstNamingTheRun) {
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(StartLowPressureRun());
    MenuCommand(UnitCommand(CInstrumentSystemBase::kManualControlOffset));
    CManualControlViewT300* step = AnalysisWindowSchematic(*Frame(kLowPressureKind));
    ASSERT_NE(step, nullptr);
    ASSERT_TRUE(step->IsOperable());
    ASSERT_EQ(step->FindWidget('V', 2)->GetFrame(), 0);

    // No: the valve stays as it is; the question named the run, its ports and files.
    NRunsTest::CScriptedAnswers& answers = AnswerInTurn({1, 0});
    DoubleClickValve(*step, 2);
    ASSERT_EQ(answers.Count(UMK_YES_NO), 1);
    const CStr& question = answers.shown.back().second;
    for (const std::string& part : {std::string("port 1 (first.SMP)"), std::string("port 2 (second.SMP)")})
        EXPECT_GE(question.Find(Text(part)), 0) << NPlatform::Utf16ToUtf8(question.Value());
    EXPECT_GE(question.Find(Controller(kLowPressureKind)->GetTitle()), 0);
    EXPECT_FALSE(ValveOpens(*step, 2));

    // Yes: the operator meant it, and the valve opens.
    DoubleClickValve(*step, 2);
    EXPECT_EQ(answers.Count(UMK_YES_NO), 2);
    EXPECT_TRUE(ValveOpens(*step, 2));
}

TEST_F(ManualControlDuringRunTest, ANonOperatingClickDuringARunAsksNothing) {
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(StartLowPressureRun());
    MenuCommand(UnitCommand(CInstrumentSystemBase::kManualControlOffset));
    CManualControlViewT300* step = AnalysisWindowSchematic(*Frame(kLowPressureKind));
    ASSERT_NE(step, nullptr);
    NRunsTest::CScriptedAnswers& answers = AnswerInTurn({1});
    // A reading's box moves nothing in the unit.
    CMCCtrlBitmap* reading = step->FindWidget('T', 1);
    ASSERT_NE(reading, nullptr);
    NPlatform::SimulateDoubleClickAt(step, reading->GetRect().CenterPoint());
    Settle();
    EXPECT_EQ(answers.Count(UMK_YES_NO), 0);
}

TEST_F(ManualControlDuringRunTest, TheExitQuestionNamesTheRunByPortAndFile) {
    ASSERT_TRUE(Start("T410"));
    ASSERT_NO_FATAL_FAILURE(StartLowPressureRun());
    NRunsTest::CScriptedAnswers& answers = AnswerInTurn({1});
    EXPECT_FALSE(CInitStartupType::CanCloseUnits(0)) << "No keeps the program open";
    ASSERT_EQ(answers.Count(UMK_YES_NO), 1);
    const CStr& question = answers.shown.back().second;
    EXPECT_EQ(question.Find(CStr(1988u)), -1) << "not only 'a unit is still working'";
    for (const std::string& part : {std::string("port 1 (first.SMP)"), std::string("port 2 (second.SMP)")})
        EXPECT_GE(question.Find(Text(part)), 0) << NPlatform::Utf16ToUtf8(question.Value());
    EXPECT_GE(question.Find(Controller(kLowPressureKind)->GetTitle()), 0);
}

} // namespace
