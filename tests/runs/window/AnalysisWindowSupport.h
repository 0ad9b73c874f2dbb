#pragma once
// A program's worth of instrument side for the analysis-window tests: a main MDI window with the
// unit menu host, the analysis windows installed as main.cpp installs them, units started by the
// program's own start-up (the simulated unit in-process, or one served on loopback for a restart
// that must find the unit still running), sample files in the data folder, and time on the fake
// clock.
#include "../RunsTestSupport.h"
#include "support/UiSteps.h"
#include "tests/runs/WizardControlSteps.h"

#include "app/RunOnceEntry.h"
#include "app/zMenu.h"
#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "link/CommTransport.h"
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/AnalysisWizardType.h"
#include "runs/window/AnalysisController.h"
#include "runs/window/AnalysisFrame.h"
#include "runs/window/AnalysisWindows.h"
#include "runs/wizard/AnalysisWizard.h"
#include "tests/link/SimUnitServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace NAnalysisWindowTest {

constexpr DWORD kStartLimitMs = 60'000;
constexpr DWORD kRunLimitMs = 4 * 60 * 60 * 1000;
constexpr UINT kCommandBase = 4000;

class CAnalysisWindowTest : public NRunsTest::CRunsTest {
protected:
    CAnalysisWindowTest() {
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
        ResetLists();
        EXPECT_TRUE(main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1400, 1000)));
        SetMainWnd(&main);
        // Shown, so that the windows inside lay themselves out as they do in the program.
        main.ShowWindow(SW_SHOW);
        menu.CreateMenu();
        CMenu file;
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, 100, u"Exit");
        menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(file.Detach()), u"File");
        CInstrumentSystemBase::SetMenuHost(&menu, [] { return false; });
        // As main.cpp does before any unit starts.
        InstallAnalysisWindows();
    }
    ~CAnalysisWindowTest() override {
        CInitStartupType::ShutdownAllUnits();
        Settle();
        ResetLists();
        CInstrumentSystemBase::SetUnitControllersHook({});
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
        CInstInitT300::SetTcpHookForTest(nullptr);
        if (m_previousBase != 0)
            CCommTransport::SetStreamBasePort(m_previousBase);
        SetMainWnd(nullptr);
        main.DestroyWindow();
        Settle();
        DestroyRunOnceHolder();
    }

    static void ResetLists() {
        CInitStartupType::Get(0).ResetForTest();
        CInitStartupType::Get(1).ResetForTest();
    }
    void WriteIni(const std::string& text) { std::ofstream(home.Path() + "/hgporo.INI") << text; }
    std::string ReadIni() const {
        std::ifstream in(home.Path() + "/hgporo.INI");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // The in-process simulated unit of ./run.sh (serial DEM1) with the model.
    void StartDemoUnit(const std::string& model = "T410") {
        WriteIni("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\nModel=" + model + "\n");
        StartUnits();
    }
    // A network unit served on loopback by a simulated unit that outlives the program's units.
    void ServeUnitOnLoopback(int modelCode) {
        m_server = std::make_unique<NTransportTest::CSimUnitServer>(true, modelCode, 5);
        ASSERT_TRUE(m_server->IsReady());
        m_previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(m_server->StreamBase());
        CInstInitT300::SetTcpHookForTest([this](CCommPhysicalTCP& tcp) {
            tcp.SetAnnounceTarget("127.0.0.1", m_server->Unit().AnnouncePort());
            tcp.SetAnnounceLocalPort(0);
            tcp.SetArpFlush(false);
            tcp.Configure("T410", "SN12", "127.0.0.1", m_server->Unit().Port(), "127.0.0.1");
        });
    }
    void StartUnits() {
        RequestUnitStart(StartAnalyzerUnits, 0, 1020);
        RunUnitStartCallback(0);
        ASSERT_TRUE(RunUntil([] { return CInitStartupType::Get(0).GetUnit(0) != nullptr; }, kStartLimitMs))
            << "the unit did not start";
        Settle();
    }

    static void Settle() { NUiSteps::Settle(); }
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            clock.Advance(100);
            NPlatform::RunDueTimers();
            if (m_server)
                for (int i = 0; i < 3; ++i)
                    NPlatform::WaitForEvents(1);
            NPlatform::PumpMessages();
        }
        NPlatform::ProcessUiEvents();
    }
    bool RunUntil(const std::function<bool()>& done, DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            if (done())
                return true;
            Advance(100);
        }
        return done();
    }

    static CInstrumentSystemBase* Unit() { return CInitStartupType::Get(0).GetUnit(0); }
    static CAnalysisController* ControllerOf(const CInstrumentSystemBase& system, int kind) {
        for (const auto& controller : system.GetControllers()) {
            auto* analysis = dynamic_cast<CAnalysisController*>(controller.get());
            if (analysis && analysis->GetWizard().GetKind() == kind)
                return analysis;
        }
        return nullptr;
    }
    static CAnalysisController* Controller(int kind) {
        return Unit() ? ControllerOf(*Unit(), kind) : nullptr;
    }
    static CAnalysisWizard& Wizard(int kind) {
        return dynamic_cast<CAnalysisWizard&>(Controller(kind)->GetWizard());
    }
    static CAnalysisFrame* Frame(int kind) {
        CAnalysisController* controller = Controller(kind);
        return controller ? controller->GetAnalysisFrame() : nullptr;
    }

    // The unit's menu command at the offset, as the main frame publishes it.
    void Command(UINT offset, UINT unitBase = kCommandBase) {
        menu.Fire(&menu, MENU_EVENT_COMMAND, unitBase + offset);
        Settle();
    }
    void OpenMenu() {
        menu.Fire(&menu, MENU_EVENT_UPDATE, 0);
        Settle();
    }
    bool Greyed(UINT offset) const {
        const UINT state = const_cast<zMenu&>(menu).GetMenuState(kCommandBase + offset, MF_BYCOMMAND);
        return state != MENU_ITEM_NONE && (state & MF_GRAYED) != 0;
    }
    int CountShown(UINT id) const {
        // The text without its argument: what every shown copy contains.
        const std::u16string part = CStr(FormatFromResource(id) % CStr()).Value();
        int count = 0;
        for (const auto& [kind, text] : messages.shown)
            count += text.Value().find(part) != std::u16string::npos ? 1 : 0;
        return count;
    }

    // Chooses the files for the ports as the selection does and starts the run with button 1.
    void StartRun(int kind, const std::vector<std::string>& names) {
        CAnalysisWizard& wizard = Wizard(kind);
        ASSERT_EQ(wizard.GetCurrentStateId(), CAnalysisWizard::kSelectState);
        auto samples = wizard.GetType().GetSamplesData();
        for (UINT port = 0; port < names.size(); ++port)
            ASSERT_TRUE(samples->SetSlotFile(port, Spec(names[port])));
        wizard.UpdateButtons(CAnalysisWizard::kSelectState);
        ASSERT_TRUE(wizard.IsButtonActive(1));
        ClickButton(kind, 1);
        ASSERT_EQ(wizard.GetCurrentStateId(), CAnalysisWizard::kRunState);
    }
    void ClickButton(int kind, int button) { NWizardControlSteps::ClickWizardButton(Wizard(kind), button); }

    // Saves the window's picture for a person to look at.
    static void Snapshot(CWnd& window, const std::string& name) { NUiSteps::Snapshot(window, name); }

    NPlatform::CFakeClock clock{50'000};
    NPlatform::CScopedClock scopedClock{clock};
    CMDIFrameWnd main;
    zMenu menu;
    std::unique_ptr<NTransportTest::CSimUnitServer> m_server;
    WORD m_previousBase = 0;
};

} // namespace NAnalysisWindowTest
