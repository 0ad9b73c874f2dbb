#pragma once
// An instrument unit played by a test or a benchmark, on 127.0.0.1 only: a UDP socket that takes
// the program's announcements and a TCP listener that accepts the program's connection and
// frames packets as the unit does (u16 little-endian length counting itself, then the packet).
// It is a physical layer itself, so a data link can sit on the unit's side of a loopback pair.
//
//   CLoopbackUnit unit;
//   CCommPhysicalTCP tcp(observer);
//   PointAtUnit(tcp, unit);           // announce to the unit's UDP port, connect to its port
//   tcp.Connect(unit.Port(), "127.0.0.1");
//   WaitUntil([&] { return unit.IsConnected() && tcp.GetState() == CCommPhysicalTCP::STATE_CONNECTED; });
#include "LoopbackListener.h"
#include "link/CommDataLink.h"
#include "link/CommMonitor.h"
#include "link/CommPhysical.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommPhysicalTCPNotify.h"
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/MessageLoop.h"
#include "support/HangLimit.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

// Turns the real loop until `done` holds. The bound only keeps a broken build from hanging;
// loopback answers in far less, even on a busy machine. A benchmark that moves much more than a
// test may give its own bound.
inline bool WaitUntil(const std::function<bool()>& done, std::chrono::seconds bound = NHangLimit::kLimit) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        NPlatform::WaitForEvents(20);
    }
    return true;
}

// A few turns of the loop, for checking that something does not happen.
inline void SettleLoop() {
    for (int i = 0; i < 5; ++i)
        NPlatform::WaitForEvents(10);
    NPlatform::PumpMessages();
}

class CLoopbackUnit : public CCommPhysical, public CLoopbackListener {
public:
    static constexpr UINT kUdpMsg = WM_USER + 1;
    static constexpr UINT kListenMsg = WM_USER + 2;
    static constexpr UINT kConnectionMsg = WM_USER + 3;

    CLoopbackUnit() : CLoopbackListener(kListenMsg, kConnectionMsg) {
        m_udp = NPlatform::OpenSocket(NPlatform::ESocketKind::Udp);
        NPlatform::BindSocket(m_udp, NPlatform::kAddressLoopback, 0);
        NPlatform::GetLocalPort(m_udp, &m_announcePort);
        NPlatform::AsyncSelect(m_udp, this, kUdpMsg, FD_READ);
        Bind(0);
        Listen();
    }

    ~CLoopbackUnit() override { NPlatform::CloseSocket(m_udp); }

    WORD AnnouncePort() const { return m_announcePort; }
    const std::vector<std::vector<BYTE>>& Announcements() const { return m_announcements; }
    // Packets received while no client is attached, in order.
    const std::vector<std::vector<BYTE>>& Packets() const { return m_packets; }
    // A length prefix outside 2..1036 came in (the connection is then closed).
    bool SawBadFrame() const { return m_badFrame; }
    int SendCompletions() const { return m_completions; }

    // Takes in what has arrived, then closes: a cut after which nothing the program wrote to
    // its socket is lost, because the unit had it all (a loopback socket holds what was written).
    void DrainAndClose() {
        const bool paused = m_paused;
        m_paused = false;
        ReadAvailable();
        m_paused = paused;
        CloseConnection();
    }
    // Reads at once, without turning the loop (so the program writes nothing more meanwhile),
    // until `bytes` have come in on this connection or the hang limit has passed: loopback hands
    // data over in the background.
    bool ReadUntil(unsigned long long bytes) {
        for (const NHangLimit::CDeadline deadline;
             !deadline.Passed() && IsConnected() && m_readOnConnection < bytes;) {
            const bool paused = m_paused;
            m_paused = false;
            ReadAvailable();
            m_paused = paused;
            if (m_readOnConnection < bytes)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return m_readOnConnection >= bytes;
    }
    unsigned long long ReadOnConnection() const { return m_readOnConnection; }

    // Bytes exactly as given, for framing the test wants to get wrong or split.
    void SendRaw(const void* data, std::size_t length) {
        const auto* bytes = static_cast<const BYTE*>(data);
        m_outbound.insert(m_outbound.end(), bytes, bytes + length);
        Flush();
    }

    // While paused the unit reads nothing, so the program's sends back up.
    void PauseReading(bool paused) {
        m_paused = paused;
        if (!paused)
            ReadAvailable();
    }

    bool NoCompression() const override { return true; }
    bool NoCrc() const override { return true; }
    // A unit whose channels are served by the test itself opens no streams of its own.
    bool IsLocal() const override { return m_local; }
    void SetLocal(bool local) { m_local = local; }

    bool Send(const void* header, UINT headerLength, const void* piece1, UINT length1, const void* piece2,
              UINT length2) override {
        if (!IsConnected())
            return false;
        const UINT total = headerLength + length1 + length2 + 2;
        const BYTE prefix[2] = {static_cast<BYTE>(total & 0xFF), static_cast<BYTE>(total >> 8)};
        m_outbound.insert(m_outbound.end(), prefix, prefix + 2);
        Append(header, headerLength);
        Append(piece1, length1);
        Append(piece2, length2);
        m_packetEnds.push_back(m_sentTotal + m_outbound.size());
        Flush();
        return true;
    }

    void CancelSend() override {}

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kUdpMsg && static_cast<SOCKET>(wParam) == m_udp) {
            ReadAnnouncements();
            return 0;
        }
        return CLoopbackListener::WindowProc(msg, wParam, lParam);
    }

