#pragma once
// The legend dialog (template 1050): where a graph's legend goes and its font. The font is
// chosen without effects: a legend's entries take their curves' colours, so it has no colour,
// underline or strike-out of its own.
#include "platform/window/Dialog.h"
#include "platform/window/ModalDlgManager.h"
#include "reportsys/style/GraphLegendSettings.h"

class CRSGraphLegendDlg : public CDialog {
public:
    static constexpr UINT kTemplate = 1050;
    // The radio buttons of positions 0 to 5: none, top one per line, top in columns, left,
    // right, bottom.
    static constexpr int kPositionRadios[6] = {1501, 1504, 1505, 1506, 1507, 1508};
    static constexpr int kFontButton = 1530;

    explicit CRSGraphLegendDlg(GraphLegendSettings& legend, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;
    void OnOK() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    DWORD position = 0;
    ReportFontStyle font;

private:
    GraphLegendSettings& m_legend;
};

// Opens the legend dialog over parent, held by the window's dialog manager; the result as for
// EditCurveSettings. On IDOK the caller hides its crosshairs, lays out again and repaints.
INT_PTR EditLegendSettings(CWnd* parent, CModalDlgManager& manager, GraphLegendSettings& legend);
