// Menus as an item model of our own, shown through QMenuBar and QMenu. The model is what the
// program reads and changes; the toolkit's widgets are only its picture and follow each change,
// so a window that goes away (taking its widgets with it) leaves the menu intact.
#include "platform/window/Menu.h"

#include "platform/runtime/Resources.h"
#include "platform/window/WndNative.h"

#include <QAction>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <memory>
#include <utility>
#include <vector>

namespace {

class CMenuBarHost;
class CPopupHost;

struct SMenuItem {
    std::u16string text;
    UINT id = 0;
    UINT flags = 0; // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_SEPARATOR, MF_POPUP
    // Owned here: erasing the item destroys the submenu with its whole tree. The pointed-to menu
    // stays at the same address when the vector moves its items, so parent pointers into it remain
    // valid.
    std::unique_ptr<SMenuNative> popup;
    // For a popup item this is the menuAction of the popup's widget and belongs to that widget;
    // for other items it is an action created by MakeAction. The QPointer turns null when the
    // toolkit deletes the action along with its window.
    QPointer<QAction> action;
};

constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;

// Inside a menu's own signal its widgets must not be deleted at once.
int g_signalDepth = 0;

// Counts instead of setting a flag because handlers can nest: if one popup's handler opens
// another, the depth goes 1, 2, 1, and deletion stays deferred until the outer one has returned.
class CSignalScope {
public:
    CSignalScope() { ++g_signalDepth; }
    ~CSignalScope() { --g_signalDepth; }
    CSignalScope(const CSignalScope&) = delete;
    CSignalScope& operator=(const CSignalScope&) = delete;
};

// Takes widgets and plain actions alike. The widget is hidden first because under deleteLater it
// would otherwise stay visible until the event loop gets to it.
void DisposeWidget(QObject* object) {
    if (!object)
        return;
    if (auto* widget = qobject_cast<QWidget*>(object))
        widget->hide();
    if (g_signalDepth > 0)
        object->deleteLater();
    else
        delete object;
}

} // namespace

struct SMenuNative {
    explicit SMenuNative(bool isBar) : bar(isBar) {}
    ~SMenuNative();
    SMenuNative(const SMenuNative&) = delete;
    SMenuNative& operator=(const SMenuNative&) = delete;

    // Clears the holder's handle so that a CMenu outliving its menu does not keep a dangling
    // pointer.
    static void Unhook(CMenu* menu) {
        if (menu)
            menu->m_hMenu = nullptr;
    }
    // Leaves native->object unset, so the new CMenu does not count as the holder: its destructor
    // will not delete the menu, and a real object can still attach to the handle.
    static CMenu* MakeStandIn(SMenuNative* native) {
        auto standIn = std::make_unique<CMenu>();
        standIn->m_hMenu = native;
        native->standIn = std::move(standIn);
        return native->standIn.get();
    }

    bool bar;
    std::vector<SMenuItem> items;
    // Null for a root. When set, the parent's item owns this menu through its unique_ptr, so it
    // must be taken out of or erased from the parent and not deleted directly.
    SMenuNative* parent = nullptr; // the menu holding this one as a popup
    CMenu* object = nullptr;       // the object holding the handle
    // Made by FromHandle when no object holds the handle, and kept so that repeated calls return
    // the same pointer. It dies with the menu.
    std::unique_ptr<CMenu> standIn;
    QPointer<CMenuBarHost> barWidget; // a root shown in a window
    QPointer<CPopupHost> popupWidget; // a popup's picture
};

