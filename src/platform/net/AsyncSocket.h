#pragma once
// Non-blocking IPv4 sockets as the link code expects them: every call answers SOCKET_ERROR (or
// INVALID_SOCKET) on failure and leaves the code for WSAGetLastError, and readiness is reported
// by AsyncSelect as a window message posted on the user-interface thread's event loop.
//
// Error codes use the Winsock numbering where Winsock has the code (WSAEWOULDBLOCK for a call
// that would block, WSAECONNREFUSED, ...), so that the link code and the log read the same on
// every platform; a system error without a Winsock number is passed on as the system's number.
// Addresses and ports are in host byte order: 127.0.0.1 is 0x7F000001. User-interface thread
// only, like the event loop that reports.
#include "platform/runtime/WinTypes.h"

#include <cstdint>
#include <string>

using SOCKET = std::intptr_t;
constexpr SOCKET INVALID_SOCKET = -1;
constexpr int SOCKET_ERROR = -1;

// Event bits of AsyncSelect and of the message it posts.
constexpr long FD_READ = 0x01;
constexpr long FD_WRITE = 0x02;
constexpr long FD_ACCEPT = 0x08;
constexpr long FD_CONNECT = 0x10;
constexpr long FD_CLOSE = 0x20;
// This platform's own event, beyond Winsock's: the peer's TCP has acknowledged more of what the
// socket took (reported while bytes sent are waiting for their acknowledgement, a few
// milliseconds after it came). UnacknowledgedBytes then says how much is still waiting.
constexpr long FD_DELIVERED = 0x400;

constexpr int WSAEINTR = 10004;
constexpr int WSAEACCES = 10013;
constexpr int WSAEFAULT = 10014;
constexpr int WSAEINVAL = 10022;
constexpr int WSAEMFILE = 10024;
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAEINPROGRESS = 10036;
constexpr int WSAEALREADY = 10037;
constexpr int WSAENOTSOCK = 10038;
constexpr int WSAEDESTADDRREQ = 10039;
constexpr int WSAEMSGSIZE = 10040;
constexpr int WSAEPROTOTYPE = 10041;
constexpr int WSAENOPROTOOPT = 10042;
constexpr int WSAEPROTONOSUPPORT = 10043;
constexpr int WSAEOPNOTSUPP = 10045;
constexpr int WSAEAFNOSUPPORT = 10047;
constexpr int WSAEADDRINUSE = 10048;
constexpr int WSAEADDRNOTAVAIL = 10049;
constexpr int WSAENETDOWN = 10050;
constexpr int WSAENETUNREACH = 10051;
constexpr int WSAENETRESET = 10052;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAENOBUFS = 10055;
constexpr int WSAEISCONN = 10056;
constexpr int WSAENOTCONN = 10057;
constexpr int WSAESHUTDOWN = 10058;
constexpr int WSAETIMEDOUT = 10060;
constexpr int WSAECONNREFUSED = 10061;
constexpr int WSAEHOSTDOWN = 10064;
constexpr int WSAEHOSTUNREACH = 10065;

// The posted message's lParam: the event in the low word, the error code in the high word.
constexpr WORD WSAGETSELECTEVENT(LPARAM lParam) {
    return static_cast<WORD>(static_cast<DWORD>(lParam) & 0xFFFF);
}
constexpr WORD WSAGETSELECTERROR(LPARAM lParam) {
    return static_cast<WORD>((static_cast<DWORD>(lParam) >> 16) & 0xFFFF);
}
constexpr LPARAM WSAMAKESELECTREPLY(WORD event, WORD error) {
    return static_cast<LPARAM>(static_cast<DWORD>(event) | (static_cast<DWORD>(error) << 16));
}

namespace NPlatform {

constexpr DWORD kAddressAny = 0x00000000;
constexpr DWORD kAddressLoopback = 0x7F000001;
constexpr DWORD kAddressBroadcast = 0xFFFFFFFF;

enum class ESocketKind { Udp, Tcp };

// The code of the calling thread's last failed call (0 when none since it was cleared).
int WSAGetLastError();
void WSASetLastError(int code);

// A new non-blocking socket.
SOCKET OpenSocket(ESocketKind kind);
// Also drops the socket's AsyncSelect registration; nothing is reported for it afterwards,
// not even what was already posted.
int CloseSocket(SOCKET s);
// Closes a connection so that nothing it still holds goes out afterwards: what the peer has not
// acknowledged by now never reaches it (the peer sees the connection reset).
int AbortSocket(SOCKET s);

int SetBroadcast(SOCKET s, bool on);
int SetNoDelay(SOCKET s, bool on);
// The size of the system's send buffer for the socket: what a send may hand over before the
// peer has acknowledged earlier bytes. Set before connecting.
int SetSendBufferSize(SOCKET s, int bytes);
int BindSocket(SOCKET s, DWORD address, WORD port);
// The port the socket is bound to (useful after binding port 0).
int GetLocalPort(SOCKET s, WORD* port);
// A connected stream whose two ends are one address and port: a connect to a port of this machine
// inside the system's range for local ports can meet itself (both ends open at once) when nothing
// listens there. False when the socket is not connected or cannot be asked.
bool IsConnectedToItself(SOCKET s);
// Non-blocking: a connection under way answers SOCKET_ERROR with WSAEWOULDBLOCK, and the
// outcome arrives as FD_CONNECT (with an error code when it failed).
int ConnectSocket(SOCKET s, DWORD address, WORD port);
int ListenSocket(SOCKET s, int backlog);
// The new socket is non-blocking and has no AsyncSelect registration of its own.
SOCKET AcceptSocket(SOCKET listener, DWORD* peerAddress = nullptr, WORD* peerPort = nullptr);

// Bytes handed over (possibly fewer than asked), or SOCKET_ERROR.
int SendSocket(SOCKET s, const void* data, int length);
int SendToSocket(SOCKET s, const void* data, int length, DWORD address, WORD port);
// Bytes read, 0 when the peer closed, or SOCKET_ERROR.
int RecvSocket(SOCKET s, void* buffer, int length);
int RecvFromSocket(SOCKET s, void* buffer, int length, DWORD* address = nullptr, WORD* port = nullptr);
// How many bytes can be read at once.
int BytesWaiting(SOCKET s, DWORD* count);
// How many of the bytes the socket took the peer's TCP has not acknowledged (not yet sent
// included). Still answers after the connection was closed or reset by the peer, until the
// socket is closed here: ask before CloseSocket.
int UnacknowledgedBytes(SOCKET s, DWORD* count);

// Reports the chosen events of `s` as message `msg` to `target`: wParam is the socket,
// lParam WSAMAKESELECTREPLY(event, error). Each event is reported once and again only after
// the call that re-enables it: FD_READ after a receive, FD_ACCEPT after an accept, FD_WRITE
// when a send would have blocked and room came free (and once after a connect). FD_CLOSE
// comes once, after what the peer sent before closing has been read. An events mask of 0
// ends the registration.
int AsyncSelect(SOCKET s, HWND target, UINT msg, long events);

// A dotted IPv4 address of four decimal fields 0..255 and nothing else.
bool ParseIPv4(const char* text, DWORD* address);
std::string FormatIPv4(DWORD address);

// The system's text for a code as WSAGetLastError gives it.
std::string SocketErrorText(int code);

// One turn of the real event loop: waits at most `maxWaitMs` for something to happen, then
// handles what is ready (socket readiness, posted messages, timers). For code that has to wait
// for the network, such as tests over loopback.
void WaitForEvents(DWORD maxWaitMs);

} // namespace NPlatform
