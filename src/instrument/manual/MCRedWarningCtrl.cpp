/*
 * Paints the current text over a red box that lies inside the control's rectangle.
 */
#include "instrument/manual/MCRedWarningCtrl.h"

#include "forms/views/DialogFont.h"
#include "platform/window/DeviceContext.h"

CMCRedWarningCtrl::CMCRedWarningCtrl(const SIZE& size, const POINT& margin, WORD inset, WORD extraFlags,
                                     char letter)
    : CMCCtrlBitmap(0, 1, false, 0, 0, false, letter), m_margin(margin), m_inset(inset),
      m_extraFlags(extraFlags) {
    SetKeyed(true);
    SetSize(size);
}

CMCCtrlBitmap* CMCRedWarningCtrl::MakeClone() const {
    auto* clone = new CMCRedWarningCtrl(GetSize(), m_margin, m_inset, m_extraFlags, GetLayoutLetter());
    // The text is no constructor argument, so it is copied separately.
    clone->m_text = m_text;
    return clone;
}

// An equal text changes nothing and gives false, which lets a caller skip the redraw.
bool CMCRedWarningCtrl::SetText(const CStr& text) {
    if (text.Value() == m_text.Value())
        return false;
    m_text = text;
    return true;
}

void CMCRedWarningCtrl::Draw(CDC* dc) {
    if (!dc)
        return;
    const CPoint at = GetPosition();
    const CSize size = GetSize();
    // The vertical margin counts at the top only. At (10, 20) with size 100 x 40, margin (5, 3)
    // and inset 2, the box runs from (17, 25) to (103, 58).
    CRect box(at.x + m_margin.x + m_inset, at.y + m_margin.y + m_inset, at.x + size.cx - m_margin.x - m_inset,
              at.y + size.cy - m_inset);
    const int saved = dc->SaveDC();
    dc->FillSolidRect(&box, kRed);
    dc->SelectObject(GetDialogFont());
    dc->SetTextColor(kLightYellow);
    dc->SetBkMode(TRANSPARENT);
    CRect text(box.left + 4, box.top + 1, box.right + 1, box.bottom - 1);
    dc->DrawText(m_text.Value(), &text, m_textFlags | m_extraFlags | DT_VCENTER | DT_NOPREFIX);
    dc->RestoreDC(saved);
}
