#pragma once
// The meeting point of a run state and the run monitor that follows its script on the unit.
//
// The monitor owns the conversation with the unit's script channel: it downloads the script the
// state builds, follows the run state and the hold flag, fetches the recorded blocks and winds
// the run down. Everything that depends on what is being run (the script, the samples, what a
// block of points means, what happens at the end) is the state's, reached through
// IAnalysisRunHooks. The state in turn drives the monitor through IAnalysisRunMonitor and gets one
// from the factory it is given, so either side can be tested against a stand-in of the other.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>

class CScrScriptT410;
class CWizzardStateMgr;

// Called by the monitor, all on the user-interface thread.
class IAnalysisRunHooks {
public:
    virtual ~IAnalysisRunHooks() = default;

    virtual CStr GetPromptTitle() = 0;
    virtual CStr GetPromptText(UINT flags, WORD textIndex) = 0;
    // The script to download; it is sent even when nothing was written into it.
    virtual void BuildRunScript(CScrScriptT410& script) = 0;
    virtual WORD GetScriptId() = 0;
    // After the download, before the first status.
    virtual void OnRunStarted() = 0;
    virtual void AfterDownload() = 0;
    // One recorded block as it came from the unit (header and records, the layout of
    // link/ScrRecBlockSet.h) and the index of its first point not yet delivered. The state checks
    // the block on its own; false when it dropped the block as malformed (nothing was added).
    virtual bool OnDataBlock(const BYTE* block, UINT length, UINT first) = 0;
    virtual void AttachSampleLogs() = 0;
    virtual void DetachSampleLogs() = 0;
    // The end sequence has begun; lastRunState is the unit's final run state (3 or 4).
    virtual void OnRunEnded(std::int8_t lastRunState) = 0;
    // The unit reports idle after the abort: the end-of-run work.
    virtual void OnRunFinished() = 0;
    // The unit's hold flag changed.
    virtual void SetHeld(bool held) = 0;
    // Every sample of the station written to its own file.
    virtual void SaveSamples() = 0;
    // A per-slot state word (0 reset, 1 running, 2 held, 3 ended after a stop, 4 ended, 5 done).
    virtual void SetPortState(UINT slot, WORD word) = 0;
    // Blocks [firstBlock, firstBlock + count) of an array were gone from the unit before they
    // could be fetched; the state notes it in every sample's log as a warning.
    virtual void OnBlocksSkipped(UINT array, WORD firstBlock, WORD count) = 0;
};

// Declares the hooks every run state answers for itself, because they are what makes one run
// differ from another: BuildRunScript, OnRunStarted, OnDataBlock, AttachSampleLogs,
// DetachSampleLogs, OnRunEnded, OnRunFinished, SetHeld, SaveSamples and OnBlocksSkipped. Every run
// state declares them with it; the prompts, the script id, AfterDownload and SetPortState are
// declared where they are answered, which may be a base the states share.
#define HG_ANALYSIS_RUN_HOOKS_OVERRIDES                                                                      \
    void BuildRunScript(CScrScriptT410& script) override;                                                    \
    void OnRunStarted() override;                                                                            \
    bool OnDataBlock(const BYTE* block, UINT length, UINT first) override;                                   \
    void AttachSampleLogs() override;                                                                        \
    void DetachSampleLogs() override;                                                                        \
    void OnRunEnded(std::int8_t lastRunState) override;                                                      \
    void OnRunFinished() override;                                                                           \
    void SetHeld(bool held) override;                                                                        \
    void SaveSamples() override;                                                                             \
    void OnBlocksSkipped(UINT array, WORD firstBlock, WORD count) override

// What the state needs of the monitor.
class IAnalysisRunMonitor {
public:
    // Bytes that Save writes.
    static constexpr int kSavedSize = 1290;

    virtual ~IAnalysisRunMonitor() = default;

    // Build, download and follow (the hooks are called from here on).
    virtual void Enter() = 0;
    // After a restart: true when the unit still runs a script and following has resumed where
    // the saved record left it; false when the unit is idle.
    virtual bool QueryEnd() = 0;
    virtual void Save(std::ostream& os) = 0;
    // A bad version sets the stream's fail state.
    virtual void Load(std::istream& is) = 0;
    // The end tasks still open (0 once the run is wound down); the state posts its end event
    // to the wizard only at 0.
    virtual WORD GetPendingTasks() const = 0;
    // The unit's last reported run state (0 idle).
    virtual std::int8_t GetLastRunState() const = 0;
};

// Makes the monitor of one run state. `wizard` is the wizard that owns the state.
using TAnalysisRunMonitorFactory =
    std::function<std::unique_ptr<IAnalysisRunMonitor>(IAnalysisRunHooks& hooks, CWizzardStateMgr* wizard)>;
