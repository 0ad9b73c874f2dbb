#include "udr/run/ScriptWaitDlg.h"

#include "platform/runtime/TextCodec.h"
#include "udr/engine/PyManager.h"
#include "udr/run/UDRScript.h"
#include "udr/run/UDRStrings.h"

namespace {

constexpr DWORD kQuietWaitMs = 500;

} // namespace

CScriptWaitDlg::CScriptWaitDlg(CWnd* parent, std::shared_ptr<CUDRScript> job)
    : CMessageFormDlg(parent, kIddScriptWait), m_job(std::move(job)) {}

BOOL CScriptWaitDlg::OnInitDialog() {
    const BOOL result = CMessageFormDlg::OnInitDialog();
    const std::u16string title = NPlatform::Utf8ToUtf16(m_job->GetTitleUtf8());
    SetDlgItemText(kIdcScriptWaitTitle, title.c_str());
    m_job->SetWaitWindow(GetSafeHwnd());
    // A job that ended before the window existed posted nothing to it.
    EndWhenDone();
    return result;
}

LRESULT CScriptWaitDlg::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kMsgScriptDone) {
        EndWhenDone();
        return 0;
    }
    return CMessageFormDlg::WindowProc(msg, wParam, lParam);
}

void CScriptWaitDlg::OnDestroyHook() {
    m_job->SetWaitWindow(nullptr);
    CMessageFormDlg::OnDestroyHook();
}

void CScriptWaitDlg::EndWhenDone() {
    if (m_ended || m_job->GetDoneSignal().Wait(0) != NThread::TR_DONE)
        return;
    m_ended = true;
    EndDialog(IDOK);
}

bool WaitForScript(const std::shared_ptr<CUDRScript>& job) {
    if (job->GetDoneSignal().Wait(kQuietWaitMs) == NThread::TR_DONE)
        return true;
    CScriptWaitDlg dialog(AfxGetMainWnd(), job);
    const INT_PTR result = dialog.DoModal();
    job->SetWaitWindow(nullptr);
    if (dialog.HasJobEnded())
        return true;
    if (result == -1) {
        // No window to wait in: the wait of old, without a time limit.
        job->GetDoneSignal().Wait();
        return true;
    }
    // The job may have ended while Cancel was being pressed.
    if (job->GetDoneSignal().Wait(0) == NThread::TR_DONE)
        return true;
    CPyManager::Instance().Cancel(job);
    return false;
}
