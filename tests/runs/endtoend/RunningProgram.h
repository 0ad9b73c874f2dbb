#pragma once
// The whole program as main.cpp composes it (the same composition), over a fresh program folder
// with the settings file that ./run.sh writes for a first start (one simulated unit, serial DEM1),
// on the fake clock, with the test's logger and the scripted dialogs. Stop ends the application
// and lets the composition put back every hook and registration it installed. A test adds only its
// doubles on top, through installMore and removeMore. Service mode follows the settings, as in the
// program.
#include "support/UiSteps.h"
#include "tests/app/ShellTestSupport.h"
#include "tests/core/CatalogueTestSupport.h"

#include "app/Defaults.h"
#include "app/MainFrameBase.h"
#include "app/ReportServices.h"
#include "app/RunOnceEntry.h"
#include "app/SampleServices.h"
#include "app/T410App.h"
#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogReportServices.h"
#include "app/zMenu.h"
#include "core/catalogue/FileManager.h"
#include "core/catalogue/FileSubsystem.h"
#include "core/storage/CoordSubset.h"
#include "core/storage/SubsetOptions.h"
#include "forms/editors/ContainerDocuments.h"
#include "hgreports/lists/ReportListData.h"
#include "hgreports/sample/HgSampleReports.h"
#include "instrument/InitStartupType.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/SimulatedInput.h"
#include "program/ProgramComposition.h"
#include "reduction/prepared/PreparedDataOperations.h"
#include "reduction/prepared/SamplePreparedData.h"
#include "reportsys/gui/export/LogReportServices.h"
#include "reportsys/gui/frame/ReportServicesImpl.h"
#include "runs/window/AnalysisController.h"
#include "runs/window/AnalysisFrame.h"
#include "runs/window/AnalysisWindows.h"
#include "runs/wizard/AnalysisWizard.h"
#include "sample/base/SampleBase.h"
#include "sample/cache/T2FileCache.h"
#include "sample/document/FileFamilies.h"
#include "sample/document/T2Sample.h"
#include "sample/document/T2SampleServices.h"
#include "sample/measured/T2PenetrometerProp.h"
#include "sample/report/T2ReportOptions.h"
#include "support/TestHost.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace NEndToEnd {

// The unit may take its firmware first.
constexpr DWORD kStartLimitMs = 30 * 60'000;

class CRunningProgram : public CShellTest {
protected:
    ~CRunningProgram() override { Stop(); }

    // The shown control with the identifier anywhere in the window.
    static CWnd* Shown(CWnd& window, int id) {
        for (CWnd* child = window.GetWindow(GW_CHILD); child; child = child->GetWindow(GW_HWNDNEXT)) {
            if (child->GetDlgCtrlID() == id && child->IsWindowVisible())
                return child;
            if (CWnd* found = Shown(*child, id))
                return found;
        }
        return nullptr;
    }

    // The settings file of ./run.sh (model aside: the caller's, and any further lines of the
    // unit's section), then the program up to a running unit. False when the application or the
    // unit did not start. A caller that drives the unit's start-up itself does not wait for it.
    bool Start(const std::string& model, const std::string& unitLines = "", bool waitForUnit = true) {
        for (const char* folder : {"data", "param", "service/userdiag", "service/template", "referenc",
                                   "scripts", "Libraries", "Hardware"})
            std::filesystem::create_directories(home.Path() + "/" + folder);
        WriteIni("[public]\n[private]\nUnits=1\nCommTimeout=10\nShowSplash=0\n" + privateLines +
                 "[Unit 1]\nModel=" + model + "\nSerial=DEM1\n" + unitLines);
        DestroyRunOnceHolder();
        CInitStartupType::Get(0).ResetForTest();
        CInitStartupType::Get(1).ResetForTest();

        program = std::make_unique<CProgramComposition>();
        m_started = true;
        if (installMore)
            installMore();

        SAppOptions options = program->MakeAppOptions(&TestAppHost());
        options.logger = &logger;
        options.crashHandlers = false;
        // Counted, for the report of a unit that did not start.
        options.startUnits = [this, start = options.startUnits](int list) {
            ++m_startCalls;
            return start(list);
        };
        app = std::make_unique<CT410App>(options);
        program->Attach(*app);
        if (!app->InitInstance()) {
            ADD_FAILURE() << "the application did not start";
            return false;
        }
        frame = app->GetMainFrame();
        // The operator's answers from here on: yes to every question (the unit's firmware is
        // downloaded when it differs from the program's image).
        messages = std::make_unique<NCatalogueTest::CMessageRecorder>();
        // The frame starts the units once its loop turns (its start-up message).
        if (!waitForUnit)
            return true;
        if (!RunUntil([] { return Unit() != nullptr; }, kStartLimitMs)) {
            std::ifstream log(LogPath());
            ADD_FAILURE() << "the unit did not start; start-up calls: " << m_startCalls << "\n"
                          << std::string(std::istreambuf_iterator<char>(log),
                                         std::istreambuf_iterator<char>());
            return false;
        }
        return true;
    }