namespace {

// The menu bar of a window: knows the window its commands go to and the menu it shows.
class CMenuBarHost : public QMenuBar {
public:
    CMenuBarHost(QWidget* parent, HWND window, SMenuNative* root)
        : QMenuBar(parent), window(window), root(root) {
        // Keeps the bar a widget inside the window's layout on platforms that would otherwise move
        // it to a system-wide menu bar.
        setNativeMenuBar(false);
    }
    HWND window;
    // Set to null by DropBarWidget, since the widget may outlive its link to the model while its
    // deletion is pending; readers must check it.
    SMenuNative* root;
};

class CPopupHost : public QMenu {
public:
    CPopupHost(QWidget* parent, SMenuNative* native) : QMenu(parent), native(native) {}
    SMenuNative* native;
};

// The hosts store a handle and look the window up again at each use, so a window destroyed in the
// meantime gives null here and not a stale pointer.
CWnd* LiveWindow(HWND window) {
    CWnd* wnd = CWnd::FromHandle(window);
    return wnd && wnd->GetSafeHwnd() ? wnd : nullptr;
}

// Climbs the parent chain: an action's parent is its host widget, a popup's parent is the widget
// it hangs on, and the chain ends at the bar. dynamic_cast is needed because the class has no
// Q_OBJECT, which qobject_cast relies on.
CMenuBarHost* BarHostOf(const QObject* object) {
    for (const QObject* o = object; o; o = o->parent()) {
        if (auto* host = dynamic_cast<const CMenuBarHost*>(o))
            return const_cast<CMenuBarHost*>(host);
    }
    return nullptr;
}

SMenuNative* RootOf(SMenuNative* native) {
    while (native && native->parent)
        native = native->parent;
    return native;
}

// Only the root knows its window, so a popup at any depth finds it by climbing first. The result
// is null while the menu is not shown in a bar.
CWnd* WindowOf(SMenuNative* native) {
    SMenuNative* root = RootOf(native);
    return root && root->barWidget ? LiveWindow(root->barWidget->window) : nullptr;
}

QWidget* HostOf(SMenuNative& native) {
    if (native.barWidget)
        return native.barWidget.data();
    return native.popupWidget.data();
}

int PositionInParent(const SMenuNative& native) {
    if (!native.parent)
        return 0;
    const auto& siblings = native.parent->items;
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].popup.get() == &native)
            return static_cast<int>(i);
    }
    return 0;
}

// The command is posted, not sent, and carries just the low 16 bits of the id, as WM_COMMAND packs
// it into a WORD. Without a bar above the action or a live window nothing happens.
void PostCommand(const QAction* action, UINT id) {
    CMenuBarHost* host = BarHostOf(action);
    if (CWnd* wnd = host ? LiveWindow(host->window) : nullptr)
        wnd->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
}

// Lets the program update a menu just before it appears. The scope defers widget deletion, because
// the handlers may rebuild the very menu whose signal is running.
void OnPopupAboutToShow(CPopupHost* popup) {
    SMenuNative* native = popup->native;
    CWnd* wnd = native ? WindowOf(native) : nullptr;
    if (!wnd)
        return;
    CSignalScope scope;
    const HWND handle = wnd->GetSafeHwnd();
    SMenuNative* parent = native->parent;
    // True only for a popup directly on the root, so WM_INITMENU goes out when a top-level menu
    // opens and not again for its nested submenus.
    if (parent && !parent->parent)
        ::SendMessage(handle, WM_INITMENU, reinterpret_cast<WPARAM>(parent), 0);
    // The WM_INITMENU handler may have replaced the menu or closed the window, so both are checked
    // afresh. DropPopupWidget clears popup->native, which is why the local copy taken earlier is
    // not used.
    if (popup->native && LiveWindow(handle))
        ::SendMessage(handle, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->native),
                      MAKELPARAM(static_cast<WORD>(PositionInParent(*popup->native)), FALSE));
}

void ApplyState(SMenuItem& item) {
    QAction* action = item.action.data();
    if (!action)
        return;
    action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
    if (item.flags & MF_SEPARATOR)
        return;
    const bool checked = (item.flags & MF_CHECKED) != 0;
    // An action becomes checkable the first time its item is checked and stays so; later calls
    // then also pass through here to clear the mark. Items that were never checked remain plain.
    if (checked || action->isCheckable()) {
        action->setCheckable(true);
        action->setChecked(checked);
    }
    action->setText(NPlatform::ToQString(item.text));
}

// The pictures of the popups below a menu go with the widget they hang on.
void ForgetPopupWidgets(SMenuNative& native) {
    for (SMenuItem& item : native.items) {
        if (!item.popup)
            continue;
        // Goes depth first and only cuts the links in both directions; the widgets themselves are
        // deleted by Qt as children of the one being dropped. Cutting matters when deletion is
        // deferred, because the QPointers would still find the old widgets.
        ForgetPopupWidgets(*item.popup);
        if (item.popup->popupWidget)
            item.popup->popupWidget->native = nullptr;
        item.popup->popupWidget = nullptr;
    }
}

