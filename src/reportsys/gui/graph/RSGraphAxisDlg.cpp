/*
 * Lets the user edit one graph axis through a working copy. The constructor copies the axis into
 * the dialog's members, OnInitDialog puts them into the controls, and OnOK reads the controls back
 * before StoreIntoAxis writes everything to the axis. Until that last step the axis is unchanged,
 * so leaving without OK discards the edits. EditAxisSettings runs the dialog modally, and EditAxis
 * starts it with a view's own axis and displayed ends.
 */
#include "reportsys/gui/graph/RSGraphAxisDlg.h"

#include "platform/controls/ComboBox.h"
#include "platform/controls/ListConst.h"
#include "platform/window/DialogNumbers.h"
#include "reportsys/gui/RptFontDialog.h"
#include "reportsys/gui/graph/RSGraphAxisView.h"
#include "reportsys/model/RSGraphAxisData.h"

namespace {

// The grid names have consecutive ids, 2897 to 2899, in the order of the style bytes. The list
// index is therefore the stored value, of which the axis view draws 1 as solid lines, 2 as dotted
// lines and 0 not at all.
constexpr UINT kFirstGridName = 2897;
constexpr int kGridStyles = 3;

} // namespace

CRSGraphAxisDlg::CRSGraphAxisDlg(CRSGraphAxisData& axis, double displayedMinimum, double displayedMaximum,
                                 CWnd* parent)
    : CDialog(kTemplate, parent), m_axis(axis) {
    caption = axis.caption;
    majorGrid = axis.majorGrid;
    minorGrid = axis.minorGrid;
    autoMaximum = axis.autoMaximum;
    autoMinimum = axis.autoMinimum;
    reversed = axis.reversed;
    linear = axis.linear;
    // Each end is chosen on its own. With an automatic maximum displayed as 12 and a stored manual
    // one of 100, the field opens with 12, and OK then stores 12 over the 100.
    maximum = axis.autoMaximum ? displayedMaximum : axis.manualMaximum;
    minimum = axis.autoMinimum ? displayedMinimum : axis.manualMinimum;
    captionStyle = axis.captionStyle;
    labelStyle = axis.labelStyle;
}

BOOL CRSGraphAxisDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int id : {kMajorGridList, kMinorGridList}) {
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id));
        if (!combo)
            continue;
        for (int i = 0; i < kGridStyles; ++i)
            combo->AddString(CStr(kFirstGridName + static_cast<UINT>(i)).c_str());
        // A stored style outside the list, such as 7, selects nothing. OnOK skips an index of -1,
        // so that byte survives unless the user picks an entry.
        const BYTE style = id == kMajorGridList ? majorGrid : minorGrid;
        combo->SetCurSel(style < kGridStyles ? style : -1);
    }
    SetDlgItemText(kCaptionEdit, caption.c_str());
    CheckRadioButton(kLinearRadio, kLogarithmicRadio, linear ? kLinearRadio : kLogarithmicRadio);
    CheckDlgButton(kReversedCheck, reversed ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kAutoMaximumCheck, autoMaximum ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kAutoMinimumCheck, autoMinimum ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kMaximumEdit, NPlatform::FormatDialogNumber(maximum).c_str());
    SetDlgItemText(kMinimumEdit, NPlatform::FormatDialogNumber(minimum).c_str());
    // Must follow the CheckDlgButton calls, because the enabling is read from the check boxes and
    // not from the members.
    UpdateEnabling();
    return TRUE;
}

void CRSGraphAxisDlg::UpdateEnabling() {
    if (CWnd* field = GetDlgItem(kMaximumEdit))
        field->EnableWindow(IsDlgButtonChecked(kAutoMaximumCheck) == BST_CHECKED ? FALSE : TRUE);
    if (CWnd* field = GetDlgItem(kMinimumEdit))
        field->EnableWindow(IsDlgButtonChecked(kAutoMinimumCheck) == BST_CHECKED ? FALSE : TRUE);
}

