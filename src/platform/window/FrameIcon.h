#pragma once
// The icon of a frame window, named by its resource id. The id stays with the window for as long as
// the window lives, so that whoever shows frames (window lists, task switchers) can ask for it; the
// icon resource of that id, when the resource module has one, is the frame's window icon.
#include "platform/runtime/WinTypes.h"

class CWnd;

namespace NPlatform {

// False when the window does not exist.
bool SetFrameIcon(CWnd* frame, UINT iconId);
// 0 when none was set or the window does not exist.
UINT GetFrameIcon(const CWnd* frame);
// Whether the frame shows a picture (its icon id names an icon of the resource module).
bool FrameShowsIcon(const CWnd* frame);

} // namespace NPlatform
