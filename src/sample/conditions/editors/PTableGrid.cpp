/*
 * Edits the pressure table in a seven-column grid; the table holds the data and the cells are
 * drawn from it. The leading rows within the low-pressure limit are candidates, and the ticked one
 * is the last low-pressure row; rows after it may carry a scan rate. Typed values pass
 * ValidateCell, then OnCellChanged stores them and re-evaluates the run. Inserting, deleting and
 * generating change the table first, correct the last low-pressure row where it has moved, and
 * then refill the grid. m_lastCandidate and m_tickRow record what the grid shows and must keep
 * step with it.
 */
#include "sample/conditions/editors/PTableGrid.h"

#include "core/runtime/UserMessage.h"
#include "forms/editors/MMIEditor.h"
#include "forms/fields/MMButtonField.h"
#include "forms/fields/MMNumericEditField.h"
#include "forms/lists/MMColumnInfo.h"
#include "forms/lists/MMGridField.h"
#include "forms/lists/MMNumericGridCell.h"
#include "forms/views/MessageFormDlg.h"
#include "link/DT2Pressure.h"
#include "platform/controls/GridCellCheck.h"
#include "platform/window/Menu.h"
#include "sample/conditions/T2PressureTable.h"
#include "sample/conditions/editors/PTableGridColumnEditor.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr WORD kRunMask = 54;
constexpr int kFillField = 105;
constexpr int kGenerateButton = 114;
constexpr int kPressureColumn = 4;
constexpr int kRateColumn = 6;
constexpr UINT kSetSelectedCaption = 3080;
constexpr UINT kSetColumnCaption = 3081;

struct SColumn {
    UINT heading;
    UINT hint;
    int width;
};
// The order is the data column index used throughout: 0 tick, 1 start pressure, 2 increment, 3
// points per decade, 4 pressure, 5 m_specificIntVol, 6 scan rate.
constexpr SColumn kColumns[] = {{19130, 19998, 8},  {19131, 19999, 13}, {19132, 20000, 15},
                                {19133, 20001, 13}, {19134, 20002, 15}, {19135, 20003, 18},
                                {19136, 20004, 15}};
constexpr int kRowNumberWidth = 6;

// Two pressures that show the same text in the pressure column.
bool SamePressureText(double a, double b) {
    return SameEditTextIn(DT2Pressure::Formatter(), a, b);
}

// Takes table coordinates and adds one for the heading row and the row-number column. Null when
// there is no grid or the cell holds another type, so callers must test it.
template <class T> CMMNumericGridCell<T>* NumberCell(const CMMGridField* grid, int row, int column) {
    return grid ? dynamic_cast<CMMNumericGridCell<T>*>(grid->GetCell(row + 1, column + 1)) : nullptr;
}

// The generate dialog: start and end pressure and the number of points.
class CGenerateDialog : public CMessageFormDlg {
public:
    CGenerateDialog(CWnd* parent, double fill, double start, double end, unsigned short maxPoints)
        : CMessageFormDlg(parent, CPTableGrid::kGenerateDialog), points(3) {
        // The parameters hide the members of the same name; the fields must be bound to the
        // members, which outlive the constructor.
        this->start.SetValue(start);
        this->end.SetValue(end);
        auto* startField = new CMMNumericEditField<double>(102, &this->start, 101, 103);
        auto* endField = new CMMNumericEditField<double>(105, &this->end, 104, 106);
        auto* count = new CMMNumericEditField<unsigned short>(107, &points, SNumberFormat{5, 0, NUMBER_FIXED},
                                                              SNumberFormat{0, 0, NUMBER_FIXED});
        AddField(startField);
        AddField(endField);
        AddField(count);
        const double top = DT2Pressure::Formatter().GetMaximum();
        // Neither end may lie below the fill pressure, the same lower bound ValidateCell sets. At
        // least two points are needed because the step is divided by the count less one.
        startField->SetLimits(fill, top);
        endField->SetLimits(fill, top);
        count->SetLimits(2, maxPoints);
    }

    DT2Pressure start;
    DT2Pressure end;
    unsigned short points;
};

} // namespace

