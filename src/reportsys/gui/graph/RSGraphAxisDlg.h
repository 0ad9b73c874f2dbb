#pragma once
// The axis dialog (template 1052): caption, scale, grids, direction, range and the two fonts of
// one axis. The range fields show the displayed (rounded) ends while the range is automatic;
// what they hold is stored on OK as the manual range, used only once automatic is cleared.
#include "core/text/Str.h"
#include "platform/window/Dialog.h"
#include "platform/window/ModalDlgManager.h"
#include "reportsys/style/ReportFontStyle.h"

class CRSGraphAxisData;

class CRSGraphAxisDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 1052;
    static constexpr int kLinearRadio = 1502;
    static constexpr int kLogarithmicRadio = 1503;
    static constexpr int kCaptionEdit = 1513;
    static constexpr int kCaptionFontButton = 1523;
    static constexpr int kLabelFontButton = 1524;
    static constexpr int kMajorGridList = 1525;
    static constexpr int kMinorGridList = 1526;
    static constexpr int kReversedCheck = 1527;
    static constexpr int kAutoMaximumCheck = 1528;
    static constexpr int kMaximumEdit = 1529;
    static constexpr int kAutoMinimumCheck = 1531;
    static constexpr int kMinimumEdit = 1532;

    // displayedMinimum and displayedMaximum: the ends the axis shows now, offered while the
    // range is automatic.
    CRSGraphAxisDlg(CRSGraphAxisData& axis, double displayedMinimum, double displayedMaximum,
                    CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A range field that is enabled and holds no finite number ("inf" and "nan" included) is
    // refused and the dialog stays open; then the values go into the axis.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    CStr caption;
    BYTE majorGrid = 0;
    BYTE minorGrid = 0;
    BYTE autoMaximum = 1;
    BYTE autoMinimum = 1;
    BYTE reversed = 0;
    BYTE linear = 1;
    double maximum = 1;
    double minimum = 0;
    ReportFontStyle captionStyle;
    ReportFontStyle labelStyle;

private:
    void UpdateEnabling();
    // The field's number when it holds one; refused (false) only when it is enabled.
    bool ReadRangeField(int id, double& value);
    void StoreIntoAxis();

    CRSGraphAxisData& m_axis;
};

// Opens the axis dialog over parent, held by the window's dialog manager; the result as for
// EditCurveSettings. On IDOK the caller rebuilds its views with new automatic ranges, hides its
// crosshairs, lays out again and repaints.
INT_PTR EditAxisSettings(CWnd* parent, CModalDlgManager& manager, CRSGraphAxisData& axis,
                         double displayedMinimum, double displayedMaximum);
