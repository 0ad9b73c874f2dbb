// A unit's Scheduled Diagnostics entry: the schedule timer stopped while the dialog is open, the
// definition read again before it, written after OK or read again after Cancel, and the schedule
// looked at afterwards, which sets the timer again; without a schedule the entry does nothing.
#include "CalTestSupport.h"

#include "app/zMenu.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/diag/ScheduleDiagnostics.h"
#include "platform/runtime/Clock.h"

#include <array>
#include <string>
#include <vector>

namespace {

constexpr UINT kScheduleId = 4000 + CInstrumentSystemBase::kScheduledDiagnosticsOffset;

// Gives the given full hour on 10 March 2026 (year 126 counts from 1900, month 2 from January).
// The time is built as local time, with -1 leaving daylight saving to mktime, so the hours mean
// the same in every time zone.
std::time_t LocalClock(int hour) {
    std::tm local{};
    local.tm_year = 126;
    local.tm_mon = 2;
    local.tm_mday = 10;
    local.tm_hour = hour;
    local.tm_isdst = -1;
    return std::mktime(&local);
}

// A schedule with one daily entry 08:00-09:00 holding a test, noting what the unit asked of it.
class CRecordingSchedule : public IScheduleDiagnostics {
public:
    // The unit is taken as a reference to the fixture's pointer, so Edit sees whatever unit the
    // pointer names when the dialog opens, not the one it named at construction.
    CRecordingSchedule(std::vector<std::string>& calls, const CInstrumentSystemBase*& unit)
        : m_calls(calls), m_unit(unit) {
        m_entries[kDaily].start = LocalClock(8);
        m_entries[kDaily].end = LocalClock(9);
        m_entries[kDaily].tests = {CFileSpec(CStr(u"/nowhere/a.SVT"))};
    }
    const SScheduleEntry& GetEntry(int k) const override { return m_entries[static_cast<std::size_t>(k)]; }
    int GetTestCount(int k) const override { return static_cast<int>(GetEntry(k).tests.size()); }
    bool GetRunFlag(int) const override { return false; }
    void SetRunFlag(int, bool) override {}
    void ClearPassedRunFlags() override { m_calls.push_back("clear"); }
    void ClearOnceEntry() override {}
    bool IsPromptEnabled(int) const override { return false; }
    int GetDayOfMonth() const override { return 0; }
    int GetDayOfWeek() const override { return 0; }
    bool WriteToFile() override { return Note("write"); }
    CFileSpec PrepareTestCopy(const CFileSpec&, int&, const CStr&) override { return CFileSpec(); }
    CStr GetTestDescription(const CFileSpec&) const override { return CStr(); }
    bool ReadFromFile() override { return Note("read"); }
    // Stands in for the open dialog: the timer is looked at here because this is the only moment
    // at which it must be stopped. A result of 1 means OK, 0 means Cancel.
    int Edit() override {
        Note(m_unit && m_unit->GetScheduleTimer().IsArmed() ? "edit, timer armed" : "edit, timer stopped");
        return confirm ? 1 : 0;
    }

    bool confirm = true;

private:
    // The result is always true, so reads and writes succeed and the recorded order depends only
    // on what the unit decides.
    bool Note(const std::string& call) {
        m_calls.push_back(call);
        return true;
    }
    std::array<SScheduleEntry, kEntries> m_entries;
    std::vector<std::string>& m_calls;
    const CInstrumentSystemBase*& m_unit;
};

class ScheduleMenuTest : public testing::Test {
protected:
    ScheduleMenuTest() {
        m_menu.CreateMenu();
        CInstrumentSystemBase::SetMenuHost(&m_menu, [] { return false; });
        m_clock.SetTime(LocalClock(7));
    }
    // The unit goes first, while the menu and its host are still set, because its entries are
    // bound to that menu. Clearing the host afterwards keeps the static pointer from outliving
    // m_menu.
    ~ScheduleMenuTest() override {
        m_unit.reset();
        CInstrumentSystemBase::SetMenuHost(nullptr, {});
    }
    void StartUnit() {
        m_unit = std::make_unique<CInstrumentSystemT300>(nullptr);
        m_unit->SetConfig(m_home.config);
        m_unit->BuildMenu(1, 0, 1020);
        m_seen = m_unit.get();
    }
    // Ownership passes to the unit, and the returned pointer is good only while the unit keeps
    // this schedule. Handing it over already makes the unit look at the schedule, so the calls
    // noted so far are dropped and a test sees just those its menu command causes.
    CRecordingSchedule* InstallSchedule() {
        auto schedule = std::make_unique<CRecordingSchedule>(m_calls, m_seen);
        CRecordingSchedule* kept = schedule.get();
        m_unit->SetScheduleData(std::move(schedule), nullptr);
        m_calls.clear();
        return kept;
    }
    void Fire() { m_menu.Fire(&m_menu, MENU_EVENT_COMMAND, kScheduleId); }

    NPlatform::CFakeClock m_clock{20'000};
    NPlatform::CScopedClock m_scopedClock{m_clock};
    NCalTest::CUnitHome m_home;
    zMenu m_menu;
    std::unique_ptr<CInstrumentSystemT300> m_unit;
    const CInstrumentSystemBase* m_seen = nullptr;
    std::vector<std::string> m_calls;
};

} // namespace

TEST_F(ScheduleMenuTest, OKWritesTheScheduleAndLooksAtItAgain) {
    StartUnit();
    InstallSchedule();
    // At 07:00 the daily entry is pending: the timer waits for it.
    ASSERT_TRUE(m_unit->GetScheduleTimer().IsArmed());
    Fire();
    // The "clear" comes from ClearPassedRunFlags and marks the look at the schedule after the
    // dialog. It must follow the write, so that the timer is set from the confirmed definition.
    EXPECT_EQ(m_calls, (std::vector<std::string>{"read", "edit, timer stopped", "write", "clear"}));
    EXPECT_TRUE(m_unit->GetScheduleTimer().IsArmed());
    // From 07:00 to the start at 08:00 is 3600 s, which is 3,600,000 ms. The fake clock stands
    // still during the command, so the value is exact.
    EXPECT_EQ(m_unit->GetScheduleTimer().GetDuration(), 3'600'000u);
}

TEST_F(ScheduleMenuTest, CancelReadsTheScheduleAgainAndTheTimerRunsOn) {
    StartUnit();
    // With confirm off, Edit returns 0. The second read then replaces whatever the dialog may have
    // changed in memory, and nothing is written.
    InstallSchedule()->confirm = false;
    Fire();
    EXPECT_EQ(m_calls, (std::vector<std::string>{"read", "edit, timer stopped", "read", "clear"}));
    EXPECT_TRUE(m_unit->GetScheduleTimer().IsArmed());
}

TEST_F(ScheduleMenuTest, WithoutAScheduleTheEntryDoesNothing) {
    StartUnit();
    Fire();
    EXPECT_TRUE(m_calls.empty());
    EXPECT_FALSE(m_unit->GetScheduleTimer().IsArmed());
    // Once the popup is gone the entry is no longer the unit's.
    InstallSchedule();
    // A schedule is installed by now, so an entry still bound would record "read". The empty list
    // therefore shows that the handler is gone, not merely that it had nothing to do.
    m_unit->RemoveMenu(0);
    Fire();
    EXPECT_TRUE(m_calls.empty());
}
