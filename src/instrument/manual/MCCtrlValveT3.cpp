#include "instrument/manual/MCCtrlValveT3.h"

#include "link/CommManual.h"
#include "link/ManualCommand.h"

namespace {

void Send(CCommManual* channel, CManualCommand command) {
    // A full send queue drops the command; the schematic keeps showing the reported state.
    if (channel)
        channel->SendManualCommand(command);
}

} // namespace

CMCCtrlValveT3::CMCCtrlValveT3(CCommManual* channel, WORD orientation, char letter)
    : CMCCtrlValve(orientation, 1, letter), m_channel(channel) {}

CMCCtrlBitmap* CMCCtrlValveT3::MakeClone() const {
    return new CMCCtrlValveT3(m_channel, GetOrientation(), GetLayoutLetter());
}

void CMCCtrlValveT3::Open() {
    Send(m_channel, NManualCommands::OpenValve(GetLinkKey()));
}

void CMCCtrlValveT3::Close() {
    Send(m_channel, NManualCommands::CloseValve(GetLinkKey()));
}

void CMCCtrlValveT3::Pulse() {
    Send(m_channel, NManualCommands::PulseIsolationValve(GetLinkKey()));
}
