#pragma once
// A check-box cell of the grid control kit (GridCtrl.h): the cell shows a box instead of its
// text. While the grid is editable and the cell is not GVIS_READONLY, a left click on the cell
// or the space bar on the focus cell turns the mark over and the grid sends GVN_CHECKCHANGED.
#include "platform/controls/GridCell.h"

class CGridCellCheck : public CGridCell {
public:
    void CopySettings(const CGridCell& other) override;
    void SetCheck(BOOL checked) { m_checked = checked != FALSE; }
    BOOL GetCheck() const { return m_checked ? TRUE : FALSE; }

private:
    bool m_checked = false;
};
