// What the operator chooses on an analysis window's first step lasts until Start or Cancel,
// whatever step of the window is looked at meanwhile: the choices are clicked and typed, the Step
// list is set to each of the unit's pages and back, and the form still shows the choices, which
// the run then uses. Looking at another step stores nothing in the wizard: Cancel still drops it.
#include "../ListPickSteps.h"
#include "../OperatorSupport.h"
#include "AnalysisRunRig.h"

#include "forms/lists/MMComboBoxField.h"
#include "forms/wizard/WizardHeaderViewBase.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateScr.h"
#include "platform/runtime/TextCodec.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "sample/info/T2SampleInfo.h"
#include "scripts/record/ScrScriptT410.h"
#include "tests/runs/service/ScriptRecords.h"

#include <optional>

namespace NEndToEnd {
namespace {

using HP = CHPSelectSamplesSubEditor;
using LP = CLPSelectSamplesSubEditor;
using PenCalIds = CSelectPenCalSubEditor;

// The kind is how Frame, Controller and FormOf find the calibration window; the command number
// below is what opens it, in place of the OpenWindow call the other tests use.
constexpr int kPenCalKind = 4;
constexpr int kPenCalCommand = 42;
constexpr int kTextField = CAnalysisSamplesSubEditor::kTextField;
// The order counts: a name's index is the window row it is chosen in, and later the index by which
// Samples() gives it back, so "first.SMP" is row 0 and sample 0.
const std::vector<std::string> kBoth = {"first.SMP", "second.SMP"};

class CYesToEverything : public NRunsTest::CScriptedAnswers {
public:
    CYesToEverything() : NRunsTest::CScriptedAnswers({UMK_YES_NO}) {}
};

class ChoicesLastEndToEndTest : public CAnalysisRunRig {
protected:
    // A sample measured at low pressure, ready for its high-pressure run.
    static void MakeMeasuredSample(const std::string& name) {
        ASSERT_NO_FATAL_FAILURE(MakeRunSample(name));
        // MakeRunSample has to come first, as it makes the sample opened here. The handle is a
        // local, so this exclusive hold ends with the function, before a test chooses the same
        // sample in a window.
        auto sample = CreateT2Sample(SampleSpec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(sample);
        // The status is set on the open sample and reaches the file through the write that
        // follows; without the write the window would find the sample as MakeRunSample left it.
        sample->SetStatus(SAMPLE_LOW_PRESSURE_DATA);
        ASSERT_TRUE(sample->WriteToFile(CFileSpec::NullSpec()));
    }

    // The window's form of the kind, whichever wizard it belongs to.
    CSelectStateView* FormOf(int kind) const {
        // Null comes back when there is no window, no current page, or a page whose state view is
        // not a selection form. LookAtEveryStepAndBack relies on the last case to tell a unit's
        // page from the first step. The form is looked up anew on each call, so no pointer to it
        // is kept across a change of step.
        CAnalysisFrame* window = Frame(kind);
        CWizzardView* page = window ? window->GetCurrentPageView() : nullptr;
        return page ? dynamic_cast<CSelectStateView*>(page->GetStateView()) : nullptr;
    }
    CWnd* ControlOf(int kind, int id) const { return FormOf(kind) ? FormOf(kind)->GetDlgItem(id) : nullptr; }
    std::string TextOf(int kind, int id) const {
        CWnd* control = ControlOf(kind, id);
        return control ? NPlatform::Utf16ToUtf8(control->GetWindowText()) : std::string("(no control)");
    }
    // Without a form the answer is 2, which is neither clear (0) nor checked (1), so a comparison
    // with either state fails instead of passing by accident.
    UINT Checked(int kind, int id) const { return FormOf(kind) ? FormOf(kind)->IsDlgButtonChecked(id) : 2u; }
    // The number a field shows; -1 when it shows none.
    double Number(int kind, int id) const {
        // std::stod reads the number at the start of the text and ignores what follows it, and
        // throws when there is none. The values the tests expect are positive, so -1 cannot match
        // one.
        try {
            return std::stod(TextOf(kind, id));
        } catch (const std::exception&) {
            return -1;
        }
    }

    // The Step list set to every one of the unit's pages in turn, each time back to the first
    // step, each through a click in the list; check runs on the form shown again.
    void LookAtEveryStepAndBack(int kind, const std::function<void()>& check) {
        CAnalysisFrame* window = Frame(kind);
        ASSERT_NE(window, nullptr);
        CWizardHeaderViewBase* header = window->GetStepHeader();
        ASSERT_NE(header, nullptr);
        // Each id is a string resource: its text is both the entry picked in the list and the
        // trace shown on a failure.
        for (UINT page : {CAnalysisFrame::kIdsLogPage, CAnalysisFrame::kIdsSchematicPage,
                          CAnalysisFrame::kIdsStatusPage}) {
            SCOPED_TRACE(CStr(page).GetNarrow());
            ASSERT_NO_FATAL_FAILURE(NListPickSteps::PickFromList(header->GetStepCombo(), CStr(page)));
            // This proves that the form really went away. If the pick had no effect, the check
            // below would pass on a form that was never left.
            ASSERT_EQ(FormOf(kind), nullptr) << "the step shows the unit's page";
            ASSERT_NO_FATAL_FAILURE(
                NListPickSteps::PickFromList(header->GetStepCombo(), CStr(CAnalysisFrame::kIdsWizardPage)));
            ASSERT_NE(FormOf(kind), nullptr) << "the first step is shown again";
            // Runs three times, once per page, on the same choices, so a check must read the form
            // and not change it.
            check();
        }
    }

    static CDemoPhysicalT300* Demo() {
        // Either cast gives null when the unit was not started on the simulated instrument.
        auto* startup = dynamic_cast<CInstInitT300*>(Unit()->GetStartupObject());
        return startup ? dynamic_cast<CDemoPhysicalT300*>(startup->GetPhysical()) : nullptr;
    }
    // The atmospheric pressure and the offset option of the high-pressure script the unit took.
    static std::optional<std::pair<float, DWORD>> HighPressureValuesSent() {
        // Takes the first matching record: a float pressure in bytes 0 to 3 and a DWORD option in
        // bytes 4 to 7. A record shorter than 8 bytes is passed over. No match gives nullopt,
        // which lets a test poll this until the script arrives.
        for (const auto& record : NServiceTest::RecordsOf(Demo()->GetScriptEnd(5).GetLastScript())) {
            if (record.type == CScrScriptT410::kHPValues && record.payload.size() >= 8)
                return std::make_pair(NRecordBytes::Load<float>(record.payload.data()),
                                      NRecordBytes::Load<DWORD>(record.payload.data() + 4));
        }
        return std::nullopt;
    }

    // A fixture member, so it exists before the test body starts the program and until after the
    // body ends.
    CYesToEverything answers;
};

// The run mode, the offset box, the atmospheric pressure, the masses and a sample's text.
TEST_F(ChoicesLastEndToEndTest, TheHighPressureChoicesLastUntilStartAndTheRunUsesThem) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    for (const std::string& name : kBoth)
        ASSERT_NO_FATAL_FAILURE(MakeMeasuredSample(name));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    const int k = kHighPressureKind;
    for (UINT row = 0; row < kBoth.size(); ++row)
        ASSERT_NO_FATAL_FAILURE(ChooseSample(row, kBoth[row]));
    // A reference into the wizard, so the later reads see what is stored at that moment, both
    // before and after Start.
    CAnalysisWizardType& type = Wizard(k).GetType();
    ASSERT_EQ(Checked(k, HP::kRunModeFirst), 1u) << "a fresh wizard offers two samples";
    // The box's first state is read, not assumed, and the test expects its opposite: 0 becomes 1,
    // and 1 becomes 0.
    const UINT offsetBefore = Checked(k, HP::kXdcrOffsetCheck);
    // Rules out the 2 that Checked gives without a form; 1 - 2 would wrap round in unsigned
    // arithmetic.
    ASSERT_LE(offsetBefore, 1u);
    const WORD storedOffset = type.GetOptionFlag();

