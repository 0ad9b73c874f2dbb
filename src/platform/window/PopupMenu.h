#pragma once
// A popup menu tracked at a screen point for a window (a context menu): the chosen enabled item
// is posted to the owner as WM_COMMAND (wParam = MAKEWPARAM(id, 0), lParam 0), so the handler runs
// after the menu has closed. Tests replace the user with a chooser that sees the menu as it would
// have opened (its items and their states) and answers the item picked.
#include "platform/runtime/WinTypes.h"
#include "platform/window/Geometry.h"

#include <functional>

class CMenu;
class CWnd;

constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;

// FALSE without a menu or an owner window; TRUE otherwise, also when nothing was chosen.
BOOL TrackPopupMenu(CMenu* menu, UINT flags, int x, int y, CWnd* owner);

namespace NPlatform {

// Answers the command id chosen from the menu shown at the screen point, 0 for none.
using TPopupMenuChooser = std::function<UINT(CMenu& menu, POINT screenPoint)>;
// Installs a chooser in place of the toolkit's menu (none: the toolkit's); answers the previous one.
TPopupMenuChooser SetPopupMenuChooser(TPopupMenuChooser chooser);

} // namespace NPlatform
