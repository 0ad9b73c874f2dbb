/*
 * Fills a font dialog's controls from a LOGFONT and reads the user's choice back out of them.
 * OnInitDialog loads the lists and selects the entries that match m_font. From then on the getters
 * ask the controls and fall back to m_font or m_cf where the template lacks one. GetCurrentFont
 * gathers the getters into one LOGFONT, which feeds both the sample and OnOK. m_font keeps the
 * starting font until OnOK overwrites it, so a cancelled dialog leaves it as it was.
 */
#include "platform/window/FontDialog.h"

#include "platform/controls/ComboBox.h"
#include "platform/window/BasicColours.h"
#include "platform/window/WndNative.h"

#include <QFontDatabase>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr int kScreenDpi = 96;
// The position encodes the style: 1 is added for italic and 2 for bold, so index 3 is both.
// IsBold, IsItalic and OnOK rely on this order.
const std::array<const char16_t*, 4> kStyles = {u"Regular", u"Italic", u"Bold", u"Bold Italic"};
const std::array<int, 16> kSizes = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const auto& kColours = NPlatform::kBasicColours;

// Null when the control is missing or is no combo box. Callers test for it, so a caller's template
// may leave lists out.
CComboBox* Combo(const CDialog& dialog, int id) {
    return dynamic_cast<CComboBox*>(dialog.GetDlgItem(id));
}

// Reads up to the first zero, so the face name must be terminated.
std::u16string Face(const LOGFONT& font) {
    return std::u16string(font.lfFaceName);
}

} // namespace

std::vector<std::u16string> SystemFontFaces() {
    std::vector<std::u16string> faces;
    for (const QString& family : QFontDatabase::families())
        faces.emplace_back(reinterpret_cast<const char16_t*>(family.utf16()),
                           static_cast<std::size_t>(family.size()));
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(faces.begin(), faces.end());
    faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
    return faces;
}

CFontDialog::CFontDialog(const LOGFONT* initial, DWORD flags, CDC* /*printer*/, CWnd* parent, UINT templateId)
    : CDialog((flags & CF_ENABLETEMPLATE) ? templateId : kOwnTemplate, parent) {
    // Without an initial font the LOGFONT defaults stand, and height 0 is later shown as 10
    // points.
    if (initial)
        m_font = *initial;
    m_cf.Flags = flags;
    // Points into this object, so it is valid only while the dialog lives.
    m_cf.lpLogFont = &m_font;
    m_cf.templateId = (flags & CF_ENABLETEMPLATE) ? templateId : kOwnTemplate;
}

BOOL CFontDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (CComboBox* faces = Combo(*this, kFaceList)) {
        std::vector<std::u16string> names = SystemFontFaces();
        // The font's own face stays choosable even where the system lacks it.
        if (!Face(m_font).empty() && std::find(names.begin(), names.end(), Face(m_font)) == names.end())
            names.insert(names.begin(), Face(m_font));
        for (const std::u16string& name : names)
            faces->AddString(name.c_str());
        faces->SelectString(-1, Face(m_font).c_str());
    }
    const bool bold = m_font.lfWeight >= FW_BOLD;
    const bool italic = m_font.lfItalic != 0;
    if (CComboBox* styles = Combo(*this, kStyleList)) {
        for (const char16_t* style : kStyles)
            styles->AddString(style);
        styles->SetCurSel((bold ? 2 : 0) + (italic ? 1 : 0));
    }
    if (CComboBox* sizes = Combo(*this, kSizeList)) {
        for (int size : kSizes) {
            const std::string text = std::to_string(size);
            sizes->AddString(std::u16string(text.begin(), text.end()).c_str());
        }
        // Pixels to whole points, rounded by adding half the divisor: height -13 gives (13 * 72 +
        // 48) / 96 = 10. The sign is dropped, so cell heights are treated alike.
        const int points =
            m_font.lfHeight == 0 ? 10 : (std::abs(m_font.lfHeight) * 72 + kScreenDpi / 2) / kScreenDpi;
        const std::string text = std::to_string(points);
        // A size outside the list, such as 15, goes into the edit field as text, where GetSize
        // reads it.
        if (sizes->SelectString(-1, std::u16string(text.begin(), text.end()).c_str()) < 0)
            sizes->SetWindowText(std::u16string(text.begin(), text.end()).c_str());
    }
    if (CComboBox* colours = Combo(*this, kColourList)) {
        int chosen = 0;
        for (std::size_t i = 0; i < kColours.size(); ++i) {
            colours->AddString(kColours[i].name);
            // The loop index serves as the list position, so the list must keep the order of
            // insertion.
            colours->SetItemData(static_cast<int>(i), kColours[i].colour);
            if (kColours[i].colour == m_cf.rgbColors)
                chosen = static_cast<int>(i);
        }
        colours->SetCurSel(chosen);
    }
    if (CComboBox* scripts = Combo(*this, kScriptList)) {
        scripts->AddString(u"Western");
        scripts->SetCurSel(0);
    }
    CheckDlgButton(kUnderline, m_font.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kStrikeOut, m_font.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
    // Without effects there is no colour, underline or strike-out to choose.
    if (!(m_cf.Flags & CF_EFFECTS)) {
        // Hidden boxes keep their check marks, so the font's underline and strike-out still pass
        // through GetCurrentFont.
        for (int id : {kColourList, kUnderline, kStrikeOut}) {
            if (CWnd* control = GetDlgItem(id))
                control->ShowWindow(SW_HIDE);
        }
    }
    UpdateSample();
    return TRUE;
}

