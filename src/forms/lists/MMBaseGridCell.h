#pragma once
// The program's grid cells: they keep an error code, validate what the user typed at the end of an
// edit and colour themselves: red while in error, white while editable, button face while read
// only. Cells made for the header row keep the kit's fixed colours.
//
// CMMGridCellState is the part every program cell shares, text cells, numeric cells and combo
// cells alike; the grid reaches it by dynamic_cast from the kit's cell.
#include "core/text/Str.h"
#include "core/units/BaseFormatter.h"
#include "platform/controls/GridCell.h"

class CMMGridField;

// Error codes of cells; their texts are the field error texts.
enum EGridCellError : int {
    CELL_ERROR_NONE = 0,
    CELL_ERROR_REQUIRED = 1,
    CELL_ERROR_NUMBER = 2,
    CELL_ERROR_BAD_TEXT = 4,
    CELL_ERROR_REFUSED = 6,
};

class CMMGridCellState {
public:
    CMMGridCellState() = default;
    CMMGridCellState(const CMMGridCellState&) = delete;
    CMMGridCellState& operator=(const CMMGridCellState&) = delete;
    virtual ~CMMGridCellState() = default;

    virtual CGridCell& Cell() = 0;

    bool IsModified();
    // Sets or clears GVIS_MODIFIED, only when it changes.
    void SetModified(bool on);
    // Shows the cell's value again (numeric cells, after a unit change or a new value).
    virtual void RefreshText() {}
    virtual void SetFormatter(const CBaseFormatter* /*formatter*/) {}
    // The check of a text for the cell: an error code; sets the error flag and the colour.
    virtual int Validate(const CStr& /*text*/) { return CELL_ERROR_NONE; }
    // The end-of-edit check of kit cell (kitRow, kitColumn) of grid: true accepts the text.
    virtual bool CheckEndOfEdit(CMMGridField& grid, int kitRow, int kitColumn, const CStr& text);

    // Error code and the kit's error flag together.
    void SetErrorCode(int code);
    // Red in error, white while editable, button face while read only; nothing for fixed-colour
    // cells.
    void UpdateBackColour();

    int GetErrorCode() const { return m_errorCode; }
    bool IsFixedColour() const { return m_fixedColour != 0; }
    void SetFixedColour(bool on) { m_fixedColour = on ? 1 : 0; }
    int GetCharClass() const { return m_charClass; }
    void SetCharClass(int charClass) { m_charClass = charClass; }
    bool GetRangeCheck() const { return m_rangeCheck != 0; }
    void SetRangeCheck(bool on) { m_rangeCheck = on ? 1 : 0; }

protected:
    int m_errorCode = CELL_ERROR_NONE;
    BYTE m_fixedColour = 0;
    int m_charClass = 8;
    BYTE m_rangeCheck = 1;
};

// A text cell.
class CMMBaseGridCell : public CGridCell, public CMMGridCellState {
public:
    CGridCell& Cell() override { return *this; }
};

// The cell colours the program uses.
constexpr COLORREF kCellErrorColour = RGB(255, 0, 0);
constexpr COLORREF kCellEditableColour = RGB(255, 255, 255);
