#pragma once
// The network medium to one instrument unit. The program first announces itself to the unit by
// a 12-byte UDP datagram (model, serial, the unit's address), then opens a TCP connection to
// the unit and frames every packet on it with a 2-byte little-endian length that counts itself.
// A lost connection is announced and connected again by this layer on its own; time-outs come
// from a one-shot timer, socket readiness from messages to one hidden window shared by all
// instances. What the unit's TCP has acknowledged is followed, so that the bytes written but
// never acknowledged when a connection drops are known as lost (GetDelivery).
#include "core/runtime/TimeOneShot.h"
#include "link/CommPhysical.h"
#include "platform/net/AsyncSocket.h"

#include <array>
#include <string>

class CCommPhysicalTCPNotify;

class CCommPhysicalTCP : public CCommPhysical, public CTimeOneShotEvH {
public:
    enum EState : DWORD {
        STATE_CLOSED = 0,
        STATE_ANNOUNCED = 1,
        STATE_CONNECTING = 2,
        STATE_CONNECTED = 3,
        STATE_UNUSED = 4,
        STATE_RESTART = 5,
        STATE_SEND_ERROR = 6,
    };

    static constexpr WORD kUnitPort = 1040;
    static constexpr WORD kAnnouncePort = 7;
    static constexpr WORD kAnnounceLocalPort = 1234;
    static constexpr DWORD kAnnounceWaitMs = 3000;
    static constexpr DWORD kConnectWaitMs = 10000;
    static constexpr DWORD kPollMs = 4000;
    static constexpr DWORD kMaxFailedAnnouncements = 5;
    static constexpr UINT kFirstMessage = 1125;
    static constexpr UINT kAnnounceLength = 12;
    // The length prefix counts itself.
    static constexpr UINT kMinFramed = 2;
    static constexpr UINT kMaxFramed = 2 + kMaxPacket;
    // Room for a data frame and the control frames that may follow it before it is out.
    static constexpr UINT kSendQueueLength = 8;
    // Packets taken from the socket in one read report; the rest waits for the next turn of
    // the event loop, so a flood from the unit cannot hold the program up.
    static constexpr UINT kMaxPacketsPerRead = 32;
    // The system's send buffer: room for the send queue's packets, so that little waits in it
    // unacknowledged when the unit stops reading.
    static constexpr int kSendBufferBytes = 16 * 1024;

    explicit CCommPhysicalTCP(CCommPhysicalTCPNotify* observer);
    ~CCommPhysicalTCP() override;

    // Model and serial: their first 4 bytes are announced. The PC address chooses the local
    // adapter for the announcement; empty or "0.0.0.0" means any.
    void Configure(const char* model, const char* serial, const char* ipText, WORD port,
                   const char* pcAddress);
    // Where the announcement goes and from which local port: by default the broadcast address,
    // port kAnnouncePort, from port kAnnounceLocalPort (0 lets the system choose). False, and
    // no change, for an address that is not dotted IPv4.
    bool SetAnnounceTarget(const char* address, WORD port);
    void SetAnnounceLocalPort(WORD port) { m_announceLocalPort = port; }
    // Whether the unit's entry is taken out of the system's neighbour table before each
    // connect (on by default; never done for a loopback address).
    void SetArpFlush(bool on) { m_arpFlush = on; }
    void DetachObserver() { m_observer = nullptr; }

    void Start();
    void Announce(const char* model, const char* serial, const char* ipText);
    void Connect(WORD port, const char* ipText);
    void Close();
    void ReceiveAvailable();
    void SendPending();

