#pragma once
// A list of the summary editor (the variables or the sub-reports): owner-drawn rows whose selected
// entry the plain Up and Down keys move, as the editor's move buttons do.
#include "forms/lists/MMFancyListCtrl.h"

#include <functional>

class CScrSummaryListBox : public CMMFancyListCtrl {
public:
    // mover moves the selected entry by step (-1 up, +1 down) when the list's rules allow it.
    CScrSummaryListBox(CMMBaseView* owner, int controlId, std::function<void(int step)> mover);

    // Up and Down move the selected entry and are taken even when it cannot move, so that the
    // selection never wanders off on them; every other key is left to the list.
    bool OnKey(UINT key) override;
    // Ctrl+Up and Ctrl+Down move the entry as the plain keys do.
    void OnMoveEntry(UINT key, int index) override;

private:
    std::function<void(int step)> m_mover;
};
