#pragma once
// The running program with its service-test windows, as main.cpp composes it. The demonstration
// tests are written into the fresh program folder first, as ./run.sh does, and service mode is on
// unless a test says otherwise.
#include "tests/runs/endtoend/RunningProgram.h"

#include "forms/fields/MMButtonField.h"
#include "forms/wizard/WizzardButtonView.h"
#include "platform/window/SimulatedInput.h"
#include "reportsys/gui/export/ServiceTestFiles.h"
#include "scripts/steps/ScrStepFamily.h"
#include "service/ServiceTests.h"
#include "service/document/ScrAnalysisCond.h"
#include "service/document/ScrSample.h"
#include "service/document/ScrSampleOpener.h"
#include "service/editors/ServiceTestEntries.h"
#include "service/recorded/ScrCollTableData.h"
#include "service/recorded/ScrCollectedData.h"
#include "service/run/ScrWindowFrame.h"
#include "service/run/ServiceTestController.h"
#include "service/run/ServiceTestControllers.h"
#include "service/run/ServiceTestSamplesData.h"
#include "service/run/ServiceTestWizard.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace NServiceTestProgram {

// The unit's service-test commands, as offsets of its command block.
constexpr int kLowPressureOffset = 7;
constexpr int kHighPressureOffset = 44;
constexpr int kUserDiagOffset = 12;

class CServiceTestProgram : public NEndToEnd::CRunningProgram {
protected:
    CServiceTestProgram() { privateLines = "StartServiceMode=1\n"; }
    ~CServiceTestProgram() override { Stop(); }

    // The demonstration tests (with the templates) unless told not to, then the program up to a
    // running unit.
    bool StartProgram(bool withDemonstrationTests = true, const std::string& model = "T430") {
        if (withDemonstrationTests) {
            const std::string command = std::string(HGSVTDEMO_PATH) + " '" + home.Path() + "'";
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
        return Start(model);
    }

    // A file of the program folder.
    std::string Path(const std::string& name) const { return home.Path() + "/" + name; }
    // The path as the system's file dialog gives it.
    static std::u16string Local(const CFileSpec& spec) {
        const std::string path = spec.GetLocalPath();
        return std::u16string(path.begin(), path.end());
    }

    // The test as a second reader sees it in its file.
    std::unique_ptr<CScrSample> ReadTest(const CFileSpec& spec) const {
        return std::make_unique<CScrSample>(0, GetFileCatalogue(), spec, HUB_READ, true);
    }
    // The records of the test's recording of that name; 0 when it has none.
    static DWORD RecordsOf(CScrSample& test, const char16_t* recording) {
        const int index = test.GetConditions()->GetScript().GetCollector().IndexOf(CStr(recording));
        CScrCollTableData* table =
            index < 0 ? nullptr : test.GetRecordedData()->GetTable(static_cast<WORD>(index));
        return table ? table->RecordCount : 0;
    }

    // The unit's service-test controller of the command offset; null when there is none.
    static CServiceTestController* ServiceController(int offset) {
        if (!Unit())
            return nullptr;
        for (const auto& controller : Unit()->GetControllers()) {
            auto* service = dynamic_cast<CServiceTestController*>(controller.get());
            if (service && service->GetDesc().commandOffset == offset)
                return service;
        }
        return nullptr;
    }
    static CScrWindowFrame* ServiceFrame(int offset) {
        CServiceTestController* controller = ServiceController(offset);
        return controller ? controller->GetScrFrame() : nullptr;
    }
    // Presses one of the wizard's buttons on its panel, as the operator does.
    static void ClickButtonOf(CWizzardHandler& wizard, int button) {
        CWizzardButtonView* panel = wizard.GetButtonView();
        ASSERT_NE(panel, nullptr);
        CMMButtonField* field = panel->GetActiveButton(button);
        ASSERT_NE(field, nullptr) << "button " << button << " is not offered";
        ASSERT_TRUE(field->IsWindowEnabled()) << "button " << button;
        NPlatform::SimulateClick(field);
        Settle();
    }
    // The command's menu item state (MF_GRAYED set or not) after the unit menu's update.
    bool IsCommandEnabled(int offset) {
        zMenu* menu = app->GetMenuHub();
        const UINT id = static_cast<UINT>(Unit()->GetConfig()->GetCommandBase() + offset);
        menu->Fire(menu, MENU_EVENT_UPDATE, 0);
        return (menu->GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) == 0;
    }
};

} // namespace NServiceTestProgram
