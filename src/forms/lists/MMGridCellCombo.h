#pragma once
// A grid cell edited by picking one of a list of options; it colours itself like the program's
// other cells.
#include "forms/MMBaseGridCell.h"
#include "platform/GridCellCombo.h"

class CMMGridCellCombo : public CGridCellCombo, public CMMGridCellState {
public:
    CGridCell& Cell() override { return *this; }
};