private:
    void Append(const void* data, UINT length) {
        if (data && length > 0) {
            const auto* bytes = static_cast<const BYTE*>(data);
            m_outbound.insert(m_outbound.end(), bytes, bytes + length);
        }
    }

    void ReadAnnouncements() {
        BYTE buffer[64];
        for (;;) {
            const int n = NPlatform::RecvFromSocket(m_udp, buffer, sizeof(buffer));
            if (n < 0)
                return;
            m_announcements.emplace_back(buffer, buffer + n);
        }
    }

    void OnAccepted() override { m_readOnConnection = 0; }
    void OnConnectionClosed() override {
        m_inbound.clear();
        m_outbound.clear();
        m_packetEnds.clear();
    }

    void OnConnectionEvent(WORD event) override {
        if (event == FD_READ)
            ReadAvailable();
        else if (event == FD_WRITE)
            Flush();
        else if (event == FD_CLOSE)
            CloseConnection();
    }

    void ReadAvailable() {
        if (m_paused || !IsConnected())
            return;
        BYTE buffer[4096];
        for (;;) {
            const int n = NPlatform::RecvSocket(m_connection, buffer, sizeof(buffer));
            if (n <= 0)
                break;
            m_readOnConnection += static_cast<unsigned long long>(n);
            m_inbound.insert(m_inbound.end(), buffer, buffer + n);
        }
        TakePackets();
    }

    void TakePackets() {
        while (m_inbound.size() >= 2) {
            const UINT total = m_inbound[0] | (static_cast<UINT>(m_inbound[1]) << 8);
            if (total < 2 || total > CCommPhysicalTCP::kMaxFramed) {
                m_badFrame = true;
                CloseConnection();
                return;
            }
            if (m_inbound.size() < total)
                return;
            std::vector<BYTE> packet(m_inbound.begin() + 2, m_inbound.begin() + total);
            m_inbound.erase(m_inbound.begin(), m_inbound.begin() + total);
            Deliver(packet);
        }
    }

    void Deliver(const std::vector<BYTE>& packet) {
        if (!GetEventHandler()) {
            m_packets.push_back(packet);
            return;
        }
        BYTE* slot = AcquireReceiveBuffer();
        if (!slot)
            return;
        std::copy(packet.begin(), packet.end(), slot);
        DeliverReceived(static_cast<UINT>(packet.size()));
    }

    void Flush() {
        if (m_flushing)
            return;
        m_flushing = true;
        while (IsConnected() && !m_outbound.empty()) {
            const int chunk = static_cast<int>(std::min<std::size_t>(m_outbound.size(), 65536));
            std::vector<BYTE> bytes(m_outbound.begin(), m_outbound.begin() + chunk);
            const int n = NPlatform::SendSocket(m_connection, bytes.data(), chunk);
            if (n <= 0)
                break;
            m_outbound.erase(m_outbound.begin(), m_outbound.begin() + n);
            m_sentTotal += static_cast<std::size_t>(n);
            CompleteSentPackets();
        }
        m_flushing = false;
    }

    void CompleteSentPackets() {
        while (!m_packetEnds.empty() && m_packetEnds.front() <= m_sentTotal) {
            m_packetEnds.pop_front();
            ++m_completions;
            NotifySendComplete();
        }
    }

    SOCKET m_udp = INVALID_SOCKET;
    WORD m_announcePort = 0;
    bool m_paused = false;
    bool m_local = false;
    unsigned long long m_readOnConnection = 0;
    bool m_badFrame = false;
    bool m_flushing = false;
    std::vector<std::vector<BYTE>> m_announcements;
    std::vector<std::vector<BYTE>> m_packets;
    std::deque<BYTE> m_inbound;
    std::deque<BYTE> m_outbound;
    // Where each packet given to Send ends in the byte count of everything sent.
    std::deque<std::size_t> m_packetEnds;
    std::size_t m_sentTotal = 0;
    int m_completions = 0;
};

// Points a TCP layer at the unit and nowhere else: announcements to the unit's UDP port from
// an ephemeral port, the unit at 127.0.0.1, and no change to the system's neighbour table.
inline void PointAtUnit(CCommPhysicalTCP& tcp, const CLoopbackUnit& unit, const char* ipText = "127.0.0.1") {
    tcp.SetAnnounceTarget("127.0.0.1", unit.AnnouncePort());
    tcp.SetAnnounceLocalPort(0);
    tcp.SetArpFlush(false);
    tcp.Configure("T410", "SN12345", ipText, unit.Port(), "127.0.0.1");
}

// The program's side of a unit's start-up, as far as the link goes: once TCP connects, the data
// link sends its reset request, and each link-up is counted.
class CLoopbackStartup : public CCommPhysicalTCPNotify, public CCommMonitor {
public:
    void Bind(CCommDataLink& link) { Attach(&link); }
    void OnConnected(CCommPhysicalTCP* tcp) override {
        tcp->DetachObserver();
        GetDataLink()->SendResetRequest();
    }
    void OnFailed(CCommPhysicalTCP*, int) override {}
    void OnClosed(CCommPhysicalTCP*) override {}
    void OnLinkUp() override { ++ups; }
    bool OnLinkLost(DWORD) override { return false; }
    int ups = 0;
};
