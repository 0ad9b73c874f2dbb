#include "link/CommPhysicalLocalBase.h"

#include "platform/runtime/MessageLoop.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <unordered_set>

namespace {

// Takes the posted messages while no other window has been named for them.
class CLocalLinkWindow : public NPlatform::CMsgTarget {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        CCommPhysicalLocalBase::DispatchPosted(msg, wParam, lParam);
        return 0;
    }
};

// The process-wide pool of message numbers, and which ends are alive, so that a message that
// outlives its end is dropped instead of reaching freed memory.
struct SLocalRegistry {
    std::array<CCommPhysicalLocalBase*, CCommPhysicalLocalBase::kMessageCount> pool{};
    std::unordered_set<const CCommPhysicalLocalBase*> live;
    std::unique_ptr<CLocalLinkWindow> ownWindow;
    HWND target = nullptr;
    // Unique across ends, so that a message of a dead end never matches a packet of a new end
    // made at the same address.
    WPARAM lastSerial = 0;

    static SLocalRegistry& Get() {
        static SLocalRegistry registry;
        return registry;
    }

    UINT Take(CCommPhysicalLocalBase* end) {
        live.insert(end);
        if (!ownWindow)
            ownWindow = std::make_unique<CLocalLinkWindow>();
        for (UINT i = 0; i < pool.size(); ++i) {
            if (!pool[i]) {
                pool[i] = end;
                return CCommPhysicalLocalBase::kFirstMessage + i;
            }
        }
        return CCommPhysicalLocalBase::kOverflowMessage;
    }

    void Give(const CCommPhysicalLocalBase* end) {
        live.erase(end);
        std::replace(pool.begin(), pool.end(), const_cast<CCommPhysicalLocalBase*>(end),
                     static_cast<CCommPhysicalLocalBase*>(nullptr));
        if (live.empty())
            ownWindow.reset();
    }

    HWND Target() const { return target ? target : ownWindow.get(); }
};

} // namespace

CCommPhysicalLocalBase::CCommPhysicalLocalBase() : m_message(SLocalRegistry::Get().Take(this)) {}

CCommPhysicalLocalBase::~CCommPhysicalLocalBase() {
    if (m_peer && m_peer->m_peer == this)
        m_peer->m_peer = nullptr;
    SLocalRegistry::Get().Give(this);
}

bool CCommPhysicalLocalBase::Send(const void* header, UINT headerLength, const void* piece1, UINT length1,
                                  const void* piece2, UINT length2) {
    if (PacketLength(headerLength, length1, length2) > kMaxPacket || !CanSend())
        return false;
    SPending& packet = m_pending[(m_pendingHead + m_pendingCount) % kPendingLength];
    UINT total = 0;
    for (const auto& [data, length] :
         {std::pair{header, headerLength}, {piece1, length1}, {piece2, length2}}) {
        if (data && length > 0)
            std::memcpy(packet.bytes.data() + total, data, length);
        total += length;
    }
    packet.length = total;
    packet.serial = ++SLocalRegistry::Get().lastSerial;
    if (!PostMessage(SLocalRegistry::Get().Target(), m_message, packet.serial,
                     reinterpret_cast<LPARAM>(this)))
        return false;
    ++m_pendingCount;
    return true;
}

void CCommPhysicalLocalBase::CancelSend() {
    m_pendingHead = 0;
    m_pendingCount = 0;
}

void CCommPhysicalLocalBase::PopPending() {
    m_pendingHead = (m_pendingHead + 1) % kPendingLength;
    --m_pendingCount;
}

void CCommPhysicalLocalBase::OnPostedSend(UINT msg, WPARAM serial) {
    // Messages of cancelled packets still arrive; they find no packet of theirs.
    if (msg != m_message || m_pendingCount == 0 || PendingHead().serial != serial)
        return;
    const SPending& packet = PendingHead();
    BYTE* slot = m_peer ? m_peer->AcquireReceiveBuffer() : nullptr;
    if (!slot) {
        // Completing a packet nobody took would count it as delivered on this reliable
        // medium and lose it; left uncompleted, the sender's time-out sends it again.
        PopPending();
        return;
    }
    std::memcpy(slot, packet.bytes.data(), packet.length);
    const UINT length = packet.length;
    PopPending();
    m_peer->DeliverReceived(length);
    NotifySendComplete();
}

bool CCommPhysicalLocalBase::IsLinkMessage(UINT msg) {
    return (msg >= kFirstMessage && msg < kFirstMessage + kMessageCount) || msg == kOverflowMessage;
}

bool CCommPhysicalLocalBase::DispatchPosted(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!IsLinkMessage(msg))
        return false;
    auto* end = reinterpret_cast<CCommPhysicalLocalBase*>(lParam);
    if (SLocalRegistry::Get().live.contains(end))
        end->OnPostedSend(msg, wParam);
    return true;
}

void CCommPhysicalLocalBase::SetPostTarget(HWND target) {
    SLocalRegistry::Get().target = target;
}