CPTableGrid::CPTableGrid(CMMIEditor* owner, int gridControlId, CT2PressureTable* table, WORD highPressureMode,
                         WORD scanMode)
    : CMMGridSubEditor(owner, gridControlId), m_table(table), m_highPressureMode(highPressureMode),
      m_scanMode(scanMode) {
    SetMinRows(1);
    SetMaxRows(kMaxRows);
    auto* fill = new CMMNumericEditField<double>(kFillField, &table->FillPressure(), 106, 107);
    // The pointer is kept only for a field that was accepted, so the destructor unsubscribes
    // exactly what was subscribed here.
    if (AddField(fill)) {
        m_fill = fill;
        owner->AddModeField(fill, kRunMask);
        fill->Subscribe(this, &CPTableGrid::OnFillCommitted, FIELD_EVENT_COMMITTED, kFillField, kFillField);
    }
    auto* generate = new CMMButtonField(kGenerateButton);
    if (AddField(generate)) {
        m_generate = generate;
        generate->Subscribe(this, &CPTableGrid::OnGenerateClicked, FIELD_EVENT_CLICK, kGenerateButton,
                            kGenerateButton);
    }
    Bind(new CMMButtonField(2162), new CMMButtonField(2164), new CMMButtonField(2160),
         new CMMButtonField(2163));
}

CPTableGrid::~CPTableGrid() {
    if (m_fill)
        m_fill->Unsubscribe(this, FIELD_EVENT_COMMITTED);
    if (m_generate)
        m_generate->Unsubscribe(this, FIELD_EVENT_CLICK);
}

// --- columns and rows -------------------------------------------------------------------------

void CPTableGrid::FillGrid() {
    SetUpColumns();
    RebuildFromTable();
}

void CPTableGrid::SetUpColumns() {
    if (CMMGridField* grid = GetGrid())
        grid->SetColumnWidth(0, kRowNumberWidth * GetWidthUnit());
    for (int column = 0; column < static_cast<int>(std::size(kColumns)); ++column)
        AddColumn(CStr(kColumns[column].heading), kColumns[column].width, CStr());
    SetColumnInfo(0, std::make_unique<CMMBaseColumnInfo>(CStr(kColumns[0].heading), CStr(kColumns[0].hint)));
    SetColumnInfo(1, std::make_unique<CMMColumnInfo<double>>(DT2Pressure(), CStr(kColumns[1].heading),
                                                             CStr(kColumns[1].hint)));
    SetColumnInfo(2, std::make_unique<CMMColumnInfo<double>>(
                         DT2PressureIncrement(), CStr(kColumns[2].heading), CStr(kColumns[2].hint)));
    SetColumnInfo(3, std::make_unique<CMMColumnInfo<unsigned short>>(
                         UPointsPerDecade(), CStr(kColumns[3].heading), CStr(kColumns[3].hint)));
    SetColumnInfo(4, std::make_unique<CMMColumnInfo<double>>(DT2Pressure(), CStr(kColumns[4].heading),
                                                             CStr(kColumns[4].hint)));
    SetColumnInfo(5, std::make_unique<CMMColumnInfo<double>>(DSpecificIntVol(), CStr(kColumns[5].heading),
                                                             CStr(kColumns[5].hint)));
    // Replaces the rate column added by the loop with one whose number type fits the scan mode.
    MakeRateColumn();
    SetEntryColumn(kPressureColumn);
}

// Column 6 takes the rate of the current scan mode.
void CPTableGrid::MakeRateColumn() {
    // The rate column is the last one, so removing it shifts no other column index.
    if (GetDataColumnCount() > kRateColumn)
        DeleteColumn(kRateColumn);
    AddColumn(CStr(kColumns[kRateColumn].heading), kColumns[kRateColumn].width, CStr());
    const CStr heading(kColumns[kRateColumn].heading);
    const CStr hint(kColumns[kRateColumn].hint);
    if (m_scanMode == 1)
        SetColumnInfo(kRateColumn, std::make_unique<CMMColumnInfo<double>>(DIntrScanRate(), heading, hint));
    else
        SetColumnInfo(kRateColumn, std::make_unique<CMMColumnInfo<double>>(DPressScanRate(), heading, hint));
}

double CPTableGrid::Pressure(int row) const {
    return m_table->GetRow(static_cast<WORD>(row)).m_pressure.GetValue();
}

double CPTableGrid::FillPressure() const {
    return m_table->GetFillPressure().GetValue();
}

