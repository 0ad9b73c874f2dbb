#pragma once
// The report windows' context menus: the first popup of a menu resource, loaded for one showing,
// and the keyboard's way to the menu the right button opens (F9 with Shift held, at the window's
// top-left corner).
#include "platform/window/Geometry.h"
#include "platform/window/Menu.h"

class CWnd;

class CLoadedPopupMenu {
public:
    explicit CLoadedPopupMenu(UINT menuId);

    // Null when the resource or its first popup is missing.
    CMenu* GetPopup() const { return m_popup; }

private:
    CMenu m_menu;
    CMenu* m_popup = nullptr;
};

bool IsContextMenuKey(WPARAM key);
// The window's top-left corner in screen coordinates.
POINT ClientOriginOnScreen(const CWnd& window);
