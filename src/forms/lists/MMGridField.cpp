/*
 * Joins the grid control to the form: window messages and grid notifications come in here and go
 * on to the sub-editor and the owner. An edit passes through ValidateEdit, which lets the cell
 * check the text, records the result with SetCellValid and then gives the sub-editor its say. The
 * error flags in the cells are the source of truth, from which the field's error code and the
 * corner mark are worked out again after changes. The grid counts the heading row and column,
 * whereas the sub-editor is given data positions, one lower in each direction.
 */
#include "forms/lists/MMGridField.h"

#include "forms/lists/MMBaseGridCell.h"
#include "forms/lists/MMGridCellCombo.h"
#include "forms/lists/MMGridSubEditor.h"
#include "forms/views/MMBaseView.h"

namespace {

constexpr COLORREF kCornerErrorColour = RGB(255, 0, 0);

} // namespace

CMMGridField::CMMGridField(int controlId, CMMGridSubEditor* subEditor)
    : CMMField(controlId), m_subEditor(subEditor) {}

CMMGridField::~CMMGridField() = default;

CMMGridCellState* CMMGridField::GetProgramCell(int kitRow, int kitColumn) const {
    // This casts sideways, from the kit's cell class to a second base of the program's cells. A
    // null cell gives null as well, so callers need one test only.
    return dynamic_cast<CMMGridCellState*>(GetCell(kitRow, kitColumn));
}

bool CMMGridField::IsCellInError(int kitRow, int kitColumn) const {
    const CGridCell* cell = GetCell(kitRow, kitColumn);
    return cell && cell->IsError();
}

// Without an error the scan visits every data cell, so code that fills many cells should not
// trigger it for each one; see the batch in PutNumericCell.
bool CMMGridField::HasError() {
    if (!GetSafeHwnd())
        return false;
    const int rows = GetRowCount();
    const int columns = GetColumnCount();
    for (int row = GetFixedRowCount(); row < rows; ++row) {
        for (int column = GetFixedColumnCount(); column < columns; ++column) {
            if (IsCellInError(row, column))
                return true;
        }
    }
    return false;
}

// The code the form shows: the first cell in error tells what is wrong.
void CMMGridField::SyncFieldError() {
    const bool inError = HasError();
    // Only a change between error and no error goes further. While some cell stays in error, the
    // code first reported is kept and the owner is not told again.
    if (inError == (m_errorCode != FIELD_ERROR_NONE))
        return;
    int code = FIELD_ERROR_NONE;
    if (inError) {
        code = FIELD_ERROR_CHARS;
        // The search goes on while the code is still the general FIELD_ERROR_CHARS. A cell
        // carrying just that code ends its own row, but a later row can still supply a more
        // specific one.
        for (int row = GetFixedRowCount(); row < GetRowCount() && code == FIELD_ERROR_CHARS; ++row) {
            for (int column = GetFixedColumnCount(); column < GetColumnCount(); ++column) {
                CMMGridCellState* cell = GetProgramCell(row, column);
                if (cell && IsCellInError(row, column) && cell->GetErrorCode() != CELL_ERROR_NONE) {
                    code = cell->GetErrorCode();
                    break;
                }
            }
        }
    }
    // The new code is stored before the owner hears of it, so a nested call finds nothing changed
    // and returns at once.
    m_errorCode = code;
    LoadErrorText(code);
    ShowErrorText();
    if (!m_owner)
        return;
    if (inError)
        m_owner->OnFieldError(this);
    else
        m_owner->OnFieldErrorCleared(this);
}

void CMMGridField::UpdateCorner() {
    if (!GetSafeHwnd() || GetRowCount() < 1 || GetColumnCount() < 1)
        return;
    if (HasError()) {
        SetItemText(0, 0, u"X");
        SetItemFgColour(0, 0, kCornerErrorColour);
    } else {
        SetItemText(0, 0, u"");
        SetItemFgColour(0, 0, CLR_DEFAULT);
    }
    RedrawCell(0, 0);
}

