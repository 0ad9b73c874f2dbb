#pragma once
// The grid as a form field: the table that pressure tables, density tables, tabular lists and
// peak lists are edited in. Its sub-editor (CMMGridSubEditor) sets it up and fills it when the
// form attaches its fields. Every cell checks itself at the end of an edit; a cell in error stays
// with its text, red, and keeps the field in error (the form refuses OK) until it is corrected;
// the corner cell shows a red "X" meanwhile. A change of the user's units shows every numeric
// column again in the new units, headings included.
//
// Rows and columns here are the kit's: row 0 is the heading row and column 0 the row numbers.
#include "core/units/BaseUnitsNotify.h"
#include "forms/fields/FieldSubclass.h"
#include "forms/fields/MMField.h"
#include "forms/lists/MMBaseColumnInfo.h"
#include "platform/controls/GridCtrl.h"

#include <memory>
#include <vector>

class CMMGridSubEditor;
class CMMGridCellState;

class CMMGridField : public CGridCtrl, public CMMField, public CBaseUnitsNotify {
public:
    // subEditor may be null for a grid without one.
    CMMGridField(int controlId, CMMGridSubEditor* subEditor);
    ~CMMGridField() override;

    // Sets or clears the cell's error flag (an invalid cell only with flag set), recolours and
    // redraws it, and brings the field's error and the corner cell up to date.
    void SetCellValid(int kitRow, int kitColumn, bool valid, bool flag);
    void SetFocusCell(int kitRow, int kitColumn);
    void SetCellTextLimit(int kitRow, int kitColumn, int limit);
    // Null when the column has none.
    CMMBaseColumnInfo* GetColumnInfo(int kitColumn) const;
    const CBaseFormatter* GetColumnFormatter(int kitColumn) const;
    // Replaces the column's information (null removes it).
    void SetColumnInfo(int kitColumn, std::unique_ptr<CMMBaseColumnInfo> info);
    // Removes the column's information; those of later columns move one place to the left.
    void RemoveColumnInfo(int kitColumn);
    void RemoveAllColumnInfos();
    const std::vector<std::unique_ptr<CMMBaseColumnInfo>>& GetColumnInfos() const { return m_columnInfos; }

    // The program's part of a kit cell, or null for a plain cell.
    CMMGridCellState* GetProgramCell(int kitRow, int kitColumn) const;
    // The red "X" while some cell is in error.
    void UpdateCorner();
    // The field's error follows the cells: the form hears of the first cell in error and of the
    // last one cleared.
    void SyncFieldError();
    // The focus column's prompt in the owner's status text.
    void ShowColumnPrompt();

    CMMGridSubEditor* GetSubEditor() const { return m_subEditor; }
    CCellID GetRememberedFocusCell() const { return m_focusCell; }
    CCellID GetLastValidFocusCell() const { return m_lastValidFocusCell; }
    void ForgetFocusCell() { m_focusCell = CCellID(); }
    bool GetRangeCheck() const { return m_rangeCheck != 0; }
    void SetRangeCheck(bool on) { m_rangeCheck = on ? 1 : 0; }
    // The cell with the kit's error flag set.
    bool IsCellInError(int kitRow, int kitColumn) const;

    using CMMField::SetFocus;
    bool Attach(CMMBaseView* view) override;
    CWnd* GetControl() override;
    CWnd* GetWnd() override;
    // Some data cell is in error.
    bool HasError() override;
    void NotifyOwnerModified() override;
    void Refresh() override {}
    void ReleaseControls() override;

    void OnUnitChanged(CUnitsType family, short code) override;
    void OnUnitsChanged() override;

    BOOL ValidateEdit(int row, int column, const WCHAR* text) override;
    // Enter and Escape belong to an open cell edit, not to the dialog's buttons.
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
    BOOL OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
    void OnGridFocus();
    void OnGridFocusLost(CWnd* newWnd);
    void OnSelChanged(int kitRow, int kitColumn);
    void MoveFocusCell(int kitRow, int kitColumn, bool keyboardFocus);
    void ShowUnitsChange(const CUnitsType* family);

    CCellID m_focusCell;
    CCellID m_lastValidFocusCell;
    CMMGridSubEditor* m_subEditor;
    std::vector<std::unique_ptr<CMMBaseColumnInfo>> m_columnInfos;
    BYTE m_rangeCheck = 1;
    CFieldSubclass m_subclass;
};
