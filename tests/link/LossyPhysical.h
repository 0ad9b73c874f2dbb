#pragma once
// Test doubles for the data link: a medium joining two links that drops, damages, duplicates and
// reorders packets at chosen rates (or as scripted), a channel that queues numbered messages and
// records what arrives, and a monitor that records what it is told.
#include "link/CommDataLink.h"
#include "link/CommDataLinkChannel.h"
#include "link/CommMonitor.h"
#include "link/CommPhysical.h"
#include "link/Crc16.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <cstring>
#include <deque>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace NLinkTest {

using Bytes = std::vector<BYTE>;

enum class EFate { Deliver, Drop, Corrupt, Duplicate, Hold };

struct SRates {
    double drop = 0;
    double corrupt = 0;
    double duplicate = 0;
    double reorder = 0;
};

// Two ends; what one sends reaches the other when the message loop delivers the posted message,
// as on a socket. A held packet arrives right after the next packet in its direction (or when
// the test flushes an idle wire), so reordering never spans more than one packet: the link's
// 5-bit sequence numbers could not tell a packet from one a whole cycle older.
class CLossyWire : public NPlatform::CMsgTarget {
public:
    class CEnd : public CCommPhysical {
    public:
        bool NoCrc() const override { return false; }
        bool NoCompression() const override { return !compression; }
        bool Send(const void* header, UINT headerLength, const void* piece1, UINT length1, const void* piece2,
                  UINT length2) override {
            SPending packet;
            Append(packet.bytes, header, headerLength);
            Append(packet.bytes, piece1, length1);
            Append(packet.bytes, piece2, length2);
            packet.serial = ++wire->m_serial;
            pending.push_back(std::move(packet));
            ++sent;
            PostMessage(wire, kMessage, pending.back().serial, index);
            return true;
        }
        void CancelSend() override { pending.clear(); }
        // Puts a packet straight into this end's ring, as if it came off the wire.
        void Receive(const Bytes& bytes) {
            BYTE* slot = AcquireReceiveBuffer();
            if (!slot) {
                ++wire->ringFull;
                return;
            }
            std::memcpy(slot, bytes.data(), bytes.size());
            DeliverReceived(static_cast<UINT>(bytes.size()));
        }

        struct SPending {
            Bytes bytes;
            WPARAM serial = 0;
        };
        CLossyWire* wire = nullptr;
        LPARAM index = 0;
        bool compression = true;
        std::deque<SPending> pending;
        // Every packet this end let through, in the order sent.
        std::vector<Bytes> log;
        UINT sent = 0;

    private:
        static void Append(Bytes& out, const void* data, UINT length) {
            if (data && length)
                out.insert(out.end(), static_cast<const BYTE*>(data),
                           static_cast<const BYTE*>(data) + length);
        }
    };

    static constexpr UINT kMessage = WM_USER + 77;

    explicit CLossyWire(unsigned seed = 1, SRates rates = {}) : m_random(seed) {
        m_ends[0].wire = this;
        m_ends[1].wire = this;
        m_ends[1].index = 1;
        m_rates[0] = m_rates[1] = rates;
    }

    CEnd& A() { return m_ends[0]; }
    CEnd& B() { return m_ends[1]; }
    // Rates of one direction: from A (0) or from B (1).
    void SetRates(int from, SRates rates) { m_rates[from] = rates; }
    // The fates of the next packets from one end, before any random one.
    void Script(int from, std::initializer_list<EFate> fates) {
        m_script[from].insert(m_script[from].end(), fates);
    }
    // Delivers every held packet; true when there was one.
    bool FlushHeld() {
        bool any = false;
        for (int from = 0; from < 2; ++from) {
            if (!m_held[from])
                continue;
            Bytes held = std::move(*m_held[from]);
            m_held[from].reset();
            Peer(from).Receive(held);
            any = true;
        }
        return any;
    }
    // Counts the packets the wire has handled, so a driver can tell a busy loop from an idle one.
    DWORD Handled() const { return m_handled; }