void DropPopupWidget(SMenuNative& popup) {
    ForgetPopupWidgets(popup);
    if (!popup.popupWidget)
        return;
    // Cut before disposal, so that a signal from a widget still waiting for deletion finds no menu
    // and returns.
    popup.popupWidget->native = nullptr;
    DisposeWidget(popup.popupWidget.data());
    popup.popupWidget = nullptr;
}

void DropBarWidget(SMenuNative& root) {
    ForgetPopupWidgets(root);
    if (!root.barWidget)
        return;
    root.barWidget->root = nullptr;
    DisposeWidget(root.barWidget.data());
    root.barWidget = nullptr;
}

void BuildActions(SMenuNative& native);

void EnsurePopupWidget(SMenuNative& popup, QWidget* host) {
    // A popup already hanging on the right host keeps its widget and actions, so rebuilding a
    // parent does not rebuild the submenus below it. A different host needs a new widget, since
    // the parent chain leads to the bar.
    if (popup.popupWidget && popup.popupWidget->parentWidget() == host)
        return;
    DropPopupWidget(popup);
    auto* widget = new CPopupHost(host, &popup);
    QObject::connect(widget, &QMenu::aboutToShow, widget, [widget] { OnPopupAboutToShow(widget); });
    // Must be set before BuildActions, which finds the widget to fill through HostOf.
    popup.popupWidget = widget;
    BuildActions(popup);
}

QAction* MakeAction(SMenuItem& item, QWidget* host) {
    if (item.flags & MF_SEPARATOR) {
        auto* separator = new QAction(host);
        separator->setSeparator(true);
        return separator;
    }
    if (item.popup) {
        EnsurePopupWidget(*item.popup, host);
        item.popup->popupWidget->setTitle(NPlatform::ToQString(item.text));
        return item.popup->popupWidget->menuAction();
    }
    auto* action = new QAction(NPlatform::ToQString(item.text), host);
    // The lambda captures the id by value, as the SMenuItem moves whenever the vector grows or
    // shifts. ModifyMenu can change an id because it leads to a new action.
    const UINT id = item.id;
    QObject::connect(action, &QAction::triggered, action, [action, id] { PostCommand(action, id); });
    return action;
}

// Puts the items' actions into the host widget anew.
void BuildActions(SMenuNative& native) {
    QWidget* host = HostOf(native);
    if (!host)
        return;
    // actions() returns a copy of the list, so removing while iterating does not disturb the loop.
    for (QAction* action : host->actions())
        host->removeAction(action);
    for (SMenuItem& item : native.items) {
        // Plain actions are children of the host and would pile up with each rebuild. A popup's
        // action belongs to its widget, which EnsurePopupWidget may reuse, so it is left alone.
        if (item.action && !item.popup)
            DisposeWidget(item.action.data());
        item.action = MakeAction(item, host);
        ApplyState(item);
        host->addAction(item.action);
    }
}

// A menu and an index into it; a null menu means not found. Both the index and the reference from
// Item() hold only until that menu's items are inserted or erased.
struct SFound {
    SMenuNative* menu = nullptr;
    std::size_t index = 0;
    SMenuItem& Item() const { return menu->items[index]; }
};

// Searches depth first and returns the menu that directly holds the item, so callers edit the
// right level. With a bar holding one popup of commands 100 and 101, searching the bar for 101
// gives that popup and index 1. Popup items themselves never match by id, and the first of
// duplicate ids wins.
SFound FindByCommand(SMenuNative* native, UINT id) {
    for (std::size_t i = 0; i < native->items.size(); ++i) {
        SMenuItem& item = native->items[i];
        if (item.popup) {
            if (SFound inner = FindByCommand(item.popup.get(), id); inner.menu)
                return inner;
            continue;
        }
        if (!(item.flags & MF_SEPARATOR) && item.id == id)
            return {native, i};
    }
    return {};
}

// A position counts within this menu alone, whereas a command id is also looked for in its
// submenus.
SFound Find(SMenuNative* native, UINT item, UINT flags) {
    if (!native)
        return {};
    if (flags & MF_BYPOSITION)
        return item < native->items.size() ? SFound{native, item} : SFound{};
    return FindByCommand(native, item);
}

