// The unit's scheduled diagnostics: when an entry is due, when to look again, and the offer.
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/diag/SchedStartOrNotDlg.h"
#include "instrument/diag/ScheduleDiagnostics.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int kSecondsPerDay = 86'400;
constexpr int kLastSecondOfDay = kSecondsPerDay - 1;
constexpr long long kNotTheDayWait = 3'600;

std::tm LocalTime(std::time_t time) {
    std::tm local{};
    localtime_r(&time, &local);
    return local;
}

// The monthly and weekly entries run on their day only.
bool IsEntryDay(const IScheduleDiagnostics& schedule, int k, std::time_t now) {
    const std::tm today = LocalTime(now);
    if (k == IScheduleDiagnostics::kMonthly)
        return schedule.GetDayOfMonth() + 1 == today.tm_mday;
    if (k == IScheduleDiagnostics::kWeekly)
        return schedule.GetDayOfWeek() == today.tm_wday;
    return true;
}

} // namespace

void CInstrumentSystemBase::SetScheduleData(std::unique_ptr<IScheduleDiagnostics> schedule,
                                            ISchedDiagRunner* runner) {
    m_scheduleTimer.Stop();
    // An open offer belongs to the schedule that goes.
    CloseScheduleDialogs();
    m_schedule = std::move(schedule);
    m_scheduleRunner = runner;
    // A schedule installed while the unit runs is looked at once, which also sets its timer.
    CheckSchedule();
}

int CInstrumentSystemBase::SecondsOfDay(std::time_t time) {
    const std::tm local = LocalTime(time);
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
}

bool CInstrumentSystemBase::IsScheduleDue(int k, std::time_t now) const {
    if (!m_schedule || !IsEntryDay(*m_schedule, k, now))
        return false;
    const SScheduleEntry& entry = m_schedule->GetEntry(k);
    const int n = SecondsOfDay(now);
    const int s = SecondsOfDay(entry.start);
    const int e = SecondsOfDay(entry.end);
    if (s <= e)
        return s <= n && n <= e;
    // A window over midnight.
    return (s <= n && n <= kLastSecondOfDay) || (0 <= n && n <= e);
}

long long CInstrumentSystemBase::PendingWait(int k, std::time_t now) const {
    if (!m_schedule || !IsEntryDay(*m_schedule, k, now))
        return kNotTheDayWait;
    const SScheduleEntry& entry = m_schedule->GetEntry(k);
    const int n = SecondsOfDay(now);
    const int s = SecondsOfDay(entry.start);
    // Before today's start: until the start, however short the window is. Past today's window:
    // until tomorrow's start.
    if (n < s)
        return s - n;
    return static_cast<long long>(kSecondsPerDay) - n + s;
}

void CInstrumentSystemBase::CheckSchedule() {
    m_scheduleTimer.Stop();
    if (!m_schedule)
        return;
    m_schedule->ClearPassedRunFlags();
    bool anyTests = false;
    for (int k = 0; k < IScheduleDiagnostics::kEntries; ++k)
        anyTests = anyTests || m_schedule->GetTestCount(k) > 0;
    if (!anyTests)
        return;
    const std::time_t now = NPlatform::CurrentClock().Now();
    bool pending = false;
    bool ran = false;
    long long wait = LLONG_MAX;
    for (int k = 0; k < IScheduleDiagnostics::kEntries; ++k) {
        if (m_schedule->GetTestCount(k) == 0)
            continue;
        if (m_schedule->GetRunFlag(k)) {
            ran = true;
            continue;
        }
        if (IsScheduleDue(k, now)) {
            StartScheduledEntry(k);
            return;
        }
        pending = true;
        wait = std::min(wait, PendingWait(k, now));
    }
    if (pending) {
        const long long ms = wait * 1000;
        m_scheduleTimer.Start(ms < kScheduleWaitLimitMs ? static_cast<DWORD>(std::max(ms, 1000LL))
                                                        : kScheduleRecheckMs);
        return;
    }
    if (ran)
        m_scheduleTimer.Start(kScheduleRecheckMs);
}

void CInstrumentSystemBase::StartScheduledEntry(int k) {
    m_scheduleTimer.Stop();
    if (!m_schedule)
        return;
    if (m_schedule->GetTestCount(k) == 0) {
        CheckSchedule();
        return;
    }
    // A busy unit is not interrupted: the next change of its busy state looks again.
    if (!m_config || m_config->IsBusy())
        return;
    m_schedule->SetRunFlag(k, true);
    m_schedule->WriteToFile();
    auto* dialog = new CSchedStartOrNotDlg(m_scheduleRunner, m_schedule.get(), this, k);
    m_scheduleDialogs.push_back(dialog);
    if (!dialog->CreateModeless(AfxGetMainWnd())) {
        dialog->ForgetUnit();
        std::erase(m_scheduleDialogs, dialog);
        delete dialog;
    } else {
        // The template is not visible by itself: an offer nobody sees would start on its own.
        dialog->ShowWindow(SW_SHOW);
    }
    // The offered entry keeps its run flag; the other entries are still looked at by the hour,
    // even when the tests never make the unit busy.
    m_scheduleTimer.Start(kScheduleRecheckMs);
}

void CInstrumentSystemBase::CloseScheduleDialogs() {
    const std::vector<CSchedStartOrNotDlg*> dialogs = std::move(m_scheduleDialogs);
    m_scheduleDialogs.clear();
    for (CSchedStartOrNotDlg* dialog : dialogs) {
        dialog->ForgetUnit();
        if (dialog->GetSafeHwnd())
            dialog->DestroyWindow();
    }
}

void CInstrumentSystemBase::OnScheduleDialogGone(CSchedStartOrNotDlg* dialog) {
    std::erase(m_scheduleDialogs, dialog);
}

void CInstrumentSystemBase::OnTimerId(int /*id*/) {
    CheckSchedule();
}
