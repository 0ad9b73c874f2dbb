// The penetrometer calibration in the running program, driven as the operator drives it: the
// unit's menu command opens the window, the penetrometer files are picked through the combos'
// browse entries (the system file dialog answered by the test), the masses typed, Start runs the
// calibration on the simulated unit, the filled masses typed on the results page give the volumes,
// and Store writes them into the penetrometer files; a second calibration stores the mean of its
// two passes.
#include "../OperatorSupport.h"
#include "../pencal/PenCalProgramRig.h"
#include "RunningProgram.h"

#include "app/instlog/InstLogView.h"
#include "forms/editors/Container.h"
#include "forms/fields/MMButtonField.h"
#include "forms/files/FileSelectComboField.h"
#include "forms/files/FileTypeTable.h"
#include "forms/lists/MMListBoxField.h"
#include "forms/views/MMPostErrorDlg.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/windows/StatusView.h"
#include "link/RecordBytes.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateOper.h"
#include "platform/window/FileDialog.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "runs/select/SelectPenCalState.h"
#include "runs/select/SelectStateView.h"
#include "sample/conditions/MercuryProperties.h"
#include "sample/conditions/T2AnalysisCond.h"
#include "sample/conditions/editors/CondFileCombo.h"
#include "sample/document/T2Sample.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "tests/app/MenuBarSupport.h"
#include "tests/core/CatalogueTestSupport.h"

#include <boost/format.hpp>

#include <algorithm>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using NEndToEnd::CRunningProgram;
using Ids = CSelectPenCalSubEditor;

using NPenCalProgramTest::Ascii;
using NPenCalProgramTest::kPenCalMenuCommand;
using NPenCalProgramTest::kPenCalRunLimitMs;
using NPenCalProgramTest::kPenCalWindowKind;
using NPenCalProgramTest::kPenFileKind;
using NPenCalProgramTest::kPenFolder;
using NPenCalProgramTest::LocalPath;
using CScriptedAnswers = NPenCalProgramTest::COperatorBoxes;

constexpr int kLowPressureCommand = 30;
constexpr int kLowPressureReferenceCommand = 40;

class PenCalEndToEndTest : public CRunningProgram {
protected:
    static CFileSpec PenSpec(const std::string& stem) {
        const CStr mask = FindFileDescriptorByKind(kPenFileKind).mask;
        return FileIn(kPenFolder, stem + CFileSpec(mask).GetExtension().GetNarrow());
    }
    void MakePenetrometer(const std::string& stem, double volume, double assemblyMass = 30) {
        MakePenetrometerFile(PenSpec(stem), [&](CT2PenetrometerProp& pen) {
            pen.m_name = Ascii(stem);
            pen.m_penVolume.SetValue(volume);
            pen.m_assemblyMass.SetValue(assemblyMass);
        });
    }
    struct SPen {
        double volume = -1;
        double mass = -1;
        CStr label;
    };
    static SPen ReadPen(const std::string& stem) {
        CT2PenetrometerProp pen(&GetFileSubsystem()->GetCatalogue(), PenSpec(stem), HUB_READ);
        if (!pen.IsBound())
            return {};
        return {pen.m_penVolume.GetValue(), pen.m_assemblyMass.GetValue(), pen.GetText()};
    }
    // The default sample's mercury: the fixed density of 13.5.
    static void UseFixedDensityByDefault() {
        auto* sample = dynamic_cast<CT2DefaultSample*>(GetFileSubsystem()->GetDefaultObject(0));
        ASSERT_NE(sample, nullptr) << "the program has its default sample";
        CT2AnalysisCond* conditions = sample->GetAnalysisCond();
        ASSERT_NE(conditions, nullptr);
        ASSERT_TRUE(conditions->m_mercury);
        conditions->m_mercury->m_densitySource = DENSITY_FIXED;
        conditions->m_mercury->m_density.SetValue(13.5);
    }

