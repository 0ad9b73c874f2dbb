/*
 * Implements a report-style list view on top of Qt's tree widget, driven by window messages. A
 * CListCtrl method packs its arguments into an LVM_* message; CListCtrlClass::DefProc unpacks it
 * and works on the tree, whose top-level rows are the items. The header object skips the messages
 * and calls the same class object directly through CHeaderCtrl::SImpl. What Qt does not keep, such
 * as column formats and the sort mark, lives in m_columns and its neighbours, which must stay in
 * step with the tree's columns. In the other direction, Qt's selection, header and mouse events
 * become WM_NOTIFY structures, and a receiver may close the window, so code that runs after a
 * notification checks that the window is still alive.
 */
#include "platform/controls/ListCtrl.h"

#include "platform/controls/ControlNotify.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>
#include <vector>

// What the header of a list view reaches through its window class.
struct CHeaderCtrl::SImpl {
    virtual ~SImpl() = default;
    // The number of columns the program inserted, which can be 0 although the tree itself keeps
    // one.
    virtual int HeaderCount() const = 0;
    virtual BOOL GetHeaderItem(int index, HDITEM& item) const = 0;
    virtual BOOL SetHeaderItem(int index, const HDITEM& item) = 0;
    // Answers FALSE and leaves rect alone for a bad index or while the header is hidden.
    virtual BOOL HeaderRect(int index, RECT& rect) const = 0;
    virtual void RepaintHeader() = 0;
    virtual DWORD HeaderStyle() const = 0;
    virtual void SetHeaderStyle(DWORD style) = 0;
};

