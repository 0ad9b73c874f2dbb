/*
 * Puts non-blocking Linux sockets behind calls that answer and fail in Winsock's manner. Each open
 * socket has a record in one registry; AsyncSelect gives that record a target window and a pair of
 * Qt notifiers, whose signals become reports. A report is first posted to the registry itself,
 * which matches its registration serial and then sends it on to the target. Sending, receiving,
 * accepting and connecting feed back into the record by re-enabling a notifier or starting the
 * acknowledgement timer. Nothing locks the registry, so sockets must stay on one thread, although
 * the last error is kept per thread.
 */
#include "platform/net/AsyncSocket.h"

#include "platform/runtime/MessageLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <linux/sockios.h>
#include <memory>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <unordered_map>

namespace NPlatform {
namespace {

// Holds the code after translation to Winsock's numbering. Successful calls leave it alone, so it
// says something only right after a failure.
thread_local int t_lastError = 0;

// Both directions search the table from the top and take the first match. Where several system
// codes share a Winsock code, the one to be given back must therefore stand first, as EAGAIN does
// for WSAEWOULDBLOCK.
struct SErrorPair {
    int system;
    int winsock;
};

// EAGAIN and EINPROGRESS both mean "not now" to the caller, as Winsock reports them.
constexpr SErrorPair kErrorTable[] = {
    {EAGAIN, WSAEWOULDBLOCK},
    {EINPROGRESS, WSAEWOULDBLOCK},
    {EINTR, WSAEINTR},
    {EACCES, WSAEACCES},
    {EPERM, WSAEACCES},
    {EFAULT, WSAEFAULT},
    {EINVAL, WSAEINVAL},
    {EMFILE, WSAEMFILE},
    {ENFILE, WSAEMFILE},
    {EALREADY, WSAEALREADY},
    {ENOTSOCK, WSAENOTSOCK},
    {EBADF, WSAENOTSOCK},
    {EDESTADDRREQ, WSAEDESTADDRREQ},
    {EMSGSIZE, WSAEMSGSIZE},
    {EPROTOTYPE, WSAEPROTOTYPE},
    {ENOPROTOOPT, WSAENOPROTOOPT},
    {EPROTONOSUPPORT, WSAEPROTONOSUPPORT},
    {EOPNOTSUPP, WSAEOPNOTSUPP},
    {EAFNOSUPPORT, WSAEAFNOSUPPORT},
    {EADDRINUSE, WSAEADDRINUSE},
    {EADDRNOTAVAIL, WSAEADDRNOTAVAIL},
    {ENETDOWN, WSAENETDOWN},
    {ENETUNREACH, WSAENETUNREACH},
    {ENETRESET, WSAENETRESET},
    {ECONNABORTED, WSAECONNABORTED},
    {ECONNRESET, WSAECONNRESET},
    {EPIPE, WSAECONNRESET},
    {ENOBUFS, WSAENOBUFS},
    {ENOMEM, WSAENOBUFS},
    {EISCONN, WSAEISCONN},
    {ENOTCONN, WSAENOTCONN},
    {ESHUTDOWN, WSAESHUTDOWN},
    {ETIMEDOUT, WSAETIMEDOUT},
    {ECONNREFUSED, WSAECONNREFUSED},
    {EHOSTDOWN, WSAEHOSTDOWN},
    {EHOSTUNREACH, WSAEHOSTUNREACH},
};

// Codes without a row pass through unchanged, and so does 0.
int ToWinsock(int systemError) {
    for (const SErrorPair& pair : kErrorTable) {
        if (pair.system == systemError)
            return pair.winsock;
    }
    return systemError;
}

// The way back is not exact: EPIPE becomes 10054, which comes back as ECONNRESET because that row
// stands earlier.
int ToSystem(int code) {
    for (const SErrorPair& pair : kErrorTable) {
        if (pair.winsock == code)
            return pair.system;
    }
    return code;
}

// Takes the system's number, never a Winsock one, and returns SOCKET_ERROR so that a caller can
// fail in one statement.
int Fail(int systemError) {
    t_lastError = ToWinsock(systemError);
    return SOCKET_ERROR;
}

// Reads errno, so it must directly follow the failed call. Functions that do other work first save
// errno and use Fail.
int FailLast() {
    return Fail(errno);
}

int Fd(SOCKET s) {
    return static_cast<int>(s);
}

// The one place where outgoing addresses change from host to network byte order; callers pass
// 0x7F000001 for 127.0.0.1.
sockaddr_in MakeAddress(DWORD address, WORD port) {
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(address);
    sa.sin_port = htons(port);
    return sa;
}

// ConnectSocket moves a stream to Connecting and OnWriteReady moves it on to Connected;
// ListenSocket leads to Listening, and accepted sockets start as Connected. For UDP the read side
// ignores this state.
enum class ETcpState { Fresh, Connecting, Connected, Listening };

// State of one open socket. It owns the notifiers but not the descriptor, which CloseSocket closes
// separately.
struct SSocketRecord {
    SOCKET socket = INVALID_SOCKET;
    ESocketKind kind = ESocketKind::Tcp;
    ETcpState tcpState = ETcpState::Fresh;
    // Nothing more is reported once the connection ended or failed to start.
    bool finished = false;
    // Re-enabled by the calls that consume what a report announced.
    bool readArmed = true;
    // Set while a connect is under way or after a send found no room, and cleared at the first
    // writable signal. An idle socket is nearly always writable, so a notifier left on would fire
    // without end.
    bool writeWanted = false;
    // Sent bytes are waiting for the peer's acknowledgement, last counted at `unacknowledged`.
    bool deliveryWatched = false;
    int unacknowledged = 0;

