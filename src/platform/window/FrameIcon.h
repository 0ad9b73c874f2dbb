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
// Whether the window shows a picture of the program's own in its title bar (its frame icon or the
// program's), rather than the toolkit's.
bool ShowsProgramPicture(const CWnd* window);
// The program's icon, which every window without one of its own shows (rather than the toolkit's).
// False when the resource module has no icon of that id.
bool SetProgramIcon(UINT iconId);

} // namespace NPlatform
