/*
 * Runs a tree view on a QTreeWidget. CTreeCtrl's methods pack their arguments into TVM_ messages,
 * and CTreeClass answers these by working on the widget's items. An item handle is the
 * QTreeWidgetItem pointer itself, and m_items lists the pointers now in the tree, so insertion and
 * deletion must keep that set in step with the widget. The widget's current item serves as the
 * selection: when it changes, OnCurrentChanged reports TVN_SELCHANGEDW, unless m_quiet says that
 * the tree is being rebuilt. CreateWidgets has to run before the rest, which uses m_tree.
 */
#include "platform/controls/TreeCtrl.h"

#include "platform/controls/ControlNotify.h"

#include <QPointer>
#include <QTreeWidget>

#include <algorithm>
#include <unordered_set>

namespace NPlatform {
namespace {

// The item data slot that carries the caller's lParam.
constexpr int kDataRole = Qt::UserRole;

HTREEITEM AsHandle(QTreeWidgetItem* item) {
    return reinterpret_cast<HTREEITEM>(item);
}

class CTreeClass : public CWindowClass {
public:
    void CreateWidgets(SNative& n, QWidget* parentWidget) override {
        auto* tree = new TNativeWidget<QTreeWidget>(parentWidget);
        tree->setFocusPolicy(Qt::StrongFocus);
        tree->setHeaderHidden(true);
        tree->setColumnCount(1);
        tree->setSelectionMode(QAbstractItemView::SingleSelection);
        // m_guard is the connection's context object: when it dies with this object the connection
        // ends, so the lambda can't run with a dangling this.
        QObject::connect(
            tree, &QTreeWidget::currentItemChanged, &m_guard,
            [this](QTreeWidgetItem* now, QTreeWidgetItem* before) { OnCurrentChanged(now, before); });
        m_tree = tree;
        n.outer = n.client = tree;
    }

    void ApplyStyle(SNative& n, DWORD old) override {
        CWindowClass::ApplyStyle(n, old);
        // Qt has one switch for the root level's branch decoration, so either of the two styles
        // turns it on.
        m_tree->setRootIsDecorated((n.style & (TVS_LINESATROOT | TVS_HASBUTTONS)) != 0);
    }

    LRESULT DefProc(SNative& n, UINT msg, WPARAM wParam, LPARAM lParam) override {
        switch (msg) {
        case TVM_INSERTITEMW:
            return reinterpret_cast<LRESULT>(Insert(reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)));
        case TVM_DELETEITEM:
            return Delete(reinterpret_cast<HTREEITEM>(lParam));
        case TVM_GETCOUNT:
            return static_cast<LRESULT>(m_items.size());
        case TVM_GETNEXTITEM:
            return reinterpret_cast<LRESULT>(
                Next(static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam)));
        case TVM_SELECTITEM:
            return Select(static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam));
        case TVM_EXPAND:
            return Expand(static_cast<UINT>(wParam), reinterpret_cast<HTREEITEM>(lParam));
        case TVM_GETITEMW:
            return GetItem(reinterpret_cast<TVITEMW*>(lParam));
        case TVM_SETITEMW:
            return SetItem(reinterpret_cast<const TVITEMW*>(lParam));
        default:
            return CWindowClass::DefProc(n, msg, wParam, lParam);
        }
    }

    std::unique_ptr<CWnd> MakeOwnObject() const override { return std::make_unique<CTreeCtrl>(); }

