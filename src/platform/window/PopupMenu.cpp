#include "platform/window/PopupMenu.h"

#include "platform/window/Menu.h"
#include "platform/window/Wnd.h"
#include "platform/window/WndNative.h"

#include <QAction>
#include <QMenu>

namespace {

NPlatform::TPopupMenuChooser& Chooser() {
    static NPlatform::TPopupMenuChooser chooser;
    return chooser;
}

bool IsEnabled(const CMenu& menu, int position) {
    const UINT state = menu.GetMenuState(static_cast<UINT>(position), MF_BYPOSITION);
    return state != MENU_ITEM_NONE && (state & (MF_GRAYED | MF_DISABLED)) == 0;
}

// The items of menu as toolkit actions; each carries its command id.
void Fill(QMenu& target, const CMenu& menu) {
    for (int i = 0; i < menu.GetMenuItemCount(); ++i) {
        const QString text =
            NPlatform::StripMnemonic(menu.GetMenuString(static_cast<UINT>(i), MF_BYPOSITION));
        if (CMenu* sub = menu.GetSubMenu(i)) {
            QMenu* popup = target.addMenu(text);
            popup->setEnabled(IsEnabled(menu, i));
            Fill(*popup, *sub);
            continue;
        }
        const UINT id = menu.GetMenuItemID(i);
        if (id == 0) {
            target.addSeparator();
            continue;
        }
        QAction* action = target.addAction(text);
        action->setData(id);
        action->setEnabled(IsEnabled(menu, i));
        action->setCheckable(true);
        action->setChecked((menu.GetMenuState(static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED) != 0);
    }
}

UINT RunToolkitMenu(CMenu& menu, POINT point) {
    QMenu popup;
    Fill(popup, menu);
    QAction* chosen = popup.exec(QPoint(point.x, point.y));
    return chosen ? chosen->data().toUInt() : 0;
}

// Whether id names an enabled command item of menu (depth first).
bool IsEnabledCommand(const CMenu& menu, UINT id) {
    const UINT state = menu.GetMenuState(id, MF_BYCOMMAND);
    return state != MENU_ITEM_NONE && (state & (MF_GRAYED | MF_DISABLED | MF_POPUP)) == 0;
}

} // namespace

BOOL TrackPopupMenu(CMenu* menu, UINT /*flags*/, int x, int y, CWnd* owner) {
    if (!menu || !menu->GetSafeHmenu() || !owner || !owner->GetSafeHwnd())
        return FALSE;
    const POINT point{x, y};
    const UINT id = Chooser() ? Chooser()(*menu, point) : RunToolkitMenu(*menu, point);
    if (id != 0 && IsEnabledCommand(*menu, id))
        owner->PostMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
    return TRUE;
}

namespace NPlatform {

TPopupMenuChooser SetPopupMenuChooser(TPopupMenuChooser chooser) {
    TPopupMenuChooser previous = std::move(Chooser());
    Chooser() = std::move(chooser);
    return previous;
}

} // namespace NPlatform
