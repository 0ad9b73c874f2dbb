/*
 * Shows a curve's settings in a modal dialog and writes them back when the user confirms. The
 * constructor copies the curve's values into members, OnInitDialog puts them into the controls,
 * and OnOK reads the controls back into the members before StoreIntoCurve hands them to the curve.
 * The two colours have no control that holds them, so ChooseColour changes their members directly.
 * UpdateEnabling works from the state of the controls, so it runs after they are filled and again
 * when one that matters changes.
 */
#include "reportsys/gui/graph/RSGraphCurveDlg.h"

#include "platform/controls/ComboBox.h"
#include "platform/controls/ListConst.h"
#include "platform/window/ColorDialog.h"
#include "platform/window/DialogNumbers.h"
#include "reportsys/model/RSGraphCurveData.h"
#include "reportsys/style/CurveDefaults.h"

#include <string>

namespace {

// The strings of a list have consecutive ids, so entry i shows string firstString + i. The
// position of an entry thus has a meaning of its own, and reordering the strings would change what
// a selection stores.
struct SListTexts {
    int control;
    UINT firstString;
    int count;
};

// The counts must agree with the limits in OnInitDialog: 10 marker entries go with marker <= 9,
// and 9 label positions with labelPosition <= 8.
constexpr SListTexts kLists[] = {
    {CRSGraphCurveDlg::kTypeList, 2860, 4},    {CRSGraphCurveDlg::kSmoothingList, 2864, 2},
    {CRSGraphCurveDlg::kMarkerList, 2866, 10}, {CRSGraphCurveDlg::kLineStyleList, 2876, 5},
    {CRSGraphCurveDlg::kFillList, 2881, 7},    {CRSGraphCurveDlg::kLabelPositionList, 2888, 9},
};

// Line styles 1 to 4 are their own list entries; anything else shows and stores as solid.
int LineStyleIndex(DWORD style) {
    return style >= 1 && style <= 4 ? static_cast<int>(style) : 0;
}

} // namespace

// The curve is kept by reference for StoreIntoCurve, so it must outlive the dialog. Everything
// else is copied, which is why Cancel needs no undo.
CRSGraphCurveDlg::CRSGraphCurveDlg(CRSGraphCurveData& curve, bool showsPointLabels, CWnd* parent)
    : CDialog(kTemplate, parent), m_curve(curve), m_showsPointLabels(showsPointLabels) {
    name = curve.GetName();
    graphType = curve.GetGraphType();
    marker = curve.GetMarker();
    smoothing = curve.GetStyleFlag();
    labelPosition = curve.pointLabelPosition;
    lineColour = curve.GetColor();
    lineStyle = curve.GetLineStyle();
    fillColour = curve.GetMarkerColor();
    fill = curve.GetFill();
    defaultFill = curve.GetDefaultFill();
    defaultWidth = curve.GetDefaultWidth();
    width = curve.GetLineWidth();
}

BOOL CRSGraphCurveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (const SListTexts& list : kLists) {
        auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(list.control));
        // A control that is absent or is no combo box is passed over, and the other lists are
        // still filled.
        if (!combo)
            continue;
        for (int i = 0; i < list.count; ++i)
            combo->AddString(CStr(list.firstString + static_cast<UINT>(i)).c_str());
    }
    SetDlgItemText(kNameEdit, name.c_str());
    const auto select = [this](int id, int index) {
        if (auto* combo = dynamic_cast<CComboBox*>(GetDlgItem(id)))
            combo->SetCurSel(index);
    };
    // A stored value outside the list selects nothing (-1). OnOK then sees no selection and keeps
    // the loaded value, so an unknown type, marker or label position survives an OK.
    select(kTypeList, graphType <= 3 ? graphType : -1);
    select(kMarkerList, marker <= 9 ? marker : -1);
    select(kSmoothingList, smoothing ? 1 : 0);
    select(kLabelPositionList, labelPosition <= 8 ? labelPosition : -1);
    select(kLineStyleList, LineStyleIndex(lineStyle));
    select(kFillList, CurveFillListIndex(fill));
    CheckDlgButton(kDefaultWidthCheck, defaultWidth ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kDefaultFillCheck, defaultFill ? BST_CHECKED : BST_UNCHECKED);
    const std::string digits = std::to_string(width);
    // Decimal digits have the same codes in both character types, so widening them one by one is
    // enough.
    SetDlgItemText(kWidthEdit, std::u16string(digits.begin(), digits.end()).c_str());
    // Must come after the selections and check marks above, because it reads them from the
    // controls.
    UpdateEnabling();
    return TRUE;
}

// Answers -1 both when nothing is selected and when the control is no combo box, so callers need
// one test for both.
int CRSGraphCurveDlg::ListSelection(int id) const {
    const auto* combo = dynamic_cast<const CComboBox*>(GetDlgItem(id));
    return combo ? combo->GetCurSel() : -1;
}

void CRSGraphCurveDlg::Enable(int id, bool enable) {
    if (CWnd* control = GetDlgItem(id))
        control->EnableWindow(enable ? TRUE : FALSE);
}

