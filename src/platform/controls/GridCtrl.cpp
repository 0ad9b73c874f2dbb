/*
 * Shows a grid of cells in a toolkit table view, with the fixed row and column as the view's
 * headings. CGridCtrl finds its CGridClass through GridClassOf; that class owns the cells and
 * sizes, CGridModel reads them for the view, and CGridDelegate brings edits back to EndEdit.
 * Callers count rows and columns with the fixed ones included, while the view counts from the
 * first one after them, so positions are shifted wherever the two meet. Structural changes must be
 * announced to the model around the change itself. User actions notify the parent, whose code may
 * alter or close the grid before it returns.
 */
#include "platform/controls/GridCtrl.h"

#include "platform/controls/ControlNotify.h"
#include "platform/controls/GridCellCheck.h"
#include "platform/controls/GridCellCombo.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>

#include <algorithm>
#include <functional>
#include <vector>

namespace NPlatform {
namespace {

constexpr int kDefaultColumnWidth = 64;
constexpr int kLargestEdit = 32767;
// State bits the grid works out from position and focus. They are masked out of what cells store,
// so a moved cell cannot carry a stale one.
constexpr UINT kGridOwnBits = GVIS_FOCUSED | GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL;

// Turns DT_* flags into toolkit alignment. Centre wins over right and vertical centre over bottom;
// without any of them the text sits at the top left.
Qt::Alignment AlignmentOf(UINT format) {
    Qt::Alignment alignment = Qt::AlignLeft;
    if (format & DT_CENTER)
        alignment = Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        alignment = Qt::AlignRight;
    if (format & DT_VCENTER)
        alignment |= Qt::AlignVCenter;
    else if (format & DT_BOTTOM)
        alignment |= Qt::AlignBottom;
    else
        alignment |= Qt::AlignTop;
    return alignment;
}

RECT ToRect(const QRect& r) {
    // The right and bottom edges lie just outside the rectangle. They are computed from the size
    // because QRect::right() is one less: left 10 and width 5 give 15 here, not 14.
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

class CGridClass;

// The in-place editor of a text cell: each typed character must pass the cell's filter.
class CCellEdit : public QLineEdit {
public:
    CCellEdit(QWidget* parent, std::function<bool(WCHAR)> accepts)
        : QLineEdit(parent), m_accepts(std::move(accepts)) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Ctrl without Alt is a shortcut and skips the filter. Ctrl with Alt is AltGr, which types
        // characters and is therefore filtered.
        const bool command =
            (event->modifiers() & Qt::ControlModifier) && !(event->modifiers() & Qt::AltModifier);
        if (!command) {
            for (const QChar c : event->text()) {
                // Control characters such as backspace and Return pass without asking the cell.
                // One refused character drops the whole key press.
                if (c.unicode() >= 0x20 && c.unicode() != 0x7F && !m_accepts(c.unicode())) {
                    event->accept();
                    return;
                }
            }
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    std::function<bool(WCHAR)> m_accepts;
};

// The grid's widget: keeps the corner cell over the toolkit's corner and lets the grid finish
// an open edit.
class CQtGridView : public TNativeWidget<QTableView> {
public:
    using TNativeWidget<QTableView>::TNativeWidget;
    CGridClass* owner = nullptr;
    QLabel* corner = nullptr;

    // Committing first hands the text to the delegate and so to EndEdit; the editor must still
    // exist for that, so it is closed afterwards. The class wraps these calls because they are
    // protected in the toolkit's view.
    void FinishEditing(QWidget* editor) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }

    // Closes the editor without committing, so the text typed so far is dropped.
    void DropEditing(QWidget* editor) { closeEditor(editor, QAbstractItemDelegate::RevertModelCache); }

    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    void PlaceCorner() {
        if (!corner)
            return;
        const int frame = frameWidth();
        // A hidden heading counts as size 0, so the corner covers only the area where both
        // headings are shown.
        corner->setGeometry(frame, frame, verticalHeader()->isHidden() ? 0 : verticalHeader()->width(),
                            horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height());
    }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    // Gaining the focus leaves the focus cell as it is: the toolkit would pick the first cell.
    void focusInEvent(QFocusEvent* event) override {
        QAbstractScrollArea::focusInEvent(event);
        viewport()->update();
    }

    void updateGeometries() override {
        QTableView::updateGeometries();
        // The base call may have given the headings new sizes, so the corner label is laid over
        // them again.
        PlaceCorner();
    }

    bool viewportEvent(QEvent* event) override;
};

// The cells of the grid as the toolkit's view reads them: rows and columns past the fixed ones
// are the table, the fixed row and column its headings.
class CGridModel : public QAbstractTableModel {
public:
    explicit CGridModel(CGridClass& grid) : m_grid(grid) {}

    int rowCount(const QModelIndex& parent) const override;
    int columnCount(const QModelIndex& parent) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Structural changes, announced to the view.
    using QAbstractTableModel::beginInsertColumns;
    using QAbstractTableModel::beginInsertRows;
    using QAbstractTableModel::beginRemoveColumns;
    using QAbstractTableModel::beginRemoveRows;
    using QAbstractTableModel::beginResetModel;
    using QAbstractTableModel::endInsertColumns;
    using QAbstractTableModel::endInsertRows;
    using QAbstractTableModel::endRemoveColumns;
    using QAbstractTableModel::endRemoveRows;
    using QAbstractTableModel::endResetModel;

private:
    CGridClass& m_grid;
};

// Opens the editor a cell asks for and hands the edited text to the grid's end-of-edit steps.
class CGridDelegate : public QStyledItemDelegate {
public:
    CGridDelegate(CGridClass& grid, QObject* parent) : QStyledItemDelegate(parent), m_grid(&grid) {}

    // The grid's cells are gone; the widget may still be around for a while.
    void Detach() { m_grid = nullptr; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    // A check-box cell turns its mark over on a click or the space bar.
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    // Null once Detach has run. The view owns the delegate and can outlive the grid, so the
    // methods test this before they use it.
    CGridClass* m_grid;
};

// Holds the state behind one grid window: cells, sizes, focus rules, selection and the running
// edit. Selection is kept as GVIS_SELECTED in the cells, while the focus cell is the current index
// of the view.
class CGridClass : public CWindowClass {
public:
    CGridClass() : m_model(*this) {
        for (int kind = 0; kind < 4; ++kind) {
            // Kind 0 is the ordinary cell and keeps the left alignment of CGridCell; the three
            // heading kinds are centred.
            if (kind != 0)
                m_defaults[kind].SetFormat(DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        }
    }

    ~CGridClass() override {
        if (!m_view)
            return;
        // The widget can live on after this object, so the links back are cut in turn: the
        // delegate first, so that closing the editor cannot reach the cells, then the open editor,
        // the owner pointer and the model, which is a member of this object.
        if (auto* delegate = dynamic_cast<CGridDelegate*>(m_view->itemDelegate()))
            delegate->Detach();
        if (m_editor)
            m_view->DropEditing(m_editor);
        m_view->owner = nullptr;
        m_view->setModel(nullptr);
    }

    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* view = new CQtGridView(parentWidget);
        view->owner = this;
        view->setFocusPolicy(Qt::StrongFocus);
        view->setModel(&m_model);
        view->setItemDelegate(new CGridDelegate(*this, view));
        // The toolkit's own selection is off because the marks live in the cells and BackColour
        // draws them.
        view->setSelectionMode(QAbstractItemView::NoSelection);
        view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        view->setCornerButtonEnabled(false);
        view->setWordWrap(false);
        view->horizontalHeader()->setHighlightSections(false);
        view->verticalHeader()->setHighlightSections(false);
        view->horizontalHeader()->setSectionsClickable(false);
        view->verticalHeader()->setSectionsClickable(false);
        // Without this the toolkit would hold narrow columns at its own minimum, and a width or
        // height of 0 would not take effect.
        view->horizontalHeader()->setMinimumSectionSize(0);
        view->verticalHeader()->setMinimumSectionSize(0);
        view->corner = new QLabel(view);
        view->corner->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->corner->setAlignment(Qt::AlignCenter);
        // The view gets a new selection model when its model is set, so this connection must come
        // after setModel.
        QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &m_guard,
                         [this] { OnCurrentChanged(); });
        QObject::connect(view->horizontalHeader(), &QHeaderView::sectionResized, &m_guard,
                         [this](int section, int, int size) { OnSectionResized(false, section, size); });
        QObject::connect(view->verticalHeader(), &QHeaderView::sectionResized, &m_guard,
                         [this](int section, int, int size) { OnSectionResized(true, section, size); });
        // Right clicks on the headings go to the header widgets, not to the table.
        view->horizontalHeader()->viewport()->installEventFilter(&m_rightClicks);
        view->verticalHeader()->viewport()->installEventFilter(&m_rightClicks);
        m_rightClicks.grid = this;
        m_view = view;
        n.outer = n.client = view;
        // One text line plus 6 pixels. New rows take this height, and ApplyFont uses it to
        // recognise rows that were never resized.
        m_defaultRowHeight = view->fontMetrics().height() + 6;
        ApplySwitches();
        ApplySizes();
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CGridCtrl>(); }

    void ApplyFont(SNative& n, const QFont& font) override {
        CWindowClass::ApplyFont(n, font);
        const int height = QFontMetrics(font).height() + 6;
        for (int& row : m_rowHeights) {
            // Rows still at the old default follow the font, others keep their height. With a
            // default that goes from 22 to 26, a row of 22 becomes 26 and a row of 40 stays. A row
            // set to exactly the old default counts as unsized.
            if (row == m_defaultRowHeight)
                row = height;
        }
        m_defaultRowHeight = height;
        ApplySizes();
    }

    // Size.
    int Rows() const { return static_cast<int>(m_cells.size()); }
    int Columns() const { return m_columns; }
    int FixedRows() const { return m_fixedRows; }
    int FixedColumns() const { return m_fixedColumns; }

    bool SetRows(int rows) {
        // The heading row cannot be removed this way: asking for 0 rows in a grid with one fixed
        // row leaves 1.
        rows = std::max(rows, m_fixedRows);
        if (Rows() > rows)
            RemoveRowsFrom(rows);
        if (Rows() < rows)
            AddRows(Rows(), rows - Rows());
        return true;
    }

    bool SetColumns(int columns) {
        columns = std::max(columns, m_fixedColumns);
        while (m_columns > columns)
            RemoveColumn(m_columns - 1);
        while (m_columns < columns)
            AddColumn(m_columns);
        return true;
    }

    bool SetFixedRows(int fixed) {
        // The view has a single heading in each direction, so only 0 or 1 is possible.
        if (fixed < 0 || fixed > 1)
            return false;
        // The row that becomes the heading must exist before the count changes. This keeps Rows()
        // at least as large as m_fixedRows, which the index arithmetic depends on.
        SetRows(std::max(Rows(), fixed));
        Reshape([&] { m_fixedRows = fixed; });
        return true;
    }

    bool SetFixedColumns(int fixed) {
        if (fixed < 0 || fixed > 1)
            return false;
        SetColumns(std::max(m_columns, fixed));
        Reshape([&] { m_fixedColumns = fixed; });
        return true;
    }

    int InsertRow(const WCHAR* heading, int row) {
        // -1 appends. Otherwise the place must lie between the first ordinary row and the end:
        // with one fixed row and five rows in all, 1 to 5 are accepted.
        if (row == -1)
            row = Rows();
        if (row < m_fixedRows || row > Rows())
            return -1;
        AddRow(row);
        // The heading text has a place only when there is a fixed column; without one it is
        // ignored.
        if (m_fixedColumns > 0 && heading)
            m_cells[static_cast<std::size_t>(row)][0]->SetText(heading);
        return row;
    }

    int InsertColumn(const WCHAR* heading, UINT format, int column) {
        if (column == -1)
            column = m_columns;
        if (column < m_fixedColumns || column > m_columns)
            return -1;
        AddColumn(column);
        // Heading and format go to the cell in the fixed row only. The cells below it get their
        // format from the default cell.
        if (m_fixedRows > 0) {
            CGridCell& head = *m_cells[0][static_cast<std::size_t>(column)];
            if (heading)
                head.SetText(heading);
            head.SetFormat(format);
        }
        return column;
    }

    bool DeleteRow(int row) {
        if (row < m_fixedRows || row >= Rows())
            return false;
        RemoveRow(row);
        return true;
    }

    bool DeleteColumn(int column) {
        if (column < m_fixedColumns || column >= m_columns)
            return false;
        RemoveColumn(column);
        return true;
    }

    // Drops the headings as well, so the fixed counts go back to 0 and have to be set again before
    // the grid is refilled.
    void DeleteAll() {
        Reshape([&] {
            m_cells.clear();
            m_rowHeights.clear();
            m_columnWidths.clear();
            m_columns = 0;
            m_fixedRows = 0;
            m_fixedColumns = 0;
        });
    }

    int RowHeight(int row) const { return IsRow(row) ? m_rowHeights[static_cast<std::size_t>(row)] : -1; }
    int ColumnWidth(int column) const {
        return IsColumn(column) ? m_columnWidths[static_cast<std::size_t>(column)] : -1;
    }

    bool SetRowHeight(int row, int height) {
        if (!IsRow(row) || height < 0)
            return false;
        m_rowHeights[static_cast<std::size_t>(row)] = height;
        ApplySizes();
        return true;
    }

    bool SetColumnWidth(int column, int width) {
        if (!IsColumn(column) || width < 0)
            return false;
        m_columnWidths[static_cast<std::size_t>(column)] = width;
        ApplySizes();
        return true;
    }

    // Cells.
    bool IsRow(int row) const { return row >= 0 && row < Rows(); }
    bool IsColumn(int column) const { return column >= 0 && column < m_columns; }
    bool IsValid(int row, int column) const { return IsRow(row) && IsColumn(column); }
    // Expects a valid position: -1 is less than a fixed count of 0 and would pass as fixed.
    // Callers check the cell or the range as well.
    bool IsFixed(int row, int column) const { return row < m_fixedRows || column < m_fixedColumns; }

    CGridCell* Cell(int row, int column) const {
        return IsValid(row, column)
                   ? m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)].get()
                   : nullptr;
    }

