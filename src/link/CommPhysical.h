#pragma once
// The bottom of the link to one instrument unit: a medium that moves opaque packets of at
// most kMaxPacket bytes and tells its one client (the data link) when a packet arrived, a send
// completed, or the connection came or went. Received packets wait in a small ring of fixed
// slots so that nothing on the frame path allocates.
#include "core/text/Str.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <string>

class CCommPhysicalEvH;

class CCommPhysical {
public:
    static constexpr UINT kMaxPacket = 1034;
    static constexpr UINT kRingSlots = 8;

    CCommPhysical() = default;
    // A client still attached is detached and loses its pointer, so that it never reaches a
    // dead medium.
    virtual ~CCommPhysical();
    CCommPhysical(const CCommPhysical&) = delete;
    CCommPhysical& operator=(const CCommPhysical&) = delete;

    virtual void Restart() {}
    virtual bool NoCompression() const { return false; }
    virtual bool NoCrc() const { return false; }
    virtual bool IsLocal() const { return false; }
    virtual bool AllowsPoll() const { return true; }
    // One packet made of three pieces (any may be empty). The pieces must stay valid until
    // the send completes or is cancelled; a medium may send them later. False, with nothing
    // sent and nothing to complete later, when the packet is longer than kMaxPacket (in every
    // build: a cut packet would be taken for a whole one) or the medium cannot take it now.
    virtual bool Send(const void* header, UINT headerLength, const void* piece1, UINT length1,
                      const void* piece2, UINT length2) = 0;
    // Whether Send would take a packet now; a medium with a full send queue holds its client
    // back instead of dropping what comes next.
    virtual bool CanSend() const { return true; }
    // The peer answered the reset request that came with Restart: the connection carries the
    // link, and the restart is called off.
    virtual void RestartDone() {}
    // Forgets the packet being sent: it completes no more.
    virtual void CancelSend() = 0;
    virtual bool HasError() const { return false; }

    // Delivery of what was sent, on a medium that can lose what it has taken (a network
    // connection that drops with bytes the peer never acknowledged). A mark names the end of
    // everything this medium has sent so far; marks only grow. A medium that loses nothing it
    // completed answers false and counts every completed send as delivered.
    enum class EDelivery { Delivered, Waiting, Lost };
    virtual bool TracksDelivery() const { return false; }
    virtual unsigned long long GetSentMark() const { return 0; }
    // Whether the bytes up to `mark` reached the peer. A mark of a connection that dropped is
    // Lost only until the next connection drops, so callers settle theirs when told of a drop.
    virtual EDelivery GetDelivery(unsigned long long /*mark*/) const { return EDelivery::Delivered; }

    // Appends a diagnostic text, each line ending in CR LF. Appending to a string rather
    // than filling a caller's array keeps a long dump from running off its end.
    virtual void DumpState(std::string& out) const;
    virtual void GetAddressText(CStr& out) const;

    // The free slot at the write index, marked filling; null when the ring is full. The
    // buffer holds kMaxPacket bytes.
    BYTE* AcquireReceiveBuffer();
    // Frees a slot taken by AcquireReceiveBuffer that will not be delivered (a connection
    // lost in the middle of a packet).
    void AbandonReceiveBuffer();
    // Marks the filling slot full and tells the client. A length above kMaxPacket is cut.
    void DeliverReceived(UINT length);
    // The oldest full slot; null when none.
    const BYTE* PeekReceived() const;
    UINT PeekReceivedLength() const;
    void ReleaseReceived();
    // How many slots hold a delivered packet.
    UINT CountReceived() const;

    // The length of a packet made of these pieces.
    static UINT PacketLength(UINT headerLength, UINT length1, UINT length2) {
        return headerLength + length1 + length2;
    }

    void NotifySendComplete();
    void SetError(int code) { m_lastError = code; }
    int GetLastError() const { return m_lastError; }
    CCommPhysicalEvH* GetEventHandler() const { return m_handler; }

protected:
    void NotifyConnected();
    void NotifyDisconnected();
    // More of what was sent is confirmed delivered.
    void NotifyDelivered();
    // Drops every packet, delivered or filling: after a reconnect they belong to nothing.
    void ResetReceiveRing();

private:
    friend class CCommPhysicalEvH;

    enum ESlotState : DWORD { SLOT_FREE = 0, SLOT_FILLING = 1, SLOT_FULL = 2 };
    struct SSlot {
        DWORD state = SLOT_FREE;
        DWORD length = 0;
        std::array<BYTE, kMaxPacket> buffer{};
    };

    CCommPhysicalEvH* m_handler = nullptr;
    std::array<SSlot, kRingSlots> m_ring{};
    DWORD m_readIndex = 0;
    DWORD m_writeIndex = 0;
    int m_lastError = 0;
};

// The client of a physical layer (the data link). Attach makes it the layer's one handler;
// destroying it detaches it again.
class CCommPhysicalEvH {
public:
    explicit CCommPhysicalEvH(CCommPhysical* physical = nullptr) : m_pPhysical(physical) {}
    virtual ~CCommPhysicalEvH();
    CCommPhysicalEvH(const CCommPhysicalEvH&) = delete;
    CCommPhysicalEvH& operator=(const CCommPhysicalEvH&) = delete;

    virtual void OnSendComplete() {}
    virtual void OnReceive() {}
    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    // The peer confirmed more of what the layer sent (only on a layer that TracksDelivery).
    virtual void OnDelivered() {}

    // Becomes the handler of the layer given at construction (or the one given here).
    void Attach();
    void Attach(CCommPhysical* physical);
    void Detach();
    bool IsAttached() const { return m_bAttached; }
    CCommPhysical* GetPhysical() const { return m_pPhysical; }

private:
    friend class CCommPhysical;

    CCommPhysical* m_pPhysical;
    bool m_bAttached = false;
};
