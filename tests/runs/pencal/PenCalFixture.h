#pragma once
// A penetrometer-calibration wizard on a two-port unit, shown in a wizard frame inside a main
// window over penetrometer files in a fresh program folder, with a stand-in run monitor and the
// operator's answers to questions scripted.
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

// The message service with the operator's answers: each question takes the next one (Yes when
// none is left); every message is kept.
class CScriptedAnswers : public IUserMessageService {
public:
    CScriptedAnswers() : m_previous(InstallUserMessageService(this)) {}
    ~CScriptedAnswers() override { InstallUserMessageService(m_previous); }
    CScriptedAnswers(const CScriptedAnswers&) = delete;
    CScriptedAnswers& operator=(const CScriptedAnswers&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        shown.emplace_back(kind, text);
        if (kind != UMK_YES_NO && kind != UMK_YES_NO_CANCEL && kind != UMK_OK_CANCEL)
            return 0;
        if (answers.empty())
            return 0;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    bool Saw(const CStr& text) const {
        for (const auto& [kind, shownText] : shown) {
            if (shownText == text)
                return true;
        }
        return false;
    }
    int Count(int kind) const {
        int n = 0;
        for (const auto& entry : shown)
            n += entry.first == kind ? 1 : 0;
        return n;
    }

    std::deque<int> answers;
    std::vector<std::pair<int, CStr>> shown;

private:
    IUserMessageService* m_previous;
};

class CPenCalTest : public NRunsTest::CRunsTest {
protected:
    static constexpr int kTwoPortModel = 4;

    CPenCalTest() {
        DestroyRunOnceHolder();
        std::ofstream(home.Path() + "/hgporo.INI") << "[Unit 1]\nSerial=DEM1\n";
        config = std::make_shared<CInstConfigT410>(1);
        config->SetModelCode(kTwoPortModel);
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.name = Text("Unit 1");
        std::filesystem::create_directories(config->GetHardwareFolder().GetLocalPath());
        EXPECT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1280, 900)));
        SetMainWnd(&main);
    }
    ~CPenCalTest() override {
        Close();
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
        frame = new NSelectTest::CSelectTestFrame();
        ASSERT_TRUE(frame->CreateChild(CRect(0, 0, 1200, 820)));
        frameWindow = frame->GetSafeHwnd();
        frame->ActivateFrame();
        NPlatform::ActivateForTest(frame);
        wizard->CreateButtonView(frame);
        wizard->GetOrCreateWizardView(frame);
        // A restored calibration shows its state at once; an idle one starts with its selection.
        if (wizard->IsActive())
            wizard->RefreshView();
        else
            wizard->Enter();
        Settle();
    }
    void Close() {
        if (frame && frameWindow && IsWindow(frameWindow))
            frame->DestroyWindow();
        frame = nullptr;
        frameWindow = nullptr;
        Settle();
        wizard.reset();
        Settle();
    }

    CSelectPenCalState* State() const {
        return wizard ? dynamic_cast<CSelectPenCalState*>(wizard->GetCurrentState()) : nullptr;
    }
    CPenCalState* Run() const {
        return wizard ? dynamic_cast<CPenCalState*>(wizard->GetCurrentState()) : nullptr;
    }
    CSelectStateView* View() const { return State() ? State()->GetView() : nullptr; }
    CSelectPenCalSubEditor* Form() const { return State() ? State()->GetSubEditor() : nullptr; }
    CPenCalWizardData& Data() const { return *wizard->GetPenCalData(); }
    CWnd* Control(int id) const { return View() ? View()->GetDlgItem(id) : nullptr; }
    bool Enabled(int id) const {
        CWnd* control = Control(id);
        return control && control->IsWindowEnabled();
    }
    bool Visible(int id) const {
        CWnd* control = Control(id);
        return control && control->IsWindowVisible();
    }
    CStr TextOf(int id) const {
        CWnd* control = Control(id);
        return control ? CStr(control->GetWindowText()) : CStr();
    }

    // Replaces the control's text by typing and moves the focus on, as the operator would.
    void Type(int id, const std::string& text) {
        CWnd* control = Control(id);
        ASSERT_NE(control, nullptr);
        control->SetFocus();
        NPlatform::ProcessUiEvents();
        NPlatform::SimulateKey(VK_END);
        NPlatform::SimulateKey(VK_HOME, true);
        NPlatform::SimulateTyping(Text(text).Value());
        // The focus moves on to the first combo, which is always there.
        if (CWnd* other = Control(CSelectPenCalSubEditor::kCombo))
            other->SetFocus();
        NPlatform::ProcessUiEvents();
    }
    // The port's combo names the file, as after the operator picked it.
    void Choose(UINT port, const std::string& name) {
        CFileSelectComboField* combo = Form()->GetCombo(port);
        ASSERT_NE(combo, nullptr);
        combo->SetNameAndRefill(Spec(name).GetPath());
        Form()->OnPenetrometerChosen(port);
        Settle();
    }

    void MakePen(const std::string& name, const std::string& penName, double volume, double mass) {
        MakeFile(name, {{777, ""}}, {{1, "V01.00"}});
        CT2PenetrometerProp pen(&catalogue, Spec(name), HUB_EXCLUSIVE);
        ASSERT_TRUE(pen.IsBound());
        pen.m_name = Text(penName);
        pen.m_penVolume.SetValue(volume);
        pen.m_assemblyMass.SetValue(mass);
        ASSERT_TRUE(pen.WriteSubset(pen.GetSubsetFile()));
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

    std::shared_ptr<CInstConfigT410> config;
    NRunsTest::CRecordingEventLog eventLog;
    SAnalysisUnit unit;
    NRunsTest::SMonitorFactory monitors;
    std::unique_ptr<CPenCalWizard> wizard;
    CMDIFrameWnd main;
    NSelectTest::CSelectTestFrame* frame = nullptr;
    HWND frameWindow = nullptr;
    CScriptedAnswers answers;
};

} // namespace NPenCalTest