    bool PutCell(int row, int column, std::unique_ptr<CGridCell> cell) {
        if (!IsValid(row, column) || !cell)
            return false;
        // The grid takes the new cell over and destroys the old one, so pointers to the old cell
        // end here. On failure above, the cell passed in is destroyed with the argument.
        m_cells[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = std::move(cell);
        Redraw(row, column);
        return true;
    }

    CGridCell* DefaultCell(bool fixedRow, bool fixedColumn) {
        // Index 0 is the ordinary cell, 1 a fixed row, 2 a fixed column and 3 the corner where
        // both meet.
        return &m_defaults[(fixedRow ? 1 : 0) + (fixedColumn ? 2 : 0)];
    }

    bool IsEditableCell(int row, int column) const {
        const CGridCell* cell = Cell(row, column);
        return cell && m_editable && !IsFixed(row, column) && !(cell->GetState() & GVIS_READONLY);
    }

    bool IsCheckCell(int row, int column) const { return dynamic_cast<CGridCellCheck*>(Cell(row, column)); }

    // The user turned a check-box cell over.
    void ToggleCheck(int row, int column) {
        auto* cell = dynamic_cast<CGridCellCheck*>(Cell(row, column));
        // The delegate forwards clicks without testing for read-only, so the test is made here and
        // applies to mouse and keyboard alike.
        if (!cell || !IsEditableCell(row, column))
            return;
        cell->SetCheck(cell->GetCheck() ? FALSE : TRUE);
        Redraw(row, column);
        NM_GRIDVIEW info;
        info.iRow = row;
        info.iColumn = column;
        // The result is not tested because nothing of the grid is used after the notification.
        bool alive = false;
        NotifyStructure(m_view, info.hdr, GVN_CHECKCHANGED, alive);
    }

    // Selection of several cells of one column.
    std::vector<int> SelectedRows(int column) const {
        std::vector<int> rows;
        // A fixed column has no selectable cells, so like a bad column it gives an empty list. The
        // rows come back in ascending order.
        if (!IsColumn(column) || column < m_fixedColumns)
            return rows;
        for (int row = m_fixedRows; row < Rows(); ++row) {
            if (Cell(row, column)->GetState() & GVIS_SELECTED)
                rows.push_back(row);
        }
        return rows;
    }

    void ClearSelected() {
        for (auto& row : m_cells) {
            for (auto& cell : row)
                cell->SetState(cell->GetState() & ~GVIS_SELECTED);
        }
        if (m_view)
            m_view->viewport()->update();
    }

    // Makes the run the only selection in the grid. The ends may come in either order and are
    // clamped: with one fixed row and ten rows, 100 to -5 marks rows 1 to 9. A bad or fixed column
    // just clears the old marks.
    void SelectRange(int column, int first, int last) {
        ClearSelected();
        if (first > last)
            std::swap(first, last);
        for (int row = std::max(first, m_fixedRows); row <= last && row < Rows(); ++row) {
            if (CGridCell* cell = Cell(row, column); cell && column >= m_fixedColumns)
                cell->SetState(cell->GetState() | GVIS_SELECTED);
        }
    }

    // A left press: how the focus move it brings selects (0 alone, 1 Ctrl adds, 2 Shift extends).
    void BeginClick(int mode) { m_clickMode = mode; }
    void EndClick() { m_clickMode = 0; }

    // A press with Ctrl on the focus cell itself moves no focus: the cell's mark turns over here.
    void ToggleSelectedAtFocus() {
        const CCellID focus = FocusCell();
        // Only a cell in the anchor's column can be added, which keeps a selection of several
        // cells within one column.
        if (CGridCell* cell = Cell(focus.row, focus.col); cell && m_selectable && focus.col == m_anchor.col) {
            cell->SetState(cell->GetState() ^ GVIS_SELECTED);
            m_view->viewport()->update();
        }
    }

    // The mouse was dragged with the left button onto a cell.
    void DragTo(int row, int column) {
        if (!m_selectable || !m_anchor.IsValid() || column != m_anchor.col || !Cell(row, column))
            return;
        // The run is rebuilt from the anchor at each step, so dragging back shrinks it: from
        // anchor 4 to row 8 marks 4 to 8, and back to row 6 leaves 4 to 6.
        SelectRange(column, m_anchor.row, row);
        m_view->viewport()->update();
    }

    // A right-button press over the cell (kit row and column, -1 for none).
    void RightClick(int row, int column) {
        NM_GRIDVIEW info;
        info.iRow = row;
        info.iColumn = column;
        bool alive = false;
        NotifyStructure(m_view, info.hdr, NM_RCLICK, alive);
    }

    // Adds the position and focus bits to what the cell stores. A modified cell in the fixed row
    // gives 0x80 | 0x10 | 0x20 = 0xB0.
    UINT StateOf(int row, int column) const {
        const CGridCell* cell = Cell(row, column);
        if (!cell)
            return 0;
        UINT state = cell->GetState() & ~kGridOwnBits;
        if (FocusCell() == CCellID(row, column))
            state |= GVIS_FOCUSED;
        if (row < m_fixedRows)
            state |= GVIS_FIXED | GVIS_FIXEDROW;
        if (column < m_fixedColumns)
            state |= GVIS_FIXED | GVIS_FIXEDCOL;
        return state;
    }

    // Focus.
    CCellID FocusCell() const {
        // The view's current index is the only record of the focus cell. It counts from the first
        // ordinary cell, so the fixed counts are added back.
        const QModelIndex current = m_view->currentIndex();
        if (!current.isValid())
            return {};
        return {current.row() + m_fixedRows, current.column() + m_fixedColumns};
    }

    CCellID SetFocus(int row, int column) {
        const CCellID previous = FocusCell();
        // A focus set by the program neither changes the selection marks nor sends GVN_SELCHANGED.
        const CQuiet quiet(*this);
        // An invalid index takes the focus away, which is what a bad or fixed position asks for.
        const QModelIndex target =
            Cell(row, column) && !IsFixed(row, column) ? IndexOf(row, column) : QModelIndex();
        m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        m_view->viewport()->update();
        return previous;
    }

    void EnsureVisible(int row, int column) {
        if (Cell(row, column) && !IsFixed(row, column))
            m_view->scrollTo(IndexOf(row, column));
    }

    // Repaints a cell (or, with -1, every row or column of it).
    void Redraw(int row, int column) {
        // The corner is a label outside the model, so it has to be refreshed by hand.
        if (row == 0 && column == 0)
            RefreshCorner();
        // The headings keep what they know of their sections until told otherwise. The lower bound
        // of 0 keeps the range valid when the table has no ordinary columns.
        if (row >= 0 && row < m_fixedRows)
            Q_EMIT m_model.headerDataChanged(Qt::Horizontal, 0, std::max(0, m_columns - m_fixedColumns - 1));
        if (column >= 0 && column < m_fixedColumns)
            Q_EMIT m_model.headerDataChanged(Qt::Vertical, 0, std::max(0, Rows() - m_fixedRows - 1));
        m_view->viewport()->update();
        m_view->horizontalHeader()->viewport()->update();
        m_view->verticalHeader()->viewport()->update();
    }

    // Gives the rectangle in the coordinates of the grid widget. The table reports its cells
    // relative to its viewport and the headings relative to themselves, so each branch adds the
    // offset of its own part. The cell need not be scrolled into view.
    BOOL CellRect(int row, int column, RECT& rect) const {
        if (!IsValid(row, column))
            return FALSE;
        const QHeaderView* across = m_view->horizontalHeader();
        const QHeaderView* down = m_view->verticalHeader();
        const int dataRow = row - m_fixedRows;
        const int dataColumn = column - m_fixedColumns;
        QRect r;
        if (row >= m_fixedRows && column >= m_fixedColumns)
            r = m_view->visualRect(IndexOf(row, column)).translated(m_view->viewport()->geometry().topLeft());
        else if (row < m_fixedRows && column >= m_fixedColumns)
            r = QRect(across->geometry().left() + across->sectionViewportPosition(dataColumn),
                      across->geometry().top(), across->sectionSize(dataColumn), across->height());
        else if (row >= m_fixedRows)
            r = QRect(down->geometry().left(),
                      down->geometry().top() + down->sectionViewportPosition(dataRow), down->width(),
                      down->sectionSize(dataRow));
        else if (m_view->corner)
            r = m_view->corner->geometry();
        rect = ToRect(r);
        return TRUE;
    }

    // Switches.
    bool m_editable = true;
    bool m_selectable = true;
    bool m_listMode = false;
    bool m_rowResize = true;
    bool m_columnResize = true;

    void ApplySwitches() {
        const auto acrossMode = m_columnResize ? QHeaderView::Interactive : QHeaderView::Fixed;
        const auto downMode = m_rowResize ? QHeaderView::Interactive : QHeaderView::Fixed;
        m_view->horizontalHeader()->setSectionResizeMode(acrossMode);
        m_view->verticalHeader()->setSectionResizeMode(downMode);
    }

    // Editing.
    void FinishEditing() {
        // The pointer clears itself when the toolkit deletes the editor, so with no open edit this
        // does nothing.
        if (QWidget* editor = m_editor.data())
            m_view->FinishEditing(editor);
    }

    bool IsEditing() const { return m_editor && m_view && m_view->IsEditing(); }

    void EditorOpened(QWidget* editor) { m_editor = editor; }

    // The end of an edit: see GridCtrl.h. Anything the program does meanwhile may change the grid,
    // so each step looks its cell up again.
    void EndEdit(int row, int column, const QString& edited) {
        CGridCell* cell = Cell(row, column);
        if (!cell)
            return;
        // Kept in a local because the program's code below may close the window; this object must
        // not be read until the view has been found alive.
        QWidget* view = m_view;
        const std::u16string text = FromQString(edited);
        // A copy and not a reference: the cell's text is replaced below, and a refused edit needs
        // the old one back.
        const std::u16string old = cell->GetText();
        if (text != old) {
            // The new text is in the cell before the checks run, so code that reads the cell while
            // validating sees what is being judged.
            cell->SetText(text);
            bool accepted = Validate(row, column, text);
            // The validation may have closed the grid. The same holds for the notification below,
            // which reports it through alive.
            if (!LiveNative(view))
                return;
            if (accepted) {
                NM_GRIDVIEW info;
                info.iRow = row;
                info.iColumn = column;
                bool alive = false;
                const LRESULT answer = NotifyStructure(view, info.hdr, GVN_ENDLABELEDIT, alive);
                if (!alive)
                    return;
                // A negative answer refuses the text; zero, the usual answer of a parent that does
                // not care, accepts it.
                accepted = answer >= 0;
            }
            // The cell may have been replaced or removed by now. Only an accepted change marks it
            // as modified; a refused one restores the text and leaves the state alone.
            if (CGridCell* now = Cell(row, column)) {
                if (accepted)
                    now->SetState(now->GetState() | GVIS_MODIFIED);
                else
                    now->SetText(old);
            }
        }
        // Runs for an unchanged text too, which skips the checks and the notification.
        if (CGridCell* now = Cell(row, column))
            now->OnEndEdit();
        Redraw(row, column);
    }

    // The model's view of the cells.
    QVariant CellData(int row, int column, int role) const {
        const CGridCell* cell = Cell(row, column);
        if (!cell)
            return {};
        switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            return ToQString(cell->GetText());
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(AlignmentOf(cell->GetFormat()));
        case Qt::BackgroundRole:
            return QBrush(ToQColor(BackColour(row, column, *cell)));
        case Qt::ForegroundRole:
            return QBrush(ToQColor(TextColour(row, column, *cell)));
        case Qt::CheckStateRole:
            // Only check-box cells answer this role. For others the empty value tells the view to
            // draw no box.
            if (const auto* check = dynamic_cast<const CGridCellCheck*>(cell))
                return check->GetCheck() ? Qt::Checked : Qt::Unchecked;
            return {};
        default:
            return {};
        }
    }