// Lines use smoothing and line style, points use the marker, both use line colour and width, and
// only bars use the fill controls. The label position depends on the constructor's flag alone, not
// on the graph type.
void CRSGraphCurveDlg::UpdateEnabling() {
    const int type = ListSelection(kTypeList);
    const bool hasLine = type == GRAPH_LINE || type == GRAPH_LINE_POINTS;
    const bool hasMarkers = type == GRAPH_POINTS || type == GRAPH_LINE_POINTS;
    const bool bars = type == GRAPH_HISTOGRAM;
    const bool ownWidth = IsDlgButtonChecked(kDefaultWidthCheck) != BST_CHECKED;
    const bool ownFill = IsDlgButtonChecked(kDefaultFillCheck) != BST_CHECKED;
    Enable(kSmoothingList, hasLine);
    Enable(kSmoothingLabel, hasLine);
    Enable(kLineStyleList, hasLine);
    Enable(kLineStyleLabel, hasLine);
    Enable(kMarkerList, hasMarkers);
    Enable(kMarkerLabel, hasMarkers);
    Enable(kLineColourButton, hasLine || hasMarkers);
    Enable(kDefaultWidthCheck, hasLine || hasMarkers);
    // OnOK looks at whether this field is enabled to decide if a bad width is refused, so this
    // condition also governs the check there.
    Enable(kWidthEdit, (hasLine || hasMarkers) && ownWidth);
    Enable(kWidthLabel, (hasLine || hasMarkers) && ownWidth);
    Enable(kDefaultFillCheck, bars);
    Enable(kFillList, bars && ownFill);
    Enable(kFillLabel, bars && ownFill);
    Enable(kFillColourButton, bars && ownFill);
    Enable(kLabelPositionList, m_showsPointLabels);
    Enable(kLabelPositionLabel, m_showsPointLabels);
}

// Changes only the dialog's own copy, and only when the colour dialog ends with OK.
void CRSGraphCurveDlg::ChooseColour(COLORREF& colour) {
    CColorDialog dialog(colour, CC_RGBINIT | CC_SOLIDCOLOR, this);
    if (dialog.DoModal() == IDOK)
        colour = dialog.GetColor();
}

BOOL CRSGraphCurveDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
    const int id = LOWORD(wParam);
    const WORD code = HIWORD(wParam);
    const bool listChanged = code == CBN_SELCHANGE || code == CBN_EDITCHANGE;
    if ((id == kTypeList || id == kSmoothingList) && listChanged) {
        UpdateEnabling();
        return TRUE;
    }
    if ((id == kDefaultWidthCheck || id == kDefaultFillCheck) && code == BN_CLICKED) {
        UpdateEnabling();
        return TRUE;
    }
    if (id == kLineColourButton && code == BN_CLICKED) {
        ChooseColour(lineColour);
        return TRUE;
    }
    if (id == kFillColourButton && code == BN_CLICKED) {
        ChooseColour(fillColour);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

// The width is checked before any member is assigned, so a refusal leaves all the loaded values as
// they were. "0" fails the range and "12" fails the length.
void CRSGraphCurveDlg::OnOK() {
    // The width field takes one digit; a disabled field (default width) cannot be corrected by
    // the user, so a bad stored width there stays as it was instead of locking the dialog.
    int typed = width;
    const CWnd* widthField = GetDlgItem(kWidthEdit);
    const bool widthEditable = widthField && widthField->IsWindowEnabled();
    const std::u16string widthText = GetDlgItemText(kWidthEdit);
    const bool widthValid = widthText.size() == 1 && NPlatform::ParseDialogInteger(widthText, 1, 9, typed);
    if (!widthValid && widthEditable) {
        NPlatform::RefuseIntegerField(this, kWidthEdit, 1, 9);
        return;
    }
    name = CStr(GetDlgItemText(kNameEdit));
    if (const int type = ListSelection(kTypeList); type >= 0)
        graphType = static_cast<BYTE>(type);
    if (const int shape = ListSelection(kMarkerList); shape >= 0)
        marker = static_cast<BYTE>(shape);
    smoothing = ListSelection(kSmoothingList) == 1 ? 1 : 0;
    if (const int position = ListSelection(kLabelPositionList); position >= 0)
        labelPosition = static_cast<BYTE>(position);
    // With no selection the index is -1, which becomes 0, the solid style. The list index is
    // itself the style number.
    lineStyle = static_cast<DWORD>(std::max(0, ListSelection(kLineStyleList)));
    fill = CurveFillFromListIndex(std::max(0, ListSelection(kFillList)));
    defaultFill = IsDlgButtonChecked(kDefaultFillCheck) == BST_CHECKED ? 1 : 0;
    defaultWidth = IsDlgButtonChecked(kDefaultWidthCheck) == BST_CHECKED ? 1 : 0;
    // A valid digit is kept even while the field is disabled, so a width typed before default
    // width was ticked is not lost.
    if (widthValid)
        width = static_cast<WORD>(typed);
    // The curve is updated before the base class ends the dialog, so a caller that receives IDOK
    // finds the new values in place.
    StoreIntoCurve();
    CDialog::OnOK();
}

void CRSGraphCurveDlg::StoreIntoCurve() {
    // In this order; each style setter passes the new value down the linked chain to the curves
    // that held the same old value.
    m_curve.SetName(name);
    m_curve.SetGraphType(graphType);
    m_curve.SetMarker(marker);
    m_curve.SetStyleFlag(smoothing);
    // The label position is assigned directly to the field and not through a setter like the
    // values around it.
    m_curve.pointLabelPosition = labelPosition;
    m_curve.SetColor(lineColour);
    m_curve.SetMarkerColor(fillColour);
    m_curve.SetLineStyle(lineStyle);
    m_curve.SetFill(fill);
    m_curve.SetDefaultFill(defaultFill);
    m_curve.SetDefaultWidth(defaultWidth);
    m_curve.SetLineWidth(width);
}

INT_PTR EditCurveSettings(CWnd* parent, CModalDlgManager& manager, CRSGraphCurveData& curve,
                          bool showsPointLabels) {
    CRSGraphCurveDlg dialog(curve, showsPointLabels, parent);
    return manager.RunModal(dialog);
}
