#pragma once
// A penetrometer-calibration wizard on a two-port unit, shown in a wizard frame inside a main
// window over penetrometer files in a fresh program folder, with a stand-in run monitor and the
// operator's answers to questions scripted.
#include "../OperatorSupport.h"
#include "../RunStateSupport.h"
#include "../RunsTestSupport.h"
#include "../select/SelectFixture.h"

#include "app/RunOnceEntry.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/fields/MMStaticField.h"
#include "forms/files/FileSelectComboField.h"
#include "runs/pencal/LPPenComboBrowseCreate.h"
#include "runs/pencal/PenCalWizard.h"
#include "runs/pencal/PenCalWizardData.h"
#include "runs/pencal/SelectPenCalSubEditor.h"
#include "runs/select/SelectPenCalState.h"
#include "runs/states/PenCalState.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <deque>

namespace NPenCalTest {

using NRunsTest::Text;

// The operator's answers to the questions with a choice (Yes/No, Yes/No/Cancel, OK/Cancel).
class CScriptedAnswers : public NRunsTest::CScriptedAnswers {
public:
    CScriptedAnswers() : NRunsTest::CScriptedAnswers({UMK_YES_NO, UMK_YES_NO_CANCEL, UMK_OK_CANCEL}) {}
};

class CPenCalTest : public NSelectTest::TWizardWindowTest<CPenCalWizard> {
protected:
    static constexpr int kTwoPortModel = 4;

    CPenCalTest() { config->SetModelCode(kTwoPortModel); }
    // The windows go while the operator's answers are still scripted.
    ~CPenCalTest() override { TearDownWindows(); }

    // The wizard over the unit's state file as it stands; every LP port ready.
    CPenCalWizard& Make() {
        wizard.reset();
        Settle();
        wizard = std::make_unique<CPenCalWizard>(
            unit, [this](const std::shared_ptr<CHgPoroSamplesData>&) { return monitors.Make(); });
        SetPortsReady({true, true});
        return *wizard;
    }
    void SetPortsReady(const std::vector<bool>& ready) {
        BYTE part[104] = {};
        for (std::size_t port = 0; port < ready.size(); ++port)
            part[4 * (22 + port)] = ready[port] ? 1 : 0;
        wizard->GetPortMonitor().OnManualStatusPart1(part);
    }
    // The wizard in a frame, entered on its selection page.
    void Open() {
        if (!wizard)
            Make();
        ShowWizardInFrame();
        if (HasFatalFailure())
            return;
        // A restored calibration shows its state at once; an idle one starts with its selection.
        if (wizard->IsActive())
            wizard->RefreshView();
        else
            wizard->Enter();
        Settle();
    }
    void Close() { CloseWizard(); }

    CSelectPenCalState* State() const {
        return wizard ? dynamic_cast<CSelectPenCalState*>(wizard->GetCurrentState()) : nullptr;
    }
    CPenCalState* Run() const {
        return wizard ? dynamic_cast<CPenCalState*>(wizard->GetCurrentState()) : nullptr;
    }
    CSelectPenCalSubEditor* Form() const { return State() ? State()->GetSubEditor() : nullptr; }
    CPenCalWizardData& Data() const { return *wizard->GetPenCalData(); }
    CStr TextOf(int id) const {
        CWnd* control = Control(id);
        return control ? CStr(control->GetWindowText()) : CStr();
    }

    // Replaces the control's text by typing; the focus moves on to the first combo, which is
    // always there.
    void Type(int id, const std::string& text) { TypeAndMoveOn(id, text, CSelectPenCalSubEditor::kCombo); }
    // The port's combo names the file, as after the operator picked it.
    void Choose(UINT port, const std::string& name) {
        CFileSelectComboField* combo = Form()->GetCombo(port);
        ASSERT_NE(combo, nullptr);
        combo->SetNameAndRefill(Spec(name).GetPath());
        Form()->OnPenetrometerChosen(port);
        Settle();
    }

    void MakePen(const std::string& name, const std::string& penName, double volume, double mass) {
        MakePenFile(name, penName, mass,
                    [volume](CT2PenetrometerProp& pen) { pen.m_penVolume.SetValue(volume); });
    }
    struct SPen {
        double volume = -1;
        double mass = -1;
    };
    SPen ReadPen(const std::string& name) {
        CT2PenetrometerProp pen(&catalogue, Spec(name), HUB_READ);
        if (!pen.IsBound())
            return {};
        return {pen.m_penVolume.GetValue(), pen.m_assemblyMass.GetValue()};
    }

    // The selection of two penetrometers with their assembly masses, and Start.
    void StartPass(const std::vector<std::string>& assembly = {"50", "60"}) {
        ASSERT_NE(Form(), nullptr);
        for (UINT port = 0; port < assembly.size(); ++port)
            Type(CSelectPenCalSubEditor::kAssembly + static_cast<int>(port), assembly[port]);
        ASSERT_EQ(wizard->GetButtonEnabled(0), 1);
        wizard->OnButton(0);
        Settle();
    }
    void EndRun() {
        ASSERT_FALSE(monitors.made.empty());
        monitors.made.back()->EndRun(3);
        Settle();
    }
    // The selection of a.PEN and b.PEN, a pass, and the results page with the filled masses typed.
    void ToResults(const std::string& filledA = "77", const std::string& filledB = "87") {
        Open();
        Choose(0, "a.PEN");
        Choose(1, "b.PEN");
        StartPass();
        ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kRunState);
        EndRun();
        ASSERT_EQ(wizard->GetCurrentStateId(), CPenCalWizard::kResultsState);
        Type(CSelectPenCalSubEditor::kFilled, filledA);
        Type(CSelectPenCalSubEditor::kFilled + 1, filledB);
    }

    CScriptedAnswers answers;
};

} // namespace NPenCalTest
