/*
 * Edits two sets of shared defaults: the font style table and the curve defaults. OnInitDialog
 * fills the style list and the curve fields. ChangeFont runs the font dialog on the selected row
 * and writes straight into the shared table, while the curve fields stay in their controls until
 * Save reads them. Save writes both sets, and Close reads the style file back over the table to
 * drop the edits.
 */
#include "reportsys/gui/RptDefStyleDialog.h"

#include "core/runtime/UserMessage.h"
#include "platform/controls/ComboBox.h"
#include "platform/controls/ListConst.h"
#include "platform/controls/ListCtrl.h"
#include "platform/controls/SpinButtonCtrl.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/FontDialog.h"
#include "reportsys/style/CurveDefaults.h"
#include "reportsys/style/FontStyleTable.h"
#include "reportsys/style/ReportFontStyle.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kFirstStyleName = 2770;
constexpr UINT kColumnHeader = 2779;
constexpr UINT kFirstFillName = 2881;
constexpr int kFillCount = 7;
constexpr DWORD kFontFlags = 0x101C3;

// One digit, 1 to 9; anything else keeps the fallback.
WORD Digit(const std::u16string& text, WORD fallback) {
    // "5" gives 5, while an empty text, "0" or "12" gives the fallback.
    if (text.size() != 1 || text[0] < u'1' || text[0] > u'9')
        return fallback;
    return static_cast<WORD>(text[0] - u'0');
}

// The value is forced into 1 to 9 first, so a stored 0 shows as "1" and a stored 12 as "9". Save
// reads the field back, so it then stores the shown digit.
std::u16string DigitText(WORD value) {
    return std::u16string(1, static_cast<char16_t>(u'0' + std::clamp<int>(value, 1, 9)));
}

} // namespace

CListCtrl* CRptDefStyleDialog::List() const {
    return dynamic_cast<CListCtrl*>(GetDlgItem(kStyleList));
}

BOOL CRptDefStyleDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    // ChangeFont indexes the table without a bounds check, so this comes before the list can be
    // used.
    EnsureFontStyleTable();
    if (CListCtrl* list = List()) {
        CRect client;
        list->GetClientRect(&client);
        list->InsertColumn(0, CStr(kColumnHeader).c_str(), LVCFMT_LEFT, client.Width());
        // Rows 0 to 8 carry styles 1 to 9 as item data, with names from strings 2770 to 2778. The
        // item data is the index into the style table, so entry 0 is not reachable from the list.
        for (int style = 1; style <= 9; ++style)
            list->InsertItem(style - 1, CStr(kFirstStyleName + static_cast<UINT>(style - 1)).c_str(),
                             static_cast<LPARAM>(style));
        // One row is selected from the start, so the change button has a style to work on.
        list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    }
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    SetDlgItemText(kLineWidth, DigitText(defaults.defaultLineWidth).c_str());
    SetDlgItemText(kFrameWidth, DigitText(defaults.frameWidth).c_str());
    // One character is the limit, but an emptied field can still reach Save, where Digit keeps the
    // stored value.
    for (int id : {kLineWidth, kFrameWidth}) {
        if (CWnd* edit = GetDlgItem(id))
            edit->SendMessage(EM_LIMITTEXT, 1);
    }
    for (int id : {kLineWidthSpin, kFrameWidthSpin}) {
        if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(GetDlgItem(id)))
            spin->SetRange32(1, 9);
    }
    if (auto* fill = dynamic_cast<CComboBox*>(GetDlgItem(kFill))) {
        for (int i = 0; i < kFillCount; ++i)
            fill->AddString(CStr(kFirstFillName + static_cast<UINT>(i)).c_str());
        // A fill without a place among the seven names leaves the box without a selection, and
        // Save then keeps the stored fill.
        const int index = CurveFillListIndex(defaults.defaultFill);
        if (index >= 0 && index < kFillCount)
            fill->SetCurSel(index);
    }
    return TRUE;
}

