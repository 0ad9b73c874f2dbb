#pragma once
// A list box with a tick box before each item: a "ListBox" window whose handler is a
// CCheckListBox shows the boxes (from the moment the handler takes the window over, or creates
// it). The user ticks with a click on the box or the space bar; the list then sends
// CLBN_CHKCHANGE (WM_COMMAND) to its parent, after the tick changed and with the item as the
// caret item. SetCheck sends nothing. The list's other behaviour is CListBox's; owner-draw
// styles are accepted and the boxes and texts are drawn by the list itself.
#include "platform/controls/ListBox.h"

class CCheckListBox : public CListBox {
public:
    // BST_UNCHECKED or BST_CHECKED (BST_INDETERMINATE is kept and shown as partly ticked);
    // a bad index does nothing.
    void SetCheck(int index, int check);
    // The item's tick; BST_UNCHECKED for a bad index.
    int GetCheck(int index) const;
};