private:
    // A handle the tree holds now, else null.
    QTreeWidgetItem* Item(HTREEITEM handle) const {
        // The handle is only looked up, not dereferenced, so a pointer to a deleted item can be
        // tested here. TVI_ROOT isn't in the set and gives null as well.
        auto* item = reinterpret_cast<QTreeWidgetItem*>(handle);
        return m_items.count(item) ? item : nullptr;
    }

    // Checks parent and position before creating the item, so a refused insertion leaves nothing
    // behind to free.
    HTREEITEM Insert(const TVINSERTSTRUCTW* insert) {
        if (!insert)
            return nullptr;
        QTreeWidgetItem* parent = nullptr;
        if (insert->hParent && insert->hParent != TVI_ROOT) {
            parent = Item(insert->hParent);
            if (!parent)
                return nullptr;
        }
        const int count = parent ? parent->childCount() : m_tree->topLevelItemCount();
        // Appending is the default: it holds for TVI_LAST and for a null hInsertAfter.
        int at = count;
        if (insert->hInsertAfter == TVI_FIRST) {
            at = 0;
        } else if (insert->hInsertAfter && insert->hInsertAfter != TVI_LAST) {
            QTreeWidgetItem* after = Item(insert->hInsertAfter);
            // The sibling must have the same parent as the new item; for top-level items both
            // sides are null.
            if (!after || after->parent() != parent)
                return nullptr;
            // One past the sibling: with children A, B, C and an insertion after B, indexOfChild
            // gives 1 and the item goes in at 2, before C.
            at = (parent ? parent->indexOfChild(after) : m_tree->indexOfTopLevelItem(after)) + 1;
        }
        auto* item = new QTreeWidgetItem();
        const TVITEMW& data = insert->item;
        if ((data.mask & TVIF_TEXT) && data.pszText)
            item->setText(0, ToQString(data.pszText));
        // A value is stored even without TVIF_PARAM, so reading it back gives 0.
        item->setData(0, kDataRole,
                      QVariant::fromValue<qlonglong>((data.mask & TVIF_PARAM) ? data.lParam : 0));
        // Keeps a change of current item that the widget makes during the insertion from reaching
        // the parent, at a time when the new item isn't in m_items yet.
        ++m_quiet;
        if (parent)
            parent->insertChild(at, item);
        else
            m_tree->insertTopLevelItem(at, item);
        --m_quiet;
        m_items.insert(item);
        return AsHandle(item);
    }

    // Drops the item and everything below it from m_items. It walks the children, so it must run
    // before the item is deleted.
    void Forget(QTreeWidgetItem* item) {
        m_items.erase(item);
        for (int i = 0; i < item->childCount(); ++i)
            Forget(item->child(i));
    }

    // A null handle means the same as TVI_ROOT here: the whole tree is emptied. Any other handle
    // must be one the tree holds.
    LRESULT Delete(HTREEITEM handle) {
        if (!handle || handle == TVI_ROOT) {
            ++m_quiet;
            m_tree->clear();
            --m_quiet;
            m_items.clear();
            return TRUE;
        }
        QTreeWidgetItem* item = Item(handle);
        if (!item)
            return FALSE;
        // Deleting a QTreeWidgetItem deletes its children too, so their handles must go first. For
        // an item with two children three entries leave m_items, and TVM_GETCOUNT falls by three.
        Forget(item);
        // Removing the current item makes the widget pick another one; the counter keeps that from
        // being reported as a selection.
        ++m_quiet;
        delete item;
        --m_quiet;
        return TRUE;
    }

    // Root and caret are answered without looking at the handle, which is why AskItem may pass
    // null for them. The other flags start from an item the tree holds.
    HTREEITEM Next(UINT flag, HTREEITEM handle) const {
        if (flag == TVGN_ROOT)
            return AsHandle(m_tree->topLevelItem(0));
        if (flag == TVGN_CARET)
            return AsHandle(m_tree->currentItem());
        QTreeWidgetItem* item = Item(handle);
        if (!item)
            return nullptr;
        QTreeWidgetItem* parent = item->parent();
        const int index = parent ? parent->indexOfChild(item) : m_tree->indexOfTopLevelItem(item);
        // Both Qt calls return null for an index out of range, so the step past the last sibling
        // ends the walk.
        auto sibling = [&](int at) { return parent ? parent->child(at) : m_tree->topLevelItem(at); };
        switch (flag) {
        case TVGN_NEXT:
            return AsHandle(sibling(index + 1));
        case TVGN_PREVIOUS:
            return index > 0 ? AsHandle(sibling(index - 1)) : nullptr;
        case TVGN_PARENT:
            // Null for a top-level item, not TVI_ROOT.
            return AsHandle(parent);
        case TVGN_CHILD:
            return AsHandle(item->child(0));
        default:
            return nullptr;
        }
    }

    // A null handle clears the selection, while an unknown one is refused and leaves it alone.
    LRESULT Select(UINT flag, HTREEITEM handle) {
        if (flag != TVGN_CARET)
            return FALSE;
        QTreeWidgetItem* item = handle ? Item(handle) : nullptr;
        if (handle && !item)
            return FALSE;
        // Opens every ancestor, so that the selected item isn't hidden in a collapsed branch.
        for (QTreeWidgetItem* up = item ? item->parent() : nullptr; up; up = up->parent())
            up->setExpanded(true);
        // Must be set before setCurrentItem, which calls OnCurrentChanged before it returns; that
        // reads the value as the cause of the change.
        m_action = TVC_UNKNOWN;
        m_tree->setCurrentItem(item);
        return TRUE;
    }

    LRESULT Expand(UINT code, HTREEITEM handle) {
        QTreeWidgetItem* item = Item(handle);
        if (!item)
            return FALSE;
        // The low two bits hold the action; further flags in code are ignored.
        switch (code & 0x3) {
        case TVE_COLLAPSE:
            item->setExpanded(false);
            return TRUE;
        case TVE_EXPAND:
            item->setExpanded(true);
            return TRUE;
        case TVE_TOGGLE:
            item->setExpanded(!item->isExpanded());
            return TRUE;
        default:
            return FALSE;
        }
    }

    // Fills the parts of out that its mask asks for; the child count is written in any case.
    // TVN_SELCHANGEDW and TVM_GETITEMW both get their item data from here.
    void Fill(QTreeWidgetItem* item, TVITEMW& out) const {
        if ((out.mask & TVIF_TEXT) && out.pszText && out.cchTextMax > 0) {
            const std::u16string text = FromQString(item->text(0));
            // One place is kept for the terminator: with cchTextMax 260 at most 259 characters are
            // copied. The test for a positive cchTextMax above keeps the subtraction from going
            // below zero.
            const std::size_t count = std::min<std::size_t>(text.size(), out.cchTextMax - 1);
            std::copy_n(text.begin(), count, out.pszText);
            out.pszText[count] = u'\0';
        }
        if (out.mask & TVIF_PARAM)
            out.lParam = static_cast<LPARAM>(item->data(0, kDataRole).toLongLong());
        if (out.mask & TVIF_STATE) {
            out.state = (item == m_tree->currentItem() ? TVIS_SELECTED : 0) |
                        (item->isExpanded() ? TVIS_EXPANDED : 0);
            // A zero stateMask means no filter, so both state bits come back.
            out.state &= out.stateMask ? out.stateMask : ~0u;
        }
        out.cChildren = item->childCount();
    }

    LRESULT GetItem(TVITEMW* out) const {
        QTreeWidgetItem* item = out ? Item(out->hItem) : nullptr;
        if (!item)
            return FALSE;
        Fill(item, *out);
        return TRUE;
    }

    // Changes only what the mask names. Of the state bits just TVIS_EXPANDED can be set this way,
    // and only if stateMask includes it; selecting goes through TVM_SELECTITEM.
    LRESULT SetItem(const TVITEMW* in) {
        QTreeWidgetItem* item = in ? Item(in->hItem) : nullptr;
        if (!item)
            return FALSE;
        if ((in->mask & TVIF_TEXT) && in->pszText)
            item->setText(0, ToQString(in->pszText));
        if (in->mask & TVIF_PARAM)
            item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(in->lParam));
        if ((in->mask & TVIF_STATE) && (in->stateMask & TVIS_EXPANDED))
            item->setExpanded((in->state & TVIS_EXPANDED) != 0);
        return TRUE;
    }

    void OnCurrentChanged(QTreeWidgetItem* now, QTreeWidgetItem* before) {
        if (m_quiet > 0)
            return;
        NMTREEVIEWW change;
        change.action = m_action;
        // Put back before the parent is told, so that a handler which calls Select again can set
        // its own cause without having it overwritten afterwards.
        m_action = TVC_BYKEYBOARD;
        change.itemOld.mask = change.itemNew.mask = TVIF_HANDLE | TVIF_PARAM | TVIF_STATE;
        // Either side can be missing: there is no old item on the first selection and no new one
        // when the selection is cleared. The old item is read only while m_items still lists it.
        if (before && m_items.count(before)) {
            change.itemOld.hItem = AsHandle(before);
            Fill(before, change.itemOld);
        }
        if (now) {
            change.itemNew.hItem = AsHandle(now);
            Fill(now, change.itemNew);
        }
        bool alive = false;
        NotifyStructure(m_tree, change.hdr, TVN_SELCHANGEDW, alive);
    }

    QObject m_guard;
    QPointer<QTreeWidget> m_tree;
    // Each item in the tree at any depth, not just the top level; its size is the answer to
    // TVM_GETCOUNT.
    std::unordered_set<QTreeWidgetItem*> m_items;
    // The cause given in the next selection report. Select changes it for selections made from
    // code.
    UINT m_action = TVC_BYKEYBOARD;
    // A counter and not a flag, so quiet sections may nest; reports are held back while it is
    // above zero.
    int m_quiet = 0;
};

} // namespace

