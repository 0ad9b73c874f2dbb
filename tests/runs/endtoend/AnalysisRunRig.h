#pragma once
// Analyses on the simulated unit of the running program, driven through the analysis windows'
// controls as the operator drives them: samples chosen with the rows' Browse buttons (the system
// file dialog answered by the test), the penetrometer through its combo, masses typed, the
// wizard's buttons clicked. Also every status panel of the unit and the report windows open.
#include "RunningProgram.h"
#include "ShortPressureTable.h"
#include "support/UiSteps.h"
#include "tests/runs/WizardControlSteps.h"

#include "forms/fields/MMButtonField.h"
#include "forms/files/FileTypeTable.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "hgreports/lists/HgReportList.h"
#include "hgreports/lists/HgReportListBase.h"
#include "instrument/windows/InstrumentSimpleController.h"
#include "instrument/windows/StatusView.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "reportsys/gui/frame/ReportFrame.h"
#include "reportsys/model/ReportModel.h"
#include "reportsys/report/BaseReport.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/AnalysisSamplesSubEditor.h"
#include "runs/select/HPSelectSamplesSubEditor.h"
#include "runs/select/LPSelectSamplesSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "runs/types/AnalysisWizardType.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <string>
#include <vector>

namespace NEndToEnd {

class CAnalysisRunRig : public CRunningProgram {
protected:
    static constexpr DWORD kRunLimitMs = 4 * 60 * 60 * 1000;
    static constexpr int kLowPressureKind = 0;
    static constexpr int kHighPressureKind = 2;
    static constexpr int kLowPressureCommand = 30;
    static constexpr int kHighPressureCommand = 31;
    static constexpr int kDataFolder = 1;
    static constexpr int kPenetrometerFolder = 7;
    static constexpr int kPenetrometerKind = 6;
    static constexpr int kStartButton = 1;
    static constexpr int kCancelButton = 3;

    static CStr Text(const std::string& text) { return CStr(std::u16string(text.begin(), text.end())); }
    static CFileSpec SampleSpec(const std::string& name) { return FileIn(kDataFolder, name); }
    static CFileSpec PenSpec() {
        const CStr mask = FindFileDescriptorByKind(kPenetrometerKind).mask;
        return FileIn(kPenetrometerFolder,
                      std::string("Pen 5cc") + CFileSpec(mask).GetExtension().GetNarrow());
    }
    // The path as the system's file dialog gives it.
    static std::u16string Local(const CFileSpec& spec) {
        const std::string path = spec.GetLocalPath();
        return std::u16string(path.begin(), path.end());
    }

