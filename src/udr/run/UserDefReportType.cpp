/*
 * Runs the scripts of a report's slots one after another and collects what they produce in the
 * slots' output lists. A run checks that the interpreter is usable, fetches the slot
 * configurations, and for each slot clears the output, finds the script, has the creator make a
 * job, asks for approval and waits for the job to end. Messages of all jobs are gathered and shown
 * once in a modeless window that replaces the one from the run before.
 */
#include "udr/run/UserDefReportType.h"

#include "forms/views/MMPostErrorDlg.h"
#include "platform/runtime/TextCodec.h"
#include "platform/window/Wnd.h"
#include "reportsys/report/Report.h"
#include "udr/approval/ScriptApprovalDlg.h"
#include "udr/engine/PyManager.h"
#include "udr/run/ScriptWaitDlg.h"
#include "udr/run/UDRScript.h"
#include "udr/run/UDRStrings.h"

#include <boost/format.hpp>

CUserDefReportType::CUserDefReportType(std::shared_ptr<SUDRState> state) : m_state(std::move(state)) {
    CreateOutputs();
}

// Puts new lists in place instead of emptying the old ones, so whoever still holds an old list
// keeps its contents.
void CUserDefReportType::CreateOutputs() {
    for (auto& output : m_state->outputs)
        output = std::make_shared<TSubReportList>();
}

bool CUserDefReportType::RunScripts(CReport& report, bool interactive,
                                    const std::shared_ptr<SCreateScript>& creator) {
    if (m_running) {
        // The wait's message loop delivered a request to build this item again.
        report.AddErrorId(kIdsScriptsStillRunning);
        return false;
    }
    if (!::HasScientificPackages()) {
        const std::string reason = CPyManager::Instance().GetStartupFailure();
        if (!reason.empty())
            report.AddError(
                CStr(FormatFromResource(kIdsPythonStartFailed) % CStr(NPlatform::Utf8ToUtf16(reason))));
        else
            report.AddErrorId(kIdsNoScientificPackages);
        return false;
    }
    // Set before the first wait, because the wait handles messages and can lead back into this
    // method.
    m_running = true;
    TUDRConfigs configs;
    m_state->GetConfigs(configs);
    creator->Prepare();
    CStr messages;
    bool cancelled = false;
    for (int i = 0; i < kUDRSlotCount; ++i) {
        const std::shared_ptr<SUDRConfigBase>& config = configs[static_cast<std::size_t>(i)];
        // A slot that is not being edited is skipped before the clearing below, so it keeps the
        // output of its last run.
        if (interactive && (!config || !config->interactive))
            continue;
        TSubReportList& output = *m_state->outputs[static_cast<std::size_t>(i)];
        ClearSubReports(output);
        // After a cancel the loop goes on without an entry: a cancel in slot 1 still clears slots
        // 2 to 4, so no output of an earlier run stays beside the notice.
        const SUDRScriptEntry* entry =
            cancelled || !config || !config->hasScript ? nullptr : m_state->scripts->Find(config->scriptId);
        if (!entry)
            continue;
        std::shared_ptr<CUDRScript> job =
            creator->Create(m_state->outputs[static_cast<std::size_t>(i)], *m_state->scripts, i);
        if (!job)
            continue;
        if (!MayRunScript(entry->name, entry->text, creator->GetSourceFile())) {
            AppendNotice(*job, output, kIdsScriptNotApproved);
            continue;
        }
        cancelled = !RunJob(job, output, messages);
    }
    m_running = false;
    if (!messages.IsEmpty())
        ShowMessages(messages);
    return true;
}

bool CUserDefReportType::RunJob(const std::shared_ptr<CUDRScript>& job, TSubReportList& output,
                                CStr& messages) {
    CPyManager::Instance().Enqueue(job);
    if (!WaitForScript(job)) {
        AppendNotice(*job, output, kIdsScriptCancelled);
        return false;
    }
    // Moves the list nodes instead of copying the sub-reports.
    output.splice(output.end(), job->GetResults());
    messages += job->GetMessage();
    return true;
}

void CUserDefReportType::AppendNotice(const CUDRScript& job, TSubReportList& output, UINT stringId) {
    auto notice = std::make_shared<SUDROutput>();
    notice->title = CStr(CStr(NPlatform::Utf8ToUtf16(job.GetTitleUtf8())), CStr(kIdsScriptOutputSuffix));
    notice->combined = CStr(stringId);
    notice->standardError = notice->combined;
    output.emplace_back(std::move(notice));
}

void CUserDefReportType::ShowMessages(const CStr& messages) {
    // The handle may be stale, since the user can close the modeless window between runs.
    if (m_messageWindow && IsWindow(m_messageWindow)) {
        if (CWnd* previous = CWnd::FromHandle(m_messageWindow))
            previous->DestroyWindow();
    }
    m_messageWindow = nullptr;
    auto* dialog = new CMMPostErrorDlg(AfxGetMainWnd(), messages, true, false);
    if (!dialog->CreateModeless(AfxGetMainWnd())) {
        // Only a dialog whose window was not created is deleted here; otherwise just its handle is
        // kept.
        delete dialog;
        return;
    }
    m_messageWindow = dialog->GetSafeHwnd();
}
