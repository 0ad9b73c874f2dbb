/*
 * Paints the items of a list box and handles its arrow keys. The text colours sit in a vector that
 * runs parallel to the items by index. DeleteString and ResetContent change both together, but
 * InsertColour touches only the vector, so code that adds an item must add its colour too. Plain
 * arrows move the selection here, while Ctrl with an arrow is passed to the owning control as a
 * posted message.
 */
#include "forms/lists/MMFancyListField.h"

#include "forms/lists/MMFancyListCtrl.h"
#include "forms/views/DialogFont.h"
#include "platform/runtime/RegisteredMessage.h"
#include "platform/window/DeviceContext.h"

UINT MoveListBoxEntryMessage() {
    // Windows gives the same id for the same name throughout a session, so one registration is
    // enough.
    static const UINT message = RegisterWindowMessage(u"WM_MOVELISTBOXENTRY");
    return message;
}

CMMFancyListField::CMMFancyListField(int controlId, CMMFancyListCtrl* ctrl, DWORD style)
    : CMMListBoxField(controlId), m_ctrl(ctrl), m_style(style) {}

int CMMFancyListField::DeleteString(int index) {
    // The colour is erased even when no control exists yet; the return value speaks only for the
    // list box.
    if (index >= 0 && index < static_cast<int>(m_colours.size()))
        m_colours.erase(m_colours.begin() + index);
    return GetControl() ? CListBox::DeleteString(static_cast<UINT>(index)) : LB_ERR;
}

void CMMFancyListField::InsertColour(int index, COLORREF colour) {
    // With 3 colours, index 3 still inserts at the end, while -1 or 4 falls back to appending.
    if (index < 0 || index > static_cast<int>(m_colours.size()))
        m_colours.push_back(colour);
    else
        m_colours.insert(m_colours.begin() + index, colour);
}

COLORREF CMMFancyListField::GetItemColour(int index) const {
    if (index < 0 || index >= static_cast<int>(m_colours.size()))
        return RGB(0, 0, 0);
    return m_colours[static_cast<std::size_t>(index)];
}

// The colours go with the items; stale ones would colour the next filling.
void CMMFancyListField::ResetContent() {
    m_colours.clear();
    CMMListBoxField::ResetContent();
}

void CMMFancyListField::OnControlSubclassed() {
    // True only when a wanted bit is missing from the window: wanted 3 with 1 present leaves 2.
    // Bits already set are never removed.
    if (m_style & ~GetStyle())
        ModifyStyle(0, m_style);
    CMMListBoxField::OnControlSubclassed();
}

void CMMFancyListField::DrawItem(DRAWITEMSTRUCT* drawItem) {
    CDC* dc = CDC::FromHandle(drawItem->hDC);
    if (!dc)
        return;
    RECT rect = drawItem->rcItem;
    // An empty list sends an itemID of all one bits, which becomes -1 here; only the focus frame
    // is drawn then.
    const int index = static_cast<int>(drawItem->itemID);
    const UINT action = drawItem->itemAction;
    const bool focus = (action & ODA_FOCUS) && (drawItem->itemState & ODS_FOCUS);
    if (index < 0) {
        if (focus) {
            CBrush frame(GetSysColor(COLOR_WINDOWTEXT));
            dc->FrameRect(&rect, &frame);
        }
        return;
    }
    const bool selected = (drawItem->itemState & ODS_SELECTED) != 0;
    if (selected && (action & (ODA_DRAWENTIRE | ODA_SELECT)))
        dc->FillSolidRect(&rect, GetSysColor(COLOR_HIGHLIGHT));
    else if (!selected && (action & (ODA_DRAWENTIRE | ODA_SELECT)))
        dc->FillSolidRect(&rect, GetSysColor(COLOR_WINDOW));
    if (focus) {
        CBrush frame(GetSysColor(COLOR_WINDOWTEXT));
        dc->FrameRect(&rect, &frame);
    }
    CFont* old = dc->SelectObject(GetDialogFont());
    dc->SetBkMode(TRANSPARENT);
    // A selected item gives up its own colour for white, to stand out from the highlight.
    dc->SetTextColor(selected ? RGB(255, 255, 255) : GetItemColour(index));
    dc->TextOut(rect.left, rect.top, CListBox::GetText(index));
    dc->SelectObject(old);
}

// Only the arrow keys are the list's to take; every other key keeps the list's own handling,
// unless the owning control takes it first.
int CMMFancyListField::VKeyToItem(UINT key, UINT caretIndex) {
    // GetKeyState is negative while the key is down, so the owner is offered keys only without
    // Ctrl. Returning -2 tells the list box that the key is dealt with, -1 asks for its default
    // action.
    if (m_ctrl && GetKeyState(VK_CONTROL) >= 0 && m_ctrl->OnKey(key))
        return -2;
    if (key != VK_UP && key != VK_DOWN)
        return -1;
    const int caret = static_cast<int>(caretIndex);
    // At either end the key is swallowed, with or without Ctrl, so no move request is posted
    // there. With 5 items and the caret at 4, Down stops here.
    if (key == VK_UP && caret <= 0)
        return -2;
    if (key == VK_DOWN && caret >= GetCount() - 1)
        return -2;
    if (GetKeyState(VK_CONTROL) < 0) {
        if (m_ctrl)
            ::PostMessage(static_cast<NPlatform::CMsgTarget*>(m_ctrl), MoveListBoxEntryMessage(), key,
                          static_cast<LPARAM>(caret));
        return -2;
    }
    // An index of -1 addresses all items, so the old selection is cleared before the new one is
    // set.
    if (GetStyle() & (LBS_EXTENDEDSEL | LBS_MULTIPLESEL))
        CListBox::SetSel(-1, FALSE);
    SelectIndex(GetCurSel() + (key == VK_UP ? -1 : 1), true);
    Invalidate();
    UpdateWindow();
    return -2;
}
