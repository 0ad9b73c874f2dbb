/*
 * Lets the user pick a colour from a list of basic ones or by typing red, green and blue numbers,
 * with a sample that follows. The three fields hold the working colour: a list choice goes through
 * ShowColour into the fields, an edit goes straight to UpdateSample, and OnOK reads the fields
 * back through FieldsColour into m_cc. The m_filling flag keeps the dialog's own writes to the
 * fields from being taken for typing.
 */
#include "platform/window/ColorDialog.h"

#include "platform/controls/ListBox.h"
#include "platform/controls/ListConst.h"
#include "platform/window/BasicColours.h"
#include "platform/window/DialogNumbers.h"

#include <array>
#include <string>

namespace {

const auto& kBasic = NPlatform::kBasicColours;
// The header's count bounds the loop and index checks over this table, so a colour added here
// without changing that count stops the build.
static_assert(NPlatform::kBasicColours.size() == CColorDialog::kBasicCount);

std::u16string Number(int value) {
    const std::string narrow = std::to_string(value);
    return std::u16string(narrow.begin(), narrow.end());
}

} // namespace

// The top byte is no part of the red, green and blue value; left set, it would keep ShowColour's
// comparison from matching any basic colour.
CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd* parent) : CDialog(kTemplate, parent) {
    m_cc.Flags = flags;
    m_cc.rgbResult = initial & 0x00FFFFFF;
}

COLORREF CColorDialog::BasicColour(int index) {
    if (index < 0 || index >= kBasicCount)
        return CLR_INVALID;
    return kBasic[static_cast<std::size_t>(index)].colour;
}

BOOL CColorDialog::OnInitDialog() {
    CDialog::OnInitDialog();
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kBasicList))) {
        for (const NPlatform::SNamedColour& basic : kBasic)
            list->AddString(basic.name);
    }
    ShowColour(m_cc.rgbResult);
    return TRUE;
}

void CColorDialog::ShowColour(COLORREF colour) {
    // Filling the fields sends their change notices; the list keeps its own selection then.
    m_filling = true;
    SetDlgItemText(kRedEdit, Number(GetRValue(colour)).c_str());
    SetDlgItemText(kGreenEdit, Number(GetGValue(colour)).c_str());
    SetDlgItemText(kBlueEdit, Number(GetBValue(colour)).c_str());
    m_filling = false;
    if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kBasicList))) {
        int match = -1;
        for (int i = 0; i < kBasicCount; ++i) {
            if (kBasic[static_cast<std::size_t>(i)].colour == colour)
                match = i;
        }
        // When no basic colour equals this one, match is still -1 and the list ends up with
        // nothing selected.
        list->SetCurSel(match);
    }
    UpdateSample();
}

bool CColorDialog::FieldsColour(COLORREF& colour, int& badField) const {
    const std::array<int, 3> fields = {kRedEdit, kGreenEdit, kBlueEdit};
    std::array<int, 3> values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        // Fields are tried in red, green, blue order, so the first bad one is reported and colour
        // keeps the caller's value.
        if (!NPlatform::ParseDialogInteger(GetDlgItemText(fields[i]), 0, 255, values[i])) {
            badField = fields[i];
            return false;
        }
    }
    colour = RGB(static_cast<BYTE>(values[0]), static_cast<BYTE>(values[1]), static_cast<BYTE>(values[2]));
    return true;
}

void CColorDialog::UpdateSample() {
    COLORREF colour = 0;
    int bad = 0;
    // While a field holds no valid number there is no colour to show, so the sample takes the
    // dialog's face colour.
    if (!FieldsColour(colour, bad))
        colour = GetSysColor(COLOR_3DFACE);
    m_sampleBrush.CreateSolidBrush(colour);
    if (CWnd* sample = GetDlgItem(kSample))
        sample->Invalidate();
}

BOOL CColorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if (id == kBasicList && code == LBN_SELCHANGE) {
        if (auto* list = dynamic_cast<CListBox*>(GetDlgItem(kBasicList))) {
            const int index = list->GetCurSel();
            if (index >= 0 && index < kBasicCount)
                ShowColour(kBasic[static_cast<std::size_t>(index)].colour);
        }
        return TRUE;
    }
    if ((id == kRedEdit || id == kGreenEdit || id == kBlueEdit) && code == EN_CHANGE) {
        // Filling the fields one after another passes through mixed colours; ShowColour updates
        // the sample once, after the last field.
        if (!m_filling)
            UpdateSample();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

LRESULT CColorDialog::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLORSTATIC && m_sampleBrush.IsCreated()) {
        // lParam carries the handle of the static control asking for its brush; statics other than
        // the sample go on to the base class.
        const CWnd* sample = GetDlgItem(kSample);
        if (sample && sample->GetSafeHwnd() == reinterpret_cast<HWND>(lParam))
            return reinterpret_cast<LRESULT>(static_cast<HBRUSH>(m_sampleBrush));
    }
    return CDialog::WindowProc(msg, wParam, lParam);
}

void CColorDialog::OnOK() {
    COLORREF colour = 0;
    int bad = 0;
    if (!FieldsColour(colour, bad)) {
        NPlatform::RefuseIntegerField(this, bad, 0, 255);
        return;
    }
    m_cc.rgbResult = colour;
    CDialog::OnOK();
}