int CPTableGrid::LeadingRunEnd() const {
    return m_table->GetLeadingRunEnd();
}

// The ticked row itself still belongs to the low-pressure run.
bool CPTableGrid::IsHighPressureRow(int row) const {
    return row > m_table->GetLastLPRow();
}

// The one row kept is overwritten as a whole, so its old increment, volume and rates go too. Both
// markers return to row 0 before the grid is drawn.
void CPTableGrid::Rebuild() {
    m_table->KeepRows(1);
    if (!m_table->IsEmpty())
        (*m_table)[0] = CPressureEntry(kFirstRowPressure);
    m_table->SetLastLPRow(0);
    m_lastCandidate = 0;
    RebuildFromTable();
}

// The rows are the table's as it stands, also when its first row is above the low-pressure limit:
// a row slipped in here would be shown, but neither stored nor sent, and the run would refuse a
// row the grid does not show. Such a table is refused in words when a run is started.
void CPTableGrid::RebuildFromTable() {
    Refill(0);
}

void CPTableGrid::Refill(int focusRow) {
    CMMGridField* grid = BeginRefill(m_table->GetCount());
    if (!grid)
        return;
    // Both markers are taken from the table before the rows are drawn, because the tick cells
    // depend on where the candidate run ends.
    m_lastCandidate = LeadingRunEnd();
    m_tickRow = m_table->GetLastLPRow();
    for (int row = 0; row < m_table->GetCount(); ++row)
        FillRow(row);
    // Brings the table's last low-pressure row into the candidate run: if the table says 5 and the
    // run ends at row 3, the tick goes to row 3.
    SetLastLowPressureRow(m_table->GetLastLPRow());
    EndCellBatch();
    if (IsReadOnly())
        CMMGridSubEditor::SetReadOnly(true);
    // The upper bound is held at 0, so an empty table still gives std::clamp a valid range.
    focusRow = std::clamp(focusRow, 0, std::max(0, m_table->GetCount() - 1));
    grid->SetFocusCell(focusRow + 1, kPressureColumn + 1);
    grid->Invalidate();
    UpdateButtons(true);
}

void CPTableGrid::FillRow(int row) {
    const CPressureEntry& entry = m_table->GetRow(static_cast<WORD>(row));
    // A row starts where the one before it ended: with a fill pressure of 0.5 and pressures of 1
    // and 5, the start cells show 0.5 and 1. They are derived, hence read only.
    SetCellValue(row, 1, row == 0 ? FillPressure() : Pressure(row - 1));
    SetCellReadOnly(row, 1);
    SetCellValue(row, 2, entry.m_increment.GetValue(), true);
    SetCellValue(row, 3, entry.m_pointsPerDecade.GetValue(), true);
    SetCellValue(row, 4, entry.m_pressure.GetValue());
    SetCellValue(row, 5, entry.m_specificIntVol.GetValue(), true);
    FillRateCell(row);
    FillCheckCell(row);
    if (IsReadOnly())
        for (int column = 0; column <= kRateColumn; ++column)
            SetCellReadOnly(row, column);
}

// A candidate row gets a check cell, ticked only if it is the last low-pressure row. Other rows
// get a blank cell that cannot be clicked, which also removes a check box left from an earlier
// state.
void CPTableGrid::FillCheckCell(int row) {
    CMMGridField* grid = GetGrid();
    if (!grid || !grid->IsValid(row + 1, 1))
        return;
    if (IsCandidateRow(row)) {
        auto cell = std::make_unique<CGridCellCheck>();
        // The new cell replaces the old one in the grid, so the old settings are copied before it
        // is handed over.
        cell->CopySettings(*grid->GetCell(row + 1, 1));
        cell->SetText(u"");
        cell->SetCheck(row == m_table->GetLastLPRow() ? TRUE : FALSE);
        grid->SetCell(row + 1, 1, std::move(cell));
        if (IsReadOnly())
            SetCellReadOnly(row, 0);
        else
            SetCellEditable(row, 0);
        return;
    }
    SetCellText(row + 1, 1, CStr());
    SetCellReadOnly(row, 0);
}