    Click(HP::kRunModeFirst + 1);
    Click(HP::kXdcrOffsetCheck);
    // The numbers typed here and below are exact in binary (14.25 is 57/4), so they can be
    // compared exactly, even after the pressure has passed through the script's float.
    Type(HP::kAtmosphere, "14.25", HP::kAssemblyMass);
    Type(HP::kAssemblyMass, "150.5", HP::kAssemblyMass + 1);
    Type(HP::kAssemblyMass + 1, "151.25", kTextField);
    Type(kTextField, "Kept by the port", HP::kAssemblyMass);
    ASSERT_EQ(Checked(k, HP::kRunModeFirst + 1), 1u);
    ASSERT_EQ(Checked(k, HP::kXdcrOffsetCheck), 1 - offsetBefore);

    LookAtEveryStepAndBack(k, [&] {
        EXPECT_EQ(Checked(k, HP::kRunModeFirst), 0u);
        EXPECT_EQ(Checked(k, HP::kRunModeFirst + 1), 1u) << "the run mode chosen";
        EXPECT_EQ(Checked(k, HP::kXdcrOffsetCheck), 1 - offsetBefore) << "the offset box as clicked";
        EXPECT_DOUBLE_EQ(Number(k, HP::kAtmosphere), 14.25);
        EXPECT_DOUBLE_EQ(Number(k, HP::kAssemblyMass), 150.5);
        EXPECT_DOUBLE_EQ(Number(k, HP::kAssemblyMass + 1), 151.25);
        EXPECT_EQ(TextOf(k, kTextField), "Kept by the port");
        // The form shows the second radio button while the wizard still holds mode 0, so the
        // choice is kept outside the wizard's stored data.
        EXPECT_EQ(type.GetRunMode(), 0) << "a look at another step stores nothing";
        EXPECT_EQ(type.GetOptionFlag(), storedOffset);
    });
    Snapshot(*Frame(k), "e2e_hp_choices_after_steps.png");