// An invalid cell with flag false keeps whatever error state it had; it is only recoloured and
// redrawn.
void CMMGridField::SetCellValid(int kitRow, int kitColumn, bool valid, bool flag) {
    CGridCell* cell = GetCell(kitRow, kitColumn);
    if (!cell)
        return;
    CMMGridCellState* program = dynamic_cast<CMMGridCellState*>(cell);
    if (valid) {
        if (program)
            program->SetErrorCode(CELL_ERROR_NONE);
        else
            cell->SetError(FALSE);
    } else if (flag) {
        // A specific code set beforehand is kept, such as CELL_ERROR_REFUSED from the sub-editor's
        // IsCellValid; the general one only fills a gap.
        if (program && program->GetErrorCode() == CELL_ERROR_NONE)
            program->SetErrorCode(FIELD_ERROR_CHARS);
        cell->SetError(TRUE);
    }
    // The colour comes after the error state it has to show, and the field and corner follow last
    // because they scan the flags.
    if (program)
        program->UpdateBackColour();
    RedrawCell(kitRow, kitColumn);
    SyncFieldError();
    UpdateCorner();
}

void CMMGridField::SetFocusCell(int kitRow, int kitColumn) {
    MoveFocusCell(kitRow, kitColumn, HasFocus());
}

void CMMGridField::MoveFocusCell(int kitRow, int kitColumn, bool keyboardFocus) {
    if (!GetSafeHwnd())
        return;
    CGridCtrl::SetFocusCell(kitRow, kitColumn);
    // The cell is read back from the kit rather than taken from the arguments, so what is
    // remembered is what the kit holds.
    m_focusCell = GetFocusCell();
    const bool valid = m_focusCell.IsValid();
    if (valid) {
        // This copy is left alone when the focus cell becomes invalid, so it can differ from
        // m_focusCell.
        m_lastValidFocusCell = m_focusCell;
        EnsureVisible(m_focusCell.row, m_focusCell.col);
        const UINT state = GetItemState(m_focusCell.row, m_focusCell.col);
        // The focus cell looks selected only while the grid has the keyboard; a move made by the
        // program from elsewhere leaves it unselected.
        if (keyboardFocus) {
            SetItemState(m_focusCell.row, m_focusCell.col, state | GVIS_SELECTED);
            ShowColumnPrompt();
        } else {
            SetItemState(m_focusCell.row, m_focusCell.col, state & ~GVIS_SELECTED);
        }
        RedrawCell(m_focusCell.row, m_focusCell.col);
    }
    if (m_subEditor)
        m_subEditor->UpdateButtons(valid);
}

void CMMGridField::SetCellTextLimit(int kitRow, int kitColumn, int limit) {
    if (GetProgramCell(kitRow, kitColumn))
        GetCell(kitRow, kitColumn)->SetEditLimit(limit);
}

CMMBaseColumnInfo* CMMGridField::GetColumnInfo(int kitColumn) const {
    // The entries are in no column order, so the lookup goes by the number stored in each one, not
    // by its place in the vector.
    for (const auto& info : m_columnInfos) {
        if (info->GetColumn() == kitColumn)
            return info.get();
    }
    return nullptr;
}

const CBaseFormatter* CMMGridField::GetColumnFormatter(int kitColumn) const {
    const CMMBaseColumnInfo* info = GetColumnInfo(kitColumn);
    return info ? info->GetFormatter() : nullptr;
}

void CMMGridField::SetColumnInfo(int kitColumn, std::unique_ptr<CMMBaseColumnInfo> info) {
    // The old entry goes first, which keeps at most one entry for each column. The loop must stop
    // after the erase, since the iterator is no longer valid.
    for (auto it = m_columnInfos.begin(); it != m_columnInfos.end(); ++it) {
        if ((*it)->GetColumn() == kitColumn) {
            m_columnInfos.erase(it);
            break;
        }
    }
    if (!info)
        return;
    info->SetColumn(kitColumn);
    m_columnInfos.push_back(std::move(info));
}

void CMMGridField::RemoveColumnInfo(int kitColumn) {
    SetColumnInfo(kitColumn, nullptr);
    // With entries for columns 2, 3 and 4, removing 3 leaves 2 alone and turns 4 into 3, matching
    // the grid after its column has gone.
    for (const auto& info : m_columnInfos) {
        if (info->GetColumn() > kitColumn)
            info->SetColumn(info->GetColumn() - 1);
    }
}

void CMMGridField::RemoveAllColumnInfos() {
    m_columnInfos.clear();
}

void CMMGridField::ShowColumnPrompt() {
    if (!m_owner || !m_focusCell.IsValid())
        return;
    if (const CMMBaseColumnInfo* info = GetColumnInfo(m_focusCell.col))
        m_owner->ShowStatusText(info->GetPrompt());
}