    void RefreshCorner() {
        QLabel* corner = m_view ? m_view->corner : nullptr;
        if (!corner)
            return;
        const CGridCell* cell = m_fixedRows > 0 && m_fixedColumns > 0 ? Cell(0, 0) : nullptr;
        corner->setVisible(cell != nullptr);
        if (!cell)
            return;
        const QString text = ToQString(cell->GetText());
        // This runs before each paint of the table, and setting a label's text or palette asks for
        // another paint. Both are therefore set only when they differ.
        if (corner->text() != text)
            corner->setText(text);
        QPalette palette = corner->palette();
        palette.setColor(QPalette::WindowText, ToQColor(TextColour(0, 0, *cell)));
        // Without a colour of its own the corner does not fill its background and shows what lies
        // behind it.
        corner->setAutoFillBackground(cell->GetBackClr() != CLR_DEFAULT);
        if (cell->GetBackClr() != CLR_DEFAULT)
            palette.setColor(QPalette::Window, ToQColor(cell->GetBackClr()));
        if (palette != corner->palette())
            corner->setPalette(palette);
        m_view->PlaceCorner();
    }

private:
    // While one of these lives, focus moves count as the program's own and OnCurrentChanged
    // ignores them. It is a counter and not a flag, so nested use works.
    class CQuiet {
    public:
        explicit CQuiet(CGridClass& owner) : m_owner(owner) { ++m_owner.m_quiet; }
        ~CQuiet() { --m_owner.m_quiet; }
        CQuiet(const CQuiet&) = delete;
        CQuiet& operator=(const CQuiet&) = delete;

