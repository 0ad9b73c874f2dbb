#include "instrument/manual/MCCtrl3WayValve.h"

#include "instrument/manual/MCCtrlValve.h"
#include "instrument/manual/MCDrawing.h"
#include "link/CommManual.h"
#include "link/ManualCommand.h"
#include "platform/window/DeviceContext.h"
#include "platform/window/Menu.h"
#include "platform/window/Wnd.h"

namespace {

void Send(CCommManual* channel, CManualCommand command) {
    if (channel)
        channel->SendManualCommand(command);
}

} // namespace

CMCCtrl3WayValve::CMCCtrl3WayValve(CCommManual* channel, char letter)
    : CMCCtrlBitmap(kBitmap, 2, true, CMCCtrlValve::kMenuPulse, CMCCtrlValve::kCursor, true, letter),
      m_channel(channel) {
    SetKeyed(true);
}

CMCCtrlBitmap* CMCCtrl3WayValve::MakeClone() const {
    return new CMCCtrl3WayValve(m_channel, GetLayoutLetter());
}

COLORREF CMCCtrl3WayValve::GetFillColour() const {
    if (IsOpen() == (m_normalPosition != 0))
        return kGreen;
    return IsOperable() ? kLightYellow : kWhite;
}

void CMCCtrl3WayValve::PrepareMenu(CMenu* menu) {
    if (!menu)
        return;
    menu->EnableMenuItem(CMCCtrlValve::kCmdClose, MF_BYCOMMAND | (IsOpen() ? MF_ENABLED : MF_GRAYED));
    menu->EnableMenuItem(CMCCtrlValve::kCmdOpen, MF_BYCOMMAND | (IsOpen() ? MF_GRAYED : MF_ENABLED));
}

void CMCCtrl3WayValve::OnKey(UINT virtualKey) {
    if (virtualKey == 'P' && GetKeyState(VK_MENU) >= 0 && GetKeyState(VK_CONTROL) >= 0)
        Pulse();
}

void CMCCtrl3WayValve::Activate(CManualControlViewBase* /*view*/) {
    if (IsOpen())
        Close();
    else
        Open();
}

void CMCCtrl3WayValve::OnCommand(UINT id, CManualControlViewBase* /*view*/) {
    if (id == CMCCtrlValve::kCmdOpen)
        Open();
    else if (id == CMCCtrlValve::kCmdClose)
        Close();
    else if (id == CMCCtrlValve::kCmdPulse)
        Pulse();
}

void CMCCtrl3WayValve::Open() {
    Send(m_channel, NManualCommands::OpenValve(GetLinkKey()));
}

void CMCCtrl3WayValve::Close() {
    Send(m_channel, NManualCommands::CloseValve(GetLinkKey()));
}

void CMCCtrl3WayValve::Pulse() {
    Send(m_channel, NManualCommands::PulseThreeWayValve());
}

void CMCCtrl3WayValve::Draw(CDC* dc) {
    CMCCtrlBitmap::Draw(dc);
    if (!dc)
        return;
    const int saved = dc->SaveDC();
    dc->SetBkMode(TRANSPARENT);
    CRect rect = GetRect();
    dc->DrawText(NMCDrawing::NumberText(GetLinkKey()).Value(), &rect, DT_LEFT | DT_TOP | DT_NOPREFIX);
    dc->RestoreDC(saved);
}