    void Stop() {
        if (!m_started)
            return;
        m_started = false;
        CInitStartupType::ShutdownAllUnits();
        Settle();
        messages.reset();
        if (app)
            app->ExitInstance();
        Settle();
        program->Detach();
        app.reset();
        frame = nullptr;
        CInitStartupType::Get(0).ResetForTest();
        CInitStartupType::Get(1).ResetForTest();
        // The test's doubles go before what they were put over.
        if (removeMore)
            removeMore();
        program.reset();
        DestroyRunOnceHolder();
    }

    static void Settle() { NUiSteps::Settle(); }
    // Time moves on in steps of 100 ms; each step runs what fell due and what was posted.
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            clock.Advance(100);
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
        NPlatform::ProcessUiEvents();
    }
    // Steps until done (checked before every step) or the limit; each step also calls step.
    bool RunUntil(const std::function<bool()>& done, DWORD ms, const std::function<void()>& step = {}) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            if (done())
                return true;
            Advance(100);
            if (step)
                step();
        }
        return done();
    }

    static CInstrumentSystemBase* Unit() { return CInitStartupType::Get(0).GetUnit(0); }
    // The unit's event log as its file holds it, oldest first.
    static std::vector<std::u16string> EventLogTexts() {
        NInstLog::SFilter filter;
        filter.categories = {0, 1, 2, 3, 4, NInstLog::SFilter::kOtherMessages};
        filter.newestFirst = false;
        std::vector<std::u16string> texts;
        for (auto it = Unit()->GetLog()->CreateIterator(0, filter); !it.AtEnd(); it.Next())
            texts.push_back(it.Current().text.Value());
        return texts;
    }
    // Whether the unit's event log holds the text as a whole entry.
    static bool EventLogHas(const CStr& text) {
        const std::vector<std::u16string> texts = EventLogTexts();
        return std::find(texts.begin(), texts.end(), text.Value()) != texts.end();
    }
    static CAnalysisController* Controller(int kind) {
        if (!Unit())
            return nullptr;
        for (const auto& controller : Unit()->GetControllers()) {
            auto* analysis = dynamic_cast<CAnalysisController*>(controller.get());
            if (analysis && analysis->GetWizard().GetKind() == kind)
                return analysis;
        }
        return nullptr;
    }
    static CAnalysisWizard& Wizard(int kind) {
        return dynamic_cast<CAnalysisWizard&>(Controller(kind)->GetWizard());
    }
    static CAnalysisFrame* Frame(int kind) {
        CAnalysisController* controller = Controller(kind);
        return controller ? controller->GetAnalysisFrame() : nullptr;
    }

    // The unit's menu command at the offset of its command block, fired on the program's menu hub.
    void Command(int offset) {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_COMMAND,
                   static_cast<UINT>(Unit()->GetConfig()->GetCommandBase() + offset));
        Settle();
    }

    // A file in the folder of the file subsystem's selector record.
    static CFileSpec FileIn(int selectorRecord, const std::string& name) {
        CFileSpec spec;
        spec.SetFolder(GetFileSubsystem()->FindSelectorInfo(selectorRecord).GetFolder());
        spec.SetFileName(CStr(std::u16string(name.begin(), name.end())));
        return spec;
    }

    // A penetrometer file as a new one starts (the catalogue's empty first record, version
    // V01.00), then with the properties fill sets.
    static void MakePenetrometerFile(const CFileSpec& spec,
                                     const std::function<void(CT2PenetrometerProp&)>& fill) {
        std::filesystem::create_directories(std::filesystem::path(spec.GetLocalPath()).parent_path());
        {
            CSubsetFile file(nullptr, spec, CHubKey{}, 2);
            ASSERT_TRUE(file.IsValid());
            NCatalogueTest::CPayloadItem item(777, "");
            ASSERT_TRUE(file.WriteSubset(item));
            file.SetAttribute(1, NCatalogueTest::Text("V01.00"));
            ASSERT_TRUE(file.Commit());
        }
        CT2PenetrometerProp pen(&GetFileSubsystem()->GetCatalogue(), spec, HUB_EXCLUSIVE);
        ASSERT_TRUE(pen.IsBound());
        fill(pen);
        ASSERT_TRUE(pen.WriteSubset(pen.GetSubsetFile()));
    }

    // Saves the window's picture for a person to look at.
    static void Snapshot(CWnd& window, const std::string& name) { NUiSteps::Snapshot(window, name); }

    NPlatform::CFakeClock clock{50'000};
    NPlatform::CScopedClock scopedClock{clock};
    std::unique_ptr<CT410App> app;
    CMainFrameBase* frame = nullptr;
    std::unique_ptr<NCatalogueTest::CMessageRecorder> messages;
    // Further lines of the settings file's private section (service mode, ...).
    std::string privateLines;
    // The test's doubles, put over the composed program before the application starts, and what
    // takes them off again before the composition goes.
    std::function<void()> installMore;
    std::function<void()> removeMore;
    std::unique_ptr<CProgramComposition> program;

private:
    bool m_started = false;
    int m_startCalls = 0;
};

} // namespace NEndToEnd