// A rate is shown only in high-pressure mode 1 and after the ticked row. Elsewhere the cell is
// blank and read only, but the rates stored in the entry stay, and show again when the tick moves
// back up.
void CPTableGrid::FillRateCell(int row) {
    const CPressureEntry& entry = m_table->GetRow(static_cast<WORD>(row));
    if (m_highPressureMode == 1 && IsHighPressureRow(row)) {
        SetCellValue(row, kRateColumn,
                     m_scanMode == 1 ? entry.m_intrScanRate.GetValue() : entry.m_pressScanRate.GetValue());
        if (IsReadOnly())
            SetCellReadOnly(row, kRateColumn);
        else
            SetCellEditable(row, kRateColumn);
        return;
    }
    SetCellText(row + 1, kRateColumn + 1, CStr());
    SetCellReadOnly(row, kRateColumn);
}

// The cells are refreshed from the row the grid ticked last: an edited pressure can already have
// moved the table's last low-pressure row.
void CPTableGrid::SetLastLowPressureRow(int row) {
    // A row past the run is pulled back to its end. The clamp needs m_lastCandidate to be 0 or
    // more.
    row = std::clamp(row, 0, m_lastCandidate);
    const int old = m_tickRow;
    m_table->SetLastLPRow(static_cast<WORD>(row));
    // Read back from the table, so that the tick follows what was really stored.
    row = m_table->GetLastLPRow();
    m_tickRow = row;
    if (old != row && old >= 0 && old < m_table->GetCount())
        FillCheckCell(old);
    // Only rows between the two ticks change sides. Moving from row 2 to row 5, or back, redraws
    // the rates of rows 3, 4 and 5.
    const int from = std::min(old, row) + 1;
    const int to = std::min(std::max(old, row), m_table->GetCount() - 1);
    for (int r = from; r <= to; ++r)
        FillRateCell(r);
    FillCheckCell(row);
}

// Adjusts the candidate run after the pressure of one row changed, redrawing only the tick cells
// that can differ. The table must already hold the new pressure.
void CPTableGrid::ReevaluateRun(int row) {
    m_lastCandidate = std::min(m_lastCandidate, m_table->GetCount() - 1);
    if (row < 0 || row >= m_table->GetCount())
        return;
    const int old = m_lastCandidate;
    if (Pressure(row) > CT2PressureTable::kLowPressureLimit) {
        // The run now ends before this row: with a run up to row 4, raising row 2 above the limit
        // leaves rows 0 and 1 and clears cells 2 to 4. A row beyond the run changes nothing, as
        // the loop is then empty.
        if (row > 0) {
            m_lastCandidate = std::min(row - 1, old);
            for (int r = row; r <= old; ++r)
                FillCheckCell(r);
        }
    } else if (row == old + 1) {
        // The row just after the run has come within the limit and may join it to low rows behind
        // it. If the run ended at row 1 and row 3 is already low, lowering row 2 extends it to row
        // 3.
        m_lastCandidate = LeadingRunEnd();
        for (int r = row; r <= m_lastCandidate; ++r)
            FillCheckCell(r);
    } else {
        FillCheckCell(row);
    }
    // The run may have become shorter than the tick's row; this moves the tick into it and redraws
    // the rates of the rows that changed sides.
    SetLastLowPressureRow(m_table->GetLastLPRow());
}

// --- the rules of typed values ----------------------------------------------------------------

bool CPTableGrid::ValidateCell(int row, int column, const CStr& /*text*/) {
    if (column != kPressureColumn)
        return true;
    const CMMNumericGridCell<double>* cell = NumberCell<double>(GetGrid(), row, column);
    if (!cell)
        return true;
    const double pressure = cell->GetValue();
    // Pressures need not rise from row to row here; they only may not be below the fill pressure.
    if (!CT2PressureTable::PressureNotAbove(FillPressure(), pressure))
        return false;
    // Row 0 has to be a low-pressure row, otherwise the candidate run would have no start.
    return !(row == 0 && pressure > CT2PressureTable::kLowPressureLimit);
}

