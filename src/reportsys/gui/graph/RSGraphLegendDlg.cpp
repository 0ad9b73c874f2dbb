/*
 * Lets the user change a graph's legend position and font on copies taken in the constructor. The
 * caller's settings are written in OnOK alone, so leaving the dialog another way keeps them as
 * they were.
 */
#include "reportsys/gui/graph/RSGraphLegendDlg.h"

#include "platform/window/FontDialog.h"
#include "reportsys/gui/RptFontDialog.h"

#include <iterator>

CRSGraphLegendDlg::CRSGraphLegendDlg(GraphLegendSettings& legend, CWnd* parent)
    : CDialog(kTemplate, parent), position(legend.position), font(legend.font), m_legend(legend) {}

BOOL CRSGraphLegendDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    const int count = static_cast<int>(std::size(kPositionRadios));
    // A position outside the six (a damaged file) shows none checked.
    if (position < static_cast<DWORD>(count))
        CheckRadioButton(kPositionRadios[0], kPositionRadios[count - 1], kPositionRadios[position]);
    return TRUE;
}

BOOL CRSGraphLegendDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    if (LOWORD(wParam) == kFontButton && HIWORD(wParam) == BN_CLICKED) {
        // Edits the dialog's own copy of the font; m_legend gets it in OnOK.
        EditReportFont(font, this, CRptFontDialog::kDefaultFlags & ~CF_EFFECTS);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CRSGraphLegendDlg::OnOK() {
    // The index of the checked button is the position stored, so the order of kPositionRadios
    // matters: button 1506 at index 3 gives 3. With none checked, position keeps the value it came
    // with.
    for (std::size_t i = 0; i < std::size(kPositionRadios); ++i) {
        if (IsDlgButtonChecked(kPositionRadios[i]) == BST_CHECKED)
            position = static_cast<DWORD>(i);
    }
    m_legend.position = position;
    m_legend.font = font;
    CDialog::OnOK();
}

INT_PTR EditLegendSettings(CWnd* parent, CModalDlgManager& manager, GraphLegendSettings& legend) {
    CRSGraphLegendDlg dialog(legend, parent);
    return manager.RunModal(dialog);
}
