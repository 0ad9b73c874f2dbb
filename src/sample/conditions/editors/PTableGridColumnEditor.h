#pragma once
// The small dialog in which the operator types one value for several cells of a pressure-table
// column (the grid's context menu): its number field 2601 takes the column's quantity.
#include "forms/views/MessageFormDlg.h"
#include "sample/conditions/SampleDescriptors.h"

class CPTableGridColumnEditor : public CMessageFormDlg {
public:
    static constexpr UINT kTemplate = 1370;

    // caption: the menu's caption string; column: the grid's data column; text: the cell's text.
    CPTableGridColumnEditor(CWnd* parent, const CStr& initialText, int column, WORD scanMode, UINT caption);

    BOOL OnInitDialog() override;
    // The text of field 2601 after OK.
    const CStr& GetResult() const { return m_result; }
    bool CanCloseWithOK() override;

private:
    DT2PressureIncrement m_increment;
    UPointsPerDecade m_pointsPerDecade;
    DSpecificIntVol m_volume;
    DPressScanRate m_pressScanRate;
    DIntrScanRate m_intrScanRate;
    CStr m_label;
    CStr m_result;
};
