/*
 * Turns Open, Close and Pulse into manual commands that carry the valve's link key and go out
 * through Send on the stored channel. None of them touches the frame, so IsOpen keeps the old
 * state until the frame is set elsewhere.
 */
#include "instrument/manual/MCCtrlValveT3.h"

#include "link/ManualCommand.h"

#include <utility>

CMCCtrlValveT3::CMCCtrlValveT3(CCommManual* channel, WORD orientation, char letter)
    : CMCCtrlValve(orientation, 1, letter), m_channel(channel) {}

CMCCtrlValveT3::CMCCtrlValveT3(CCommManual* channel, WORD bitmapId, WORD orientation, char letter)
    : CMCCtrlValve(bitmapId, orientation, 1, letter), m_channel(channel) {}

void CMCCtrlValveT3::Send(CManualCommand command) const {
    SendOn(m_channel, std::move(command));
}

CMCCtrlBitmap* CMCCtrlValveT3::MakeClone() const {
    return new CMCCtrlValveT3(m_channel, GetOrientation(), GetLayoutLetter());
}

void CMCCtrlValveT3::Open() {
    Send(NManualCommands::OpenValve(GetLinkKey()));
}

void CMCCtrlValveT3::Close() {
    Send(NManualCommands::CloseValve(GetLinkKey()));
}

void CMCCtrlValveT3::Pulse() {
    Send(NManualCommands::PulseIsolationValve(GetLinkKey()));
}
