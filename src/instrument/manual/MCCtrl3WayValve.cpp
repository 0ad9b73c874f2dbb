/*
 * Colours, labels and pulses a valve on top of what its base class does. Draw paints the symbol
 * first and the number over it.
 */
#include "instrument/manual/MCCtrl3WayValve.h"

#include "instrument/manual/MCDrawing.h"
#include "link/ManualCommand.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Menu.h"

CMCCtrl3WayValve::CMCCtrl3WayValve(CCommManual* channel, char letter)
    : CMCCtrlValveT3(channel, kBitmap, 0, letter) {}

CMCCtrlBitmap* CMCCtrl3WayValve::MakeClone() const {
    return new CMCCtrl3WayValve(GetChannel(), GetLayoutLetter());
}

COLORREF CMCCtrl3WayValve::GetFillColour() const {
    // m_normalPosition starts at 1, so the comparison then comes down to IsOpen() and an open
    // valve is green.
    return StateFillColour(IsOpen() == (m_normalPosition != 0));
}

void CMCCtrl3WayValve::PrepareMenu(CMenu* menu) {
    if (menu)
        EnableOpenClose(*menu);
}

void CMCCtrl3WayValve::Pulse() {
    Send(NManualCommands::PulseThreeWayValve());
}

void CMCCtrl3WayValve::Draw(CDC* dc) {
    // The valve's label beside the symbol gives way to the number inside it.
    CMCCtrlBitmap::Draw(dc);
    if (!dc)
        return;
    // Saving the context keeps the transparent text mode from leaking into whatever is drawn next.
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    CRect rect = GetRect();
    dc->DrawText(NMCDrawing::NumberText(GetLinkKey()).Value(), &rect, DT_LEFT | DT_TOP | DT_NOPREFIX);
    dc->RestoreDC(saved);
}
