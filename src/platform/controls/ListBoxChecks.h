#pragma once
// Internal to src/platform/: the tick boxes of a list box window, for CCheckListBox.
#include "platform/window/WndNative.h"

namespace NPlatform {

// Nothing for a window that is not a list box or a bad index.
void SetListCheck(SNative& n, int index, int check);
// BST_UNCHECKED for a window that is not a list box or a bad index.
int GetListCheck(SNative& n, int index);

} // namespace NPlatform
