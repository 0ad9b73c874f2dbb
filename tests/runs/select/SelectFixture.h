#pragma once
// A low- or high-pressure analysis wizard with the selection state, shown in a wizard frame inside
// a main window, over sample files in a fresh program folder.
#include "../OperatorSupport.h"
#include "../RunStateSupport.h"
#include "../RunsTestSupport.h"

#include "app/RunOnceEntry.h"
#include "forms/fields/MMField.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "platform/window/WinConst.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/select/SelectSampleState.h"
#include "runs/select/SelectSamplesSubEditor.h"
#include "runs/select/SelectStateView.h"
#include "runs/types/HPAnalysisWizardType.h"
#include "runs/types/LPAnalysisWizardType.h"
#include "runs/wizard/AnalysisWizard.h"
#include "sample/info/T2SampleInfo.h"
#include "sample/measured/T2CollectedData.h"
#include "sample/measured/T2PenetrometerProp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace NSelectTest {

using NRunsTest::Text;

// A wizard frame with the page below a header strip, as the analysis window lays it out.
class CSelectTestFrame : public CWizardFrameBase {
public:
    CSelectTestFrame() : CWizardFrameBase(nullptr) {}
    void WizardFrameHook() override {}
    bool OnCreateChild() override {
        SetPageRect(CRect(0, 30, 1180, 760));
        return true;
    }
};

// A wizard of unit 1 (with its event log and a stand-in run monitor) shown in a CSelectTestFrame
// inside a main window, over files in a fresh program folder; its selection page is read by
// control id.
template <class TWizard> class TWizardWindowTest : public NRunsTest::CRunsTest {
protected:
    TWizardWindowTest() {
        DestroyRunOnceHolder();
        std::ofstream(home.Path() + "/hgporo.INI") << "[Unit 1]\nSerial=DEM1\n";
        config = std::make_shared<CInstConfigT410>(1);
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.name = Text("Unit 1");
        std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
        EXPECT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1280, 900)));
        SetMainWnd(&main);
    }
    ~TWizardWindowTest() override { TearDownWindows(); }

    // The wizard and its frame closed, then the main window; a second call finds nothing to do.
    void TearDownWindows() {
        CloseWizard();
        if (!main.GetSafeHwnd())
            return;
        SetMainWnd(nullptr);
        main.DestroyWindow();
        Settle();
        DestroyRunOnceHolder();
    }

    static void Settle() {
        NPlatform::ProcessUiEvents();
        NPlatform::PumpMessages();
        NPlatform::ProcessUiEvents();
    }

    // Closes the wizard's frame (unless the wizard closed it already) and ends the wizard.
    void CloseWizard() {
        if (frame && frameWindow && IsWindow(frameWindow))
            frame->DestroyWindow();
        frame = nullptr;
        frameWindow = nullptr;
        Settle();
        wizard.reset();
        Settle();
    }

    // A new frame, active, with the wizard's buttons and its view in it.
    void ShowWizardInFrame() {
        frame = new CSelectTestFrame();
        ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 1200, 820)));
        frameWindow = frame->GetSafeHwnd();
        frame->ActivateFrame();
        NPlatform::ActivateForTest(frame);
        wizard->CreateButtonView(frame);
        wizard->GetOrCreateWizardView(frame);
    }

    // The selection page while the wizard's current state has one.
    CSelectStateView* View() const {
        auto* state = wizard ? dynamic_cast<CSelectStateInterace*>(wizard->GetCurrentState()) : nullptr;
        return state ? state->GetView() : nullptr;
    }
    CWnd* Control(int id) const { return View() ? View()->GetDlgItem(id) : nullptr; }
    bool Visible(int id) const {
        CWnd* control = Control(id);
        return control && control->IsWindowVisible();
    }
    bool Enabled(int id) const {
        CWnd* control = Control(id);
        return control && control->IsWindowEnabled();
    }

    // Replaces the control's text by typing and moves the focus on to the next control, as the
    // operator would.
    void TypeAndMoveOn(int id, const std::string& text, int nextId) {
        CWnd* control = Control(id);
        ASSERT_NE(control, nullptr);
        NRunsTest::TypeOver(*control, Text(text), Control(nextId));
    }

    // A penetrometer file with its name and assembly mass; `fill` sets what else the test needs.
    template <class TFill>
    void MakePenFile(const std::string& name, const std::string& penName, double mass, TFill fill) {
        MakeFile(name, {{777, ""}}, {{1, "V01.00"}});
        CT2PenetrometerProp pen(&catalogue, Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(pen.IsBound());
        pen.m_name = Text(penName);
        fill(pen);
        pen.m_assemblyMass.SetValue(mass);
        ASSERT_TRUE(pen.WriteSubset(pen.GetSubsetFile()));
    }

    std::shared_ptr<CInstConfigT410> config;
    NRunsTest::CRecordingEventLog eventLog;
    SAnalysisUnit unit;
    NRunsTest::SMonitorFactory monitors;
    std::unique_ptr<TWizard> wizard;
    CMDIFrameWnd main;
    CSelectTestFrame* frame = nullptr;
    HWND frameWindow = nullptr;
};