void CPTableGrid::OnCellChanged(int row, int column, const CStr& text) {
    if (row < 0 || row >= m_table->GetCount())
        return;
    CPressureEntry& entry = (*m_table)[static_cast<WORD>(row)];
    CStr trimmed = text;
    const bool blank = trimmed.Trim().IsEmpty();
    // Reads the number from the cell rather than from the text; a cell that holds no number counts
    // as 0.
    const auto value = [&] {
        const CMMNumericGridCell<double>* cell = NumberCell<double>(GetGrid(), row, column);
        return cell ? cell->GetValue() : 0.0;
    };
    switch (column) {
    case 2:
        // Increment and points per decade exclude each other: typing 10 points per decade sets an
        // increment of 5 to 0. Blanking one leaves the other as it was, so the test is on the text
        // and not on the value.
        entry.m_increment.SetValue(value());
        if (!blank)
            entry.m_pointsPerDecade.SetValue(0);
        break;
    case 3: {
        const CMMNumericGridCell<unsigned short>* cell = NumberCell<unsigned short>(GetGrid(), row, column);
        entry.m_pointsPerDecade.SetValue(cell ? cell->GetValue() : 0);
        if (!blank)
            entry.m_increment.SetValue(0.0);
        break;
    }
    case kPressureColumn:
        entry.m_pressure.SetValue(value());
        // This pressure is also the start pressure of the next row, which FillRow below does not
        // redraw.
        if (row + 1 < m_table->GetCount())
            SetCellValue(row + 1, 1, entry.m_pressure.GetValue());
        ReevaluateRun(row);
        break;
    case 5:
        entry.m_specificIntVol.SetValue(value());
        break;
    case kRateColumn:
        if (m_scanMode == 1)
            entry.m_intrScanRate.SetValue(value());
        else
            entry.m_pressScanRate.SetValue(value());
        break;
    default:
        return;
    }
    // Redraws the whole row, so that a partner value set to 0 above is seen at once.
    FillRow(row);
}

void CPTableGrid::OnCheckChanged(int row, int column) {
    if (column != 0 || IsReadOnly() || !IsCandidateRow(row))
        return;
    // A click on the row already ticked draws its cell ticked again, so the mark cannot be clicked
    // away.
    SetLastLowPressureRow(row);
    if (CMMGridField* grid = GetGrid())
        grid->Invalidate();
}

// Stores a text as if it had been typed, with the same check at the end of the edit. Tick, start
// pressure and pressure columns are refused, and read-only cells are passed over, so setting the
// whole rate column leaves the low-pressure rows alone.
void CPTableGrid::StoreText(int row, int column, const CStr& text) {
    CMMGridField* grid = GetGrid();
    if (!grid || column < 2 || column > kRateColumn || column == kPressureColumn || row < 0 ||
        row >= m_table->GetCount() || (grid->GetItemState(row + 1, column + 1) & GVIS_READONLY))
        return;
    CMMGridCellState* cell = grid->GetProgramCell(row + 1, column + 1);
    if (!cell || !cell->CheckEndOfEdit(*grid, row + 1, column + 1, text)) {
        // What the dialog offered was refused: the cell shows its value again.
        FillRow(row);
        return;
    }
    OnCellChanged(row, column, text);
}

// --- rows -------------------------------------------------------------------------------------

bool CPTableGrid::ProposePressure(int index, double& pressure) const {
    const int n = m_table->GetCount();
    if (n == 0) {
        pressure = kFirstRowPressure;
        return true;
    }
    // With pressures of 10 and 20, a row after them gets 30, one between them 15, and one before
    // them 0, which is then raised to the fill pressure. A single row of 10 gives 5 before it and
    // 20 after it.
    if (index == 0)
        pressure = n == 1 ? Pressure(0) / 2.0 : 2.0 * Pressure(0) - Pressure(1);
    else if (index >= n)
        pressure = n == 1 ? 2.0 * Pressure(0) : 2.0 * Pressure(n - 1) - Pressure(n - 2);
    else
        pressure = (Pressure(index - 1) + Pressure(index)) / 2.0;
    pressure = std::min(pressure, DT2Pressure::Formatter().GetMaximum());
    // Applied after the maximum, so the fill pressure wins if the two limits conflict.
    pressure = std::max(pressure, FillPressure());
    // A row that would show the same pressure as either neighbour is refused. This can follow from
    // the limits above, for instance when the last row already stands at the maximum.
    if (index < n && SamePressureText(pressure, Pressure(index)))
        return false;
    return !(index >= 1 && SamePressureText(pressure, Pressure(std::min(index, n) - 1)));
}

