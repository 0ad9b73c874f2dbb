#pragma once
// Menus: a menu bar or popup menu known by its handle (HMENU), built from the MENU resources or
// item by item, and shown as a window's menu bar. Items are found by command identifier (also
// inside popups, depth first) or by position.
//
// A window shows the menu given to SetMenu. Choosing an enabled item posts WM_COMMAND to it
// (wParam = MAKEWPARAM(id, 0), lParam 0), so the handler runs after the menu has closed, as the
// system does it. Before a popup opens, the window is sent WM_INITMENU (wParam = the menu bar)
// when the popup hangs on the bar, then WM_INITMENUPOPUP (wParam = the popup, lParam =
// MAKELPARAM(its position, FALSE)); states changed there show in that popup.
//
// Ownership as the system has it: a menu belongs to whoever holds its handle, and a popup put
// into a menu (MF_POPUP) belongs to that menu from then on. A CMenu object destroys the menu it
// holds when it goes (unless it was detached); a popup destroyed with its parent menu leaves
// the object that held it without a menu.
#include "platform/runtime/WinTypes.h"

#include <functional>
#include <string>

class CWnd;

struct SMenuNative;
using HMENU = SMenuNative*;

// Item flags. MF_BYCOMMAND / MF_BYPOSITION say how an item is named.
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
// GetMenuState and GetMenuItemID of an item that does not exist (or of a popup item's id).
constexpr UINT MENU_ITEM_NONE = 0xFFFFFFFF;

constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

class CMenu {
public:
    CMenu() = default;
    virtual ~CMenu();
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // Each makes a new, empty menu for this object (which must hold none yet).
    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    // The MENU resource of that identifier; FALSE when there is none.
    BOOL LoadMenu(UINT resourceId);
    BOOL DestroyMenu();
    BOOL Attach(HMENU menu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    // The object holding the menu, else one kept with the menu for as long as it lives.
    static CMenu* FromHandle(HMENU menu);

    // -1 without a menu.
    int GetMenuItemCount() const;
    // 0 for a separator; MENU_ITEM_NONE for a popup or a position outside the menu.
    UINT GetMenuItemID(int position) const;
    // The popup at position; null when that item is not a popup.
    CMenu* GetSubMenu(int position) const;
    // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP and MF_SEPARATOR bits; MENU_ITEM_NONE when the
    // item does not exist.
    UINT GetMenuState(UINT item, UINT flags) const;
    std::u16string GetMenuString(UINT item, UINT flags) const;

    // enable: MF_ENABLED, MF_GRAYED or MF_DISABLED, with MF_BYCOMMAND or MF_BYPOSITION. Answers
    // the previous state (MF_GRAYED / MF_DISABLED bits), MENU_ITEM_NONE when there is no item.
    UINT EnableMenuItem(UINT item, UINT enable);
    // check: MF_CHECKED or MF_UNCHECKED; answers the previous (MF_CHECKED or 0) or MENU_ITEM_NONE.
    UINT CheckMenuItem(UINT item, UINT check);

    // flags: MF_STRING, MF_SEPARATOR or MF_POPUP (newItem is then the popup's HMENU), with
    // MF_GRAYED, MF_DISABLED, MF_CHECKED. Insert puts the item before the one named by position
    // (MF_BYCOMMAND or MF_BYPOSITION); a position past the end appends.
    BOOL AppendMenu(UINT flags, UINT_PTR newItem = 0, const WCHAR* text = nullptr);
    BOOL InsertMenu(UINT position, UINT flags, UINT_PTR newItem = 0, const WCHAR* text = nullptr);
    // Replaces the item; a popup it held is destroyed.
    BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR newItem = 0, const WCHAR* text = nullptr);
    // Deletes the item; a popup it held is destroyed.
    BOOL DeleteMenu(UINT position, UINT flags);
    // Takes the item out; a popup it held is kept for whoever holds its handle.
    BOOL RemoveMenu(UINT position, UINT flags);

    // Shows this menu as a context menu at the screen point and waits for the user's choice; an
    // enabled item chosen posts WM_COMMAND with its identifier to the owner, as the menu bar
    // does, after the menu has closed. With TPM_RETURNCMD nothing is posted and the identifier is
    // the answer. Otherwise the flags (TPM_RIGHTBUTTON, ...) only say which button picks. FALSE
    // when nothing was chosen.
    BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner);

private:
    friend struct SMenuNative;
    HMENU m_hMenu = nullptr;
};

// Makes menu the window's menu bar (null takes the bar away). The window must be a top-level
// window whose client area lays out its children (a frame such as CMDIFrameWnd). The menu stays
// the caller's: destroying it takes it out of the window.
BOOL SetMenu(CWnd* wnd, CMenu* menu);
// The menu the window shows; null when none.
CMenu* GetMenu(const CWnd* wnd);

namespace NPlatform {

// For tests, as SimulatedInput.h: the user chooses the command item id of the window's menu
// bar; FALSE (and nothing posted) when the bar has no such item or it is grayed or disabled, or
// when a running modal dialog or box keeps the window from input.
BOOL SimulateMenuCommand(CWnd* wnd, UINT id);
// The user opens the popup at position of the window's menu bar: the init messages are sent
// as when it opens. FALSE when there is no popup there, or the window is kept from input as above.
BOOL SimulateMenuPopup(CWnd* wnd, int position);
// For tests: CMenu::TrackPopupMenu asks this function instead of the user. It sees the menu as
// shown (states included) and the screen point, and answers the identifier chosen, 0 for none.
// An empty function puts the user back. Answers the chooser installed before.
using TPopupMenuChooser = std::function<UINT(CMenu& menu, int x, int y)>;
TPopupMenuChooser SetPopupMenuChooser(TPopupMenuChooser chooser);

} // namespace NPlatform