std::unique_ptr<CWindowClass> MakeTreeClass() {
    return std::make_unique<CTreeClass>();
}

} // namespace NPlatform

namespace {

// SendMessage isn't const, so the const getters share this one cast.
HTREEITEM AskItem(const CTreeCtrl& tree, UINT flag, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(
        const_cast<CTreeCtrl&>(tree).SendMessage(TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
}

} // namespace

BOOL CTreeCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
    return CreateEx(0, u"SysTreeView32", u"", style, rect, parent, id);
}

HTREEITEM CTreeCtrl::InsertItem(const WCHAR* text, HTREEITEM parent, HTREEITEM after, LPARAM data) {
    // The struct wants a writable pointer, so the text is copied; the copy lives until SendMessage
    // returns. A null text gives an item with an empty label.
    std::u16string copy = text ? std::u16string(text) : std::u16string();
    TVINSERTSTRUCTW insert;
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = copy.data();
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::DeleteAllItems() {
    return DeleteItem(TVI_ROOT);
}

UINT CTreeCtrl::GetCount() const {
    return static_cast<UINT>(const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETCOUNT));
}

HTREEITEM CTreeCtrl::GetRootItem() const {
    return AskItem(*this, TVGN_ROOT, nullptr);
}

HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM item) const {
    return AskItem(*this, TVGN_CHILD, item);
}

HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM item) const {
    return AskItem(*this, TVGN_NEXT, item);
}

HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM item) const {
    return AskItem(*this, TVGN_PREVIOUS, item);
}

HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM item) const {
    return AskItem(*this, TVGN_PARENT, item);
}

HTREEITEM CTreeCtrl::GetSelectedItem() const {
    return AskItem(*this, TVGN_CARET, nullptr);
}

BOOL CTreeCtrl::SelectItem(HTREEITEM item) {
    return static_cast<BOOL>(SendMessage(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
}

BOOL CTreeCtrl::Expand(HTREEITEM item, UINT code) {
    return static_cast<BOOL>(SendMessage(TVM_EXPAND, code, reinterpret_cast<LPARAM>(item)));
}

std::u16string CTreeCtrl::GetItemText(HTREEITEM item) const {
    // Labels longer than 259 characters come back cut.
    std::u16string text(260, u'\0');
    TVITEMW data;
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = text.data();
    data.cchTextMax = static_cast<int>(text.size());
    if (!const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return {};
    // Fill ends the text with a zero but doesn't report its length, so the length is measured
    // here.
    text.resize(std::char_traits<char16_t>::length(text.c_str()));
    return text;
}

BOOL CTreeCtrl::SetItemText(HTREEITEM item, const WCHAR* text) {
    // A null text becomes an empty string whose pointer isn't null. That matters because SetItem
    // skips a null pszText, so this clears the label.
    std::u16string copy = text ? std::u16string(text) : std::u16string();
    TVITEMW data;
    data.mask = TVIF_TEXT;
    data.hItem = item;
    data.pszText = copy.data();
    return static_cast<BOOL>(SendMessage(TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data)));
}

LPARAM CTreeCtrl::GetItemData(HTREEITEM item) const {
    TVITEMW data;
    data.mask = TVIF_PARAM;
    data.hItem = item;
    const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
    return data.lParam;
}

UINT CTreeCtrl::GetItemState(HTREEITEM item, UINT mask) const {
    TVITEMW data;
    data.mask = TVIF_STATE;
    data.hItem = item;
    data.stateMask = mask;
    if (!const_cast<CTreeCtrl*>(this)->SendMessage(TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data)))
        return 0;
    // The mask is applied again because Fill takes a zero stateMask as no filter; here a zero mask
    // must give 0.
    return data.state & mask;
}
