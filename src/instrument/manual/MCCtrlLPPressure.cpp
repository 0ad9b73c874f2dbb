/*
 * Formats a stored reading according to its kind and paints it in a framed box. SetReading only
 * stores the values; GetText picks the formatter at each draw. The bitmap id is 0 because Draw
 * replaces the strip drawing altogether.
 */
#include "instrument/manual/MCCtrlLPPressure.h"

#include "app/OptionKeyNotify.h"
#include "instrument/manual/MCDrawing.h"
#include "link/DT2HighPressure.h"
#include "link/DT2Pressure.h"
#include "link/DVacuumGauge.h"
#include "platform/window/DeviceContext.h"

CMCCtrlLPPressure::CMCCtrlLPPressure(char letter) : CMCCtrlBitmap(0, 1, false, 0, 0, false, letter) {
    SetKeyed(true);
}

void CMCCtrlLPPressure::SetReading(double reading, int kind) {
    m_reading = reading;
    m_kind = kind;
}

CStr CMCCtrlLPPressure::GetText() const {
    switch (m_kind) {
    case KIND_VACUUM_GAUGE: {
        // A reading of exactly 90000 is still shown. An empty string leaves the frame drawn with
        // no text.
        if (m_reading > kNoGaugeReading && !GetOptionKeyFlag(kOptionKeyServiceMode))
            return CStr();
        DVacuumGauge value;
        value.SetValue(m_reading);
        return NMCDrawing::WithUnit(value);
    }
    case KIND_TRANSDUCER: {
        DT2Pressure value;
        value.SetValue(m_reading);
        return NMCDrawing::WithUnit(value);
    }
    // Any kind other than the gauge and the transducer is formatted as high pressure.
    default: {
        DT2HighPressure value;
        value.SetValue(m_reading);
        return NMCDrawing::WithUnit(value);
    }
    }
}

void CMCCtrlLPPressure::Draw(CDC* dc) {
    NMCDrawing::ReadingBox(dc, GetPosition(), GetText());
}

namespace NMCDrawing {

void ReadingBox(CDC* dc, const POINT& at, const CStr& text) {
    if (!dc)
        return;
    const CSize extent = dc->GetTextExtent(u"10000.00");
    const int left = at.x + 21 - extent.cx;
    const int right = at.x + 71;
    const int top = at.y + 2;
    const int bottom = at.y + extent.cy + 8;
    // One unbroken line draws both frames: the fifth point closes the outer top edge and begins
    // the inner frame one pixel in.
    const POINT outline[] = {
        {left, top},        {left, bottom},         {right, bottom},         {right, top},
        {left + 1, top},    {left + 1, bottom - 1}, {right - 1, bottom - 1}, {right - 1, top + 1},
        {left + 1, top + 1}};
    dc->Polyline(outline, static_cast<int>(std::size(outline)));
    TextBox(dc, CRect(left + 3, at.y + 5, right - 3, at.y + extent.cy + 5), text);
}

} // namespace NMCDrawing

CRect CMCCtrlLPPressure::GetDrawBounds() const {
    return NMCDrawing::ReadingBounds(GetPosition());
}

namespace NMCDrawing {

CRect ReadingBounds(const POINT& at) {
    // The box reaches left by the width of "10000.00" in the view's font; this allows for a wide one.
    return CRect(at.x - 80, at.y, at.x + 72, at.y + 40);
}

} // namespace NMCDrawing
