/*
 * Keeps one non-blocking TCP stream to a unit going: it connects, tries again after a loss, hands
 * received bytes to observers and writes queued blocks in order. Socket reports come in as window
 * messages and one timer covers reconnecting, write retries and polling. A block waits in
 * m_sendList until it is fully written; a tagged one then waits in m_unacknowledged until TCP
 * confirms it or the connection ends, and is reported delivered or dropped. Observers may delete
 * the stream from a call, so code that goes on afterwards first checks a weak pointer to m_alive
 * or a bool result. m_wanted tells a loss, which is mended, from a Close.
 */
#include "link/TCPTermFE.h"

#include "core/runtime/UserMessage.h"
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/MessageLoop.h"

#include <boost/format.hpp>

#include <algorithm>
#include <string>

namespace {

// FD_DELIVERED leads to CheckDelivered; the other four drive connecting, reading, writing and
// closing.
constexpr long kSocketEvents = FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE | FD_DELIVERED;
// "The connection to %1% port %2% met itself: ..."
constexpr UINT kIdsConnectedToItself = 5160;

// The failing calls by their number in the log's table of socket call names.
enum ESocketCall : int {
    CALL_CLOSESOCKET = 2,
    CALL_CONNECT = 3,
    CALL_IOCTLSOCKET = 4,
    CALL_RECV = 6,
    CALL_SEND = 7,
    CALL_SETSOCKOPT = 10,
    CALL_SOCKET = 11,
    CALL_WSAASYNCSELECT = 13,
};

// The streams alive now, for handing out message numbers.
std::vector<const CTCPTermFE*>& LiveStreams() {
    static std::vector<const CTCPTermFE*> streams;
    return streams;
}

// Gives the lowest number no live stream uses, so a destroyed stream's number is handed out again.
// Once the range is used up, further streams share the overflow number; each still has its own
// receiver and compares the socket handle.
UINT FreeMessageNumber() {
    const auto& live = LiveStreams();
    for (UINT msg = CTCPTermFE::kFirstMessage; msg < CTCPTermFE::kFirstMessage + CTCPTermFE::kMessageCount;
         ++msg) {
        const bool used = std::any_of(live.begin(), live.end(),
                                      [msg](const CTCPTermFE* s) { return s->GetMessageNumber() == msg; });
        if (!used)
            return msg;
    }
    return CTCPTermFE::kOverflowMessage;
}

CStr ErrorText(int code) {
    CStr text;
    text = NPlatform::SocketErrorText(code);
    return text;
}

} // namespace

// Takes the readiness reports of this stream's socket and nothing else, so streams never
// have to share or tell apart message numbers.
class CTCPTermFE::CReceiver : public NPlatform::CMsgTarget {
public:
    explicit CReceiver(CTCPTermFE& owner) : m_owner(owner) {}
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        // The call may end with the owner deleted, so nothing of it is used afterwards.
        if (msg == m_owner.m_message)
            m_owner.OnSocketEvent(static_cast<std::intptr_t>(wParam), WSAGETSELECTEVENT(lParam),
                                  WSAGETSELECTERROR(lParam));
        return 0;
    }

private:
    CTCPTermFE& m_owner;
};

CTCPTermFE::CTCPTermFE(const CStr& ipText, WORD port, DWORD pollMs)
    : m_address(ipText), m_port(port), m_pollMs(pollMs), m_receiver(std::make_unique<CReceiver>(*this)) {
    // Chosen before the stream joins the list, so that the search looks at other streams only.
    m_message = FreeMessageNumber();
    LiveStreams().push_back(this);
    m_timer.SetEventHandler(this);
}