    // Null means no registration; Register then keeps `events` at 0 as well.
    HWND target = nullptr;
    UINT msg = 0;
    long events = 0;
    // Names one registration; reports posted under an older one are dropped on arrival.
    std::uint64_t serial = 0;
    // The two notifiers are made and dropped together, which lets Update test just this one.
    std::unique_ptr<QSocketNotifier> readNotifier;
    std::unique_ptr<QSocketNotifier> writeNotifier;
};

// The relay's own message: the registration serial in wParam, the report in lParam.
constexpr UINT kRelayMessage = WM_USER + 1;

// Owns every open socket's bookkeeping and relays the readiness reports. Reports travel as
// posted messages to this target first so that a socket closed (or re-registered) in the
// meantime reports nothing stale, even when the system has reused its number.
class CSocketRegistry : public CMsgTarget {
public:
    void Add(SOCKET s, ESocketKind kind, ETcpState state) {
        auto record = std::make_unique<SSocketRecord>();
        record->socket = s;
        record->kind = kind;
        record->tcpState = state;
        m_records[s] = std::move(record);
    }

    // Erasing the record deletes its notifiers and takes its serial away, so reports still in the
    // queue find no match.
    void Remove(SOCKET s) { m_records.erase(s); }

    SSocketRecord* Find(SOCKET s) {
        auto it = m_records.find(s);
        return it == m_records.end() ? nullptr : it->second.get();
    }

    // Starts, replaces or ends a registration. `writeWanted` and `finished` survive it: a connect
    // begun before AsyncSelect still gets its outcome reported, while a stream whose end was
    // already found stays silent.
    void Register(SSocketRecord& record, HWND target, UINT msg, long events) {
        record.readNotifier.reset();
        record.writeNotifier.reset();
        record.target = events != 0 ? target : nullptr;
        record.msg = msg;
        record.events = record.target ? events : 0;
        // Advances even when the registration ends, which makes queued reports stale. Counting
        // starts at 1, so the 0 of a socket never registered matches no report.
        record.serial = ++m_lastSerial;
        record.deliveryWatched = false;
        if (!record.target)
            return;
        // Data that arrived before the registration is reported too, since the notifier reacts to
        // the state and not to the arrival.
        record.readArmed = true;
        MakeNotifiers(record);
        Update(record);
    }

