/*
 * Turns whole numbers into text and paints text over a box in the context's background colour.
 */
#include "instrument/manual/MCDrawing.h"

#include "platform/window/DeviceContext.h"

#include <string>

namespace NMCDrawing {

CStr NumberText(int number) {
    const std::string digits = std::to_string(number);
    // Decimal digits and the minus sign are ASCII, so widening each char gives valid UTF-16.
    return CStr(std::u16string(digits.begin(), digits.end()));
}

void TextBox(CDC* dc, const RECT& rect, const CStr& text) {
    if (!dc)
        return;
    const int saved = dc->SaveDC();
    const COLORREF background = dc->GetBkColor();
    CPen pen(PS_SOLID, 1, background);
    CBrush brush(background);
    dc->SelectObject(&pen);
    dc->SelectObject(&brush);
    dc->Rectangle(&rect);
    dc->SetBkMode(OPAQUE);
    CRect textRect(rect);
    dc->DrawText(text.Value(), &textRect, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    // Selects pen and brush out again before their destructors run.
    dc->RestoreDC(saved);
}

} // namespace NMCDrawing
