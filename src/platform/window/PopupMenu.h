#pragma once
// Popup menus at a point of the screen. The menu is shown through a replaceable runner, as
// dialogs are: the program's runner shows it with the toolkit; a test installs its own, sees the
// menu as it would be shown (texts, check marks, greyed items) and picks an item or none.
#include "platform/window/Geometry.h"
#include "platform/window/Menu.h"

class CWnd;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_RETURNCMD = 0x0100;

class IPopupMenuRunner {
public:
    virtual ~IPopupMenuRunner() = default;
    // The command id chosen, or 0 when the menu was dismissed.
    virtual UINT Track(CMenu& popup, POINT screen, CWnd* owner) = 0;
};

// Answers the runner it replaces; null restores the program's own.
IPopupMenuRunner* InstallPopupMenuRunner(IPopupMenuRunner* runner);

class CScopedPopupMenuRunner {
public:
    explicit CScopedPopupMenuRunner(IPopupMenuRunner& runner) : m_previous(InstallPopupMenuRunner(&runner)) {}
    ~CScopedPopupMenuRunner() { InstallPopupMenuRunner(m_previous); }
    CScopedPopupMenuRunner(const CScopedPopupMenuRunner&) = delete;
    CScopedPopupMenuRunner& operator=(const CScopedPopupMenuRunner&) = delete;

private:
    IPopupMenuRunner* m_previous;
};

// Shows the popup at the screen point. A chosen item is posted to the owner as WM_COMMAND
// (after the menu closed, as the system does), unless TPM_RETURNCMD asks for its id as the
// answer. Greyed and disabled items cannot be chosen. Answers TRUE (or the id) when one was.
BOOL TrackPopupMenu(CMenu* popup, UINT flags, int x, int y, CWnd* owner);
