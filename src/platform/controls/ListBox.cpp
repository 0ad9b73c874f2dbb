/*
 * Implements the Win32 list box on top of a QListWidget. The CListBox methods at the end only send
 * LB_ messages; CListBoxClass::DefProc answers them from the widget, which itself stores the
 * texts, item data and tick states. Row selections and scrolls asked for by message wait in
 * m_pending and reach the view on a timer, before a paint or mouse press, or before a message that
 * reads them. Code that changes the widget holds a CQuiet, so that the Qt signals it sets off are
 * not passed on to the parent as if the user had acted. Owner drawing and key translation travel
 * the other way: the window reflects WM_DRAWITEM and WM_VKEYTOITEM to its handler, where
 * CListBox::OnChildNotify calls DrawItem and VKeyToItem.
 */
#include "platform/controls/ListBox.h"

#include "platform/controls/CheckListBox.h"
#include "platform/controls/ControlNotify.h"
#include "platform/controls/ListBoxChecks.h"
#include "platform/controls/ListSearch.h"
#include "platform/window/DeviceContext.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <map>

namespace NPlatform {
namespace {

// Item data is stored under this role as a qulonglong. InsertAt gives every new item 0, so reading
// it back never meets an unset value.
constexpr int kDataRole = Qt::UserRole;

bool IsOwnerDraw(const SNative& n) {
    return (n.style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}

bool IsMultiple(const SNative& n) {
    return (n.style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

// A check list is a list box that a CCheckListBox handles.
bool IsCheckList(const SNative& n) {
    return dynamic_cast<CCheckListBox*>(n.handler) != nullptr;
}

// Writes the text and a terminating zero without knowing the buffer's size, so the caller must
// have room for the length plus one: "abc" writes 4 units and answers 3. A null buffer only gets
// the length.
LRESULT CopyItemText(const QString& text, LPARAM buffer) {
    auto* out = reinterpret_cast<WCHAR*>(buffer);
    const std::u16string copy = FromQString(text);
    if (out) {
        std::copy(copy.begin(), copy.end(), out);
        out[copy.size()] = u'\0';
    }
    return static_cast<LRESULT>(copy.size());
}

class CListBoxClass;

// The list's widget: paints and takes clicks in its viewport, where the tick boxes must be up to
// date with the window's handler.
class CQtListBox : public TNativeWidget<QListWidget> {
public:
    using TNativeWidget<QListWidget>::TNativeWidget;
    // Set by CreateWidgets and cleared by the destructor of CListBoxClass. A widget that outlives
    // its class object finds null here and behaves as a plain QListWidget.
    CListBoxClass* owner = nullptr;

protected:
    bool viewportEvent(QEvent* event) override;
};

// Draws owner-drawn items through WM_DRAWITEM; the list's own drawing when nobody draws them.
class COwnerDrawDelegate : public QStyledItemDelegate {
public:
    explicit COwnerDrawDelegate(QListWidget* list) : QStyledItemDelegate(list), m_list(list) {}

    // Picks one of three ways to draw. Tabbed text is laid out here unless the list is
    // owner-drawn; an owner-drawn list that is not a check list is offered to the handler; the
    // rest, and items the handler did not draw, get the standard drawing. DrawThroughMessage
    // stands last in the condition because calling it already sends the message.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        SNative* n = LiveNative(m_list);
        if (n && UsesTabStops(*n, index) && !IsOwnerDraw(*n)) {
            PaintTabbed(painter, option, index);
            return;
        }
        if (!n || !IsOwnerDraw(*n) || IsCheckList(*n) || !DrawThroughMessage(*n, painter, option, index))
            QStyledItemDelegate::paint(painter, option, index);
    }

    // Only items that contain a tab, in a list with LBS_USETABSTOPS, get a width of their own;
    // their height stays the one the base class worked out.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        SNative* n = LiveNative(m_list);
        if (!n || !UsesTabStops(*n, index))
            return size;
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QFontMetrics metrics(opt.font);
        const QString text = opt.text;
        opt.text.clear();
        const int margin = QStyledItemDelegate::sizeHint(opt, index).width();
        const std::vector<int> starts = Layout(text, metrics);
        // The part after the last tab, which is empty when the text ends in a tab. It belongs to
        // the last entry of starts.
        const QString last = text.section(QLatin1Char('\t'), -1);
        size.setWidth(margin + starts.back() + metrics.horizontalAdvance(last));
        return size;
    }

private:
    static bool UsesTabStops(const SNative& n, const QModelIndex& index) {
        return (n.style & LBS_USETABSTOPS) != 0 &&
               index.data(Qt::DisplayRole).toString().contains(QLatin1Char('\t'));
    }

    // Defined below CListBoxClass, because it calls that class and needs its full definition.
    // Measuring and painting both use it, so the parts are drawn at the stops the width was
    // computed from.
    std::vector<int> Layout(const QString& text, const QFontMetrics& metrics) const;

    // The item's background and focus as the style draws them, then each part of the text at its
    // stop.
    void PaintTabbed(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // Emptied before the style draws the item; otherwise the style would draw the whole text
        // as well, underneath the separately placed parts.
        opt.text.clear();
        QStyle* style = m_list->style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, m_list);
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, m_list);
        const QFontMetrics metrics(opt.font);
        const std::vector<int> starts = Layout(text, metrics);
        const QStringList parts = text.split(QLatin1Char('\t'));
        painter->save();
        painter->setFont(opt.font);
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        painter->setPen(
            opt.palette.color(opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled,
                              selected ? QPalette::HighlightedText : QPalette::Text));
        // A part at a far stop may begin or end beyond the item, so drawing is limited to the
        // item's rectangle.
        painter->setClipRect(opt.rect);
        // Layout gives one start for each tab plus the leading 0, and split gives the same number
        // of parts, so the two run in step. "a\tb" has 2 of each.
        for (int i = 0; i < parts.size() && i < static_cast<int>(starts.size()); ++i) {
            const QRect part(textRect.left() + starts[static_cast<std::size_t>(i)], textRect.top(),
                             metrics.horizontalAdvance(parts[i]) + 1, textRect.height());
            painter->drawText(part, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
        }
        painter->restore();
    }

    // Sends WM_DRAWITEM for one item. Answers true when the caller must not draw the item itself:
    // the handler drew it, or the window did not survive the message.
    bool DrawThroughMessage(SNative& n, QPainter* painter, const QStyleOptionViewItem& option,
                            const QModelIndex& index) const {
        CDC dc;
        BindWindow(dc, painter, WindowFont(n));
        DRAWITEMSTRUCT draw;
        draw.CtlType = ODT_LISTBOX;
        draw.CtlID = static_cast<UINT>(n.id);
        draw.itemID = static_cast<UINT>(index.row());
        draw.itemAction = ODA_DRAWENTIRE;
        if (option.state & QStyle::State_Selected)
            draw.itemState |= ODS_SELECTED;
        // An item counts as focused when the view says so, or when it is the current row of a list
        // that has the focus.
        if ((option.state & QStyle::State_HasFocus) ||
            (m_list->hasFocus() && m_list->currentRow() == index.row()))
            draw.itemState |= ODS_FOCUS;
        if (!(option.state & QStyle::State_Enabled))
            draw.itemState |= ODS_DISABLED;
        draw.hwndItem = n.handler;
        draw.hDC = &dc;
        const QRect r = option.rect;
        // RECT excludes its right and bottom edges, while QRect::right() is the last pixel inside.
        // Adding the width converts between them: left 5 and width 10 give right 15, where
        // QRect::right() would give 14.
        draw.rcItem = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        draw.itemData = static_cast<ULONG_PTR>(index.data(kDataRole).toULongLong());
        // The handler draws with this same painter. Saving and restoring it keeps the handler's
        // pen, font or clip from affecting the items painted afterwards.
        painter->save();
        bool alive = false;
        const LRESULT drawn = NotifyReflected(m_list, WM_DRAWITEM, static_cast<WPARAM>(n.id),
                                              reinterpret_cast<LPARAM>(&draw), alive);
        painter->restore();
        // A window that died during the message counts as drawn, so that paint does not go on to
        // the base class drawing for it.
        return !alive || drawn != 0;
    }

    QListWidget* m_list;
};

// The behaviour and state of one list box window; MakeListBoxClass makes a new object for each. It
// keeps only what the widget does not: the waiting selection and scroll, the tab stops, the extent
// and whether items carry tick boxes.
class CListBoxClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* list = new CQtListBox(parentWidget);
        list->owner = this;
        list->setFocusPolicy(Qt::StrongFocus);
        // Lets the view take one item's size for all of them, which saves measuring every row.
        // ItemHeight relies on the same rule when it asks row 0 alone.
        list->setUniformItemSizes(true);
        list->setItemDelegate(new COwnerDrawDelegate(list));
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // The connections use m_guard as their context object, so Qt drops them when this object
        // goes, even if the widget lives on.
        QObject::connect(list, &QListWidget::itemSelectionChanged, &m_guard,
                         [this] { OnSelectionChanged(); });
        QObject::connect(list, &QListWidget::itemDoubleClicked, &m_guard, [this] { OnDoubleClicked(); });
        QObject::connect(list, &QListWidget::itemChanged, &m_guard, [this] { OnItemChanged(); });
        m_list = list;
        n.outer = n.client = list;
    }