// Puts a row in the table without redrawing and without setting the last low-pressure row: callers
// do both afterwards, as only they know on which side the new row belongs.
void CPTableGrid::InsertTableRow(double pressure, int index) {
    const int n = m_table->GetCount();
    if (index < 0 || index > n)
        return;
    // A row put in at or before the end of the run pushes that end down by one. The first row of
    // an empty table moves nothing.
    if (m_lastCandidate >= index && n > 0)
        ++m_lastCandidate;
    CPressureEntry entry(pressure);
    if (index > 0) {
        const CPressureEntry& previous = m_table->GetRow(static_cast<WORD>(index - 1));
        // The new row continues its predecessor. Scan rates are taken over only from a
        // high-pressure row, because a low-pressure row does not show the rates it holds.
        entry.m_specificIntVol = previous.m_specificIntVol;
        if (IsHighPressureRow(index - 1)) {
            entry.m_pressScanRate = previous.m_pressScanRate;
            entry.m_intrScanRate = previous.m_intrScanRate;
        }
    }
    m_table->InsertRowAt(entry, static_cast<WORD>(index));
}

bool CPTableGrid::InsertRow(int row) {
    double pressure = 0.0;
    if (m_table->GetCount() >= kMaxRows || !ProposePressure(row, pressure))
        return false;
    // Read before the insertion and written after it, so the result rests on the row numbers as
    // they were.
    const WORD lastLow = m_table->GetLastLPRow();
    InsertTableRow(pressure, row);
    // With the last low-pressure row at 3, a row put in at 2 moves it to 4, while one put in at 4
    // leaves it at 3.
    if (lastLow >= row && m_table->GetCount() > 1)
        m_table->SetLastLPRow(static_cast<WORD>(lastLow + 1));
    Refill(row);
    return true;
}

// Nothing lies behind the new row, so the last low-pressure row keeps its number.
bool CPTableGrid::AppendRow() {
    const int row = m_table->GetCount();
    double pressure = 0.0;
    if (row >= kMaxRows || !ProposePressure(row, pressure))
        return false;
    InsertTableRow(pressure, row);
    Refill(row);
    return true;
}

bool CPTableGrid::DeleteRow(int row) {
    const int n = m_table->GetCount();
    // One row has to remain, and row 0 may not go while it is the only candidate: the row moving
    // up would be above the limit.
    if (n <= 1 || row < 0 || row >= n || (row == 0 && m_lastCandidate == 0))
        return false;
    const int lastLow = m_table->GetLastLPRow();
    m_table->RemoveAt(static_cast<WORD>(row));
    // With the last low-pressure row at 3, deleting row 1 or row 3 moves it to 2, and deleting row
    // 4 leaves it. At 0 it stays, and the row moving up takes its place.
    if (lastLow >= row && lastLow > 0)
        m_table->SetLastLPRow(static_cast<WORD>(lastLow - 1));
    // After the deletion n - 2 is the last index, which keeps the focus in the table when the last
    // row went.
    Refill(std::min(row, n - 2));
    return true;
}

void CPTableGrid::UpdateButtons(bool haveFocusCell) {
    CMMGridSubEditor::UpdateButtons(haveFocusCell);
    CMMGridField* grid = GetGrid();
    // Without a window there is no focus cell to ask for; -1 then matches no row.
    const int focus = grid && grid->GetSafeHwnd() ? grid->GetRememberedFocusCell().row - 1 : -1;
    // Row 0 is the one row a low-pressure run needs while no other row is at or below 50.
    if (GetDeleteButton() && focus == 0 && m_lastCandidate == 0)
        GetDeleteButton()->Enable(false);
    UpdateGenerateButton();
}

void CPTableGrid::UpdateGenerateButton() {
    if (m_generate)
        m_generate->Enable(!IsReadOnly() && !IsDisabled());
}

// Switching off makes every cell editable in the base: the grid is built again, so that the start
// pressures, the rows outside the candidate run and the low-pressure rate cells stay read only.
void CPTableGrid::SetReadOnly(bool on) {
    CMMGridSubEditor::SetReadOnly(on);
    CMMGridField* grid = GetGrid();
    // The tick cells are locked here in addition to what the base call does.
    if (on && grid && grid->GetSafeHwnd()) {
        for (int row = 0; row < GetDataRowCount(); ++row)
            SetCellReadOnly(row, 0);
    }
    if (!on && grid && grid->GetSafeHwnd())
        Refill(std::max(0, grid->GetRememberedFocusCell().row - 1));
    UpdateGenerateButton();
}

