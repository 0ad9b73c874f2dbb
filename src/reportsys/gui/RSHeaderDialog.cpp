/*
 * Edits a header's title and picture settings through the dialog's public fields. The caller sets
 * the fields before the dialog opens, OnInitDialog copies them to the controls, and OnOK reads the
 * controls back, so until then those fields keep their values. The font takes another way: its
 * button hands titleFont to the font dialog at once, and OnOK does not touch it.
 */
#include "reportsys/gui/RSHeaderDialog.h"

#include "core/storage/FileSpec.h"
#include "forms/files/FileSelector.h"
#include "reportsys/gui/LeadingNumber.h"
#include "reportsys/gui/RptFontDialog.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace {

constexpr UINT kDefaultTitle = 3067;

std::u16string FormatInches(double value) {
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << std::setprecision(6) << value;
    const std::string narrow = text.str();
    return std::u16string(narrow.begin(), narrow.end());
}

// With a fallback of 2.0, "abc" gives 2.0, "-1" gives 0 and "1.5 in" gives 1.5.
double ParseInches(const std::u16string& text, double fallback) {
    const std::optional<double> value = ReadLeadingNumber(text);
    return !value || !std::isfinite(*value) ? fallback : std::max(0.0, *value);
}

} // namespace

CRSHeaderDialog::CRSHeaderDialog(CWnd* parent) : CDialog(kTemplate, parent), titleText(kDefaultTitle) {}

BOOL CRSHeaderDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    CheckDlgButton(kTitleShown, titleShown ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kImageShown, imageShown ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kTitleText, titleText.c_str());
    SetDlgItemText(kImagePath, imagePath.c_str());
    SetDlgItemText(kHeight, FormatInches(heightInches).c_str());
    SetDlgItemText(kWidth, FormatInches(widthInches).c_str());
    UpdateEnabling();
    return TRUE;
}

void CRSHeaderDialog::UpdateEnabling() {
    const bool title = IsDlgButtonChecked(kTitleShown) == BST_CHECKED;
    const bool image = IsDlgButtonChecked(kImageShown) == BST_CHECKED;
    // A control that the template lacks is skipped.
    for (int id : {kTitleText, kFontButton}) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(title);
    }
    for (int id : {kImagePath, kHeight, kHeightLabel, kWidthLabel, kWidth, kBrowseButton}) {
        if (CWnd* control = GetDlgItem(id))
            control->EnableWindow(image);
    }
}

BOOL CRSHeaderDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    if (HIWORD(wParam) == BN_CLICKED && (id == kTitleShown || id == kImageShown)) {
        // The base class handles the click first; the enabling is then worked out from the state
        // of both boxes.
        CDialog::OnCommand(wParam, lParam);
        UpdateEnabling();
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == kFontButton) {
        if (titleFont)
            EditReportFont(*titleFont, this);
        return TRUE;
    }
    if (HIWORD(wParam) == BN_CLICKED && id == kBrowseButton) {
        // An empty path from the file dialog leaves the text as it was. A chosen one reaches
        // imagePath only with OK.
        const CFileSpec chosen = BrowseForPictureFile(CFileSpec(CStr(GetDlgItemText(kImagePath))));
        if (!chosen.GetPath().IsEmpty())
            SetDlgItemText(kImagePath, chosen.GetPath().c_str());
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRSHeaderDialog::OnOK() {
    titleShown = IsDlgButtonChecked(kTitleShown) == BST_CHECKED ? 1 : 0;
    imageShown = IsDlgButtonChecked(kImageShown) == BST_CHECKED ? 1 : 0;
    titleText = CStr(GetDlgItemText(kTitleText));
    imagePath = CStr(GetDlgItemText(kImagePath));
    // The field's old value is the fallback, so text that cannot be read leaves the size
    // unchanged.
    heightInches = ParseInches(GetDlgItemText(kHeight), heightInches);
    widthInches = ParseInches(GetDlgItemText(kWidth), widthInches);
    CDialog::OnOK();
}
