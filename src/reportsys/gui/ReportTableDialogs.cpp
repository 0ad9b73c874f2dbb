/*
 * Moves values between the dialogs' fields and their edit controls: OnInitDialog fills the
 * controls and OnOK reads them back. The caller sets the fields before DoModal and takes them over
 * after IDOK, so a cancel leaves its own data alone.
 */
#include "reportsys/gui/ReportTableDialogs.h"

#include "reportsys/gui/RptFontDialog.h"

#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>
#include <string>

namespace {

// The text as a number; false for anything but one number, blanks around it allowed.
bool ParseInches(const std::u16string& text, double& value) {
    // Only ASCII gets through, which keeps the narrowing cast exact.
    std::string narrow;
    for (char16_t ch : text) {
        if (ch > 0x7F)
            return false;
        narrow.push_back(static_cast<char>(ch));
    }
    std::istringstream in(narrow);
    // The classic locale takes a point as the decimal sign whatever the user's settings, so the
    // text OnInitDialog writes parses again.
    in.imbue(std::locale::classic());
    in >> value;
    if (!in)
        return false;
    in >> std::ws;
    // Text left behind the number stops the stream before its end, so "1.5 in" is refused.
    return in.eof() && std::isfinite(value);
}

} // namespace

BOOL CRSColumnNameDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kCaptionEdit, caption.c_str());
    return TRUE;
}

void CRSColumnNameDlg::OnOK() {
    caption = CStr(GetDlgItemText(kCaptionEdit));
    CDialog::OnOK();
}

BOOL CRSColumnResizeDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(6) << inches;
    const std::string narrow = text.str();
    SetDlgItemText(kWidthEdit, std::u16string(narrow.begin(), narrow.end()).c_str());
    return TRUE;
}

void CRSColumnResizeDlg::OnOK() {
    double value = 0;
    // The upper bound keeps the hundredths within a DWORD. The truncation test refuses 0.005,
    // which would be stored as width 0.
    if (!ParseInches(GetDlgItemText(kWidthEdit), value) || value <= 0 || value * 100 >= 4294967295.0 ||
        std::trunc(value * 100 + 1e-9) < 1) {
        MessageBox(CStr(kRangeMessage).c_str(), nullptr, MB_OK | MB_ICONWARNING);
        return;
    }
    inches = value;
    CDialog::OnOK();
}

DWORD CRSColumnResizeDlg::StoredWidth() const {
    // The small allowance keeps 1.5 from becoming 149 through its binary form.
    return static_cast<DWORD>(std::trunc(inches * 100 + 1e-9));
}

BOOL CRSTableTitleDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetDlgItemText(kTitleEdit, title.c_str());
    return TRUE;
}

void CRSTableTitleDlg::OnOK() {
    title = CStr(GetDlgItemText(kTitleEdit));
    CDialog::OnOK();
}

BOOL CRSTableTitleDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kFontButton && HIWORD(wParam) == BN_CLICKED) {
        EditReportFont(titleFont, this);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}
