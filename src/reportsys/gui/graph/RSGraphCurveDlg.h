#pragma once
// The curve dialog (template 1051): a curve's name, graph type, marker, smoothing, point-label
// position, colours, line style, fill and width. The values go back into the curve only on OK,
// through the curve's style setters, so a linked curve that shared a value follows the change.
#include "core/text/Str.h"
#include "platform/window/Dialog.h"
#include "platform/window/ModalDlgManager.h"

#include <cstdint>

class CRSGraphCurveData;

class CRSGraphCurveDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 1051;
    static constexpr int kNameEdit = 1509;
    static constexpr int kTypeList = 1510;
    static constexpr int kMarkerList = 1511;
    static constexpr int kSmoothingList = 1512;
    static constexpr int kLabelPositionList = 1514;
    static constexpr int kLineColourButton = 1515;
    static constexpr int kDefaultWidthCheck = 1516;
    static constexpr int kWidthEdit = 1518;
    static constexpr int kFillColourButton = 1519;
    static constexpr int kDefaultFillCheck = 1520;
    static constexpr int kFillList = 1521;
    static constexpr int kLineStyleList = 1522;
    // The labels that go with the lists and the width field.
    static constexpr int kMarkerLabel = 1611;
    static constexpr int kSmoothingLabel = 1612;
    static constexpr int kLabelPositionLabel = 1614;
    static constexpr int kWidthLabel = 1618;
    static constexpr int kFillLabel = 1621;
    static constexpr int kLineStyleLabel = 1622;

    CRSGraphCurveDlg(CRSGraphCurveData& curve, bool showsPointLabels, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    // A width that is not one digit from 1 to 9 is refused while its field is enabled, and the
    // dialog stays open; then the values go into the curve in a fixed order.
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    // The edited values (loaded from the curve, stored into it on OK).
    CStr name;
    BYTE graphType = 1;
    BYTE marker = 0;
    BYTE smoothing = 0;
    BYTE labelPosition = 4;
    COLORREF lineColour = 0;
    COLORREF fillColour = 0;
    DWORD lineStyle = 0;
    std::int32_t fill = -1;
    BYTE defaultFill = 1;
    BYTE defaultWidth = 1;
    WORD width = 1;

private:
    void UpdateEnabling();
    void Enable(int id, bool enable);
    int ListSelection(int id) const;
    void ChooseColour(COLORREF& colour);
    void StoreIntoCurve();

    CRSGraphCurveData& m_curve;
    bool m_showsPointLabels;
};

// Opens the curve dialog over parent, held by the window's dialog manager. Answers IDOK when the
// curve was changed (the caller then hides its crosshairs, lays out again and repaints), IDCANCEL
// when nothing changed, CModalDlgManager::kEndedByDestroy when the window went meanwhile (the
// caller then touches nothing of it) and -1 when another dialog is open. showsPointLabels enables
// the label-position list.
INT_PTR EditCurveSettings(CWnd* parent, CModalDlgManager& manager, CRSGraphCurveData& curve,
                          bool showsPointLabels);