    private:
        CGridClass& m_owner;
    };

    QModelIndex IndexOf(int row, int column) const {
        return m_model.index(row - m_fixedRows, column - m_fixedColumns);
    }

    COLORREF BackColour(int row, int column, const CGridCell& cell) const {
        const bool fixed = IsFixed(row, column);
        // The selection colour wins over the cell's own. The focus cell is left out although it is
        // selected, so it stands out from the rest of the run.
        if (!fixed && (cell.GetState() & GVIS_SELECTED) && FocusCell() != CCellID(row, column))
            return GetSysColor(COLOR_HIGHLIGHT);
        if (cell.GetBackClr() != CLR_DEFAULT)
            return cell.GetBackClr();
        return GetSysColor(fixed ? COLOR_3DFACE : COLOR_WINDOW);
    }

    COLORREF TextColour(int row, int column, const CGridCell& cell) const {
        const bool fixed = IsFixed(row, column);
        if (!fixed && (cell.GetState() & GVIS_SELECTED) && FocusCell() != CCellID(row, column))
            return GetSysColor(COLOR_HIGHLIGHTTEXT);
        if (cell.GetTextClr() != CLR_DEFAULT)
            return cell.GetTextClr();
        return GetSysColor(fixed ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
    }

    BOOL Validate(int row, int column, const std::u16string& text) {
        SNative* n = LiveNative(m_view);
        // The window's object decides when it is a CGridCtrl, and CGridCtrl::ValidateEdit passes
        // the question on to the cell. With another object the cell is asked directly, and a cell
        // that is gone raises no objection.
        if (auto* grid = n ? dynamic_cast<CGridCtrl*>(n->handler) : nullptr)
            return grid->ValidateEdit(row, column, text.c_str());
        CGridCell* cell = Cell(row, column);
        return cell ? cell->ValidateEdit(text.c_str()) : TRUE;
    }

    std::unique_ptr<CGridCell> NewCell(int row, int column) {
        auto cell = std::make_unique<CGridCell>();
        // Settings come from the default cell of that position, but not its text or the bits the
        // grid works out. The result is a plain CGridCell, whatever special cells stand next to
        // it.
        cell->CopySettings(*DefaultCell(row < m_fixedRows, column < m_fixedColumns));
        cell->SetText(std::u16string_view());
        cell->SetState(cell->GetState() & ~kGridOwnBits);
        return cell;
    }

    // A change of the fixed rows or columns or of everything: the view starts again.
    template <class TChange> void Reshape(TChange change) {
        const CQuiet quiet(*this);
        // The reset makes the view forget its current index, so the focus is saved in grid
        // coordinates. Those survive a change of the fixed count: with the focus on row 3, going
        // from 0 to 1 fixed rows moves the view's index from 3 to 2.
        const CCellID focus = FocusCell();
        m_model.beginResetModel();
        change();
        m_model.endResetModel();
        m_view->horizontalHeader()->setVisible(m_fixedRows > 0);
        m_view->verticalHeader()->setVisible(m_fixedColumns > 0);
        ApplySizes();
        // The old focus cell may be gone or have become a heading; then the grid is left without a
        // focus cell.
        if (Cell(focus.row, focus.col) && !IsFixed(focus.row, focus.col))
            m_view->selectionModel()->setCurrentIndex(IndexOf(focus.row, focus.col),
                                                      QItemSelectionModel::NoUpdate);
        RefreshCorner();
    }

    void AddRow(int row) {
        std::vector<std::unique_ptr<CGridCell>> cells;
        for (int c = 0; c < m_columns; ++c)
            cells.push_back(NewCell(row, c));
        const CQuiet quiet(*this);
        const bool inTable = row >= m_fixedRows;
        if (inTable)
            m_model.beginInsertRows(QModelIndex(), row - m_fixedRows, row - m_fixedRows);
        // Cells and heights change together between the begin and end calls. The view reads the
        // new row count at the end call, so both must be complete by then.
        m_cells.insert(m_cells.begin() + row, std::move(cells));
        m_rowHeights.insert(m_rowHeights.begin() + row, m_defaultRowHeight);
        if (inTable)
            m_model.endInsertRows();
        ApplySizes();
    }

    // Many rows at once tell the view once and size once: a table of thousands of rows is set up
    // in one step.
    void AddRows(int row, int count) {
        std::vector<std::vector<std::unique_ptr<CGridCell>>> rows;
        rows.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            std::vector<std::unique_ptr<CGridCell>> cells;
            for (int c = 0; c < m_columns; ++c)
                cells.push_back(NewCell(row + i, c));
            rows.push_back(std::move(cells));
        }
        const CQuiet quiet(*this);
        // Rows that end up among the fixed ones are not part of the view's table.
        const int firstInTable = std::max(row, m_fixedRows);
        const bool inTable = row + count > m_fixedRows;
        // The toolkit wants the first and last new row as table indexes. With one fixed row and
        // four rows, adding three gives 4 - 1 = 3 to 4 + 3 - 1 - 1 = 5.
        if (inTable)
            m_model.beginInsertRows(QModelIndex(), firstInTable - m_fixedRows, row + count - 1 - m_fixedRows);
        m_cells.insert(m_cells.begin() + row, std::make_move_iterator(rows.begin()),
                       std::make_move_iterator(rows.end()));
        m_rowHeights.insert(m_rowHeights.begin() + row, static_cast<std::size_t>(count), m_defaultRowHeight);
        if (inTable)
            m_model.endInsertRows();
        ApplySizes();
    }