    static CPenCalWizard& PenCal() {
        return dynamic_cast<CPenCalWizard&>(Controller(kPenCalWindowKind)->GetWizard());
    }
    CSelectStateView* FormView() const {
        CAnalysisFrame* window = Frame(kPenCalWindowKind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        return page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
    }
    Ids* Form() const { return FormView() ? dynamic_cast<Ids*>(FormView()->GetSubEditor()) : nullptr; }
    CWnd* Control(int id) const { return FormView() ? FormView()->GetDlgItem(id) : nullptr; }
    bool Enabled(int id) const { return Control(id) && Control(id)->IsWindowEnabled(); }
    CStr TextOf(int id) const { return Control(id) ? CStr(Control(id)->GetWindowText()) : CStr(); }
    void Type(int id, const std::string& text) {
        ASSERT_NE(Control(id), nullptr) << id;
        NRunsTest::TypeOver(*Control(id), Ascii(text), Control(Ids::kCombo));
    }
    // The combo's browse entry, picked with End, and the file chosen in the system's dialog.
    void ChoosePenetrometer(int port, const std::string& stem) {
        SCOPED_TRACE(stem);
        files.Choose({LocalPath(PenSpec(stem))});
        ASSERT_NE(Control(Ids::kCombo + port), nullptr);
        Control(Ids::kCombo + port)->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        Settle();
        ASSERT_TRUE(PenCal().GetPenCalData()->HasPortFile(static_cast<UINT>(port)));
    }
    void ClickWizardButton(int button) {
        ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(PenCal(), button));
        Settle();
    }
    // The selection of both rows and Start; the run on the unit to the results page.
    // The program on a T410 unit, with penetrometer files Pen A (5 mL) and Pen B (6 mL) and a fixed
    // mercury density.
    void StartWithTwoPenetrometers(const std::string& settings = {}) {
        ASSERT_TRUE(Start("T410", settings)) << "the program or its unit did not start";
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer("Pen A", 5.0));
        ASSERT_NO_FATAL_FAILURE(MakePenetrometer("Pen B", 6.0));
        ASSERT_NO_FATAL_FAILURE(UseFixedDensityByDefault());
    }
    // The penetrometer files of ports 1 and 2 (none: the ones chosen already) and their assembly
    // masses, 50 and 60 g.
    void SelectPorts(const char* first = nullptr, const char* second = nullptr) {
        if (first)
            ChoosePenetrometer(0, first);
        if (second)
            ChoosePenetrometer(1, second);
        Type(Ids::kAssembly, "50");
        Type(Ids::kAssembly + 1, "60");
    }
    void RunPass(bool chooseFiles, const std::function<void()>& whileRunning = {}) {
        if (chooseFiles)
            SelectPorts("Pen A", "Pen B");
        else
            SelectPorts();
        ASSERT_EQ(PenCal().GetButtonEnabled(0), 1);
        ClickWizardButton(0);
        ASSERT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kRunState);
        bool seen = false;
        ASSERT_TRUE(RunUntil([] { return PenCal().GetCurrentStateId() == CPenCalWizard::kResultsState; },
                             kPenCalRunLimitMs,
                             [&] {
                                 if (seen || !whileRunning || Unit()->GetConfig()->IsLPBusy() == false)
                                     return;
                                 seen = true;
                                 whileRunning();
                             }))
            << "the calibration did not end";
        Settle();
    }
    CStr Statistics(double mean, double deviation) const {
        return CStr(FormatFromResource(30065) % DPenVolume(mean).FormatForEdit() %
                    DPenVolume(deviation).FormatForEdit() % DPenVolume().GetUnitsLabel());
    }

    NPlatform::CScriptedFileDialogRunner files;
    NPlatform::CScopedFileDialogRunner filesScope{files};
};

