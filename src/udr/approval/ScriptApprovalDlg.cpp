#include "udr/approval/ScriptApprovalDlg.h"

#include "core/catalogue/FileSubsystem.h"
#include "platform/window/Wnd.h"
#include "udr/approval/ScriptApprovals.h"
#include "udr/run/UDRStrings.h"

#include <boost/format.hpp>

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

bool IsHiddenFormatting(char16_t c) {
    return (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool IsRestrictedOperator() {
    const CFileSubsystem* files = GetFileSubsystem();
    return files && files->IsRestricted();
}

} // namespace

CStr ShowHiddenFormatting(const CStr& text, int& hidden) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string shown;
    shown.reserve(text.Value().size());
    for (char16_t c : text.Value()) {
        if (!IsHiddenFormatting(c)) {
            shown += c;
            continue;
        }
        ++hidden;
        shown += u"<U+";
        for (int shift = 12; shift >= 0; shift -= 4)
            shown += kDigits[(c >> shift) & 15];
        shown += u'>';
    }
    return CStr(std::move(shown));
}

CScriptApprovalDlg::CScriptApprovalDlg(CWnd* parent, const CStr& name, const CStr& file, const CStr& text,
                                       bool restricted)
    : CMessageFormDlg(parent, kIddScriptApproval), m_name(ShowHiddenFormatting(name, m_hidden)),
      m_file(ShowHiddenFormatting(file, m_hidden)), m_text(WithCrLf(ShowHiddenFormatting(text, m_hidden))),
      m_restricted(restricted) {}

BOOL CScriptApprovalDlg::OnInitDialog() {
    BOOL result = CMessageFormDlg::OnInitDialog();
    SetDlgItemText(kIdcApprovalName, m_name.Value().c_str());
    SetDlgItemText(kIdcApprovalFile, m_file.Value().c_str());
    SetDlgItemText(kIdcApprovalText, m_text.Value().c_str());
    if (m_hidden > 0)
        SetDlgItemText(kIdcApprovalWarning,
                       CStr(FormatFromResource(kIdsHiddenFormatting) % m_hidden).Value().c_str());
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