    // Every row from row on, in one step; a focus cell among them goes away with them.
    void RemoveRowsFrom(int row) {
        const CQuiet quiet(*this);
        // Taken before the removal, since afterwards the current index no longer tells where the
        // focus was.
        const bool hadFocus = FocusCell().row >= row;
        const int firstInTable = std::max(row, m_fixedRows);
        const bool inTable = Rows() > firstInTable;
        // With one fixed row and six rows, removing from row 4 on announces the table rows 3 to 4.
        if (inTable)
            m_model.beginRemoveRows(QModelIndex(), firstInTable - m_fixedRows, Rows() - 1 - m_fixedRows);
        m_cells.erase(m_cells.begin() + row, m_cells.end());
        m_rowHeights.erase(m_rowHeights.begin() + row, m_rowHeights.end());
        if (inTable)
            m_model.endRemoveRows();
        if (hadFocus)
            m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        ApplySizes();
    }

    // A focus cell in the removed row goes away with it.
    void RemoveRow(int row) {
        const CQuiet quiet(*this);
        // The toolkit would move the current cell to a neighbouring row when its own is removed.
        // Noting the loss here lets the code below clear the focus instead.
        const bool wasFocus = FocusCell().row == row;
        const bool inTable = row >= m_fixedRows;
        if (inTable)
            m_model.beginRemoveRows(QModelIndex(), row - m_fixedRows, row - m_fixedRows);
        m_cells.erase(m_cells.begin() + row);
        m_rowHeights.erase(m_rowHeights.begin() + row);
        if (inTable)
            m_model.endRemoveRows();
        if (wasFocus)
            m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        ApplySizes();
    }

    void AddColumn(int column) {
        const CQuiet quiet(*this);
        const bool inTable = column >= m_fixedColumns;
        if (inTable)
            m_model.beginInsertColumns(QModelIndex(), column - m_fixedColumns, column - m_fixedColumns);
        for (int r = 0; r < Rows(); ++r) {
            auto& row = m_cells[static_cast<std::size_t>(r)];
            // Each existing row gets its cell before m_columns goes up, so all rows have the same
            // length when the view is told that the insertion is done.
            row.insert(row.begin() + column, NewCell(r, column));
        }
        m_columnWidths.insert(m_columnWidths.begin() + column, kDefaultColumnWidth);
        ++m_columns;
        if (inTable)
            m_model.endInsertColumns();
        ApplySizes();
    }

    void RemoveColumn(int column) {
        const CQuiet quiet(*this);
        const bool wasFocus = FocusCell().col == column;
        const bool inTable = column >= m_fixedColumns;
        if (inTable)
            m_model.beginRemoveColumns(QModelIndex(), column - m_fixedColumns, column - m_fixedColumns);
        for (auto& row : m_cells)
            row.erase(row.begin() + column);
        m_columnWidths.erase(m_columnWidths.begin() + column);
        --m_columns;
        if (inTable)
            m_model.endRemoveColumns();
        if (wasFocus)
            m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        ApplySizes();
    }

    void ApplySizes() {
        if (!m_view)
            return;
        // Resizing a section signals sectionResized at once. The flag keeps OnSectionResized from
        // taking the grid's own changes for a drag by the user.
        m_applyingSizes = true;
        QHeaderView* across = m_view->horizontalHeader();
        QHeaderView* down = m_view->verticalHeader();
        for (int c = m_fixedColumns; c < m_columns; ++c)
            across->resizeSection(c - m_fixedColumns, m_columnWidths[static_cast<std::size_t>(c)]);
        for (int r = m_fixedRows; r < Rows(); ++r)
            down->resizeSection(r - m_fixedRows, m_rowHeights[static_cast<std::size_t>(r)]);
        // Headings are not sections of the view: the width of column 0 becomes the width of the
        // row heading, and the height of row 0 the height of the column heading.
        if (m_fixedColumns > 0 && m_columns > 0)
            down->setFixedWidth(m_columnWidths[0]);
        if (m_fixedRows > 0 && Rows() > 0)
            across->setFixedHeight(m_rowHeights[0]);
        m_applyingSizes = false;
        m_view->PlaceCorner();
    }

    void OnSectionResized(bool rows, int section, int size) {
        if (m_applyingSizes)
            return;
        // A size dragged by the user is stored here; otherwise the next ApplySizes would put the
        // old one back.
        if (rows && IsRow(section + m_fixedRows))
            m_rowHeights[static_cast<std::size_t>(section + m_fixedRows)] = size;
        else if (!rows && IsColumn(section + m_fixedColumns))
            m_columnWidths[static_cast<std::size_t>(section + m_fixedColumns)] = size;
    }

    // The user moved the focus cell: it becomes the one selected cell, and the parent hears of it.
    void OnCurrentChanged() {
        // Moves made by the program or by a structural change are not reported, and neither is one
        // while the window is no longer live.
        if (m_quiet || !LiveNative(m_view))
            return;
        const CCellID focus = FocusCell();
        // The marks are set before the parent hears of the move, so its handler can already ask
        // for the selected rows.
        if (m_selectable)
            SelectForMove(focus);
        m_view->viewport()->update();
        NM_GRIDVIEW info;
        info.iRow = focus.row;
        info.iColumn = focus.col;
        bool alive = false;
        NotifyStructure(m_view, info.hdr, GVN_SELCHANGED, alive);
    }

    // Applies the press mode to a focus move. From anchor row 2, a Shift press on row 5 marks 2 to
    // 5 and a second one on row 3 marks 2 to 3, because the anchor stays put. Only a plain move,
    // or one to another column, sets a new anchor. Keyboard moves come with mode 0 and so select
    // one cell.
    void SelectForMove(const CCellID& focus) {
        CGridCell* cell = Cell(focus.row, focus.col);
        // The anchor cell may have been deleted since it was set, so it must still exist before a
        // run is built from it.
        const bool sameColumn =
            m_anchor.IsValid() && focus.col == m_anchor.col && Cell(m_anchor.row, m_anchor.col);
        if (cell && sameColumn && m_clickMode == 1) {
            cell->SetState(cell->GetState() ^ GVIS_SELECTED);
            return;
        }
        if (cell && sameColumn && m_clickMode == 2) {
            SelectRange(focus.col, m_anchor.row, focus.row);
            return;
        }
        ClearSelected();
        if (cell)
            cell->SetState(cell->GetState() | GVIS_SELECTED);
        m_anchor = focus;
    }

