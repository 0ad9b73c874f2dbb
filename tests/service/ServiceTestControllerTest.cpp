// The service-test commands of a started unit in the running program: which of them the unit menu
// offers (service mode, a unit held by another window, the installed templates), the message of a
// refused command, the second opening of a window, and the scheduled kind's item.
#include "ServiceTestControllerProgram.h"

#include "app/instlog/InstLog.h"
#include "instrument/InstConfigT410.h"
#include "runs/types/AnalysisUnit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using NServiceTestProgram::kHighPressureOffset;
using NServiceTestProgram::kLowPressureOffset;
using NServiceTestProgram::kUserDiagOffset;

constexpr int kLowPressureAnalysisOffset = 30;

enum class ETemplates { kDemonstration, kNone, kOnlyVariantOne };

struct SMenuCase {
    const char* name;
    bool serviceMode;
    ETemplates templates;
    // The command whose window is opened first; 0 for none.
    int openFirst;
    bool lowPressure;
    bool highPressure;
    bool userDiag;
};

const SMenuCase kMenuCases[] = {
    // The service tests need service mode even on an idle unit; user diagnostics do not.
    {"ServiceModeOffIdleUnit", false, ETemplates::kDemonstration, 0, false, false, true},
    {"ServiceModeOnIdleUnit", true, ETemplates::kDemonstration, 0, true, true, true},
    // A unit held by one window greys every other service command, not that window's own.
    {"LowPressureTestOpen", true, ETemplates::kDemonstration, kLowPressureOffset, true, false, false},
    {"HighPressureTestOpen", true, ETemplates::kDemonstration, kHighPressureOffset, false, true, false},
    {"UserDiagnosticsOpen", true, ETemplates::kDemonstration, kUserDiagOffset, false, false, true},
    {"AnalysisOpen", true, ETemplates::kDemonstration, kLowPressureAnalysisOffset, false, false, false},
    // User diagnostics need a template whose extension is the unit's: "*.SVT".
    {"NoTemplates", true, ETemplates::kNone, 0, true, true, false},
    {"OnlyVariantOneTemplates", true, ETemplates::kOnlyVariantOne, 0, true, true, false},
};