TEST_F(PenCalEndToEndTest, ACalibrationFromTheMenuToThePenetrometerFiles) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPenetrometers());
    const bool runOnceBefore = IsRunOnceActive();
    CScriptedAnswers answers;

    // The unit's command opens the calibration on its selection page with the default density.
    Command(kPenCalMenuCommand);
    CAnalysisFrame* window = Frame(kPenCalWindowKind);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kSelectState);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(Form()->GetPortCount(), 2u);
    const DAssemblyMass one(1.0);
    EXPECT_EQ(TextOf(Ids::kHint),
              CStr(FormatFromResource(30068) % one.FormatForEdit() % one.GetUnitsLabel()));
    EXPECT_EQ(FormView()->IsDlgButtonChecked(Ids::kFixedRadio), 1u);
    EXPECT_EQ(TextOf(Ids::kFixedDensity), DHgDensity(13.5).FormatForEdit());
    EXPECT_TRUE(Enabled(Ids::kFixedDensity));
    EXPECT_EQ(PenCal().GetButtonEnabled(0), 0);

    ChoosePenetrometer(0, "Pen A");
    ChoosePenetrometer(1, "Pen B");
    Type(Ids::kAssembly, "50");
    Type(Ids::kAssembly + 1, "1");
    EXPECT_EQ(PenCal().GetButtonEnabled(0), 0) << "row 2 has a file and no assembly mass";
    Snapshot(*window, "e2e_pencal_selection.png");

    // While the calibration runs, the status page shows the penetrometers on their ports and the
    // low-pressure analyses are not offered.
    RunPass(false, [&] {
        EXPECT_TRUE(PenCal().IsRunning());
        CStatusView* panel = window->GetStatusPanel();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetColumn(0).portTexts[0], PenCal().GetPenCalData()->m_text[0]);
        EXPECT_EQ(panel->GetColumn(0).portTexts[1], PenCal().GetPenCalData()->m_text[1]);
        EXPECT_FALSE(panel->GetColumn(0).portTexts[0].IsEmpty());
        // The panel shows what the unit reports: the calibration runs (not idle), and the
        // penetrometers' volumes are in millilitres, there being no sample to divide by.
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        auto* demo = startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
        ASSERT_NE(demo, nullptr);
        const auto unitState = [demo] {
            return NRecordBytes::Load<DWORD>(demo->GetOperationEnd().GetStatusRecord() +
                                             CSimulateOper::kLPState);
        };
        ASSERT_TRUE(RunUntil([&] { return unitState() != 0; }, 10'000)) << "the script sets the unit's state";
        Advance(1500);
        const DWORD lpState = unitState();
        EXPECT_NE(lpState, 0u) << "the unit is not idle";
        EXPECT_EQ(panel->GetColumn(0).state, CStatusView::GetStateText(lpState));
        EXPECT_NE(panel->GetColumn(0).state, CStatusView::GetStateText(0));
        EXPECT_FALSE(CStatusView::IsPerGram(panel->GetColumn(0)));
        std::filesystem::create_directories("/tmp/hgtools/shots");
        Snapshot(*window, "/tmp/hgtools/shots/panel_pencal_run.png");
        Snapshot(*window, "e2e_pencal_running.png");
        for (int offset : {kLowPressureCommand, kLowPressureReferenceCommand}) {
            Command(offset);
            EXPECT_EQ(Frame(offset == kLowPressureCommand ? 0 : 1), nullptr);
        }
        EXPECT_TRUE(answers.Saw(CStr(CInstrumentControllerBase::kIdsUnavailable)));
    });
    EXPECT_EQ(PenCal().GetPenCalData()->m_passes, 1);

    // The end of the run is in the unit's event log, naming the unit.
    window->ShowPage(CAnalysisFrame::kLogPage);
    Settle();
    auto* log = dynamic_cast<CInstLogView*>(window->GetInstrumentPageView());
    ASSERT_NE(log, nullptr);
    ASSERT_NE(log->GetList(), nullptr);
    const std::u16string done = CStr(FormatFromResource(30061) % Unit()->GetUnitName()).Value();
    bool listed = false;
    for (int i = 0; i < log->GetList()->GetCount(); ++i)
        listed = listed || log->GetList()->CListBox::GetText(i).find(done) != std::u16string::npos;
    EXPECT_TRUE(listed);
    window->ShowPage(CAnalysisFrame::kWizardPage);
    Settle();

    // The results page: the filled masses give the volumes.
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(TextOf(Ids::kHint),
              CStr(FormatFromResource(30069) % one.FormatForEdit() % one.GetUnitsLabel()));
    Type(Ids::kFilled, "77");
    Type(Ids::kFilled + 1, "87");
    EXPECT_EQ(TextOf(Ids::kStatistics), Statistics(27 / 13.5, 0));
    EXPECT_EQ(TextOf(Ids::kStatistics + 1), Statistics(27 / 13.5, 0));
    EXPECT_EQ(PenCal().GetButtonEnabled(1), 1);
    Snapshot(*window, "e2e_pencal_results.png");

    ClickWizardButton(1);
    EXPECT_TRUE(answers.Saw(CStr(30066)));
    EXPECT_NEAR(ReadPen("Pen A").volume, 2.0, 1e-12);
    EXPECT_NEAR(ReadPen("Pen B").volume, 2.0, 1e-12);
    EXPECT_EQ(ReadPen("Pen A").mass, 50);
    EXPECT_EQ(ReadPen("Pen B").mass, 60);
    Settle();
    EXPECT_EQ(Frame(kPenCalWindowKind), nullptr) << "the window closed";
    EXPECT_FALSE(PenCal().IsActive());
    EXPECT_FALSE(Unit()->GetConfig()->IsLPBusy());
    EXPECT_EQ(IsRunOnceActive(), runOnceBefore);
}