    // Passes right-button presses on the headings to the grid.
    class CRightClickFilter : public QObject {
    public:
        CGridClass* grid = nullptr;
        bool eventFilter(QObject* watched, QEvent* event) override;
    };

    friend class CQuiet;
    // The context object of the signal connections: when it goes, they end, even if the widget
    // lives on.
    QObject m_guard;
    CRightClickFilter m_rightClicks;
    // Where a run of selected cells starts, in grid coordinates.
    CCellID m_anchor;
    int m_clickMode = 0;
    CGridModel m_model;
    // The widget may be deleted before this object (or after it, when busy).
    QPointer<CQtGridView> m_view;
    QPointer<QWidget> m_editor;
    // Rows of cells, headings included. Each row holds m_columns cells, and m_rowHeights and
    // m_columnWidths have one entry per row and column; code that adds or removes must keep these
    // in step.
    std::vector<std::vector<std::unique_ptr<CGridCell>>> m_cells;
    std::vector<int> m_rowHeights;
    std::vector<int> m_columnWidths;
    // Patterns for new cells, chosen by DefaultCell. Changing one does not touch cells that
    // already exist.
    CGridCell m_defaults[4];
    int m_columns = 0;
    int m_fixedRows = 0;
    int m_fixedColumns = 0;
    int m_defaultRowHeight = 20;
    int m_quiet = 0;
    bool m_applyingSizes = false;
};

bool CQtGridView::viewportEvent(QEvent* event) {
    // Cell (0, 0) can be changed directly through its pointer without the grid hearing of it, so
    // the corner is brought up to date at each paint.
    if (event->type() == QEvent::Paint && owner)
        owner->RefreshCorner();
    return QTableView::viewportEvent(event);
}

int CGridModel::rowCount(const QModelIndex& parent) const {
    // A valid parent means the children of a cell, and a table has none.
    return parent.isValid() ? 0 : std::max(0, m_grid.Rows() - m_grid.FixedRows());
}

int CGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(0, m_grid.Columns() - m_grid.FixedColumns());
}

QVariant CGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    return m_grid.CellData(index.row() + m_grid.FixedRows(), index.column() + m_grid.FixedColumns(), role);
}

QVariant CGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // A column heading is the cell in row 0, a row heading the cell in column 0. With one fixed
    // column, section 2 across reads cell (0, 3).
    if (orientation == Qt::Horizontal)
        return m_grid.FixedRows() > 0 ? m_grid.CellData(0, section + m_grid.FixedColumns(), role)
                                      : QVariant();
    return m_grid.FixedColumns() > 0 ? m_grid.CellData(section + m_grid.FixedRows(), 0, role) : QVariant();
}

Qt::ItemFlags CGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int row = index.row() + m_grid.FixedRows();
    const int column = index.column() + m_grid.FixedColumns();
    if (!m_grid.IsEditableCell(row, column))
        return flags;
    // A check box turns over in place; it never opens a text editor.
    return flags | (m_grid.IsCheckCell(row, column) ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

QWidget* CGridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                     const QModelIndex& index) const {
    if (!m_grid)
        return nullptr;
    const int row = index.row() + m_grid->FixedRows();
    const int column = index.column() + m_grid->FixedColumns();
    CGridCell* cell = m_grid->Cell(row, column);
    if (!cell)
        return nullptr;
    QWidget* editor = nullptr;
    if (auto* combo = dynamic_cast<CGridCellCombo*>(cell)) {
        auto* box = new QComboBox(parent);
        // Everything but CBS_DROPDOWNLIST can be typed into. The mask leaves only the bits that
        // tell the kinds of combo box apart.
        box->setEditable((combo->GetStyle() & CBS_TYPEMASK) != CBS_DROPDOWNLIST);
        if (box->isEditable()) {
            // Typed text must neither join the list of options nor be completed to one of them.
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setCompleter(nullptr);
        }
        for (const std::u16string& option : combo->GetOptions())
            box->addItem(ToQString(option));
        auto* self = const_cast<CGridDelegate*>(this);
        // The signal comes only from a choice by the user, so filling the box in setEditorData
        // does not end the edit. The text is committed before the box is closed.
        QObject::connect(box, &QComboBox::activated, self, [self, box] {
            Q_EMIT self->commitData(box);
            Q_EMIT self->closeEditor(box, QAbstractItemDelegate::NoHint);
        });
        editor = box;
    } else {
        CGridClass* grid = m_grid;
        // The cell is looked up for each character, because the program may replace it while the
        // editor is open. If there is none any more, the character is let through.
        auto* line = new CCellEdit(parent, [grid, row, column](WCHAR ch) {
            CGridCell* now = grid->Cell(row, column);
            return !now || now->FilterEditChar(ch) != FALSE;
        });
        line->setFrame(false);
        // A limit of 0 means none was set, so the general maximum of 32767 applies.
        line->setMaxLength(cell->GetEditLimit() > 0 ? cell->GetEditLimit() : kLargestEdit);
        editor = line;
    }
    m_grid->EditorOpened(editor);
    return editor;
}

void CGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    const QString text = index.data(Qt::EditRole).toString();
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        const int found = box->findText(text, Qt::MatchExactly);
        // A text that is not among the options is kept as free text where the box allows typing.
        // In a plain list no entry is chosen.
        if (found >= 0)
            box->setCurrentIndex(found);
        else if (box->isEditable())
            box->setEditText(text);
        else
            box->setCurrentIndex(-1);
        return;
    }
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(text);
        // With everything selected, the first key typed replaces the old text.
        line->selectAll();
    }
}

void CGridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
        text = box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor))
        text = line->text();
    else
        return;
    // The model is bypassed: EndEdit writes the cell itself, since the text still has to be
    // checked and may be refused.
    if (m_grid)
        m_grid->EndEdit(index.row() + m_grid->FixedRows(), index.column() + m_grid->FixedColumns(), text);
}

bool CGridDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                const QModelIndex& index) {
    if (!m_grid || !index.isValid())
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    const int row = index.row() + m_grid->FixedRows();
    const int column = index.column() + m_grid->FixedColumns();
    // Only check-box cells are handled here; the rest keep the toolkit's behaviour.
    if (!m_grid->IsCheckCell(row, column))
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    switch (event->type()) {
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // The mark turns on release, and only if the button comes up inside the cell, so a press
        // can be taken back by moving away.
        if (mouse->button() == Qt::LeftButton && option.rect.contains(mouse->position().toPoint()))
            m_grid->ToggleCheck(row, column);
        return true;
    }
    case QEvent::MouseButtonDblClick:
        // Swallowed, so that a double click starts nothing else on a check-box cell.
        return true;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
        m_grid->ToggleCheck(row, column);
        return true;
    }
    default:
        return false;
    }
}

void CQtGridView::mousePressEvent(QMouseEvent* event) {
    if (!owner) {
        QTableView::mousePressEvent(event);
        return;
    }
    const QPoint at = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        const int row = rowAt(at.y());
        const int column = columnAt(at.x());
        const bool inTable = row >= 0 && column >= 0;
        // A press beside the cells is reported as row and column -1. The focus does not move on a
        // right press, since the toolkit never sees it.
        owner->RightClick(inTable ? row + owner->FixedRows() : -1,
                          inTable ? column + owner->FixedColumns() : -1);
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton) {
        QTableView::mousePressEvent(event);
        return;
    }
    const Qt::KeyboardModifiers keys = event->modifiers();
    const int mode = (keys & Qt::ControlModifier) ? 1 : (keys & Qt::ShiftModifier) ? 2 : 0;
    // Remembered because the press below moves the current index; it tells afterwards whether the
    // press hit the cell that already had the focus.
    const QModelIndex before = currentIndex();
    QPointer<CQtGridView> alive(this);
    // The base call moves the focus and thereby runs SelectForMove at once, so the mode has to be
    // set before it and reset after it.
    owner->BeginClick(mode);
    QTableView::mousePressEvent(event);
    // The parent was told of the new focus cell during the press and may have closed the grid.
    if (!alive || !owner)
        return;
    owner->EndClick();
    // A Ctrl press on the focus cell changes no index and so raises no signal; its mark is turned
    // over here instead.
    if (mode == 1 && before.isValid() && indexAt(at) == before)
        owner->ToggleSelectedAtFocus();
}