class CSelectTest : public TWizardWindowTest<CAnalysisWizard> {
protected:
    ~CSelectTest() override {
        Close();
        TearDownWindows();
    }

    // Closes the wizard's frame (unless the wizard closed it already) and ends the wizard.
    void Close() {
        CloseWizard();
        DestroyRunOnceHolder();
    }

    // Opens the wizard of the kind on a unit of the model code, on its selection page.
    void Open(int kind, int modelCode) {
        config->SetModelCode(modelCode);
        std::shared_ptr<CAnalysisWizardType> type;
        if (kind >= 2)
            type = std::make_shared<CHPAnalysisWizardType>(kind - 2, unit);
        else
            type = std::make_shared<CLPAnalysisWizardType>(kind, unit);
        type->SetRunMonitorFactory(monitors.Make());
        wizard = std::make_unique<CAnalysisWizard>(type, MakeSelectSampleStateFactory());
        ShowWizardInFrame();
        if (HasFatalFailure())
            return;
        wizard->Enter();
        Settle();
        ASSERT_NE(View(), nullptr);
    }

    CSelectSampleState* State() const {
        return wizard ? dynamic_cast<CSelectSampleState*>(wizard->GetCurrentState()) : nullptr;
    }
    CSelectSamplesSubEditor* Rows() const {
        return View() ? dynamic_cast<CSelectSamplesSubEditor*>(View()->GetSubEditor()) : nullptr;
    }
    std::shared_ptr<CHgPoroSamplesData> Samples() const { return wizard->GetType().GetSamplesData(); }

    int Top(int id) const {
        CWnd* control = Control(id);
        if (!control)
            return -1;
        CRect rect;
        control->GetWindowRect(&rect);
        View()->ScreenToClient(&rect);
        return rect.top;
    }

    // Puts the file in the slot as a file choice does, then lets the form show it.
    void Choose(UINT slot, const std::string& name) {
        ASSERT_TRUE(Samples()->SetSlotFile(slot, Spec(name)));
        View()->RefreshAll();
        Settle();
    }

    void Type(int id, const std::string& text, int nextId) { TypeAndMoveOn(id, text, nextId); }

    void MakePenetrometerFile(const std::string& name, const std::string& penName, double constant,
                              double mass) {
        MakePenFile(name, penName, mass,
                    [constant](CT2PenetrometerProp& pen) { pen.m_constant.SetValue(constant); });
    }

    std::shared_ptr<CT2Sample> SampleIn(UINT slot) const { return Samples()->GetT2Sample(slot); }
    CT2PenetrometerProp* PenOf(UINT slot) const {
        const std::shared_ptr<CT2Sample> sample = SampleIn(slot);
        return sample ? sample->GetPenetrometerProp() : nullptr;
    }
};

} // namespace NSelectTest
