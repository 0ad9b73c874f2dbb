/*
 * Passes item ticks to the list-box check functions; without a window, setting does nothing and
 * reading answers unchecked.
 */
#include "platform/controls/CheckListBox.h"

#include "platform/controls/ListBoxChecks.h"

void CCheckListBox::SetCheck(int index, int check) {
    if (Native())
        NPlatform::SetListCheck(*Native(), index, check);
}

int CCheckListBox::GetCheck(int index) const {
    return Native() ? NPlatform::GetListCheck(*Native(), index) : static_cast<int>(BST_UNCHECKED);
}
