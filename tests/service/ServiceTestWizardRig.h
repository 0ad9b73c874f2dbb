#pragma once
// A unit with the simulated instrument on the fake clock, its configuration over a fresh program
// folder (serial "DEM1", so its state file is "DEM1.sst"), the service-test documents registered
// and the folder records of the file subsystem, for the tests of the service-test wizards, their
// test choice and their runs.
#include "ServiceHome.h"
#include "support/UiSteps.h"
#include "tests/core/CatalogueTestSupport.h"

#include "app/RunOnceEntry.h"
#include "app/instlog/InstLogBase.h"
#include "core/catalogue/FileSubsystem.h"
#include "forms/wizard/WizardFrameBase.h"
#include "forms/wizard/WizzardView.h"
#include "instrument/InstConfigT410.h"
#include "link/CommDataLink.h"
#include "link/ScrCommTransport.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "platform/window/MdiFrameWnd.h"
#include "platform/window/SimulatedInput.h"
#include "runs/types/AnalysisUnit.h"
#include "sample/log/SampleLog.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/demo/ServiceDemo.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ServiceTestAnalysisState.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace NServiceRunTest {

using NCatalogueTest::Text;

// The unit's instrument event log, keeping what was entered.
class CEventLogRecorder : public NInstLog::CInstLogBase {
public:
    void AddFormattedEntry(const NInstLog::EventDescPtr&, const CDateTime&, const std::vector<double>&,
                           int) override {}
    void AddEntry(int category, const CDateTime&, const CStr& text, int) override {
        entries.emplace_back(category, text);
    }
    NInstLog::CIterator CreateIterator(int, const NInstLog::SFilter&) override { return {}; }
    void GetEventDescs(std::vector<NInstLog::EventDescPtr>&) override {}
    void AddObserver(NInstLog::CObserver*) override {}
    void RemoveObserver(NInstLog::CObserver*) override {}

    // Whether an entry of the category has exactly the text.
    bool Has(int category, const CStr& text) const {
        for (const auto& [kind, entry] : entries) {
            if (kind == category && entry == text)
                return true;
        }
        return false;
    }

    std::vector<std::pair<int, CStr>> entries;
};

class CServiceTestRig : public NCatalogueTest::CCatalogueTest {
protected:
    static constexpr int kModel = 5;
    static constexpr UINT kLPChannel = 4;
    static constexpr UINT kHPChannel = 5;
    static constexpr DWORD kRunLimitMs = 4 * 60 * 60 * 1000;

    CServiceTestRig() {
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
        NServiceTest::PrepareServiceHome(home.Path(), files, config, kModel);
        unit.config = config;
        unit.eventLog = &eventLog;
        unit.sharedEventLog = sharedEventLog;
        unit.name = Text("Unit 1");
        unit.lpScript = &lpChannel;
        unit.hpScript = &hpChannel;
    }
    ~CServiceTestRig() override {
        NPlatform::PumpMessages();
        DestroyRunOnceHolder();
    }

    // The folder of a folder record of the file subsystem, made on disk.
    std::string FolderOf(int entry) const {
        // The record keeps the folder in its stored form; the disk takes the local one.
        const std::string folder = CFileSpec(files->FindSelectorInfo(entry).GetFolder()).GetLocalPath();
        std::filesystem::create_directories(folder);
        return folder;
    }
    // A test ready to run (the demonstration's service check) in the data folder.
    CFileSpec MakeTest(const std::string& name) {
        EXPECT_TRUE(WriteServiceCheck(catalogue, Text(PathOf(name))));
        return Spec(name);
    }
    std::unique_ptr<CScrSample> ReopenTest(const CFileSpec& spec) {
        return std::make_unique<CScrSample>(0, &catalogue, spec, HUB_READ, true);
    }
    std::vector<CStr> LogOf(const CFileSpec& spec) {
        std::vector<CStr> texts;
        const auto test = ReopenTest(spec);
        if (test->GetSampleLog())
            for (const auto& item : test->GetSampleLog()->GetItems())
                texts.push_back(item.GetText());
        return texts;
    }
    // Lets simulated time pass until the condition holds; false at the limit.
    bool RunUntil(const std::function<bool()>& done, DWORD limit = kRunLimitMs) {
        for (DWORD elapsed = 0; elapsed < limit; elapsed += 100) {
            if (done())
                return true;
            clock.Advance(100);
            NPlatform::RunDueTimers();
            NPlatform::PumpMessages();
        }
        return done();
    }

