// A started unit's popup in the main menu: where it goes, its item states in and out of service
// mode, the manual-control toggle, and the popup going with the unit when the unit is lost.
#include "StartupTestSupport.h"

#include "app/zMenu.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstInitT300.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/system/ScrLogMonitor.h"
#include "tests/app/ServiceDoubles.h"

namespace {

// Bounds the wait for the unit, so a start that never completes ends in a null unit and a failed
// assertion, not in an endless test.
constexpr DWORD kStartLimitMs = 60'000;

class UnitMenuTest : public NStartupTest::CStartupTest {
protected:
    // The File popup takes position 0, so the unit's popup is expected at position 1. Detach gives
    // the popup's handle to the main menu, which owns it from then on. The host's function reads
    // m_service at each call, so a test switches service mode just by setting the flag.
    UnitMenuTest() {
        m_menu.CreateMenu();
        m_file.CreatePopupMenu();
        m_file.AppendMenu(MF_STRING, 100, u"Exit");
        m_menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(m_file.Detach()), u"File");
        CInstrumentSystemBase::SetMenuHost(&m_menu, [this] { return m_service; });
    }
    // The units go first, while the menu that holds their popups still exists. Settle lets their
    // deferred removal finish, and only then is the host taken away, since its function refers to
    // this fixture.
    ~UnitMenuTest() override {
        CInitStartupType::ShutdownAllUnits();
        Settle();
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
    }
    CInstrumentSystemBase* StartDemoUnit() {
        WriteIni("[private]\nUnits=1\n[Unit 1]\nSerial=DEM1\nModel=T430\n");
        RequestUnitStart(StartAnalyzerUnits, 0, 1020);
        RunUnitStartCallback(0);
        if (!RunUntil([] { return CInitStartupType::Get(0).GetUnit(0) != nullptr; }, kStartLimitMs))
            return nullptr;
        return CInitStartupType::Get(0).GetUnit(0);
    }
    UINT State(UINT id) const { return m_menu.GetMenuState(id, MF_BYCOMMAND); }
    // Sends the update event of a menu being opened. The item states are brought up to date by it,
    // so a test calls this after changing m_service and before reading State.
    void Open() { m_menu.Fire(&m_menu, MENU_EVENT_UPDATE, 0); }

    zMenu m_menu;
    CMenu m_file;
    bool m_service = false;
};

TEST_F(UnitMenuTest, PopupStatesToggleAndRemovalWhenLost) {
    CInstrumentSystemBase* unit = StartDemoUnit();
    ASSERT_NE(unit, nullptr);
    ASSERT_EQ(m_menu.GetMenuItemCount(), 2);
    EXPECT_EQ(m_menu.GetMenuString(1, MF_BYPOSITION), std::u16string(u"Unit &1"));
    // Item ids are this base plus an offset: the three items checked below are 4000, 4090 and
    // 4091.
    const UINT base = static_cast<UINT>(unit->GetConfig()->GetCommandBase());
    EXPECT_EQ(base, 4000u);

    // Out of service mode: manual control and loading and saving a calibration are grayed.
    Open();
    EXPECT_TRUE(State(base + 0) & MF_GRAYED);
    EXPECT_TRUE(State(base + 90) & MF_GRAYED);
    EXPECT_TRUE(State(base + 91) & MF_GRAYED);
    // Fire delivers the command although the item is grayed, so the refusal has to come from the
    // handling of the command, not from the menu.
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, base + 0);
    EXPECT_FALSE(unit->GetConfig()->IsManualControl()) << "a grayed toggle changes nothing";

    m_service = true;
    Open();
    EXPECT_FALSE(State(base + 0) & MF_GRAYED);
    EXPECT_FALSE(State(base + 90) & MF_GRAYED);
    EXPECT_FALSE(State(base + 91) & MF_GRAYED);
    m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, base + 0);
    EXPECT_TRUE(unit->GetConfig()->IsManualControl());
    Open();
    EXPECT_TRUE(State(base + 0) & MF_CHECKED);

    // Both log monitors were made on the unit's script channels.
    auto* system = dynamic_cast<CInstrumentSystemBase*>(unit);
    ASSERT_NE(system->GetLogMonitor(0), nullptr);
    EXPECT_EQ(system->GetLogMonitor(1)->GetSubsetType(), CScrLogMonitor::kHighPressureId);

    unit->UnitLost(false, true);
    // The unit is removed only as the pending work runs here. From this point unit and system
    // point to an object that is gone and must not be used.
    Settle();
    EXPECT_EQ(m_messages.Count(CInstrumentSystemBase::kIdsUnitLost), 1);
    EXPECT_EQ(CInitStartupType::Get(0).GetUnit(0), nullptr);
    EXPECT_EQ(m_menu.GetMenuItemCount(), 1) << "the popup went with the unit";
    // Opening the menu once more shows that nothing of the lost unit still answers the update
    // event or subscribes anew.
    const size_t before = m_menu.GetSubscriptionCount();
    Open();
    EXPECT_EQ(m_menu.GetSubscriptionCount(), before);
}

TEST_F(UnitMenuTest, TheServiceTestFileCommandsGoToTheReportSystemInServiceModeOnly) {
    CReportServicesDouble reports;
    CInstrumentSystemBase* unit = StartDemoUnit();
    ASSERT_NE(unit, nullptr);
    const UINT base = static_cast<UINT>(unit->GetConfig()->GetCommandBase());
    using SCommand = CReportServicesDouble::SUnitCommand;
    struct SCase {
        UINT offset;
        SCommand command;
    };
    // Each offset is paired with the exact command the report system must receive. Offsets 8 and
    // 19 differ only in the last member, so mixing them up would be noticed.
    const SCase cases[] = {{10, {0, 0, false}}, {9, {1, 0, false}}, {8, {2, 0, false}}, {19, {2, 0, true}}};

    Open();
    for (const SCase& c : cases) {
        EXPECT_TRUE(State(base + c.offset) & MF_GRAYED) << c.offset;
        m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, base + c.offset);
    }
    EXPECT_TRUE(reports.unitCommands.empty()) << "grayed commands do nothing";

    m_service = true;
    Open();
    for (const SCase& c : cases) {
        EXPECT_FALSE(State(base + c.offset) & MF_GRAYED) << c.offset;
        // Cleared for each case, so the comparison with a list of one also fails if a command is
        // sent twice or reaches the reports under another offset.
        reports.unitCommands.clear();
        m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, base + c.offset);
        EXPECT_EQ(reports.unitCommands, std::vector<SCommand>{c.command}) << c.offset;
    }
}

} // namespace
