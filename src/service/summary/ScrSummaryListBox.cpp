// A list of the summary editor.

#include "service/summary/ScrSummaryListBox.h"

#include <utility>

CScrSummaryListBox::CScrSummaryListBox(CMMBaseView* owner, int controlId, std::function<void(int step)> mover)
    : CMMFancyListCtrl(owner, controlId), m_mover(std::move(mover)) {}

bool CScrSummaryListBox::OnKey(UINT key) {
    if (key != VK_UP && key != VK_DOWN)
        return false;
    // Without a mover nothing moves, yet the key still counts as taken.
    if (m_mover)
        m_mover(key == VK_UP ? -1 : 1);
    return true;
}

// The index is not needed, because the mover works on the list's selected entry.
void CScrSummaryListBox::OnMoveEntry(UINT key, int /*index*/) {
    OnKey(key);
}
