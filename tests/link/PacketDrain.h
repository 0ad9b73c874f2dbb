#pragma once
// Plays the data link on a bare medium: takes every packet out of the ring at once unless told
// not to, and counts the completed sends and the medium's connections.
#include "link/CommPhysical.h"

#include <vector>

namespace NTransportTest {

class CPacketDrain : public CCommPhysicalEvH {
public:
    explicit CPacketDrain(CCommPhysical* physical) : CCommPhysicalEvH(physical) { Attach(); }

    void OnSendComplete() override { ++completions; }
    void OnReceive() override {
        if (!drain)
            return;
        while (const BYTE* packet = GetPhysical()->PeekReceived()) {
            packets.emplace_back(packet, packet + GetPhysical()->PeekReceivedLength());
            GetPhysical()->ReleaseReceived();
        }
    }
    void OnConnected() override { ++connected; }
    void OnDisconnected() override { ++disconnected; }

    bool drain = true;
    int completions = 0;
    int connected = 0;
    int disconnected = 0;
    std::vector<std::vector<BYTE>> packets;
};

} // namespace NTransportTest
