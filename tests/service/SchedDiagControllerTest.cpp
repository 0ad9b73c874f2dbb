// The scheduled-diagnostics controller of a started unit in the running program: it comes first of
// the service-test controllers with the unit's schedule (read, or written when the unit has none)
// and the folders of the copies; it has no command of its own and keeps the unit menu's Scheduled
// Diagnostics item, which is grey without templates and while the unit is busy; and it is the
// runner the unit's schedule check hands a due entry's tests to.
#include "ServiceTestControllerProgram.h"

#include "service/schedule/SchedDiagWizard.h"
#include "service/schedule/ScheduleFolders.h"
#include "service/schedule/ScrScheduleDiagnosticData.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr UINT kSchedDiagItemOffset = 20;
constexpr UINT kSchedDiagOwnOffset = 65535;

class SchedDiagControllerTest : public NServiceTestProgram::CServiceTestProgram {
protected:
    static std::vector<CServiceTestController*> ServiceControllers() {
        std::vector<CServiceTestController*> found;
        for (const auto& controller : Unit()->GetControllers()) {
            if (auto* service = dynamic_cast<CServiceTestController*>(controller.get()))
                found.push_back(service);
        }
        return found;
    }
    static CServiceTestController* Scheduled() {
        for (CServiceTestController* controller : ServiceControllers()) {
            if (controller->GetKind() == CServiceTestWizard::KIND_SCHEDULED)
                return controller;
        }
        return nullptr;
    }
    static UINT Base() { return static_cast<UINT>(Unit()->GetConfig()->GetCommandBase()); }
    // The item's state after the menu was updated as on its opening; MENU_ITEM_NONE when absent.
    UINT ItemState(UINT id) {
        zMenu* menu = app->GetMenuHub();
        menu->Fire(menu, MENU_EVENT_UPDATE, 0);
        Settle();
        return menu->GetMenuState(id, MF_BYCOMMAND);
    }
    bool ItemGrey(UINT id) {
        const UINT state = ItemState(id);
        EXPECT_NE(state, MENU_ITEM_NONE) << "the unit menu has the item " << id;
        return (state & MF_GRAYED) != 0;
    }
};

TEST_F(SchedDiagControllerTest, TheScheduledControllerComesFirstWithTheScheduleAndItsFolders) {
    const std::string scheduleFile = home.Path() + "/Hardware/scheddiagtestsDEM1.dat";
    ASSERT_FALSE(std::filesystem::exists(scheduleFile));
    ASSERT_TRUE(StartProgram(true));

    const std::vector<CServiceTestController*> controllers = ServiceControllers();
    ASSERT_EQ(controllers.size(), 4u);
    EXPECT_EQ(controllers[0]->GetKind(), CServiceTestWizard::KIND_SCHEDULED);
    EXPECT_EQ(controllers[1]->GetKind(), CServiceTestWizard::KIND_USER_DIAG);
    CServiceTestController* scheduled = controllers[0];
    EXPECT_NE(scheduled->GetSchedDiagWizard(), nullptr);
    EXPECT_EQ(controllers[1]->GetSchedDiagWizard(), nullptr);
    EXPECT_EQ(scheduled->GetChannel(), scheduled->GetUnit().hpScript);
    EXPECT_EQ(CStr(scheduled->GetDesc().placementKey), CStr(u"ServiceTestUserSchedDiag"));

    // A unit without a schedule file gets one, with the reset schedule; the copies' folders exist.
    auto* schedule = dynamic_cast<CScrScheduleDiagnosticData*>(Unit()->GetScheduleData());
    ASSERT_NE(schedule, nullptr);
    EXPECT_TRUE(schedule->IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(scheduleFile));
    for (int frequency = 0; frequency < 4; ++frequency) {
        const CStr folder = ScheduleFolderOf(frequency);
        ASSERT_FALSE(folder.IsEmpty());
        EXPECT_TRUE(std::filesystem::is_directory(CFileSpec(folder).GetLocalPath())) << folder.GetNarrow();
    }
}

TEST_F(SchedDiagControllerTest, NoCommandOfItsOwnAndTheScheduleItemFollowsTheUnit) {
    ASSERT_TRUE(StartProgram(true));
    CServiceTestController* scheduled = Scheduled();
    ASSERT_NE(scheduled, nullptr);
    ASSERT_TRUE(scheduled->HasTemplates());
    // Its offset lies outside the unit's block: no menu item answers to it.
    EXPECT_EQ(scheduled->GetCommandId(), Base() + kSchedDiagOwnOffset);
    EXPECT_EQ(ItemState(Base() + kSchedDiagOwnOffset), MENU_ITEM_NONE);

    EXPECT_FALSE(ItemGrey(Base() + kSchedDiagItemOffset));
    Unit()->GetConfig()->SetBusy();
    EXPECT_TRUE(ItemGrey(Base() + kSchedDiagItemOffset)) << "grey while the unit is busy";
    Unit()->GetConfig()->ClearBusy();
    EXPECT_FALSE(ItemGrey(Base() + kSchedDiagItemOffset));
}

TEST_F(SchedDiagControllerTest, WithoutTemplatesTheScheduleItemIsGrey) {
    ASSERT_TRUE(StartProgram(false));
    CServiceTestController* scheduled = Scheduled();
    ASSERT_NE(scheduled, nullptr);
    EXPECT_FALSE(scheduled->HasTemplates());
    EXPECT_TRUE(ItemGrey(Base() + kSchedDiagItemOffset));
}

TEST_F(SchedDiagControllerTest, AGreyScheduleCommandIsRefusedWithItsMessageAndShowsNoDialog) {
    ASSERT_TRUE(StartProgram(true));
    Unit()->GetConfig()->SetBusy();
    messages->shown.clear();
    Command(static_cast<int>(CInstrumentSystemBase::kScheduledDiagnosticsOffset));
    Unit()->GetConfig()->ClearBusy();
    EXPECT_TRUE(runner.Dialogs().empty()) << "no schedule dialog while the item is grey";
    bool refused = false;
    for (const auto& [kind, text] : messages->shown)
        refused = refused || text == CStr(CInstrumentControllerBase::kIdsUnavailable);
    EXPECT_TRUE(refused);
}

TEST_F(SchedDiagControllerTest, TheControllerTakesWhatTheScheduleCheckHandsOver) {
    ASSERT_TRUE(StartProgram(true));
    CServiceTestController* scheduled = Scheduled();
    ASSERT_NE(scheduled, nullptr);
    CSchedDiagWizard* wizard = scheduled->GetSchedDiagWizard();
    ISchedDiagRunner& runnerOfUnit = *scheduled;
    const std::vector<CFileSpec> files{CFileSpec(CStr(u"/x/a.SVT")), CFileSpec(CStr(u"/x/b.SVT"))};
    runnerOfUnit.SetTestFiles(files);
    runnerOfUnit.SetPromptEnabled(true);
    runnerOfUnit.SetPromptTimeout(12);
    EXPECT_EQ(wizard->GetTestFiles(), files);
    EXPECT_TRUE(wizard->IsPromptEnabled());
    EXPECT_EQ(wizard->GetPromptTimeout(), 12);
    runnerOfUnit.SetPromptEnabled(false);
    EXPECT_FALSE(wizard->IsPromptEnabled());
    // The other kinds have nothing to take.
    CServiceTestController* userDiag = ServiceControllers()[1];
    static_cast<ISchedDiagRunner&>(*userDiag).SetTestFiles(files);
    EXPECT_EQ(userDiag->GetSchedDiagWizard(), nullptr);
}

} // namespace
