/*
 * Records what a transport reports so that tests can compare it afterwards, and builds the bytes
 * they send and expect. The recording channel overrides the transport's hooks: incoming data lands
 * either in its own buffer or, when it lends none, in pieces that are joined once the message
 * completes. Outgoing segments are generated on request and tracked until they are released. The
 * log double stands in as the user message service for as long as it lives.
 */
#pragma once
// Test doubles for the transport: a channel that records every hook, and a log that keeps the
// lines the link writes.
#include "core/runtime/UserMessage.h"
#include "link/CommTransport.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace NTransportTest {

using Bytes = std::vector<BYTE>;

struct SMessage {
    BYTE id = 0;
    Bytes body;
    bool buffered = false;
    bool operator==(const SMessage&) const = default;
};

// Receives into buffers of its own (up to `capacity` bytes, or none when `buffer` is off),
// and writes down what each hook was told.
class CRecordingTransport : public CCommTransport {
public:
    CRecordingTransport(CCommDataLink* link, UINT channel, bool autoConnect = false)
        : CCommTransport(link, channel, autoConnect) {}

    // Keeps the pointer, not the bytes: tests match a report to its message by address, so bodies
    // must outlive the checks. The record is stored before the callback runs, so the callback
    // already sees it.
    void OnMessageSent(BYTE id, const BYTE* data, UINT length) override {
        sent.push_back({id, data, length});
        if (onSent)
            onSent(id);
    }
    void OnMessageDropped(BYTE id, const BYTE* data, UINT length) override {
        dropped.push_back({id, data, length});
        if (onDropped)
            onDropped(id);
    }
    const BYTE* GetSegmentData(BYTE id, UINT length) override {
        lentLengths.push_back(length);
        if (!produce)
            return nullptr;
        // Each piece has its own allocation, so its address holds while `lent` grows. Bytes run on
        // across requests: for id 5, lengths 3 then 2 give 5, 6, 7 and then 8, 9.
        auto piece = std::make_unique<Bytes>(length);
        for (UINT i = 0; i < length; ++i)
            (*piece)[i] = static_cast<BYTE>(id + produced + i);
        produced += length;
        lent.push_back(std::move(piece));
        return lent.back()->data();
    }
    void ReleaseSegment(BYTE, const BYTE* buffer) override {
        released.push_back(buffer);
        for (auto it = lent.begin(); it != lent.end(); ++it) {
            if ((*it)->data() == buffer) {
                lent.erase(it);
                return;
            }
        }
        // Reached when the pointer matches no piece still on loan.
        releasedUnknown = true;
    }
    BYTE* GetReceiveBuffer(BYTE id, UINT length) override {
        if (!buffer || !CheckReceiveLength(id, length, capacity))
            return nullptr;
        // The one inbox is overwritten for every message, which is why OnMessage copies the body
        // out.
        inbox.assign(capacity, 0);
        return inbox.data();
    }
    void OnMessage(BYTE id, BYTE* data, UINT length) override {
        // A null `data` means no buffer was lent, and the body is what OnPartialData gathered.
        SMessage message{id, {}, data != nullptr};
        if (data)
            message.body.assign(data, data + length);
        else
            message.body = std::move(partial);
        partial.clear();
        messages.push_back(std::move(message));
        if (onMessage)
            onMessage(messages.back());
    }
    void OnMessageAborted(BYTE id, BYTE* data, UINT length) override {
        aborted.push_back({id, data, length});
    }
    void OnPartialData(BYTE, const BYTE* data, UINT length) override {
        ++partialCalls;
        partial.insert(partial.end(), data, data + length);
    }

    struct SCall {
        BYTE id;
        const void* data;
        UINT length;
    };

    std::vector<SCall> sent, dropped, aborted;
    std::vector<SMessage> messages;
    Bytes partial;
    UINT partialCalls = 0;
    bool buffer = true;
    UINT capacity = 128 * 1024;
    Bytes inbox;
    bool produce = true;
    UINT produced = 0;
    std::vector<UINT> lentLengths;
    std::vector<std::unique_ptr<Bytes>> lent;
    std::vector<const BYTE*> released;
    bool releasedUnknown = false;
    std::function<void(BYTE)> onSent, onDropped;
    std::function<void(const SMessage&)> onMessage;
};

class CLogLines : public IUserMessageService {
public:
    // Installing returns the service it replaces, which the destructor puts back, so nested
    // instances must end in reverse order.
    CLogLines() : m_previous(InstallUserMessageService(this)) {}
    ~CLogLines() override { InstallUserMessageService(m_previous); }
    CLogLines(const CLogLines&) = delete;
    CLogLines& operator=(const CLogLines&) = delete;

    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_LOG)
            lines.emplace_back(text.GetNarrow());
        return 0;
    }
    // Counts matching lines, not occurrences within a line.
    size_t Count(const std::string& part) const {
        size_t n = 0;
        for (const std::string& line : lines)
            n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::vector<std::string> lines;

private:
    IUserMessageService* m_previous;
};

inline Bytes Body(size_t size, BYTE seed = 1) {
    Bytes body(size);
    for (size_t i = 0; i < size; ++i)
        body[i] = static_cast<BYTE>(seed + i * 7 + i / 251);
    return body;
}

// The stream form of a message: identifier, u32 length, body.
inline Bytes StreamMessage(BYTE id, const Bytes& body) {
    Bytes out{id};
    const auto length = static_cast<UINT>(body.size());
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(length >> (8 * i)));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

} // namespace NTransportTest
