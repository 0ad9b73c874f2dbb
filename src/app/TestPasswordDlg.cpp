/*
 * Checks an entry against the service-mode password kept through the program's INI file.
 * AskServiceModePassword first makes sure that a password is set and only then runs the dialog,
 * whose OK goes through CanCloseWithOK; a refusal there leaves the dialog running for another try.
 */
#include "app/TestPasswordDlg.h"

#include "app/PasswordSettings.h"
#include "app/ProgramFile.h"
#include "core/runtime/UserMessage.h"
#include "forms/fields/MMTextEditField.h"

#include <boost/format.hpp>

namespace {
constexpr UINT kIdsWrongPassword = 1980;
constexpr UINT kIdsNoServicePassword = 1981;

// Told instead of asking: with no password set every entry would be refused as wrong, and the
// laboratory would never learn that it has to set one.
void TellNoServicePassword(CWnd* parent) {
    PostUserMessage(CStr(FormatFromResource(kIdsNoServicePassword) % GetProgramIniSpec().GetDisplayPath()),
                    parent ? parent->GetSafeHwnd() : nullptr);
}
} // namespace

CTestPasswordDlg::CTestPasswordDlg(CWnd* parent, const CStr& caption)
    : CMessageFormDlg(parent, kTemplateId, false, caption) {
    auto* field = new CMMTextEditField(kPasswordControl, &m_entered, kMaxLength);
    if (AddField(field))
        m_field = field;
}

bool CTestPasswordDlg::CanCloseWithOK() {
    // The base class may refuse first; the password is compared only once it agrees.
    if (!CMessageFormDlg::CanCloseWithOK())
        return false;
    CIniFile ini(GetProgramIniSpec());
    if (CheckServiceModePassword(ini, m_entered))
        return true;
    PostUserMessageId(kIdsWrongPassword, this);
    // The field works on m_entered, so the text is emptied before Refresh, which then shows it
    // blank.
    m_entered.Empty();
    if (m_field) {
        m_field->Refresh();
        m_field->SetFocus();
    }
    return false;
}

bool AskServiceModePassword(CWnd* parent, const CStr& caption) {
    CIniFile ini(GetProgramIniSpec());
    if (!HasServiceModePassword(ini)) {
        TellNoServicePassword(parent);
        return false;
    }
    CTestPasswordDlg dialog(parent, caption);
    return dialog.RunModal();
}
