/*
 * Passes received packets through a ring of slots, each going from free to filling to full and
 * back, and forwards events to the one attached handler. The medium acquires the slot at the write
 * index, fills it and delivers it, which advances that index. The client peeks at the slot at the
 * read index and releases it, so packets leave in arrival order.
 */
#include "link/CommPhysical.h"

#include <algorithm>

namespace {
// Wraps after the last slot: 7 gives 0.
DWORD NextSlot(DWORD index) {
    return (index + 1) % CCommPhysical::kRingSlots;
}
} // namespace

CCommPhysical::~CCommPhysical() {
    if (!m_handler)
        return;
    m_handler->m_bAttached = false;
    // With this pointer null, the client's own destructor later finds nothing to leave in Detach.
    m_handler->m_pPhysical = nullptr;
    m_handler = nullptr;
}

void CCommPhysical::DumpState(std::string&) const {}

void CCommPhysical::GetAddressText(CStr& out) const {
    out.Empty();
}

BYTE* CCommPhysical::AcquireReceiveBuffer() {
    SSlot& slot = m_ring[m_writeIndex];
    if (slot.state == SLOT_FULL)
        return nullptr;
    // A slot already filling is the same packet asked for again.
    slot.state = SLOT_FILLING;
    return slot.buffer.data();
}

void CCommPhysical::AbandonReceiveBuffer() {
    SSlot& slot = m_ring[m_writeIndex];
    if (slot.state == SLOT_FILLING)
        slot.state = SLOT_FREE;
}

void CCommPhysical::DeliverReceived(UINT length) {
    SSlot& slot = m_ring[m_writeIndex];
    if (slot.state != SLOT_FILLING)
        return;
    slot.state = SLOT_FULL;
    slot.length = std::min(length, kMaxPacket);
    // The index moves before the client is told, so OnReceive may peek and release, and a new
    // acquire already gets the next slot.
    m_writeIndex = NextSlot(m_writeIndex);
    if (m_handler)
        m_handler->OnReceive();
}

const BYTE* CCommPhysical::PeekReceived() const {
    const SSlot& slot = m_ring[m_readIndex];
    return slot.state == SLOT_FULL ? slot.buffer.data() : nullptr;
}

UINT CCommPhysical::PeekReceivedLength() const {
    const SSlot& slot = m_ring[m_readIndex];
    return slot.state == SLOT_FULL ? slot.length : 0;
}

void CCommPhysical::ReleaseReceived() {
    SSlot& slot = m_ring[m_readIndex];
    if (slot.state != SLOT_FULL)
        return;
    // From here the slot can be filled again, so a pointer from PeekReceived must no longer be
    // used.
    slot.state = SLOT_FREE;
    slot.length = 0;
    m_readIndex = NextSlot(m_readIndex);
}

UINT CCommPhysical::CountReceived() const {
    return static_cast<UINT>(
        std::count_if(m_ring.begin(), m_ring.end(), [](const SSlot& s) { return s.state == SLOT_FULL; }));
}

void CCommPhysical::NotifySendComplete() {
    if (m_handler)
        m_handler->OnSendComplete();
}

void CCommPhysical::NotifyConnected() {
    if (m_handler)
        m_handler->OnConnected();
}

void CCommPhysical::NotifyDisconnected() {
    if (m_handler)
        m_handler->OnDisconnected();
}

void CCommPhysical::NotifyDelivered() {
    if (m_handler)
        m_handler->OnDelivered();
}

void CCommPhysical::ResetReceiveRing() {
    for (SSlot& slot : m_ring) {
        slot.state = SLOT_FREE;
        slot.length = 0;
    }
    m_readIndex = 0;
    m_writeIndex = 0;
}

CCommPhysicalEvH::~CCommPhysicalEvH() {
    Detach();
}

void CCommPhysicalEvH::Attach() {
    if (!m_pPhysical)
        return;
    if (m_pPhysical->m_handler && m_pPhysical->m_handler != this)
        m_pPhysical->m_handler->m_bAttached = false;
    m_pPhysical->m_handler = this;
    m_bAttached = true;
}

void CCommPhysicalEvH::Attach(CCommPhysical* physical) {
    // Detach works on the old m_pPhysical, so it must run before the pointer changes.
    if (physical != m_pPhysical)
        Detach();
    m_pPhysical = physical;
    Attach();
}

void CCommPhysicalEvH::Detach() {
    // A handler that another one has displaced must not clear its successor's registration.
    if (m_bAttached && m_pPhysical && m_pPhysical->m_handler == this)
        m_pPhysical->m_handler = nullptr;
    m_bAttached = false;
}