std::unique_ptr<SMenuNative> BuildFromResource(const NRes::SMenuItem* items, std::size_t count, bool bar) {
    auto native = std::make_unique<SMenuNative>(bar);
    for (std::size_t i = 0; i < count; ++i) {
        const NRes::SMenuItem& source = items[i];
        SMenuItem item;
        item.text = source.text ? std::u16string(source.text) : std::u16string();
        item.id = source.id;
        if (source.flags & NRes::MF_SEPARATOR_ITEM)
            item.flags |= MF_SEPARATOR;
        if (source.flags & NRes::MF_GRAYED_ITEM)
            item.flags |= MF_GRAYED;
        if (source.flags & NRes::MF_INACTIVE_ITEM)
            item.flags |= MF_DISABLED;
        if (source.flags & NRes::MF_CHECKED_ITEM)
            item.flags |= MF_CHECKED;
        if (source.flags & NRes::MF_POPUP_ITEM) {
            item.flags |= MF_POPUP;
            item.popup = BuildFromResource(source.children, source.childCount, false);
            // The raw pointer stays valid after the return, because moving the unique_ptr does not
            // move the menu it owns.
            item.popup->parent = native.get();
        }
        native->items.push_back(std::move(item));
    }
    return native;
}

// An item as the flags describe it. A popup must be a menu of its own that is neither placed
// nor the root of the menu it goes into (target); false leaves the popup to the caller.
bool MakeItem(UINT flags, UINT_PTR newItem, const WCHAR* text, const SMenuNative* target, SMenuItem& item) {
    // Lookup bits such as MF_BYPOSITION, which AppendMenu adds, are dropped: MF_POPUP | MF_GRAYED
    // | MF_BYPOSITION is stored as MF_POPUP | MF_GRAYED.
    item.flags = flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    item.text = text ? std::u16string(text) : std::u16string();
    if (flags & MF_SEPARATOR) {
        item.text.clear();
        return true;
    }
    if (!(flags & MF_POPUP)) {
        item.id = static_cast<UINT>(newItem);
        return true;
    }
    auto* popup = reinterpret_cast<SMenuNative*>(newItem);
    // Inserting the target's own root would make a menu own itself through the chain. Checking the
    // root is enough, as any other ancestor has a parent and is refused by that test.
    if (!popup || popup->parent || popup->barWidget || popup == RootOf(const_cast<SMenuNative*>(target)))
        return false;
    item.popup.reset(popup);
    return true;
}

void Adopt(SMenuNative& menu, SMenuItem& item) {
    if (item.popup)
        item.popup->parent = &menu;
}

// A menu that leaves its parent goes back to whoever holds its handle.
std::unique_ptr<SMenuNative> TakePopup(SMenuItem& item) {
    std::unique_ptr<SMenuNative> popup = std::move(item.popup);
    if (popup) {
        popup->parent = nullptr;
        DropPopupWidget(*popup);
    }
    return popup;
}

void DestroyMenuNative(SMenuNative* native) {
    if (!native)
        return;
    if (SMenuNative* parent = native->parent) {
        for (std::size_t i = 0; i < parent->items.size(); ++i) {
            if (parent->items[i].popup.get() == native) {
                // Erasing the item deletes the menu through its unique_ptr, so the function has to
                // return without reaching the delete below.
                parent->items.erase(parent->items.begin() + static_cast<std::ptrdiff_t>(i));
                BuildActions(*parent);
                return;
            }
        }
    }
    delete native;
}

} // namespace

SMenuNative::~SMenuNative() {
    // Clearing the handle first makes the CMenu destructor return at once when standIn is
    // destroyed, so it does not touch this menu again.
    if (standIn)
        standIn->m_hMenu = nullptr;
    Unhook(object);
    // Children first: their widgets hang below ours.
    items.clear();
    DropPopupWidget(*this);
    DropBarWidget(*this);
}

CMenu::~CMenu() {
    SMenuNative* native = m_hMenu;
    // An object that is not the registered holder, such as one made by MakeStandIn, leaves the
    // menu alone.
    if (!native || native->object != this)
        return;
    native->object = nullptr;
    m_hMenu = nullptr;
    // A popup inside another menu belongs to that menu now.
    if (!native->parent)
        delete native;
}

BOOL CMenu::CreateMenu() {
    if (m_hMenu)
        return FALSE;
    return Attach(new SMenuNative(true));
}

