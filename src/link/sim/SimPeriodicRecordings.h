#pragma once
// The periodic recordings of a simulated unit's script end: a record start (0x7FFA) records its
// variables into its array at once and then every interval on the program's clock, until the
// record end (0x7FFB) that ends the recording started last, or the end of the script. A hold
// pauses every recording; the time left to each one's next record is kept and runs on after the
// resume.
#include "core/runtime/TimeOneShot.h"
#include "platform/runtime/WinTypes.h"

#include <vector>

class CScrCommTransportSim;

class CSimPeriodicRecordings : public CTimeOneShotEvH {
public:
    // Shorter intervals than the script editor allows are taken as this one, so that a record
    // with interval 0 cannot record without end.
    static constexpr DWORD kMinIntervalMs = 10;

    // `end` must outlive the recordings.
    explicit CSimPeriodicRecordings(CScrCommTransportSim& end);
    ~CSimPeriodicRecordings() override;
    CSimPeriodicRecordings(const CSimPeriodicRecordings&) = delete;
    CSimPeriodicRecordings& operator=(const CSimPeriodicRecordings&) = delete;

    void Start(WORD array, DWORD intervalMs, std::vector<WORD> variables);
    // Ends the recording started last that still runs; nothing when none runs.
    void EndLast();
    void EndAll();
    void Pause();
    void Resume();
    bool IsPaused() const { return m_paused; }
    // Takes every record whose time has come. The script end calls it before each script record,
    // so that a record due at the same moment as a record end is taken first, whichever timer
    // fires first.
    void RecordDue();

    std::size_t GetCount() const { return m_recordings.size(); }

    void OnTimeOut() override;

private:
    struct SRecording {
        WORD array = 0;
        DWORD interval = 0;
        std::vector<WORD> variables;
        DWORD startTick = 0;
        // The tick of the next record; while paused, the milliseconds left to it.
        DWORD next = 0;
    };

    static bool IsDue(const SRecording& recording, DWORD now);
    void Record(SRecording& recording, DWORD now);
    // The timer is armed for the earliest next record, and idle while paused or without a
    // recording.
    void Arm();

    CScrCommTransportSim& m_end;
    std::vector<SRecording> m_recordings;
    CTimeOneShot m_timer;
    bool m_paused = false;
};
