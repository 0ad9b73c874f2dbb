#pragma once
// The part of a form that owns a grid field and drives it: its columns (with their number
// formatters), its rows, and four optional row buttons (insert before the focus row, delete the
// focus row, append, clear all). A minimum and a maximum number of data rows grey the buttons
// that would cross them, and their handlers refuse too. Concrete grids (pressure table, density
// table, tabular lists, peak lists) derive from it and fill the grid in FillGrid.
//
// Rows and columns here are data rows and columns: data row r is kit row r + 1, data column c
// kit column c + 1.
#include "core/units/FormattedNumeric.h"
#include "forms/editors/SubEditor.h"
#include "forms/lists/MMBaseColumnInfo.h"
#include "platform/runtime/WinTypes.h"

#include <memory>
#include <vector>

class CMMBaseView;
class CMMButtonField;
class CMMGridField;
class CUnitsType;
struct zEvent;

// The question asked before the clear button empties the grid.
constexpr UINT kIdsClearGridQuestion = 2568;

class CMMGridSubEditor : public CSubEditor {
public:
    // Creates the grid field for the grid control and hands it to the form.
    CMMGridSubEditor(CMMBaseView* owner, int gridControlId);
    ~CMMGridSubEditor() override;

    // The derived grid adds its columns and rows.
    virtual void FillGrid() = 0;
    // Subscribes (on) or removes the click handlers of the bound buttons.
    virtual void SetButtonHandlers(bool on);
    virtual void UpdateButtons(bool haveFocusCell);
    // The derived grid may refuse a text the cell itself accepts (the cell then shows code 6).
    virtual bool ValidateCell(int row, int column, const CStr& text);
    virtual void OnCellChanged(int row, int column, const CStr& text);
    virtual bool IsRowValid(int row);
    virtual bool AreAllRowsValid();
    // True when the derived grid showed the change itself; family is null when several units
    // may have changed.
    virtual bool OnUnitsChanged(const CUnitsType* family);
    virtual void OnComboCellSelected(int row, int column);
    // The user turned the mark of a check-box cell over (the cell already shows the new mark).
    virtual void OnCheckChanged(int row, int column);
    // A right click over the grid: the data row and column under it (-1 for the heading row or
    // the row-number column; below -1 where there is no cell).
    virtual void OnRightClick(int row, int column);
    virtual void OnGridChanged();
    // A key message of the grid, before the grid handles it.
    virtual void OnGridKey(UINT msg, WPARAM wParam, LPARAM lParam);
    // A new empty row before row; true when it was added.
    virtual bool InsertRow(int row);
    virtual bool DeleteRow(int row);
    virtual void Rebuild();
    virtual bool AppendRow();
    virtual void SetReadOnly(bool on);

    // Disabling makes the grid read only and greys the buttons; enabling undoes it.
    void EnableAll() override;
    void DisableAll() override;

    // The row buttons (each may be null); attached at once when the form's window exists.
    void Bind(CMMButtonField* insertButton, CMMButtonField* deleteButton, CMMButtonField* clearButton,
              CMMButtonField* appendButton);

    // What the buttons do; each answers whether it changed the grid (false when refused).
    bool OnInsertButton();
    bool OnDeleteButton();
    bool OnAppendButton();
    bool OnClearButton();