BOOL CMenu::CreatePopupMenu() {
    if (m_hMenu)
        return FALSE;
    return Attach(new SMenuNative(false));
}

BOOL CMenu::LoadMenu(UINT resourceId) {
    const NRes::SMenu* resource = NRes::FindMenu(resourceId);
    // Both conditions are tested before building, so Attach cannot refuse the released tree and
    // leave it without an owner.
    if (m_hMenu || !resource)
        return FALSE;
    return Attach(BuildFromResource(resource->items, resource->itemCount, true).release());
}

BOOL CMenu::DestroyMenu() {
    SMenuNative* native = m_hMenu;
    if (!native)
        return FALSE;
    if (native->object == this)
        native->object = nullptr;
    m_hMenu = nullptr;
    // This object may be the menu's own standIn and be deleted by this call, so no member may be
    // used after it.
    DestroyMenuNative(native);
    return TRUE;
}

// A menu has one holder at a time: a handle held by another object is refused, and so is a second
// handle for this one.
BOOL CMenu::Attach(HMENU menu) {
    if (m_hMenu || !menu || menu->object)
        return FALSE;
    m_hMenu = menu;
    menu->object = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    SMenuNative* native = m_hMenu;
    if (native && native->object == this)
        native->object = nullptr;
    m_hMenu = nullptr;
    return native;
}

CMenu* CMenu::FromHandle(HMENU menu) {
    if (!menu)
        return nullptr;
    if (menu->object)
        return menu->object;
    if (menu->standIn)
        return menu->standIn.get();
    return SMenuNative::MakeStandIn(menu);
}

int CMenu::GetMenuItemCount() const {
    return m_hMenu ? static_cast<int>(m_hMenu->items.size()) : -1;
}

UINT CMenu::GetMenuItemID(int position) const {
    const SFound found = Find(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    // A negative position turns into a huge unsigned value in the cast and is rejected explicitly
    // as well. A popup has no command id and gives MENU_ITEM_NONE, while a separator gives 0.
    if (!found.menu || position < 0 || found.Item().popup)
        return MENU_ITEM_NONE;
    return (found.Item().flags & MF_SEPARATOR) ? 0 : found.Item().id;
}

CMenu* CMenu::GetSubMenu(int position) const {
    const SFound found = Find(m_hMenu, static_cast<UINT>(position), MF_BYPOSITION);
    if (!found.menu || position < 0)
        return nullptr;
    // An item that is not a popup passes null here, and FromHandle answers null.
    return FromHandle(found.Item().popup.get());
}

UINT CMenu::GetMenuState(UINT item, UINT flags) const {
    const SFound found = Find(m_hMenu, item, flags);
    return found.menu ? found.Item().flags : MENU_ITEM_NONE;
}

std::u16string CMenu::GetMenuString(UINT item, UINT flags) const {
    const SFound found = Find(m_hMenu, item, flags);
    return found.menu ? found.Item().text : std::u16string();
}

// The enable argument carries both the lookup mode and the new state: MF_BYPOSITION | MF_GRAYED
// greys the item at that position, and leaving out both state bits enables it. The return value is
// the state before the change.
UINT CMenu::EnableMenuItem(UINT item, UINT enable) {
    const SFound found = Find(m_hMenu, item, enable);
    if (!found.menu)
        return MENU_ITEM_NONE;
    SMenuItem& entry = found.Item();
    const UINT previous = entry.flags & (MF_GRAYED | MF_DISABLED);
    entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
    ApplyState(entry);
    return previous;
}

UINT CMenu::CheckMenuItem(UINT item, UINT check) {
    const SFound found = Find(m_hMenu, item, check);
    if (!found.menu)
        return MENU_ITEM_NONE;
    SMenuItem& entry = found.Item();
    const UINT previous = entry.flags & MF_CHECKED;
    entry.flags = (entry.flags & ~MF_CHECKED) | (check & MF_CHECKED);
    ApplyState(entry);
    return previous;
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR newItem, const WCHAR* text) {
    if (!m_hMenu)
        return FALSE;
    return InsertMenu(static_cast<UINT>(m_hMenu->items.size()), flags | MF_BYPOSITION, newItem, text);
}

BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR newItem, const WCHAR* text) {
    if (!m_hMenu)
        return FALSE;
    // A position past the end is clamped and so appends: with 3 items, position 10 becomes 3.
    // Without MF_BYPOSITION the new item goes before the command found, possibly inside a submenu,
    // and an unknown id fails.
    SFound where{m_hMenu, std::min<std::size_t>(position, m_hMenu->items.size())};
    if (!(flags & MF_BYPOSITION))
        where = FindByCommand(m_hMenu, position);
    if (!where.menu)
        return FALSE;
    SMenuItem item;
    if (!MakeItem(flags, newItem, text, where.menu, item))
        return FALSE;
    Adopt(*where.menu, item);
    where.menu->items.insert(where.menu->items.begin() + static_cast<std::ptrdiff_t>(where.index),
                             std::move(item));
    BuildActions(*where.menu);
    return TRUE;
}

BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR newItem, const WCHAR* text) {
    const SFound found = Find(m_hMenu, position, flags);
    if (!found.menu)
        return FALSE;
    SMenuItem item;
    if (!MakeItem(flags, newItem, text, found.menu, item))
        return FALSE;
    SMenuItem& entry = found.Item();
    // The popup the item held is destroyed with it.
    const std::unique_ptr<SMenuNative> old = TakePopup(entry);
    // Disposed now because the assignment below overwrites the pointer. If the item held a popup,
    // the action belonged to the popup's widget, which TakePopup has already dropped.
    if (entry.action && !old)
        DisposeWidget(entry.action.data());
    entry = std::move(item);
    Adopt(*found.menu, entry);
    BuildActions(*found.menu);
    return TRUE;
}

BOOL CMenu::DeleteMenu(UINT position, UINT flags) {
    const SFound found = Find(m_hMenu, position, flags);
    if (!found.menu)
        return FALSE;
    SMenuItem& entry = found.Item();
    // The popup is destroyed when this pointer goes out of scope, after the parent has been
    // rebuilt without it; RemoveMenu differs in releasing it.
    std::unique_ptr<SMenuNative> popup = TakePopup(entry);
    if (entry.action && !popup)
        DisposeWidget(entry.action.data());
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    BuildActions(*found.menu);
    return TRUE;
}

BOOL CMenu::RemoveMenu(UINT position, UINT flags) {
    const SFound found = Find(m_hMenu, position, flags);
    if (!found.menu)
        return FALSE;
    SMenuItem& entry = found.Item();
    // Whoever holds the popup's handle keeps it.
    SMenuNative* popup = TakePopup(entry).release();
    if (entry.action && !popup)
        DisposeWidget(entry.action.data());
    found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
    BuildActions(*found.menu);
    return TRUE;
}

namespace {

// Looks only at the client's direct children, which is where SetMenu creates the bar.
CMenuBarHost* BarOf(const CWnd* wnd) {
    const NPlatform::SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n || !n->client)
        return nullptr;
    for (QObject* child : n->client->children()) {
        if (auto* bar = dynamic_cast<CMenuBarHost*>(child))
            return bar;
    }
    return nullptr;
}

} // namespace

// Attaches a root menu to a top-level window with a client layout; a null menu just removes the
// bar. A menu that sits inside another is refused. The model of the menu replaced is not deleted
// and stays with its holder.
BOOL SetMenu(CWnd* wnd, CMenu* menu) {
    NPlatform::SNative* n = wnd ? wnd->Native() : nullptr;
    if (!n || !n->client || !n->client->layout() || !NPlatform::IsTopLevel(*n))
        return FALSE;
    SMenuNative* root = menu ? menu->GetSafeHmenu() : nullptr;
    if (root && root->parent)
        return FALSE;
    CMenuBarHost* old = BarOf(wnd);
    if (old && old->root == root && root)
        return TRUE;
    // A bar still linked to its model is dropped through the model, so both sides forget each
    // other. One whose root is already null has only the widget left to dispose of.
    if (old && old->root)
        DropBarWidget(*old->root);
    else if (old)
        DisposeWidget(old);
    if (!root)
        return TRUE;
    // A menu shows in one window at a time.
    DropBarWidget(*root);
    auto* bar = new CMenuBarHost(n->client, wnd->GetSafeHwnd(), root);
    n->client->layout()->setMenuBar(bar);
    // BuildActions finds the bar through this pointer, so it has to be set first.
    root->barWidget = bar;
    BuildActions(*root);
    // Qt does not show a child added to an already visible parent by itself.
    bar->show();
    return TRUE;
}

