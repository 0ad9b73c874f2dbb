/*
 * Shows a CMenu as a popup and turns the choice into a command for the owner. TrackPopupMenu hands
 * the menu to the active runner, checks the returned id against the menu again, then returns or
 * posts it. One static pointer holds the installed runner; while it is null, the toolkit runner
 * builds a QMenu and runs it.
 */
#include "platform/window/PopupMenu.h"

#include "platform/runtime/MessageLoop.h"
#include "platform/window/WndNative.h"

#include <QAction>
#include <QMenu>

namespace {

// Builds the toolkit's menu from the items, popups within popups.
void Fill(QMenu& target, CMenu& menu) {
    const int count = menu.GetMenuItemCount();
    for (int i = 0; i < count; ++i) {
        const UINT state = menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION);
        if (state & MF_SEPARATOR) {
            target.addSeparator();
            continue;
        }
        const QString text = NPlatform::ToQString(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        if (CMenu* sub = menu.GetSubMenu(i)) {
            // The submenu belongs to target, so the whole tree goes when the outermost QMenu in
            // Track is destroyed.
            QMenu* child = target.addMenu(text);
            child->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
            Fill(*child, *sub);
            continue;
        }
        QAction* action = target.addAction(text);
        // Track reads this id back from the chosen action.
        action->setData(menu.GetMenuItemID(i));
        action->setEnabled((state & (MF_GRAYED | MF_DISABLED)) == 0);
        // Only a checkable action can show a check mark, so items without MF_CHECKED stay plain.
        action->setCheckable((state & MF_CHECKED) != 0);
        action->setChecked((state & MF_CHECKED) != 0);
    }
}

class CToolkitPopupRunner : public IPopupMenuRunner {
public:
    UINT Track(CMenu& popup, POINT screen, CWnd* /*owner*/) override {
        QMenu menu;
        Fill(menu, popup);
        // Blocks until the menu closes; a dismissed menu yields null, which becomes id 0.
        QAction* chosen = menu.exec(QPoint(screen.x, screen.y));
        return chosen ? chosen->data().toUInt() : 0;
    }
};

IPopupMenuRunner*& Current() {
    static IPopupMenuRunner* runner = nullptr;
    return runner;
}

IPopupMenuRunner& Active() {
    static CToolkitPopupRunner toolkit;
    return Current() ? *Current() : toolkit;
}

// Whether the id names an item that can be chosen, inside popups too.
bool Choosable(CMenu& menu, UINT id) {
    // Looking up by command makes this check hold for an installed runner too: if it answers a
    // greyed item's id, TrackPopupMenu reports no choice.
    const UINT state = menu.GetMenuState(id, MF_BYCOMMAND);
    return state != MENU_ITEM_NONE && (state & (MF_GRAYED | MF_DISABLED | MF_POPUP)) == 0;
}

} // namespace

IPopupMenuRunner* InstallPopupMenuRunner(IPopupMenuRunner* runner) {
    IPopupMenuRunner* previous = Current();
    Current() = runner;
    return previous;
}

BOOL TrackPopupMenu(CMenu* popup, UINT flags, int x, int y, CWnd* owner) {
    if (!popup || !popup->GetSafeHmenu())
        return FALSE;
    const UINT id = Active().Track(*popup, POINT{x, y}, owner);
    if (id == 0 || !Choosable(*popup, id))
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return static_cast<BOOL>(id);
    if (owner && owner->GetSafeHwnd())
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return TRUE;
}