    // A sample waiting for its analysis: a short low-pressure table, and the summary, the table
    // and the main graph as its report.
    static void MakeRunSample(const std::string& name) {
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        sample->SetDefaults();
        sample->SetText(Text("Rig " + name));
        sample->SetStatus(SAMPLE_NO_DATA);
        ShortenLowPressureTable(sample->GetAnalysisCond()->m_pressureTable);
        CHgReportListBase* list = GetHgReportList(*sample->GetReportOptions());
        ASSERT_NE(list, nullptr);
        for (WORD p = 0; p < list->GetCount(); ++p) {
            if (CBaseReport* item = list->GetAt(p))
                item->SetEnabled(
                    p == POSITION_SUMMARY || p == POSITION_TABLE || p == POSITION_MAIN_GRAPH ? 1 : 0);
        }
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    static void MakePenetrometer() {
        MakePenetrometerFile(PenSpec(), [](CT2PenetrometerProp& pen) {
            pen.m_name = Text("Pen 5cc");
            pen.m_constant.SetValue(12.5);
            pen.m_stemVolume.SetValue(0.392);
            pen.m_penVolume.SetValue(5.9);
            pen.m_assemblyMass.SetValue(66.5);
        });
    }

    // The pressures the sample's file holds, point after point.
    static std::vector<double> PressuresInTheFile(const std::string& name) {
        std::vector<double> pressures;
        auto sample = CreateT2Sample(SampleSpec(name), HUB_READ);
        CT2CollectedData* collected = sample ? sample->GetT2CollectedData() : nullptr;
        const auto pen = collected ? collected->GetPenetrometerProp() : nullptr;
        if (!pen)
            return pressures;
        const CIntrusionData& points = collected->GetIntrusionData();
        for (WORD i = 0; i < points.GetPointCount(); ++i)
            pressures.push_back(points.GetPressure(i, *pen));
        return pressures;
    }

    CSelectStateView* SelectView() const {
        CAnalysisFrame* window = Frame(m_kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        return page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
    }
    CWnd* Control(int id) const { return SelectView() ? SelectView()->GetDlgItem(id) : nullptr; }
    void Click(int id) { NWizardControlSteps::ClickControl(Control(id), id); }
    // Replaces the control's text by typing and moves the focus on, as the operator would.
    void Type(int id, const std::string& text, int nextId) {
        NWizardControlSteps::TypeInControl(Control(id), id, Text(text).Value(), Control(nextId));
    }
    void ClickWizardButton(int button) { NWizardControlSteps::ClickWizardButton(Wizard(m_kind), button); }
    std::shared_ptr<CHgPoroSamplesData> Samples() const { return Wizard(m_kind).GetType().GetSamplesData(); }

    // The unit's analysis window of the kind, opened from the unit's menu on its selection page.
    void OpenWindow(int kind) {
        m_kind = kind;
        Command(kind == kLowPressureKind ? kLowPressureCommand : kHighPressureCommand);
        ASSERT_NE(Frame(kind), nullptr);
        ASSERT_EQ(Wizard(kind).GetCurrentStateId(), CAnalysisWizard::kSelectState);
    }
    // A row's Browse, the sample chosen in the system file dialog.
    void ChooseSample(UINT row, const std::string& name) {
        files.Choose({Local(SampleSpec(name))});
        Click(CAnalysisSamplesSubEditor::kBrowseButton + static_cast<int>(row));
        ASSERT_TRUE(Samples()->GetSlotFile(row) == SampleSpec(name)) << name;
    }
    // A low-pressure row: the sample, the penetrometer through the combo's browse entry, the
    // assembly and sample masses typed.
    void ChooseLowPressureRow(UINT row, const std::string& name, const std::string& assemblyMass,
                              const std::string& sampleMass) {
        ASSERT_NO_FATAL_FAILURE(ChooseSample(row, name));
        const int r = static_cast<int>(row);
        files.Choose({Local(PenSpec())});
        ASSERT_NE(Control(CLPSelectSamplesSubEditor::kPenCombo + r), nullptr);
        Control(CLPSelectSamplesSubEditor::kPenCombo + r)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
        ASSERT_NE(Samples()->GetT2Sample(row)->GetPenetrometerProp(), nullptr);
        Type(CLPSelectSamplesSubEditor::kAssemblyMass + r, assemblyMass,
             CLPSelectSamplesSubEditor::kSampleMass + r);
        Type(CLPSelectSamplesSubEditor::kSampleMass + r, sampleMass,
             CLPSelectSamplesSubEditor::kAssemblyMass + r);
    }
    // A high-pressure row: the sample, the assembly mass typed.
    void ChooseHighPressureRow(UINT row, const std::string& name, const std::string& assemblyMass) {
        ASSERT_NO_FATAL_FAILURE(ChooseSample(row, name));
        const int r = static_cast<int>(row);
        Type(CHPSelectSamplesSubEditor::kAssemblyMass + r, assemblyMass,
             CHPSelectSamplesSubEditor::kSampleMass + r);
    }
    // Start; the run to its end (the review), each step of the fake clock calling step.
    void RunToReview(const std::function<void()>& step = {}) {
        ClickWizardButton(kStartButton);
        ASSERT_EQ(Wizard(m_kind).GetCurrentStateId(), CAnalysisWizard::kRunState);
        const int kind = m_kind;
        ASSERT_TRUE(
            RunUntil([kind] { return Wizard(kind).GetCurrentStateId() == CAnalysisWizard::kReviewState; },
                     kRunLimitMs, step))
            << "the run did not end";
    }

    // Every status panel of the unit: its status and instrument windows' panes and the panel of
    // each analysis window open.
    static std::vector<CStatusView*> UnitPanels() {
        std::vector<CStatusView*> panels;
        for (const auto& controller : Unit()->GetControllers()) {
            if (auto* frame = dynamic_cast<CInstrumentSimpleFrame*>(controller->GetFrame())) {
                for (int pane = 0; pane < 3; ++pane) {
                    if (auto* panel = dynamic_cast<CStatusView*>(frame->GetPaneWindow(pane)))
                        panels.push_back(panel);
                }
            }
            auto* analysis = dynamic_cast<CAnalysisController*>(controller.get());
            CAnalysisFrame* window = analysis ? analysis->GetAnalysisFrame() : nullptr;
            if (window && window->GetStatusPanel())
                panels.push_back(window->GetStatusPanel());
        }
        return panels;
    }

    std::vector<CReportFrame*> ReportFrames() const {
        return NUiSteps::WindowsOfKind<CReportFrame>(frame->GetAuxiliaryWindows());
    }
    std::vector<CReportFrame*> ReportsTitled(const CStr& title) const {
        std::vector<CReportFrame*> found;
        for (CReportFrame* report : ReportFrames()) {
            if (report->GetModel() && report->GetModel()->GetTitle() == title)
                found.push_back(report);
        }
        return found;
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
    // The analysis window the helpers drive.
    int m_kind = kLowPressureKind;
};

} // namespace NEndToEnd
