#include "link/CommPhysicalTCP.h"

#include "core/runtime/UserMessage.h"
#include "link/CommPhysicalTCPNotify.h"
#include "platform/net/ArpTable.h"
#include "platform/runtime/MessageLoop.h"

#include <boost/format.hpp>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr long kSocketEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE | FD_DELIVERED;
// "The connection to %1% port %2% met itself: ..."
constexpr UINT kIdsConnectedToItself = 5160;

// The failing calls by their number in the log's table of socket call names.
enum ESocketCall : int {
    CALL_BIND = 1,
    CALL_CLOSESOCKET = 2,
    CALL_CONNECT = 3,
    CALL_IOCTLSOCKET = 4,
    CALL_RECV = 6,
    CALL_SEND = 7,
    CALL_SENDTO = 8,
    CALL_SETSOCKOPT = 10,
    CALL_SOCKET = 11,
    CALL_WSAASYNCSELECT = 13,
};

void LogLastSocketFailure(ESocketCall call) {
    PostSocketErrorMessage(NPlatform::WSAGetLastError(), call);
}

// Copies text into a fixed field, cut to fit and always terminated.
template <std::size_t N> void CopyText(std::array<char, N>& field, const char* text) {
    field.fill('\0');
    if (!text)
        return;
    std::strncpy(field.data(), text, N - 1);
}

// The first bytes of a text, zero-filled, without terminator.
template <std::size_t N> void CopyBytes(std::array<char, N>& field, const char* text) {
    field.fill('\0');
    for (std::size_t i = 0; text && i < N && text[i] != '\0'; ++i)
        field[i] = text[i];
}

bool IsLoopback(DWORD address) {
    return (address >> 24) == 127;
}

void AppendLine(std::string& out, const char* name, long value) {
    out += name;
    out += " = ";
    out += std::to_string(value);
    out += "\r\n";
}

} // namespace

// Delivers each socket report to the instance whose message number it carries.
class CTcpWindow : public NPlatform::CMsgTarget {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override;
};

// What all instances share, as the medium needs it: the instance list (newest first), the
// hidden window, and the one announcement socket.
struct STcpShared {
    CCommPhysicalTCP* first = nullptr;
    UINT live = 0;
    std::unique_ptr<CTcpWindow> window;
    SOCKET udp = INVALID_SOCKET;
    // A process without the right to change the neighbour table says so once, not per connect.
    bool arpRefusalLogged = false;

    static STcpShared& Get() {
        static STcpShared shared;
        return shared;
    }

    // The lowest number no live instance uses, so numbers stay unique whatever order
    // instances come and go in.
    UINT FreeMessage() const {
        for (UINT msg = CCommPhysicalTCP::kFirstMessage;; ++msg) {
            bool used = false;
            for (const CCommPhysicalTCP* p = first; p && !used; p = p->m_next)
                used = p->m_message == msg;
            if (!used)
                return msg;
        }
    }

    void CloseUdp() {
        if (udp == INVALID_SOCKET)
            return;
        if (NPlatform::CloseSocket(udp) == SOCKET_ERROR) {
            LogLastSocketFailure(CALL_CLOSESOCKET);
            return;
        }
        udp = INVALID_SOCKET;
    }
};

LRESULT CTcpWindow::WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    for (CCommPhysicalTCP* p = STcpShared::Get().first; p; p = p->m_next) {
        if (p->m_message != msg)
            continue;
        p->OnSocketEvent(static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam));
        return 0;
    }
    return 0;
}

CCommPhysicalTCP::CCommPhysicalTCP(CCommPhysicalTCPNotify* observer) : m_observer(observer) {
    STcpShared& shared = STcpShared::Get();
    if (!shared.window)
        shared.window = std::make_unique<CTcpWindow>();
    m_message = shared.FreeMessage();
    m_next = shared.first;
    shared.first = this;
    ++shared.live;
    CopyText(m_announceAddress, "255.255.255.255");
    m_timer.SetEventHandler(this);
}

CCommPhysicalTCP::~CCommPhysicalTCP() {
    // The owner is going away with us; it is told nothing more.
    m_observer = nullptr;
    m_timer.Stop();
    if (m_socket != INVALID_SOCKET)
        Close();
    STcpShared& shared = STcpShared::Get();
    for (CCommPhysicalTCP** p = &shared.first; *p; p = &(*p)->m_next) {
        if (*p == this) {
            *p = m_next;
            break;
        }
    }
    --shared.live;
    shared.CloseUdp();
    if (shared.live == 0)
        shared.window.reset();
}

