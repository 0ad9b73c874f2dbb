#pragma once
// The job of one script slot: it copies the script and its texts when built (on the
// user-interface thread), runs on the interpreter thread, and collects its sub-reports, control
// sets and message in its own lists, which the caller takes after the wait.
#include "core/runtime/DetachedThread.h"
#include "core/text/Str.h"
#include "udr/controls/UDRControlSet.h"
#include "udr/engine/PyScriptBase.h"
#include "udr/run/PyValue.h"
#include "udr/run/SubReport.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct SStoichiometrySet;

class CUDRScript : public CPyScriptBase {
public:
    // slotName names the script in tracebacks ("<slotName>").
    CUDRScript(std::shared_ptr<TSubReportList> output, const CStr& title, const CStr& scriptText,
               const CStr& slotName = CStr());
    ~CUDRScript() override = default;

    bool Run() final { return RunScript(); }
    virtual bool RunScript();
    void OnSuccess() override { SignalDone(); }
    void OnFailure() override { SignalDone(); }
    void OnEngineError(const std::string& utf8Message) override;
    // Releases the waiting caller and tells its wait window, when one is open.
    int SignalDone();
    // The window told when the job ends (nullptr: none); user-interface thread.
    void SetWaitWindow(HWND window);

    // On the interpreter thread.
    virtual CStr GetDataType() const = 0;
    virtual bool BuildParameters(CPyValue& params) = 0;
    // The sets' dictionaries into the parameters, in order; true.
    bool AddStoichiometrySets(CPyValue& params, const std::vector<std::shared_ptr<SStoichiometrySet>>& sets);
    bool AddStoichiometryList(CPyValue& params, const std::vector<SStoichiometrySet>& sets);

    const std::shared_ptr<TSubReportList>& GetOutput() const { return m_output; }
    const std::string& GetTitleUtf8() const { return m_title; }
    const std::string& GetScriptUtf8() const { return m_script; }
    const std::string& GetSlotNameUtf8() const { return m_slotName; }
    const std::string& GetOutputSuffixUtf8() const { return m_outputSuffix; }
    NThread::CThreadSemaphore& GetDoneSignal() { return m_done; }

    // Filled by the run; read by the caller after the wait.
    TSubReportList& GetResults() { return m_results; }
    std::string& GetMessageUtf8() { return m_message; }
    CStr GetMessage() const;
    CUDRControlSet& GetControlSet(int index) { return m_controlSets[index == 0 ? 0 : 1]; }

private:
    std::shared_ptr<TSubReportList> m_output;
    std::string m_title;
    std::string m_script;
    std::string m_slotName;
    std::string m_outputSuffix;
    std::string m_message;
    NThread::CThreadSemaphore m_done{0, 1};
    std::mutex m_waitMutex;
    HWND m_waitWindow = nullptr;
    CUDRControlSet m_controlSets[2];
    TSubReportList m_results;
};
