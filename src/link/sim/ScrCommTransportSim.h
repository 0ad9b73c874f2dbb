#pragma once
// A script channel end (4 or 5) of a simulated unit: it takes a downloaded script and runs it one
// record per second (the first after 500 ms), walking the control records itself (step markers,
// counted repeat blocks, the data arrays, periodic recordings and stored points) and the waits
// of a script (a time, or the operator's continue), and handing the other model records to the
// executor. What the script records goes into a recording set that message 2 reads block by
// block; the run is reported in status messages (11) like a real unit's. A script whose last
// record starts an operation that goes on by itself (generating a pressure, records 13 and 14, or
// evacuating, record 15) stays running until a stop ends it with run state 4; so does a run the
// unit started itself (a mass initialisation).
//
// The recorded variables: 0 the seconds since the recording started (for a stored point, since
// the script's recording started), the others read from the executor.
//
// From the program: 0 status; 2 {u16 array, u16 block}; 3 the script; 4 continue; 7 hold;
// 8 resume; 9 stop; 10 abort. 1, 5 and 6 are ignored.
#include "core/runtime/TimeOneShot.h"
#include "link/ScrRecBlockSet.h"
#include "link/sim/SimPeriodicRecordings.h"
#include "link/sim/SimTransport.h"

#include <array>
#include <cstdint>
#include <vector>

class CScrSimT410;

class CScrCommTransportSim : public CSimTransport, public CTimeOneShotEvH {
public:
    static constexpr UINT kRecordBlocks = 256;
    static constexpr DWORD kFirstStepMs = 500;
    static constexpr DWORD kStepMs = 1000;
    static constexpr UINT kStatusSize = 28;
    static constexpr UINT kArrayEntrySize = 8;
    // The longest script taken: the program's run scripts are built in buffers of this size.
    static constexpr UINT kMaxScript = 1'024'000;

    // Control records the end walks itself.
    enum : int {
        kPhaseMarker = 0x7FF1,
        kRepeatStart = 0x7FF2,
        kRepeatEnd = 0x7FF3,
        kDoIfStart = 0x7FF6,
        kDoIfEnd = 0x7FF7,
        kArrayCount = 0x7FF8,
        kArrayDefine = 0x7FF9,
        kRecordStart = 0x7FFA,
        kRecordEnd = 0x7FFB,
        kStorePoint = 0x7FFC,
        kStepMarker = 0x7FFD,
    };

    // Model records the end carries out itself: the waits of a script.
    enum : int {
        kWaitTimeRecord = 22,
        kWaitPromptRecord = 23,
    };

    CScrCommTransportSim(CCommDataLink* link, UINT channel);
    ~CScrCommTransportSim() override;

    void SetExecutor(CScrSimT410* executor) { m_executor = executor; }

    BYTE* GetReceiveBuffer(BYTE id, UINT length) override;
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;
    void OnMessageSent(BYTE id, const BYTE* data, UINT length) override;
    void OnMessageDropped(BYTE id, const BYTE* data, UINT length) override;
    // The step timer: the next record.
    void OnTimeOut() override;

    // One status at a time is in flight; another asked for meanwhile follows when it has gone.
    void SendStatus();
    // Recording operations nest; the status goes out once, when the outermost ends.
    void BeginBatch() { ++m_batchDepth; }
    void EndBatch();
    // One record into `array`: the values (as many as the array has channels), stamped and
    // committed; then the status through the batch.
    void RecordValues(UINT array, const std::vector<float>& values);
    // One record of the variables' present values into `array`; variable 0 counts the seconds
    // from `startTick`.
    void RecordVariables(UINT array, const std::vector<WORD>& variables, DWORD startTick);
    // A manual command: every record goes straight to the executor.
    void RunCommands(const BYTE* body, UINT length);
    // A run of the unit's own, with no records, held until a stop or an abort; reported with the
    // next status.
    void StartHeldRun();
    // Record types whose operation holds the run when the script ends with them.
    static bool IsHoldingRecord(int type);