TEST_F(PenCalEndToEndTest, ASecondPassStoresTheMeanOfBoth) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPenetrometers());
    CScriptedAnswers answers;

    Command(kPenCalMenuCommand);
    CAnalysisFrame* window = Frame(kPenCalWindowKind);
    ASSERT_NE(window, nullptr);
    RunPass(true);
    Type(Ids::kFilled, "77");
    Type(Ids::kFilled + 1, "87");
    // Again: a new selection, the same files, the masses once more, another run.
    ClickWizardButton(0);
    ASSERT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kSelectState);
    EXPECT_TRUE(PenCal().GetPenCalData()->HasPortFile(0));
    EXPECT_EQ(FormView()->IsDlgButtonChecked(Ids::kFixedRadio), 1u);
    RunPass(false);
    EXPECT_EQ(PenCal().GetPenCalData()->m_passes, 2);
    Type(Ids::kFilled, "80.375");
    Type(Ids::kFilled + 1, "87");
    const double second = 30.375 / 13.5;
    EXPECT_EQ(TextOf(Ids::kStatistics), Statistics((2.0 + second) / 2, (second - 2.0) / 2));
    Snapshot(*window, "e2e_pencal_second_pass.png");

    // Ending now asks; No keeps the window and its passes.
    answers.answers = {1};
    ClickWizardButton(3);
    EXPECT_TRUE(answers.Saw(CStr(30067)));
    EXPECT_EQ(Frame(kPenCalWindowKind), window);
    EXPECT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kResultsState);

    ClickWizardButton(1);
    EXPECT_NEAR(ReadPen("Pen A").volume, (2.0 + second) / 2, 1e-12);
    EXPECT_NEAR(ReadPen("Pen B").volume, 2.0, 1e-12);
    EXPECT_FALSE(PenCal().IsActive());
}

