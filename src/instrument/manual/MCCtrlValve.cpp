/*
 * Draws a valve as a two-frame symbol with its number or label, and switches between the frames
 * when operated. The current frame is the record of the state: fill colour, menu greying and
 * toggling read it through IsOpen. Derived valves change what operating does by overriding Open,
 * Close and Pulse.
 */
#include "instrument/manual/MCCtrlValve.h"

#include "forms/views/DialogFont.h"
#include "instrument/manual/MCDrawing.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Menu.h"
#include "platform/window/Wnd.h"

namespace {

bool AltOrCtrlDown() {
    return GetKeyState(VK_MENU) < 0 || GetKeyState(VK_CONTROL) < 0;
}

} // namespace

CMCCtrlValve::CMCCtrlValve(WORD orientation, WORD menuVariant, char letter)
    : CMCCtrlValve(orientation ? kBitmapUpright : kBitmapFlat, orientation, menuVariant, letter) {}

CMCCtrlValve::CMCCtrlValve(WORD bitmapId, WORD orientation, WORD menuVariant, char letter)
    : CMCCtrlBitmap(bitmapId, 2, true, menuVariant ? kMenuPulse : kMenuPlain, kCursor, true, letter),
      m_orientation(orientation), m_menuVariant(menuVariant) {
    SetKeyed(true);
}

CMCCtrlBitmap* CMCCtrlValve::MakeClone() const {
    return new CMCCtrlValve(m_orientation, m_menuVariant, GetLayoutLetter());
}

COLORREF CMCCtrlValve::GetFillColour() const {
    return StateFillColour(IsOpen());
}

void CMCCtrlValve::EnableOpenClose(CMenu& menu) const {
    menu.EnableMenuItem(kCmdClose, MF_BYCOMMAND | (IsOpen() ? MF_ENABLED : MF_GRAYED));
    menu.EnableMenuItem(kCmdOpen, MF_BYCOMMAND | (IsOpen() ? MF_GRAYED : MF_ENABLED));
}

void CMCCtrlValve::PrepareMenu(CMenu* menu) {
    if (!menu)
        return;
    EnableOpenClose(*menu);
    menu->EnableMenuItem(kCmdPulse, MF_BYCOMMAND | MF_ENABLED);
}

void CMCCtrlValve::OnKey(UINT virtualKey) {
    if (virtualKey == 'P' && !AltOrCtrlDown())
        Pulse();
}

// Must accept exactly the keys OnKey acts on: the view asks before operating only when this
// returns true, so a key missing here would pulse unasked.
bool CMCCtrlValve::KeyOperates(UINT virtualKey) const {
    return virtualKey == 'P' && !AltOrCtrlDown();
}

// Goes through the virtual Open and Close, so a derived valve may send a command instead of
// changing the frame.
void CMCCtrlValve::Activate(CManualControlViewBase* /*view*/) {
    if (IsOpen())
        Close();
    else
        Open();
}

void CMCCtrlValve::OnCommand(UINT id, CManualControlViewBase* /*view*/) {
    switch (id) {
    case kCmdOpen:
        Open();
        break;
    case kCmdClose:
        Close();
        break;
    case kCmdPulse:
        Pulse();
        break;
    default:
        break;
    }
}

void CMCCtrlValve::Draw(CDC* dc) {
    CMCCtrlBitmap::Draw(dc);
    if (!dc)
        return;
    const CStr text = m_label.Value().empty() ? NMCDrawing::NumberText(GetLinkKey()) : m_label;
    const CPoint at = GetPosition();
    const CSize size = GetSize();
    const int saved = dc->SaveDC();
    dc->SelectObject(GetDialogFont());
    dc->SetBkMode(TRANSPARENT);
    // Upright, the text starts 3 pixels inside the right edge; flat, it starts at two thirds of
    // the width and 12 pixels higher, so a symbol 30 wide at x 100 gets it at x 120.
    if (m_orientation)
        dc->TextOut(at.x + size.cx - 3, at.y, text.Value());
    else
        dc->TextOut(at.x + 2 * size.cx / 3, at.y - 12, text.Value());
    dc->RestoreDC(saved);
}

CRect CMCCtrlValve::GetDrawBounds() const {
    // The number stands beside the symbol or above it.
    const CRect rect = GetRect();
    // Has to take in what Draw paints outside the bitmap, since this is the area the view
    // invalidates.
    return CRect(rect.left - 4, rect.top - 14, rect.right + 24, rect.bottom + 2);
}