    ~CListBoxClass() override {
        // m_list is already null when the widget was deleted first. Otherwise the widget must
        // forget this object, since its paint and mouse events would still call into it.
        if (m_list)
            m_list->owner = nullptr;
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The handler can change between messages without this class being told, so the tick box
        // mode is compared each time. It comes before the switch so that an item added by this
        // very message is made in the right mode.
        SyncCheckMode(n);
        if (NeedsPendingApplied(msg))
            ApplyPending();
        // The cast through INT_PTR brings a negative index back: the callers send -1 as a WPARAM
        // with all bits set.
        const auto index = static_cast<int>(static_cast<INT_PTR>(wParam));
        switch (msg) {
        case LB_ADDSTRING:
            return AddString(n, lParam);
        case LB_INSERTSTRING:
            return InsertString(index, lParam);
        case LB_DELETESTRING:
            return DeleteString(index);
        case LB_RESETCONTENT: {
            const CQuiet quiet(*this);
            // Waiting changes refer to rows that are about to go. The posted mark is kept because
            // the timer is still queued; clearing it would let a second one be started.
            m_pending = SPendingSelection{.posted = m_pending.posted};
            m_list->clear();
            return 0;
        }
        case LB_GETCOUNT:
            return m_list->count();
        case LB_GETCURSEL:
            return GetCurSel(n);
        case LB_SETCURSEL:
            return SetCurSel(n, index);
        case LB_GETSEL:
            // Answered from the waiting changes and then the view, without applying anything, so a
            // program that sets and reads rows in turn does not force a selection change for each
            // row.
            return IsValid(index) ? IsSelected(index) : LB_ERR;
        case LB_SETSEL:
            return SetSel(n, wParam != 0, static_cast<int>(lParam));
        case LB_GETSELCOUNT:
            return IsMultiple(n) ? static_cast<LRESULT>(m_list->selectedItems().size()) : LB_ERR;
        case LB_GETSELITEMS:
            return IsMultiple(n) ? GetSelItems(index, reinterpret_cast<int*>(lParam)) : LB_ERR;
        case LB_GETCARETINDEX:
            // A list that has rows but no current one answers row 0; only an empty list answers
            // LB_ERR.
            return m_list->count() == 0 ? LB_ERR : std::max(m_list->currentRow(), 0);
        case LB_SETCARETINDEX:
            return SetCaret(n, index);
        case LB_GETTOPINDEX:
            return TopIndex();
        case LB_SETTOPINDEX:
            if (!IsValid(index))
                return LB_ERR;
            m_list->scrollToItem(m_list->item(index), QAbstractItemView::PositionAtTop);
            return LB_OKAY;
        case LB_GETTEXT:
            return IsValid(index) ? CopyItemText(m_list->item(index)->text(), lParam) : LB_ERR;
        case LB_GETTEXTLEN:
            return IsValid(index) ? static_cast<LRESULT>(m_list->item(index)->text().size()) : LB_ERR;
        case LB_GETITEMDATA:
            return IsValid(index) ? static_cast<LRESULT>(m_list->item(index)->data(kDataRole).toULongLong())
                                  : LB_ERR;
        case LB_SETITEMDATA:
            return SetItemData(index, lParam);
        case LB_FINDSTRING:
            return Find(index, lParam, EListMatch::Prefix);
        case LB_FINDSTRINGEXACT:
            return Find(index, lParam, EListMatch::Exact);
        case LB_SELECTSTRING:
            return SelectString(n, index, lParam);
        case LB_GETHORIZONTALEXTENT:
            return m_extent;
        case LB_SETHORIZONTALEXTENT:
            // A negative extent is stored as 0.
            m_extent = std::max(index, 0);
            return 0;
        case LB_SETTABSTOPS:
            return SetTabStops(index, reinterpret_cast<const int*>(lParam));
        case LB_GETITEMRECT:
            return GetItemRect(index, reinterpret_cast<RECT*>(lParam));
        case LB_GETITEMHEIGHT:
            return ItemHeight();
        case LB_ITEMFROMPOINT:
            return ItemFromPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        case WM_KEYDOWN:
            return KeyDown(n, wParam);
        case WM_SETFOCUS:
            NotifyParent(n, LBN_SETFOCUS);
            return 0;
        case WM_KILLFOCUS:
            NotifyParent(n, LBN_KILLFOCUS);
            return 0;
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    void ApplyStyle(SNative& n, DWORD oldStyle) override {
        // Waiting selections were asked for under the old style, so they are applied before the
        // selection mode changes.
        ApplyPending();
        CWindowClass::ApplyStyle(n, oldStyle);
        QAbstractItemView::SelectionMode mode = QAbstractItemView::SingleSelection;
        // The order decides when several styles are set: LBS_NOSEL wins over LBS_EXTENDEDSEL,
        // which wins over LBS_MULTIPLESEL.
        if (n.style & LBS_NOSEL)
            mode = QAbstractItemView::NoSelection;
        else if (n.style & LBS_EXTENDEDSEL)
            mode = QAbstractItemView::ExtendedSelection;
        else if (n.style & LBS_MULTIPLESEL)
            mode = QAbstractItemView::MultiSelection;
        if (m_list->selectionMode() != mode) {
            const CQuiet quiet(*this);
            m_list->setSelectionMode(mode);
        }
        // The bar stays visible only when both LBS_DISABLENOSCROLL and WS_VSCROLL are set;
        // otherwise it appears when the rows need it.
        m_list->setVerticalScrollBarPolicy((n.style & LBS_DISABLENOSCROLL) && (n.style & WS_VSCROLL)
                                               ? Qt::ScrollBarAlwaysOn
                                               : Qt::ScrollBarAsNeeded);
        m_list->viewport()->update();
    }

    // The stops in pixels for a font whose average character width is given, far enough for a
    // text of the given width.
    std::vector<int> TabStopPixels(int averageWidth, int reach) const {
        std::vector<int> pixels;
        // Two or more stops are used exactly as given. Each unit is a quarter of the average width
        // and the 2 added rounds to the nearest pixel: units 20 and 60 at width 7 give 142/4 = 35
        // and 422/4 = 105.
        if (m_tabUnits.size() >= 2) {
            for (int units : m_tabUnits)
                pixels.push_back((units * averageWidth + 2) / 4);
            return pixels;
        }
        // One stop, or none, means a stop repeated at equal distances. 32 units at width 7 give
        // 226/4 = 56; with a reach of 100 the stops are 56 and 112, so the last one lies beyond
        // the reach. The minimum of 1 keeps the loop below moving when the units are 0 or
        // negative.
        const int each = std::max(
            1, ((m_tabUnits.empty() ? kDefaultTabUnits : m_tabUnits.front()) * averageWidth + 2) / 4);
        for (int x = each; x <= reach + each; x += each)
            pixels.push_back(x);
        return pixels;
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CListBox>(); }

    // Gives every item a tick box while a CCheckListBox handles the window, and takes them away
    // when it no longer does.
    void SyncCheckMode(const SNative& n) {
        const bool checks = IsCheckList(n);
        if (checks == m_checks)
            return;
        // Changing flags and check states makes the widget report changed items, which
        // OnItemChanged would otherwise announce as ticks by the user.
        const CQuiet quiet(*this);
        // Must be set before the loop, since ApplyCheckMode reads it to decide whether to add or
        // remove the box.
        m_checks = checks;
        for (int i = 0; i < m_list->count(); ++i)
            ApplyCheckMode(*m_list->item(i));
    }

    // Does nothing for an index out of range or a list without tick boxes. Any value other than
    // BST_CHECKED and BST_INDETERMINATE clears the tick.
    void SetCheck(SNative& n, int index, int check) {
        SyncCheckMode(n);
        if (!IsValid(index) || !m_checks)
            return;
        const CQuiet quiet(*this);
        m_list->item(index)->setCheckState(check == BST_CHECKED         ? Qt::Checked
                                           : check == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                        : Qt::Unchecked);
    }

    // A click on a tick box is taken by the box alone; the item still becomes the caret (and the
    // selected) item first, as a click anywhere on it does.
    void PressingItem(const QPoint& inViewport) {
        // Runs before the widget handles the press. No CQuiet is held, because this is the user's
        // doing and the parent should hear of the new selection. With multiple selection only the
        // caret moves and the selected rows stay as they are.
        const QModelIndex hit = m_list->indexAt(inViewport);
        SNative* n = LiveNative(m_list);
        if (!m_checks || !hit.isValid() || !n || hit.row() == m_list->currentRow())
            return;
        m_list->setCurrentRow(hit.row(), IsMultiple(*n) ? QItemSelectionModel::NoUpdate
                                                        : QItemSelectionModel::ClearAndSelect);
    }

    // Answers BST_UNCHECKED also for an index out of range and for a list without tick boxes, so a
    // caller cannot tell these cases from an unticked item.
    int GetCheck(SNative& n, int index) {
        SyncCheckMode(n);
        if (!IsValid(index) || !m_checks)
            return BST_UNCHECKED;
        const Qt::CheckState state = m_list->item(index)->checkState();
        return state == Qt::Checked            ? BST_CHECKED
               : state == Qt::PartiallyChecked ? BST_INDETERMINATE
                                               : BST_UNCHECKED;
    }

    // What the messages changed reaches the view: before it paints or takes a click, and before
    // any message that reads or depends on the view's selection or scroll position.
    void ApplyPending() {
        // With the widget gone there is nothing to apply to, so the changes are dropped. Only the
        // posted mark stays, as it describes the timer and not the view.
        if (!m_list) {
            m_pending = SPendingSelection{.posted = m_pending.posted};
            return;
        }
        ApplyPendingSelection();
        const int scrollTo = m_pending.scrollTo;
        // Taken out before scrolling, so that a call arriving while the view scrolls finds no
        // scroll left to do. -1, meaning no scroll, fails the IsValid test below.
        m_pending.scrollTo = -1;
        if (IsValid(scrollTo))
            m_list->scrollToItem(m_list->item(scrollTo));
    }

private:
    // Selection changes made through messages are kept here and given to the view's selection
    // model as one change at the next turn of the loop (or sooner, see ApplyPending): the model's
    // work for each change grows with the selection already made, so a long list selected row by
    // row took time in the square of its rows. The scroll to a new caret row waits the same way,
    // since it lays out every row added since the last one.
    struct SPendingSelection {
        // True while a timer is queued, so that at most one is waiting.
        bool posted = false;
        // -1 nothing; 0 every row deselected, 1 every row selected, before the rows below.
        int all = -1;
        // Single rows that differ from, or come on top of, `all`. Selecting every row and then
        // deselecting row 3 leaves all = 1 and rows = {3: false}.
        std::map<int, bool> rows;
        int scrollTo = -1;
    };

    // Messages that read the view's selection, caret or scroll position, or act on them.
    static bool NeedsPendingApplied(UINT msg) {
        // LB_GETSEL is absent because IsSelected looks at the waiting changes itself, and
        // LB_SETSEL only adds to them. Inserting and deleting keep them in step through
        // ShiftPending. A new message that reads the view's selection, caret or scroll position
        // must be added here.
        switch (msg) {
        case LB_GETCURSEL:
        case LB_GETSELCOUNT:
        case LB_GETSELITEMS:
        case LB_GETCARETINDEX:
        case LB_SETCARETINDEX:
        case LB_GETTOPINDEX:
        case LB_SETTOPINDEX:
        case LB_SELECTSTRING:
        case LB_SETTABSTOPS:
        case LB_GETITEMRECT:
        case LB_ITEMFROMPOINT:
        case WM_KEYDOWN:
            return true;
        default:
            return false;
        }
    }

    // Starts a single timer for any number of changes made in one turn of the loop. If something
    // applied them sooner, the timer finds nothing to do. With m_guard as context it does not fire
    // after this object is gone.
    void PostApply() {
        if (m_pending.posted)
            return;
        m_pending.posted = true;
        QTimer::singleShot(0, &m_guard, [this] {
            // Cleared before applying, so that a change made while this runs can start a timer of
            // its own.
            m_pending.posted = false;
            ApplyPending();
        });
    }

    // The latest word wins: first a waiting change to this row, then a waiting change to all rows,
    // then the view. The index must be valid, as the caller has checked.
    int IsSelected(int index) const {
        const auto pending = m_pending.rows.find(index);
        if (pending != m_pending.rows.end())
            return pending->second ? 1 : 0;
        if (m_pending.all >= 0)
            return m_pending.all;
        return m_list->item(index)->isSelected() ? 1 : 0;
    }

    QItemSelectionRange RowRange(int first, int last) const {
        return QItemSelectionRange(m_list->model()->index(first, 0), m_list->model()->index(last, 0));
    }

    // Consecutive rows of one state go as one range.
    void ApplyPendingSelection() {
        if (m_pending.all < 0 && m_pending.rows.empty())
            return;
        const CQuiet quiet(*this);
        QItemSelectionModel* model = m_list->selectionModel();
        // The change to every row goes first, because the single rows were set after it and must
        // override it.
        if (m_pending.all >= 0 && m_list->count() > 0) {
            QItemSelection every;
            every.append(RowRange(0, m_list->count() - 1));
            model->select(every, m_pending.all ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
        }
        QItemSelection selected;
        QItemSelection deselected;
        // The map is sorted by row, so neighbours of the same state can be joined. {2: true, 3:
        // true, 4: false, 6: true} becomes the selected ranges 2-3 and 6-6 and the deselected
        // range 4-4, which the model gets in two calls instead of four.
        for (auto run = m_pending.rows.begin(); run != m_pending.rows.end();) {
            auto end = std::next(run);
            int last = run->first;
            while (end != m_pending.rows.end() && end->first == last + 1 && end->second == run->second)
                last = (end++)->first;
            if (IsValid(run->first) && IsValid(last))
                (run->second ? selected : deselected).append(RowRange(run->first, last));
            run = end;
        }
        m_pending.all = -1;
        m_pending.rows.clear();
        if (!deselected.isEmpty())
            model->select(deselected, QItemSelectionModel::Deselect);
        if (!selected.isEmpty())
            model->select(selected, QItemSelectionModel::Select);
    }

    // A row inserted (by +1) or deleted (by -1) at `row`: the pending changes keep to their rows.
    void ShiftPending(int row, int by) {
        // Every row meant the rows there were then.
        if (m_pending.all >= 0)
            ApplyPendingSelection();
        // Call this before the row is really inserted or deleted, since a waiting change to all
        // rows is applied above to the rows the view has at that moment. For {2: true, 5: true, 7:
        // false}, an insertion at 5 gives rows 2, 6 and 8; a deletion of 5 drops its entry and
        // moves 7 to 6.
        std::map<int, bool>& rows = m_pending.rows;
        // Moved entries are collected first and put back after the loop. Adding them at once would
        // place row + 1 ahead of the iterator, where the loop would move it again.
        std::vector<std::pair<int, bool>> moved;
        for (auto at = rows.lower_bound(row); at != rows.end(); at = rows.erase(at)) {
            if (by > 0 || at->first != row)
                moved.emplace_back(at->first + by, at->second);
        }
        rows.insert(moved.begin(), moved.end());
        int& scrollTo = m_pending.scrollTo;
        // The scroll is dropped with its target row; a target further down moves along. -1 is
        // below any row and stays -1.
        if (by < 0 && scrollTo == row)
            scrollTo = -1;
        else if (scrollTo >= row)
            scrollTo += by;
    }

    // Changes made through messages do not notify.
    class CQuiet {
    public:
        // A counter and not a flag, because guards nest: DeleteString holds one while ShiftPending
        // may apply the waiting selection under another. The inner one ending must not let
        // notifications through.
        explicit CQuiet(CListBoxClass& owner) : m_owner(owner) { ++m_owner.m_quiet; }
        ~CQuiet() { --m_owner.m_quiet; }
        CQuiet(const CQuiet&) = delete;
        CQuiet& operator=(const CQuiet&) = delete;

    private:
        CListBoxClass& m_owner;
    };

    static constexpr int kDefaultTabUnits = 32;

    bool IsValid(int index) const { return index >= 0 && index < m_list->count(); }

    // The count decides how the stops are read: 0 brings back the default distance, 1 sets a
    // repeated distance, and 2 or more are single positions. The values are copied, so the
    // caller's array is needed only during the call.
    LRESULT SetTabStops(int count, const int* stops) {
        if (count < 0 || (count > 0 && !stops))
            return FALSE;
        m_tabUnits.assign(stops, stops + count);
        // LayoutTabbedText finds the next stop with a binary search, which needs rising order.
        std::sort(m_tabUnits.begin(), m_tabUnits.end());
        // Item widths depend on the stops.
        m_list->doItemsLayout();
        m_list->viewport()->update();
        return TRUE;
    }

    QString TextAt(int index) const { return m_list->item(index)->text(); }

    void ApplyCheckMode(QListWidgetItem& item) const {
        if (m_checks) {
            item.setFlags(item.flags() | Qt::ItemIsUserCheckable);
            // An item that already has a check state keeps it; only one without a state starts
            // unticked.
            if (!item.data(Qt::CheckStateRole).isValid())
                item.setCheckState(Qt::Unchecked);
        } else {
            item.setFlags(item.flags() & ~Qt::ItemIsUserCheckable);
            // Qt shows a tick box for as long as the item has a check state, so clearing the flag
            // alone would leave it visible. The tick is lost with it: an item that gets its box
            // back starts unticked.
            item.setData(Qt::CheckStateRole, QVariant());
        }
    }

    // The index must lie between 0 and the count, which both callers make sure of. The waiting
    // changes are shifted before the item goes in, so that an earlier "select all" does not take
    // in the new row.
    int InsertAt(int index, const QString& text) {
        const CQuiet quiet(*this);
        ShiftPending(index, 1);
        auto* item = new QListWidgetItem(text);
        // Data and check state are set while the item is still outside the list. From insertItem
        // on, the list owns the item.
        item->setData(kDataRole, QVariant::fromValue<qulonglong>(0));
        ApplyCheckMode(*item);
        m_list->insertItem(index, item);
        return index;
    }

    LRESULT AddString(const SNative& n, LPARAM text) {
        if (!text)
            return LB_ERR;
        const QString added = ToQString(reinterpret_cast<const WCHAR*>(text));
        const int count = m_list->count();
        const int index = (n.style & LBS_SORT) ? SortedPosition(
                                                     count, [this](int i) { return TextAt(i); }, added)
                                               : count;
        return InsertAt(index, added);
    }

    // -1 and the count both append. Unlike AddString this takes the position as given, even in a
    // list with LBS_SORT.
    LRESULT InsertString(int index, LPARAM text) {
        if (!text || index < -1 || index > m_list->count())
            return LB_ERR;
        return InsertAt(index == -1 ? m_list->count() : index,
                        ToQString(reinterpret_cast<const WCHAR*>(text)));
    }

    LRESULT DeleteString(int index) {
        if (!IsValid(index))
            return LB_ERR;
        const CQuiet quiet(*this);
        ShiftPending(index, -1);
        // takeItem hands the item over to the caller without freeing it, hence the delete. The
        // answer is the number of rows left.
        delete m_list->takeItem(index);
        return m_list->count();
    }

    LRESULT GetCurSel(const SNative& n) const {
        // With multiple selection the answer is the caret row, selected or not. A single-selection
        // list goes by the selection instead, because after SetCurSel(-1) the view still has a
        // current row although nothing is selected.
        if (IsMultiple(n))
            return m_list->currentRow() >= 0 ? m_list->currentRow() : LB_ERR;
        const QList<QListWidgetItem*> selected = m_list->selectedItems();
        return selected.isEmpty() ? LB_ERR : m_list->row(selected.front());
    }

    LRESULT SetCurSel(const SNative& n, int index) {
        if (IsMultiple(n))
            return LB_ERR;
        if (index != -1 && !IsValid(index))
            return LB_ERR;
        const CQuiet quiet(*this);
        // Clearing the selection answers LB_ERR although it worked, so the caller cannot take that
        // answer for a failure.
        if (index == -1) {
            m_list->clearSelection();
            return LB_ERR;
        }
        {
            // The view's own answer to a new current row scrolls to it at once.
            const QSignalBlocker blocked(m_list->selectionModel());
            m_list->selectionModel()->setCurrentIndex(m_list->model()->index(index, 0),
                                                      QItemSelectionModel::ClearAndSelect);
        }
        // With the model's signals blocked the view did not learn of the change, so the repaint is
        // asked for here and the scroll is left to the posted ApplyPending.
        m_list->viewport()->update();
        m_pending.scrollTo = index;
        PostApply();
        return index;
    }

    // Touches only the waiting changes, not the view. Index -1 means every row and drops the
    // single rows noted before, since it overrides them; single rows set later come on top of it
    // again.
    LRESULT SetSel(const SNative& n, bool select, int index) {
        if (!IsMultiple(n) || (index != -1 && !IsValid(index)))
            return LB_ERR;
        if (index == -1) {
            m_pending.rows.clear();
            m_pending.all = select ? 1 : 0;
        } else {
            m_pending.rows[index] = select;
        }
        PostApply();
        return LB_OKAY;
    }

    // Writes the selected rows in rising order, at most `room` of them, and answers how many were
    // written. It reads the view alone, which is correct because DefProc has applied the waiting
    // changes first.
    LRESULT GetSelItems(int room, int* out) const {
        if (!out || room <= 0)
            return 0;
        int written = 0;
        for (int i = 0; i < m_list->count() && written < room; ++i) {
            if (m_list->item(i)->isSelected())
                out[written++] = i;
        }
        return written;
    }

    LRESULT SetCaret(const SNative& n, int index) {
        if (!IsValid(index))
            return LB_ERR;
        const CQuiet quiet(*this);
        // With multiple selection the caret moves without touching the selected rows; with single
        // selection the caret row becomes the selected one.
        m_list->setCurrentRow(index, IsMultiple(n) ? QItemSelectionModel::NoUpdate
                                                   : QItemSelectionModel::ClearAndSelect);
        return LB_OKAY;
    }

    LRESULT TopIndex() const {
        // Probes a point just inside the top left corner of the viewport. When no item is there,
        // as in an empty list, the answer is 0.
        const QModelIndex top = m_list->indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }

    LRESULT SetItemData(int index, LPARAM data) {
        if (!IsValid(index))
            return LB_ERR;
        // Storing data makes the widget report a changed item, which in a check list would
        // otherwise go out as CLBN_CHKCHANGE.
        const CQuiet quiet(*this);
        m_list->item(index)->setData(kDataRole,
                                     QVariant::fromValue<qulonglong>(static_cast<qulonglong>(data)));
        return LB_OKAY;
    }

    LRESULT Find(int startAfter, LPARAM text, EListMatch match) const {
        if (!text)
            return LB_ERR;
        const int found = FindListItem(
            m_list->count(), [this](int i) { return TextAt(i); }, startAfter,
            ToQString(reinterpret_cast<const WCHAR*>(text)), match);
        return found < 0 ? LB_ERR : found;
    }

    // Selects the row found only in a single-selection list; with multiple selection it just
    // answers the row and leaves selection and caret alone.
    LRESULT SelectString(const SNative& n, int startAfter, LPARAM text) {
        const LRESULT found = Find(startAfter, text, EListMatch::Prefix);
        if (found == LB_ERR || IsMultiple(n))
            return found;
        return SetCurSel(n, static_cast<int>(found));
    }

    // Messages count from the corner of the whole list widget, Qt's item positions from the corner
    // of the viewport inside it. This is the difference: added to item rectangles going out,
    // subtracted from points coming in.
    QPoint ViewportOffset() const { return m_list->viewport()->geometry().topLeft(); }

    LRESULT GetItemRect(int index, RECT* rect) const {
        if (!IsValid(index) || !rect)
            return LB_ERR;
        const QRect r = m_list->visualItemRect(m_list->item(index)).translated(ViewportOffset());
        *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
        return LB_OKAY;
    }

    LRESULT ItemHeight() const {
        // Row 0 stands for all rows, as the item sizes are uniform. An empty list has no row to
        // ask and answers the height of the font.
        const int hint = m_list->count() > 0 ? m_list->sizeHintForRow(0) : -1;
        return hint > 0 ? hint : m_list->fontMetrics().height();
    }

    // Low word: a row; high word: 0 when the point is on that row, 1 when it is outside. A point
    // above the viewport answers the top visible row, any other miss the last row of the list:
    // below 40 rows that is 39 with 1. An empty list answers row 0 with 1. Rows travel in 16 bits,
    // so numbers above 65535 do not fit.
    LRESULT ItemFromPoint(int x, int y) const {
        const int count = m_list->count();
        if (count == 0)
            return MAKELPARAM(0, 1);
        const QPoint inViewport = QPoint(x, y) - ViewportOffset();
        const QModelIndex hit = m_list->indexAt(inViewport);
        if (hit.isValid())
            return MAKELPARAM(static_cast<WORD>(hit.row()), 0);
        const QModelIndex top = m_list->indexAt(QPoint(1, 1));
        const int nearest = inViewport.y() < 0 && top.isValid() ? top.row() : count - 1;
        return MAKELPARAM(static_cast<WORD>(nearest), 1);
    }

    // With LBS_WANTKEYBOARDINPUT the key is offered as WM_VKEYTOITEM before the list acts on it.
    LRESULT KeyDown(SNative& n, WPARAM key) {
        if (!IsCurrent(n, WM_KEYDOWN, key))
            return 0;
        if (!(n.style & LBS_WANTKEYBOARDINPUT))
            return DefaultForCurrentEvent(n);
        // The caret row goes out in the high word, as 0 when the list is empty or has no current
        // row.
        const int caret = m_list->count() == 0 ? 0 : std::max(m_list->currentRow(), 0);
        QListWidget* list = m_list.data();
        bool alive = false;
        const LRESULT answer =
            NotifyReflected(list, WM_VKEYTOITEM, MAKEWPARAM(static_cast<WORD>(key), static_cast<WORD>(caret)),
                            reinterpret_cast<LPARAM>(static_cast<HWND>(n.handler)), alive);
        // The handler may have destroyed the window, so this is tested before anything of it is
        // used again. An answer of -2 means the key is fully dealt with.
        if (!alive || answer == -2)
            return 0;
        // An answer of 0 or more names the row to move to, after which the key still has its usual
        // effect from there. With -1, or a row out of range, only the usual effect follows.
        if (answer >= 0 && IsValid(static_cast<int>(answer))) {
            const CQuiet quiet(*this);
            m_list->setCurrentRow(static_cast<int>(answer), IsMultiple(n)
                                                                ? QItemSelectionModel::NoUpdate
                                                                : QItemSelectionModel::ClearAndSelect);
        }
        return DefaultForCurrentEvent(n);
    }

    void OnSelectionChanged() {
        SNative* n = LiveNative(m_list);
        // Selection changes are reported only when they come from the user, the window is still
        // there and the style has LBS_NOTIFY.
        if (m_quiet || !n || !(n->style & LBS_NOTIFY))
            return;
        NotifyCommand(m_list, LBN_SELCHANGE);
    }

    void OnDoubleClicked() {
        SNative* n = LiveNative(m_list);
        if (m_quiet || !n || !(n->style & LBS_NOTIFY))
            return;
        NotifyCommand(m_list, LBN_DBLCLK);
    }

    // Only the user's ticks change items without the quiet mark.
    void OnItemChanged() {
        // Needs no LBS_NOTIFY, unlike the selection and double-click notifications. Every change
        // to an item made by this class therefore has to hold a CQuiet.
        if (m_quiet || !m_checks || !LiveNative(m_list))
            return;
        NotifyCommand(m_list, CLBN_CHKCHANGE);
    }

    friend class CQuiet;
    // Context object for the signal connections and the timer; their lambdas hold a bare pointer
    // to this object and must not run after it is gone.
    QObject m_guard;
    // The widget may be deleted before this object (or after it, when busy).
    QPointer<CQtListBox> m_list;
    int m_quiet = 0;
    int m_extent = 0;
    // The mode the items were last put in, not what the handler is now; SyncCheckMode compares the
    // two.
    bool m_checks = false;
    // In dialog units; empty: every 32 units.
    std::vector<int> m_tabUnits;
    SPendingSelection m_pending;
};

std::vector<int> COwnerDrawDelegate::Layout(const QString& text, const QFontMetrics& metrics) const {
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The average width of the 52 letters, rounded to the nearest pixel: dividing by 26 gives the
    // width of two letters, and adding 1 before halving rounds. A total of 364 gives 14, then 15/2
    // = 7.
    const int average = std::max(1, (letters / 26 + 1) / 2);
    auto* list = static_cast<CQtListBox*>(m_list);
    const std::u16string copy = FromQString(text);
    // Without an owner there are no stops, and LayoutTabbedText then moves one average width past
    // the text at each tab.
    const std::vector<int> stops =
        list->owner ? list->owner->TabStopPixels(average, metrics.horizontalAdvance(text) + 32 * average)
                    : std::vector<int>{};
    return LayoutTabbedText(copy, stops, average, [&metrics](std::u16string_view part) {
        return metrics.horizontalAdvance(
            QString::fromUtf16(part.data(), static_cast<qsizetype>(part.size())));
    });
}

bool CQtListBox::viewportEvent(QEvent* event) {
    // Waiting changes have to be in the view before it is painted. Before a press they matter as
    // well: a waiting scroll changes which row lies under the mouse, and PressingItem below
    // compares that row with the current one.
    if (owner && native && (event->type() == QEvent::Paint || event->type() == QEvent::MouseButtonPress)) {
        owner->ApplyPending();
        owner->SyncCheckMode(*native);
    }
    if (owner && native && event->type() == QEvent::MouseButtonPress)
        owner->PressingItem(static_cast<QMouseEvent*>(event)->position().toPoint());
    return QListWidget::viewportEvent(event);
}

// Null when the window is not a list box of this class; SetListCheck then does nothing and
// GetListCheck answers BST_UNCHECKED.
CListBoxClass* ListClassOf(SNative& n) {
    return dynamic_cast<CListBoxClass*>(n.cls.get());
}

std::unique_ptr<CWindowClass> MakeListBoxClass() {
    return std::make_unique<CListBoxClass>();
}

// Template controls of the class "ListBox" are made with this class.
[[maybe_unused]] const bool g_registered = [] {
    RegisterWindowClass(u"ListBox", &MakeListBoxClass);
    return true;
}();

} // namespace

// Answers the left edge of each part between tabs, in pixels from the start of the text, always
// one more than there are tabs. With 7 pixels per letter and stops 35 and 105, "ab\tc\td" gives 0,
// 35 and 105: "ab" ends at 14, "c" at 42. The stops must be in rising order.
std::vector<int> LayoutTabbedText(std::u16string_view text, const std::vector<int>& stops, int averageWidth,
                                  const std::function<int(std::u16string_view)>& measure) {
    std::vector<int> starts{0};
    std::size_t begin = 0;
    int x = 0;
    for (std::size_t tab = text.find(u'\t'); tab != std::u16string_view::npos;
         tab = text.find(u'\t', begin)) {
        const int end = x + measure(text.substr(begin, tab - begin));
        // Takes the first stop strictly beyond the text, so a part that ends exactly on a stop
        // moves on to the next one and never touches what follows. Past the last stop the next
        // part begins one average width, at least 1 pixel, after the text.
        const auto next = std::upper_bound(stops.begin(), stops.end(), end);
        x = next != stops.end() ? *next : end + std::max(averageWidth, 1);
        starts.push_back(x);
        begin = tab + 1;
    }
    return starts;
}

void SetListCheck(SNative& n, int index, int check) {
    if (CListBoxClass* cls = ListClassOf(n))
        cls->SetCheck(n, index, check);
}

int GetListCheck(SNative& n, int index) {
    CListBoxClass* cls = ListClassOf(n);
    return cls ? cls->GetCheck(n, index) : BST_UNCHECKED;
}

} // namespace NPlatform

namespace {

// Narrows the result to int, which suits counts, rows and LB_ERR. A value that needs the full
// pointer size must not come through here; GetItemData sends its message itself for that reason.
int Answer(const CWnd& wnd, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
    return static_cast<int>(const_cast<CWnd&>(wnd).SendMessage(msg, wParam, lParam));
}

LPARAM TextParam(const WCHAR* text) {
    return reinterpret_cast<LPARAM>(text);
}

// Widens with the sign, so that -1 arrives as -1 when DefProc converts it back.
WPARAM IndexParam(int index) {
    return static_cast<WPARAM>(static_cast<INT_PTR>(index));
}

} // namespace

// Without a window the count is 0 and not LB_ERR, so loops over the rows simply do not run.
int CListBox::GetCount() const {
    return GetSafeHwnd() ? Answer(*this, LB_GETCOUNT) : 0;
}

int CListBox::GetCurSel() const {
    return GetSafeHwnd() ? Answer(*this, LB_GETCURSEL) : static_cast<int>(LB_ERR);
}

int CListBox::SetCurSel(int select) {
    return GetSafeHwnd() ? Answer(*this, LB_SETCURSEL, IndexParam(select)) : static_cast<int>(LB_ERR);
}

int CListBox::GetSel(int index) const {
    return GetSafeHwnd() ? Answer(*this, LB_GETSEL, IndexParam(index)) : static_cast<int>(LB_ERR);
}

int CListBox::SetSel(int index, BOOL select) {
    // This message carries the index in lParam and the new state in wParam, the reverse of what
    // the other index messages might suggest.
    return GetSafeHwnd() ? Answer(*this, LB_SETSEL, static_cast<WPARAM>(select), index)
                         : static_cast<int>(LB_ERR);
}

int CListBox::GetSelCount() const {
    return GetSafeHwnd() ? Answer(*this, LB_GETSELCOUNT) : static_cast<int>(LB_ERR);
}

int CListBox::GetSelItems(int maxItems, int* indexes) const {
    return GetSafeHwnd()
               ? Answer(*this, LB_GETSELITEMS, IndexParam(maxItems), reinterpret_cast<LPARAM>(indexes))
               : static_cast<int>(LB_ERR);
}

int CListBox::GetCaretIndex() const {
    return GetSafeHwnd() ? Answer(*this, LB_GETCARETINDEX) : static_cast<int>(LB_ERR);
}

int CListBox::SetCaretIndex(int index, BOOL scroll) {
    return GetSafeHwnd() ? Answer(*this, LB_SETCARETINDEX, IndexParam(index), scroll)
                         : static_cast<int>(LB_ERR);
}

int CListBox::GetTopIndex() const {
    return GetSafeHwnd() ? Answer(*this, LB_GETTOPINDEX) : static_cast<int>(LB_ERR);
}

int CListBox::SetTopIndex(int index) {
    return GetSafeHwnd() ? Answer(*this, LB_SETTOPINDEX, IndexParam(index)) : static_cast<int>(LB_ERR);
}

int CListBox::AddString(const WCHAR* text) {
    return GetSafeHwnd() ? Answer(*this, LB_ADDSTRING, 0, TextParam(text)) : static_cast<int>(LB_ERR);
}

int CListBox::InsertString(int index, const WCHAR* text) {
    return GetSafeHwnd() ? Answer(*this, LB_INSERTSTRING, IndexParam(index), TextParam(text))
                         : static_cast<int>(LB_ERR);
}

int CListBox::DeleteString(UINT index) {
    return GetSafeHwnd() ? Answer(*this, LB_DELETESTRING, index) : static_cast<int>(LB_ERR);
}

void CListBox::ResetContent() {
    SendMessage(LB_RESETCONTENT);
}

std::u16string CListBox::GetText(int index) const {
    const int length = GetTextLen(index);
    if (length < 0)
        return {};
    // One unit more than the length, for the terminating zero that LB_GETTEXT writes. "abc" needs
    // 4 units; the resize below cuts the string back to 3. The clamp turns a failure answer of -1
    // into an empty string.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = Answer(*this, LB_GETTEXT, IndexParam(index), reinterpret_cast<LPARAM>(text.data()));
    text.resize(static_cast<std::size_t>(std::clamp(copied, 0, length)));
    return text;
}

int CListBox::GetTextLen(int index) const {
    return GetSafeHwnd() ? Answer(*this, LB_GETTEXTLEN, IndexParam(index)) : static_cast<int>(LB_ERR);
}

DWORD_PTR CListBox::GetItemData(int index) const {
    return GetSafeHwnd() ? static_cast<DWORD_PTR>(
                               const_cast<CListBox*>(this)->SendMessage(LB_GETITEMDATA, IndexParam(index)))
                         : static_cast<DWORD_PTR>(LB_ERR);
}

int CListBox::SetItemData(int index, DWORD_PTR data) {
    return GetSafeHwnd() ? Answer(*this, LB_SETITEMDATA, IndexParam(index), static_cast<LPARAM>(data))
                         : static_cast<int>(LB_ERR);
}

void* CListBox::GetItemDataPtr(int index) const {
    // An item whose data has the same bits as LB_ERR cannot be told from a bad index; both come
    // back as null here.
    const DWORD_PTR data = GetItemData(index);
    return data == static_cast<DWORD_PTR>(LB_ERR) ? nullptr : reinterpret_cast<void*>(data);
}

int CListBox::SetItemDataPtr(int index, void* data) {
    return SetItemData(index, reinterpret_cast<DWORD_PTR>(data));
}

int CListBox::FindString(int startAfter, const WCHAR* text) const {
    return GetSafeHwnd() ? Answer(*this, LB_FINDSTRING, IndexParam(startAfter), TextParam(text))
                         : static_cast<int>(LB_ERR);
}

int CListBox::FindStringExact(int startAfter, const WCHAR* text) const {
    return GetSafeHwnd() ? Answer(*this, LB_FINDSTRINGEXACT, IndexParam(startAfter), TextParam(text))
                         : static_cast<int>(LB_ERR);
}

int CListBox::SelectString(int startAfter, const WCHAR* text) {
    return GetSafeHwnd() ? Answer(*this, LB_SELECTSTRING, IndexParam(startAfter), TextParam(text))
                         : static_cast<int>(LB_ERR);
}

int CListBox::GetHorizontalExtent() const {
    return GetSafeHwnd() ? Answer(*this, LB_GETHORIZONTALEXTENT) : 0;
}

void CListBox::SetHorizontalExtent(int extent) {
    SendMessage(LB_SETHORIZONTALEXTENT, IndexParam(extent));
}

int CListBox::GetItemRect(int index, RECT* rect) const {
    return GetSafeHwnd() ? Answer(*this, LB_GETITEMRECT, IndexParam(index), reinterpret_cast<LPARAM>(rect))
                         : static_cast<int>(LB_ERR);
}

int CListBox::GetItemHeight(int index) const {
    return GetSafeHwnd() ? Answer(*this, LB_GETITEMHEIGHT, IndexParam(index)) : static_cast<int>(LB_ERR);
}

UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
    if (!GetSafeHwnd()) {
        outside = TRUE;
        return 0;
    }
    const auto answer = static_cast<std::uintptr_t>(Answer(
        *this, LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
    outside = HIWORD(answer) != 0 ? TRUE : FALSE;
    return LOWORD(answer);
}

BOOL CListBox::SetTabStops() {
    return SetTabStops(0, nullptr);
}

BOOL CListBox::SetTabStops(int eachUnits) {
    // The address of a parameter is enough, because the stops are copied before SendMessage
    // returns.
    return SetTabStops(1, &eachUnits);
}

BOOL CListBox::SetTabStops(int count, const int* stops) {
    return GetSafeHwnd() ? static_cast<BOOL>(SendMessage(LB_SETTABSTOPS, IndexParam(count),
                                                         reinterpret_cast<LPARAM>(stops)))
                         : FALSE;
}

// The standard look of an owner-drawn item: background and text in the highlight or window
// colours. It runs inside the list's painting, and its device context is usable only during the
// call.
void CListBox::DrawItem(DRAWITEMSTRUCT* drawItem) {
    if (!drawItem || !drawItem->hDC)
        return;
    CDC* dc = drawItem->hDC;
    const bool selected = (drawItem->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&drawItem->rcItem, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    RECT textRect = drawItem->rcItem;
    textRect.left += 2;
    // DT_NOPREFIX shows an ampersand in the text as it is, instead of underlining the letter after
    // it.
    dc->DrawText(GetText(static_cast<int>(drawItem->itemID)), &textRect,
                 DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// -1 leaves the key to the list's usual handling. An override may answer -2 to stop that, or a row
// to move to first; KeyDown acts on the answer.
int CListBox::VKeyToItem(UINT, UINT) {
    return -1;
}

BOOL CListBox::OnChildNotify(UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    switch (msg) {
    case WM_DRAWITEM:
        DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam));
        // The TRUE tells the delegate that the item is drawn, so it does not draw its standard
        // look on top.
        if (result)
            *result = TRUE;
        return TRUE;
    case WM_VKEYTOITEM: {
        const int answer = VKeyToItem(LOWORD(wParam), HIWORD(wParam));
        if (result)
            *result = answer;
        return TRUE;
    }
    default:
        return CWnd::OnChildNotify(msg, wParam, lParam, result);
    }
}