    // One fixed heading row and one row-number column, nothing else; then the derived grid fills it.
    void SetUpGrid();
    // A column widthChars width units wide; with a non-empty prompt the column gets an information
    // (title, prompt) of its own. Answers the new data column.
    int AddColumn(const CStr& title, int widthChars, const CStr& prompt);
    // Replaces the column's information; its cells take the new formatter, its heading the title.
    void SetColumnInfo(int column, std::unique_ptr<CMMBaseColumnInfo> info);
    void DeleteColumn(int column);
    // Every column with its information; run SetUpGrid afterwards.
    void DeleteAllColumns();
    // Up to n more rows, never more than the maximum.
    void AppendRows(int n);
    void SetRowHeaders();
    void SetRowHeader(int row);
    // No data rows, no error; the focus cell is chosen again.
    void RebuildGrid();
    // The data column that gets the caret after a row is added (-2 keeps it); answers it.
    int SetEntryColumn(int column);
    void SetCellReadOnly(int row, int column);
    void SetCellEditable(int row, int column);
    void SetColumnReadOnly(int column);
    void SetColumnEditable(int column);
    // A numeric cell with value; a row just past the last grows the grid by one row; row -1 puts a
    // cell in the heading row.
    void SetCellValue(int row, int column, double value, bool blankIsZero = false);
    void SetCellValue(int row, int column, unsigned short value, bool blankIsZero = false);
    // A text cell of the program's (kit coordinates); limit caps the characters the editor takes.
    void SetCellText(int kitRow, int kitColumn, const CStr& text, int limit = 0);
    // A combo cell with the options and the chosen one (-1 none); an existing combo cell only
    // changes its choice.
    void SetComboCell(int row, int column, const std::vector<CStr>& options, int selection);
    CStr GetCellText(int row, int column) const;
    // The kit's new row before row; answers its data row (-1 or below on failure).
    int InsertRowAt(int row);
    // Read only: always true. Else the cell's check of its text and ValidateCell; the cell's
    // error follows.
    bool IsCellValid(int row, int column);

    CMMGridField* GetGrid() const { return m_grid; }
    int GetDataRowCount() const;
    int GetDataColumnCount() const;
    void SetMaxRows(int rows) { m_maxRows = rows; }
    void SetMinRows(int rows) { m_minRows = rows; }
    int GetMaxRows() const { return m_maxRows; }
    int GetMinRows() const { return m_minRows; }
    int GetWidthUnit() const { return m_widthUnit; }
    bool IsReadOnly() const { return m_readOnly != 0; }
    bool IsDisabled() const { return m_disabled != 0; }
    int GetEntryColumn() const { return m_entryColumn; }
    CMMButtonField* GetInsertButton() const { return m_insertButton; }
    CMMButtonField* GetDeleteButton() const { return m_deleteButton; }
    CMMButtonField* GetAppendButton() const { return m_appendButton; }
    CMMButtonField* GetClearButton() const { return m_clearButton; }

protected:
    void SetDisabled(bool on);
    // While a batch is open, putting cells leaves the field's error and the corner alone; closing
    // the last batch brings them up to date once. Filling thousands of rows stays quick.
    void BeginCellBatch() { ++m_cellBatch; }
    void EndCellBatch();
    // Starts filling the grid anew: a cell batch opens (EndCellBatch closes it), the data rows go
    // and `rows` empty ones come. Answers the grid; null, with nothing done, while the grid has no
    // window.
    CMMGridField* BeginRefill(int rows);

private:
    template <class T> void PutNumericCell(int row, int column, T value, bool blankIsZero);
    // Grows the grid by one row when kitRow is the row just past the last.
    bool MakeRoomFor(int kitRow);
    bool AtMaximum() const { return m_maxRows > 0 && GetDataRowCount() >= m_maxRows; }
    // The focus data row, or -1.
    int FocusRow() const;
    // The focus moves to the data row at the entry column.
    void FocusRowAtEntry(int row);
    // The end of every button that changed the grid.
    void FinishButton();
    void ColourCell(int kitRow, int kitColumn);
    void SetColumnState(int column, bool readOnly);
    bool HasFocusCell() const;

    INT OnInsertClicked(zEvent* event);
    INT OnDeleteClicked(zEvent* event);
    INT OnAppendClicked(zEvent* event);
    INT OnClearClicked(zEvent* event);

    CMMButtonField* m_insertButton = nullptr;
    CMMButtonField* m_deleteButton = nullptr;
    CMMButtonField* m_appendButton = nullptr;
    CMMButtonField* m_clearButton = nullptr;
    CMMGridField* m_grid = nullptr;
    int m_maxRows = 0;
    int m_minRows = 0;
    int m_widthUnit = 1;
    BYTE m_readOnly = 0;
    BYTE m_disabled = 0;
    int m_entryColumn = -1;
    int m_cellBatch = 0;
};