    // Switches the notifiers to what the socket's state and the caller's last calls ask for.
    void Update(SSocketRecord& record) {
        // Without a registration the flags are merely kept; Register applies them later.
        if (!record.readNotifier)
            return;
        record.readNotifier->setEnabled(WantsRead(record));
        record.writeNotifier->setEnabled(WantsWrite(record));
    }

    // The system tells nothing when an acknowledgement comes, so a socket with sent bytes
    // waiting for one is asked again on a short timer until none are left.
    void WatchDelivery(SSocketRecord& record) {
        if ((record.events & FD_DELIVERED) == 0 || record.finished || !QCoreApplication::instance())
            return;
        // SIOCOUTQ counts the bytes the peer has not acknowledged, including those not yet sent.
        int waiting = 0;
        if (::ioctl(Fd(record.socket), SIOCOUTQ, &waiting) != 0)
            return;
        // On loopback the acknowledgement may be in before the send has returned.
        if (waiting <= 0) {
            Report(record, FD_DELIVERED, 0);
            return;
        }
        record.deliveryWatched = true;
        record.unacknowledged = waiting;
        // One timer serves all watched sockets. It is made at first need, after the check above
        // has found an application object.
        if (!m_deliveryTimer) {
            m_deliveryTimer = std::make_unique<QTimer>();
            m_deliveryTimer->setInterval(kDeliveryPollMs);
            QObject::connect(m_deliveryTimer.get(), &QTimer::timeout, m_deliveryTimer.get(),
                             [this] { PollDelivery(); });
        }
        // Starting a running timer would begin its interval anew, so frequent sends could keep
        // putting off the poll.
        if (!m_deliveryTimer->isActive())
            m_deliveryTimer->start();
    }

    // Receives the registry's own posted reports and hands each to the window of the registration
    // it was made for.
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != kRelayMessage)
            return 0;
        // The loop is left with the send itself: the target may open or close sockets while
        // handling the message, and iterating a map changed that way would be invalid.
        for (auto& [s, record] : m_records) {
            if (record->serial != wParam || !record->target)
                continue;
            // A send, not a post: the report already waited its turn in the queue.
            return SendMessage(record->target, record->msg, static_cast<WPARAM>(s), lParam);
        }
        return 0;
    }

private:
    // Decides whether readability is of interest now. A stream neither connected nor listening is
    // not watched for reading.
    static bool WantsRead(const SSocketRecord& record) {
        if (record.finished || !record.readArmed)
            return false;
        if (record.kind == ESocketKind::Udp)
            return (record.events & FD_READ) != 0;
        if (record.tcpState == ETcpState::Listening)
            return (record.events & FD_ACCEPT) != 0;
        // FD_CLOSE alone is enough to watch, because the end of a stream shows itself as
        // readability.
        return record.tcpState == ETcpState::Connected && (record.events & (FD_READ | FD_CLOSE)) != 0;
    }

    // Leaves the event mask out on purpose of the state: a finished connect must move the record
    // to Connected even if FD_CONNECT was not asked for. Report does the filtering.
    static bool WantsWrite(const SSocketRecord& record) { return !record.finished && record.writeWanted; }