void CCommPhysicalTCP::Configure(const char* model, const char* serial, const char* ipText, WORD port,
                                 const char* pcAddress) {
    CopyBytes(m_model, model);
    CopyBytes(m_serial, serial);
    CopyText(m_ipText, ipText);
    m_port = port;
    CopyText(m_pcAddress, pcAddress);
}

bool CCommPhysicalTCP::SetAnnounceTarget(const char* address, WORD port) {
    if (!NPlatform::ParseIPv4(address, nullptr))
        return false;
    CopyText(m_announceAddress, address);
    m_announcePort = port;
    return true;
}

void CCommPhysicalTCP::Start() {
    const std::string model(m_model.data(), m_model.size());
    const std::string serial(m_serial.data(), m_serial.size());
    Announce(model.c_str(), serial.c_str(), m_ipText.data());
}

void CCommPhysicalTCP::ReportFailure(int code) {
    if (m_observer)
        m_observer->OnFailed(this, code);
}

bool CCommPhysicalTCP::OpenAnnounceSocket() {
    STcpShared& shared = STcpShared::Get();
    if (shared.udp != INVALID_SOCKET)
        return true;
    const SOCKET s = NPlatform::OpenSocket(NPlatform::ESocketKind::Udp);
    if (s == INVALID_SOCKET) {
        LogLastSocketFailure(CALL_SOCKET);
        return false;
    }
    if (NPlatform::SetBroadcast(s, true) == SOCKET_ERROR) {
        LogLastSocketFailure(CALL_SETSOCKOPT);
        NPlatform::CloseSocket(s);
        return false;
    }
    DWORD local = NPlatform::kAddressAny;
    const bool anyAdapter = m_pcAddress[0] == '\0' || std::strcmp(m_pcAddress.data(), "0.0.0.0") == 0;
    if (!anyAdapter && !NPlatform::ParseIPv4(m_pcAddress.data(), &local)) {
        PostSocketErrorMessage(WSAEADDRNOTAVAIL, CALL_BIND);
        NPlatform::CloseSocket(s);
        return false;
    }
    if (NPlatform::BindSocket(s, local, m_announceLocalPort) == SOCKET_ERROR) {
        LogLastSocketFailure(CALL_BIND);
        // A socket left half set up would be taken as ready by the next announcement.
        NPlatform::CloseSocket(s);
        return false;
    }
    shared.udp = s;
    return true;
}

void CCommPhysicalTCP::Announce(const char* model, const char* serial, const char* ipText) {
    DWORD unit = 0;
    if (!NPlatform::ParseIPv4(ipText, &unit) || unit == NPlatform::kAddressAny ||
        unit == NPlatform::kAddressBroadcast) {
        ReportFailure(CCommPhysicalTCPNotify::FAIL_BAD_ADDRESS);
        return;
    }
    if (!OpenAnnounceSocket()) {
        ReportFailure(CCommPhysicalTCPNotify::FAIL_GENERAL);
        return;
    }
    std::array<char, 4> modelBytes{};
    std::array<char, 4> serialBytes{};
    CopyBytes(modelBytes, model);
    CopyBytes(serialBytes, serial);
    std::array<BYTE, kAnnounceLength> datagram{};
    std::memcpy(datagram.data(), modelBytes.data(), 4);
    std::memcpy(datagram.data() + 4, serialBytes.data(), 4);
    for (int i = 0; i < 4; ++i)
        datagram[8 + i] = static_cast<BYTE>(unit >> (24 - 8 * i));

    DWORD target = NPlatform::kAddressBroadcast;
    NPlatform::ParseIPv4(m_announceAddress.data(), &target);
    const int sent = NPlatform::SendToSocket(STcpShared::Get().udp, datagram.data(), kAnnounceLength, target,
                                             m_announcePort);
    if (sent == static_cast<int>(kAnnounceLength)) {
        m_state = STATE_ANNOUNCED;
        m_failedAnnouncements = 0;
    } else {
        LogLastSocketFailure(CALL_SENDTO);
        ++m_failedAnnouncements;
        m_state = STATE_SEND_ERROR;
    }
    if (m_state == STATE_SEND_ERROR && m_failedAnnouncements >= kMaxFailedAnnouncements) {
        m_state = STATE_CONNECTING;
        m_failedAnnouncements = 0;
        ReportFailure(CCommPhysicalTCPNotify::FAIL_GENERAL);
        return;
    }
    m_timer.Start(kAnnounceWaitMs);
}

