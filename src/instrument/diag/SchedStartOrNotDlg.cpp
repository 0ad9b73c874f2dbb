#include "instrument/diag/SchedStartOrNotDlg.h"

#include "app/instlog/InstLog.h"
#include "core/runtime/DateTime.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/diag/ScheduleDiagnostics.h"
#include "platform/runtime/DeleteLater.h"
#include "platform/window/WinConst.h"

#include <boost/format.hpp>

namespace {

constexpr DWORD kMinuteMs = 60'000;

} // namespace

CSchedStartOrNotDlg::CSchedStartOrNotDlg(ISchedDiagRunner* runner, IScheduleDiagnostics* schedule,
                                         CInstrumentSystemBase* unit, int entry)
    : CMMFormDialog(AfxGetMainWnd(), kTemplate, CStr(UINT(kIdsProgramName))), m_runner(runner),
      m_schedule(schedule), m_unit(unit), m_entry(entry) {
    m_timer.SetEventHandler(this);
    std::u16string tests;
    if (m_schedule)
        for (const CFileSpec& test : m_schedule->GetEntry(entry).tests) {
            tests += test.GetDisplayPath().Value();
            tests += u" : ";
            tests += m_schedule->GetTestDescription(test).Value();
            tests += u"\r\n";
        }
    m_text = CStr(FormatFromResource(kIdsMessage) % CStr(UINT(kIdsEntryBase + entry)).ToWide() %
                  CStr(tests).ToWide() % m_countDownMinutes);
}

CSchedStartOrNotDlg::~CSchedStartOrNotDlg() {
    m_timer.Stop();
    if (m_unit)
        m_unit->OnScheduleDialogGone(this);
}

BOOL CSchedStartOrNotDlg::OnInitDialog() {
    m_timer.Start(static_cast<DWORD>(m_countDownMinutes) * kMinuteMs);
    const BOOL result = CMMFormDialog::OnInitDialog();
    SetDlgItemText(kMessageControl, m_text.c_str());
    return result;
}

bool CSchedStartOrNotDlg::CanCloseWithOK() {
    ShowWindow(SW_HIDE);
    StartTests();
    return true;
}

bool CSchedStartOrNotDlg::CanCancel() {
    // Declined: the run flag stays, so the entry is not offered again inside this window.
    m_timer.Stop();
    if (m_unit)
        m_unit->CheckSchedule();
    return true;
}

void CSchedStartOrNotDlg::OnTimeOut() {
    StartTests();
    DestroyWindow();
}

void CSchedStartOrNotDlg::OnDestroyHook() {
    m_timer.Stop();
    if (m_schedule && m_entry == IScheduleDiagnostics::kOnce && m_schedule->GetRunFlag(m_entry)) {
        m_schedule->ClearOnceEntry();
        m_schedule->WriteToFile();
    }
}

void CSchedStartOrNotDlg::PostNcDestroy() {
    CMMFormDialog::PostNcDestroy();
    NPlatform::DeleteLater(this);
}

void CSchedStartOrNotDlg::ForgetUnit() {
    m_unit = nullptr;
    m_schedule = nullptr;
    m_runner = nullptr;
}

void CSchedStartOrNotDlg::StartTests() {
    m_timer.Stop();
    // OK and the count-down may both arrive; the tests start once.
    if (m_started || !m_schedule || !m_unit)
        return;
    m_started = true;
    // The unit may have become busy during the offer (a run started by hand): the scheduled tests
    // would take over its channel. The entry waits for the unit to be free again.
    if (IsUnitBusy()) {
        Postpone();
        return;
    }
    const CStr serial = m_unit->GetConfig() ? m_unit->GetConfig()->GetSerial() : CStr();
    std::vector<CFileSpec> prepared;
    int running = 0;
    for (const CFileSpec& test : m_schedule->GetEntry(m_entry).tests) {
        CFileSpec copy = m_schedule->PrepareTestCopy(test, running, serial);
        if (copy.GetPath().IsEmpty())
            LogTestNotCopied(test);
        else
            prepared.push_back(copy);
    }
    if (!m_runner)
        return;
    m_runner->SetTestFiles(prepared);
    // Off as well as on: the runner keeps what the last start handed it.
    m_runner->SetPromptEnabled(m_schedule->IsPromptEnabled(m_entry));
    m_runner->SetPromptTimeout(m_schedule->GetEntry(m_entry).promptTimeout);
    m_runner->ShowWindow();
}

void CSchedStartOrNotDlg::LogTestNotCopied(const CFileSpec& test) {
    if (CInstLog* log = m_unit ? m_unit->GetLog() : nullptr)
        log->AddAnalysisEntry(CDateTime(), CStr(FormatFromResource(kIdsNotCopied) % test.GetDisplayPath()),
                              1);
}

bool CSchedStartOrNotDlg::IsUnitBusy() const {
    return !m_unit->GetConfig() || m_unit->GetConfig()->IsBusy();
}

void CSchedStartOrNotDlg::Postpone() {
    // Not fired after all: the next look at the schedule (the unit's busy state changing back, or
    // the hourly look) offers the entry again while its window lasts; a once entry keeps its tests.
    m_schedule->SetRunFlag(m_entry, false);
    m_schedule->WriteToFile();
    if (CInstLog* log = m_unit->GetLog())
        log->AddAnalysisEntry(
            CDateTime(),
            CStr(FormatFromResource(kIdsPostponed) % CStr(UINT(kIdsEntryBase + m_entry)).ToWide()), 1);
}
