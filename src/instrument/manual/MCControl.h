#pragma once
// One symbol of the manual-control schematic: its place and size, the pop-up menu and cursor it
// uses, whether it can be selected, and what it does with a double-click, a key or a menu
// command. A prototype stands for one layout letter and places clones of itself.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

class CDC;
class CMenu;
class CManualControlViewBase;

class CMCControl {
public:
    CMCControl(bool selectable, WORD menuId, WORD cursorId);
    virtual ~CMCControl() = default;
    CMCControl(const CMCControl&) = delete;
    CMCControl& operator=(const CMCControl&) = delete;

    virtual WORD GetMenuId() const { return m_menuId; }
    virtual void PrepareMenu(CMenu* /*menu*/) {}
    virtual WORD GetCursorId() const { return m_cursorId; }
    // The widget shows its own selected state when drawn again.
    virtual bool DrawsOwnSelection() const { return false; }
    virtual CPoint GetPosition() const { return CPoint(m_x, m_y); }
    virtual CSize GetSize() const { return CSize(m_width, m_height); }
    virtual void SetPosition(const POINT& point);
    virtual void SetSize(const SIZE& size);
    virtual int SetFocused();
    virtual int ClearFocused();
    virtual void OnKey(UINT /*virtualKey*/) {}
    virtual void Activate(CManualControlViewBase* /*view*/) {}
    virtual void OnCommand(UINT /*id*/, CManualControlViewBase* /*view*/) {}
    // Whether Activate, the key or the menu command moves something in the unit (a valve, the
    // servo valve, the pump), so that the view can ask first while a run uses the unit.
    virtual bool ActivateOperates() const { return false; }
    virtual bool KeyOperates(UINT /*virtualKey*/) const { return false; }
    virtual bool CommandOperates(UINT /*id*/) const { return false; }
    virtual void Draw(CDC* /*dc*/) {}
    virtual void DrawFrameOnly(CDC* /*dc*/) {}
    virtual void DrawHidden(CDC* /*dc*/) {}
    // The character standing for this prototype in a layout, 0 for none.
    virtual char GetLayoutLetter() const { return 0; }
    // The layout letter is followed by a parameter character.
    virtual bool TakesParameter() const { return false; }
    // A new widget of this prototype at point; null when the widget places nothing.
    virtual CMCControl* Place(const POINT& point, char parameter);

    bool IsSelectable() const { return m_selectable != 0; }
    bool IsFocused() const { return m_focused != 0; }
    bool IsVisible() const { return m_visible != 0; }
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsOperable() const { return m_operable != 0; }
    void SetOperable(bool operable) { m_operable = operable ? 1 : 0; }
    // Visible and selectable: it can become the current widget and be hit.
    bool IsUsable() const { return IsVisible() && IsSelectable(); }
    CRect GetRect() const { return CRect(m_x, m_y, m_x + m_width, m_y + m_height); }
    // Everything Draw may paint: the rectangle and the texts drawn beside it.
    virtual CRect GetDrawBounds() const { return GetRect(); }

private:
    WORD m_menuId;
    WORD m_cursorId;
    WORD m_selectable;
    WORD m_focused = 0;
    WORD m_visible = 1;
    WORD m_operable = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 0;
    int m_height = 0;
};