BOOL CRSGraphAxisDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    if ((id == kAutoMaximumCheck || id == kAutoMinimumCheck) && code == BN_CLICKED) {
        UpdateEnabling();
        return TRUE;
    }
    // The font dialogs work on the dialog's own style copies; the axis gets them in StoreIntoAxis.
    if (id == kCaptionFontButton && code == BN_CLICKED) {
        EditReportFont(captionStyle, this);
        return TRUE;
    }
    if (id == kLabelFontButton && code == BN_CLICKED) {
        EditReportFont(labelStyle, this);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

bool CRSGraphAxisDlg::ReadRangeField(int id, double& value) {
    double typed = 0;
    if (NPlatform::ParseDialogNumber(GetDlgItemText(id), typed)) {
        value = typed;
        return true;
    }
    // A disabled field cannot be corrected (a damaged stored limit while the range is
    // automatic): it keeps the value it was opened with.
    const CWnd* field = GetDlgItem(id);
    if (field && !field->IsWindowEnabled())
        return true;
    NPlatform::RefuseNumberField(this, id);
    return false;
}

void CRSGraphAxisDlg::OnOK() {
    // Both fields are read into locals, so a refused minimum does not leave a new maximum behind
    // in the members. The maximum is checked first, and a refusal there stops before the minimum
    // is looked at.
    double typedMaximum = maximum;
    double typedMinimum = minimum;
    if (!ReadRangeField(kMaximumEdit, typedMaximum) || !ReadRangeField(kMinimumEdit, typedMinimum))
        return;
    caption = CStr(GetDlgItemText(kCaptionEdit));
    for (int id : {kMajorGridList, kMinorGridList}) {
        const auto* combo = dynamic_cast<const CComboBox*>(GetDlgItem(id));
        const int index = combo ? combo->GetCurSel() : -1;
        if (index >= 0)
            (id == kMajorGridList ? majorGrid : minorGrid) = static_cast<BYTE>(index);
    }
    autoMaximum = IsDlgButtonChecked(kAutoMaximumCheck) == BST_CHECKED ? 1 : 0;
    autoMinimum = IsDlgButtonChecked(kAutoMinimumCheck) == BST_CHECKED ? 1 : 0;
    reversed = IsDlgButtonChecked(kReversedCheck) == BST_CHECKED ? 1 : 0;
    maximum = typedMaximum;
    minimum = typedMinimum;
    linear = IsDlgButtonChecked(kLinearRadio) == BST_CHECKED ? 1 : 0;
    // The axis is written before the dialog closes, so it holds the new values by the time
    // RunModal returns to the caller.
    StoreIntoAxis();
    CDialog::OnOK();
}

void CRSGraphAxisDlg::StoreIntoAxis() {
    m_axis.caption = caption;
    m_axis.majorGrid = majorGrid;
    m_axis.minorGrid = minorGrid;
    m_axis.autoMaximum = autoMaximum;
    m_axis.autoMinimum = autoMinimum;
    m_axis.reversed = reversed;
    m_axis.manualMaximum = maximum;
    m_axis.manualMinimum = minimum;
    m_axis.linear = linear;
    m_axis.captionStyle = captionStyle;
    m_axis.labelStyle = labelStyle;
    // The axis line, ticks and grid are drawn in the colour of the labels.
    m_axis.colour = labelStyle.GetColor();
}

INT_PTR EditAxisSettings(CWnd* parent, CModalDlgManager& manager, CRSGraphAxisData& axis,
                         double displayedMinimum, double displayedMaximum) {
    CRSGraphAxisDlg dialog(axis, displayedMinimum, displayedMaximum, parent);
    return manager.RunModal(dialog);
}

INT_PTR CRSGraphAxisView::EditAxis(CWnd* parent, CModalDlgManager& manager) {
    return EditAxisSettings(parent, manager, *m_axis, m_displayedMinimum, m_displayedMaximum);
}
