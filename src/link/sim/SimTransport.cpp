/*
 * Keeps the body of an outgoing message alive for as long as the transport may still read it.
 * SendCopy stores the body in m_outgoing and sends from that copy's address; OnMessageSent and
 * OnMessageDropped bring the address back, and Release erases the copy it belongs to. An empty
 * body goes out as a null pointer and never enters the list.
 */
#include "link/sim/SimTransport.h"

#include <algorithm>
#include <utility>

CSimTransport::CSimTransport(CCommDataLink* link, UINT channel, bool autoConnect)
    : CCommTransport(link, channel, autoConnect) {}

CSimTransport::~CSimTransport() = default;

bool CSimTransport::SendCopy(BYTE id, const BYTE* data, UINT length) {
    if (!data || length == 0)
        return SendMessage(id, nullptr, 0);
    return SendCopy(id, std::vector<BYTE>(data, data + length));
}

bool CSimTransport::SendCopy(BYTE id, std::vector<BYTE> body) {
    if (body.empty())
        return SendMessage(id, nullptr, 0);
    // Kept first: in stream mode the message is reported sent before SendMessage returns.
    m_outgoing.push_back(std::move(body));
    // Adding or erasing other list nodes does not move this one, so its address stays a valid key
    // for Release. The reference may already dangle once SendMessage returns.
    const std::vector<BYTE>& kept = m_outgoing.back();
    return SendMessage(id, kept.data(), static_cast<UINT>(kept.size()));
}

void CSimTransport::Release(const BYTE* data) {
    if (!data)
        return;
    const auto found = std::find_if(m_outgoing.begin(), m_outgoing.end(),
                                    [data](const std::vector<BYTE>& body) { return body.data() == data; });
    if (found != m_outgoing.end())
        m_outgoing.erase(found);
}

void CSimTransport::OnMessageSent(BYTE /*id*/, const BYTE* data, UINT /*length*/) {
    Release(data);
}

void CSimTransport::OnMessageDropped(BYTE /*id*/, const BYTE* data, UINT /*length*/) {
    Release(data);
}

BYTE* CSimTransport::ReceiveInto(std::vector<BYTE>& buffer, BYTE id, UINT length, UINT capacity) const {
    if (!CheckReceiveLength(id, length, capacity))
        return nullptr;
    buffer.assign(length, 0);
    return buffer.data();
}