void CCommPhysicalTCP::Connect(WORD port, const char* ipText) {
    if (ipText != m_ipText.data())
        CopyText(m_ipText, ipText);
    m_port = port;
    DWORD unit = 0;
    if (!NPlatform::ParseIPv4(m_ipText.data(), &unit)) {
        ReportFailure(CCommPhysicalTCPNotify::FAIL_BAD_ADDRESS);
        return;
    }
    // Announcing again while connected leaves an old connection to replace.
    ClearSendQueue();
    ResetReceiveState();
    CloseTcpSocket();
    m_state = STATE_CONNECTING;
    m_timer.Start(kConnectWaitMs);
    m_socket = NPlatform::OpenSocket(NPlatform::ESocketKind::Tcp);
    if (m_socket == INVALID_SOCKET) {
        // The time-out above tries again unless the owner gives up now.
        LogLastSocketFailure(CALL_SOCKET);
        ReportFailure(CCommPhysicalTCPNotify::FAIL_GENERAL);
        return;
    }
    if (NPlatform::SetSendBufferSize(m_socket, kSendBufferBytes) == SOCKET_ERROR)
        LogLastSocketFailure(CALL_SETSOCKOPT);
    if (NPlatform::AsyncSelect(m_socket, STcpShared::Get().window.get(), m_message, kSocketEvents) ==
        SOCKET_ERROR)
        LogLastSocketFailure(CALL_WSAASYNCSELECT);
    if (NPlatform::ConnectSocket(m_socket, unit, m_port) == SOCKET_ERROR)
        LogLastSocketFailure(CALL_CONNECT);
}

void CCommPhysicalTCP::CloseTcpSocket() {
    if (m_socket == INVALID_SOCKET)
        return;
    SettleConnection();
    if (NPlatform::AsyncSelect(m_socket, nullptr, 0, 0) == SOCKET_ERROR)
        LogLastSocketFailure(CALL_WSAASYNCSELECT);
    // Reset, not closed in order: what was just counted as lost must not reach the unit later.
    if (NPlatform::AbortSocket(m_socket) == SOCKET_ERROR)
        LogLastSocketFailure(CALL_CLOSESOCKET);
    m_socket = INVALID_SOCKET;
}

void CCommPhysicalTCP::Close() {
    ClearSendQueue();
    ResetReceiveState();
    CloseTcpSocket();
    m_state = STATE_CLOSED;
    if (m_observer)
        m_observer->OnClosed(this);
    NotifyDisconnected();
}

void CCommPhysicalTCP::CloseAndAnnounce() {
    Close();
    Start();
}

void CCommPhysicalTCP::FlushArpEntry() {
    DWORD unit = 0;
    if (!m_arpFlush || !NPlatform::ParseIPv4(m_ipText.data(), &unit) || IsLoopback(unit))
        return;
    int error = 0;
    switch (NPlatform::DeleteArpEntry(unit, &error)) {
    case NPlatform::EArpResult::Deleted:
    case NPlatform::EArpResult::NoEntry:
        return;
    case NPlatform::EArpResult::NotPermitted: {
        bool& logged = STcpShared::Get().arpRefusalLogged;
        if (!logged)
            PostLogMessage(FormatSystemErrorText(error));
        logged = true;
        return;
    }
    case NPlatform::EArpResult::Failed:
        PostLogMessage(FormatSystemErrorText(error));
        return;
    }
}

void CCommPhysicalTCP::OnTimeOut() {
    if (HasError() && m_observer) {
        ReportFailure(CCommPhysicalTCPNotify::FAIL_GENERAL);
        return;
    }
    switch (m_state) {
    case STATE_ANNOUNCED:
        FlushArpEntry();
        Connect(m_port, m_ipText.data());
        return;
    case STATE_CONNECTING:
        CloseAndAnnounce();
        return;
    case STATE_CONNECTED:
        ReceiveAvailable();
        SendPending();
        CheckDelivered();
        // Either may have lost the connection and started announcing on a timer of its own.
        if (m_state == STATE_CONNECTED)
            m_timer.Start(kPollMs);
        return;
    case STATE_RESTART:
        ClearSendQueue();
        CloseAndAnnounce();
        return;
    case STATE_SEND_ERROR:
        Start();
        return;
    case STATE_CLOSED:
    case STATE_UNUSED:
        return;
    }
}

