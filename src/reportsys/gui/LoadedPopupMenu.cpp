/*
 * Takes the first popup out of a menu resource and tells when and where the keyboard opens it.
 */
#include "reportsys/gui/LoadedPopupMenu.h"

#include "platform/window/WinConst.h"
#include "platform/window/Wnd.h"

namespace {

constexpr UINT kContextMenuKey = 0x78;

} // namespace

CLoadedPopupMenu::CLoadedPopupMenu(UINT menuId) {
    // The popup belongs to m_menu and lasts no longer than it.
    if (m_menu.LoadMenu(menuId))
        m_popup = m_menu.GetSubMenu(0);
}

bool IsContextMenuKey(WPARAM key) {
    return key == kContextMenuKey && GetKeyState(VK_SHIFT) < 0;
}

POINT ClientOriginOnScreen(const CWnd& window) {
    POINT corner{0, 0};
    window.ClientToScreen(&corner);
    return corner;
}