    // The slots capture the socket number and look the record up again on each signal. Qt creates
    // notifiers enabled, so both are switched off until Update decides.
    void MakeNotifiers(SSocketRecord& record) {
        const SOCKET s = record.socket;
        record.readNotifier = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Read);
        record.writeNotifier = std::make_unique<QSocketNotifier>(s, QSocketNotifier::Write);
        record.readNotifier->setEnabled(false);
        record.writeNotifier->setEnabled(false);
        QObject::connect(record.readNotifier.get(), &QSocketNotifier::activated, record.readNotifier.get(),
                         [this, s] { OnReadReady(s); });
        QObject::connect(record.writeNotifier.get(), &QSocketNotifier::activated, record.writeNotifier.get(),
                         [this, s] { OnWriteReady(s); });
    }

    // Drops events outside the mask and posts the rest to the registry, not to the target. Posting
    // also keeps the caller's handler out of the notifier's signal, where closing the socket would
    // delete the notifier in use. FD_CLOSE with 10054 travels as lParam 0x27460020.
    void Report(const SSocketRecord& record, long event, int error) {
        if ((record.events & event) == 0)
            return;
        PostMessage(this, kRelayMessage, static_cast<WPARAM>(record.serial),
                    WSAMAKESELECTREPLY(static_cast<WORD>(event), static_cast<WORD>(error)));
    }

    // One readable signal means a datagram, a waiting connection, or stream data or its end,
    // depending on kind and state.
    void OnReadReady(SOCKET s) {
        SSocketRecord* record = Find(s);
        if (!record)
            return;
        // Level-triggered: quiet until the caller has consumed what this report announces.
        record->readArmed = false;
        Update(*record);
        if (record->kind == ESocketKind::Udp) {
            Report(*record, FD_READ, 0);
            return;
        }
        if (record->tcpState == ETcpState::Listening) {
            Report(*record, FD_ACCEPT, 0);
            return;
        }
        ReportStreamReadable(*record);
    }

    // Data first; the end of the stream only once everything before it has been read.
    void ReportStreamReadable(SSocketRecord& record) {
        // Peeking at one byte tells data from the end of the stream and leaves that byte for the
        // caller's receive.
        char probe = 0;
        const ssize_t n = ::recv(Fd(record.socket), &probe, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n > 0) {
            Report(record, FD_READ, 0);
            return;
        }
        // Nothing to read after all. No report goes out, so no receive would follow to arm the
        // notifier again; it has to happen here.
        if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
            record.readArmed = true;
            Update(record);
            return;
        }
        // A stream at its end stays readable for good, so the notifiers must go off or they would
        // fire endlessly.
        record.finished = true;
        Update(record);
        Report(record, FD_CLOSE, n == 0 ? 0 : ToWinsock(errno));
    }

    // While connecting, writability means the attempt is over, well or badly; otherwise it means
    // there is room to send again.
    void OnWriteReady(SOCKET s) {
        SSocketRecord* record = Find(s);
        if (!record)
            return;
        record->writeWanted = false;
        if (record->tcpState != ETcpState::Connecting) {
            Update(*record);
            Report(*record, FD_WRITE, 0);
            return;
        }
        // SO_ERROR holds the outcome of the connect, 0 for success. If even asking fails, that
        // error counts as the outcome.
        int error = 0;
        socklen_t length = sizeof(error);
        if (::getsockopt(Fd(s), SOL_SOCKET, SO_ERROR, &error, &length) != 0)
            error = errno;
        if (error != 0) {
            record->finished = true;
            Update(*record);
            Report(*record, FD_CONNECT, ToWinsock(error));
            return;
        }
        // The state changes before Update so that reading is switched on. FD_CONNECT is posted
        // ahead of FD_WRITE, so the caller learns of the connection before being told to send.
        record->tcpState = ETcpState::Connected;
        record->readArmed = true;
        Update(*record);
        Report(*record, FD_CONNECT, 0);
        Report(*record, FD_WRITE, 0);
    }

    // Compares each watched socket's count with the last one. With 1000 bytes noted, a count of
    // 400 is reported and noted, another 400 is not reported, and 0 is reported and ends the
    // watch.
    void PollDelivery() {
        bool any = false;
        for (auto& [s, record] : m_records) {
            if (!record->deliveryWatched)
                continue;
            int waiting = 0;
            // A socket that cannot be asked counts as having nothing waiting: it gets a last
            // report and leaves the watch.
            if (::ioctl(Fd(s), SIOCOUTQ, &waiting) != 0)
                waiting = 0;
            if (waiting < record->unacknowledged)
                Report(*record, FD_DELIVERED, 0);
            record->unacknowledged = waiting;
            record->deliveryWatched = waiting > 0 && !record->finished;
            any = any || record->deliveryWatched;
        }
        // WatchDelivery starts the timer again at the next send that needs it.
        if (!any)
            m_deliveryTimer->stop();
    }

    static constexpr int kDeliveryPollMs = 5;

    std::unordered_map<SOCKET, std::unique_ptr<SSocketRecord>> m_records;
    std::uint64_t m_lastSerial = 0;
    std::unique_ptr<QTimer> m_deliveryTimer;
};