void CCommPhysicalTCP::OnSocketEvent(SOCKET s, WORD event, WORD error) {
    // A report that was under way when its socket closed belongs to no connection of ours.
    if (s != m_socket || s == INVALID_SOCKET)
        return;
    SetError(error);
    switch (event) {
    case FD_READ:
        ReceiveAvailable();
        return;
    case FD_WRITE:
        SendPending();
        return;
    case FD_DELIVERED:
        CheckDelivered();
        return;
    case FD_CONNECT:
        if (m_state == STATE_CONNECTING)
            OnConnectEvent(error);
        return;
    case FD_CLOSE:
        if (m_state == STATE_CONNECTING || IsCarrying())
            OnCloseEvent();
        return;
    default:
        return;
    }
}

void CCommPhysicalTCP::OnConnectEvent(WORD error) {
    m_timer.Stop();
    if (error != 0) {
        // A refused or unreachable unit: the connection never existed. The stored code makes
        // the next expiry report the failure to an owner still waiting for the first connect.
        PostSocketErrorMessage(error, CALL_CONNECT);
        CloseAndAnnounce();
        return;
    }
    if (NPlatform::IsConnectedToItself(m_socket)) {
        RefuseSelfConnection();
        return;
    }
    STcpShared::Get().CloseUdp();
    m_state = STATE_CONNECTED;
    m_writtenOnConnection = 0;
    ResetReceiveState();
    m_timer.Start(kPollMs);
    if (NPlatform::SetNoDelay(m_socket, true) == SOCKET_ERROR)
        LogLastSocketFailure(CALL_SETSOCKOPT);
    if (m_observer)
        m_observer->OnConnected(this);
    NotifyConnected();
}

// Nothing listens on the unit's port of this machine, and the system gave the connect that same
// port for its own end: both ends opened at once into one connection that only ever hears itself.
// It goes as a refused connect does, so the owner hears of the failure and the unit is announced
// to again.
void CCommPhysicalTCP::RefuseSelfConnection() {
    CStr address;
    address = m_ipText.data();
    PostLogMessage(CStr(FormatFromResource(kIdsConnectedToItself) % address % m_port));
    SetError(WSAECONNREFUSED);
    CloseAndAnnounce();
}

void CCommPhysicalTCP::OnCloseEvent() {
    m_timer.Stop();
    CloseAndAnnounce();
}

void CCommPhysicalTCP::Restart() {
    if (!IsCarrying())
        return;
    m_state = STATE_RESTART;
    m_timer.Start(kAnnounceWaitMs);
}

void CCommPhysicalTCP::RestartDone() {
    if (m_state != STATE_RESTART)
        return;
    m_state = STATE_CONNECTED;
    m_timer.Start(kPollMs);
}

void CCommPhysicalTCP::ResetReceiveState() {
    if (m_rxSlot)
        AbandonReceiveBuffer();
    m_rxSlot = nullptr;
    m_rxExpected = 0;
    m_rxCount = 0;
}

void CCommPhysicalTCP::ReceiveAvailable() {
    if (!IsCarrying())
        return;
    NPlatform::WSASetLastError(0);
    UINT delivered = 0;
    while (delivered < kMaxPacketsPerRead) {
        if (HasError())
            return;
        DWORD waiting = 0;
        if (NPlatform::BytesWaiting(m_socket, &waiting) == SOCKET_ERROR) {
            LogLastSocketFailure(CALL_IOCTLSOCKET);
            return;
        }
        // The end of the stream comes as its own close report once everything before it is read.
        if (waiting == 0 || !ReadSome(delivered))
            return;
    }
}