bool CMMGridField::Attach(CMMBaseView* view) {
    // A second call does nothing, so the sub-editor does not set up and fill the grid again over
    // the user's data.
    if (GetSafeHwnd())
        return true;
    if (!m_subclass.Subclass(*this, *this, view))
        return false;
    ReapplyStates();
    if (m_subEditor) {
        // SetUpGrid cuts the grid down to its corner cell, so it must run before FillGrid. Errors
        // are counted once the cells are there.
        m_subEditor->SetUpGrid();
        m_subEditor->FillGrid();
        SyncFieldError();
        UpdateCorner();
        // No cell has the focus yet; the buttons that need none follow the rows filled.
        m_subEditor->UpdateButtons(false);
    }
    return true;
}

// Null until the window is attached, whereas GetWnd answers the object at any time.
CWnd* CMMGridField::GetControl() {
    return GetSafeHwnd() ? static_cast<CWnd*>(this) : nullptr;
}

CWnd* CMMGridField::GetWnd() {
    return this;
}

void CMMGridField::NotifyOwnerModified() {
    if (!m_owner)
        return;
    CMMField::NotifyOwnerModified();
    // Unlike SyncFieldError, this tells the owner the error state on each modification, even when
    // it has not changed.
    if (HasError())
        m_owner->OnFieldError(this);
    else
        m_owner->OnFieldErrorCleared(this);
}

void CMMGridField::ReleaseControls() {
    m_subclass.Release(this);
}

void CMMGridField::OnUnitChanged(CUnitsType family, short /*code*/) {
    // The pointer refers to this call's parameter and must not be kept. Null, as OnUnitsChanged
    // passes, stands for no particular family.
    ShowUnitsChange(&family);
}

void CMMGridField::OnUnitsChanged() {
    ShowUnitsChange(nullptr);
}

void CMMGridField::ShowUnitsChange(const CUnitsType* family) {
    if (!GetSafeHwnd())
        return;
    // A sub-editor that answers true has done the whole refresh, errors and headings included;
    // nothing below runs.
    if (m_subEditor && m_subEditor->OnUnitsChanged(family))
        return;
    for (const auto& info : m_columnInfos) {
        // An entry's column is not checked when it is stored, so it may lie outside the present
        // grid.
        const int column = info->GetColumn();
        if (column < 0 || column >= GetColumnCount())
            continue;
        for (int row = GetFixedRowCount(); row < GetRowCount(); ++row) {
            if (CMMGridCellState* cell = GetProgramCell(row, column))
                cell->RefreshText();
        }
        SetItemText(0, column, info->GetTitle().c_str());
    }
    SyncFieldError();
    UpdateCorner();
    Invalidate();
    // The prompt may name a unit, but the status text is this field's to change only while it is
    // the current one.
    if (m_owner && m_owner->GetCurrentField() == this)
        ShowColumnPrompt();
}

// Text the checks refuse stays in the cell (red) rather than going back to the old text: the kit
// would otherwise show the old, valid text under an error that no later edit of the same text
// could clear. The form keeps the field in error meanwhile and refuses OK.
BOOL CMMGridField::ValidateEdit(int row, int column, const WCHAR* text) {
    // Heading rows have no data position, so neither the cell checks nor the sub-editor see them.
    if (row < GetFixedRowCount())
        return CGridCtrl::ValidateEdit(row, column, text);
    const CStr typed(text);
    CMMGridCellState* cell = GetProgramCell(row, column);
    bool valid = cell ? cell->CheckEndOfEdit(*this, row, column, typed)
                      : CGridCtrl::ValidateEdit(row, column, text) != FALSE;
    SetCellValid(row, column, valid, true);
    // The sub-editor hears only of text the cell accepted. IsCellValid then reads the cell again
    // and can still turn the result to invalid, marking the cell itself.
    if (valid && m_subEditor) {
        if (cell)
            cell->RefreshText();
        m_subEditor->OnCellChanged(row - 1, column - 1, typed);
        valid = m_subEditor->IsCellValid(row - 1, column - 1);
    }
    if (valid)
        CommitChange();
    NotifyOwnerModified();
    return cell ? TRUE : (valid ? TRUE : FALSE);
}

