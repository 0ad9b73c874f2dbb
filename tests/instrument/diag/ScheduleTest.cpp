// Scheduled diagnostics: when an entry is due, when the unit looks again, the offer with its
// one-minute count-down, and a busy unit that is not interrupted.
#include "ScheduleUnitRig.h"
#include "support/JuneLocalTime.h"

#include "instrument/diag/SchedStartOrNotDlg.h"

#include <ctime>

namespace {

using NTestTime::JuneLocal;

using E = IScheduleDiagnostics;

// Noon is taken so that the conversion to local time stays on the asked date; the result runs from
// 0 for Sunday to 6 for Saturday, the numbering given to the schedule's dayOfWeek.
int WeekdayOf(int day) {
    const std::time_t time = JuneLocal(12, 0, 0, day);
    std::tm t{};
    localtime_r(&time, &t);
    return t.tm_wday;
}

// Plain tables plus counters. The unit owns the installed schedule, and the tests reach it through
// the rig's m_schedule to set the days and read the counts while the unit works. A run flag the
// unit sets stays set here, since clearing the passed flags is only counted.
class CFakeSchedule : public NDiagTest::CScheduleTables {
public:
    void ClearPassedRunFlags() override { ++passedClears; }
    // Emptying the whole entry takes its tests away too, so GetTestCount(kOnce) falls to 0 and the
    // entry no longer counts as pending.
    void ClearOnceEntry() override {
        entries[kOnce] = SScheduleEntry{};
        runFlags[kOnce] = false;
        ++onceCleared;
    }
    // Counted from 0: the tests give 9 for the tenth of the month.
    int GetDayOfMonth() const override { return dayOfMonth; }
    int GetDayOfWeek() const override { return dayOfWeek; }
    // Reports success, so no test here covers a failed save; the count shows how often the unit
    // stored the definition.
    bool WriteToFile() override {
        ++writes;
        return true;
    }
    // The running number is the caller's and goes up with each copy, so with the serial DEM1 two
    // tests become DEM1_0 and DEM1_1. The original's spec is left unchanged.
    CFileSpec PrepareTestCopy(const CFileSpec& test, int& running, const CStr& serial) override {
        CFileSpec copy(test);
        copy.SetName(CStr(FormatFromText(u"%1%_%2%") % serial.ToWide() % running++));
        return copy;
    }
    CStr GetTestDescription(const CFileSpec&) const override { return CStr(u"leak test"); }

    // Replaces the window and the tests, and leaves the run flag, prompt switch and prompt timeout
    // as they were. A count of 2 gives /tests/t0.SVT and /tests/t1.SVT; a count of 0 takes the
    // entry out of the pending ones.
    void Set(int k, std::time_t start, std::time_t end, int tests = 1) {
        entries[static_cast<std::size_t>(k)].start = start;
        entries[static_cast<std::size_t>(k)].end = end;
        entries[static_cast<std::size_t>(k)].tests.clear();
        for (int i = 0; i < tests; ++i)
            entries[static_cast<std::size_t>(k)].tests.emplace_back(
                CStr(FormatFromText(u"/tests/t%1%.SVT") % i));
    }

