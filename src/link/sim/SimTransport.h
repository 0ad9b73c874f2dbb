#pragma once
// The instrument-side end of one channel of a simulated unit. Answers go out as copies that the
// end keeps until the transport reports them sent or cut off, so an answer may be built from a
// record that changes again before it has left.
#include "link/CommTransport.h"

#include <list>
#include <vector>

class CSimTransport : public CCommTransport {
public:
    CSimTransport(CCommDataLink* link, UINT channel, bool autoConnect);
    ~CSimTransport() override;

    void OnMessageSent(BYTE id, const BYTE* data, UINT length) override;
    void OnMessageDropped(BYTE id, const BYTE* data, UINT length) override;

    // Answers not yet sent.
    std::size_t GetPendingCopies() const { return m_outgoing.size(); }

protected:
    bool SendCopy(BYTE id, const BYTE* data, UINT length);
    bool SendCopy(BYTE id, std::vector<BYTE> body);
    // A variable receive buffer of `length` bytes, refused above `capacity`.
    BYTE* ReceiveInto(std::vector<BYTE>& buffer, BYTE id, UINT length, UINT capacity) const;

private:
    void Release(const BYTE* data);

    std::list<std::vector<BYTE>> m_outgoing;
};
