#pragma once
// The owner-drawn list inside a CMMFancyListCtrl: every item is drawn in a colour of its own, and
// Ctrl+Up / Ctrl+Down ask the owning control to move the caret item (the list posts
// "WM_MOVELISTBOXENTRY" to it, so the move runs after the key has been handled).
#include "forms/lists/MMListBoxField.h"
#include "platform/window/GdiObjects.h"

#include <vector>

class CMMFancyListCtrl;

// The registered message that carries a move request: wParam the key (VK_UP, VK_DOWN), lParam the
// caret index.
UINT MoveListBoxEntryMessage();

class CMMFancyListField : public CMMListBoxField {
public:
    // style is added to the template control's style when the field takes it over.
    CMMFancyListField(int controlId, CMMFancyListCtrl* ctrl, DWORD style);

    // Removes the item with its colour.
    virtual int DeleteString(int index);

    // The colour goes in before the item at index (-1 or beyond the end: at the end).
    void InsertColour(int index, COLORREF colour);
    // Black for an item without a colour.
    COLORREF GetItemColour(int index) const;
    void ResetContent() override;

    void DrawItem(DRAWITEMSTRUCT* drawItem) override;
    int VKeyToItem(UINT key, UINT caretIndex) override;

protected:
    void OnControlSubclassed() override;

private:
    std::vector<COLORREF> m_colours;
    CMMFancyListCtrl* m_ctrl;
    DWORD m_style;
};