CMenu* GetMenu(const CWnd* wnd) {
    CMenuBarHost* bar = BarOf(wnd);
    return bar && bar->root ? CMenu::FromHandle(bar->root) : nullptr;
}

namespace {

NPlatform::TPopupMenuChooser& PopupChooser() {
    static NPlatform::TPopupMenuChooser chooser;
    return chooser;
}

// A picture of the menu of its own, dropped when the choice is made, so that the model's own
// widgets (a popup that also hangs on a bar) stay as they are.
void FillContextMenu(QMenu& menu, const SMenuNative& native) {
    for (const SMenuItem& item : native.items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        if (item.popup) {
            QMenu* sub = menu.addMenu(NPlatform::ToQString(item.text));
            FillContextMenu(*sub, *item.popup);
            continue;
        }
        QAction* action = menu.addAction(NPlatform::ToQString(item.text));
        // exec returns the chosen action and the id is read back from this data. These actions are
        // not connected to PostCommand, so the choice is delivered once, by TrackPopupMenu.
        action->setData(item.id);
        action->setEnabled((item.flags & (MF_GRAYED | MF_DISABLED)) == 0);
        if (item.flags & MF_CHECKED) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    }
}

bool IsEnabledCommand(SMenuNative* native, UINT id) {
    const SFound found = FindByCommand(native, id);
    return found.menu && !found.Item().popup &&
           (found.Item().flags & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0;
}

} // namespace

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner) {
    if (!m_hMenu)
        return FALSE;
    UINT chosen = 0;
    if (PopupChooser()) {
        // An installed chooser answers in place of the on-screen menu, and its id goes through the
        // same checks as a user's choice.
        chosen = PopupChooser()(*this, x, y);
    } else {
        QMenu menu;
        FillContextMenu(menu, *m_hMenu);
        if (QAction* action = menu.exec(QPoint(x, y)))
            chosen = action->data().toUInt();
    }
    // An id of 0 stands for no choice, so a command numbered 0 cannot be picked here. The rest is
    // checked against the model because a chooser may return an id that is absent or greyed.
    if (chosen == 0 || !IsEnabledCommand(m_hMenu, chosen))
        return FALSE;
    // The caller gets the id itself and no message is posted; otherwise the owner receives
    // WM_COMMAND and the result is just TRUE.
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(chosen);
    if (owner && owner->GetSafeHwnd())
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
    return TRUE;
}

namespace NPlatform {

// Returns the previous chooser so the caller can put it back; an empty one brings back the
// on-screen menu.
TPopupMenuChooser SetPopupMenuChooser(TPopupMenuChooser chooser) {
    TPopupMenuChooser previous = std::move(PopupChooser());
    PopupChooser() = std::move(chooser);
    return previous;
}

BOOL SimulateMenuCommand(CWnd* wnd, UINT id) {
    CMenuBarHost* bar = BarOf(wnd);
    // The menu bar of a window under a running modal dialog or box cannot be reached.
    if (!bar || !bar->root || IsBlockedByModal(bar))
        return FALSE;
    const SFound found = FindByCommand(bar->root, id);
    if (!found.menu)
        return FALSE;
    QAction* action = found.Item().action.data();
    if (!action || !action->isEnabled())
        return FALSE;
    // Takes the same route as a click: the triggered signal reaches PostCommand, which posts
    // WM_COMMAND to the window.
    action->trigger();
    return TRUE;
}

BOOL SimulateMenuPopup(CWnd* wnd, int position) {
    CMenuBarHost* bar = BarOf(wnd);
    // The negative test must come before the cast to size_t.
    if (!bar || !bar->root || IsBlockedByModal(bar) || position < 0 ||
        static_cast<std::size_t>(position) >= bar->root->items.size())
        return FALSE;
    SMenuNative* popup = bar->root->items[static_cast<std::size_t>(position)].popup.get();
    if (!popup || !popup->popupWidget)
        return FALSE;
    // Emits the signal without opening the menu, so OnPopupAboutToShow sends its messages and the
    // program can update the items.
    Q_EMIT popup->popupWidget->aboutToShow();
    return TRUE;
}

} // namespace NPlatform
