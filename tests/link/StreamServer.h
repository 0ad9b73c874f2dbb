#pragma once
// The stream side of a unit played by a test, on 127.0.0.1 only: one listening port per channel
// that accepts the program's stream, keeps what arrives and sends what it is told.
#include "LoopbackListener.h"
#include "TransportTestSupport.h"
#include "link/CommPhysical.h"
#include "support/HangLimit.h"

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace NTransportTest {

// One listening port of a unit played by the test: accepts the newest connection, reads
// everything into `received`, and sends what it is told.
class CStreamServer : public CLoopbackListener {
public:
    static constexpr UINT kListenMsg = WM_USER + 11;
    static constexpr UINT kConnectionMsg = WM_USER + 12;

    // Bound but not listening, so connects to it are refused until Listen.
    explicit CStreamServer(WORD port = 0) : CLoopbackListener(kListenMsg, kConnectionMsg) {
        m_bound = Bind(port);
    }

    bool IsBound() const { return m_bound; }
    // Counts accepted connections, for a reader that must start afresh on each one.
    int Connections() const { return m_connections; }

    // What the socket does not take at once goes out on its write reports.
    void SendRaw(const Bytes& bytes) {
        m_out.insert(m_out.end(), bytes.begin(), bytes.end());
        Flush();
    }
    // Reads at once, without turning the loop, until `bytes` have come in on this connection
    // (see CLoopbackUnit::ReadUntil), then closes.
    bool ReadUntilAndClose(unsigned long long bytes) {
        m_paused = false;
        for (const NHangLimit::CDeadline deadline;
             !deadline.Passed() && IsConnected() && received.size() < bytes;) {
            ReadAll();
            if (received.size() < bytes)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const bool all = received.size() >= bytes;
        CloseConnection();
        return all;
    }
    void PauseReading(bool paused) {
        m_paused = paused;
        if (!paused)
            ReadAll();
    }

    Bytes received;
    // Called with every piece read, after it was added to `received`.
    std::function<void(const BYTE*, int)> onReceive;
    int m_closedByPeer = 0;

private:
    void OnConnectionEvent(WORD event) override {
        if (event == FD_READ)
            ReadAll();
        else if (event == FD_WRITE)
            Flush();
        else if (event == FD_CLOSE) {
            ReadAll();
            CloseConnection();
            ++m_closedByPeer;
        }
    }
    void OnAccepted() override {
        received.clear();
        m_out.clear();
        ++m_connections;
    }

    void Flush() {
        while (m_connection != INVALID_SOCKET && !m_out.empty()) {
            const int n = NPlatform::SendSocket(m_connection, m_out.data(), static_cast<int>(m_out.size()));
            if (n <= 0)
                return;
            m_out.erase(m_out.begin(), m_out.begin() + n);
        }
    }
    void ReadAll() {
        if (m_paused || m_connection == INVALID_SOCKET)
            return;
        BYTE buffer[65536];
        for (;;) {
            const int n = NPlatform::RecvSocket(m_connection, buffer, sizeof(buffer));
            if (n <= 0)
                return;
            received.insert(received.end(), buffer, buffer + n);
            if (onReceive)
                onReceive(buffer, n);
        }
    }

    Bytes m_out;
    bool m_bound = false;
    bool m_paused = false;
    int m_connections = 0;
};

// A network medium that goes nowhere: the transports above it take their address from it,
// while everything that matters travels on their streams.
class CNetPhysical : public CCommPhysical {
public:
    bool NoCrc() const override { return true; }
    bool NoCompression() const override { return true; }
    bool Send(const void*, UINT, const void*, UINT, const void*, UINT) override {
        ++sends;
        return true;
    }
    void CancelSend() override {}
    void GetAddressText(CStr& out) const override { out = u"127.0.0.1"; }
    void Connected() { NotifyConnected(); }
    int sends = 0;
};

constexpr UINT kStreamChannels = 6;

// A listening port for every channel of one unit, at consecutive numbers from a free base.
class CUnitPorts {
public:
    // Without `listen` the ports are only bound, so that the program's streams are refused and
    // its channels stay on frames.
    explicit CUnitPorts(bool listen = true) {
        for (int attempt = 0; attempt < 50 && servers.empty(); ++attempt)
            TryBase();
        if (!listen)
            return;
        for (auto& server : servers)
            server->Listen();
    }
    bool IsReady() const { return servers.size() == kStreamChannels; }
    WORD Base() const { return servers.front()->Port(); }
    CStreamServer& operator[](UINT channel) { return *servers[channel]; }

    std::vector<std::unique_ptr<CStreamServer>> servers;

private:
    void TryBase() {
        auto first = std::make_unique<CStreamServer>();
        const WORD base = first->Port();
        if (base == 0 || base > 65535 - kStreamChannels)
            return;
        std::vector<std::unique_ptr<CStreamServer>> taken;
        taken.push_back(std::move(first));
        for (UINT channel = 1; channel < kStreamChannels; ++channel) {
            taken.push_back(std::make_unique<CStreamServer>(static_cast<WORD>(base + channel)));
            if (!taken.back()->IsBound())
                return;
        }
        servers = std::move(taken);
    }
};
} // namespace NTransportTest
