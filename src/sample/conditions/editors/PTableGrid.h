#pragma once
// The pressure table in a grid that keeps the table's rules while the operator types: a typed row 0
// is at or below 50 psia, no pressure lies below the fill pressure (as the pressures show), the last
// low-pressure row is one of the leading rows at or below 50 (ticked in column 0), and the high-pressure rows
// of a scanning run carry a scan rate. New rows propose a pressure between their neighbours; a dialog fills
// in logarithmically spaced points; a context menu sets or clears a column's cells.
//
// Columns: 0 last low-pressure row, 1 start pressure (the previous row's pressure), 2 pressure
// increment, 3 points per decade, 4 pressure, 5 specific intrusion volume, 6 scan rate.
#include "forms/lists/MMGridSubEditor.h"

#include <vector>

class CMMButtonField;
class CMMIEditor;
class CT2PressureTable;
template <class T> class CMMNumericEditField;
struct zEvent;

class CPTableGrid : public CMMGridSubEditor {
public:
    static constexpr int kMaxRows = 2500;
    static constexpr double kFirstRowPressure = 20.0;
    static constexpr UINT kGenerateDialog = 19016;
    static constexpr UINT kColumnMenu = 101;
    static constexpr UINT kRateColumnMenu = 3552;
    enum EMenuCommand : UINT {
        CMD_SET_SELECTED = 40001,
        CMD_SET_COLUMN = 40002,
        CMD_CLEAR_SELECTED = 40003,
        CMD_CLEAR_COLUMN = 40004,
    };

    // The fill-pressure field 105 joins the owner's mode fields with mask 54.
    CPTableGrid(CMMIEditor* owner, int gridControlId, CT2PressureTable* table, WORD highPressureMode,
                WORD scanMode);
    ~CPTableGrid() override;

    void FillGrid() override;
    // The clear button (after its question): one row of 20 psia, the last low-pressure row 0.
    void Rebuild() override;
    // Rows again from the table as it stands.
    void RebuildFromTable();
    void UpdateButtons(bool haveFocusCell) override;
    bool ValidateCell(int row, int column, const CStr& text) override;
    void OnCellChanged(int row, int column, const CStr& text) override;
    void OnCheckChanged(int row, int column) override;
    void OnRightClick(int row, int column) override;
    bool InsertRow(int row) override;
    bool DeleteRow(int row) override;
    bool AppendRow() override;
    void SetReadOnly(bool on) override;

    // The editor's high-pressure mode and scan mode; the grid is rebuilt when they change (or when
    // forced, after the table was replaced).
    void SetModes(WORD highPressureMode, WORD scanMode, bool force = false);
    WORD GetHighPressureMode() const { return m_highPressureMode; }
    WORD GetScanMode() const { return m_scanMode; }
    int GetLastCandidateRow() const { return m_lastCandidate; }
    void UpdateGenerateButton();

    // The pressure a new row at index gets; false when it would repeat a neighbour (as shown).
    bool ProposePressure(int index, double& pressure) const;
    // The generate dialog's work: count points from start to end after row; answers how many rows
    // went in. The dialog opens only while it can offer two points (at most 2,497 rows).
    int GeneratePoints(int row, double start, double end, int count);
    bool CanGenerate() const;
    // The context menu's commands on column c, row r (c = -1: the row-number column).
    void RunColumnCommand(UINT command, int row, int column);
    // Stores the text into the cell as a typed text would be (a refused text changes nothing).
    void StoreText(int row, int column, const CStr& text);

private:
    void SetUpColumns();
    void MakeRateColumn();
    void FillRow(int row);
    void FillCheckCell(int row);
    void FillRateCell(int row);
    bool IsCandidateRow(int row) const { return row >= 0 && row <= m_lastCandidate; }
    int LeadingRunEnd() const;
    void SetLastLowPressureRow(int row);
    void ReevaluateRun(int row);
    void InsertTableRow(double pressure, int index);
    // The grid again from the table, with the focus on the row's pressure.
    void Refill(int focusRow);
    bool IsHighPressureRow(int row) const;
    double Pressure(int row) const;
    double FillPressure() const;
    void RevalidatePressures();
    void OpenGenerateDialog();

    INT OnFillCommitted(zEvent* event);
    INT OnGenerateClicked(zEvent* event);

    CT2PressureTable* m_table;
    CMMNumericEditField<double>* m_fill = nullptr;
    CMMButtonField* m_generate = nullptr;
    WORD m_highPressureMode;
    WORD m_scanMode;
    int m_lastCandidate = 0;
    // The row whose check mark and rate cells the grid shows as the last low-pressure row.
    int m_tickRow = 0;
};
