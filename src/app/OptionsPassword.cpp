/*
 * Runs the password dialog in its two modes, choosing a password or checking one. The work happens
 * in CanCloseWithOK: the base class must agree first, then the entry is compared or stored, and
 * m_result turns true just before the dialog may close.
 */
#include "app/OptionsPassword.h"

#include "app/PasswordSettings.h"
#include "app/ProgramFile.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMTextEditField.h"

namespace {
constexpr UINT kIdsWrongPassword = 1980;
}

COptionsPassword::COptionsPassword(CWnd* parent, int mode)
    : CMessageFormDlg(parent, mode == SET_PASSWORD ? kSetTemplateId : kCheckTemplateId), m_mode(mode) {
    AddField(new CMMTextEditField(kPasswordControl, &m_entered, kMaxLength));
}

bool COptionsPassword::CheckPassword() {
    CIniFile ini(GetProgramIniSpec());
    if (CheckOptionsPassword(ini, m_entered))
        return true;
    PostUserMessageId(kIdsWrongPassword, this);
    return false;
}

bool COptionsPassword::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    if (m_mode == CHECK_PASSWORD) {
        // Refusing the close keeps the dialog open for another try; CheckPassword has already
        // posted the message.
        if (!CheckPassword())
            return false;
    } else {
        CIniFile ini(GetProgramIniSpec());
        StoreOptionsPassword(ini, m_entered);
    }
    m_result = true;
    return true;
}

void COptionsPassword::OnCancel() {
    m_result = false;
    CMessageFormDlg::OnCancel();
}
