#pragma once
// Rigs for the channel tests: a program-side data link over the in-process pair with the unit's
// data link at its far end, a unit-side channel end that keeps what it receives and sends what a
// test gives it, a way to hand a channel raw stream bytes, and a capture of the log.
#include "core/data/InitItem.h"
#include "core/runtime/UserMessage.h"
#include "link/CommDataLink.h"
#include "link/CommPhysicalLocal.h"
#include "link/CommTransport.h"
#include "link/RecordBytes.h"
#include "platform/runtime/MessageLoop.h"

#include <string>
#include <vector>

namespace NChannelTest {

using Bytes = std::vector<BYTE>;

struct SReceived {
    BYTE id = 0;
    Bytes body;
};

// The unit's end of one channel.
class CUnitEnd : public CCommTransport {
public:
    CUnitEnd(CCommDataLink* link, UINT channel) : CCommTransport(link, channel, false) {}

    BYTE* GetReceiveBuffer(BYTE /*id*/, UINT length) override {
        m_inbox.assign(length, 0);
        return m_inbox.data();
    }
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override {
        received.push_back({id, buffer ? Bytes(buffer, buffer + length) : Bytes{}});
    }
    // Keeps the body until the transport is done with it.
    void Send(BYTE id, const Bytes& body) {
        m_outbox.push_back(body);
        SendMessage(id, m_outbox.back().empty() ? nullptr : m_outbox.back().data(),
                    static_cast<UINT>(body.size()));
    }

    std::vector<SReceived> received;

private:
    Bytes m_inbox;
    std::vector<Bytes> m_outbox;
};

// The program's data link on the in-process medium; the unit's data link is the medium's peer.
class CLinkPair {
public:
    // Brings the link up: the reset handshake needs a turn of the loop.
    void Connect() {
        link.SendResetRequest();
        Settle();
    }
    static void Settle() {
        for (int i = 0; i < 4; ++i)
            NPlatform::PumpMessages();
    }
    CCommDataLink& UnitLink() { return local.GetPeerDataLink(); }

    CCommPhysicalLocal local;
    CCommDataLink link{&local};
};

// A message as it arrives on a channel's stream: identifier, u32 declared length, then bytes
// (which may be fewer or more than declared).
inline void FeedDeclared(CCommTransport& channel, BYTE id, UINT declared, const Bytes& bytes) {
    Bytes stream{id, 0, 0, 0, 0};
    NRecordBytes::Store<DWORD>(stream.data() + 1, declared);
    stream.insert(stream.end(), bytes.begin(), bytes.end());
    channel.OnStreamReceive(stream.data(), static_cast<UINT>(stream.size()));
}

inline void Feed(CCommTransport& channel, BYTE id, const Bytes& body) {
    FeedDeclared(channel, id, static_cast<UINT>(body.size()), body);
}

// Counts how often a channel reports itself ready.
class CReadyCount : public CInitItemNotify {
public:
    void OnInitItemReady(CInitItem* /*item*/) override { ++count; }
    int count = 0;
};

// The lines written to the application log while it lives.
class CLogCapture : public IUserMessageService {
public:
    CLogCapture() : m_previous(InstallUserMessageService(this)) {}
    ~CLogCapture() override { InstallUserMessageService(m_previous); }
    CLogCapture(const CLogCapture&) = delete;
    CLogCapture& operator=(const CLogCapture&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_LOG)
            lines.emplace_back(text.GetNarrow());
        return 0;
    }

    std::vector<std::string> lines;

private:
    IUserMessageService* m_previous;
};

template <class T> void Put(Bytes& bytes, UINT offset, T value) {
    NRecordBytes::Store<T>(bytes.data() + offset, value);
}

} // namespace NChannelTest