TEST_F(PenCalEndToEndTest, TheCombosListThePenetrometerFilesOfTheFolder) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    // One file written through the program, one put into the folder by copying it, as files
    // brought from another computer arrive.
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer("Pen A", 5.0));
    std::filesystem::copy_file(PenSpec("Pen A").GetLocalPath(), PenSpec("Pen C").GetLocalPath());
    Command(kPenCalMenuCommand);
    ASSERT_NE(Form(), nullptr);
    for (UINT port = 0; port < Form()->GetPortCount(); ++port) {
        SCOPED_TRACE(port);
        CFileSelectComboField* combo = Form()->GetCombo(port);
        ASSERT_NE(combo, nullptr);
        combo->OnDropDown();
        std::vector<CFileSpec> listed;
        for (const CStr& path : combo->GetPaths())
            if (!path.IsEmpty())
                listed.emplace_back(path);
        for (const char* stem : {"Pen A", "Pen C"})
            EXPECT_NE(std::find(listed.begin(), listed.end(), PenSpec(stem)), listed.end()) << stem;
    }
    ClickWizardButton(3);
}

} // namespace

// A unit whose settings mark a low-pressure port not ready: Start shows the port warning and the
// calibration does not start.
TEST_F(PenCalEndToEndTest, APortTheUnitReportsNotReadyKeepsTheCalibrationFromStarting) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPenetrometers("SimLPPortNotReady=2\n"));
    CScriptedAnswers answers;
    Command(kPenCalMenuCommand);
    ASSERT_NE(Form(), nullptr);
    SelectPorts("Pen A", "Pen B");
    Advance(2000);
    ASSERT_EQ(PenCal().GetButtonEnabled(0), 1);
    ClickWizardButton(0);
    EXPECT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kSelectState) << "the run did not start";
    EXPECT_EQ(PenCal().GetPenCalData()->m_passes, 0);
    CMMPostErrorDlg* warning = PenCal().GetWarningWindow();
    ASSERT_NE(warning, nullptr);
    CStr expected(30376);
    expected += CStr(u"2");
    EXPECT_EQ(warning->GetMessage(), expected);
    std::filesystem::create_directories("/tmp/hgtools/shots");
    Snapshot(*warning, "/tmp/hgtools/shots/pencal_port_not_ready.png");
    warning->SendMessage(WM_CLOSE);
    Settle();
    ClickWizardButton(3);
}

namespace {

// A penetrometer file keeps the assembly mass its last calibration stored: choosing the file
// shows that mass, and Start is offered without typing it again.
TEST_F(PenCalEndToEndTest, ChoosingAFileShowsTheAssemblyMassItHolds) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer("Pen A", 5.0, 40.5));
    Command(kPenCalMenuCommand);
    ASSERT_NE(Form(), nullptr);
    EXPECT_EQ(TextOf(Ids::kAssembly).Trim(), DAssemblyMass(1.0).FormatForEdit().Trim())
        << "before the choice";
    ChoosePenetrometer(0, "Pen A");
    EXPECT_EQ(TextOf(Ids::kAssembly).Trim(), DAssemblyMass(40.5).FormatForEdit().Trim());
    EXPECT_EQ(PenCal().GetButtonEnabled(0), 1);
    ClickWizardButton(0);
    ASSERT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kRunState);
    EXPECT_DOUBLE_EQ(PenCal().GetPenCalData()->m_assemblyMass[0].GetValue(), 40.5);
    PenCal().OnButton(2);
    Settle();
}

// One penetrometer file on two ports is refused at Start, not after the whole run at Store.
TEST_F(PenCalEndToEndTest, StartRefusesOneFileOnTwoPorts) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer("Pen A", 5.0));
    CScriptedAnswers answers;
    Command(kPenCalMenuCommand);
    ASSERT_NE(Form(), nullptr);
    SelectPorts("Pen A", "Pen A");
    ASSERT_EQ(PenCal().GetButtonEnabled(0), 1);
    ClickWizardButton(0);
    EXPECT_TRUE(answers.Saw(CStr(FormatFromResource(CPenCalWizard::kIdsSameFileAtStart) % Ascii("1, 2"))));
    EXPECT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kSelectState) << "no run started";
    EXPECT_EQ(PenCal().GetPenCalData()->m_passes, 0);
    // Port 2 on a file of its own: Start goes on.
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer("Pen B", 6.0));
    ChoosePenetrometer(1, "Pen B");
    Type(Ids::kAssembly + 1, "60");
    ClickWizardButton(0);
    EXPECT_EQ(PenCal().GetCurrentStateId(), CPenCalWizard::kRunState);
    PenCal().OnButton(2);
    Settle();
}

