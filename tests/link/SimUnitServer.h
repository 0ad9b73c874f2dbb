#pragma once
// The simulated instrument served on 127.0.0.1 the way a real unit is reached: an announcement
// port and the unit's TCP port (a loopback unit with a data link of its own), and a stream port
// for each of the channels 0 to 5 from a free base. Behind the ports sits the in-process
// simulated unit: every message the program sends on a channel, in frames or on the channel's
// stream, is handed to the simulated channel end, and each answer goes back on the channel's
// stream once the program has connected it, else in frames.
//
// With streams off the stream ports are only bound, so the program's streams are refused and
// its channels stay on frames.
#include "LoopbackUnit.h"
#include "StreamServer.h"
#include "TransportTestSupport.h"

#include "link/CommDataLink.h"
#include "link/CommTransport.h"
#include "link/sim/DemoPhysicalT300.h"

#include <array>
#include <functional>
#include <list>
#include <memory>

namespace NTransportTest {

// One channel's end of the relay: takes whole messages and passes them on.
class CBridgeEnd : public CCommTransport {
public:
    CBridgeEnd(CCommDataLink* link, UINT channel) : CCommTransport(link, channel, false) {}

    void Forward(BYTE id, const Bytes& body) {
        m_bodies.push_back(body);
        const Bytes& kept = m_bodies.back();
        SendMessage(id, kept.empty() ? nullptr : kept.data(), static_cast<UINT>(kept.size()));
    }

    BYTE* GetReceiveBuffer(BYTE, UINT length) override {
        m_inbox.assign(length, 0);
        return m_inbox.data();
    }
    void OnMessage(BYTE id, BYTE* buffer, UINT length) override {
        const Bytes body = buffer ? Bytes(buffer, buffer + length) : Bytes();
        if (onMessage)
            onMessage(id, body);
    }
    void OnMessageSent(BYTE, const BYTE* data, UINT) override { Release(data); }
    void OnMessageDropped(BYTE, const BYTE* data, UINT) override { Release(data); }

    std::function<void(BYTE, const Bytes&)> onMessage;

private:
    void Release(const BYTE* data) {
        for (auto it = m_bodies.begin(); it != m_bodies.end(); ++it) {
            if ((it->empty() && !data) || (!it->empty() && it->data() == data)) {
                m_bodies.erase(it);
                return;
            }
        }
    }

    std::list<Bytes> m_bodies;
    Bytes m_inbox;
};

// Cuts the bytes of one stream into messages: identifier, u32 length, body.
class CStreamParser {
public:
    void Take(const BYTE* data, int length, const std::function<void(BYTE, const Bytes&)>& deliver) {
        m_bytes.insert(m_bytes.end(), data, data + length);
        while (m_bytes.size() >= 5) {
            const UINT size =
                m_bytes[1] | (m_bytes[2] << 8) | (m_bytes[3] << 16) | (static_cast<UINT>(m_bytes[4]) << 24);
            if (m_bytes.size() < 5 + static_cast<std::size_t>(size))
                return;
            const BYTE id = m_bytes[0];
            const Bytes body(m_bytes.begin() + 5, m_bytes.begin() + 5 + size);
            m_bytes.erase(m_bytes.begin(), m_bytes.begin() + 5 + size);
            deliver(id, body);
        }
    }
    void Clear() { m_bytes.clear(); }

private:
    Bytes m_bytes;
};

class CSimUnitServer {
public:
    static constexpr UINT kChannels = kStreamChannels;

    CSimUnitServer(bool streams, int modelCode, std::uint64_t seed)
        : m_ports(streams), m_demo(modelCode, seed) {
        m_unit.SetLocal(true);
        for (UINT channel = 0; channel < kChannels; ++channel) {
            m_netEnds[channel] = std::make_unique<CBridgeEnd>(&m_netLink, channel);
            m_simEnds[channel] = std::make_unique<CBridgeEnd>(&m_simLink, channel);
            m_netEnds[channel]->onMessage = [this, channel](BYTE id, const Bytes& body) {
                m_simEnds[channel]->Forward(id, body);
            };
            m_simEnds[channel]->onMessage = [this, channel](BYTE id, const Bytes& body) {
                Answer(channel, id, body);
            };
            if (!m_ports.IsReady())
                continue;
            m_ports[channel].onReceive = [this, channel](const BYTE* data, int length) {
                m_parsers[channel].Take(data, length, [this, channel](BYTE id, const Bytes& body) {
                    m_simEnds[channel]->Forward(id, body);
                });
            };
        }
    }
    ~CSimUnitServer() {
        for (auto& end : m_netEnds)
            end.reset();
        for (auto& end : m_simEnds)
            end.reset();
    }

    bool IsReady() const { return m_ports.IsReady(); }
    WORD StreamBase() const { return m_ports.servers.front()->Port(); }
    CLoopbackUnit& Unit() { return m_unit; }
    CDemoPhysicalT300& Demo() { return m_demo; }
    CStreamServer& Stream(UINT channel) { return m_ports[channel]; }
    // Answers sent back in frames and on streams.
    int framedAnswers = 0, streamedAnswers = 0;

private:
    void Answer(UINT channel, BYTE id, const Bytes& body) {
        CStreamServer& stream = m_ports[channel];
        if (m_ports.IsReady() && stream.IsConnected()) {
            ++streamedAnswers;
            stream.SendRaw(StreamMessage(id, body));
            return;
        }
        ++framedAnswers;
        m_netEnds[channel]->Forward(id, body);
    }

    CUnitPorts m_ports;
    std::array<CStreamParser, kChannels> m_parsers;
    CLoopbackUnit m_unit;
    CCommDataLink m_netLink{&m_unit};
    CDemoPhysicalT300 m_demo;
    CCommDataLink m_simLink{&m_demo};
    std::array<std::unique_ptr<CBridgeEnd>, kChannels> m_netEnds;
    std::array<std::unique_ptr<CBridgeEnd>, kChannels> m_simEnds;
};

} // namespace NTransportTest
