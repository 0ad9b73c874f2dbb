#pragma once
// The grid control kit ("GridCtrl" in a resource script's CONTROL, or CreateEx with that
// class): a table of cells (GridCell.h) addressed by kit row and column from 0, of which the
// first GetFixedRowCount() rows and GetFixedColumnCount() columns are fixed: they show as
// headings that do not scroll, cannot get the focus and are never edited. At most one fixed row
// and one fixed column are kept; the cell where they meet is the corner, which shows its text
// and colours like the others.
//
// Cells: every position holds a cell the grid owns; new rows and columns get plain CGridCell
// cells with the settings of the default cell of their kind (GetDefaultCell). SetCell puts a
// program's own cell in place of one (the old one is deleted). Texts, states and colours set on
// a cell show on the next paint; RedrawCell / RedrawRow / RedrawColumn / Invalidate repaint.
// Colours: CLR_DEFAULT uses the window colours, or the button face for fixed cells; a cell with
// GVIS_SELECTED that is not the focus cell shows in the highlight colours.
//
// Focus cell: one non-fixed cell (or none, -1 -1) has the focus frame; the user moves it with a
// click or the arrow keys, SetFocusCell moves it without notifying. With selection enabled (the
// default) a move by the user clears GVIS_SELECTED of every cell and sets it on the new focus
// cell.
//
// In-place editing (while IsEditable and the cell is neither fixed nor GVIS_READONLY): a double
// click, F2, or a typed character on the focus cell opens an editor over the cell (the typed
// character replaces the text; each typed character must pass the cell's FilterEditChar, and the
// cell's edit limit applies). Enter, Tab, a click elsewhere or the loss of the focus end the
// edit; Escape drops it. A combo cell (GridCellCombo.h) opens a drop-down list instead. At the
// end of an edit whose text differs from the cell's:
//   1. the cell takes the new text;
//   2. ValidateEdit(row, column, text) runs (a virtual of the grid; the base asks the cell's
//      ValidateEdit);
//   3. when it accepted, GVN_ENDLABELEDIT (NM_GRIDVIEW) goes out; an answer below 0 refuses;
//   4. an accepted edit marks the cell GVIS_MODIFIED; a refused one gives the cell its old text
//      back;
//   5. the cell's OnEndEdit runs (also when the text was unchanged).
// The editor is a child of the grid: the grid's handler gets WM_KILLFOCUS when it opens and
// WM_SETFOCUS when it closes, as with a control that edits in a window of its own.
//
// Notifications (WM_NOTIFY, wParam = the control id, lParam = NM_GRIDVIEW*), offered first to
// the grid's own handler (OnChildNotify with WM_NOTIFY), then sent to the parent when the
// handler did not take them: GVN_SELCHANGED after the user moved the focus cell (iRow / iColumn
// the new focus cell), GVN_ENDLABELEDIT as above, GVN_CHECKCHANGED after the user turned the mark
// of a check-box cell over (GridCellCheck.h), NM_RCLICK on a right-button press over the grid
// (iRow / iColumn the cell under it, fixed cells and headings included; -1 where there is no
// cell). A right click moves neither the focus cell nor the selection, so that a context menu can
// act on the selected cells. Keys pressed on the grid reach its handler as WM_KEYDOWN / WM_CHAR /
// WM_KEYUP before the grid's own handling (which runs from the default handling of WM_KEYDOWN).
//
// Selecting several cells (with selection enabled): the cells of one column are selected
// together. A plain click or key move selects the new focus cell alone and makes it the anchor;
// Ctrl+click in the anchor's column adds the cell to the selection or takes it out again;
// Shift+click in the anchor's column, or a drag from the anchor with the left button held,
// selects the run of cells from the anchor to the cell under the mouse. GetSelectedRows answers
// which rows of a column are selected.
#include "platform/controls/GridCell.h"
#include "platform/window/Wnd.h"

#include <memory>
#include <string>
#include <vector>

constexpr UINT GVN_SELCHANGED = LVN_FIRST - 1;
constexpr UINT GVN_ENDLABELEDIT = LVN_FIRST - 76;
constexpr UINT GVN_CHECKCHANGED = LVN_FIRST - 77;

struct NM_GRIDVIEW {
    NMHDR hdr;
    int iRow = -1;
    int iColumn = -1;
};

// A cell position; -1 -1 is none.
class CCellID {
public:
    CCellID(int r = -1, int c = -1) : row(r), col(c) {}
    bool IsValid() const { return row >= 0 && col >= 0; }
    bool operator==(const CCellID&) const = default;

    int row;
    int col;
};