namespace NPlatform {
namespace {

// The item data of the program (LVIF_PARAM), held in column 0 of each row as a 64-bit integer.
constexpr int kDataRole = Qt::UserRole;
// The grid lines' colour, a light grey.
constexpr int kGridLineRed = 208;
constexpr int kGridLineGreen = 208;
constexpr int kGridLineBlue = 208;
// Above and below a row's text, where no row tells its height.
constexpr int kGridRowPadding = 2;
// The state an item had when LVN_ITEMCHANGED last reported it.
constexpr int kReportedRole = Qt::UserRole + 1;
// Set on a greyed item (LVIS_CUT).
constexpr int kCutRole = Qt::UserRole + 2;

// What a column needs beyond the width and heading that the tree holds. The entry at position i of
// m_columns belongs to tree column i.
struct SColumn {
    // HDF_* bits. The LVCFMT_* alignments have the same values (left 0, right 1, centre 2), so
    // alignment passes between the two sets without translation.
    int format = HDF_LEFT | HDF_STRING;
    LPARAM headerData = 0;
    // Stored and given back through LVCF_SUBITEM. Item texts are looked up by column position, not
    // by this number.
    int subItem = 0;
};

// Takes HDF_* and LVCFMT_* formats alike. Bits above the alignment, such as the sort marks, are
// masked off first, and the leftover value 3 counts as left.
Qt::Alignment AlignmentOf(int format) {
    switch (format & HDF_JUSTIFYMASK) {
    case HDF_RIGHT:
        return Qt::AlignRight | Qt::AlignVCenter;
    case HDF_CENTER:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// RECT's right and bottom lie one past the last pixel, while QRect::right() is the last pixel
// itself, so the edges are computed from the size. A QRect with left 10 and width 5 gives right
// 15, where QRect::right() would say 14.
RECT ToRect(const QRect& r) {
    return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Copies as much as fits and ends it with a null. With room 4, "Hello" becomes "Hel" and the null.
// A null buffer or a room of 0 or less leaves the caller's memory untouched, which also keeps room
// - 1 from wrapping round.
void CopyOut(const QString& text, WCHAR* buffer, int room) {
    if (!buffer || room <= 0)
        return;
    const std::u16string copy = FromQString(text);
    const std::size_t count = std::min<std::size_t>(copy.size(), static_cast<std::size_t>(room) - 1);
    std::copy_n(copy.begin(), count, buffer);
    buffer[count] = u'\0';
}

class CListCtrlClass;

// The list's widget: clicks in its viewport become NM_CLICK, NM_RCLICK and NM_DBLCLK after the
// toolkit handled them.
class CQtListView : public TNativeWidget<QTreeWidget> {
public:
    using TNativeWidget<QTreeWidget>::TNativeWidget;
    // The class object that receives the clicks. It sets this in CreateWidgets and clears it in
    // its destructor, because the widget can outlive it.
    CListCtrlClass* owner = nullptr;
    // LVS_EX_GRIDLINES: lines between the columns and between the rows, also below the last row.
    bool gridLines = false;

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PaintGridLines();
};

// The behaviour behind one list view window: answers its messages, backs its header object and
// turns Qt's signals into notifications. Item and column indexes are the tree's own row and column
// numbers, which holds because Qt's sorting and column dragging are switched off.
class CListCtrlClass : public CWindowClass, public CHeaderCtrl::SImpl {
public:
    CListCtrlClass() : m_header(*this) {}

    // When the widget went first, the QPointer is already null. Otherwise the widget must forget
    // this object, or its next click would call into freed memory.
    ~CListCtrlClass() override {
        if (m_view)
            m_view->owner = nullptr;
    }

    // Sets the tree up as a flat list: no expanding, no editing, whole rows selected. The last
    // column is not stretched, so that a column's width stays what the program set.
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* view = new CQtListView(parentWidget);
        view->owner = this;
        view->setFocusPolicy(Qt::StrongFocus);
        view->setRootIsDecorated(false);
        view->setItemsExpandable(false);
        view->setUniformRowHeights(true);
        view->setAllColumnsShowFocus(true);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setEditTriggers(QAbstractItemView::NoEditTriggers);
        view->setSortingEnabled(false);
        view->setColumnCount(1);
        view->header()->setStretchLastSection(false);
        view->header()->setSectionsMovable(false);
        view->header()->setSortIndicatorShown(false);
        view->headerItem()->setText(0, QString());
        // m_guard is the context object of the connections: when it is destroyed together with
        // this object, Qt cuts them, so the lambdas cannot run with a dangling this.
        QObject::connect(view->header(), &QHeaderView::sectionClicked, &m_guard,
                         [this](int section) { OnColumnClicked(section); });
        // Selection and current item are announced by separate signals, and one click can raise
        // both. ReportStates compares with the state last reported, so the second signal does not
        // repeat what the first one already sent.
        QObject::connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, &m_guard,
                         [this] { ReportStates(); });
        QObject::connect(view->selectionModel(), &QItemSelectionModel::currentChanged, &m_guard,
                         [this] { ReportStates(); });
        m_view = view;
        n.outer = n.client = view;
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        // Going through the signed INT_PTR keeps -1 intact, which LVM_SETITEMSTATE and
        // LVM_GETNEXTITEM give a meaning of their own. Messages whose wParam is not an index, such
        // as LVM_SORTITEMS, ignore this value.
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (msg) {
        case LVM_INSERTCOLUMN:
            return InsertColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_DELETECOLUMN:
            return DeleteColumn(index);
        case LVM_GETCOLUMN:
            return GetColumn(index, reinterpret_cast<LVCOLUMN*>(lParam));
        case LVM_SETCOLUMN:
            return SetColumn(index, reinterpret_cast<const LVCOLUMN*>(lParam));
        case LVM_GETCOLUMNWIDTH:
            return IsColumn(index) ? m_view->columnWidth(index) : 0;
        case LVM_SETCOLUMNWIDTH:
            return SetColumnWidth(index, static_cast<int>(lParam));
        // The address of a member: the caller does not own it, and it is valid only as long as
        // this object lives.
        case LVM_GETHEADER:
            return reinterpret_cast<LRESULT>(&m_header);
        case LVM_GETITEMCOUNT:
            return Count();
        case LVM_INSERTITEM:
            return InsertItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_GETITEM:
            return GetItem(reinterpret_cast<LVITEM*>(lParam));
        case LVM_SETITEM:
            return SetItem(reinterpret_cast<const LVITEM*>(lParam));
        case LVM_GETITEMTEXT:
            return GetItemText(index, reinterpret_cast<LVITEM*>(lParam));
        case LVM_SETITEMTEXT:
            return SetItemText(index, reinterpret_cast<const LVITEM*>(lParam));
        case LVM_DELETEITEM:
            return DeleteItem(index);
        case LVM_DELETEALLITEMS:
            return DeleteAllItems();
        case LVM_SETITEMSTATE:
            return SetItemState(index, reinterpret_cast<const LVITEM*>(lParam));
        // Includes LVIS_CUT, which StateOf leaves out. A bad index answers 0, the same as an item
        // with none of the asked states.
        case LVM_GETITEMSTATE:
            return IsItem(index) ? static_cast<LRESULT>(FullStateOf(index) & static_cast<UINT>(lParam)) : 0;
        case LVM_GETNEXTITEM:
            return NextItem(index, static_cast<int>(lParam));
        case LVM_GETSELECTEDCOUNT:
            return static_cast<LRESULT>(m_view->selectionModel()->selectedRows().size());
        case LVM_ENSUREVISIBLE:
            if (!IsItem(index))
                return FALSE;
            m_view->scrollToItem(m_view->topLevelItem(index));
            return TRUE;
        case LVM_GETITEMRECT:
            return GetItemRect(index, reinterpret_cast<RECT*>(lParam));
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD old = m_extended;
            const auto mask = static_cast<DWORD>(wParam);
            const auto style = static_cast<DWORD>(lParam);
            // A mask limits the change to its bits, while mask 0 replaces the whole style. With
            // 0x21 set, mask 0x01 and style 0 leave 0x20; mask 0 and style 0x01 leave 0x01.
            m_extended = mask ? (m_extended & ~mask) | (style & mask) : style;
            if (m_view->gridLines != ((m_extended & LVS_EX_GRIDLINES) != 0)) {
                m_view->gridLines = (m_extended & LVS_EX_GRIDLINES) != 0;
                m_view->viewport()->update();
            }
            return static_cast<LRESULT>(old);
        }
        case LVM_GETEXTENDEDLISTVIEWSTYLE:
            return static_cast<LRESULT>(m_extended);
        case LVM_SORTITEMS:
            return SortItems(reinterpret_cast<PFNLVCOMPARE>(lParam), static_cast<LPARAM>(wParam));
        case LVM_SETSELECTEDCOLUMN:
            m_selectedColumn = index;
            return 0;
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    // Reads the new style from n.style and brings selection mode and header into line with it.
    void ApplyStyle(SNative& n, DWORD oldStyle) override {
        CWindowClass::ApplyStyle(n, oldStyle);
        const auto mode = (n.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                    : QAbstractItemView::ExtendedSelection;
        if (m_view->selectionMode() != mode) {
            // Selection changes caused by switching the mode are not reported as LVN_ITEMCHANGED.
            // StoreStates then makes the present states the reported ones, so that they do not
            // surface with the next real change either.
            const CQuiet quiet(*this);
            m_view->setSelectionMode(mode);
            StoreStates();
        }
        m_view->setHeaderHidden((n.style & LVS_NOCOLUMNHEADER) != 0);
        m_view->header()->setSectionsClickable((n.style & LVS_NOSORTHEADER) == 0);
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CListCtrl>(); }

    // The header.
    int HeaderCount() const override { return static_cast<int>(m_columns.size()); }

    // Fills the fields named in item.mask and leaves the others as the caller had them.
    BOOL GetHeaderItem(int index, HDITEM& item) const override {
        if (!IsColumn(index))
            return FALSE;
        const SColumn& column = m_columns[static_cast<std::size_t>(index)];
        if (item.mask & HDI_WIDTH)
            item.cxy = m_view->columnWidth(index);
        if (item.mask & HDI_TEXT)
            CopyOut(m_view->headerItem()->text(index), item.pszText, item.cchTextMax);
        if (item.mask & HDI_FORMAT)
            item.fmt = column.format;
        if (item.mask & HDI_LPARAM)
            item.lParam = column.headerData;
        return TRUE;
    }

    // Changes the fields named in item.mask. A null text leaves the heading as it is, and a
    // negative width becomes 0.
    BOOL SetHeaderItem(int index, const HDITEM& item) override {
        if (!IsColumn(index))
            return FALSE;
        SColumn& column = m_columns[static_cast<std::size_t>(index)];
        if (item.mask & HDI_WIDTH)
            m_view->setColumnWidth(index, std::max(0, item.cxy));
        if ((item.mask & HDI_TEXT) && item.pszText)
            m_view->headerItem()->setText(index, ToQString(item.pszText));
        if (item.mask & HDI_LPARAM)
            column.headerData = item.lParam;
        if (item.mask & HDI_FORMAT) {
            const bool marks = (item.fmt & (HDF_SORTUP | HDF_SORTDOWN)) != 0;
            // The format is replaced as a whole, unlike in SetColumn. A caller that wants to add a
            // sort mark reads the format first, sets the bit and writes it back, or the alignment
            // is lost.
            column.format = item.fmt;
            // Remembered as the latest marked column, so ApplyMarks prefers it over others whose
            // format still has a mark.
            if (marks)
                m_markColumn = index;
            ApplyAlignment(index);
            ApplyMarks();
        }
        return TRUE;
    }

    BOOL HeaderRect(int index, RECT& rect) const override {
        if (!IsColumn(index) || m_view->isHeaderHidden())
            return FALSE;
        const QHeaderView* header = m_view->header();
        const QPoint origin = header->geometry().topLeft();
        // The section position already takes horizontal scrolling into account and can be
        // negative. With the header at x = 1 and the list scrolled by 30, the first column starts
        // at 1 - 30 = -29 in client coordinates.
        const QRect r(origin.x() + header->sectionViewportPosition(index), origin.y(),
                      header->sectionSize(index), header->height());
        rect = ToRect(r);
        return TRUE;
    }

    void RepaintHeader() override { m_view->header()->viewport()->update(); }

    DWORD HeaderStyle() const override { return m_headerStyle; }

    // HDS_NOSIZING: the user cannot drag a heading's edge; the program still sets the widths.
    void SetHeaderStyle(DWORD style) override {
        // Kept in full, so HeaderStyle gives back bits that have no effect here too.
        m_headerStyle = style;
        m_view->header()->setSectionResizeMode((style & HDS_NOSIZING) ? QHeaderView::Fixed
                                                                      : QHeaderView::Interactive);
    }

    // A click in the list (after the toolkit moved the selection): NM_CLICK, NM_RCLICK, NM_DBLCLK.
    void OnViewportMouse(const QMouseEvent& mouse) {
        UINT code = 0;
        // Clicks are reported on release. A left double click therefore sends NM_CLICK, NM_DBLCLK
        // and, for the second release, NM_CLICK again. Other buttons leave code at 0 and send
        // nothing.
        if (mouse.type() == QEvent::MouseButtonRelease)
            code = mouse.button() == Qt::LeftButton    ? NM_CLICK
                   : mouse.button() == Qt::RightButton ? NM_RCLICK
                                                       : 0;
        else if (mouse.type() == QEvent::MouseButtonDblClick && mouse.button() == Qt::LeftButton)
            code = NM_DBLCLK;
        if (code == 0)
            return;
        const QPoint pos = mouse.position().toPoint();
        const QModelIndex hit = m_view->indexAt(pos);
        NMITEMACTIVATE info;
        // Below the last row or right of the last column there is no valid index, and the receiver
        // gets item -1 with subitem 0.
        info.iItem = hit.isValid() ? hit.row() : -1;
        info.iSubItem = hit.isValid() ? hit.column() : 0;
        // The mouse position is relative to the viewport, which sits below the header and inside
        // the frame. With the viewport at (1, 24), a click at (10, 5) is reported as (11, 29).
        const QPoint client = pos + m_view->viewport()->geometry().topLeft();
        info.ptAction = POINT{client.x(), client.y()};
        if (mouse.modifiers() & Qt::ShiftModifier)
            info.uKeyFlags |= 0x0004;
        if (mouse.modifiers() & Qt::ControlModifier)
            info.uKeyFlags |= 0x0001;
        bool alive = false;
        // The receiver may destroy the window during this call, so no member is touched after it.
        NotifyStructure(m_view, info.hdr, code, alive);
    }

private:
    // While one of these is in scope, ReportStates sends nothing. It counts instead of setting a
    // flag, so nested scopes work and the inner one does not end the silence of the outer. Changes
    // made to remaining items have to be followed by StoreStates inside the scope, or the next
    // ReportStates reports them late.
    class CQuiet {
    public:
        explicit CQuiet(CListCtrlClass& owner) : m_owner(owner) { ++m_owner.m_quiet; }
        ~CQuiet() { --m_owner.m_quiet; }
        CQuiet(const CQuiet&) = delete;
        CQuiet& operator=(const CQuiet&) = delete;

    private:
        CListCtrlClass& m_owner;
    };

    int Count() const { return m_view->topLevelItemCount(); }
    bool IsItem(int index) const { return index >= 0 && index < Count(); }
    // Checked against m_columns: with no columns inserted, index 0 is bad even though the tree has
    // a column 0.
    bool IsColumn(int index) const { return index >= 0 && index < static_cast<int>(m_columns.size()); }
    // Null for a bad index. The callers use the result without a test, so they check IsItem or
    // loop below Count() first.
    QTreeWidgetItem* Item(int index) const { return m_view->topLevelItem(index); }

    // The states LVN_ITEMCHANGED reports.
    UINT StateOf(int index) const {
        QTreeWidgetItem* item = Item(index);
        UINT state = 0;
        if (item->isSelected())
            state |= LVIS_SELECTED;
        // The focus is the tree's current item, so at most one row has LVIS_FOCUSED, and it need
        // not be selected.
        if (m_view->currentItem() == item)
            state |= LVIS_FOCUSED;
        return state;
    }

    // Adds the greyed state. Because StateOf does not contain it, greying an item sends no
    // LVN_ITEMCHANGED.
    UINT FullStateOf(int index) const {
        return StateOf(index) | (Item(index)->data(0, kCutRole).toBool() ? LVIS_CUT : 0);
    }

    // Every column of the item takes the disabled text colour, whether it holds a text yet or not.
    void ApplyCut(QTreeWidgetItem* item, bool cut) {
        item->setData(0, kCutRole, cut);
        // An empty QVariant removes the row's own colour, and the normal text colour of the
        // palette applies again.
        const QVariant colour =
            cut ? QVariant(m_view->palette().color(QPalette::Disabled, QPalette::Text)) : QVariant();
        for (int column = 0; column < m_view->columnCount(); ++column)
            item->setData(column, Qt::ForegroundRole, colour);
    }

    // The toolkit's tree keeps at least one column; it shows none while the list has none.
    void ApplyColumnCount() {
        // Reads the count from m_columns, so callers insert or erase there first. Three columns
        // give 3, none gives 1, whose heading is then blanked.
        m_view->setColumnCount(std::max<int>(1, static_cast<int>(m_columns.size())));
        if (m_columns.empty())
            m_view->headerItem()->setText(0, QString());
    }

    // Brings heading and existing rows to the alignment stored for the column. Rows added later
    // get theirs in InsertItem.
    void ApplyAlignment(int column) {
        const Qt::Alignment alignment = AlignmentOf(m_columns[static_cast<std::size_t>(column)].format);
        m_view->headerItem()->setTextAlignment(column, alignment);
        for (int i = 0; i < Count(); ++i)
            Item(i)->setTextAlignment(column, alignment);
    }

    // One column shows the sort mark: the last one given a mark that still has it.
    void ApplyMarks() {
        // Takes m_markColumn while its format still has a mark, otherwise the first column from
        // the left that has one. If columns 0 and 2 are marked and 2 was last, 2 shows it; once 2
        // loses its mark, column 0 shows it.
        int marked = -1;
        if (IsColumn(m_markColumn) &&
            (m_columns[static_cast<std::size_t>(m_markColumn)].format & (HDF_SORTUP | HDF_SORTDOWN)))
            marked = m_markColumn;
        for (int i = 0; marked < 0 && i < static_cast<int>(m_columns.size()); ++i) {
            if (m_columns[static_cast<std::size_t>(i)].format & (HDF_SORTUP | HDF_SORTDOWN))
                marked = i;
        }
        QHeaderView* header = m_view->header();
        // Moving the mark is display only, so the header's signals are held back meanwhile. The
        // rows change order through SortItems, not through the mark.
        const QSignalBlocker block(header);
        if (marked < 0) {
            header->setSortIndicatorShown(false);
            return;
        }
        // The toolkit draws the mark of descending order pointing up.
        const bool up = (m_columns[static_cast<std::size_t>(marked)].format & HDF_SORTUP) != 0;
        // A format with both marks set counts as HDF_SORTUP.
        header->setSortIndicator(marked, up ? Qt::DescendingOrder : Qt::AscendingOrder);
        header->setSortIndicatorShown(true);
    }

    // Answers the position the column really got, or -1 on a null info or a negative position.
    // Texts, widths, alignments and the mark's position are shifted by hand to make room.
    LRESULT InsertColumn(int at, const LVCOLUMN* info) {
        if (!info || at < 0)
            return -1;
        const int count = static_cast<int>(m_columns.size());
        // A position past the end appends: with 3 columns, 10 becomes 3.
        at = std::min(at, count);
        SColumn column;
        // Only the alignment is taken from the caller; a new column starts without a sort mark.
        if (info->mask & LVCF_FMT)
            column.format = HDF_STRING | (info->fmt & LVCFMT_JUSTIFYMASK);
        column.subItem = (info->mask & LVCF_SUBITEM) ? info->iSubItem : at;
        // The old widths are saved before the tree grows, then given to the columns one place to
        // the right. With widths 50, 80 and 120 and a new column at 1, columns 2 and 3 get 80 and
        // 120.
        std::vector<int> widths;
        for (int c = 0; c < count; ++c)
            widths.push_back(m_view->columnWidth(c));
        // Has to come before ApplyColumnCount, which takes the new count from m_columns.
        m_columns.insert(m_columns.begin() + at, column);
        ApplyColumnCount();
        for (int c = at; c < count; ++c)
            m_view->setColumnWidth(c + 1, widths[static_cast<std::size_t>(c)]);
        // The toolkit adds columns at the end: the texts right of the new one move over.
        QTreeWidgetItem* header = m_view->headerItem();
        // Row -1 stands for the heading row, so headings and item texts move in the same loop.
        for (int row = -1; row < Count(); ++row) {
            QTreeWidgetItem* item = row < 0 ? header : Item(row);
            // Runs from right to left so that no text is overwritten before it was copied. With 3
            // columns and a new one at 1, column 3 takes the text of 2, then 2 takes that of 1.
            for (int c = count; c > at; --c)
                item->setText(c, item->text(c - 1));
            item->setText(at, QString());
        }
        header->setText(at, (info->mask & LVCF_TEXT) && info->pszText ? ToQString(info->pszText) : QString());
        // Alignment belongs to the tree's column position and does not move with the texts, so it
        // is set again for the new column and those to its right.
        for (int c = at; c <= count; ++c)
            ApplyAlignment(c);
        // Without a usable width the column is fitted to its contents, which is why the heading is
        // set beforehand.
        if ((info->mask & LVCF_WIDTH) && info->cx >= 0)
            m_view->setColumnWidth(at, info->cx);
        else
            m_view->resizeColumnToContents(at);
        // The marked column itself moved right: a mark at 2 becomes 3 when a column is inserted at
        // 1. The value -1 (none) stays, since at is not negative here.
        if (m_markColumn >= at)
            ++m_markColumn;
        ApplyMarks();
        return at;
    }

    // The reverse of InsertColumn: texts move one place left, and the tree then drops its last
    // column.
    LRESULT DeleteColumn(int at) {
        if (!IsColumn(at))
            return FALSE;
        const int count = static_cast<int>(m_columns.size());
        QTreeWidgetItem* header = m_view->headerItem();
        for (int row = -1; row < Count(); ++row) {
            QTreeWidgetItem* item = row < 0 ? header : Item(row);
            // Runs from left to right, again so that each text is copied before it is overwritten.
            for (int c = at; c + 1 < count; ++c)
                item->setText(c, item->text(c + 1));
        }
        // Saved while the tree still has its old columns and without the one being removed: 50, 80
        // and 120 with column 1 deleted leave 50 and 120.
        std::vector<int> widths;
        for (int c = 0; c < count; ++c) {
            if (c != at)
                widths.push_back(m_view->columnWidth(c));
        }
        m_columns.erase(m_columns.begin() + at);
        ApplyColumnCount();
        for (int c = 0; c < static_cast<int>(m_columns.size()); ++c) {
            m_view->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
            ApplyAlignment(c);
        }
        // If the marked column goes, no column is preferred any more, and ApplyMarks looks for
        // another one with a mark. A marked column further right moves down by one.
        if (m_markColumn == at)
            m_markColumn = -1;
        else if (m_markColumn > at)
            --m_markColumn;
        ApplyMarks();
        return TRUE;
    }

    LRESULT GetColumn(int at, LVCOLUMN* info) const {
        if (!info || !IsColumn(at))
            return FALSE;
        const SColumn& column = m_columns[static_cast<std::size_t>(at)];
        if (info->mask & LVCF_FMT)
            info->fmt = column.format & LVCFMT_JUSTIFYMASK;
        if (info->mask & LVCF_WIDTH)
            info->cx = m_view->columnWidth(at);
        if (info->mask & LVCF_TEXT)
            CopyOut(m_view->headerItem()->text(at), info->pszText, info->cchTextMax);
        if (info->mask & LVCF_SUBITEM)
            info->iSubItem = column.subItem;
        return TRUE;
    }

    LRESULT SetColumn(int at, const LVCOLUMN* info) {
        if (!info || !IsColumn(at))
            return FALSE;
        SColumn& column = m_columns[static_cast<std::size_t>(at)];
        if (info->mask & LVCF_FMT) {
            // Only the alignment bits change, so a sort mark set through the header survives:
            // 0x4400 (text, sort up) with LVCFMT_RIGHT becomes 0x4401.
            column.format = (column.format & ~LVCFMT_JUSTIFYMASK) | (info->fmt & LVCFMT_JUSTIFYMASK);
            ApplyAlignment(at);
        }
        if ((info->mask & LVCF_WIDTH) && info->cx >= 0)
            m_view->setColumnWidth(at, info->cx);
        if ((info->mask & LVCF_TEXT) && info->pszText)
            m_view->headerItem()->setText(at, ToQString(info->pszText));
        if (info->mask & LVCF_SUBITEM)
            column.subItem = info->iSubItem;
        return TRUE;
    }

    LRESULT SetColumnWidth(int at, int width) {
        if (!IsColumn(at))
            return FALSE;
        // The two special widths are -1 and -2, so they are tested before std::max, which would
        // turn them into 0. Other negative widths do become 0.
        if (width == LVSCW_AUTOSIZE || width == LVSCW_AUTOSIZE_USEHEADER)
            m_view->resizeColumnToContents(at);
        else
            m_view->setColumnWidth(at, std::max(0, width));
        return TRUE;
    }

    // Answers the row the item got, or -1. It creates whole rows, so a subitem other than 0 is
    // refused; texts of further columns are set afterwards. An index past the end appends.
    LRESULT InsertItem(const LVITEM* info) {
        if (!info || info->iItem < 0 || info->iSubItem != 0)
            return -1;
        const int at = std::min(info->iItem, Count());
        auto* item = new QTreeWidgetItem;
        item->setData(0, kDataRole,
                      QVariant::fromValue<qlonglong>((info->mask & LVIF_PARAM) ? info->lParam : 0));
        // Starts as neither selected nor focused, so a state given to the item later differs from
        // this and is reported.
        item->setData(0, kReportedRole, 0u);
        if ((info->mask & LVIF_TEXT) && info->pszText)
            item->setText(0, ToQString(info->pszText));
        for (int c = 0; c < static_cast<int>(m_columns.size()); ++c)
            item->setTextAlignment(c, AlignmentOf(m_columns[static_cast<std::size_t>(c)].format));
        {
            // Signals raised by the insertion itself are muted. The tree owns the item from here
            // on.
            const CQuiet quiet(*this);
            m_view->insertTopLevelItem(at, item);
        }
        // Outside the quiet scope on purpose: selecting or focusing the new item is reported with
        // LVN_ITEMCHANGED.
        if (info->mask & LVIF_STATE)
            ApplyState(at, info->state, info->stateMask);
        return at;
    }

    LRESULT GetItem(LVITEM* info) const {
        if (!info || !IsItem(info->iItem))
            return FALSE;
        QTreeWidgetItem* item = Item(info->iItem);
        if (info->mask & LVIF_TEXT)
            CopyOut(item->text(info->iSubItem), info->pszText, info->cchTextMax);
        if (info->mask & LVIF_PARAM)
            info->lParam = static_cast<LPARAM>(item->data(0, kDataRole).toLongLong());
        if (info->mask & LVIF_STATE)
            info->state = StateOf(info->iItem) & info->stateMask;
        return TRUE;
    }

    LRESULT SetItem(const LVITEM* info) {
        if (!info || !IsItem(info->iItem))
            return FALSE;
        QTreeWidgetItem* item = Item(info->iItem);
        if ((info->mask & LVIF_TEXT) && info->pszText) {
            // A bad column fails the call before item data or state are touched.
            if (!IsSubItem(info->iSubItem))
                return FALSE;
            item->setText(info->iSubItem, ToQString(info->pszText));
        }
        if (info->mask & LVIF_PARAM)
            item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(info->lParam));
        // Comes last because it can send notifications; the text and data a receiver then reads
        // are already the new ones.
        if (info->mask & LVIF_STATE)
            ApplyState(info->iItem, info->state, info->stateMask);
        return TRUE;
    }

    // Subitem 0 is valid even without columns, as the tree keeps that one. With 3 columns, 0 to 2
    // are valid.
    bool IsSubItem(int subItem) const {
        return subItem == 0 || (subItem > 0 && subItem < static_cast<int>(m_columns.size()));
    }

    LRESULT GetItemText(int index, LVITEM* info) const {
        if (!info || !IsItem(index) || !IsSubItem(info->iSubItem))
            return 0;
        const QString text = Item(index)->text(info->iSubItem);
        CopyOut(text, info->pszText, info->cchTextMax);
        // The number of characters that fit, without the null. A text of 300 with room 256 answers
        // 255, and CListCtrl::GetItemText takes such a full buffer as the sign to try a larger
        // one.
        return std::min<LRESULT>(static_cast<LRESULT>(text.size()), std::max(0, info->cchTextMax - 1));
    }

    LRESULT SetItemText(int index, const LVITEM* info) {
        if (!info || !IsItem(index) || !IsSubItem(info->iSubItem))
            return FALSE;
        // A null text empties the cell, whereas SetItem leaves the text alone then.
        Item(index)->setText(info->iSubItem, info->pszText ? ToQString(info->pszText) : QString());
        return TRUE;
    }

    // Removing the focus item leaves no item focused, as the system's list does.
    LRESULT DeleteItem(int index) {
        if (!IsItem(index))
            return FALSE;
        const CQuiet quiet(*this);
        QTreeWidgetItem* item = Item(index);
        // Has to be asked before the item is deleted; afterwards the pointer no longer names
        // anything.
        const bool wasCurrent = m_view->currentItem() == item;
        delete m_view->takeTopLevelItem(index);
        // The tree may have made a neighbour current when the row went. An invalid index takes the
        // focus away, and NoUpdate leaves the selection as it is.
        if (wasCurrent)
            m_view->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        StoreStates();
        return TRUE;
    }

    // Nothing is left whose state could be stored, so unlike DeleteItem this needs no StoreStates.
    // The columns stay.
    LRESULT DeleteAllItems() {
        const CQuiet quiet(*this);
        m_view->clear();
        return TRUE;
    }

    // Changes the states whose bits are in mask and ignores the other bits of state. The index
    // must be valid. Selection and focus go through the selection model, whose signals lead to
    // ReportStates.
    void ApplyState(int index, UINT state, UINT mask) {
        QTreeWidgetItem* item = Item(index);
        if (mask & LVIS_CUT)
            ApplyCut(item, (state & LVIS_CUT) != 0);
        if (mask & LVIS_SELECTED) {
            const QItemSelectionModel::SelectionFlags flags =
                ((state & LVIS_SELECTED) ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                QItemSelectionModel::Rows;
            // The selection model does not know the view's single selection mode and would simply
            // add a second row, so the old selection is cleared in the same step.
            if ((state & LVIS_SELECTED) && m_view->selectionMode() == QAbstractItemView::SingleSelection)
                m_view->selectionModel()->select(m_view->indexFromItem(item),
                                                 QItemSelectionModel::ClearAndSelect |
                                                     QItemSelectionModel::Rows);
            else
                m_view->selectionModel()->select(m_view->indexFromItem(item), flags);
        }
        if (mask & LVIS_FOCUSED) {
            const QModelIndex target = (state & LVIS_FOCUSED) ? m_view->indexFromItem(item) : QModelIndex();
            // Taking the focus from an item that does not have it does nothing. Otherwise,
            // clearing LVIS_FOCUSED on item 5 would take the focus from item 2.
            if ((state & LVIS_FOCUSED) || m_view->currentItem() == item)
                m_view->selectionModel()->setCurrentIndex(target, QItemSelectionModel::NoUpdate);
        }
    }

    LRESULT SetItemState(int index, const LVITEM* info) {
        if (!info)
            return FALSE;
        if (index == -1) {
            // Count() is read anew in each round, since a receiver of the notifications sent by
            // ApplyState may add or delete items.
            for (int i = 0; i < Count(); ++i)
                ApplyState(i, info->state, info->stateMask);
            return TRUE;
        }
        if (!IsItem(index))
            return FALSE;
        ApplyState(index, info->state, info->stateMask);
        return TRUE;
    }

    // Searches after start, so -1 begins at the first item. With 1 and 4 selected, LVNI_SELECTED
    // answers 1 for start -1, 4 for 1, and -1 for 4. If several flags are given an item needs all
    // of them, and with LVNI_ALL the next item is taken.
    LRESULT NextItem(int start, int flags) const {
        for (int i = std::max(start + 1, 0); i < Count(); ++i) {
            const UINT state = StateOf(i);
            if ((flags & LVNI_SELECTED) && !(state & LVIS_SELECTED))
                continue;
            if ((flags & LVNI_FOCUSED) && !(state & LVIS_FOCUSED))
                continue;
            return i;
        }
        return -1;
    }

    LRESULT GetItemRect(int index, RECT* rect) const {
        if (!rect || !IsItem(index))
            return FALSE;
        // On entry left holds the LVIR_* code, so it is read before the rectangle is written over
        // it.
        const int code = rect->left;
        QTreeWidgetItem* item = Item(index);
        QRect r = m_view->visualItemRect(item);
        // The label is the cell of column 0; other codes get the row's rectangle. Both come in
        // viewport coordinates and are moved to client coordinates below.
        if (code == LVIR_LABEL)
            r = m_view->visualRect(m_view->indexFromItem(item, 0));
        *rect = ToRect(r.translated(m_view->viewport()->geometry().topLeft()));
        return TRUE;
    }

    // The order is worked out while every item is still in place (a compare function may read
    // the list); then the items move, keeping selection and focus.
    LRESULT SortItems(PFNLVCOMPARE compare, LPARAM sortData) {
        if (!compare)
            return FALSE;
        // Pairs each item with its data up front, so sorting moves these pairs and not the rows.
        std::vector<std::pair<QTreeWidgetItem*, LPARAM>> order;
        for (int i = 0; i < Count(); ++i)
            order.emplace_back(Item(i), static_cast<LPARAM>(Item(i)->data(0, kDataRole).toLongLong()));
        // The sort is stable: items for which compare answers 0 keep their present order, so
        // sorting by one column and then by another leaves ties in the first order.
        std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
            return compare(a.second, b.second, sortData) < 0;
        });
        // The compare function is the program's code and may have closed the window, so the widget
        // is checked before it is used again.
        if (!LiveNative(m_view))
            return FALSE;
        const CQuiet quiet(*this);
        // Focus and selection are remembered as item pointers. Rows lose both when they leave the
        // tree, but takeTopLevelItem does not delete them, so the pointers stay good.
        QTreeWidgetItem* current = m_view->currentItem();
        const QList<QTreeWidgetItem*> selected = m_view->selectedItems();
        while (Count() > 0)
            m_view->takeTopLevelItem(0);
        QList<QTreeWidgetItem*> sorted;
        for (const auto& entry : order)
            sorted.append(entry.first);
        m_view->insertTopLevelItems(0, sorted);
        for (QTreeWidgetItem* item : selected)
            item->setSelected(true);
        if (current)
            m_view->selectionModel()->setCurrentIndex(m_view->indexFromItem(current),
                                                      QItemSelectionModel::NoUpdate);
        // The removal and return of the rows was muted; the stored states are made to match what
        // the items have now.
        StoreStates();
        return TRUE;
    }

    // Takes the present state of each item as already reported, without sending anything. Used
    // after changes made under CQuiet.
    void StoreStates() {
        for (int i = 0; i < Count(); ++i)
            Item(i)->setData(0, kReportedRole, StateOf(i));
    }

    // LVN_ITEMCHANGED for every item whose state differs from the one reported last: the items
    // that lost a state first, then those that gained one.
    void ReportStates() {
        // Called from the signals for selection and current item. The changed items are found by
        // comparison, so it does not matter which signal came or what it carried.
        if (m_quiet || !LiveNative(m_view))
            return;
        for (const bool losses : {true, false}) {
            for (int i = 0; i < Count(); ++i) {
                QTreeWidgetItem* item = Item(i);
                const UINT old = item->data(0, kReportedRole).toUInt();
                const UINT now = StateOf(i);
                // Bits set in old but not in now are losses. When selection and focus move from
                // item 2 to item 5, item 2 goes from 3 to 0 in the first pass and item 5 from 0 to
                // 3 in the second. An item that lost one state and gained another (1 to 2) goes in
                // the first pass.
                if (old == now || ((old & ~now) != 0) != losses)
                    continue;
                // Stored before sending: if the receiver changes the selection, this method is
                // entered again and must not find the same difference a second time.
                item->setData(0, kReportedRole, now);
                NMLISTVIEW info;
                info.iItem = i;
                info.uChanged = LVIF_STATE;
                info.uNewState = now;
                info.uOldState = old;
                info.lParam = static_cast<LPARAM>(item->data(0, kDataRole).toLongLong());
                bool alive = false;
                NotifyStructure(m_view, info.hdr, LVN_ITEMCHANGED, alive);
                // The window is gone, and this object may be too, so the loops end without
                // touching a member.
                if (!alive)
                    return;
            }
        }
    }

    // The toolkit may have moved its own sort mark on the click; the list's marks are the
    // program's, so they are shown again afterwards.
    void OnColumnClicked(int section) {
        // Raised by the header's sectionClicked signal. Nothing is sorted here: the receiver of
        // LVN_COLUMNCLICK decides, usually by sending LVM_SORTITEMS and setting a mark.
        SNative* n = LiveNative(m_view);
        if (!n)
            return;
        QWidget* view = m_view;
        if (!(n->style & LVS_NOSORTHEADER) && IsColumn(section)) {
            NMLISTVIEW info;
            info.iItem = -1;
            info.iSubItem = section;
            bool alive = false;
            NotifyStructure(view, info.hdr, LVN_COLUMNCLICK, alive);
            if (!alive)
                return;
        }
        ApplyMarks();
    }

    friend class CQuiet;
    QObject m_guard;
    // Handed out by LVM_GETHEADER. It refers back to this object as its SImpl and so needs no
    // window of its own.
    CHeaderCtrl m_header;
    // The widget may be deleted before this object (or after it, when busy).
    QPointer<CQtListView> m_view;
    // One entry for each column of the program, in the order of the tree's columns; empty while
    // the tree shows its single placeholder column.
    std::vector<SColumn> m_columns;
    DWORD m_extended = 0;
    DWORD m_headerStyle = 0;
    int m_selectedColumn = -1;
    // The column last given a sort mark, -1 for none. InsertColumn and DeleteColumn move it along
    // with its column.
    int m_markColumn = -1;
    // How many CQuiet scopes are open; ReportStates sends nothing unless it is 0.
    int m_quiet = 0;
};

// The tree handles the event first, so the selection has moved and LVN_ITEMCHANGED has gone out
// before NM_CLICK arrives. A receiver of NM_CLICK can then ask for the selected item.
bool CQtListView::viewportEvent(QEvent* event) {
    const bool result = QTreeWidget::viewportEvent(event);
    const QEvent::Type type = event->type();
    if (owner && native && (type == QEvent::MouseButtonRelease || type == QEvent::MouseButtonDblClick))
        owner->OnViewportMouse(*static_cast<QMouseEvent*>(event));
    return result;
}

// The lines go on top of the finished rows; drawn earlier, the row backgrounds would cover them.
void CQtListView::paintEvent(QPaintEvent* event) {
    QTreeWidget::paintEvent(event);
    if (gridLines)
        PaintGridLines();
}

void CQtListView::PaintGridLines() {
    QPainter painter(viewport());
    painter.setPen(QColor(kGridLineRed, kGridLineGreen, kGridLineBlue));
    const int height = viewport()->height();
    const int width = viewport()->width();
    const QHeaderView* heading = header();
    for (int c = 0; c < heading->count(); ++c) {
        if (heading->isSectionHidden(c))
            continue;
        // The last pixel of the column, shifted by scrolling: a first column of width 100 has its
        // line at 99, or at 69 when the list is scrolled by 30.
        const int x = heading->sectionViewportPosition(c) + heading->sectionSize(c) - 1;
        if (x >= 0 && x < width)
            painter.drawLine(x, 0, x, height - 1);
    }
    // The rows' bottoms, and below the last row on in steps of a row's height as if rows were there.
    int rowHeight = 0;
    // One above the viewport, so an empty list gets its first line where the bottom of a first row
    // would be: with a row height of 20, at -1 + 20 = 19, then 39 and so on.
    int bottom = -1;
    for (int i = 0; i < topLevelItemCount(); ++i) {
        const QRect row = visualItemRect(topLevelItem(i));
        if (!row.isValid())
            continue;
        // The height and bottom of the last valid row remain after the loop and set the step and
        // start of the lines below it.
        rowHeight = row.height();
        bottom = row.bottom();
        if (bottom >= 0 && bottom < height)
            painter.drawLine(0, bottom, width - 1, bottom);
    }
    // No row gave a height, so one is made up from the font: a font height of 16 gives 16 + 2 * 2
    // = 20.
    if (rowHeight <= 0)
        rowHeight = fontMetrics().height() + 2 * kGridRowPadding;
    // With the last row ending at 59 and a height of 20, lines follow at 79, 99 and on to the
    // viewport's end. Positions above the viewport are stepped over, not drawn.
    for (int y = bottom + rowHeight; y < height; y += rowHeight)
        if (y >= 0)
            painter.drawLine(0, y, width - 1, y);
}

std::unique_ptr<CWindowClass> MakeListViewClass() {
    return std::make_unique<CListCtrlClass>();
}

// Template controls of the class "SysListView32" are made with this class.
[[maybe_unused]] const bool g_registered = [] {
    // Registering is a side effect of initialising the constant, so it happens at program start-up
    // without a call from elsewhere.
    RegisterWindowClass(u"SysListView32", &MakeListViewClass);
    return true;
}();

} // namespace
} // namespace NPlatform

// The header's methods go straight to the list's class object through m_impl, not through
// messages. The header pointer must therefore not be used once its list is gone.
int CHeaderCtrl::GetItemCount() const {
    return m_impl.HeaderCount();
}

BOOL CHeaderCtrl::GetItem(int index, HDITEM* item) const {
    return item ? m_impl.GetHeaderItem(index, *item) : FALSE;
}

BOOL CHeaderCtrl::SetItem(int index, const HDITEM* item) {
    return item ? m_impl.SetHeaderItem(index, *item) : FALSE;
}

BOOL CHeaderCtrl::GetItemRect(int index, RECT* rect) const {
    return rect ? m_impl.HeaderRect(index, *rect) : FALSE;
}

void CHeaderCtrl::Invalidate(BOOL) {
    m_impl.RepaintHeader();
}

DWORD CHeaderCtrl::GetStyle() const {
    return m_impl.HeaderStyle();
}

// Removes first and then adds, so a bit given in both ends up set.
BOOL CHeaderCtrl::ModifyStyle(DWORD remove, DWORD add) {
    m_impl.SetHeaderStyle((m_impl.HeaderStyle() & ~remove) | add);
    return TRUE;
}

namespace {

// Without a window nothing is sent and the answer is 0, which the callers pass on as FALSE, null
// or a count of 0. Methods where 0 would be a valid index test the window themselves and answer
// -1. The const_cast lets the reading methods stay const although SendMessage is not.
LRESULT Ask(const CWnd& wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return wnd.GetSafeHwnd() ? const_cast<CWnd&>(wnd).SendMessage(msg, wParam, lParam) : 0;
}

// Widens with the sign, so that -1 arrives in DefProc as -1 and not as a large positive index.
WPARAM IndexParam(int index) {
    return static_cast<WPARAM>(static_cast<INT_PTR>(index));
}

} // namespace

int CListCtrl::InsertColumn(int column, const LVCOLUMN* info) {
    return GetSafeHwnd() ? static_cast<int>(Ask(*this, LVM_INSERTCOLUMN, IndexParam(column),
                                                reinterpret_cast<LPARAM>(info)))
                         : -1;
}

// A negative width or subItem means "not given": the column is then fitted to its contents, and
// its subitem number is its position.
int CListCtrl::InsertColumn(int column, const WCHAR* heading, int format, int width, int subItem) {
    LVCOLUMN info;
    info.mask = LVCF_FMT | LVCF_TEXT;
    info.fmt = format;
    // The const is cast away to fit the structure; the message handler only reads the text.
    info.pszText = const_cast<WCHAR*>(heading);
    if (width >= 0) {
        info.mask |= LVCF_WIDTH;
        info.cx = width;
    }
    if (subItem >= 0) {
        info.mask |= LVCF_SUBITEM;
        info.iSubItem = subItem;
    }
    return InsertColumn(column, &info);
}

BOOL CListCtrl::DeleteColumn(int column) {
    return static_cast<BOOL>(Ask(*this, LVM_DELETECOLUMN, IndexParam(column)));
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const {
    return static_cast<BOOL>(Ask(*this, LVM_GETCOLUMN, IndexParam(column), reinterpret_cast<LPARAM>(info)));
}

BOOL CListCtrl::SetColumn(int column, const LVCOLUMN* info) {
    return static_cast<BOOL>(Ask(*this, LVM_SETCOLUMN, IndexParam(column), reinterpret_cast<LPARAM>(info)));
}

int CListCtrl::GetColumnWidth(int column) const {
    return static_cast<int>(Ask(*this, LVM_GETCOLUMNWIDTH, IndexParam(column)));
}

BOOL CListCtrl::SetColumnWidth(int column, int width) {
    return static_cast<BOOL>(Ask(*this, LVM_SETCOLUMNWIDTH, IndexParam(column), width));
}

// Null without a window. The list keeps ownership.
CHeaderCtrl* CListCtrl::GetHeaderCtrl() const {
    return reinterpret_cast<CHeaderCtrl*>(Ask(*this, LVM_GETHEADER));
}

int CListCtrl::GetItemCount() const {
    return static_cast<int>(Ask(*this, LVM_GETITEMCOUNT));
}

int CListCtrl::InsertItem(const LVITEM* item) {
    return GetSafeHwnd() ? static_cast<int>(Ask(*this, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(item)))
                         : -1;
}

// No LVIF_PARAM in the mask, so the item's data starts as 0.
int CListCtrl::InsertItem(int item, const WCHAR* text) {
    LVITEM info;
    info.mask = LVIF_TEXT;
    info.iItem = item;
    info.pszText = const_cast<WCHAR*>(text);
    return InsertItem(&info);
}

int CListCtrl::InsertItem(int item, const WCHAR* text, LPARAM data) {
    LVITEM info;
    info.mask = LVIF_TEXT | LVIF_PARAM;
    info.iItem = item;
    info.pszText = const_cast<WCHAR*>(text);
    info.lParam = data;
    return InsertItem(&info);
}

BOOL CListCtrl::GetItem(LVITEM* item) const {
    return static_cast<BOOL>(Ask(*this, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CListCtrl::SetItem(const LVITEM* item) {
    return static_cast<BOOL>(Ask(*this, LVM_SETITEM, 0, reinterpret_cast<LPARAM>(item)));
}

// The mask stays 0 because LVM_SETITEMTEXT looks at the subitem and text alone. A null text
// empties the cell.
BOOL CListCtrl::SetItemText(int item, int subItem, const WCHAR* text) {
    LVITEM info;
    info.iSubItem = subItem;
    info.pszText = const_cast<WCHAR*>(text);
    return static_cast<BOOL>(Ask(*this, LVM_SETITEMTEXT, IndexParam(item), reinterpret_cast<LPARAM>(&info)));
}

std::u16string CListCtrl::GetItemText(int item, int subItem) const {
    // Grows the buffer until the text fits.
    for (int room = 256;; room *= 4) {
        std::u16string text(static_cast<std::size_t>(room), u'\0');
        LVITEM info;
        info.iSubItem = subItem;
        info.pszText = text.data();
        info.cchTextMax = room;
        const auto length =
            static_cast<int>(Ask(*this, LVM_GETITEMTEXT, IndexParam(item), reinterpret_cast<LPARAM>(&info)));
        // An answer of room - 1 may be an exact fit or a cut text, so both are tried again with
        // four times the room: 255 characters fill the first buffer of 256 and are confirmed with
        // 1024. Growth ends at 1 << 24 characters, where a longer text is cut. A bad item answers
        // 0 and gives an empty string at once.
        if (length < room - 1 || room >= (1 << 24)) {
            text.resize(static_cast<std::size_t>(std::max(length, 0)));
            return text;
        }
    }
}

BOOL CListCtrl::SetItemData(int item, DWORD_PTR data) {
    LVITEM info;
    info.mask = LVIF_PARAM;
    info.iItem = item;
    info.lParam = static_cast<LPARAM>(data);
    return SetItem(&info);
}

// Answers 0 for a bad item too, so a stored 0 cannot be told from a failure.
DWORD_PTR CListCtrl::GetItemData(int item) const {
    LVITEM info;
    info.mask = LVIF_PARAM;
    info.iItem = item;
    return GetItem(&info) ? static_cast<DWORD_PTR>(info.lParam) : 0;
}

BOOL CListCtrl::DeleteItem(int item) {
    return static_cast<BOOL>(Ask(*this, LVM_DELETEITEM, IndexParam(item)));
}

BOOL CListCtrl::DeleteAllItems() {
    return static_cast<BOOL>(Ask(*this, LVM_DELETEALLITEMS));
}

// Item -1 addresses the whole list: state 0 with mask LVIS_SELECTED deselects everything.
BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask) {
    LVITEM info;
    info.state = state;
    info.stateMask = mask;
    return static_cast<BOOL>(Ask(*this, LVM_SETITEMSTATE, IndexParam(item), reinterpret_cast<LPARAM>(&info)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const {
    return static_cast<UINT>(Ask(*this, LVM_GETITEMSTATE, IndexParam(item), static_cast<LPARAM>(mask)));
}

// To walk through the matches, start with -1 and pass each answer back as the next start until -1
// comes back.
int CListCtrl::GetNextItem(int start, int flags) const {
    return GetSafeHwnd() ? static_cast<int>(Ask(*this, LVM_GETNEXTITEM, IndexParam(start), flags)) : -1;
}

UINT CListCtrl::GetSelectedCount() const {
    return static_cast<UINT>(Ask(*this, LVM_GETSELECTEDCOUNT));
}

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOK) {
    return static_cast<BOOL>(Ask(*this, LVM_ENSUREVISIBLE, IndexParam(item), partialOK));
}

BOOL CListCtrl::GetItemRect(int item, RECT* rect, UINT code) const {
    if (!rect)
        return FALSE;
    // The code travels in the field the answer will overwrite. If the call fails, left still holds
    // the code, so the rectangle is of use only after TRUE.
    rect->left = static_cast<LONG>(code);
    return static_cast<BOOL>(Ask(*this, LVM_GETITEMRECT, IndexParam(item), reinterpret_cast<LPARAM>(rect)));
}

DWORD CListCtrl::GetExtendedStyle() const {
    return static_cast<DWORD>(Ask(*this, LVM_GETEXTENDEDLISTVIEWSTYLE));
}

// Mask 0 replaces the whole extended style, so to add one bit the caller combines it with
// GetExtendedStyle(). Answers the style before the change.
DWORD CListCtrl::SetExtendedStyle(DWORD exStyle) {
    return static_cast<DWORD>(Ask(*this, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, static_cast<LPARAM>(exStyle)));
}

// The compare function gets the data of two items (SetItemData), not their indexes, and data as
// its third argument.
BOOL CListCtrl::SortItems(PFNLVCOMPARE compare, DWORD_PTR data) {
    return static_cast<BOOL>(
        Ask(*this, LVM_SORTITEMS, static_cast<WPARAM>(data), reinterpret_cast<LPARAM>(compare)));
}

void CListCtrl::SetSelectedColumn(int column) {
    Ask(*this, LVM_SETSELECTEDCOLUMN, IndexParam(column));
}