void CPTableGrid::SetModes(WORD highPressureMode, WORD scanMode, bool force) {
    // Compared before the new modes are stored. Only another scan mode changes the number type of
    // the rate column; another high-pressure mode just needs the rows drawn again.
    const bool scanChanged = scanMode != m_scanMode;
    if (!force && !scanChanged && highPressureMode == m_highPressureMode)
        return;
    m_highPressureMode = highPressureMode;
    m_scanMode = scanMode;
    if (scanChanged)
        MakeRateColumn();
    RebuildFromTable();
}

// --- fill pressure ----------------------------------------------------------------------------

void CPTableGrid::RevalidatePressures() {
    CMMGridField* grid = GetGrid();
    if (!grid || !grid->GetSafeHwnd())
        return;
    // The answers are not used: the calls bring the cells' error state up to date, from which the
    // grid's own error is then derived.
    for (int row = 0; row < GetDataRowCount(); ++row)
        IsCellValid(row, kPressureColumn);
    grid->SyncFieldError();
    grid->UpdateCorner();
    // The owner is told in both cases, so that an error reported earlier disappears once the
    // pressures fit again.
    if (CMMBaseView* owner = GetOwner()) {
        if (grid->HasError())
            owner->OnFieldError(grid);
        else
            owner->OnFieldErrorCleared(grid);
    }
}

// A new fill pressure moves the lower bound of the whole pressure column. Raised from 0.5 to 2, it
// makes a stored pressure of 1 invalid; lowered again, it clears that error.
INT CPTableGrid::OnFillCommitted(zEvent* /*event*/) {
    if (GetDataRowCount() > 0)
        SetCellValue(0, 1, FillPressure());
    RevalidatePressures();
    return 0;
}

// --- generating points ------------------------------------------------------------------------

// The point count runs from 2 to 2499 minus the rows there are: with fewer than two to offer
// (2,498 rows or more) the dialog does not open.
bool CPTableGrid::CanGenerate() const {
    return !IsReadOnly() && !IsDisabled() && kMaxRows - 1 - m_table->GetCount() >= 2;
}

int CPTableGrid::GeneratePoints(int row, double start, double end, int count) {
    // The logarithms need pressures above 0 and the step needs at least two points; otherwise
    // nothing is inserted.
    if (count <= 1 || row < 0 || row >= m_table->GetCount() || start <= 0.0 || end <= 0.0)
        return 0;
    const bool hasNext = row + 1 < m_table->GetCount();
    int offset = 0;
    int points = count;
    // Points are spaced evenly on a logarithmic scale: 10 to 1000 in 3 points gives 10, 100 and
    // 1000. If the row already stands at 10, the first is left out, and if the next row is 1000,
    // the last is too, so only 100 goes in.
    const double step = (std::log(end) - std::log(start)) / (count - 1);
    if (std::abs(start - Pressure(row)) < 0.001) {
        offset = 1;
        --points;
    }
    if (hasNext && std::abs(end - Pressure(row + 1)) < 0.001)
        --points;
    const int oldLastLow = m_table->GetLastLPRow();
    int inserted = 0;
    double last = 0.0;
    for (int i = 0; i < points && m_table->GetCount() < kMaxRows; ++i) {
        const double pressure = std::exp(std::log(start) + (i + offset) * step);
        // Points so close that they show the same text as the one inserted before are skipped, so
        // fewer rows than asked for may come back.
        if (SamePressureText(pressure, last))
            continue;
        // Counting the rows inserted, not the loop index, keeps the points together in order when
        // some were skipped.
        InsertTableRow(pressure, row + 1 + inserted);
        last = pressure;
        ++inserted;
    }
    // Points that go in after the last low-pressure row are high-pressure points: the low-pressure
    // run keeps its end. Points before it push it down by their number.
    const int lastLow = row < oldLastLow ? oldLastLow + inserted : oldLastLow;
    // Example: with the last low-pressure row at 3, four points after row 1 move it to 7, and four
    // points after row 3 leave it. Refill then pulls it back if the candidate run ends earlier.
    m_table->SetLastLPRow(static_cast<WORD>(lastLow));
    Refill(row + 1);
    return inserted;
}