class CGridCtrl : public CWnd {
public:
    // Size. Counts below the fixed counts are raised to them; more than one fixed row or column
    // is refused (FALSE).
    int GetRowCount() const;
    int GetColumnCount() const;
    int GetFixedRowCount() const;
    int GetFixedColumnCount() const;
    BOOL SetRowCount(int rows);
    BOOL SetColumnCount(int columns);
    BOOL SetFixedRowCount(int fixedRows);
    BOOL SetFixedColumnCount(int fixedColumns);
    // A new row before row (-1 or the row count: at the end), never among the fixed rows;
    // heading goes into its fixed column. Answers the new row's index, -1 on failure.
    int InsertRow(const WCHAR* heading, int row = -1);
    // The same for a column; heading goes into its fixed row, with the format.
    int InsertColumn(const WCHAR* heading, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE,
                     int column = -1);
    // Non-fixed rows and columns only.
    BOOL DeleteRow(int row);
    BOOL DeleteColumn(int column);
    // Every row past the fixed ones.
    BOOL DeleteNonFixedRows();
    // Every row and column, the fixed ones included.
    BOOL DeleteAllItems();
    int GetRowHeight(int row) const;
    BOOL SetRowHeight(int row, int height);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);

    // Cells; null / FALSE / empty for a position outside the grid.
    BOOL IsValid(int row, int column) const;
    BOOL IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
    BOOL IsCellFixed(int row, int column) const;
    BOOL IsCellEditable(int row, int column) const;
    CGridCell* GetCell(int row, int column) const;
    // Puts cell in place of the cell there, which is deleted.
    BOOL SetCell(int row, int column, std::unique_ptr<CGridCell> cell);
    // The cell whose settings new cells of that kind take (fixedRow: for the fixed row, ...).
    CGridCell* GetDefaultCell(BOOL fixedRow, BOOL fixedColumn) const;
    std::u16string GetItemText(int row, int column) const;
    BOOL SetItemText(int row, int column, const WCHAR* text);
    // The cell's state with GVIS_FOCUSED and the GVIS_FIXED* bits added as they are now.
    UINT GetItemState(int row, int column) const;
    // The grid's own bits (GVIS_FOCUSED, GVIS_FIXED*) are ignored.
    BOOL SetItemState(int row, int column, UINT state);
    UINT GetItemFormat(int row, int column) const;
    BOOL SetItemFormat(int row, int column, UINT format);
    COLORREF GetItemBkColour(int row, int column) const;
    BOOL SetItemBkColour(int row, int column, COLORREF colour = CLR_DEFAULT);
    COLORREF GetItemFgColour(int row, int column) const;
    BOOL SetItemFgColour(int row, int column, COLORREF colour = CLR_DEFAULT);
    LPARAM GetItemData(int row, int column) const;
    BOOL SetItemData(int row, int column, LPARAM data);
    // GVIS_MODIFIED of one cell, or with row -1 and column -1 of every cell. GetModified with
    // -1 -1 tells whether any cell is modified.
    void SetModified(BOOL modified = TRUE, int row = -1, int column = -1);
    BOOL GetModified(int row = -1, int column = -1) const;

    // Focus cell and view.
    CCellID GetFocusCell() const;
    // A fixed or invalid cell clears the focus cell. Answers the previous focus cell.
    CCellID SetFocusCell(int row, int column);
    CCellID SetFocusCell(const CCellID& cell) { return SetFocusCell(cell.row, cell.col); }
    void EnsureVisible(int row, int column);
    BOOL RedrawCell(int row, int column);
    BOOL RedrawRow(int row);
    BOOL RedrawColumn(int column);
    // The cell's rectangle in the grid's client coordinates (fixed cells included).
    BOOL GetCellRect(int row, int column, RECT* rect) const;

    // Switches. Editable (TRUE by default): whether cells can be edited at all. Selection
    // (TRUE): whether user moves select the focus cell. List mode and the two resize switches are
    // kept for the program to read; the user may resize columns and rows while they are set
    // (both TRUE by default).
    void SetEditable(BOOL editable = TRUE);
    BOOL IsEditable() const;
    void EnableSelection(BOOL enable = TRUE);
    BOOL IsSelectable() const;
    void SetListMode(BOOL enable = TRUE);
    BOOL GetListMode() const;
    void SetRowResize(BOOL resize = TRUE);
    BOOL GetRowResize() const;
    void SetColumnResize(BOOL resize = TRUE);
    BOOL GetColumnResize() const;

    // Selection. The rows (kit rows, rising) of the column's cells that are selected.
    std::vector<int> GetSelectedRows(int column) const;
    // Selects the cells of the column from one row to the other (either order) and nothing else.
    void SetSelectedRange(int column, int firstRow, int lastRow);
    void ClearSelection();

    // Ends an open in-place edit as Enter would (the end-of-edit steps run).
    void EndEditing();
    BOOL IsEditing() const;

    // The end-of-edit check (step 2 above); the base answers the cell's ValidateEdit(text).
    virtual BOOL ValidateEdit(int row, int column, const WCHAR* text);
};
