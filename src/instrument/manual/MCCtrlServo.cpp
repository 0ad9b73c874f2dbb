/*
 * Gives the servo widgets their common drawing, colouring and command sending. Draw paints the
 * symbol and then the text box, asking the derived class for the text and for the box's offsets
 * from the symbol.
 */
#include "instrument/manual/MCCtrlServo.h"

#include "instrument/manual/MCCtrlValve.h"
#include "instrument/manual/MCDrawing.h"
#include "link/ManualCommand.h"

#include <algorithm>
#include <utility>

CMCCtrlServo::CMCCtrlServo(WORD bitmapId, WORD menuId, CCommManual* channel,
                           std::shared_ptr<CInstConfigT410> config, char letter)
    : CMCCtrlBitmap(bitmapId, 3, true, menuId, CMCCtrlValve::kCursor, true, letter),
      m_config(std::move(config)), m_channel(channel) {
    SetKeyed(true);
}

void CMCCtrlServo::Send(CManualCommand command) const {
    SendOn(m_channel, std::move(command));
}

COLORREF CMCCtrlServo::GetFillColour() const {
    return StateFillColour(GetFrame() != 0);
}

CRect CMCCtrlServo::GetTextBox() const {
    const CRect offsets = GetTextBoxOffsets();
    const CPoint at = GetPosition();
    return CRect(at.x + offsets.left, at.y + offsets.top, at.x + offsets.right, at.y + offsets.bottom);
}

void CMCCtrlServo::Draw(CDC* dc) {
    CMCCtrlBitmap::Draw(dc);
    if (!dc)
        return;
    NMCDrawing::TextBox(dc, GetTextBox(), GetStateText());
}

// The union must cover the box as well as the symbol. For a 32 by 32 symbol at (100, 100) with
// offsets (-80, 48, 80, 64), it is (20, 100, 180, 164).
CRect CMCCtrlServo::GetDrawBounds() const {
    const CRect rect = GetRect();
    const CRect box = GetTextBox();
    return CRect(std::min<int>(rect.left, box.left), std::min<int>(rect.top, box.top),
                 std::max<int>(rect.right, box.right), std::max<int>(rect.bottom, box.bottom));
}
