#pragma once
// The child frames of an MDI frame in the order they were created (the stacking order changes
// with every activation; this one does not).
#include <vector>

class CMDIFrameWnd;
class CMDIChildWnd;

namespace NPlatform {

// Every child frame of the frame's MDI client that has a window, hidden ones included.
std::vector<CMDIChildWnd*> MdiChildrenInCreationOrder(const CMDIFrameWnd* frame);

} // namespace NPlatform