void CMMGridField::OnGridFocus() {
    if (m_owner)
        OnGotFocus(nullptr);
    // The remembered cell comes first, then the kit's own, then the first data cell, which is (1,
    // 1) with one heading row and column. A grid without data cells gets no focus cell at all.
    CCellID cell = m_focusCell;
    if (!IsValid(cell))
        cell = GetFocusCell();
    if (!IsValid(cell) || IsCellFixed(cell.row, cell.col))
        cell = CCellID(GetFixedRowCount(), GetFixedColumnCount());
    if (IsValid(cell))
        MoveFocusCell(cell.row, cell.col, true);
    else if (m_subEditor)
        m_subEditor->UpdateButtons(false);
}

void CMMGridField::OnGridFocusLost(CWnd* newWnd) {
    OnLostFocus(newWnd);
    // m_focusCell is kept when the focus leaves. Clicking Insert or Delete takes the focus from
    // the grid, and those buttons still need the row to act on.
    const bool valid = IsValid(m_focusCell) != FALSE;
    if (valid) {
        const UINT state = GetItemState(m_focusCell.row, m_focusCell.col);
        SetItemState(m_focusCell.row, m_focusCell.col, state & ~GVIS_SELECTED);
        RedrawCell(m_focusCell.row, m_focusCell.col);
    }
    if (m_subEditor)
        m_subEditor->UpdateButtons(valid);
}

void CMMGridField::OnSelChanged(int kitRow, int kitColumn) {
    if (!IsValid(kitRow, kitColumn))
        return;
    SetFocusCell(kitRow, kitColumn);
    if (m_subEditor) {
        // Combo cells get an extra call before the general one, with data positions.
        if (dynamic_cast<CMMGridCellCombo*>(GetCell(kitRow, kitColumn)))
            m_subEditor->OnComboCellSelected(kitRow - 1, kitColumn - 1);
        m_subEditor->OnGridChanged();
    }
    ShowColumnPrompt();
}

// The cell editor ends (Enter) or drops (Escape) the edit itself; the key must not go on to a dialog
// as its default button or Cancel.
BOOL CMMGridField::PreTranslateMessage(MSG* msg) {
    const bool editKey = msg && (msg->message == WM_KEYDOWN || msg->message == WM_CHAR) &&
                         (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE);
    if (editKey && IsEditing())
        return TRUE;
    return CGridCtrl::PreTranslateMessage(msg);
}

LRESULT CMMGridField::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SETFOCUS: {
        // The kit handles gaining the focus before a cell is chosen on top of that; on losing it
        // the order is reversed.
        const LRESULT result = CGridCtrl::WindowProc(msg, wParam, lParam);
        OnGridFocus();
        return result;
    }
    case WM_KILLFOCUS: {
        OnGridFocusLost(CWnd::FromHandle(reinterpret_cast<HWND>(wParam)));
        return CGridCtrl::WindowProc(msg, wParam, lParam);
    }
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_KEYUP:
        // The sub-editor sees the key first but cannot stop it, as the kit gets the message
        // regardless.
        if (m_subEditor)
            m_subEditor->OnGridKey(msg, wParam, lParam);
        return CGridCtrl::WindowProc(msg, wParam, lParam);
    default:
        return CGridCtrl::WindowProc(msg, wParam, lParam);
    }
}

BOOL CMMGridField::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (msg == WM_NOTIFY && lParam != 0) {
        // Each notification starts with the same header, so the code may be read first; row and
        // column are used only for the codes tested below.
        const auto& notify = *reinterpret_cast<const NM_GRIDVIEW*>(lParam);
        if (notify.hdr.code == GVN_SELCHANGED)
            OnSelChanged(notify.iRow, notify.iColumn);
        if (notify.hdr.code == GVN_CHECKCHANGED && m_subEditor && notify.iRow >= GetFixedRowCount()) {
            m_subEditor->OnCheckChanged(notify.iRow - 1, notify.iColumn - 1);
            NotifyOwnerModified();
        }
        // No check for heading cells here: a click on the heading row arrives as row -1, and one
        // on the row numbers as column -1.
        if (notify.hdr.code == NM_RCLICK && m_subEditor)
            m_subEditor->OnRightClick(notify.iRow - 1, notify.iColumn - 1);
    }
    return CGridCtrl::OnChildNotify(msg, wParam, lParam, result);
}