bool CRptDefStyleDialog::ChangeFont() {
    CListCtrl* list = List();
    const int row = list ? list->GetNextItem(-1, LVNI_SELECTED) : -1;
    if (row < 0)
        return false;
    // The item data, not the row number, picks the style. The reference points into the shared
    // table, so what is written below takes effect before Save.
    const auto index = static_cast<std::size_t>(list->GetItemData(row));
    SReportStyle& style = FontStyleTable()[index];
    CClientDC opener(m_opener);
    const int dpi = opener.GetDeviceCaps(LOGPIXELSY);
    ReportFontStyle font;
    font.useDefault = 0;
    font.style = style;
    LOGFONT logFont;
    font.ToLogFont(dpi, logFont);
    CFontDialog dialog(&logFont, kFontFlags, nullptr, this);
    dialog.m_cf.rgbColors = style.GetColor();
    if (dialog.DoModal() != IDOK)
        return false;
    const LOGFONT& chosen = *dialog.m_cf.lpLogFont;
    // Only these five bits are rebuilt; the others in the byte are kept. The automatic colour bit
    // is not set again, so the colour chosen below is the style's own.
    BYTE effects =
        static_cast<BYTE>(style.effects & ~(REPORT_FONT_BOLD | REPORT_FONT_ITALIC | REPORT_FONT_UNDERLINE |
                                            REPORT_FONT_STRIKEOUT | REPORT_FONT_AUTOCOLOR));
    if (chosen.lfWeight == FW_BOLD)
        effects |= REPORT_FONT_BOLD;
    if (chosen.lfItalic)
        effects |= REPORT_FONT_ITALIC;
    if (chosen.lfUnderline)
        effects |= REPORT_FONT_UNDERLINE;
    if (chosen.lfStrikeOut)
        effects |= REPORT_FONT_STRIKEOUT;
    style.effects = effects;
    // The point size comes in tenths, so 720 of them make an inch, and 360 rounds to the nearest
    // pixel. For 12 points at 96 dpi, (120 * 96 + 360) / 720 is 16, which makes the height -16;
    // the minus sign marks a character height.
    const LONG height = -((dialog.m_cf.iPointSize * dpi + 360) / 720);
    style.size = ReportSizeFromHeight(dpi, height);
    style.face = CStr(std::u16string(chosen.lfFaceName));
    const COLORREF colour = dialog.m_cf.rgbColors;
    // A COLORREF holds red in the lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33.
    style.red = static_cast<BYTE>(colour & 0xFF);
    style.green = static_cast<BYTE>((colour >> 8) & 0xFF);
    style.blue = static_cast<BYTE>((colour >> 16) & 0xFF);
    style.angle = chosen.lfOrientation;
    return true;
}

void CRptDefStyleDialog::Save() {
    const bool styles = SaveFontStyleTable();
    // Starting from the current defaults keeps the old value wherever a field is not usable.
    SCurveDefaults defaults;
    GetCurveDefaults(defaults);
    defaults.defaultLineWidth = Digit(GetDlgItemText(kLineWidth), defaults.defaultLineWidth);
    defaults.frameWidth = Digit(GetDlgItemText(kFrameWidth), defaults.frameWidth);
    if (auto* fill = dynamic_cast<CComboBox*>(GetDlgItem(kFill)); fill && fill->GetCurSel() >= 0)
        defaults.defaultFill = CurveFillFromListIndex(fill->GetCurSel());
    // SaveCurveDefaults takes no argument, so the new values must be set before it is called.
    SetCurveDefaults(defaults);
    const bool curves = SaveCurveDefaults();
    if (styles && curves) {
        EndDialog(IDOK);
        return;
    }
    // Both saves are tried even if the first fails, so the message names the part that was not
    // written. The dialog stays open for another try.
    PostUserMessageId(!styles && !curves ? kNothingSaved
                      : !styles          ? kStylesNotSaved
                                         : kCurvesNotSaved,
                      GetSafeHwnd());
}

void CRptDefStyleDialog::Close() {
    LoadFontStyleTable();
    EndDialog(IDCANCEL);
}

BOOL CRptDefStyleDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    switch (LOWORD(wParam)) {
    case kChangeFont:
        ChangeFont();
        return TRUE;
    case kSave:
        Save();
        return TRUE;
    case kClose:
    // Escape sends IDCANCEL, so it has to go through Close as well, or the edits would stay in the
    // table.
    case IDCANCEL:
        Close();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

LRESULT CRptDefStyleDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NOTIFY && lParam) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // A double-click in the list does the same as the change button. With no row selected,
        // ChangeFont returns at once.
        if (header->idFrom == static_cast<UINT_PTR>(kStyleList) && header->code == NM_DBLCLK) {
            ChangeFont();
            return 0;
        }
    }
    return CDialog::WindowProc(msg, wParam, lParam);
}

bool RunDefaultStyleDialog(CWnd* parent) {
    CRptDefStyleDialog dialog(parent);
    dialog.DoModal();
    return true;
}