// While the operator reads that the volumes were stored, the page shows the volumes the files
// hold now, not the ones they held before.
TEST_F(PenCalEndToEndTest, AfterStoreThePageShowsTheVolumesStored) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPenetrometers());
    CScriptedAnswers answers;
    Command(kPenCalMenuCommand);
    ASSERT_NE(Frame(kPenCalWindowKind), nullptr);
    RunPass(true);
    EXPECT_EQ(TextOf(Ids::kVolume), CStr(FormatFromResource(30064) % DPenVolume(5.0).FormatForEdit() %
                                         DPenVolume().GetUnitsLabel()))
        << "the file's volume before Store";
    Type(Ids::kFilled, "77");
    Type(Ids::kFilled + 1, "87");
    std::vector<CStr> shown;
    answers.whileShown = [&](const CStr& text) {
        if (text == CStr(CPenCalWizard::kIdsStored))
            shown = {TextOf(Ids::kVolume), TextOf(Ids::kVolume + 1), TextOf(Ids::kStatistics)};
    };
    ClickWizardButton(1);
    answers.whileShown = nullptr;
    ASSERT_EQ(shown.size(), 3u) << "the volumes were stored";
    const CStr stored = CStr(FormatFromResource(30064) % DPenVolume(27 / 13.5).FormatForEdit() %
                             DPenVolume().GetUnitsLabel());
    EXPECT_NEAR(ReadPen("Pen A").volume, 2.0, 1e-12);
    EXPECT_EQ(shown[0], stored);
    EXPECT_EQ(shown[1], stored);
    EXPECT_EQ(shown[2], Statistics(2.0, 0));
}

// A penetrometer file made by a combo's Browse starts as a copy of the program's default one; it
// is labelled by its own name, so that the lists tell it from the others.
TEST_F(PenCalEndToEndTest, ANewFileMadeByBrowseIsLabelledByItsOwnName) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer("Pen A", 5.0));
    CScriptedAnswers answers;
    Command(kPenCalMenuCommand);
    ASSERT_NE(Form(), nullptr);
    ASSERT_FALSE(std::filesystem::exists(PenSpec("P-0042").GetLocalPath()));
    ChoosePenetrometer(1, "P-0042");
    EXPECT_TRUE(answers.Saw(CStr(FormatFromResource(1501) % PenSpec("P-0042").GetFileName())) ||
                answers.Saw(UMK_YES_NO, PenSpec("P-0042").GetFileName()))
        << "asked before the file was made";
    ASSERT_TRUE(std::filesystem::exists(PenSpec("P-0042").GetLocalPath()));
    EXPECT_EQ(ReadPen("P-0042").label, Ascii("P-0042"));
    // The lists name each file (its label beside where that says more): port 2 shows the new
    // one, and port 1's list holds it beside the file made before, the two told apart.
    const auto names = [](const CStr& entry, const char* stem) {
        return entry.Value().starts_with(Ascii(stem).Value());
    };
    EXPECT_TRUE(names(PenCal().GetPenCalData()->m_text[1], "P-0042"))
        << PenCal().GetPenCalData()->m_text[1].GetNarrow();
    CFileSelectComboField* combo = Form()->GetCombo(0);
    ASSERT_NE(combo, nullptr);
    combo->OnDropDown();
    int newOnes = 0;
    int earlierOnes = 0;
    for (int i = 0; i < combo->GetCount(); ++i) {
        newOnes += names(combo->GetItemText(i), "P-0042") ? 1 : 0;
        earlierOnes += names(combo->GetItemText(i), "Pen A") ? 1 : 0;
    }
    EXPECT_EQ(newOnes, 1);
    EXPECT_EQ(earlierOnes, 1);
    ClickWizardButton(3);
}

} // namespace