// One registry for the user-interface thread, kept for the life of the process: sockets may
// be closed by objects with static storage after main has returned.
CSocketRegistry& Registry() {
    static auto* registry = new CSocketRegistry;
    return *registry;
}

// Follows every receive and accept, failed ones included. If 3000 bytes are waiting and a receive
// takes 1000, the armed notifier fires again for the rest.
void RearmRead(SOCKET s) {
    if (SSocketRecord* record = Registry().Find(s)) {
        record->readArmed = true;
        Registry().Update(*record);
    }
}

// Asks for a single FD_WRITE; OnWriteReady withdraws the wish when it fires.
void WantWrite(SOCKET s) {
    if (SSocketRecord* record = Registry().Find(s)) {
        record->writeWanted = true;
        Registry().Update(*record);
    }
}

int SetIntOption(SOCKET s, int level, int option, int value) {
    if (::setsockopt(Fd(s), level, option, &value, sizeof(value)) != 0)
        return FailLast();
    return 0;
}

} // namespace

int WSAGetLastError() {
    return t_lastError;
}

// Stores the code untranslated, so it should be in the numbering WSAGetLastError gives.
void WSASetLastError(int code) {
    t_lastError = code;
}

// Both flags are set as the socket is created: calls never block on it, and programs started by
// this process do not inherit it.
SOCKET OpenSocket(ESocketKind kind) {
    const int type = kind == ESocketKind::Udp ? SOCK_DGRAM : SOCK_STREAM;
    const int fd = ::socket(AF_INET, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        FailLast();
        return INVALID_SOCKET;
    }
    Registry().Add(fd, kind, ETcpState::Fresh);
    return fd;
}

// The record is dropped even if close then reports an error, so the socket is finished with in
// either case.
int CloseSocket(SOCKET s) {
    // The notifiers go before the descriptor they watch.
    Registry().Remove(s);
    if (::close(Fd(s)) != 0)
        return FailLast();
    return 0;
}

// Lingering for zero seconds makes close discard unsent data and reset the connection instead of
// ending it in order.
int AbortSocket(SOCKET s) {
    const linger immediate{1, 0};
    // A socket that cannot be set so is still closed: the caller is done with it either way.
    const bool set = ::setsockopt(Fd(s), SOL_SOCKET, SO_LINGER, &immediate, sizeof(immediate)) == 0;
    // Saved before CloseSocket can overwrite errno; it is used only when setting the option
    // failed. An error from closing takes precedence.
    const int error = errno;
    const int closed = CloseSocket(s);
    if (!set && closed == 0)
        return Fail(error);
    return closed;
}

int SetBroadcast(SOCKET s, bool on) {
    return SetIntOption(s, SOL_SOCKET, SO_BROADCAST, on ? 1 : 0);
}

int SetNoDelay(SOCKET s, bool on) {
    return SetIntOption(s, IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0);
}

int SetSendBufferSize(SOCKET s, int bytes) {
    return SetIntOption(s, SOL_SOCKET, SO_SNDBUF, bytes);
}

// Port 0 lets the system choose one, which GetLocalPort then tells.
int BindSocket(SOCKET s, DWORD address, WORD port) {
    const sockaddr_in sa = MakeAddress(address, port);
    if (::bind(Fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) != 0)
        return FailLast();
    return 0;
}

int GetLocalPort(SOCKET s, WORD* port) {
    sockaddr_in sa{};
    socklen_t length = sizeof(sa);
    if (::getsockname(Fd(s), reinterpret_cast<sockaddr*>(&sa), &length) != 0)
        return FailLast();
    if (port)
        *port = ntohs(sa.sin_port);
    return 0;
}

