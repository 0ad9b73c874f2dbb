#pragma once
// The script-driven part of a user-defined report type: the run of its five slots' scripts on
// the interpreter thread and the message window of the last run.
#include "core/text/Str.h"
#include "udr/run/UDRState.h"

#include <memory>

class CReport;
class CUDRScript;

class CUserDefReportType {
public:
    // The job maker of a report type, called once per slot in use.
    struct SCreateScript {
        virtual ~SCreateScript() = default;
        // The job of slot `slot`, or none.
        virtual std::shared_ptr<CUDRScript> Create(const std::shared_ptr<TSubReportList>& output,
                                                   const CUDRScripts& scripts, int slot) = 0;
        // Called once before the slots are run.
        virtual void Prepare() {}
        // The file the scripts came from: the sample's local path (GetLocalPath), as the
        // approval compares and shows it; empty for an untitled document.
        virtual CStr GetSourceFile() const { return CStr(); }
    };

    explicit CUserDefReportType(std::shared_ptr<SUDRState> state);
    virtual ~CUserDefReportType() = default;

    // A new, empty list of sub-reports for each of the five outputs.
    void CreateOutputs();

    // Runs the slots' scripts; under interactive editing only the slots being edited. False when
    // the interpreter cannot run scripts or a run of this item is still waiting.
    bool RunScripts(CReport& report, bool interactive, const std::shared_ptr<SCreateScript>& creator);

    const std::shared_ptr<SUDRState>& GetState() const { return m_state; }
    // The message window of the last run while it is open.
    HWND GetMessageWindow() const { return m_messageWindow; }

private:
    // Runs one job and moves its results into the slot's output; false after a cancel.
    bool RunJob(const std::shared_ptr<CUDRScript>& job, TSubReportList& output, CStr& messages);
    void ShowMessages(const CStr& messages);
    // An output sub-report holding a message of the run (cancelled, not approved).
    static void AppendNotice(const CUDRScript& job, TSubReportList& output, UINT stringId);

    std::shared_ptr<SUDRState> m_state;
    HWND m_messageWindow = nullptr;
    bool m_running = false;
};