    LRESULT WindowProc(UINT msg, WPARAM serial, LPARAM from) override {
        if (msg != kMessage)
            return 0;
        CEnd& end = m_ends[from];
        // A cancelled packet's message finds another packet, or none, at the head.
        if (end.pending.empty() || end.pending.front().serial != serial)
            return 0;
        Bytes bytes = std::move(end.pending.front().bytes);
        end.pending.pop_front();
        ++m_handled;
        end.log.push_back(bytes);
        Transmit(static_cast<int>(from), std::move(bytes));
        end.NotifySendComplete();
        return 0;
    }

    UINT dropped = 0, corrupted = 0, duplicated = 0, reordered = 0, ringFull = 0;

private:
    CEnd& Peer(int from) { return m_ends[1 - from]; }

    EFate NextFate(int from) {
        if (!m_script[from].empty()) {
            const EFate fate = m_script[from].front();
            m_script[from].pop_front();
            return fate;
        }
        const SRates& r = m_rates[from];
        const double u = std::uniform_real_distribution<double>(0, 1)(m_random);
        if (u < r.drop)
            return EFate::Drop;
        if (u < r.drop + r.corrupt)
            return EFate::Corrupt;
        if (u < r.drop + r.corrupt + r.duplicate)
            return EFate::Duplicate;
        if (u < r.drop + r.corrupt + r.duplicate + r.reorder)
            return EFate::Hold;
        return EFate::Deliver;
    }

    void Transmit(int from, Bytes bytes) {
        EFate fate = NextFate(from);
        if (fate == EFate::Hold && m_held[from])
            fate = EFate::Deliver;
        switch (fate) {
        case EFate::Drop:
            ++dropped;
            return;
        case EFate::Hold:
            ++reordered;
            m_held[from] = std::move(bytes);
            return;
        case EFate::Corrupt: {
            ++corrupted;
            // One damaged byte is a burst of at most 8 bits, which the CRC always catches.
            const size_t at = std::uniform_int_distribution<size_t>(0, bytes.size() - 1)(m_random);
            bytes[at] ^= static_cast<BYTE>(std::uniform_int_distribution<int>(1, 255)(m_random));
            break;
        }
        case EFate::Duplicate:
            ++duplicated;
            Peer(from).Receive(bytes);
            break;
        case EFate::Deliver:
            break;
        }
        Peer(from).Receive(bytes);
        if (m_held[from]) {
            Bytes held = std::move(*m_held[from]);
            m_held[from].reset();
            Peer(from).Receive(held);
        }
    }

    CEnd m_ends[2];
    SRates m_rates[2];
    std::deque<EFate> m_script[2];
    std::optional<Bytes> m_held[2];
    std::mt19937 m_random;
    WPARAM m_serial = 0;
    DWORD m_handled = 0;
};

// Queues messages as single segments: a 4-byte header piece with the message number, then the
// body as the data piece. Keeps every queued message until the link reports it sent.
class CTestChannel : public CCommDataLinkChannel {
public:
    CTestChannel(CCommDataLink* link, UINT number) : CCommDataLinkChannel(link, number) { Attach(); }

    void Queue(const Bytes& body, bool pump = true) {
        SMessage message;
        const DWORD number = m_queuedCount++;
        for (int i = 0; i < 4; ++i)
            message.header[i] = static_cast<BYTE>(number >> (8 * i));
        message.body = body;
        m_queue.push_back(std::move(message));
        if (pump && GetDataLink())
            GetDataLink()->Pump();
    }
    // A segment with neither header nor data, as a channel with nothing left may answer.
    void QueueEmptySegment() {
        SMessage message;
        message.empty = true;
        m_queue.push_back(std::move(message));
    }
    size_t QueuedNotSent() const { return m_queue.size(); }

