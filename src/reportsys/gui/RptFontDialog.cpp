/*
 * Lets the user edit one report font, either with values of its own or by following its default
 * style. EditReportFont turns the font into a LOGFONT, runs the dialog on a copy and assigns the
 * copy back after OK. The dialog writes the use-default flag, effects, size and face into that
 * copy. The colour is added by EditReportFont once the dialog has ended.
 */
#include "reportsys/gui/RptFontDialog.h"

#include "platform/window/DeviceContext.h"

#include <array>

namespace {

// The lists, boxes, labels and group boxes the use-default box disables.
constexpr std::array<int, 16> kFontControls = {1136, 1137, 1138, 1139, 1140, 1040, 1041, 1088,
                                               1089, 1090, 1091, 1092, 1093, 1094, 1072, 1073};

// EditReportFont builds the LOGFONT with this value and OnOK converts the size back with it, so
// both directions use the resolution of the same parent.
int ParentDpi(CWnd* parent) {
    CClientDC dc(parent);
    return dc.GetDeviceCaps(LOGPIXELSY);
}

} // namespace

// The dialog keeps a reference to the font, which therefore has to outlive it. The style name is
// worked out from the LOGFONT: bold and italic together give "Bold Italic", and a weight other
// than FW_BOLD counts as not bold.
CRptFontDialog::CRptFontDialog(ReportFontStyle& font, const LOGFONT& logFont, DWORD flags, CWnd* parent)
    : CFontDialog(&logFont, flags, nullptr, parent, kTemplate), m_style(font), m_parent(parent) {
    if (flags & CF_EFFECTS)
        m_cf.rgbColors = font.GetColor();
    const bool bold = logFont.lfWeight == FW_BOLD;
    const bool italic = logFont.lfItalic != 0;
    m_cf.styleName = bold && italic ? u"Bold Italic" : bold ? u"Bold" : italic ? u"Italic" : u"Regular";
}

void CRptFontDialog::EnableFontControls(bool enable) {
    for (int id : kFontControls) {
        // An identifier that has no control in the dialog is skipped.
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(enable ? TRUE : FALSE);
    }
}

BOOL CRptFontDialog::OnInitDialog() {
    CFontDialog::OnInitDialog();
    // The controls must start in the state that matches the box, since the click handler changes
    // them only later.
    const bool useDefault = m_style.useDefault != 0;
    CheckDlgButton(kUseDefault, useDefault ? BST_CHECKED : BST_UNCHECKED);
    EnableFontControls(!useDefault);
    return TRUE;
}

BOOL CRptFontDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kUseDefault && HIWORD(wParam) == BN_CLICKED) {
        CFontDialog::OnCommand(wParam, lParam);
        const bool checked = IsDlgButtonChecked(kUseDefault) == BST_CHECKED;
        // The flag is written at the click, before OK. Cancel still leaves the caller's font
        // alone, because EditReportFont passes in a copy.
        m_style.useDefault = checked ? 1 : 0;
        EnableFontControls(!checked);
        return TRUE;
    }
    return CFontDialog::OnCommand(wParam, lParam);
}

void CRptFontDialog::OnOK() {
    // With the box checked, only the flag is stored and the font's own style values stay as they
    // were. CDialog::OnOK is called directly, which passes over the font dialog's own OnOK.
    if (IsDlgButtonChecked(kUseDefault) == BST_CHECKED) {
        m_style.useDefault = 1;
        CDialog::OnOK();
        return;
    }
    m_style.useDefault = 0;
    LOGFONT font;
    // The choice is read before the base OnOK ends the dialog.
    GetCurrentFont(&font);
    // The automatic colour bit is left out of this mask: it is cleared further down, and only if
    // the dialog offers effects.
    BYTE effects =
        static_cast<BYTE>(m_style.style.effects & ~(REPORT_FONT_BOLD | REPORT_FONT_ITALIC |
                                                    REPORT_FONT_UNDERLINE | REPORT_FONT_STRIKEOUT));
    if (font.lfWeight == FW_BOLD)
        effects |= REPORT_FONT_BOLD;
    if (font.lfItalic)
        effects |= REPORT_FONT_ITALIC;
    if (font.lfUnderline)
        effects |= REPORT_FONT_UNDERLINE;
    if (font.lfStrikeOut)
        effects |= REPORT_FONT_STRIKEOUT;
    // A colour chosen in the dialog is the font's own from now on.
    if (m_cf.Flags & CF_EFFECTS)
        effects = static_cast<BYTE>(effects & ~REPORT_FONT_AUTOCOLOR);
    m_style.style.effects = effects;
    // The height is in the pixels of a 96 dpi display; the parent's device gives the size.
    const LONG height = -((GetSize() * ParentDpi(m_parent) + 360) / 720);
    // The height passed in is negative: 12 points, or 120 tenths, at 96 dpi give (11520 + 360) /
    // 720 = 16, so -16.
    m_style.style.size = ReportSizeFromHeight(ParentDpi(m_parent), height);
    m_style.style.face = CStr(std::u16string(font.lfFaceName));
    CFontDialog::OnOK();
}

bool EditReportFont(ReportFontStyle& font, CWnd* parent, DWORD flags) {
    if (flags == 0)
        flags = CRptFontDialog::kDefaultFlags;
    LOGFONT logFont;
    font.ToLogFont(ParentDpi(parent), logFont);
    // The dialog works on a copy: Cancel leaves the font as it was.
    ReportFontStyle edited = font;
    CRptFontDialog dialog(edited, logFont, flags, parent);
    if (dialog.DoModal() != IDOK)
        return false;
    if (edited.useDefault) {
        // The font follows its default style, colour included.
        ReportFontStyle resolved = edited;
        // The style is resolved on a separate copy, so writing the colour into the edited font
        // cannot disturb the source. Only the three colour bytes are taken over; face and size are
        // not.
        const SReportStyle& style = resolved.Resolved();
        edited.style.red = style.red;
        edited.style.green = style.green;
        edited.style.blue = style.blue;
    } else if (flags & CF_EFFECTS) {
        // Without effects the dialog offers no colour, and the font keeps its own.
        const COLORREF colour = dialog.m_cf.rgbColors;
        edited.style.red = static_cast<BYTE>(colour & 0xFF);
        edited.style.green = static_cast<BYTE>((colour >> 8) & 0xFF);
        edited.style.blue = static_cast<BYTE>((colour >> 16) & 0xFF);
    }
    // This is the only write to the caller's font, so the return above leaves it untouched.
    font = edited;
    return true;
}