// Reads what belongs to the current packet; false when reading has to stop.
bool CCommPhysicalTCP::ReadSome(UINT& delivered) {
    if (m_rxCount < kMinFramed) {
        const int n = NPlatform::RecvSocket(m_socket, m_rxPrefix.data() + m_rxCount, kMinFramed - m_rxCount);
        if (n <= 0)
            return OnRecvFailure(n);
        m_rxCount = static_cast<WORD>(m_rxCount + n);
        if (m_rxCount < kMinFramed)
            return true;
        if (!StartPacket())
            return false;
    }
    if (m_rxCount < m_rxExpected) {
        BYTE* into = m_rxSlot + (m_rxCount - kMinFramed);
        const int n = NPlatform::RecvSocket(m_socket, into, m_rxExpected - m_rxCount);
        if (n <= 0)
            return OnRecvFailure(n);
        m_rxCount = static_cast<WORD>(m_rxCount + n);
    }
    if (m_rxCount < m_rxExpected)
        return true;
    const UINT length = m_rxExpected - kMinFramed;
    m_rxSlot = nullptr;
    m_rxExpected = 0;
    m_rxCount = 0;
    const SOCKET s = m_socket;
    ++delivered;
    DeliverReceived(length);
    // The client may have closed or restarted the link from inside the delivery.
    return IsCarrying() && m_socket == s;
}

// The length prefix is in: checks it and finds a slot for the packet. A length no unit sends,
// or no room to keep the packet, means the stream cannot be trusted any more: the connection
// is dropped and made afresh rather than writing past a slot or losing the framing.
bool CCommPhysicalTCP::StartPacket() {
    const UINT expected = static_cast<UINT>(m_rxPrefix[0]) | (static_cast<UINT>(m_rxPrefix[1]) << 8);
    if (expected < kMinFramed || expected > kMaxFramed) {
        dm_iRecvError = WSAEMSGSIZE;
        PostSocketErrorMessage(WSAEMSGSIZE, CALL_RECV);
        CloseAndAnnounce();
        return false;
    }
    m_rxSlot = AcquireReceiveBuffer();
    if (!m_rxSlot) {
        dm_iRecvError = WSAENOBUFS;
        PostSocketErrorMessage(WSAENOBUFS, CALL_RECV);
        CloseAndAnnounce();
        return false;
    }
    m_rxExpected = static_cast<WORD>(expected);
    return true;
}

// A connection the unit closed or reset is given up at once: what is still queued for it is
// reported not delivered (Close), and the layer announces and connects again.
bool CCommPhysicalTCP::OnRecvFailure(int result) {
    if (result == 0) {
        m_timer.Stop();
        CloseAndAnnounce();
        return false;
    }
    const int error = NPlatform::WSAGetLastError();
    if (error == WSAEWOULDBLOCK)
        return false;
    dm_iRecvError = error;
    SetError(error);
    PostSocketErrorMessage(error, CALL_RECV);
    m_timer.Stop();
    CloseAndAnnounce();
    return false;
}

bool CCommPhysicalTCP::Send(const void* header, UINT headerLength, const void* piece1, UINT length1,
                            const void* piece2, UINT length2) {
    const UINT total = PacketLength(headerLength, length1, length2);
    if (total > kMaxPacket) {
        PostSocketErrorMessage(WSAEMSGSIZE, CALL_SEND);
        return false;
    }
    if (!CanSend())
        return false;
    SOutPacket& packet = m_sendQueue[(m_sendHead + m_sendCount) % kSendQueueLength];
    UINT at = kMinFramed;
    for (const auto& [data, length] :
         {std::pair{header, headerLength}, {piece1, length1}, {piece2, length2}}) {
        if (data && length > 0)
            std::memcpy(packet.bytes.data() + at, data, length);
        at += length;
    }
    const UINT framed = total + kMinFramed;
    packet.bytes[0] = static_cast<BYTE>(framed & 0xFF);
    packet.bytes[1] = static_cast<BYTE>(framed >> 8);
    packet.size = static_cast<WORD>(framed);
    packet.sent = 0;
    packet.silent = false;
    ++m_sendCount;
    SendPending();
    return true;
}