    NPlatform::CFakeClock clock{20'000};
    NPlatform::CScopedClock scopedClock{clock};
    CDemoPhysicalT300 demo{kModel, 11};
    CCommDataLink link{&demo};
    CScrCommTransport lpChannel{&link, kLPChannel};
    CScrCommTransport hpChannel{&link, kHPChannel};
    std::unique_ptr<CFileSubsystem> files;
    std::shared_ptr<CInstConfigT410> config;
    CEventLogRecorder eventLog;
    // The same log as what may outlive the unit holds it, as a started unit gives it.
    std::shared_ptr<NInstLog::CInstLogBase> sharedEventLog{&eventLog, [](NInstLog::CInstLogBase*) {}};
    SAnalysisUnit unit;
};

// The rig with a service-test wizard on the low-pressure side and the helpers of its runs.
class CServiceTestRunRig : public CServiceTestRig {
protected:
    ~CServiceTestRunRig() override {
        wizard.reset();
        NPlatform::PumpMessages();
    }
    // A service-test wizard whose runs open no report: the reports are not what these tests test.
    void MakeWizard() {
        wizard = std::make_unique<CServiceTestWizard>(CServiceTestWizard::KIND_SERVICE, unit, &lpChannel);
        wizard->GetReportDest().SetReportSwitch(0);
    }
    // Enters the wizard, chooses the test and presses Next.
    void StartRun(const CFileSpec& test) {
        wizard->Enter();
        ASSERT_TRUE(wizard->GetSamplesData()->TakeFile(0, test));
        wizard->OnButton(1);
        NPlatform::PumpMessages();
        ASSERT_EQ(wizard->GetCurrentStateId(), CServiceTestWizard::kRunState);
    }
    CServiceTestAnalysisState* Run() const {
        return dynamic_cast<CServiceTestAnalysisState*>(wizard->GetCurrentState());
    }
    bool RunEnded() const { return Run() && Run()->IsRunEnded(); }
    // The records the run holds for the recording, in memory and in the file together.
    DWORD RecordsHeld(const char16_t* recording) const {
        CScrSample* test = Run() ? Run()->GetResultTest() : nullptr;
        if (!test)
            return 0;
        const int index = test->GetConditions()->GetScript().GetCollector().IndexOf(CStr(recording));
        CScrCollTableData* table = test->GetRecordedData()->GetTable(static_cast<WORD>(index));
        return table ? table->RecordCount : 0;
    }
    // The records of the named recording in the test file.
    DWORD RecordsIn(const CFileSpec& spec, const char16_t* recording) {
        const auto test = ReopenTest(spec);
        const int index = test->GetConditions()->GetScript().GetCollector().IndexOf(CStr(recording));
        CScrCollTableData* table = test->GetRecordedData()->GetTable(static_cast<WORD>(index));
        return table ? table->RecordCount : 0;
    }

    std::unique_ptr<CServiceTestWizard> wizard;
};

// A wizard frame with the page below a header strip.
class CServiceTestPageFrame : public CWizardFrameBase {
public:
    CServiceTestPageFrame() : CWizardFrameBase(nullptr) {}
    void WizardFrameHook() override {}
    bool OnCreateChild() override {
        SetPageRect(CRect(0, 10, 980, 420));
        return true;
    }
};

// The rig with a main window, for tests that show a wizard's pages or header in a frame of their
// own. The frame goes first, then the wizard, then the main window.
class CServiceTestWindowRig : public CServiceTestRunRig {
protected:
    CServiceTestWindowRig() {
        main.Create(u"Main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 1000, 700));
        SetMainWnd(&main);
    }
    ~CServiceTestWindowRig() override {
        // The window lets go of the wizard's header before it goes, as the unit windows do.
        if (wizard)
            wizard->SetHeader(nullptr);
        if (frame && frame->GetSafeHwnd())
            frame->DestroyWindow();
        Settle();
        wizard.reset();
        Settle();
        SetMainWnd(nullptr);
        main.DestroyWindow();
        Settle();
    }
    static void Settle() { NUiSteps::Settle(); }
    // The frame, shown and active.
    void OpenFrame(const CRect& rect = CRect(0, 0, 1000, 520)) {
        frame = new CServiceTestPageFrame();
        ASSERT_TRUE(frame->CreateChild(rect));
        frame->ActivateFrame();
    }
    // The wizard entered in the frame, with its buttons and page.
    void EnterInFrame(std::unique_ptr<CServiceTestWizard> made) {
        wizard = std::move(made);
        OpenFrame();
        wizard->CreateButtonView(frame);
        wizard->GetOrCreateWizardView(frame);
        wizard->Enter();
        Settle();
    }

    CMDIFrameWnd main;
    CServiceTestPageFrame* frame = nullptr;
};

} // namespace NServiceRunTest
