/*
 * Holds the state common to the schematic's symbols; moving, sizing and focusing just store values
 * here and redraw nothing.
 */
#include "instrument/manual/MCControl.h"

CMCControl::CMCControl(bool selectable, WORD menuId, WORD cursorId)
    : m_menuId(menuId), m_cursorId(cursorId), m_selectable(selectable ? 1 : 0) {}

void CMCControl::SetPosition(const POINT& point) {
    m_x = point.x;
    m_y = point.y;
}

void CMCControl::SetSize(const SIZE& size) {
    m_width = size.cx;
    m_height = size.cy;
}

// Returns the new focus state: 1 here, 0 from ClearFocused.
int CMCControl::SetFocused() {
    m_focused = 1;
    return 1;
}

int CMCControl::ClearFocused() {
    m_focused = 0;
    return 0;
}

CMCControl* CMCControl::Place(const POINT& /*point*/, char /*parameter*/) {
    return nullptr;
}
