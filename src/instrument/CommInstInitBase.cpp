/*
 * Runs the progress dialog of a unit's start-up. The dialog exists between ShowProgressDialog and
 * CloseProgressDialog, and the text setters reach it only in that time. Its cancel button comes
 * back here through a hook that calls Cancel.
 */
#include "instrument/CommInstInitBase.h"

#include "instrument/CommInstInitDialog.h"
#include "platform/window/Wnd.h"

CCommInstInitBase::CCommInstInitBase() = default;

CCommInstInitBase::~CCommInstInitBase() {
    CloseProgressDialog();
}

bool CCommInstInitBase::OnPollFailure(DWORD failures) {
    if (failures < kGiveUpFailures)
        return false;
    CloseAllSystems();
    return true;
}

void CCommInstInitBase::ShowProgressDialog() {
    if (m_dialog)
        return;
    CStr description;
    GetUnitDescription(description);
    m_dialog = new CCommInstInitDialog([this] { Cancel(); }, description);
    if (!m_dialog->CreateModeless(AfxGetMainWnd())) {
        delete m_dialog;
        m_dialog = nullptr;
    } else {
        m_dialog->ShowWindow(SW_SHOW);
    }
    // Set after the dialog exists, since SetProgressText passes the text on only to an open
    // dialog.
    SetProgressText(kIdsConnecting);
}

void CCommInstInitBase::CloseProgressDialog() {
    // The member is cleared first, so anything called back during the teardown finds no dialog and
    // cannot delete it twice.
    CCommInstInitDialog* dialog = m_dialog;
    m_dialog = nullptr;
    if (!dialog)
        return;
    dialog->ForgetHost();
    if (dialog->GetSafeHwnd())
        dialog->DestroyWindow();
    delete dialog;
}

void CCommInstInitBase::SetProgressText(UINT stringId) {
    m_progressText = stringId;
    if (m_dialog)
        m_dialog->SetStatus(CStr(stringId));
}

void CCommInstInitBase::SetIdentTexts(const CStr& boot, const CStr& application) {
    if (m_dialog)
        m_dialog->SetIdentTexts(boot, application);
}
