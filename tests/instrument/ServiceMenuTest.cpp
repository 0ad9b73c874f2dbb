// A unit's service entries: bound once per unit however often asked, unbound with the unit's
// popup, reaching the service tests only through the installed interface; the problem-diagnostic
// entry reads the data again, shows the dialog and writes after OK or reads again after Cancel.
#include "ServiceMenuRig.h"

#include <string>
#include <vector>

namespace {

constexpr UINT kProblemDiagnosticId = 4000 + CInstrumentSystemBase::kProblemDiagnosticOffset;

// What the unit asked of its problem-diagnostic data, in order.
class CRecordingDiagnostic : public IUnitProblemDiagnostic {
public:
    CRecordingDiagnostic(std::vector<std::string>& calls, bool confirm)
        : m_calls(calls), m_confirm(confirm) {}
    bool ReadFromFile() override { return Note("read"); }
    bool WriteToFile() override { return Note("write"); }
    bool ShowDialog(CInstrumentSystemBase& unit) override {
        Note("show " + std::string(unit.GetConfig()->GetSerial().GetNarrow()));
        return m_confirm;
    }

private:
    bool Note(const std::string& call) {
        m_calls.push_back(call);
        return true;
    }
    std::vector<std::string>& m_calls;
    bool m_confirm;
};

class CRecordingEntries : public IServiceEntries {
public:
    std::unique_ptr<IUnitProblemDiagnostic> MakeProblemDiagnostic(CInstrumentSystemBase& unit) override {
        ++made;
        units.push_back(&unit);
        return std::make_unique<CRecordingDiagnostic>(calls, confirm);
    }

    int made = 0;
    bool confirm = true;
    std::vector<CInstrumentSystemBase*> units;
    std::vector<std::string> calls;
};

// The frame stays outside service mode: the problem-diagnostic entry does not need it.
class ServiceMenuTest : public NCalTest::CServiceMenuRig<CRecordingEntries> {
protected:
    ServiceMenuTest() : CServiceMenuRig(kProblemDiagnosticId) {}
};

} // namespace

TEST_F(ServiceMenuTest, TheEntriesAreBoundOncePerUnitHoweverOftenAsked) {
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    StartUnit();
    const std::size_t subscriptions = m_menu.GetSubscriptionCount();
    // The four service-test controllers of a unit each ask.
    for (int controller = 0; controller < 4; ++controller)
        m_unit->AddServiceMenu();
    EXPECT_EQ(m_menu.GetSubscriptionCount(), subscriptions);
    EXPECT_EQ(m_entries.made, 1);
    ASSERT_EQ(m_entries.units, std::vector<CInstrumentSystemBase*>{m_unit.get()});
    EXPECT_TRUE(m_unit->IsServiceMenuBound());
    EXPECT_TRUE(EntryEnabled());
    Fire();
    EXPECT_EQ(m_entries.calls, (std::vector<std::string>{"read", "show ABC1", "write"}));
}

TEST_F(ServiceMenuTest, CancelReadsTheDataAgainInsteadOfWritingIt) {
    m_entries.confirm = false;
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    StartUnit();
    Fire();
    EXPECT_EQ(m_entries.calls, (std::vector<std::string>{"read", "show ABC1", "read"}));
}

TEST_F(ServiceMenuTest, RemovingThePopupUnbindsTheEntriesAndTheUnitKeepsItsData) {
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    StartUnit();
    const std::size_t bound = m_menu.GetSubscriptionCount();
    m_unit->RemoveServiceMenu();
    EXPECT_FALSE(m_unit->IsServiceMenuBound());
    EXPECT_EQ(m_menu.GetSubscriptionCount(), bound - 1);
    Fire();
    EXPECT_TRUE(m_entries.calls.empty());
    m_unit->RemoveServiceMenu(); // unbinding twice is harmless
    // Bound again, the unit keeps the data it made.
    m_unit->AddServiceMenu();
    EXPECT_EQ(m_menu.GetSubscriptionCount(), bound);
    EXPECT_EQ(m_entries.made, 1);
    Fire();
    EXPECT_EQ(m_entries.calls.size(), 3u);
    m_unit->RemoveMenu(0);
    EXPECT_FALSE(m_unit->IsServiceMenuBound());
    m_entries.calls.clear();
    Fire();
    EXPECT_TRUE(m_entries.calls.empty());
}

TEST_F(ServiceMenuTest, WithoutInstalledServiceEntriesTheEntryStaysGreyed) {
    StartUnit();
    EXPECT_EQ(m_unit->GetProblemDiagnostic(), nullptr);
    EXPECT_FALSE(EntryEnabled());
    Fire(); // a short-cut key while greyed does nothing
    EXPECT_TRUE(m_entries.calls.empty());
}

TEST_F(ServiceMenuTest, AUnitGoneTakesItsEntriesWithIt) {
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    const std::size_t before = m_menu.GetSubscriptionCount();
    StartUnit();
    EXPECT_GT(m_menu.GetSubscriptionCount(), before);
    m_unit.reset();
    EXPECT_EQ(m_menu.GetSubscriptionCount(), before);
    Fire();
    EXPECT_TRUE(m_entries.calls.empty());
}

TEST_F(ServiceMenuTest, AUnitWhoseDataCouldNotBeMadeKeepsTheEntryGreyed) {
    // Installed entries that have nothing for this unit.
    IServiceEntries nothing;
    CInstrumentSystemBase::SetServiceEntries(&nothing);
    StartUnit();
    EXPECT_TRUE(m_unit->IsServiceMenuBound());
    EXPECT_EQ(m_unit->GetProblemDiagnostic(), nullptr);
    EXPECT_FALSE(EntryEnabled());
    Fire();
    // Asked again once installed entries can make it, the unit makes it then.
    CInstrumentSystemBase::SetServiceEntries(&m_entries);
    m_unit->AddServiceMenu();
    EXPECT_EQ(m_entries.made, 1);
    EXPECT_TRUE(EntryEnabled());
}