void CPTableGrid::OpenGenerateDialog() {
    CMMGridField* grid = GetGrid();
    if (!grid || !CanGenerate())
        return;
    const int focus = grid->GetRememberedFocusCell().row - 1;
    // Without a remembered focus cell the points go in after row 0.
    const int row = std::clamp(focus, 0, m_table->GetCount() - 1);
    const double start = Pressure(row);
    // The last row has no successor to aim at, so the dialog offers its own pressure as the end
    // too.
    const double end = row + 1 < m_table->GetCount() ? Pressure(row + 1) : start;
    const auto maxPoints = static_cast<unsigned short>(kMaxRows - 1 - m_table->GetCount());
    CGenerateDialog dialog(grid, FillPressure(), start, end, maxPoints);
    if (!dialog.RunModal())
        return;
    // The document is marked modified only when rows were really added; a cancelled dialog leaves
    // it alone.
    if (GeneratePoints(row, dialog.start.GetValue(), dialog.end.GetValue(), dialog.points) > 0) {
        grid->CommitChange();
        grid->NotifyOwnerModified();
    }
}

INT CPTableGrid::OnGenerateClicked(zEvent* /*event*/) {
    OpenGenerateDialog();
    return 1;
}

// --- context menu -----------------------------------------------------------------------------

void CPTableGrid::OnRightClick(int row, int column) {
    CMMGridField* grid = GetGrid();
    if (!grid || row < 0 || row >= m_table->GetCount() || IsReadOnly() || IsDisabled())
        return;
    // The menu belongs to the row-number column (-1) and to columns whose values can be set in
    // bulk; tick, start pressure and pressure have none.
    if (column != -1 && column != 2 && column != 3 && column != 5 && column != kRateColumn)
        return;
    CMenu menu;
    if (!menu.LoadMenu(column == kRateColumn ? kRateColumnMenu : kColumnMenu))
        return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup)
        return;
    RECT cell{};
    grid->GetCellRect(row + 1, column + 1, &cell);
    POINT at{cell.left, cell.bottom};
    grid->ClientToScreen(&at);
    // TPM_RETURNCMD makes the call return the chosen command, or 0 when the menu is dismissed,
    // instead of posting it to the window.
    const auto command = static_cast<UINT>(
        popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, grid));
    RunColumnCommand(command, row, column);
}

// Runs set or clear on the selected rows or on the whole column. Values go through StoreText, so a
// refused one leaves its cell as it was while the other rows are still handled.
void CPTableGrid::RunColumnCommand(UINT command, int row, int column) {
    CMMGridField* grid = GetGrid();
    if (!grid || command < CMD_SET_SELECTED || command > CMD_CLEAR_COLUMN)
        return;
    // The row-number column holds no values: the commands store nothing there.
    if (column < 0) {
        Refill(row);
        return;
    }
    std::vector<int> rows;
    const bool wholeColumn = command == CMD_SET_COLUMN || command == CMD_CLEAR_COLUMN;
    if (wholeColumn) {
        for (int r = 0; r < m_table->GetCount(); ++r)
            rows.push_back(r);
    } else {
        // The grid counts its heading row, the table does not. With no selection in this column
        // the clicked row alone is used.
        for (int kitRow : grid->GetSelectedRows(column + 1))
            rows.push_back(kitRow - 1);
        if (rows.empty())
            rows.push_back(row);
    }
    // Stays empty for the clear commands. Clearing the increment therefore leaves the points per
    // decade alone, as OnCellChanged treats it as a blanked cell.
    CStr text;
    if (command == CMD_SET_SELECTED || command == CMD_SET_COLUMN) {
        // The dialog starts from the clicked cell's text, whichever rows the result will go to.
        CPTableGridColumnEditor editor(grid, GetCellText(row, column), column, m_scanMode,
                                       wholeColumn ? kSetColumnCaption : kSetSelectedCaption);
        if (!editor.RunModal())
            return;
        text = editor.GetResult();
    }
    BeginCellBatch();
    for (int r : rows)
        StoreText(r, column, text);
    EndCellBatch();
    // Drawn once more from the table after the batch has ended, so that the grid shows what was
    // stored; only then is the change committed and the owner told.
    Refill(row);
    grid->CommitChange();
    grid->NotifyOwnerModified();
    grid->SetFocus();
}
