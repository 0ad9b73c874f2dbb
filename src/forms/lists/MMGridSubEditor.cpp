/*
 * Runs an editable table on a CMMGridField: sets it up, fills it, checks its cells and serves the
 * insert, delete, append and clear buttons. Most methods take data positions counted from 0 and
 * add one to reach the grid's own. A button click changes the rows, renumbers them, checks them,
 * moves the focus cell and ends in FinishButton, which commits the change and updates the buttons.
 * Columns must exist before cells are put in, while rows can grow one at a time as cells are
 * written. Cells written inside a batch leave the error scan to the batch's end.
 */
#include "forms/lists/MMGridSubEditor.h"

#include "core/runtime/UserMessage.h"
#include "forms/fields/MMButtonField.h"
#include "forms/lists/MMBaseGridCell.h"
#include "forms/lists/MMGridCellCombo.h"
#include "forms/lists/MMGridField.h"
#include "forms/lists/MMNumericGridCell.h"
#include "forms/views/DialogFont.h"
#include "forms/views/MMBaseView.h"
#include "platform/window/DeviceContext.h"

#include <algorithm>
#include <string>

namespace {

constexpr UINT kHeadingFormat = 0x2011; // centred, word-wrapped as an edit control wraps
constexpr UINT kCornerFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
constexpr UINT kNumberFormat = DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

void EnableButton(CMMButtonField* button, bool enable) {
    if (button)
        button->Enable(enable);
}

// The row number as "%5d" writes it.
std::u16string RowNumberText(int number) {
    std::string digits = std::to_string(number);
    // 42 becomes three spaces and "42"; a number of more than five digits is left whole. The
    // digits are plain ASCII, so they widen one by one.
    if (digits.size() < 5)
        digits.insert(0, 5 - digits.size(), ' ');
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

// The grid receives this object while it is still being built, which works because the grid's
// constructor only stores the pointer.
CMMGridSubEditor::CMMGridSubEditor(CMMBaseView* owner, int gridControlId) : CSubEditor(owner) {
    auto* grid = new CMMGridField(gridControlId, this);
    // The form owns the field; it refuses (and deletes) one whose id it already lists.
    if (AddField(grid))
        m_grid = grid;
}

CMMGridSubEditor::~CMMGridSubEditor() {
    // The buttons belong to the form and would otherwise call into a destroyed object. They must
    // still exist at this point, since their pointers are used.
    SetButtonHandlers(false);
}

void CMMGridSubEditor::SetButtonHandlers(bool on) {
    struct SButton {
        CMMButtonField* button;
        INT (CMMGridSubEditor::*handler)(zEvent*);
    };
    const SButton buttons[] = {{m_insertButton, &CMMGridSubEditor::OnInsertClicked},
                               {m_deleteButton, &CMMGridSubEditor::OnDeleteClicked},
                               {m_appendButton, &CMMGridSubEditor::OnAppendClicked},
                               {m_clearButton, &CMMGridSubEditor::OnClearClicked}};
    for (const SButton& entry : buttons) {
        if (!entry.button)
            continue;
        // Unsubscribing comes first even when switching on, so repeated calls leave one
        // subscription and a click runs its handler once.
        entry.button->Unsubscribe(this, FIELD_EVENT_CLICK);
        if (on) {
            const auto id = static_cast<DWORD>(entry.button->GetControlId());
            entry.button->Subscribe(this, entry.handler, FIELD_EVENT_CLICK, id, id);
        }
    }
}

void CMMGridSubEditor::Bind(CMMButtonField* insertButton, CMMButtonField* deleteButton,
                            CMMButtonField* clearButton, CMMButtonField* appendButton) {
    // The old buttons have to be released before their pointers are overwritten. Any of the four
    // new ones may be null.
    SetButtonHandlers(false);
    m_insertButton = insertButton;
    m_deleteButton = deleteButton;
    m_clearButton = clearButton;
    m_appendButton = appendButton;
    CMMBaseView* owner = GetOwner();
    for (CMMButtonField* button : {insertButton, deleteButton, clearButton, appendButton}) {
        if (!button)
            continue;
        // AddField deletes a field whose id is already listed, so a button the form already knows
        // must not be added again.
        if (!FindField(button->GetControlId()))
            AddField(button);
        // If the form's window already exists, a button bound now is attached here at once.
        if (owner && owner->GetWnd() && owner->GetWnd()->GetSafeHwnd())
            button->Attach(owner);
    }
    SetButtonHandlers(true);
    UpdateButtons(false);
}

INT CMMGridSubEditor::OnInsertClicked(zEvent* /*event*/) {
    OnInsertButton();
    return 1;
}

INT CMMGridSubEditor::OnDeleteClicked(zEvent* /*event*/) {
    OnDeleteButton();
    return 1;
}

INT CMMGridSubEditor::OnAppendClicked(zEvent* /*event*/) {
    OnAppendButton();
    return 1;
}

INT CMMGridSubEditor::OnClearClicked(zEvent* /*event*/) {
    OnClearButton();
    return 1;
}

int CMMGridSubEditor::GetDataRowCount() const {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return 0;
    return std::max(0, m_grid->GetRowCount() - m_grid->GetFixedRowCount());
}

int CMMGridSubEditor::GetDataColumnCount() const {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return 0;
    // A grid of 5 columns with 1 fixed has 4 data columns. Without a window the count is 0, so
    // loops over the columns do nothing.
    return std::max(0, m_grid->GetColumnCount() - m_grid->GetFixedColumnCount());
}

bool CMMGridSubEditor::HasFocusCell() const {
    // This asks for the cell the field remembers, which outlasts the loss of the keyboard focus to
    // a button.
    return m_grid && m_grid->IsValid(m_grid->GetRememberedFocusCell());
}

int CMMGridSubEditor::FocusRow() const {
    if (!HasFocusCell())
        return -1;
    const int kitRow = m_grid->GetRememberedFocusCell().row;
    // Kit row 3 is data row 2; the heading row counts as no row.
    return kitRow >= 1 ? kitRow - 1 : -1;
}

void CMMGridSubEditor::FocusRowAtEntry(int row) {
    int column = m_entryColumn;
    // With no entry column set, the focus stays in its present column: a remembered kit column 3
    // becomes data column 2 and goes back as 3.
    if (column < 0)
        column = HasFocusCell() ? std::max(0, m_grid->GetRememberedFocusCell().col - 1) : 0;
    m_grid->SetFocusCell(row + 1, column + 1);
}

void CMMGridSubEditor::FinishButton() {
    m_grid->SetFocus();
    m_grid->Invalidate();
    m_grid->CommitChange();
    // The buttons come last, because the row count and the focus cell may both have changed by
    // now.
    UpdateButtons(HasFocusCell());
}

bool CMMGridSubEditor::OnInsertButton() {
    if (!m_grid || m_readOnly || AtMaximum())
        return false;
    // The new row goes in before the focus row and takes over its number, so the same index is
    // checked and focused afterwards.
    const int row = FocusRow();
    if (row < 0 || !InsertRow(row))
        return false;
    SetRowHeaders();
    // The check also marks the new row's bad cells. If there are any, the focus cell is not moved
    // to the entry column.
    if (IsRowValid(row))
        FocusRowAtEntry(row);
    FinishButton();
    return true;
}

bool CMMGridSubEditor::OnDeleteButton() {
    // With a minimum of 1, the last remaining row cannot be deleted.
    if (!m_grid || m_readOnly || GetDataRowCount() <= m_minRows)
        return false;
    const int row = FocusRow();
    if (row < 0 || !DeleteRow(row))
        return false;
    SetRowHeaders();
    const int left = GetDataRowCount();
    // The remaining rows are checked before the field and corner are synced, so both reflect the
    // new flags. The deleted row may have held the only error.
    const bool valid = AreAllRowsValid();
    m_grid->SyncFieldError();
    m_grid->UpdateCorner();
    if (left == 0) {
        // The remembered cell would otherwise point at a row that has gone.
        m_grid->ForgetFocusCell();
    } else if (valid) {
        // Deleting row 4 of 5 leaves 4 rows, and min(4, 3) puts the focus on the new last row, 3.
        // Deleting row 1 keeps the focus on 1, now the row that followed.
        FocusRowAtEntry(std::min(row, left - 1));
        if (CMMBaseView* owner = GetOwner())
            owner->OnFieldErrorCleared(m_grid);
    }
    FinishButton();
    return true;
}

bool CMMGridSubEditor::OnAppendButton() {
    if (!m_grid || m_readOnly || AtMaximum())
        return false;
    if (!AppendRow())
        return false;
    SetRowHeaders();
    const int last = GetDataRowCount() - 1;
    if (last >= 0 && IsRowValid(last))
        FocusRowAtEntry(last);
    // The new row is scrolled into view even when it failed its check and got no focus. The lower
    // bound of 1 covers a remembered column that is unset or holds the row numbers.
    if (last >= 0)
        m_grid->EnsureVisible(last + 1, std::max(1, m_grid->GetRememberedFocusCell().col));
    FinishButton();
    return true;
}

bool CMMGridSubEditor::OnClearButton() {
    if (!m_grid || m_readOnly)
        return false;
    if (!AskUserYesNoId(kIdsClearGridQuestion, m_grid->GetSafeHwnd()).IsYes())
        return false;
    // This runs only after the user has said yes; any other outcome leaves the grid untouched.
    Rebuild();
    FinishButton();
    return true;
}

// The limits tested here repeat those in the button methods, so a change to one side needs the
// same change on the other.
void CMMGridSubEditor::UpdateButtons(bool haveFocusCell) {
    const int rows = GetDataRowCount();
    if (m_readOnly) {
        for (CMMButtonField* button : {m_insertButton, m_deleteButton, m_appendButton, m_clearButton})
            EnableButton(button, false);
        return;
    }
    // Without a focus cell, Clear is the only button that can be enabled, and only if there are
    // rows.
    if (!haveFocusCell) {
        EnableButton(m_insertButton, false);
        EnableButton(m_deleteButton, false);
        EnableButton(m_appendButton, false);
        EnableButton(m_clearButton, rows > 0);
        return;
    }
    EnableButton(m_insertButton, !AtMaximum());
    EnableButton(m_appendButton, !AtMaximum());
    EnableButton(m_deleteButton, rows > m_minRows);
    EnableButton(m_clearButton, rows > 0);
}

// Called only for text that has passed the cell's own check, with data positions; false marks the
// cell as refused.
bool CMMGridSubEditor::ValidateCell(int /*row*/, int /*column*/, const CStr& /*text*/) {
    return true;
}

void CMMGridSubEditor::OnCellChanged(int /*row*/, int /*column*/, const CStr& /*text*/) {}

// This is more than a query: it stores the result in the cell, recolours it and updates the
// field's error.
bool CMMGridSubEditor::IsCellValid(int row, int column) {
    if (!m_grid)
        return true;
    const int kitRow = row + 1;
    const int kitColumn = column + 1;
    // A read-only grid has nothing the user could correct; it keeps no error.
    if (m_readOnly) {
        if (m_grid->IsCellInError(kitRow, kitColumn))
            m_grid->SetCellValid(kitRow, kitColumn, true, true);
        return true;
    }
    const CStr text = GetCellText(row, column);
    CMMGridCellState* cell = m_grid->GetProgramCell(kitRow, kitColumn);
    bool valid = !cell || cell->Validate(text) == CELL_ERROR_NONE;
    if (valid && !ValidateCell(row, column, text)) {
        valid = false;
        // The code must be set before SetCellValid, which would otherwise put the general error
        // code in its place.
        if (cell)
            cell->SetErrorCode(CELL_ERROR_REFUSED);
    }
    m_grid->SetCellValid(kitRow, kitColumn, valid, true);
    return valid;
}

bool CMMGridSubEditor::IsRowValid(int row) {
    bool valid = true;
    const int columns = GetDataColumnCount();
    for (int column = 0; column < columns; ++column) {
        // The loop does not stop at the first bad cell, so each bad cell in the row gets marked.
        if (!IsCellValid(row, column))
            valid = false;
    }
    return valid;
}

bool CMMGridSubEditor::AreAllRowsValid() {
    const int rows = GetDataRowCount();
    for (int row = 0; row < rows; ++row) {
        // This stops after the first bad row; rows below it are neither checked nor marked by this
        // call.
        if (!IsRowValid(row))
            return false;
    }
    return true;
}

bool CMMGridSubEditor::OnUnitsChanged(const CUnitsType* /*family*/) {
    // False leaves the refresh to the field. Answering true means taking over the cells, headings
    // and error state.
    return false;
}

void CMMGridSubEditor::OnComboCellSelected(int /*row*/, int /*column*/) {}

void CMMGridSubEditor::OnCheckChanged(int /*row*/, int /*column*/) {}

void CMMGridSubEditor::OnRightClick(int /*row*/, int /*column*/) {}

void CMMGridSubEditor::OnGridChanged() {}

void CMMGridSubEditor::OnGridKey(UINT /*msg*/, WPARAM /*wParam*/, LPARAM /*lParam*/) {}

// Success is the row being there: the kit answers the new row's index, -1 when it added none.
bool CMMGridSubEditor::InsertRow(int row) {
    // The row goes in before data row "row", and the heading row makes 1 the lowest index a data
    // row can have.
    return m_grid && m_grid->InsertRow(u"", row + 1) >= 1;
}

bool CMMGridSubEditor::DeleteRow(int row) {
    return m_grid && m_grid->DeleteRow(row + 1) != FALSE;
}

void CMMGridSubEditor::Rebuild() {
    RebuildGrid();
}

bool CMMGridSubEditor::AppendRow() {
    // An index of -1 adds the row at the end.
    return m_grid && m_grid->InsertRow(u"", -1) > 0;
}

void CMMGridSubEditor::SetReadOnly(bool on) {
    if (!m_grid)
        return;
    if ((m_readOnly != 0) != on) {
        m_readOnly = on ? 1 : 0;
        // IsCellValid clears errors in a read-only grid and finds them again in an editable one,
        // so the cells are checked once more whenever the mode changes.
        AreAllRowsValid();
    }
    const bool editable = m_grid->GetSafeHwnd() && m_grid->IsEditable();
    const int columns = GetDataColumnCount();
    for (int column = 0; column < columns; ++column)
        SetColumnState(column, on || !editable);
    UpdateButtons(HasFocusCell());
}

void CMMGridSubEditor::SetDisabled(bool on) {
    m_disabled = on ? 1 : 0;
    // IsEditable is read in SetReadOnly below, so it has to be set first. Without a window the
    // wish is kept in m_disabled, and SetUpGrid applies it later.
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->SetEditable(on ? FALSE : TRUE);
    // The two modes are tied together: enabling the grid also ends a read-only state set on its
    // own.
    SetReadOnly(on);
    UpdateButtons(true);
}

void CMMGridSubEditor::EnableAll() {
    SetDisabled(false);
}

void CMMGridSubEditor::DisableAll() {
    SetDisabled(true);
}

void CMMGridSubEditor::SetUpGrid() {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return;
    m_grid->SetFont(GetDialogFont(), FALSE);
    // The grid is cut down to the single corner cell. Columns then come from AddColumn and rows
    // from filling.
    m_grid->SetColumnCount(1);
    m_grid->SetFixedColumnCount(1);
    m_grid->SetRowCount(1);
    m_grid->SetFixedRowCount(1);
    {
        CClientDC dc(m_grid);
        // The font is selected before measuring, because widths are counted in letters X of the
        // dialog font. The lower bound of 1 keeps columns from getting no width.
        dc.SelectObject(GetDialogFont());
        m_widthUnit = std::max(1, static_cast<int>(dc.GetTextExtent(u"X").cx));
    }
    m_grid->SetColumnWidth(0, m_widthUnit);
    m_grid->SetItemFormat(0, 0, kCornerFormat);
    m_grid->SetListMode(FALSE);
    m_grid->EnableSelection(TRUE);
    m_grid->SetRowResize(FALSE);
    m_grid->SetColumnResize(TRUE);
    m_grid->SetEditable(m_disabled ? FALSE : TRUE);
}

int CMMGridSubEditor::AddColumn(const CStr& title, int widthChars, const CStr& prompt) {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return -1;
    const int kitColumn = m_grid->InsertColumn(title.c_str(), kHeadingFormat, -1);
    if (kitColumn < 0)
        return -1;
    // A width of 8 characters at 7 pixels for each gives 56 pixels.
    m_grid->SetColumnWidth(kitColumn, widthChars * m_widthUnit);
    m_grid->SetItemFormat(0, kitColumn, kHeadingFormat);
    m_grid->SetItemText(0, kitColumn, title.c_str());
    // Without a prompt the column gets no information entry, and the field's refresh after a
    // change of units then passes it by.
    if (!prompt.IsEmpty())
        m_grid->SetColumnInfo(kitColumn, std::make_unique<CMMBaseColumnInfo>(title, prompt));
    return kitColumn - 1;
}

// The heading takes the new title at once, so that a template with "%Unit" never shows as such.
void CMMGridSubEditor::SetColumnInfo(int column, std::unique_ptr<CMMBaseColumnInfo> info) {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return;
    const int kitColumn = column + 1;
    // Formatter and title are read now because info is empty once it has been moved into the grid.
    const CBaseFormatter* formatter = info ? info->GetFormatter() : nullptr;
    const CStr title = info ? info->GetTitle() : CStr();
    const bool hasInfo = info != nullptr;
    m_grid->SetColumnInfo(kitColumn, std::move(info));
    // Cells already there get the new formatter, or null when the information is removed. Numeric
    // cells put in later fetch it for themselves.
    for (int kitRow = m_grid->GetFixedRowCount(); kitRow < m_grid->GetRowCount(); ++kitRow) {
        if (CMMGridCellState* cell = m_grid->GetProgramCell(kitRow, kitColumn))
            cell->SetFormatter(formatter);
    }
    if (hasInfo && kitColumn < m_grid->GetColumnCount())
        m_grid->SetItemText(0, kitColumn, title.c_str());
}

void CMMGridSubEditor::DeleteColumn(int column) {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return;
    // The entries are renumbered only if the kit really removed the column; otherwise they would
    // no longer match the columns.
    if (m_grid->DeleteColumn(column + 1))
        m_grid->RemoveColumnInfo(column + 1);
}

void CMMGridSubEditor::DeleteAllColumns() {
    if (!m_grid)
        return;
    if (m_grid->GetSafeHwnd())
        m_grid->DeleteAllItems();
    // The entries live apart from the kit's cells, so they are dropped even when there is no
    // window.
    m_grid->RemoveAllColumnInfos();
}

void CMMGridSubEditor::AppendRows(int n) {
    if (!m_grid || !m_grid->GetSafeHwnd() || n <= 0)
        return;
    const int current = m_grid->GetRowCount();
    int wanted = current + n;
    // The limit counts data rows, and the added 1 is the heading. With a limit of 10, 9 grid rows
    // plus 5 gives 14, cut to 11. A grid already above the limit is not shrunk. A limit of 0 means
    // none.
    if (m_maxRows > 0)
        wanted = std::max(current, std::min(wanted, m_maxRows + 1));
    m_grid->SetRowCount(wanted);
    SetRowHeaders();
}

void CMMGridSubEditor::SetRowHeaders() {
    const int rows = GetDataRowCount();
    // All rows are numbered again, since an insertion or deletion shifts those below it.
    for (int row = 0; row < rows; ++row)
        SetRowHeader(row);
}

void CMMGridSubEditor::SetRowHeader(int row) {
    if (!m_grid || !m_grid->GetSafeHwnd() || m_grid->GetFixedColumnCount() < 1)
        return;
    m_grid->SetItemText(row + 1, 0, RowNumberText(row + 1).c_str());
}

void CMMGridSubEditor::RebuildGrid() {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return;
    m_grid->DeleteNonFixedRows();
    // Whatever is still below the heading goes one row at a time, always from row 1.
    while (m_grid->GetRowCount() >= 2)
        m_grid->DeleteRow(1);
    // The errors went with the deleted cells, so the field and the corner are cleared before the
    // focus is dealt with.
    m_grid->SyncFieldError();
    m_grid->UpdateCorner();
    m_grid->ForgetFocusCell();
    const int firstRow = m_grid->GetFixedRowCount();
    const int firstColumn = m_grid->GetFixedColumnCount();
    // With only the heading row left there is no data cell to focus, and the buttons are told so
    // instead.
    if (m_grid->IsValid(firstRow, firstColumn))
        m_grid->SetFocusCell(firstRow, firstColumn);
    else
        UpdateButtons(false);
}

int CMMGridSubEditor::SetEntryColumn(int column) {
    // -2 only asks for the present value. -1 passes the test below and means no fixed column, so
    // the focus keeps its own. With 4 grid columns, 0 to 2 are accepted and 3 is ignored.
    if (column == -2 || !m_grid || !m_grid->GetSafeHwnd())
        return m_entryColumn;
    if (column < m_grid->GetColumnCount() - 1)
        m_entryColumn = column;
    return m_entryColumn;
}

// For a plain cell an error outranks read-only, which outranks editable. Callers make sure that
// m_grid is not null.
void CMMGridSubEditor::ColourCell(int kitRow, int kitColumn) {
    if (CMMGridCellState* cell = m_grid->GetProgramCell(kitRow, kitColumn)) {
        cell->UpdateBackColour();
        return;
    }
    CGridCell* cell = m_grid->GetCell(kitRow, kitColumn);
    if (!cell)
        return;
    if (cell->IsError())
        cell->SetBackClr(kCellErrorColour);
    else if (cell->GetState() & GVIS_READONLY)
        cell->SetBackClr(GetSysColor(COLOR_BTNFACE));
    else
        cell->SetBackClr(kCellEditableColour);
}

void CMMGridSubEditor::SetCellReadOnly(int row, int column) {
    CGridCell* cell = m_grid ? m_grid->GetCell(row + 1, column + 1) : nullptr;
    if (!cell)
        return;
    // The flag is changed before colouring, because ColourCell reads it to choose the background.
    cell->SetState(cell->GetState() | GVIS_READONLY);
    ColourCell(row + 1, column + 1);
    m_grid->RedrawCell(row + 1, column + 1);
}

void CMMGridSubEditor::SetCellEditable(int row, int column) {
    CGridCell* cell = m_grid ? m_grid->GetCell(row + 1, column + 1) : nullptr;
    if (!cell)
        return;
    cell->SetState(cell->GetState() & ~GVIS_READONLY);
    ColourCell(row + 1, column + 1);
    m_grid->RedrawCell(row + 1, column + 1);
}

void CMMGridSubEditor::SetColumnState(int column, bool readOnly) {
    const int rows = GetDataRowCount();
    // The state belongs to the cells, so rows added later do not get it from this call.
    for (int row = 0; row < rows; ++row) {
        if (readOnly)
            SetCellReadOnly(row, column);
        else
            SetCellEditable(row, column);
    }
    if (m_grid && m_grid->GetSafeHwnd())
        m_grid->RedrawColumn(column + 1);
}

void CMMGridSubEditor::SetColumnReadOnly(int column) {
    SetColumnState(column, true);
}

void CMMGridSubEditor::SetColumnEditable(int column) {
    SetColumnState(column, false);
}

bool CMMGridSubEditor::MakeRoomFor(int kitRow) {
    const int rows = m_grid->GetRowCount();
    if (kitRow < rows)
        return true;
    // The grid grows by exactly one row, so cells must be filled from the top down. With 4 grid
    // rows, row 3 exists, row 4 is added and row 5 is refused.
    if (kitRow != rows || !m_grid->SetRowCount(rows + 1))
        return false;
    SetRowHeader(kitRow - 1);
    return true;
}

template <class T> void CMMGridSubEditor::PutNumericCell(int row, int column, T value, bool blankIsZero) {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return;
    const int kitColumn = column + 1;
    // A negative row addresses the heading row, which exists already and needs no room made.
    const int kitRow = row < 0 ? 0 : row + 1;
    if (row >= 0 && !MakeRoomFor(kitRow))
        return;
    if (!m_grid->IsValid(kitRow, kitColumn))
        return;
    auto cell = std::make_unique<CMMNumericGridCell<T>>();
    if (row < 0) {
        cell->CopySettings(*m_grid->GetDefaultCell(TRUE, FALSE));
        cell->SetFixedColour(true);
    } else if (const CGridCell* old = m_grid->GetCell(kitRow, kitColumn)) {
        // The settings are taken over from the old cell while it still exists; SetCell below
        // replaces it.
        cell->CopySettings(*old);
    }
    // Formatter, range check and blank rule are in place before the value is set and turned into
    // text.
    cell->SetFormatter(m_grid->GetColumnFormatter(kitColumn));
    cell->SetRangeCheck(m_grid->GetRangeCheck());
    cell->SetFormat(kNumberFormat);
    cell->SetBlankMeansZero(blankIsZero);
    cell->SetValue(value);
    cell->RefreshText();
    m_grid->SetCell(kitRow, kitColumn, std::move(cell));
    m_grid->RedrawCell(kitRow, kitColumn);
    // Each of the two calls below scans for errors. Filling 100 rows of 5 columns one cell at a
    // time would start 1000 scans, so a batch runs them once at its end.
    if (m_cellBatch > 0)
        return;
    m_grid->SyncFieldError();
    m_grid->UpdateCorner();
}

CMMGridField* CMMGridSubEditor::BeginRefill(int rows) {
    CMMGridField* grid = GetGrid();
    if (!grid || !grid->GetSafeHwnd())
        return nullptr;
    // A grid returned from here has an open batch, which the caller must close with EndCellBatch.
    // On null no batch was opened. The rows added may be fewer than asked for, as AppendRows keeps
    // to the maximum.
    BeginCellBatch();
    RebuildGrid();
    AppendRows(rows);
    return grid;
}

void CMMGridSubEditor::EndCellBatch() {
    // Batches nest, and only the outermost end runs the scan. An end without a beginning leaves
    // the count at 0.
    if (m_cellBatch > 0 && --m_cellBatch == 0 && m_grid && m_grid->GetSafeHwnd()) {
        m_grid->SyncFieldError();
        m_grid->UpdateCorner();
    }
}

void CMMGridSubEditor::SetCellValue(int row, int column, double value, bool blankIsZero) {
    // The template's body is in this source file, so another value type needs its own overload
    // here.
    PutNumericCell(row, column, value, blankIsZero);
}

void CMMGridSubEditor::SetCellValue(int row, int column, unsigned short value, bool blankIsZero) {
    PutNumericCell(row, column, value, blankIsZero);
}

// Row and column are the grid's own here, so row 0 is the heading, unlike in SetCellValue and
// SetComboCell.
void CMMGridSubEditor::SetCellText(int kitRow, int kitColumn, const CStr& text, int limit) {
    if (!m_grid || !m_grid->GetSafeHwnd() || !MakeRoomFor(kitRow) || !m_grid->IsValid(kitRow, kitColumn))
        return;
    auto cell = std::make_unique<CMMBaseGridCell>();
    if (const CGridCell* old = m_grid->GetCell(kitRow, kitColumn))
        cell->CopySettings(*old);
    // Set after the settings are copied, so the caller's limit is the one that counts.
    cell->SetEditLimit(limit);
    cell->SetText(text.Value());
    m_grid->SetCell(kitRow, kitColumn, std::move(cell));
    m_grid->RedrawCell(kitRow, kitColumn);
}

void CMMGridSubEditor::SetComboCell(int row, int column, const std::vector<CStr>& options, int selection) {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return;
    const int kitRow = row + 1;
    const int kitColumn = column + 1;
    if (!MakeRoomFor(kitRow) || !m_grid->IsValid(kitRow, kitColumn))
        return;
    if (auto* existing = dynamic_cast<CMMGridCellCombo*>(m_grid->GetCell(kitRow, kitColumn))) {
        // A cell that is already a combo keeps its options; the list passed in is used only when a
        // new combo is made.
        existing->SetCurSel(selection);
        m_grid->RedrawCell(kitRow, kitColumn);
        return;
    }
    auto cell = std::make_unique<CMMGridCellCombo>();
    if (const CGridCell* old = m_grid->GetCell(kitRow, kitColumn))
        cell->CopySettings(*old);
    std::vector<std::u16string> texts;
    texts.reserve(options.size());
    for (const CStr& option : options)
        texts.push_back(option.Value());
    // The options go in before the selection, which is an index into them.
    cell->SetOptions(texts);
    cell->SetCurSel(selection);
    m_grid->SetCell(kitRow, kitColumn, std::move(cell));
    m_grid->RedrawCell(kitRow, kitColumn);
}

CStr CMMGridSubEditor::GetCellText(int row, int column) const {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return CStr();
    return CStr(m_grid->GetItemText(row + 1, column + 1));
}

int CMMGridSubEditor::InsertRowAt(int row) {
    if (!m_grid || !m_grid->GetSafeHwnd())
        return -2;
    // Inserting at 2 asks the kit for 3 and answers 2. A failure in the kit, -1, becomes -2, the
    // same answer as without a window.
    return m_grid->InsertRow(u"", row + 1) - 1;
}