    // While connected: the connection is kept for the answer to the reset request, and is
    // made afresh only when RestartDone has not come within kAnnounceWaitMs. Otherwise nothing:
    // the connection under way is the fresh one.
    void Restart() override;
    void RestartDone() override;
    bool NoCompression() const override { return true; }
    bool NoCrc() const override { return true; }
    // Refused (false) while no connection carries packets, when the send queue is full or
    // when the packet is longer than kMaxPacket.
    bool Send(const void* header, UINT headerLength, const void* piece1, UINT length1, const void* piece2,
              UINT length2) override;
    bool CanSend() const override { return IsCarrying() && m_sendCount < kSendQueueLength; }
    void CancelSend() override;
    bool HasError() const override { return GetLastError() != 0; }
    bool TracksDelivery() const override { return true; }
    unsigned long long GetSentMark() const override { return m_sentTotal; }
    EDelivery GetDelivery(unsigned long long mark) const override;
    void DumpState(std::string& out) const override;
    void GetAddressText(CStr& out) const override;

    void OnTimeOut() override;
    // A readiness report of this instance's socket, from the hidden window.
    void OnSocketEvent(SOCKET s, WORD event, WORD error);

    EState GetState() const { return m_state; }
    UINT GetMessageNumber() const { return m_message; }
    WORD GetPort() const { return m_port; }
    // Packets accepted by Send and not yet completely handed to the socket.
    UINT GetQueuedSends() const { return m_sendCount; }
    // Bytes the socket has taken on the current connection, for diagnostics and tests.
    unsigned long long GetWrittenOnConnection() const { return m_writtenOnConnection; }

private:
    struct SOutPacket {
        std::array<BYTE, kMaxFramed> bytes{};
        WORD size = 0;
        WORD sent = 0;
        // Cancelled after part of it went out: the rest still goes, so the stream keeps its
        // framing, but it completes nothing.
        bool silent = false;
    };

    friend class CTcpWindow;
    friend struct STcpShared;

    // Connected, or connected with a restart pending: packets move both ways.
    bool IsCarrying() const { return m_state == STATE_CONNECTED || m_state == STATE_RESTART; }
    void OnConnectEvent(WORD error);
    // The connect met itself (the unit's address is this machine's): closed like a refused one.
    void RefuseSelfConnection();
    void OnCloseEvent();
    void CloseAndAnnounce();
    void CloseTcpSocket();
    void ReportFailure(int code);
    void FlushArpEntry();
    bool OpenAnnounceSocket();
    bool ReadSome(UINT& delivered);
    bool OnRecvFailure(int result);
    bool StartPacket();
    void ResetReceiveState();
    void ClearSendQueue();
    // Follows the unit's acknowledgements; tells the client when they moved on.
    void CheckDelivered();
    // The connection is going: what its socket never had acknowledged is lost.
    void SettleConnection();
    SOutPacket& SendHead() { return m_sendQueue[m_sendHead]; }
    void PopSend();

    CCommPhysicalTCPNotify* m_observer;
    std::array<char, 4> m_model{};
    std::array<char, 4> m_serial{};
    std::array<char, 32> m_ipText{};
    WORD m_port = kUnitPort;
    std::array<char, 32> m_pcAddress{};
    std::array<char, 32> m_announceAddress{};
    WORD m_announcePort = kAnnouncePort;
    WORD m_announceLocalPort = kAnnounceLocalPort;
    bool m_arpFlush = true;

    SOCKET m_socket = INVALID_SOCKET;
    std::array<SOutPacket, kSendQueueLength> m_sendQueue{};
    UINT m_sendHead = 0;
    UINT m_sendCount = 0;
    bool m_sendingNow = false;

    std::array<BYTE, 2> m_rxPrefix{};
    BYTE* m_rxSlot = nullptr;
    WORD m_rxExpected = 0;
    WORD m_rxCount = 0;

    CTimeOneShot m_timer;
    UINT m_message = 0;
    DWORD m_failedAnnouncements = 0;
    EState m_state = STATE_CLOSED;
    CCommPhysicalTCP* m_next = nullptr;
    unsigned long long m_writtenOnConnection = 0;
    // Bytes written on every connection so far, and how many of them the unit acknowledged.
    unsigned long long m_sentTotal = 0;
    unsigned long long m_acknowledgedTotal = 0;
    // The bytes of the last dropped connection that were never acknowledged: (from, to].
    unsigned long long m_lostFrom = 0;
    unsigned long long m_lostTo = 0;
    int dm_iSendError = 0;
    int dm_iRecvError = 0;
};