    int dayOfMonth = 0;
    int dayOfWeek = 0;
    int writes = 0;
    int passedClears = 0;
    int onceCleared = 0;
};

class ScheduleTest : public NDiagTest::CScheduleUnitTest<CFakeSchedule> {
protected:
    // The tables are still empty when the unit first looks at them, so installing offers nothing
    // and each test starts from a quiet unit.
    ScheduleTest() { InstallSchedule(); }
    // The wait the unit's check chose, in seconds; -1 when it set no timer.
    long long WaitAt(std::time_t now) {
        // The clock has to be set before the check, which works out its wait from the current
        // time. The time must lie outside the window of any entry still to run, or the check makes
        // an offer instead of only choosing a wait.
        m_clock.SetTime(now);
        m_unit->CheckSchedule();
        const CTimeOneShot& timer = m_unit->GetScheduleTimer();
        return timer.IsArmed() ? static_cast<long long>(timer.GetDuration() / 1000) : -1LL;
    }
    // The newest open offer, or null when there is none. After an offer is closed, Settle has to
    // run before the list is expected to be empty.
    CSchedStartOrNotDlg* Offer() const {
        const auto& dialogs = m_unit->GetScheduleDialogs();
        return dialogs.empty() ? nullptr : dialogs.back();
    }
};

TEST_F(ScheduleTest, DueTable) {
    const int today = 10;
    m_schedule->dayOfWeek = WeekdayOf(today);
    // The tenth is day 9 in the schedule's own count from 0.
    m_schedule->dayOfMonth = today - 1;
    struct SCase {
        int entry;
        int startH, startM, endH, endM;
        int nowH, nowM, nowS, day;
        bool due;
    };
    // A window whose end is earlier than its start runs over midnight: for 22:00 to 02:00, both
    // 23:00 and 01:00 are inside and 12:00 is outside. The weekday compared is that of the moment
    // asked about, not of the evening the window opened, so 01:00 today is due and 01:00 tomorrow
    // is not. The once entry has no day of its own and is due three days later as well.
    const SCase cases[] = {
        // Weekly on its weekday, over midnight.
        {E::kWeekly, 22, 0, 2, 0, 1, 0, 0, today, true},
        {E::kWeekly, 22, 0, 2, 0, 23, 0, 0, today, true},
        {E::kWeekly, 22, 0, 2, 0, 1, 0, 0, today + 1, false},
        {E::kWeekly, 22, 0, 2, 0, 12, 0, 0, today, false},
        // Monthly on its day of the month only.
        {E::kMonthly, 8, 0, 9, 0, 8, 30, 0, today, true},
        {E::kMonthly, 8, 0, 9, 0, 8, 30, 0, today + 1, false},
        // Daily: both ends belong to the window.
        {E::kDaily, 8, 0, 9, 0, 7, 59, 59, today, false},
        {E::kDaily, 8, 0, 9, 0, 8, 0, 0, today, true},
        {E::kDaily, 8, 0, 9, 0, 9, 0, 0, today, true},
        {E::kDaily, 8, 0, 9, 0, 9, 0, 1, today, false},
        {E::kOnce, 22, 0, 2, 0, 23, 59, 59, today + 3, true},
        {E::kOnce, 22, 0, 2, 0, 0, 0, 0, today + 3, true},
        {E::kOnce, 22, 0, 2, 0, 2, 0, 1, today + 3, false},
        {E::kOnce, 22, 0, 2, 0, 21, 59, 59, today + 3, false},
    };
    for (const SCase& c : cases) {
        // Only the time of day of the window's ends counts, whatever their date.
        m_schedule->Set(c.entry, JuneLocal(c.startH, c.startM, 0, 1), JuneLocal(c.endH, c.endM, 0, 2));
        // The moment is passed in, so neither the clock nor the run flags need setting up between
        // the cases.
        EXPECT_EQ(m_unit->IsScheduleDue(c.entry, JuneLocal(c.nowH, c.nowM, c.nowS, c.day)), c.due)
            << "entry " << c.entry << " at " << c.nowH << ":" << c.nowM << ":" << c.nowS << " day " << c.day;
    }
}

TEST_F(ScheduleTest, WaitUntilThePendingWindowStarts) {
    struct SCase {
        const char* what;
        int startH, startM, endH, endM;
        int nowH, nowM, nowS;
        long long wait;
    };
    // The wait is the time to the next start, but at most an hour. From 23:45 to 00:30 it is 45
    // minutes, 2700 seconds; from 23:00 to 08:00 it would be nine hours and is cut to 3600. No
    // case lies inside its window, so no offer opens and the run flag stays clear for the next
    // one.
    const SCase cases[] = {
        {"an hour before the start", 8, 0, 9, 0, 7, 0, 0, 3'600},
        {"half an hour before the start", 23, 30, 23, 45, 23, 0, 0, 1'800},
        {"hours before the start: looked at again in an hour", 23, 30, 23, 45, 12, 0, 0, 3'600},
        {"a one-minute window thirty seconds ahead", 10, 0, 10, 1, 9, 59, 30, 30},
        {"past today's window, tomorrow's start far", 8, 0, 8, 5, 23, 0, 0, 3'600},
        {"past today's window, tomorrow's start soon", 0, 30, 0, 40, 23, 45, 0, 2'700},
        {"between the ends of a window over midnight", 22, 0, 2, 0, 21, 30, 0, 1'800},
    };
    for (const SCase& c : cases) {
        m_schedule->Set(E::kDaily, JuneLocal(c.startH, c.startM), JuneLocal(c.endH, c.endM));
        EXPECT_EQ(WaitAt(JuneLocal(c.nowH, c.nowM, c.nowS)), c.wait) << c.what;
    }
}

TEST_F(ScheduleTest, WaitOverSeveralEntriesAndWithoutPendingOnes) {
    EXPECT_EQ(WaitAt(JuneLocal(9, 0)), -1); // no entry has tests
    m_schedule->Set(E::kDaily, JuneLocal(10, 0), JuneLocal(10, 30));
    m_schedule->Set(E::kOnce, JuneLocal(9, 20), JuneLocal(9, 30));
    // The daily entry opens in 3600 seconds and the once entry in 1200; the nearest start decides.
    EXPECT_EQ(WaitAt(JuneLocal(9, 0)), 1'200);
    // The weekly entry on another day is looked at hourly.
    m_schedule->Set(E::kDaily, JuneLocal(0, 0), JuneLocal(0, 0), 0);
    m_schedule->Set(E::kOnce, JuneLocal(0, 0), JuneLocal(0, 0), 0);
    // The remainder keeps the day within 0 to 6, so the day after Saturday, 6, is Sunday, 0.
    m_schedule->dayOfWeek = (WeekdayOf(10) + 1) % 7;
    m_schedule->Set(E::kWeekly, JuneLocal(9, 10), JuneLocal(9, 20));
    // By time of day alone the weekly window would open in 600 seconds; the wrong weekday makes it
    // the hourly check instead.
    EXPECT_EQ(WaitAt(JuneLocal(9, 0)), 3'600);
    // Every entry with tests has run: the check repeats every hour.
    m_schedule->runFlags[E::kWeekly] = true;
    EXPECT_EQ(WaitAt(JuneLocal(9, 0)), 3'600);
    EXPECT_GT(m_schedule->passedClears, 0);
}

TEST_F(ScheduleTest, ShortWindowIsOfferedWhenItOpens) {
    m_schedule->Set(E::kDaily, JuneLocal(10, 0), JuneLocal(10, 1));
    m_clock.SetTime(JuneLocal(9, 59, 30));
    m_unit->CheckSchedule();
    EXPECT_EQ(Offer(), nullptr);
    // The first check, at 09:59:30, chose 30 seconds, so the timer fires at 10:00:00 and the offer
    // is up by 10:00:01. An hourly check alone would have missed this one-minute window.
    Advance(31'000);
    ASSERT_NE(Offer(), nullptr);
    // The flag is set and saved when the offer appears, before the operator has answered.
    EXPECT_TRUE(m_schedule->runFlags[E::kDaily]);
    EXPECT_EQ(m_schedule->writes, 1);
    const std::u16string text = Offer()->GetMessageText().Value();
    const std::u16string line =
        CFileSpec(CStr(u"/tests/t0.SVT")).GetDisplayPath().Value() + u" : leak test\r\n";
    EXPECT_NE(text.find(line), std::u16string::npos) << CStr(text).GetNarrow();
}

TEST_F(ScheduleTest, ScheduleInstalledInsideItsWindowIsOfferedAtOnce) {
    auto schedule = std::make_unique<CFakeSchedule>();
    schedule->Set(E::kDaily, JuneLocal(8, 0), JuneLocal(9, 0));
    // The pointer is taken before the move, as the unique_ptr is empty afterwards. The rig's
    // pointer has to follow too, since it still names the schedule installed by the constructor.
    m_schedule = schedule.get();
    // Set before the schedule is handed over, because the unit checks the time during that call.
    m_clock.SetTime(JuneLocal(8, 30));
    m_unit->SetScheduleData(std::move(schedule), &m_runner);
    ASSERT_NE(Offer(), nullptr);
    EXPECT_TRUE(Offer()->IsWindowVisible()) << "the operator sees the offer and its count-down";
    EXPECT_TRUE(m_schedule->runFlags[E::kDaily]);
}

TEST_F(ScheduleTest, BusyUnitDefersUntilItIsFree) {
    m_schedule->Set(E::kDaily, JuneLocal(8, 0), JuneLocal(9, 0));
    m_clock.SetTime(JuneLocal(8, 10));
    m_config->SetBusy();
    m_unit->CheckSchedule();
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_FALSE(m_schedule->runFlags[E::kDaily]);
    // No timer runs while the unit is busy; the second look depends on the busy state ending, and
    // ClearBusy alone has to bring the offer.
    EXPECT_FALSE(m_unit->GetScheduleTimer().IsArmed());
    // The end of the busy state looks again.
    m_config->ClearBusy();
    ASSERT_NE(Offer(), nullptr);
    EXPECT_TRUE(m_schedule->runFlags[E::kDaily]);
}

TEST_F(ScheduleTest, CountDownStartsTheTestsAfterAMinute) {
    m_schedule->Set(E::kOnce, JuneLocal(8, 0), JuneLocal(9, 0), 2);
    m_schedule->prompt[E::kOnce] = true;
    m_schedule->entries[E::kOnce].promptTimeout = 5;
    m_clock.SetTime(JuneLocal(8, 10));
    m_unit->CheckSchedule();
    ASSERT_NE(Offer(), nullptr);
    // The count-down is bracketed: nothing at 59 seconds, started by 61.
    Advance(59'000);
    EXPECT_EQ(m_runner.shown, 0);
    Advance(2'000);
    EXPECT_EQ(m_runner.shown, 1);
    ASSERT_EQ(m_runner.files.size(), 2u);
    EXPECT_EQ(m_runner.files[0].GetName(), CStr(u"DEM1_0"));
    EXPECT_EQ(m_runner.files[1].GetName(), CStr(u"DEM1_1"));
    EXPECT_TRUE(m_runner.promptEnabled);
    EXPECT_EQ(m_runner.promptTimeout, 5);
    Settle();
    // The once entry goes from the definition when its offer closes.
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_EQ(m_schedule->onceCleared, 1);
    EXPECT_EQ(m_schedule->GetTestCount(E::kOnce), 0);
}

TEST_F(ScheduleTest, CancelKeepsTheRunFlagSoTheEntryIsNotOfferedAgain) {
    m_schedule->Set(E::kDaily, JuneLocal(8, 0), JuneLocal(9, 0));
    m_clock.SetTime(JuneLocal(8, 10));
    m_unit->CheckSchedule();
    CSchedStartOrNotDlg* offer = Offer();
    ASSERT_NE(offer, nullptr);
    offer->OnCancel();
    Settle();
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_TRUE(m_schedule->runFlags[E::kDaily]);
    EXPECT_EQ(m_runner.shown, 0);
    // Looked at again within the window: nothing is offered, the hourly check goes on.
    Advance(2'000);
    // At 08:10:02 the window is still open, so only the run flag left by the cancelled offer keeps
    // the entry back.
    m_unit->CheckSchedule();
    EXPECT_EQ(Offer(), nullptr);
    EXPECT_EQ(m_unit->GetScheduleTimer().GetDuration(), CInstrumentSystemBase::kScheduleRecheckMs);
}

TEST_F(ScheduleTest, OkStartsAtOnceAndOnlyOnce) {
    m_schedule->Set(E::kDaily, JuneLocal(8, 0), JuneLocal(9, 0));
    m_clock.SetTime(JuneLocal(8, 10));
    m_unit->CheckSchedule();
    ASSERT_NE(Offer(), nullptr);
    Offer()->OnOK();
    Settle();
    EXPECT_EQ(m_runner.shown, 1);
    EXPECT_FALSE(m_runner.promptEnabled);
    // Goes past the minute of the count-down, which would start the tests a second time if OK had
    // left it running.
    Advance(61'000);
    EXPECT_EQ(m_runner.shown, 1);
    EXPECT_EQ(Offer(), nullptr);
}

} // namespace
