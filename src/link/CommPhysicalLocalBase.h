#pragma once
// One end of an in-process medium, as used between the program and the simulated instrument.
// A packet sent at one end reaches the other end's receive ring only when the message loop
// delivers a window message posted for it, so the link above sees the same "later" as on a
// real socket. Each end has its own message number from a pool of 20 (1524-1543); an end made
// while all are taken uses kOverflowMessage, which is never given back.
#include "link/CommPhysical.h"
#include "platform/runtime/WinTypes.h"

#include <array>

class CCommPhysicalLocalBase : public CCommPhysical {
public:
    static constexpr UINT kFirstMessage = 1524;
    static constexpr UINT kMessageCount = 20;
    static constexpr UINT kOverflowMessage = 3068;
    // Packets sent and not yet delivered: a data frame and the control frames behind it.
    static constexpr UINT kPendingLength = 8;

    CCommPhysicalLocalBase();
    ~CCommPhysicalLocalBase() override;

    void SetPeer(CCommPhysicalLocalBase* peer) { m_peer = peer; }
    CCommPhysicalLocalBase* GetPeer() const { return m_peer; }
    UINT GetMessageNumber() const { return m_message; }

    bool NoCompression() const override { return true; }
    bool NoCrc() const override { return true; }
    bool IsLocal() const override { return true; }
    // The pieces are copied at once, so the sender may reuse its buffers. A packet longer than
    // kMaxPacket, or one more than kPendingLength waiting, is refused.
    bool CanSend() const override { return m_pendingCount < kPendingLength; }
    bool Send(const void* header, UINT headerLength, const void* piece1, UINT length1, const void* piece2,
              UINT length2) override;
    // Every packet not yet delivered is forgotten: it is never delivered and completes nothing.
    void CancelSend() override;

    // Delivers the packet that the message `serial` was posted for, if it is still pending and
    // `msg` is this end's number.
    void OnPostedSend(UINT msg, WPARAM serial);
    UINT GetPendingSends() const { return m_pendingCount; }

    // Whether `msg` is a number the ends post.
    static bool IsLinkMessage(UINT msg);
    // For the window that receives the posted messages: hands one to the end its lParam names,
    // unless that end has died meanwhile. True when the message was one of the ends'.
    static bool DispatchPosted(UINT msg, WPARAM wParam, LPARAM lParam);
    // The window the ends post to (the main window once there is one); null restores the
    // built-in receiver, which dispatches by itself.
    static void SetPostTarget(HWND target);

private:
    struct SPending {
        std::array<BYTE, kMaxPacket> bytes{};
        UINT length = 0;
        WPARAM serial = 0;
    };

    SPending& PendingHead() { return m_pending[m_pendingHead]; }
    void PopPending();

    CCommPhysicalLocalBase* m_peer = nullptr;
    std::array<SPending, kPendingLength> m_pending{};
    UINT m_pendingHead = 0;
    UINT m_pendingCount = 0;
    UINT m_message = 0;
};
