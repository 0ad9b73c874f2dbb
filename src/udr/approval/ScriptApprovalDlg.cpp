#include "udr/approval/ScriptApprovalDlg.h"

#include "core/catalogue/FileSubsystem.h"
#include "platform/window/Wnd.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/run/UDRStrings.h"

namespace {

constexpr int kTextPointSize10 = 90;

// Edit controls break lines at carriage return + line feed only.
CStr WithCrLf(const CStr& text) {
    std::u16string result;
    const std::u16string& value = text.Value();
    result.reserve(value.size() + value.size() / 16);
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == u'\n' && (i == 0 || value[i - 1] != u'\r'))
            result += u'\r';
        result += value[i];
    }
    return CStr(std::move(result));
}

bool IsRestrictedOperator() {
    const CFileSubsystem* files = GetFileSubsystem();
    return files && files->IsRestricted();
}

} // namespace

CScriptApprovalDlg::CScriptApprovalDlg(CWnd* parent, const CStr& name, const CStr& file, const CStr& text,
                                       bool restricted)
    : CMessageFormDlg(parent, kIddScriptApproval), m_name(name), m_file(file), m_text(WithCrLf(text)),
      m_restricted(restricted) {}

BOOL CScriptApprovalDlg::OnInitDialog() {
    BOOL result = CMessageFormDlg::OnInitDialog();
    SetDlgItemText(kIdcApprovalName, m_name.Value().c_str());
    SetDlgItemText(kIdcApprovalFile, m_file.Value().c_str());
    SetDlgItemText(kIdcApprovalText, m_text.Value().c_str());
    if (m_font.CreatePointFont(kTextPointSize10, u"Courier New")) {
        if (CWnd* text = GetDlgItem(kIdcApprovalText))
            text->SetFont(&m_font);
    }
    // The safe answer has the focus; the text is there to be read, not selected.
    if (CWnd* refuse = GetDlgItem(IDCANCEL)) {
        refuse->SetFocus();
        result = FALSE;
    }
    if (m_restricted) {
        if (CWnd* approve = GetDlgItem(IDOK)) {
            approve->EnableWindow(FALSE);
            approve->ShowWindow(SW_HIDE);
        }
    }
    return result;
}

bool MayRunScript(const CStr& name, const CStr& text, const CStr& sourceFile) {
    CScriptApprovals& approvals = CScriptApprovals::Instance();
    if (approvals.IsApproved(text) || approvals.IsTrustedFile(sourceFile))
        return true;
    if (approvals.WasRefused(text))
        return false;
    const bool restricted = IsRestrictedOperator();
    CScriptApprovalDlg dialog(AfxGetMainWnd(), name, sourceFile, text, restricted);
    if (dialog.DoModal() == IDOK && !restricted) {
        approvals.Approve(text, name);
        return true;
    }
    approvals.Refuse(text);
    return false;
}