    CScrRecBlockSet& GetRecording() { return m_recording; }
    std::int8_t GetRunState() const { return static_cast<std::int8_t>(m_status[kRunStateOffset]); }
    bool IsHeld() const { return m_status[kHeldOffset] != 0; }
    WORD GetStep() const;
    WORD GetHighestStep() const;
    WORD GetRepeatCount() const { return m_repeatCount; }
    bool HasScript() const { return m_hasScript; }
    // The script has run out and its operation holds the run.
    bool IsRunHeld() const { return m_hasScript && m_holding && m_cursor >= m_end; }
    bool IsStepTimerArmed() const { return m_stepTimer.IsArmed(); }
    // Periodic recordings that run (or stand paused by a hold).
    std::size_t GetRecordingCount() const { return m_periodic.GetCount(); }
    bool IsWaitingForTime() const { return m_timeWait; }
    bool IsWaitingForPrompt() const { return m_waiting; }
    // Messages of the id taken from the program so far (ids 0 to 15).
    UINT GetMessageCount(BYTE id) const { return id < m_messageCounts.size() ? m_messageCounts[id] : 0; }
    // The bytes of the last script downloaded.
    const std::vector<BYTE>& GetLastScript() const { return m_lastScript; }
    bool IsStatusInFlight() const { return m_statusInFlight; }

private:
    static constexpr UINT kRunStateOffset = 4;
    static constexpr UINT kHeldOffset = 5;
    static constexpr UINT kStepOffset = 6;
    static constexpr UINT kHighestOffset = 8;
    static constexpr UINT kPromptCountOffset = 10;
    static constexpr UINT kPromptFlagOffset = 12;
    static constexpr UINT kPromptKindOffset = 13;
    static constexpr UINT kPromptTextOffset = 14;
    static constexpr UINT kArrayCountOffset = 26;

    struct SRecord {
        int type = 0;
        UINT length = 0;
        const BYTE* payload = nullptr;
    };
    // The record at `cursor`, moving past it; false when no whole record starts there.
    static bool ReadRecord(const std::vector<BYTE>& script, std::size_t& cursor, std::size_t end,
                           SRecord& out);

    void Download(std::vector<BYTE>& script);
    void Abort();
    void Stop();
    void SetHeld(bool held);
    void AnswerBlock(const BYTE* body, UINT length);
    void Step();
    void Execute(const SRecord& record);
    void Finish();
    void SetRunState(std::int8_t state) { m_status[kRunStateOffset] = static_cast<BYTE>(state); }
    void SetStep(WORD step);
    void StorePoint(const SRecord& record);
    void StartRecording(const SRecord& record);
    // The words from `offset` on, at most `count` and never past the payload.
    static std::vector<WORD> ReadWords(const SRecord& record, UINT offset, UINT count);
    float ReadVariable(WORD variable, DWORD startTick) const;
    void StartTimeWait(const SRecord& record);
    // False when the wait is over (or ended); else the step timer is armed for its rest.
    bool ContinueTimeWait();
    void EndTimeWait() { m_timeWait = false; }
    void ShowPrompt(const SRecord& record);
    void ClearPrompt();
    void Continue();
    // The script's time waits and periodic recordings stand still while it is held.
    void PauseTime();
    void ResumeTime();
    void EndScriptState();
    bool IsExecutorIdle() const;
    void ReleaseStatus();

    CScrRecBlockSet m_recording{kRecordBlocks};
    WORD m_batchDepth = 0;
    std::array<BYTE, kStatusSize> m_status{};
    bool m_statusInFlight = false;
    bool m_statusPending = false;

    std::vector<BYTE> m_script;
    bool m_hasScript = false;
    std::size_t m_cursor = 0;
    std::size_t m_end = 0;
    WORD m_repeatCount = 0;
    std::size_t m_repeatPosition = 0;

    CTimeOneShot m_stepTimer;
    CScrSimT410* m_executor = nullptr;
    // Waiting for the operator's continue (record 23).
    bool m_waiting = false;
    // Waiting for a time (record 22): its end tick, or while held the milliseconds left.
    bool m_timeWait = false;
    DWORD m_waitEnd = 0;
    DWORD m_scriptStart = 0;
    CSimPeriodicRecordings m_periodic{*this};
    bool m_stopRequested = false;
    // The last model record run starts an operation that holds the run (or the unit's own run).
    bool m_holding = false;
    int m_heldRecord = 0;

    std::array<BYTE, 4> m_recordsRequest{};
    std::array<BYTE, 4> m_blockRequest{};
    std::vector<BYTE> m_received;
    std::vector<BYTE> m_lastScript;
    std::array<UINT, 16> m_messageCounts{};
};
