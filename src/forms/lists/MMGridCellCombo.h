#pragma once
// A grid cell edited by picking one of a list of options; it colours itself like the program's
// other cells.
#include "forms/lists/MMBaseGridCell.h"
#include "platform/controls/GridCellCombo.h"

class CMMGridCellCombo : public CGridCellCombo, public CMMGridCellState {
public:
    CGridCell& Cell() override { return *this; }
};
