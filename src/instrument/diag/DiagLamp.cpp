/*
 * Draws a lamp as a filled circle with its letter centred beneath. The bitmap identifier is not
 * used to load a picture here; it only selects the fill colour.
 */
#include "instrument/diag/DiagLamp.h"

#include "platform/window/DeviceContext.h"
#include "platform/window/GdiObjects.h"
#include "platform/window/WinConst.h"

std::unique_ptr<CDiagLamp> CDiagLamp::Place(POINT at) const {
    return std::make_unique<CDiagLamp>(m_bitmapId, m_letter, at);
}

COLORREF CDiagLamp::LampColour(UINT bitmapId) {
    switch (bitmapId) {
    case 2030:
        return RGB(0, 220, 0);
    case 2031:
        return RGB(0, 70, 0);
    case 2032:
        return RGB(90, 70, 0);
    case 2033:
        return RGB(255, 200, 0);
    case 2034:
        return RGB(80, 0, 0);
    case 2035:
        return RGB(255, 0, 0);
    // An unknown identifier still draws, as a grey lamp.
    default:
        return RGB(128, 128, 128);
    }
}

void CDiagLamp::Draw(CDC* dc) const {
    CPen pen(PS_SOLID, 1, RGB(40, 40, 40));
    CBrush brush(LampColour(m_bitmapId));
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Ellipse(m_at.x, m_at.y, m_at.x + kSize, m_at.y + kSize);
    // The old brush and pen go back before the local ones are destroyed, since GDI must not delete
    // an object still selected into a context.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    const COLORREF oldColour = dc->SetTextColor(RGB(0, 0, 0));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    // The letter takes 14 pixels below the circle, so the whole lamp is 20 wide and 34 high.
    RECT box{m_at.x, m_at.y + kSize, m_at.x + kSize, m_at.y + kSize + 14};
    const char16_t text[2] = {m_letter, 0};
    dc->DrawText(text, &box, DT_CENTER | DT_SINGLELINE | DT_NOPREFIX);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}