std::u16string CFontDialog::GetFaceName() const {
    if (const CComboBox* faces = Combo(*this, kFaceList)) {
        const int index = faces->GetCurSel();
        if (index >= 0)
            return faces->GetLBText(index);
    }
    return Face(m_font);
}

bool CFontDialog::IsBold() const {
    const CComboBox* styles = Combo(*this, kStyleList);
    return styles ? styles->GetCurSel() >= 2 : m_font.lfWeight >= FW_BOLD;
}

bool CFontDialog::IsItalic() const {
    const CComboBox* styles = Combo(*this, kStyleList);
    // With nothing selected the index is -1 and the remainder -1, so the style counts as upright;
    // IsBold likewise answers false.
    return styles ? (styles->GetCurSel() % 2) == 1 : m_font.lfItalic != 0;
}

int CFontDialog::GetSize() const {
    const CComboBox* sizes = Combo(*this, kSizeList);
    if (!sizes)
        return m_cf.iPointSize;
    const int index = sizes->GetCurSel();
    // No selected entry means that the size was typed, so the edit text is taken.
    const std::u16string text = index >= 0 ? sizes->GetLBText(index) : sizes->GetWindowText();
    const double points = std::atof(std::string(text.begin(), text.end()).c_str());
    // Typed fractions survive: "10.5" gives 105. Text that is no positive number gives 100, which
    // is 10 points.
    return points > 0 ? static_cast<int>(points * 10 + 0.5) : 100;
}

COLORREF CFontDialog::GetColor() const {
    const CComboBox* colours = Combo(*this, kColourList);
    if (!colours || colours->GetCurSel() < 0)
        return m_cf.rgbColors;
    return static_cast<COLORREF>(colours->GetItemData(colours->GetCurSel()));
}

void CFontDialog::GetCurrentFont(LOGFONT* font) const {
    if (!font)
        return;
    *font = m_font;
    // Tenths of a point to pixels, where 720 is 72 points times ten and 360 rounds: 100 gives
    // (9600 + 360) / 720 = 13, stored as -13 for character height.
    font->lfHeight = -((GetSize() * kScreenDpi + 360) / 720);
    font->lfWeight = IsBold() ? FW_BOLD : FW_NORMAL;
    font->lfItalic = IsItalic() ? 1 : 0;
    font->lfUnderline = IsDlgButtonChecked(kUnderline) == BST_CHECKED ? 1 : 0;
    font->lfStrikeOut = IsDlgButtonChecked(kStrikeOut) == BST_CHECKED ? 1 : 0;
    // Copied out before the array is cleared, because OnOK passes m_font itself and GetFaceName
    // may fall back to it. Longer names are cut to leave a terminating zero.
    const std::u16string face = GetFaceName();
    std::fill(std::begin(font->lfFaceName), std::end(font->lfFaceName), u'\0');
    std::copy_n(face.begin(), std::min<std::size_t>(face.size(), LF_FACESIZE - 1), font->lfFaceName);
}

void CFontDialog::UpdateSample() {
    CWnd* sample = GetDlgItem(kSample);
    if (!sample)
        return;
    LOGFONT font;
    GetCurrentFont(&font);
    CFont shown;
    shown.CreateFontIndirect(&font);
    sample->SetFont(&shown);
    sample->SetWindowText(u"AaBbYyZz");
}

BOOL CFontDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const BOOL handled = CDialog::OnCommand(wParam, lParam);
    const int id = LOWORD(wParam);
    // The colour list is absent because the sample shows only the font. The notification code is
    // not examined.
    if (id == kFaceList || id == kStyleList || id == kSizeList || id == kUnderline || id == kStrikeOut)
        UpdateSample();
    return handled;
}

void CFontDialog::OnOK() {
    // The controls are read before the base class closes the dialog.
    GetCurrentFont(&m_font);
    m_cf.iPointSize = GetSize();
    m_cf.rgbColors = GetColor();
    m_cf.styleName = kStyles[static_cast<std::size_t>((IsBold() ? 2 : 0) + (IsItalic() ? 1 : 0))];
    CDialog::OnOK();
}