// A drag with the left button selects the run from the anchor; the focus stays where it began.
void CQtGridView::mouseMoveEvent(QMouseEvent* event) {
    if (!owner || !(event->buttons() & Qt::LeftButton)) {
        QTableView::mouseMoveEvent(event);
        return;
    }
    event->accept();
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid())
        owner->DragTo(index.row() + owner->FixedRows(), index.column() + owner->FixedColumns());
}

bool CGridClass::CRightClickFilter::eventFilter(QObject* watched, QEvent* event) {
    // Looks only at presses; a filter that returns false leaves the event to the heading.
    if (event->type() != QEvent::MouseButtonPress || !grid || !grid->m_view)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    const QPoint at = mouse->position().toPoint();
    QHeaderView* across = grid->m_view->horizontalHeader();
    QHeaderView* down = grid->m_view->verticalHeader();
    int row = -1;
    int column = -1;
    if (watched == down->viewport()) {
        // The heading counts from the first ordinary row. With one fixed row, section 0 is
        // reported as row 1, column 0.
        const int section = down->logicalIndexAt(at.y());
        if (section >= 0) {
            row = section + grid->FixedRows();
            column = 0;
        }
    } else if (watched == across->viewport()) {
        const int section = across->logicalIndexAt(at.x());
        if (section >= 0) {
            row = 0;
            column = section + grid->FixedColumns();
        }
    }
    // Also sent when no section was hit, with -1 for both. Returning true then keeps the press
    // from the heading itself.
    grid->RightClick(row, column);
    return true;
}

std::unique_ptr<CWindowClass> MakeGridClass() {
    return std::make_unique<CGridClass>();
}

// Template controls of the class "GridCtrl" are made with this class.
[[maybe_unused]] const bool g_registered = [] {
    RegisterWindowClass(u"GridCtrl", &MakeGridClass);
    return true;
}();

// Null when the window does not exist or is not a grid. The CGridCtrl methods below lean on this
// and then do nothing or return a neutral value such as 0, -1 or FALSE.
CGridClass* GridClassOf(const CWnd& wnd) {
    SNative* n = wnd.Native();
    return n ? dynamic_cast<CGridClass*>(n->cls.get()) : nullptr;
}

} // namespace
} // namespace NPlatform

using NPlatform::GridClassOf;

int CGridCtrl::GetRowCount() const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->Rows() : 0;
}

int CGridCtrl::GetColumnCount() const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->Columns() : 0;
}

int CGridCtrl::GetFixedRowCount() const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->FixedRows() : 0;
}

int CGridCtrl::GetFixedColumnCount() const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->FixedColumns() : 0;
}

BOOL CGridCtrl::SetRowCount(int rows) {
    auto* grid = GridClassOf(*this);
    return grid && grid->SetRows(rows) ? TRUE : FALSE;
}

BOOL CGridCtrl::SetColumnCount(int columns) {
    auto* grid = GridClassOf(*this);
    return grid && grid->SetColumns(columns) ? TRUE : FALSE;
}

BOOL CGridCtrl::SetFixedRowCount(int fixedRows) {
    auto* grid = GridClassOf(*this);
    return grid && grid->SetFixedRows(fixedRows) ? TRUE : FALSE;
}

BOOL CGridCtrl::SetFixedColumnCount(int fixedColumns) {
    auto* grid = GridClassOf(*this);
    return grid && grid->SetFixedColumns(fixedColumns) ? TRUE : FALSE;
}

int CGridCtrl::InsertRow(const WCHAR* heading, int row) {
    auto* grid = GridClassOf(*this);
    return grid ? grid->InsertRow(heading, row) : -1;
}

int CGridCtrl::InsertColumn(const WCHAR* heading, UINT format, int column) {
    auto* grid = GridClassOf(*this);
    return grid ? grid->InsertColumn(heading, format, column) : -1;
}

BOOL CGridCtrl::DeleteRow(int row) {
    auto* grid = GridClassOf(*this);
    return grid && grid->DeleteRow(row) ? TRUE : FALSE;
}

BOOL CGridCtrl::DeleteColumn(int column) {
    auto* grid = GridClassOf(*this);
    return grid && grid->DeleteColumn(column) ? TRUE : FALSE;
}

// SetRows with the number of headings removes the rows after them and keeps the columns and their
// heading cells.
BOOL CGridCtrl::DeleteNonFixedRows() {
    auto* grid = GridClassOf(*this);
    return grid && grid->SetRows(grid->FixedRows()) ? TRUE : FALSE;
}

BOOL CGridCtrl::DeleteAllItems() {
    auto* grid = GridClassOf(*this);
    if (!grid)
        return FALSE;
    grid->DeleteAll();
    return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->RowHeight(row) : -1;
}

BOOL CGridCtrl::SetRowHeight(int row, int height) {
    auto* grid = GridClassOf(*this);
    return grid && grid->SetRowHeight(row, height) ? TRUE : FALSE;
}

int CGridCtrl::GetColumnWidth(int column) const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->ColumnWidth(column) : -1;
}

BOOL CGridCtrl::SetColumnWidth(int column, int width) {
    auto* grid = GridClassOf(*this);
    return grid && grid->SetColumnWidth(column, width) ? TRUE : FALSE;
}

BOOL CGridCtrl::IsValid(int row, int column) const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->IsValid(row, column) ? TRUE : FALSE;
}

BOOL CGridCtrl::IsCellFixed(int row, int column) const {
    const auto* grid = GridClassOf(*this);
    // The range is tested first because IsFixed alone would take a negative position for a
    // heading.
    return grid && grid->IsValid(row, column) && grid->IsFixed(row, column) ? TRUE : FALSE;
}

BOOL CGridCtrl::IsCellEditable(int row, int column) const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->IsEditableCell(row, column) ? TRUE : FALSE;
}

// The grid keeps the cell. The pointer stays good while rows or columns are inserted, but ends
// when the cell is replaced or its row or column is removed.
CGridCell* CGridCtrl::GetCell(int row, int column) const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->Cell(row, column) : nullptr;
}

BOOL CGridCtrl::SetCell(int row, int column, std::unique_ptr<CGridCell> cell) {
    auto* grid = GridClassOf(*this);
    return grid && grid->PutCell(row, column, std::move(cell)) ? TRUE : FALSE;
}

// Meant for changing what later cells look like; those already in the grid keep their settings.
CGridCell* CGridCtrl::GetDefaultCell(BOOL fixedRow, BOOL fixedColumn) const {
    auto* grid = GridClassOf(*this);
    return grid ? grid->DefaultCell(fixedRow != FALSE, fixedColumn != FALSE) : nullptr;
}

std::u16string CGridCtrl::GetItemText(int row, int column) const {
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->GetText() : std::u16string();
}

BOOL CGridCtrl::SetItemText(int row, int column, const WCHAR* text) {
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    // A null text empties the cell.
    cell->SetText(text ? std::u16string_view(text) : std::u16string_view());
    RedrawCell(row, column);
    return TRUE;
}

// Includes the focus and heading bits, unlike GetState of the cell itself.
UINT CGridCtrl::GetItemState(int row, int column) const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->StateOf(row, column) : 0;
}