    // Start is the step that stores the choices: radio button kRunModeFirst + 1 becomes run mode
    // 1, and the mass fields go to samples 0 and 1 in row order.
    ClickWizardButton(kStartButton);
    ASSERT_EQ(Wizard(k).GetCurrentStateId(), CAnalysisWizard::kRunState) << "the run did not start";
    EXPECT_EQ(type.GetRunMode(), 1);
    EXPECT_EQ(type.GetOptionFlag(), 1 - offsetBefore);
    EXPECT_DOUBLE_EQ(type.GetAtmosphericPressure().GetValue(), 14.25);
    EXPECT_DOUBLE_EQ(Samples()->GetT2Sample(0)->GetT2SampleInfo()->GetAssemblyMass().GetValue(), 150.5);
    EXPECT_DOUBLE_EQ(Samples()->GetT2Sample(1)->GetT2SampleInfo()->GetAssemblyMass().GetValue(), 151.25);
    EXPECT_EQ(Samples()->GetT2Sample(0)->GetText(), Text("Kept by the port"));
    // The script goes out some time after Start, so the test waits up to 60,000 ms for it. The
    // assertion also guards the two reads below, which dereference the optional.
    ASSERT_TRUE(RunUntil([] { return HighPressureValuesSent().has_value(); }, 60'000))
        << "the unit took no high-pressure script";
    EXPECT_FLOAT_EQ(HighPressureValuesSent()->first, 14.25f);
    EXPECT_EQ(HighPressureValuesSent()->second, 1 - offsetBefore) << "the run sets the offset as chosen";
}

// Cancel ends the choices: the window opened again starts from the stored run mode and the
// program settings.
TEST_F(ChoicesLastEndToEndTest, TheHighPressureChoicesGoWithCancel) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    for (const std::string& name : kBoth)
        ASSERT_NO_FATAL_FAILURE(MakeMeasuredSample(name));
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    const int k = kHighPressureKind;
    ASSERT_NO_FATAL_FAILURE(ChooseSample(0, kBoth[0]));
    const UINT offsetBefore = Checked(k, HP::kXdcrOffsetCheck);
    // The third mode differs from the first one, which a fresh window shows, so a choice that
    // outlived Cancel would be seen.
    Click(HP::kRunModeFirst + 2);
    Click(HP::kXdcrOffsetCheck);
    // Shows that the choice was still there just before Cancel, so its absence afterwards is due
    // to Cancel and not to the change of step.
    LookAtEveryStepAndBack(k, [&] { EXPECT_EQ(Checked(k, HP::kRunModeFirst + 2), 1u); });
    ClickWizardButton(kCancelButton);
    ASSERT_FALSE(Wizard(k).IsActive());

    ASSERT_NO_FATAL_FAILURE(OpenWindow(kHighPressureKind));
    EXPECT_EQ(Checked(k, HP::kRunModeFirst), 1u);
    // The value was read from the first window before the click, so the flipped box must have gone
    // back.
    EXPECT_EQ(Checked(k, HP::kXdcrOffsetCheck), offsetBefore);
    ClickWizardButton(kCancelButton);
}

// The low-pressure rows: a penetrometer's assembly mass and the sample mass typed.
TEST_F(ChoicesLastEndToEndTest, TheLowPressureMassesLastUntilStart) {
    ASSERT_TRUE(Start("T430")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakeRunSample(kBoth[0]));
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    ASSERT_NO_FATAL_FAILURE(OpenWindow(kLowPressureKind));
    const int k = kLowPressureKind;
    ASSERT_NO_FATAL_FAILURE(ChooseLowPressureRow(0, kBoth[0], "144.75", "1.5"));

    LookAtEveryStepAndBack(k, [&] {
        EXPECT_DOUBLE_EQ(Number(k, LP::kAssemblyMass), 144.75);
        EXPECT_DOUBLE_EQ(Number(k, LP::kSampleMass), 1.5);
        EXPECT_EQ(TextOf(k, LP::kPenCombo), "Pen 5cc");
    });

    ClickWizardButton(kStartButton);
    ASSERT_EQ(Wizard(k).GetCurrentStateId(), CAnalysisWizard::kRunState) << "the run did not start";
    const std::shared_ptr<CT2Sample> sample = Samples()->GetT2Sample(0);
    ASSERT_TRUE(sample);
    // In a low-pressure run the assembly mass belongs to the sample's penetrometer, while the
    // high-pressure test finds it in the sample's info.
    EXPECT_DOUBLE_EQ(sample->GetPenetrometerProp()->m_assemblyMass.GetValue(), 144.75);
    EXPECT_DOUBLE_EQ(sample->GetT2SampleInfo()->GetMasses().sampleMass.GetValue(), 1.5);
}

// The penetrometer calibration's page: the assembly mass and the fixed density chosen and typed.
TEST_F(ChoicesLastEndToEndTest, ThePenetrometerCalibrationChoicesLastUntilStart) {
    ASSERT_TRUE(Start("T410")) << "the program or its unit did not start";
    ASSERT_NO_FATAL_FAILURE(MakePenetrometer());
    Command(kPenCalCommand);
    const int k = kPenCalKind;
    ASSERT_NE(FormOf(k), nullptr);
    // A cast to a reference throws if the window has another wizard, which fails the test at this
    // point.
    auto& wizard = dynamic_cast<CPenCalWizard&>(Controller(k)->GetWizard());
    // The file is lined up before the key is sent, because End moves the combo to its last entry
    // and the choice of a file follows from that. HasPortFile below confirms that port 0 received
    // it.
    files.Choose({Local(PenSpec())});
    ASSERT_NE(ControlOf(k, PenCalIds::kCombo), nullptr);
    ControlOf(k, PenCalIds::kCombo)->SetFocus();
    NPlatform::ProcessUiEvents();
    NPlatform::SimulateKey(VK_END);
    Settle();
    ASSERT_TRUE(wizard.GetPenCalData()->HasPortFile(0));
    // The test picks whichever density radio button is not set, so the click is a real change:
    // with fixed set it takes the table, otherwise fixed. A density is typed, and later checked,
    // just in the fixed case.
    const UINT fixedBefore = Checked(k, PenCalIds::kFixedRadio);
    const int densityRadio = fixedBefore ? PenCalIds::kTableRadio : PenCalIds::kFixedRadio;
    NWizardControlSteps::ClickControl(ControlOf(k, densityRadio), densityRadio);
    if (densityRadio == PenCalIds::kFixedRadio)
        NWizardControlSteps::TypeInControl(ControlOf(k, PenCalIds::kFixedDensity), PenCalIds::kFixedDensity,
                                           u"13.25", ControlOf(k, PenCalIds::kAssembly));
    NWizardControlSteps::TypeInControl(ControlOf(k, PenCalIds::kAssembly), PenCalIds::kAssembly, u"52.5",
                                       ControlOf(k, PenCalIds::kCombo));

    LookAtEveryStepAndBack(k, [&] {
        EXPECT_EQ(Checked(k, densityRadio), 1u) << "the density chosen";
        if (densityRadio == PenCalIds::kFixedRadio)
            EXPECT_DOUBLE_EQ(Number(k, PenCalIds::kFixedDensity), 13.25);
        EXPECT_DOUBLE_EQ(Number(k, PenCalIds::kAssembly), 52.5);
        // Button 0 is the Start that is clicked after the looks; it must not have been disabled by
        // leaving the page and coming back.
        EXPECT_EQ(wizard.GetButtonEnabled(0), 1) << "Start is offered as before";
    });

    ASSERT_NO_FATAL_FAILURE(NRunsTest::ClickWizardButton(wizard, 0));
    ASSERT_EQ(wizard.GetCurrentStateId(), CPenCalWizard::kRunState) << "the calibration did not start";
    const CPenCalWizardData& data = *wizard.GetPenCalData();
    EXPECT_DOUBLE_EQ(data.m_assemblyMass[0].GetValue(), 52.5);
    EXPECT_EQ(data.m_densityType, densityRadio == PenCalIds::kFixedRadio ? CPenCalWizardData::kFixedDensity
                                                                         : CPenCalWizardData::kTableDensity);
    if (densityRadio == PenCalIds::kFixedRadio)
        EXPECT_DOUBLE_EQ(data.m_density.GetValue(), 13.25);
}

} // namespace
} // namespace NEndToEnd