CTCPTermFE::~CTCPTermFE() {
    *m_alive = false;
    // Emptied before Close, so that closing cannot call observers of a stream half destroyed.
    m_observers.clear();
    Close();
    m_timer.Stop();
    auto& live = LiveStreams();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

template <class Call> void CTCPTermFE::ForEachObserver(Call call) {
    // An observer may remove itself or others, or delete the stream, from inside its call.
    const std::weak_ptr<bool> alive = m_alive;
    // Walking a copy keeps the loop valid when the list changes; an observer added during the
    // round is first called with the next event.
    const std::vector<CObserver*> observers = m_observers;
    for (CObserver* observer : observers) {
        if (alive.expired())
            return;
        if (std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
            call(*observer);
    }
}

bool CTCPTermFE::IsOpen() const {
    return m_socket != INVALID_SOCKET;
}

// Counts what TCP has not taken yet: a 1000-byte block with 600 written adds 400. Written but
// unacknowledged bytes are not included.
UINT CTCPTermFE::GetPendingBytes() const {
    std::size_t total = 0;
    for (const SBlock& block : m_sendList)
        total += block.bytes.size() - block.written;
    return static_cast<UINT>(total);
}

void CTCPTermFE::AddObserver(CObserver* observer) {
    if (!observer || std::find(m_observers.begin(), m_observers.end(), observer) != m_observers.end())
        return;
    m_observers.push_back(observer);
    // Only a connection made counts: a socket still connecting has nothing to offer yet.
    if (m_connected)
        observer->OnConnected();
}

void CTCPTermFE::RemoveObserver(CObserver* observer) {
    m_observers.erase(std::remove(m_observers.begin(), m_observers.end(), observer), m_observers.end());
}

// Any earlier connection is dropped first, and its blocks are reported. Success here only means
// that an attempt is under way; OnConnectEvent settles it.
void CTCPTermFE::Connect() {
    m_wanted = true;
    if (!DropSocket())
        return;
    const SOCKET s = NPlatform::OpenSocket(NPlatform::ESocketKind::Tcp);
    if (s == INVALID_SOCKET) {
        PostSocketErrorMessage(NPlatform::WSAGetLastError(), CALL_SOCKET);
        const std::weak_ptr<bool> alive = m_alive;
        ForEachObserver([](CObserver& o) { o.OnSocketFailed(0); });
        if (!alive.expired())
            RetryLater();
        return;
    }
    // Stored before reports are asked for, because OnSocketEvent ignores any socket other than
    // m_socket.
    m_socket = s;
    if (NPlatform::SetSendBufferSize(s, kSendBufferBytes) == SOCKET_ERROR)
        PostSocketErrorMessage(NPlatform::WSAGetLastError(), CALL_SETSOCKOPT);
    if (NPlatform::AsyncSelect(s, m_receiver.get(), m_message, kSocketEvents) == SOCKET_ERROR) {
        const int code = NPlatform::WSAGetLastError();
        PostSocketErrorMessage(code, CALL_WSAASYNCSELECT);
        const std::weak_ptr<bool> alive = m_alive;
        // The socket goes before observers hear of the error, so they find the stream closed.
        if (!DropSocket())
            return;
        ForEachObserver([code](CObserver& o) { o.OnError(ErrorText(code)); });
        if (!alive.expired())
            RetryLater();
        return;
    }
    DWORD address = 0;
    if (!NPlatform::ParseIPv4(m_address.GetNarrow(), &address)) {
        // Nothing to try again with: an address that does not parse never will.
        PostSocketErrorMessage(WSAEADDRNOTAVAIL, CALL_CONNECT);
        DropSocket();
        return;
    }
    if (NPlatform::ConnectSocket(s, address, m_port) == SOCKET_ERROR) {
        const int code = NPlatform::WSAGetLastError();
        // WSAEWOULDBLOCK is the normal answer of a non-blocking connect; the outcome follows as
        // FD_CONNECT.
        if (code != WSAEWOULDBLOCK) {
            ReportConnectFailure(code);
            if (DropSocket())
                RetryLater();
            return;
        }
    }
    m_timer.Start(kConnectWaitMs);
}

void CTCPTermFE::ReportConnectFailure(int code) {
    // A unit that keeps refusing is logged once, not every second until it accepts.
    if (!m_connectFailureLogged)
        PostSocketErrorMessage(code, CALL_CONNECT);
    m_connectFailureLogged = true;
}

// When the timer runs out, OnTimeOut finds no open socket and calls Connect, provided the stream
// is still wanted.
void CTCPTermFE::RetryLater() {
    m_timer.Start(kConnectWaitMs);
}

// Ends the connection and settles every block that had begun to go out; blocks not yet started
// stay queued for the next connection. False means an observer deleted the stream, and the caller
// must return without touching it.
bool CTCPTermFE::DropSocket() {
    m_connected = false;
    DWORD halfWritten = 0;
    // The rest of a half-written block would reach a new connection without its beginning, so the
    // block is given up whole. Its report waits until the earlier blocks have had theirs.
    if (!m_sendList.empty() && m_sendList.front().written > 0) {
        halfWritten = m_sendList.front().tag;
        m_sendList.pop_front();
        PostLogMessage(CStr(u"Stream connection lost while a block was half written; the block is dropped"));
    }
    // Only the socket still open can say how far the unit's TCP got.
    const unsigned long long acknowledged = AcknowledgedOnConnection();
    if (m_socket != INVALID_SOCKET) {
        // Switches the reports off before the handle is closed; one already queued is caught by
        // the handle check in OnSocketEvent.
        if (NPlatform::AsyncSelect(m_socket, nullptr, 0, 0) == SOCKET_ERROR)
            PostSocketErrorMessage(NPlatform::WSAGetLastError(), CALL_WSAASYNCSELECT);
        // Reset, not closed in order: what is reported not delivered below must not reach the
        // unit afterwards.
        if (NPlatform::AbortSocket(m_socket) == SOCKET_ERROR)
            PostSocketErrorMessage(NPlatform::WSAGetLastError(), CALL_CLOSESOCKET);
        m_socket = INVALID_SOCKET;
    }
    if (!SettleUnacknowledged(acknowledged))
        return false;
    return ReportDropped(halfWritten);
}

// Bytes written less bytes still unacknowledged: 1000 written with 300 waiting gives 700. Without
// a socket, or if the query fails, the last known figure stands.
unsigned long long CTCPTermFE::AcknowledgedOnConnection() {
    DWORD waiting = 0;
    if (m_socket == INVALID_SOCKET || NPlatform::UnacknowledgedBytes(m_socket, &waiting) == SOCKET_ERROR)
        return m_acknowledgedOnConnection;
    // More waiting than written gives 0, where the unsigned difference would wrap to a huge count.
    const unsigned long long acknowledged =
        waiting < m_writtenOnConnection ? m_writtenOnConnection - waiting : 0;
    // The figure never goes back within a connection, so a block once covered stays covered.
    m_acknowledgedOnConnection = std::max(m_acknowledgedOnConnection, acknowledged);
    return m_acknowledgedOnConnection;
}

// A block counts as delivered only if its last byte was acknowledged: with 180 bytes acknowledged,
// a block ending at 100 is delivered and one ending at 250 is dropped.
bool CTCPTermFE::SettleUnacknowledged(unsigned long long acknowledged) {
    std::deque<SWritten> waiting;
    // Taken out before any report, so an observer that closes the stream from its call does not
    // have the same blocks reported twice.
    waiting.swap(m_unacknowledged);
    const auto lost = std::count_if(waiting.begin(), waiting.end(), [acknowledged](const SWritten& block) {
        return block.end > acknowledged;
    });
    if (lost > 0) {
        CStr text;
        text = "Stream connection lost before the unit acknowledged a block (" + std::to_string(lost) +
               " blocks); they are not delivered";
        PostLogMessage(text);
    }
    const std::weak_ptr<bool> alive = m_alive;
    for (const SWritten& block : waiting) {
        const DWORD tag = block.tag;
        if (block.end <= acknowledged)
            ForEachObserver([tag](CObserver& o) { o.OnBlockDelivered(tag); });
        else
            ForEachObserver([tag](CObserver& o) { o.OnBlockDropped(tag); });
        if (alive.expired())
            return false;
    }
    return true;
}

// Blocks are acknowledged in the order written, so the search can stop at the first that ends
// beyond the figure.
void CTCPTermFE::CheckDelivered() {
    if (m_unacknowledged.empty() || !m_connected)
        return;
    const unsigned long long acknowledged = AcknowledgedOnConnection();
    const std::weak_ptr<bool> alive = m_alive;
    while (!m_unacknowledged.empty() && m_unacknowledged.front().end <= acknowledged) {
        const DWORD tag = m_unacknowledged.front().tag;
        // Removed before the report, so a nested call cannot report it again.
        m_unacknowledged.pop_front();
        ForEachObserver([tag](CObserver& o) { o.OnBlockDelivered(tag); });
        if (alive.expired())
            return;
    }
}

// Tag 0 marks a block whose sender wants no report. The result says whether the stream still
// exists.
bool CTCPTermFE::ReportDropped(DWORD tag) {
    const std::weak_ptr<bool> alive = m_alive;
    if (tag != 0)
        ForEachObserver([tag](CObserver& o) { o.OnBlockDropped(tag); });
    return !alive.expired();
}

// Block reports come before OnDisconnected, which is also sent for a socket that was still
// connecting. Callers test m_wanted after this call, not before, since an observer may have called
// Close meanwhile.
bool CTCPTermFE::CloseAndNotify() {
    const bool wasOpen = IsOpen();
    const std::weak_ptr<bool> alive = m_alive;
    if (!DropSocket())
        return false;
    if (wasOpen)
        ForEachObserver([](CObserver& o) { o.OnDisconnected(); });
    return !alive.expired();
}

// m_wanted is cleared first, so nothing called during the closing starts a new connection. Queued
// blocks not yet begun are kept; ClearPendingSends discards them.
void CTCPTermFE::Close() {
    m_wanted = false;
    m_timer.Stop();
    CloseAndNotify();
}

// The bytes are copied, so the caller's buffer is free on return. True means accepted, not sent:
// the fate of a tagged block comes through the observers, possibly before this returns.
bool CTCPTermFE::Send(const BYTE* data, UINT length, DWORD tag) {
    if (data && length > 0)
        m_sendList.push_back(SBlock{std::vector<BYTE>(data, data + length), 0, tag});
    else if (tag != 0) {
        // Nothing to write is delivered at once.
        ForEachObserver([tag](CObserver& o) { o.OnBlockDelivered(tag); });
        return true;
    }
    // A write loop already running takes the new block from the queue itself.
    if (!m_writing)
        OnWrite();
    return true;
}

void CTCPTermFE::ClearPendingSends() {
    std::deque<SBlock> dropped;
    // The queue is emptied before the first report, so a block sent by an observer in answer is
    // not dropped with the old ones. Blocks fully written are not touched; they still await their
    // acknowledgement.
    dropped.swap(m_sendList);
    for (const SBlock& block : dropped) {
        if (!ReportDropped(block.tag))
            return;
    }
}

void CTCPTermFE::OnSocketEvent(std::intptr_t s, WORD event, WORD error) {
    // A report still under way for a socket closed since belongs to no connection of ours.
    if (s != m_socket || s == INVALID_SOCKET)
        return;
    switch (event) {
    case FD_READ:
        OnRead();
        return;
    case FD_WRITE:
        OnWrite();
        return;
    case FD_DELIVERED:
        CheckDelivered();
        return;
    case FD_CONNECT:
        OnConnectEvent(error);
        return;
    case FD_CLOSE:
        // A connection that was made and lost is renewed at once, unlike a refused one.
        if (CloseAndNotify() && m_wanted)
            Connect();
        return;
    default:
        return;
    }
}

void CTCPTermFE::OnConnectEvent(WORD error) {
    if (error != 0) {
        // Refused or unreachable: tried again when the connect timer runs out, not at once,
        // so that a unit without the port is not asked in a tight loop.
        ReportConnectFailure(error);
        if (CloseAndNotify() && m_wanted)
            RetryLater();
        return;
    }
    if (NPlatform::IsConnectedToItself(m_socket)) {
        RefuseSelfConnection();
        return;
    }
    m_timer.Stop();
    m_connectFailureLogged = false;
    // Block ends are counted from the start of a connection. DropSocket has settled all blocks of
    // the previous one, so none is measured against the new counters.
    m_writtenOnConnection = 0;
    m_acknowledgedOnConnection = 0;
    // Lets small blocks go out at once instead of waiting to be joined with later ones. A failure
    // costs only delay and is just logged.
    if (NPlatform::SetNoDelay(m_socket, true) == SOCKET_ERROR)
        PostSocketErrorMessage(NPlatform::WSAGetLastError(), CALL_SETSOCKOPT);
    // Set before the observers are told, so a Send from OnConnected writes straight away.
    m_connected = true;
    ForEachObserver([](CObserver& o) { o.OnConnected(); });
}

// Nothing listens on the port of this machine, and the system gave the connect that same port for
// its own end: both ends opened at once into one connection that only ever hears itself. It is
// closed at once, which frees the port, and tried again like a refused connect.
void CTCPTermFE::RefuseSelfConnection() {
    if (!m_connectFailureLogged)
        PostLogMessage(CStr(FormatFromResource(kIdsConnectedToItself) % m_address % m_port));
    m_connectFailureLogged = true;
    // OnConnected was never sent for this connection, yet observers do get OnDisconnected, as the
    // socket was open.
    if (CloseAndNotify() && m_wanted)
        RetryLater();
}

// Observers get the error while the socket is still open, then the block reports and
// OnDisconnected.
void CTCPTermFE::FailAndReconnect(int code) {
    const CStr text = ErrorText(code);
    const std::weak_ptr<bool> alive = m_alive;
    ForEachObserver([&text](CObserver& o) { o.OnError(text); });
    if (alive.expired())
        return;
    if (CloseAndNotify() && m_wanted)
        Connect();
}

// Runs on FD_READ and on each time-out, so finding nothing to read is normal.
void CTCPTermFE::OnRead() {
    if (!m_connected)
        return;
    const std::weak_ptr<bool> alive = m_alive;
    DWORD waiting = 0;
    if (NPlatform::BytesWaiting(m_socket, &waiting) == SOCKET_ERROR) {
        PostSocketErrorMessage(NPlatform::WSAGetLastError(), CALL_IOCTLSOCKET);
        return;
    }
    if (waiting == 0) {
        BYTE probe = 0;
        // Zero waiting bytes can also hide a broken connection; a receive of length 0 brings the
        // pending error out without taking data.
        if (NPlatform::RecvSocket(m_socket, &probe, 0) == SOCKET_ERROR) {
            const int code = NPlatform::WSAGetLastError();
            if (code != WSAEWOULDBLOCK) {
                PostSocketErrorMessage(code, CALL_RECV);
                FailAndReconnect(code);
            }
        }
        return;
    }
    // At most kMaxReadPerEvent at a time: the socket reports again for the rest.
    std::vector<BYTE> bytes(std::min<DWORD>(waiting, kMaxReadPerEvent));
    const int n = NPlatform::RecvSocket(m_socket, bytes.data(), static_cast<int>(bytes.size()));
    if (n == SOCKET_ERROR) {
        const int code = NPlatform::WSAGetLastError();
        if (code != WSAEWOULDBLOCK) {
            PostSocketErrorMessage(code, CALL_RECV);
            FailAndReconnect(code);
        }
        return;
    }
    if (n == 0) {
        // The unit closed its end: noticed now, and made again at once.
        if (CloseAndNotify() && m_wanted)
            Connect();
        return;
    }
    bytes.resize(static_cast<std::size_t>(n));
    const UINT length = static_cast<UINT>(bytes.size());
    // The buffer lives only for this call, so an observer copies what it wants to keep.
    ForEachObserver([&bytes, length](CObserver& o) { o.OnReceive(bytes.data(), length); });
}

// Writes blocks in order; false when writing has to stop (would block, or the connection
// failed and was started afresh).
bool CTCPTermFE::WriteBlocks() {
    // A nested call leaves the work to the loop already running, which keeps two loops from
    // sending parts of the same block.
    if (m_writing)
        return true;
    m_writing = true;
    const std::weak_ptr<bool> alive = m_alive;
    const bool done = WriteLoop();
    if (!alive.expired())
        m_writing = false;
    return done;
}

bool CTCPTermFE::WriteLoop() {
    while (m_connected && !m_sendList.empty()) {
        SBlock& block = m_sendList.front();
        const std::size_t left = block.bytes.size() - block.written;
        const int n =
            NPlatform::SendSocket(m_socket, block.bytes.data() + block.written, static_cast<int>(left));
        if (n == SOCKET_ERROR) {
            const int code = NPlatform::WSAGetLastError();
            if (code == WSAEWOULDBLOCK)
                return false;
            PostSocketErrorMessage(code, CALL_SEND);
            // Cleared here because the next call may delete the stream; after it only a constant
            // is returned.
            m_writing = false;
            FailAndReconnect(code);
            return false;
        }
        // TCP may take only part of a block: if 600 of 1000 bytes go, the next round sends from
        // byte 600.
        block.written += static_cast<std::size_t>(n);
        // Untagged bytes count too, since the unacknowledged figure covers the whole stream. A
        // tagged block of 100 bytes, an untagged one of 50 and a tagged one of 200 give ends 100
        // and 350.
        m_writtenOnConnection += static_cast<unsigned long long>(n);
        if (block.written < block.bytes.size())
            continue;
        // Copied first, as pop_front destroys what `block` refers to.
        const DWORD tag = block.tag;
        m_sendList.pop_front();
        if (tag != 0)
            m_unacknowledged.push_back(SWritten{tag, m_writtenOnConnection});
    }
    return true;
}

void CTCPTermFE::OnWrite() {
    if (!m_connected) {
        // A timer already running is left alone, so sending while disconnected does not cut a
        // reconnect wait short.
        if (!m_sendList.empty() && !m_timer.IsArmed())
            m_timer.Start(kWriteRetryMs);
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    const bool allWritten = WriteBlocks();
    if (alive.expired() || !m_connected)
        return;
    // The socket's buffer is full: FD_WRITE normally resumes the writing, and the timer tries as
    // well.
    if (!allWritten) {
        if (!m_sendList.empty() && !m_timer.IsArmed())
            m_timer.Start(kWriteRetryMs);
        return;
    }
    // Each time-out comes back through here and sets the next one, which keeps the poll going.
    // With 0 the stream relies on the socket's reports.
    if (m_pollMs != 0)
        m_timer.Start(m_pollMs);
}

// A socket still connecting counts as open, so no second attempt is started beside it. Otherwise
// the time-out does what the reports would: write, read, then look for acknowledgements.
void CTCPTermFE::OnTimeOut() {
    if (m_wanted && !IsOpen()) {
        Connect();
        return;
    }
    const std::weak_ptr<bool> alive = m_alive;
    OnWrite();
    if (!alive.expired())
        OnRead();
    if (!alive.expired())
        CheckDelivered();
}
