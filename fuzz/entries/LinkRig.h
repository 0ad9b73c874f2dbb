#pragma once
// The program's side of a unit's link for the link targets: the data link over a medium that the
// entry feeds by hand (no CRC, as on TCP), with the real channels registered on it (start-up,
// operation, manual and both script channels) and a plain channel that keeps every message.
#include "link/CommDataLink.h"
#include "link/CommFrame.h"
#include "link/CommManual.h"
#include "link/CommOperation.h"
#include "link/CommPhysical.h"
#include "link/CommStartupFE.h"
#include "link/CommTransport.h"
#include "link/ScrCommTransport.h"
#include "platform/runtime/MessageLoop.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace NFuzz {

class CFedPhysical : public CCommPhysical {
public:
    bool NoCrc() const override { return true; }
    bool Send(const void* /*header*/, UINT headerLength, const void* /*piece1*/, UINT length1,
              const void* /*piece2*/, UINT length2) override {
        if (headerLength + length1 + length2 > kMaxPacket)
            return false;
        ++m_pending;
        return true;
    }
    void CancelSend() override { m_pending = 0; }

    void Connect() { NotifyConnected(); }
    void Disconnect() { NotifyDisconnected(); }
    // Completes what was sent, hands over one packet and lets the link work through it.
    void Deliver(const BYTE* packet, UINT length) {
        CompleteSends();
        BYTE* slot = AcquireReceiveBuffer();
        if (!slot)
            return;
        length = std::min(length, kMaxPacket);
        std::copy(packet, packet + length, slot);
        DeliverReceived(length);
        NPlatform::PumpMessages();
        CompleteSends();
    }

private:
    void CompleteSends() {
        while (m_pending > 0) {
            --m_pending;
            NotifySendComplete();
        }
    }
    UINT m_pending = 0;
};

// A channel that takes every message whole, up to the size a real channel would take.
class CKeepingChannel : public CCommTransport {
public:
    static constexpr UINT kLongest = 0x10000;

    CKeepingChannel(CCommDataLink* link, UINT channel) : CCommTransport(link, channel, false) {}
    BYTE* GetReceiveBuffer(BYTE /*id*/, UINT length) override {
        if (length > kLongest)
            return nullptr;
        m_inbox.assign(length, 0);
        return m_inbox.data();
    }
    void OnMessage(BYTE /*id*/, BYTE* /*buffer*/, UINT /*length*/) override {}

private:
    std::vector<BYTE> m_inbox;
};

struct SLinkRig {
    SLinkRig() {
        physical.Connect();
        link.SendResetRequest();
        const WORD ack = NCommFrame::kResetAcknowledge;
        const BYTE frame[4] = {0, 0, static_cast<BYTE>(ack & 0xFF), static_cast<BYTE>(ack >> 8)};
        physical.Deliver(frame, sizeof frame);
    }
    ~SLinkRig() {
        physical.Disconnect();
        NPlatform::PumpMessages();
    }

    // The channel a stream target feeds, by number.
    CCommTransport* Channel(UINT index) {
        CCommTransport* channels[] = {&startup, &operation, &manual, &lpScript, &hpScript, &keeping};
        return channels[index % std::size(channels)];
    }

    CFedPhysical physical;
    CCommDataLink link{&physical};
    CCommStartupFE startup{&link, 0};
    CCommOperation operation{&link};
    CCommManual manual{&link};
    CScrCommTransport lpScript{&link, 4};
    CScrCommTransport hpScript{&link, 5};
    CKeepingChannel keeping{&link, 6};
};

} // namespace NFuzz