void CCommPhysicalTCP::SendPending() {
    // A completion may send again from inside this loop; the loop picks that packet up.
    if (m_sendingNow)
        return;
    m_sendingNow = true;
    while (IsCarrying() && m_sendCount > 0) {
        SOutPacket& packet = SendHead();
        const int n =
            NPlatform::SendSocket(m_socket, packet.bytes.data() + packet.sent, packet.size - packet.sent);
        if (n == SOCKET_ERROR) {
            const int error = NPlatform::WSAGetLastError();
            if (error == WSAEWOULDBLOCK)
                break;
            dm_iSendError = error;
            PostSocketErrorMessage(error, CALL_SEND);
            m_sendingNow = false;
            CloseAndAnnounce();
            return;
        }
        packet.sent = static_cast<WORD>(packet.sent + n);
        m_writtenOnConnection += static_cast<unsigned long long>(n);
        m_sentTotal += static_cast<unsigned long long>(n);
        if (packet.sent < packet.size)
            continue;
        const bool silent = packet.silent;
        PopSend();
        if (!silent)
            NotifySendComplete();
    }
    m_sendingNow = false;
}

CCommPhysical::EDelivery CCommPhysicalTCP::GetDelivery(unsigned long long mark) const {
    if (mark > m_lostFrom && mark <= m_lostTo)
        return EDelivery::Lost;
    return mark <= m_acknowledgedTotal ? EDelivery::Delivered : EDelivery::Waiting;
}

void CCommPhysicalTCP::CheckDelivered() {
    if (m_socket == INVALID_SOCKET || m_acknowledgedTotal == m_sentTotal)
        return;
    DWORD waiting = 0;
    if (NPlatform::UnacknowledgedBytes(m_socket, &waiting) == SOCKET_ERROR)
        return;
    const unsigned long long acknowledged =
        m_sentTotal - std::min<unsigned long long>(waiting, m_writtenOnConnection);
    if (acknowledged <= m_acknowledgedTotal)
        return;
    m_acknowledgedTotal = acknowledged;
    NotifyDelivered();
}

// Asked before the socket closes: afterwards nobody can tell how far the unit's TCP got.
void CCommPhysicalTCP::SettleConnection() {
    DWORD waiting = 0;
    if (NPlatform::UnacknowledgedBytes(m_socket, &waiting) == SOCKET_ERROR) {
        // Without an answer nothing still waiting can be counted as arrived.
        waiting =
            static_cast<DWORD>(std::min<unsigned long long>(m_sentTotal - m_acknowledgedTotal, 0xFFFFFFFF));
    }
    const unsigned long long unacknowledged = std::min<unsigned long long>(waiting, m_writtenOnConnection);
    m_acknowledgedTotal = std::max(m_acknowledgedTotal, m_sentTotal - unacknowledged);
    if (m_acknowledgedTotal < m_sentTotal) {
        m_lostFrom = m_acknowledgedTotal;
        m_lostTo = m_sentTotal;
    }
    // The next connection's bytes count from here; nothing of this one is acknowledged later.
    m_acknowledgedTotal = m_sentTotal;
}

void CCommPhysicalTCP::CancelSend() {
    if (m_sendCount == 0)
        return;
    // A packet partly on the wire has to be finished, or the unit would read the next
    // packet's bytes as the rest of this one.
    SOutPacket& head = SendHead();
    if (head.sent > 0 && head.sent < head.size) {
        head.silent = true;
        m_sendCount = 1;
        return;
    }
    ClearSendQueue();
}

void CCommPhysicalTCP::ClearSendQueue() {
    for (SOutPacket& packet : m_sendQueue) {
        packet.size = 0;
        packet.sent = 0;
        packet.silent = false;
    }
    m_sendHead = 0;
    m_sendCount = 0;
}

void CCommPhysicalTCP::PopSend() {
    SOutPacket& packet = SendHead();
    packet.size = 0;
    packet.sent = 0;
    packet.silent = false;
    m_sendHead = (m_sendHead + 1) % kSendQueueLength;
    --m_sendCount;
}

void CCommPhysicalTCP::DumpState(std::string& out) const {
    const SOutPacket& head = m_sendQueue[m_sendHead];
    AppendLine(out, "m_eState", static_cast<long>(m_state));
    AppendLine(out, "m_uiStart", m_sendCount > 0 ? head.sent : 0);
    AppendLine(out, "m_uiSize", m_sendCount > 0 ? head.size : 0);
    AppendLine(out, "m_uiSendDataSize", 0);
    AppendLine(out, "dm_iSendError", dm_iSendError);
    AppendLine(out, "dm_iRecvError", dm_iRecvError);
}

void CCommPhysicalTCP::GetAddressText(CStr& out) const {
    out = m_ipText.data();
}