namespace {

constexpr UINT kFileOpenCommand = 1052;
constexpr int kDataFolder = 1;

class PenCalSampleWindowTest : public PenCalEndToEndTest {
protected:
    // A sample in the data folder analysed in the penetrometer of the file (status 8: still to be
    // analysed).
    void MakeSampleIn(const std::string& name, const std::string& penetrometer, WORD status) {
        std::shared_ptr<CT2Sample> sample = CreateT2Sample(FileIn(kDataFolder, name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample && sample->IsBound());
        ASSERT_TRUE(LoadSubsetFromFile(*sample->GetPenetrometerProp(), PenSpec(penetrometer)));
        sample->SetStatus(status);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }
    // File > Open of the sample: its window.
    CContainer* OpenSampleWindow(const std::string& name) {
        files.Choose({LocalPath(FileIn(kDataFolder, name))});
        EXPECT_TRUE(NMenuBarTest::ChooseMenuCommand(frame, kFileOpenCommand));
        Settle();
        CContainer* window = NMenuBarTest::ActiveContainerOf(frame);
        EXPECT_NE(window, nullptr) << name;
        return window;
    }
    static const CT2PenetrometerProp* PenetrometerOf(const CContainer* window) {
        const auto* sample = window ? dynamic_cast<const CT2Sample*>(window->GetDataObject()) : nullptr;
        return sample ? sample->GetPenetrometerProp() : nullptr;
    }
};

// Sample windows opened before a calibration: the one of a sample still to be analysed in the
// calibrated penetrometer shows the volume Store wrote (its window marked changed, to be saved);
// an analysed sample keeps the penetrometer it was measured in.
TEST_F(PenCalSampleWindowTest, AnOpenSampleWindowTakesTheStoredVolume) {
    ASSERT_NO_FATAL_FAILURE(StartWithTwoPenetrometers());
    ASSERT_NO_FATAL_FAILURE(MakeSampleIn("WAITING.SMP", "Pen A", SAMPLE_NO_DATA));
    ASSERT_NO_FATAL_FAILURE(MakeSampleIn("DONE.SMP", "Pen B", SAMPLE_HIGH_PRESSURE_DATA));
    CScriptedAnswers answers;
    CContainer* waiting = OpenSampleWindow("WAITING.SMP");
    CContainer* done = OpenSampleWindow("DONE.SMP");
    ASSERT_NE(PenetrometerOf(waiting), nullptr);
    ASSERT_NE(PenetrometerOf(done), nullptr);
    EXPECT_EQ(PenetrometerOf(waiting)->m_penVolume.GetValue(), 5.0);
    EXPECT_FALSE(waiting->IsModified());

    Command(kPenCalMenuCommand);
    ASSERT_NE(Frame(kPenCalWindowKind), nullptr);
    RunPass(true);
    Type(Ids::kFilled, "77");
    Type(Ids::kFilled + 1, "87");
    ClickWizardButton(1);
    ASSERT_TRUE(answers.Saw(CStr(CPenCalWizard::kIdsStored)));
    ASSERT_NEAR(ReadPen("Pen A").volume, 2.0, 1e-12);

    EXPECT_NEAR(PenetrometerOf(waiting)->m_penVolume.GetValue(), 2.0, 1e-12);
    EXPECT_EQ(PenetrometerOf(waiting)->m_assemblyMass.GetValue(), 50);
    EXPECT_TRUE(waiting->IsModified()) << "changed, to be saved";
    EXPECT_EQ(PenetrometerOf(done)->m_penVolume.GetValue(), 6.0) << "measured in the old volume";
    EXPECT_FALSE(done->IsModified());
}

} // namespace
