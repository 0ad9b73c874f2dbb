#include "app/TestPasswordDlg.h"

#include "app/PasswordSettings.h"
#include "app/ProgramFile.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMTextEditField.h"

namespace {
constexpr UINT kIdsWrongPassword = 1980;
}

CTestPasswordDlg::CTestPasswordDlg(CWnd* parent, const CStr& caption)
    : CMessageFormDlg(parent, kTemplateId, false, caption) {
    auto* field = new CMMTextEditField(kPasswordControl, &m_entered, kMaxLength);
    if (AddField(field))
        m_field = field;
}

bool CTestPasswordDlg::CanCloseWithOK() {
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    CIniFile ini(GetProgramIniSpec());
    if (CheckServiceModePassword(ini, m_entered))
        return true;
    PostUserMessageId(kIdsWrongPassword, this);
    m_entered.Empty();
    if (m_field) {
        m_field->Refresh();
        m_field->SetFocus();
    }
    return false;
}

bool AskServiceModePassword(CWnd* parent, const CStr& caption) {
    CTestPasswordDlg dialog(parent, caption);
    return dialog.RunModal();
}
