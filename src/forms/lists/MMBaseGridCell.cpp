/*
 * Keeps a cell's modified mark in the kit's state bits and its error both as a code and as the
 * kit's flag, from which the back colour is chosen.
 */
#include "forms/lists/MMBaseGridCell.h"

bool CMMGridCellState::IsModified() {
    return (Cell().GetState() & GVIS_MODIFIED) != 0;
}

void CMMGridCellState::SetModified(bool on) {
    CGridCell& cell = Cell();
    const UINT state = cell.GetState();
    const UINT wanted = on ? (state | GVIS_MODIFIED) : (state & ~GVIS_MODIFIED);
    if (wanted != state)
        cell.SetState(wanted);
}

bool CMMGridCellState::CheckEndOfEdit(CMMGridField& /*grid*/, int /*kitRow*/, int /*kitColumn*/,
                                      const CStr& /*text*/) {
    return true;
}

void CMMGridCellState::SetErrorCode(int code) {
    m_errorCode = code;
    Cell().SetError(code != CELL_ERROR_NONE ? TRUE : FALSE);
}

void CMMGridCellState::UpdateBackColour() {
    if (m_fixedColour)
        return;
    CGridCell& cell = Cell();
    // Error is tested first, so a read-only cell in error shows red. SetErrorCode does not
    // recolour; call this after it.
    if (cell.IsError())
        cell.SetBackClr(kCellErrorColour);
    else if (cell.GetState() & GVIS_READONLY)
        cell.SetBackClr(GetSysColor(COLOR_BTNFACE));
    else
        cell.SetBackClr(kCellEditableColour);
}
