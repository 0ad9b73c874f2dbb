#pragma once
// The offer to start a due schedule entry: it lists the entry's tests and starts them when the
// user agrees or when the one-minute count-down runs out; Cancel declines for this window. The
// dialog is modeless and deletes itself once its window is gone.
#include "core/runtime/TimeOneShot.h"
#include "forms/views/MMFormDialog.h"

class CFileSpec;
class CInstrumentSystemBase;
class IScheduleDiagnostics;
class ISchedDiagRunner;

class CSchedStartOrNotDlg : public CMMFormDialog, public CTimeOneShotEvH {
public:
    static constexpr UINT kTemplate = 1250;
    static constexpr int kMessageControl = 1007;
    static constexpr UINT kIdsMessage = 2810;
    static constexpr UINT kIdsEntryBase = 2800;
    static constexpr UINT kIdsProgramName = 1;
    // Entered in the unit's event log for a test whose copy could not be made.
    static constexpr UINT kIdsNotCopied = 7660;
    // Entered in the unit's event log when the unit is busy at the start: the entry waits.
    static constexpr UINT kIdsPostponed = 7661;

    CSchedStartOrNotDlg(ISchedDiagRunner* runner, IScheduleDiagnostics* schedule, CInstrumentSystemBase* unit,
                        int entry);
    ~CSchedStartOrNotDlg() override;

    BOOL OnInitDialog() override;
    bool CanCloseWithOK() override;
    bool CanCancel() override;
    void OnDestroyHook() override;
    void PostNcDestroy() override;
    void OnTimeOut() override;

    // Copies the entry's tests for this start (a test that could not be copied is left out and
    // entered in the unit's event log), hands the copies and the entry's prompt settings to the
    // scheduled-diagnostics controller and opens its window. A unit that became busy during the
    // offer postpones the entry instead (entered in the event log).
    void StartTests();
    // The unit goes first: nothing of it is touched from now on.
    void ForgetUnit();

    const CStr& GetMessageText() const { return m_text; }
    int GetEntry() const { return m_entry; }
    const CTimeOneShot& GetCountDown() const { return m_timer; }

private:
    void LogTestNotCopied(const CFileSpec& test);
    bool IsUnitBusy() const;
    void Postpone();

    CStr m_text;
    ISchedDiagRunner* m_runner;
    IScheduleDiagnostics* m_schedule;
    CInstrumentSystemBase* m_unit;
    int m_entry;
    CTimeOneShot m_timer;
    int m_countDownMinutes = 1;
    bool m_started = false;
};
