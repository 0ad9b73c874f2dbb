#pragma once
// The monitor of one analysis run on a unit's script channel. It builds the run script through
// its run state, downloads it, follows the unit's run state, hold flag and prompts, pulls the
// recorded data arrays and hands every received block to the run state, and winds the run down
// in a fixed order: once the unit reports the end (3, or 4 after a stop or abort), it waits
// 2,000 ms, then lets the log part take the records announced before the end and the table part
// fetch what is still held; when the ctrl, the log and the table have all counted down, exactly
// one abort clears the unit, and the end-of-run work follows when the unit reports idle.
//
// Its three parts each observe the script channel: CScrAnlMonCtrl (run state, hold, prompts),
// CScrAnlMonTable (the data arrays) and CScrAnlMonLog (the run's log records).
//
// An end that does not finish within kWindDownLimitMs of the wind-down's start (a unit that stops
// answering, a log record that never comes, no idle report after the abort) is reported to the
// operator once; the parts still open are ended by force and the abort goes out. The run is
// finished only when the unit reports idle.
//
// A unit that does not report the downloaded run within kStartLimitMs (it ignored the script, as
// the simulated unit does with the empty script of a station without samples) is treated like a
// script that could not be sent: the operator is told and the run is wound down as stopped.
//
// The saved record (1,290 bytes) holds the log and table positions, so that after a restart of
// the program QueryEnd resumes fetching where the record left off.
#include "core/runtime/DebugShowStateItem.h"
#include "core/runtime/TimeOneShot.h"
#include "core/text/Str.h"
#include "runs/states/AnalysisRunHooks.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CAnalysisSamplesData;
class CInstConfigBase;
class CScrAnlMonCtrl;
class CScrAnlMonLog;
class CScrAnlMonTable;
class CScrCommTransport;
class IScrAnlMonSlots;

class CScrAnlMon : public IAnalysisRunMonitor, public CDebugShowStateItem {
public:
    static constexpr WORD kEndTasks = 3;
    static constexpr DWORD kEndDelayMs = 2'000;
    static constexpr DWORD kIdlePollMs = 1'000;
    // From the start of the wind-down until the unit reports idle after the abort.
    static constexpr DWORD kWindDownLimitMs = 10 * 60 * 1'000;
    static constexpr WORD kRecordVersion = 1;
    static constexpr UINT kIdsWindDownTimeout = 30920;
    static constexpr UINT kIdsDownloadRefused = 30921;
    static constexpr UINT kIdsNotStarted = 30922;
    // The form of the monitor's notices: the message window of notices.
    static constexpr DWORD kNoticeFlag = 1;
    // From the download until the unit reports the run (running or already ended).
    static constexpr DWORD kStartLimitMs = 60'000;

    // Nothing is registered with the channel until Enter or QueryEnd.
    CScrAnlMon(IAnalysisRunHooks& hooks, CScrCommTransport* transport,
               std::shared_ptr<CInstConfigBase> config, std::shared_ptr<const IScrAnlMonSlots> slots);
    // The parts leave the channel, their timers stop, an open prompt closes.
    ~CScrAnlMon() override;
    CScrAnlMon(const CScrAnlMon&) = delete;
    CScrAnlMon& operator=(const CScrAnlMon&) = delete;

    void Enter() override;
    bool QueryEnd() override;
    void Save(std::ostream& os) override;
    void Load(std::istream& is) override;
    WORD GetPendingTasks() const override { return m_pending; }
    std::int8_t GetLastRunState() const override { return m_lastRunState; }

    CStr GetDebugName() const override { return m_name; }
    void WriteDebugState(std::ostream& os) const override;

    // The text of the data prompt for a script step and variable; empty here.
    virtual CStr GetDataPromptText(WORD step, WORD index);

    // Calls of the parts.
    void OnRunState(std::int8_t state);
    // The ctrl's 2,000 ms after the end: the log and table go final.
    void BeginWindDown();
    void CountDown();
    void OnTimerId(int id);

    IAnalysisRunHooks& GetHooks() { return m_hooks; }
    CScrCommTransport* GetTransport() const { return m_transport; }
    CScrAnlMonCtrl& GetCtrl() { return *m_ctrl; }
    CScrAnlMonTable& GetTable() { return *m_table; }
    CScrAnlMonLog& GetLog() { return *m_log; }
    bool IsAbortSent() const { return m_abortSent; }

private:
    enum ETimer : int { kEndTimer = 1, kWindDownTimer = 2, kStartTimer = 3 };

    // Following starts (Enter) or resumes (QueryEnd).
    void StartFollowing();
    // False when the script could not go to the unit.
    bool Download();
    void ForceWindDown();
    // The run did not start: the operator is told (the message's %1% is the monitor's name) and
    // the run is wound down as stopped.
    void EndUnstarted(UINT messageId);

    IAnalysisRunHooks& m_hooks;
    CScrCommTransport* m_transport;
    std::shared_ptr<CInstConfigBase> m_config;
    std::shared_ptr<const IScrAnlMonSlots> m_slots;
    CStr m_name;
    std::unique_ptr<CScrAnlMonLog> m_log;
    std::unique_ptr<CScrAnlMonTable> m_table;
    std::unique_ptr<CScrAnlMonCtrl> m_ctrl;
    CTimeIDOneShot<CScrAnlMon, int> m_endTimer{this, kEndTimer};
    CTimeIDOneShot<CScrAnlMon, int> m_windDownTimer{this, kWindDownTimer};
    CTimeIDOneShot<CScrAnlMon, int> m_startTimer{this, kStartTimer};
    std::int8_t m_lastRunState = 0;
    WORD m_pending = 0;
    bool m_abortSent = false;
    bool m_finished = false;
};

// Makes the monitors of a station's run states: every one follows the given script channel of
// the unit and reads the station's samples through `slots`.
TAnalysisRunMonitorFactory MakeAnalysisRunMonitorFactory(CScrCommTransport* transport,
                                                         std::shared_ptr<CInstConfigBase> config,
                                                         std::shared_ptr<const IScrAnlMonSlots> slots);
// The same over the station's samples data.
TAnalysisRunMonitorFactory MakeAnalysisRunMonitorFactory(CScrCommTransport* transport,
                                                         std::shared_ptr<CInstConfigBase> config,
                                                         std::shared_ptr<CAnalysisSamplesData> samples);