// Both addresses are in network byte order, so they compare without conversion. An unconnected
// socket fails at getpeername and gives false.
bool IsConnectedToItself(SOCKET s) {
    sockaddr_in local{};
    sockaddr_in peer{};
    socklen_t localLength = sizeof(local);
    socklen_t peerLength = sizeof(peer);
    if (::getsockname(Fd(s), reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
        ::getpeername(Fd(s), reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
        return false;
    return local.sin_family == AF_INET && peer.sin_family == AF_INET &&
           local.sin_addr.s_addr == peer.sin_addr.s_addr && local.sin_port == peer.sin_port;
}

// An immediate failure is told by the return value alone and leaves the record unchanged, so no
// FD_CONNECT follows. EINPROGRESS reaches the caller as WSAEWOULDBLOCK.
int ConnectSocket(SOCKET s, DWORD address, WORD port) {
    const sockaddr_in sa = MakeAddress(address, port);
    const int result = ::connect(Fd(s), reinterpret_cast<const sockaddr*>(&sa), sizeof(sa));
    const int error = result == 0 ? 0 : errno;
    if (result != 0 && error != EINPROGRESS)
        return Fail(error);
    // Even a connection made at once is reported through FD_CONNECT, as for any other.
    if (SSocketRecord* record = Registry().Find(s)) {
        // Waiting for writability is how OnWriteReady learns the outcome. If nothing is registered
        // yet, the wish waits in the record.
        record->tcpState = ETcpState::Connecting;
        record->writeWanted = true;
        Registry().Update(*record);
    }
    return result == 0 ? 0 : Fail(error);
}

// The update matters when AsyncSelect came first: until the state is Listening, the read notifier
// stays off.
int ListenSocket(SOCKET s, int backlog) {
    if (::listen(Fd(s), backlog) != 0)
        return FailLast();
    if (SSocketRecord* record = Registry().Find(s)) {
        record->tcpState = ETcpState::Listening;
        Registry().Update(*record);
    }
    return 0;
}

SOCKET AcceptSocket(SOCKET listener, DWORD* peerAddress, WORD* peerPort) {
    sockaddr_in sa{};
    socklen_t length = sizeof(sa);
    const int fd =
        ::accept4(Fd(listener), reinterpret_cast<sockaddr*>(&sa), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
    // Saved because re-arming may change errno. The listener is re-armed even when the accept
    // failed, or it would report no further connection.
    const int error = errno;
    RearmRead(listener);
    if (fd < 0) {
        Fail(error);
        return INVALID_SOCKET;
    }
    if (peerAddress)
        *peerAddress = ntohl(sa.sin_addr.s_addr);
    if (peerPort)
        *peerPort = ntohs(sa.sin_port);
    // An accepted stream has its connection already, so it starts as Connected and never gives
    // FD_CONNECT.
    Registry().Add(fd, ESocketKind::Tcp, ETcpState::Connected);
    return fd;
}

// May take only part of the data, say 1000 of 4000 bytes, and that does not ask for FD_WRITE. The
// caller has to go on sending until WSAEWOULDBLOCK, which does.
int SendSocket(SOCKET s, const void* data, int length) {
    if (length < 0)
        return Fail(EINVAL);
    // No signal for a peer that has gone: the error code says it.
    const ssize_t n = ::send(Fd(s), data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
    if (n >= 0) {
        if (SSocketRecord* record = Registry().Find(s); record && n > 0)
            Registry().WatchDelivery(*record);
        return static_cast<int>(n);
    }
    const int error = errno;
    if (error == EAGAIN)
        WantWrite(s);
    return Fail(error);
}

// Asks for FD_WRITE when there is no room, as SendSocket does, but starts no delivery watch.
int SendToSocket(SOCKET s, const void* data, int length, DWORD address, WORD port) {
    if (length < 0)
        return Fail(EINVAL);
    const sockaddr_in sa = MakeAddress(address, port);
    const ssize_t n = ::sendto(Fd(s), data, static_cast<std::size_t>(length), MSG_NOSIGNAL,
                               reinterpret_cast<const sockaddr*>(&sa), sizeof(sa));
    if (n >= 0)
        return static_cast<int>(n);
    const int error = errno;
    if (error == EAGAIN)
        WantWrite(s);
    return Fail(error);
}

int RecvSocket(SOCKET s, void* buffer, int length) {
    return RecvFromSocket(s, buffer, length, nullptr, nullptr);
}

// A negative length is refused because the cast to an unsigned size would make it huge.
int RecvFromSocket(SOCKET s, void* buffer, int length, DWORD* address, WORD* port) {
    if (length < 0)
        return Fail(EINVAL);
    sockaddr_in sa{};
    socklen_t saLength = sizeof(sa);
    const ssize_t n = ::recvfrom(Fd(s), buffer, static_cast<std::size_t>(length), 0,
                                 reinterpret_cast<sockaddr*>(&sa), &saLength);
    const int error = errno;
    // Comes before the error check so that a receive that would block arms the notifier too. After
    // a receive of 0 the notifier finds the end of the stream and FD_CLOSE still goes out.
    RearmRead(s);
    if (n < 0)
        return Fail(error);
    if (address)
        *address = ntohl(sa.sin_addr.s_addr);
    if (port)
        *port = ntohs(sa.sin_port);
    return static_cast<int>(n);
}

int BytesWaiting(SOCKET s, DWORD* count) {
    int waiting = 0;
    if (::ioctl(Fd(s), FIONREAD, &waiting) != 0)
        return FailLast();
    if (count)
        *count = waiting > 0 ? static_cast<DWORD>(waiting) : 0;
    return 0;
}

int UnacknowledgedBytes(SOCKET s, DWORD* count) {
    int waiting = 0;
    if (::ioctl(Fd(s), SIOCOUTQ, &waiting) != 0)
        return FailLast();
    if (count)
        *count = waiting > 0 ? static_cast<DWORD>(waiting) : 0;
    return 0;
}

// A null target is accepted only with an empty mask, which ends the registration.
int AsyncSelect(SOCKET s, HWND target, UINT msg, long events) {
    SSocketRecord* record = Registry().Find(s);
    if (!record)
        return Fail(ENOTSOCK);
    if (events != 0 && !target)
        return Fail(EINVAL);
    Registry().Register(*record, target, msg, events);
    return 0;
}

bool ParseIPv4(const char* text, DWORD* address) {
    if (!text)
        return false;
    DWORD value = 0;
    const char* p = text;
    for (int field = 0; field < 4; ++field) {
        if (field > 0 && *p++ != '.')
            return false;
        int digits = 0;
        DWORD part = 0;
        // Reads up to four digits so that a fourth is noticed and refused; `part` cannot pass
        // 9999. Leading zeros stay decimal, so "010" is 10.
        while (*p >= '0' && *p <= '9' && digits < 4) {
            part = part * 10 + static_cast<DWORD>(*p - '0');
            ++p;
            ++digits;
        }
        if (digits == 0 || digits > 3 || part > 255)
            return false;
        value = (value << 8) | part;
    }
    if (*p != '\0')
        return false;
    if (address)
        *address = value;
    return true;
}

std::string FormatIPv4(DWORD address) {
    return std::to_string((address >> 24) & 0xFF) + '.' + std::to_string((address >> 16) & 0xFF) + '.' +
           std::to_string((address >> 8) & 0xFF) + '.' + std::to_string(address & 0xFF);
}

// Winsock codes are turned back first because the system has texts only for its own numbers.
std::string SocketErrorText(int code) {
    char buffer[256] = {};
    // The GNU form: answers a pointer that may or may not be the buffer.
    const char* text = ::strerror_r(ToSystem(code), buffer, sizeof(buffer));
    return text ? std::string(text) : std::string();
}

void WaitForEvents(DWORD maxWaitMs) {
    if (!QCoreApplication::instance())
        return;
    // The timer's own timeout is an event, and it ends the wait when nothing else happens. Without
    // it the call could block indefinitely.
    QTimer wake;
    wake.setSingleShot(true);
    // Clamped because a larger DWORD would turn negative as an int.
    wake.start(static_cast<int>(std::min<DWORD>(maxWaitMs, 0x7FFFFFFF)));
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

} // namespace NPlatform