BOOL CGridCtrl::SetItemState(int row, int column, UINT state) {
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    // The bits that depend on focus and position are dropped. The rest replaces the old state as a
    // whole, so a caller who wants to add one bit has to pass the others along.
    cell->SetState(state & ~(GVIS_FOCUSED | GVIS_FIXED | GVIS_FIXEDROW | GVIS_FIXEDCOL));
    RedrawCell(row, column);
    return TRUE;
}

UINT CGridCtrl::GetItemFormat(int row, int column) const {
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->GetFormat() : 0;
}

BOOL CGridCtrl::SetItemFormat(int row, int column, UINT format) {
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->SetFormat(format);
    RedrawCell(row, column);
    return TRUE;
}

COLORREF CGridCtrl::GetItemBkColour(int row, int column) const {
    const CGridCell* cell = GetCell(row, column);
    // CLR_DEFAULT stands both for a cell without its own colour and for a position without a cell.
    return cell ? cell->GetBackClr() : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemBkColour(int row, int column, COLORREF colour) {
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->SetBackClr(colour);
    RedrawCell(row, column);
    return TRUE;
}

COLORREF CGridCtrl::GetItemFgColour(int row, int column) const {
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->GetTextClr() : CLR_DEFAULT;
}

BOOL CGridCtrl::SetItemFgColour(int row, int column, COLORREF colour) {
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    cell->SetTextClr(colour);
    RedrawCell(row, column);
    return TRUE;
}

LPARAM CGridCtrl::GetItemData(int row, int column) const {
    const CGridCell* cell = GetCell(row, column);
    return cell ? cell->GetData() : 0;
}

BOOL CGridCtrl::SetItemData(int row, int column, LPARAM data) {
    CGridCell* cell = GetCell(row, column);
    if (!cell)
        return FALSE;
    // No repaint follows, since the value is not part of what the grid draws.
    cell->SetData(data);
    return TRUE;
}

void CGridCtrl::SetModified(BOOL modified, int row, int column) {
    const auto apply = [modified](CGridCell& cell) {
        cell.SetState(modified ? cell.GetState() | GVIS_MODIFIED : cell.GetState() & ~GVIS_MODIFIED);
    };
    // Only -1 for both means the whole grid, headings included. A single -1 names no cell, so
    // nothing changes.
    if (row == -1 && column == -1) {
        for (int r = 0; r < GetRowCount(); ++r) {
            for (int c = 0; c < GetColumnCount(); ++c)
                apply(*GetCell(r, c));
        }
        return;
    }
    if (CGridCell* cell = GetCell(row, column))
        apply(*cell);
}

BOOL CGridCtrl::GetModified(int row, int column) const {
    // With -1 for both the search runs over the cells and stops at the first modified one. A
    // single -1 finds no cell and gives FALSE.
    if (row != -1 || column != -1) {
        const CGridCell* cell = GetCell(row, column);
        return cell && (cell->GetState() & GVIS_MODIFIED) ? TRUE : FALSE;
    }
    for (int r = 0; r < GetRowCount(); ++r) {
        for (int c = 0; c < GetColumnCount(); ++c) {
            if (GetCell(r, c)->GetState() & GVIS_MODIFIED)
                return TRUE;
        }
    }
    return FALSE;
}

std::vector<int> CGridCtrl::GetSelectedRows(int column) const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->SelectedRows(column) : std::vector<int>();
}

void CGridCtrl::SetSelectedRange(int column, int firstRow, int lastRow) {
    if (auto* grid = GridClassOf(*this)) {
        grid->SelectRange(column, firstRow, lastRow);
        // SelectRange only sets the marks; this asks for the repaint. With -1 for both, neither
        // the corner nor the heading data is refreshed.
        grid->Redraw(-1, -1);
    }
}

void CGridCtrl::ClearSelection() {
    if (auto* grid = GridClassOf(*this))
        grid->ClearSelected();
}

CCellID CGridCtrl::GetFocusCell() const {
    const auto* grid = GridClassOf(*this);
    return grid ? grid->FocusCell() : CCellID();
}

// Returns the cell that had the focus before the call.
CCellID CGridCtrl::SetFocusCell(int row, int column) {
    auto* grid = GridClassOf(*this);
    return grid ? grid->SetFocus(row, column) : CCellID();
}

void CGridCtrl::EnsureVisible(int row, int column) {
    if (auto* grid = GridClassOf(*this))
        grid->EnsureVisible(row, column);
}

BOOL CGridCtrl::RedrawCell(int row, int column) {
    auto* grid = GridClassOf(*this);
    if (!grid || !grid->IsValid(row, column))
        return FALSE;
    grid->Redraw(row, column);
    return TRUE;
}

BOOL CGridCtrl::RedrawRow(int row) {
    auto* grid = GridClassOf(*this);
    if (!grid || !grid->IsRow(row))
        return FALSE;
    // Row 0 is passed with column 0 so that the corner cell is refreshed too; for other rows -1
    // leaves the column open.
    grid->Redraw(row, row == 0 ? 0 : -1);
    return TRUE;
}

BOOL CGridCtrl::RedrawColumn(int column) {
    auto* grid = GridClassOf(*this);
    if (!grid || !grid->IsColumn(column))
        return FALSE;
    // As in RedrawRow, column 0 brings the corner along.
    grid->Redraw(column == 0 ? 0 : -1, column);
    return TRUE;
}

BOOL CGridCtrl::GetCellRect(int row, int column, RECT* rect) const {
    const auto* grid = GridClassOf(*this);
    return grid && rect ? grid->CellRect(row, column, *rect) : FALSE;
}

void CGridCtrl::SetEditable(BOOL editable) {
    if (auto* grid = GridClassOf(*this))
        grid->m_editable = editable != FALSE;
}

BOOL CGridCtrl::IsEditable() const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->m_editable ? TRUE : FALSE;
}

void CGridCtrl::EnableSelection(BOOL enable) {
    // Turning this off stops new marks from being set by clicks and drags; the focus can still
    // move.
    if (auto* grid = GridClassOf(*this))
        grid->m_selectable = enable != FALSE;
}

BOOL CGridCtrl::IsSelectable() const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->m_selectable ? TRUE : FALSE;
}

void CGridCtrl::SetListMode(BOOL enable) {
    if (auto* grid = GridClassOf(*this))
        grid->m_listMode = enable != FALSE;
}

BOOL CGridCtrl::GetListMode() const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->m_listMode ? TRUE : FALSE;
}

void CGridCtrl::SetRowResize(BOOL resize) {
    if (auto* grid = GridClassOf(*this)) {
        grid->m_rowResize = resize != FALSE;
        // The header widget holds the switch in its resize mode, so the stored flag has to be
        // passed on.
        grid->ApplySwitches();
    }
}

BOOL CGridCtrl::GetRowResize() const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->m_rowResize ? TRUE : FALSE;
}

void CGridCtrl::SetColumnResize(BOOL resize) {
    if (auto* grid = GridClassOf(*this)) {
        grid->m_columnResize = resize != FALSE;
        grid->ApplySwitches();
    }
}

BOOL CGridCtrl::GetColumnResize() const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->m_columnResize ? TRUE : FALSE;
}

// Commits the text of an open editor, so the checks and notifications of EndEdit run before this
// returns.
void CGridCtrl::EndEditing() {
    if (auto* grid = GridClassOf(*this))
        grid->FinishEditing();
}

BOOL CGridCtrl::IsEditing() const {
    const auto* grid = GridClassOf(*this);
    return grid && grid->IsEditing() ? TRUE : FALSE;
}

// EndEdit asks here before it notifies the parent. The answer comes from the cell; a position
// without a cell accepts the text.
BOOL CGridCtrl::ValidateEdit(int row, int column, const WCHAR* text) {
    CGridCell* cell = GetCell(row, column);
    return cell ? cell->ValidateEdit(text) : TRUE;
}
