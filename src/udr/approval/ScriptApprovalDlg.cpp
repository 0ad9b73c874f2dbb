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

struct SCodeRange {
    char32_t first;
    char32_t last;
};

// Code points that show nothing yet are there: Unicode's Default_Ignorable_Code_Point set (which
// holds every bidirectional control: the marks, embeddings, overrides and isolates), and the line
// and paragraph separators, which break a line on screen that Python reads as one.
constexpr SCodeRange kHiddenRanges[] = {
    {0x00AD, 0x00AD},   // soft hyphen
    {0x034F, 0x034F},   // combining grapheme joiner
    {0x061C, 0x061C},   // Arabic letter mark
    {0x115F, 0x1160},   // Hangul fillers
    {0x17B4, 0x17B5},   // Khmer inherent vowels
    {0x180B, 0x180F},   // Mongolian variation selectors and vowel separator
    {0x200B, 0x200F},   // zero-width space, non-joiner, joiner; left-to-right and right-to-left marks
    {0x2028, 0x2029},   // line and paragraph separators
    {0x202A, 0x202E},   // direction embeddings and overrides
    {0x2060, 0x206F},   // word joiner, invisible operators, direction isolates, deprecated controls
    {0x3164, 0x3164},   // Hangul filler
    {0xFE00, 0xFE0F},   // variation selectors
    {0xFEFF, 0xFEFF},   // zero-width no-break space (byte-order mark)
    {0xFFA0, 0xFFA0},   // half-width Hangul filler
    {0xFFF0, 0xFFF8},   // unassigned, kept invisible
    {0x1BCA0, 0x1BCA3}, // shorthand format controls
    {0x1D173, 0x1D17A}, // musical beam and phrase controls
    {0xE0000, 0xE0FFF}, // tags and variation selectors supplement
};

bool IsHiddenFormatting(char32_t c) {
    for (const SCodeRange& range : kHiddenRanges) {
        if (c >= range.first && c <= range.last)
            return true;
    }
    return false;
}

// The code point that starts at i, and how many units it takes; a lone surrogate stands for itself.
char32_t CodePointAt(const std::u16string& text, std::size_t i, std::size_t& units) {
    const char16_t high = text[i];
    units = 1;
    if (high < 0xD800 || high > 0xDBFF || i + 1 >= text.size())
        return high;
    const char16_t low = text[i + 1];
    if (low < 0xDC00 || low > 0xDFFF)
        return high;
    units = 2;
    return 0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (low - 0xDC00);
}

// "<U+XXXX>", with five or six digits above U+FFFF.
void AppendEscape(std::u16string& shown, char32_t c) {
    static const char16_t kDigits[] = u"0123456789ABCDEF";
    shown += u"<U+";
    int shift = 12;
    while (shift < 20 && (c >> (shift + 4)) != 0)
        shift += 4;
    for (; shift >= 0; shift -= 4)
        shown += kDigits[(c >> shift) & 15];
    shown += u'>';
}

bool IsRestrictedOperator() {
    const CFileSubsystem* files = GetFileSubsystem();
    return files && files->IsRestricted();
}

} // namespace

CStr ShowHiddenFormatting(const CStr& text, int& hidden) {
    const std::u16string& value = text.Value();
    std::u16string shown;
    shown.reserve(value.size());
    std::size_t units = 1;
    for (std::size_t i = 0; i < value.size(); i += units) {
        const char32_t c = CodePointAt(value, i, units);
        if (!IsHiddenFormatting(c)) {
            shown.append(value, i, units);
            continue;
        }
        ++hidden;
        AppendEscape(shown, c);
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
