#pragma once
// A unit whose popup sits on a test menu that stands for the main frame's, with a recording set
// of service entries: what the service-entry tests fire their menu commands through.
#include "CalTestSupport.h"

#include "app/zMenu.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/ServiceEntries.h"

#include <gtest/gtest.h>

#include <memory>

namespace NCalTest {

template <class Entries> class CServiceMenuRig : public testing::Test {
protected:
    explicit CServiceMenuRig(UINT entryId) : m_entryId(entryId) {
        m_menu.CreateMenu();
        CInstrumentSystemBase::SetMenuHost(&m_menu, [this] { return m_serviceMode; });
    }
    ~CServiceMenuRig() override {
        m_unit.reset();
        CInstrumentSystemBase::SetServiceEntries(nullptr);
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
    }
    // The unit as a start-up list places it: its popup from template 1020 at the menu's end.
    void StartUnit() {
        m_unit = std::make_unique<CInstrumentSystemT300>(nullptr);
        m_unit->SetConfig(m_home.config);
        m_unit->BuildMenu(1, 0, 1020);
    }
    void Fire() { m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, m_entryId); }
    bool EntryEnabled() {
        m_menu.Fire(&m_menu, MENU_EVENT_UPDATE, 0);
        const UINT state = m_menu.GetMenuState(m_entryId, MF_BYCOMMAND);
        EXPECT_NE(state, static_cast<UINT>(-1)) << "the unit menu has the entry";
        return (state & MF_GRAYED) == 0;
    }

    CUnitHome m_home;
    zMenu m_menu;
    Entries m_entries;
    std::unique_ptr<CInstrumentSystemT300> m_unit;
    bool m_serviceMode = false;

private:
    UINT m_entryId;
};

} // namespace NCalTest