    void OnLinkReset() override {
        ++resets;
        m_queue.clear();
        m_handedOut = 0;
        if (onReset)
            onReset();
    }
    void OnSegmentSent() override {
        ++segmentsSent;
        if (!m_queue.empty()) {
            m_queue.pop_front();
            if (m_handedOut > 0)
                --m_handedOut;
        }
        if (onSegmentSent)
            onSegmentSent();
    }
    void OnReceive(const BYTE* data, UINT length) override {
        received.emplace_back(data, data + length);
        if (onReceive)
            onReceive(received.back());
    }
    bool HasDataToSend() override {
        ++asked;
        return m_handedOut < m_queue.size();
    }
    void GetNextSegment(const BYTE*& header, UINT& headerLength, const BYTE*& data,
                        UINT& dataLength) override {
        SMessage& message = m_queue[m_handedOut++];
        if (message.empty) {
            header = data = nullptr;
            headerLength = dataLength = 0;
            return;
        }
        header = message.header;
        headerLength = 4;
        data = message.body.data();
        dataLength = static_cast<UINT>(message.body.size());
    }
    void OnPhysicalConnected() override { ++connects; }

    UINT resets = 0, segmentsSent = 0, asked = 0, connects = 0;
    std::vector<Bytes> received;
    std::function<void()> onReset, onSegmentSent;
    std::function<void(const Bytes&)> onReceive;

private:
    struct SMessage {
        BYTE header[4] = {};
        Bytes body;
        bool empty = false;
    };
    // A deque keeps the bytes of older messages where they are while new ones are queued.
    std::deque<SMessage> m_queue;
    size_t m_handedOut = 0;
    DWORD m_queuedCount = 0;
};

class CTestMonitor : public CCommMonitor {
public:
    explicit CTestMonitor(CCommDataLink* link) : CCommMonitor(link) { Attach(); }
    void OnLinkUp() override { ++ups; }
    bool OnLinkLost(DWORD expiryCount) override {
        lost.push_back(expiryCount);
        return giveUp || (giveUpAt != 0 && expiryCount >= giveUpAt);
    }
    UINT ups = 0;
    std::vector<DWORD> lost;
    DWORD giveUpAt = 0;
    bool giveUp = false;
};

// Lets the loop run as the program's would, with time moving only when nothing else is left to
// do. False when `done` is still false after `maxMs` of simulated time.
template <class Done> bool RunUntil(NPlatform::CFakeClock& clock, CLossyWire& wire, Done done, DWORD maxMs) {
    DWORD elapsed = 0;
    while (!done()) {
        const DWORD before = wire.Handled();
        NPlatform::PumpMessages();
        if (wire.Handled() != before || wire.FlushHeld())
            continue;
        if (elapsed >= maxMs)
            return false;
        clock.Advance(100);
        elapsed += 100;
        NPlatform::RunDueTimers();
    }
    return true;
}

// Header fields and payload of a packet as sent.
struct SFrameView {
    WORD crc = 0;
    WORD header = 0;
    Bytes payload;
};
inline SFrameView View(const Bytes& packet) {
    SFrameView view;
    if (packet.size() < 4)
        return view;
    view.crc = static_cast<WORD>(packet[0] | (packet[1] << 8));
    view.header = static_cast<WORD>(packet[2] | (packet[3] << 8));
    view.payload.assign(packet.begin() + 4, packet.end());
    return view;
}

// The pieces a medium is given to send, as one packet.
inline Bytes JoinPieces(const void* header, UINT headerLength, const void* piece1, UINT length1,
                        const void* piece2, UINT length2) {
    Bytes packet;
    for (const auto& [data, length] : {std::pair{header, headerLength}, {piece1, length1}, {piece2, length2}})
        if (data && length)
            packet.insert(packet.end(), static_cast<const BYTE*>(data),
                          static_cast<const BYTE*>(data) + length);
    return packet;
}

// A frame as the peer sends it: the CRC over header and payload (zero on a medium without), the
// header word, the payload.
inline Bytes PeerFrame(WORD header, const Bytes& payload, bool noCrc) {
    Bytes packet{0, 0, static_cast<BYTE>(header & 0xFF), static_cast<BYTE>(header >> 8)};
    packet.insert(packet.end(), payload.begin(), payload.end());
    if (!noCrc) {
        const WORD crc = NCrc16::Compute(packet.data() + 2, packet.size() - 2);
        packet[0] = static_cast<BYTE>(crc & 0xFF);
        packet[1] = static_cast<BYTE>(crc >> 8);
    }
    return packet;
}

} // namespace NLinkTest