// A program folder's copies of a demonstration template: real tests, which the catalogue lists
// whatever their names.
class CTemplateCopies : public NServiceTestProgram::CServiceTestProgram {
protected:
    void PlaceTemplateCopy(const std::string& name) {
        const std::string demo = home.Path() + "/demo";
        if (!std::filesystem::exists(demo + "/service/template/QuickCheck.SVT")) {
            std::filesystem::create_directories(demo);
            const std::string command = std::string(HGSVTDEMO_PATH) + " '" + demo + "'";
            ASSERT_EQ(std::system(command.c_str()), 0);
        }
        std::filesystem::create_directories(TemplateFolder());
        std::filesystem::copy_file(demo + "/service/template/QuickCheck.SVT", TemplateFolder() + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
    }
    std::string TemplateFolder() const { return home.Path() + "/service/template"; }
};

class ServiceTestControllerMenuTest : public CTemplateCopies,
                                      public ::testing::WithParamInterface<SMenuCase> {};

TEST_P(ServiceTestControllerMenuTest, OffersTheCommandsTheUnitCanRunNow) {
    const SMenuCase& row = GetParam();
    privateLines = row.serviceMode ? "StartServiceMode=1\n" : "";
    if (row.templates == ETemplates::kOnlyVariantOne)
        PlaceTemplateCopy("X.SVT-067");
    ASSERT_TRUE(StartProgram(row.templates == ETemplates::kDemonstration));
    ASSERT_NE(ServiceController(kUserDiagOffset), nullptr);
    EXPECT_EQ(ServiceController(kUserDiagOffset)->HasTemplates(),
              row.templates == ETemplates::kDemonstration);
    if (row.openFirst != 0) {
        Command(row.openFirst);
        ASSERT_TRUE(Unit()->GetConfig()->IsBusy());
    }
    EXPECT_EQ(IsCommandEnabled(kLowPressureOffset), row.lowPressure);
    EXPECT_EQ(IsCommandEnabled(kHighPressureOffset), row.highPressure);
    EXPECT_EQ(IsCommandEnabled(kUserDiagOffset), row.userDiag);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServiceTestControllerMenuTest, ::testing::ValuesIn(kMenuCases),
                         [](const ::testing::TestParamInfo<SMenuCase>& info) { return info.param.name; });

class ServiceTestControllerTest : public CTemplateCopies {};

TEST_F(ServiceTestControllerTest, TheUnitHasItsThreeWindowsInOrderOnTheirChannels) {
    ASSERT_TRUE(StartProgram());
    std::vector<CServiceTestController*> controllers;
    // The scheduled diagnostics' window, which comes first, has no command of its own.
    for (const auto& controller : Unit()->GetControllers())
        if (auto* service = dynamic_cast<CServiceTestController*>(controller.get());
            service && service->GetKind() != CServiceTestWizard::KIND_SCHEDULED)
            controllers.push_back(service);
    ASSERT_EQ(controllers.size(), 3u);
    const SAnalysisUnit unit = MakeAnalysisUnit(*Unit());
    EXPECT_EQ(controllers[0]->GetKind(), CServiceTestWizard::KIND_USER_DIAG);
    EXPECT_EQ(controllers[0]->GetChannel(), unit.hpScript);
    EXPECT_EQ(controllers[0]->GetDesc().titleId, 2193u);
    EXPECT_EQ(controllers[1]->GetKind(), CServiceTestWizard::KIND_SERVICE);
    EXPECT_EQ(controllers[1]->GetChannel(), unit.hpScript);
    EXPECT_EQ(CStr(controllers[1]->GetDesc().placementKey), CStr(u"HighPressureServiceTestAnalysis"));
    EXPECT_EQ(controllers[2]->GetKind(), CServiceTestWizard::KIND_SERVICE);
    EXPECT_EQ(controllers[2]->GetChannel(), unit.lpScript);
    EXPECT_EQ(CStr(controllers[2]->GetDesc().placementKey), CStr(u"LowPressureServiceTestAnalysis"));
    const UINT base = static_cast<UINT>(Unit()->GetConfig()->GetCommandBase());
    EXPECT_EQ(controllers[0]->GetCommandId(), base + kUserDiagOffset);
    EXPECT_EQ(controllers[1]->GetCommandId(), base + kHighPressureOffset);
    EXPECT_EQ(controllers[2]->GetCommandId(), base + kLowPressureOffset);
    // The unit's event log is the header's and the log page's.
    EXPECT_EQ(controllers[2]->GetEventLog(), Unit()->GetSharedLog());
}

TEST_F(ServiceTestControllerTest, AGreyCommandIsRefusedWithItsMessageAndOpensNoWindow) {
    privateLines = "";
    ASSERT_TRUE(StartProgram());
    messages->shown.clear();
    Command(kLowPressureOffset);
    EXPECT_EQ(ServiceFrame(kLowPressureOffset), nullptr);
    EXPECT_FALSE(ServiceController(kLowPressureOffset)->GetWizard().IsActive());
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
    bool refused = false;
    for (const auto& [kind, text] : messages->shown)
        refused = refused || text == CStr(CInstrumentControllerBase::kIdsUnavailable);
    EXPECT_TRUE(refused);
}

TEST_F(ServiceTestControllerTest, ASecondOpenReusesTheWindowAndKeepsTheWizardWhereItIs) {
    ASSERT_TRUE(StartProgram());
    Command(kLowPressureOffset);
    CScrWindowFrame* frame = ServiceFrame(kLowPressureOffset);
    ASSERT_NE(frame, nullptr);
    CServiceTestWizard& wizard = ServiceController(kLowPressureOffset)->GetWizard();
    ASSERT_EQ(wizard.GetCurrentStateId(), CServiceTestWizard::kSelectState);
    CWizzardState* state = wizard.GetCurrentState();
    ASSERT_NE(state, nullptr);
    // A test chosen in the window is still chosen after the second open.
    const CFileSpec test = FileIn(3, "ServiceCheck.SVT");
    ASSERT_TRUE(wizard.GetSamplesData()->TakeFile(0, test));
    Command(kLowPressureOffset);
    EXPECT_EQ(ServiceFrame(kLowPressureOffset), frame);
    EXPECT_EQ(wizard.GetCurrentState(), state);
    ASSERT_NE(wizard.GetSamplesData()->GetTest(), nullptr);
    EXPECT_EQ(wizard.GetSamplesData()->GetTest()->GetFileSpec(), test);
}

TEST_F(ServiceTestControllerTest, ClosingTheSelectionEndsTheWizardAndFreesTheUnit) {
    ASSERT_TRUE(StartProgram());
    Command(kUserDiagOffset);
    CScrWindowFrame* frame = ServiceFrame(kUserDiagOffset);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(Unit()->GetConfig()->IsBusy());
    frame->SendMessage(WM_CLOSE, 0, 0);
    Settle();
    EXPECT_EQ(ServiceFrame(kUserDiagOffset), nullptr);
    EXPECT_FALSE(ServiceController(kUserDiagOffset)->GetWizard().IsActive());
    EXPECT_FALSE(Unit()->GetConfig()->IsBusy());
    // Free again: the command opens a new window on a fresh selection.
    Command(kUserDiagOffset);
    ASSERT_NE(ServiceFrame(kUserDiagOffset), nullptr);
    EXPECT_EQ(ServiceController(kUserDiagOffset)->GetWizard().GetCurrentStateId(),
              CServiceTestWizard::kSelectState);
}

TEST_F(ServiceTestControllerTest, TheScheduledKindKeepsTheItemOfTheScheduleAndHasNoCommandOfItsOwn) {
    ASSERT_TRUE(StartProgram());
    const SAnalysisUnit unit = MakeAnalysisUnit(*Unit());
    const UINT base = static_cast<UINT>(Unit()->GetConfig()->GetCommandBase());
    CServiceTestController scheduled(unit, nullptr, CServiceTestWizard::KIND_SCHEDULED, nullptr,
                                     unit.hpScript, Unit()->GetSharedLog());
    EXPECT_EQ(scheduled.GetCommandId(), base + 65535);
    EXPECT_EQ(scheduled.MenuItemId(scheduled.GetCommandId()),
              base + CServiceTestController::kScheduledItemOffset);
    // With the demonstration templates and no service mode needed: offered on an idle unit.
    EXPECT_TRUE(scheduled.HasTemplates());
    EXPECT_TRUE(scheduled.IsCommandEnabled());
    // The other kinds keep their own item.
    EXPECT_EQ(ServiceController(kUserDiagOffset)->MenuItemId(base + kUserDiagOffset), base + kUserDiagOffset);
}

// The extension counts whole and without case; a wildcard match is not enough.
TEST_F(ServiceTestControllerTest, ATemplateCountsOnlyWithTheMasksExtension) {
    ASSERT_TRUE(StartProgram(false));
    PlaceTemplateCopy("X.SVT-067");
    PlaceTemplateCopy("Y.SVTX");
    const std::string folder = TemplateFolder();
    CFileSpec spec;
    spec.SetFolder(CStr(std::u16string(folder.begin(), folder.end())));
    EXPECT_FALSE(CServiceTestController::FolderHasTemplate(spec, CStr(u"*.SVT")));
    // The same tests count under their own mask.
    EXPECT_TRUE(CServiceTestController::FolderHasTemplate(spec, CStr(u"*.SVT-067")));
    PlaceTemplateCopy("Z.svt");
    EXPECT_TRUE(CServiceTestController::FolderHasTemplate(spec, CStr(u"*.SVT")));
}

} // namespace
