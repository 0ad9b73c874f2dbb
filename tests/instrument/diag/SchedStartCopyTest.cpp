// The start of a due schedule entry: a test whose copy cannot be made is left out and entered in
// the unit's event log, and the entry's prompt setting reaches the runner whether it is on or off,
// so that an entry without prompting does not inherit the prompting of an earlier one.
#include "ScheduleUnitRig.h"
#include "support/JuneLocalTime.h"

#include "app/instlog/InstLog.h"
#include "app/instlog/InstLogEntry.h"
#include "instrument/diag/SchedStartOrNotDlg.h"

#include <boost/format.hpp>

namespace {

using NTestTime::JuneLocal;

// A schedule whose copies fail for the tests named "lost".
class CStartCopySchedule : public NDiagTest::CScheduleTables {
public:
    void ClearPassedRunFlags() override {}
    void ClearOnceEntry() override {}
    int GetDayOfMonth() const override { return 0; }
    int GetDayOfWeek() const override { return 0; }
    bool WriteToFile() override { return true; }
    CFileSpec PrepareTestCopy(const CFileSpec& test, int& running, const CStr& serial) override {
        if (test.GetName() == CStr(u"lost"))
            return CFileSpec();
        CFileSpec copy(test);
        copy.SetName(CStr(FormatFromText(u"%1%_%2%") % serial.ToWide() % running++));
        return copy;
    }
    CStr GetTestDescription(const CFileSpec&) const override { return CStr(u"check"); }

    void Set(int k, std::vector<const char16_t*> names, bool promptOn, int timeout) {
        SScheduleEntry& entry = entries[static_cast<std::size_t>(k)];
        entry.start = JuneLocal(8, 0);
        entry.end = JuneLocal(9, 0);
        entry.tests.clear();
        for (const char16_t* name : names)
            entry.tests.emplace_back(CStr(std::u16string(u"/tests/") + name + u".SVT"));
        entry.promptTimeout = timeout;
        prompt[static_cast<std::size_t>(k)] = promptOn;
    }
};

class CStartLogProbe : public NInstLog::CObserver {
public:
    void OnEntry(const NInstLog::SEntry& entry) override { texts.push_back(entry.text); }
    std::vector<CStr> texts;
};

class SchedStartCopyTest : public NDiagTest::CScheduleUnitTest<CStartCopySchedule> {
protected:
    SchedStartCopyTest() {
        m_unit->GetLog()->AddObserver(&m_log);
        InstallSchedule();
    }
    ~SchedStartCopyTest() override { m_unit->GetLog()->RemoveObserver(&m_log); }
    // Offers the entry at 08:10 and starts it with OK.
    void StartEntry(int k) {
        m_schedule->runFlags.fill(false);
        m_clock.SetTime(JuneLocal(8, 10));
        m_unit->CheckSchedule();
        const auto& dialogs = m_unit->GetScheduleDialogs();
        ASSERT_FALSE(dialogs.empty());
        ASSERT_EQ(dialogs.back()->GetEntry(), k);
        dialogs.back()->OnOK();
        Settle();
    }
    static CStr NotCopied(const char16_t* path) {
        return CStr(FormatFromResource(CSchedStartOrNotDlg::kIdsNotCopied) %
                    CFileSpec(CStr(path)).GetDisplayPath());
    }

    CStartLogProbe m_log;
};

TEST_F(SchedStartCopyTest, ATestThatCouldNotBeCopiedIsLeftOutAndLogged) {
    m_schedule->Set(IScheduleDiagnostics::kDaily, {u"a", u"lost", u"c"}, false, 15);
    StartEntry(IScheduleDiagnostics::kDaily);
    ASSERT_EQ(m_runner.shown, 1);
    // The running number goes on over the test that failed.
    ASSERT_EQ(m_runner.files.size(), 2u);
    EXPECT_EQ(m_runner.files[0].GetName(), CStr(u"DEM1_0"));
    EXPECT_EQ(m_runner.files[1].GetName(), CStr(u"DEM1_1"));
    EXPECT_EQ(std::count(m_log.texts.begin(), m_log.texts.end(), NotCopied(u"/tests/lost.SVT")), 1);
    EXPECT_EQ(m_log.texts.size(), 1u);
}

TEST_F(SchedStartCopyTest, EveryTestCopiedLogsNothing) {
    m_schedule->Set(IScheduleDiagnostics::kDaily, {u"a", u"b"}, false, 15);
    StartEntry(IScheduleDiagnostics::kDaily);
    EXPECT_EQ(m_runner.files.size(), 2u);
    EXPECT_TRUE(m_log.texts.empty());
}

TEST_F(SchedStartCopyTest, ThePromptSettingIsHandedOverOnAndOff) {
    // An entry with prompting, then one without on the same runner.
    m_schedule->Set(IScheduleDiagnostics::kDaily, {u"a"}, true, 15);
    StartEntry(IScheduleDiagnostics::kDaily);
    ASSERT_EQ(m_runner.shown, 1);
    EXPECT_TRUE(m_runner.promptEnabled);
    EXPECT_EQ(m_runner.promptTimeout, 15);

    m_schedule->Set(IScheduleDiagnostics::kDaily, {}, false, 15);
    m_schedule->Set(IScheduleDiagnostics::kOnce, {u"b"}, false, 7);
    StartEntry(IScheduleDiagnostics::kOnce);
    ASSERT_EQ(m_runner.shown, 2);
    EXPECT_FALSE(m_runner.promptEnabled);
    EXPECT_EQ(m_runner.promptTimeout, 7);
}

} // namespace
