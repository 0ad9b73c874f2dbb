// Sockets over loopback only: every address used here is 127.0.0.1.
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/LoopHost.h"
#include "platform/runtime/MessageLoop.h"
#include "support/HangLimit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr UINT kSocketMsg = WM_USER + 50;
using NPlatform::kAddressLoopback;

struct SReport {
    SOCKET socket;
    WORD event;
    WORD error;
};

class CReportLog : public NPlatform::CMsgTarget {
public:
    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == kSocketMsg)
            reports.push_back(
                {static_cast<SOCKET>(wParam), WSAGETSELECTEVENT(lParam), WSAGETSELECTERROR(lParam)});
        return 0;
    }

    int Count(SOCKET s, WORD event) const {
        int n = 0;
        for (const SReport& r : reports)
            n += r.socket == s && r.event == event ? 1 : 0;
        return n;
    }

    const SReport* Find(SOCKET s, WORD event) const {
        for (const SReport& r : reports) {
            if (r.socket == s && r.event == event)
                return &r;
        }
        return nullptr;
    }

    std::vector<SReport> reports;
};

// Turns the real loop until the condition holds; the bound only keeps a broken build from
// hanging, loopback answers in far less.
bool WaitFor(const std::function<bool()>& done) {
    const NHangLimit::CDeadline deadline;
    while (!done()) {
        if (deadline.Passed())
            return false;
        NPlatform::WaitForEvents(20);
    }
    return true;
}

// A few turns of the loop, for checking that something does not arrive.
void Settle() {
    for (int i = 0; i < 5; ++i)
        NPlatform::WaitForEvents(10);
    NPlatform::PumpMessages();
}

// Closes whatever a test opened, also when it fails half-way.
class CSockets {
public:
    ~CSockets() {
        for (SOCKET s : m_open)
            NPlatform::CloseSocket(s);
    }
    SOCKET Open(NPlatform::ESocketKind kind) {
        const SOCKET s = NPlatform::OpenSocket(kind);
        if (s != INVALID_SOCKET)
            m_open.push_back(s);
        return s;
    }
    SOCKET Adopt(SOCKET s) {
        if (s != INVALID_SOCKET)
            m_open.push_back(s);
        return s;
    }
    void Forget(SOCKET s) { std::erase(m_open, s); }

private:
    std::vector<SOCKET> m_open;
};

WORD BoundPort(SOCKET s) {
    WORD port = 0;
    EXPECT_EQ(NPlatform::GetLocalPort(s, &port), 0);
    return port;
}

// A listener on 127.0.0.1 and an ephemeral port.
SOCKET Listen(CSockets& sockets, WORD* port) {
    const SOCKET s = sockets.Open(NPlatform::ESocketKind::Tcp);
    EXPECT_EQ(NPlatform::BindSocket(s, kAddressLoopback, 0), 0);
    EXPECT_EQ(NPlatform::ListenSocket(s, 4), 0);
    *port = BoundPort(s);
    return s;
}

// Writes chunks of 4096 bytes of fill for the given turns of the loop, each turn until the
// socket takes no more; the bytes it took.
unsigned long long SendUntilFull(SOCKET socket, char fill, int turns) {
    const std::vector<char> chunk(4096, fill);
    unsigned long long written = 0;
    for (int turn = 0; turn < turns; ++turn) {
        for (;;) {
            const int n = NPlatform::SendSocket(socket, chunk.data(), static_cast<int>(chunk.size()));
            if (n <= 0)
                break;
            written += static_cast<unsigned long long>(n);
        }
        NPlatform::WaitForEvents(5);
    }
    return written;
}

class AsyncSocket : public testing::Test {
protected:
    void TearDown() override { NPlatform::PumpMessages(); }

    // A connected pair: `client` connected to a server end accepted from a listener.
    void MakePair(SOCKET* client, SOCKET* server) {
        WORD port = 0;
        const SOCKET listener = Listen(m_sockets, &port);
        ASSERT_EQ(NPlatform::AsyncSelect(listener, &m_log, kSocketMsg, FD_ACCEPT), 0);
        *client = m_sockets.Open(NPlatform::ESocketKind::Tcp);
        ASSERT_EQ(
            NPlatform::AsyncSelect(*client, &m_log, kSocketMsg, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE),
            0);
        const int result = NPlatform::ConnectSocket(*client, kAddressLoopback, port);
        if (result == SOCKET_ERROR) {
            ASSERT_EQ(NPlatform::WSAGetLastError(), WSAEWOULDBLOCK);
        }
        ASSERT_TRUE(
            WaitFor([&] { return m_log.Find(*client, FD_CONNECT) && m_log.Find(listener, FD_ACCEPT); }));
        EXPECT_EQ(m_log.Find(*client, FD_CONNECT)->error, 0);
        *server = m_sockets.Adopt(NPlatform::AcceptSocket(listener));
        ASSERT_NE(*server, INVALID_SOCKET);
        ASSERT_EQ(NPlatform::AsyncSelect(*server, &m_log, kSocketMsg, FD_READ | FD_WRITE | FD_CLOSE), 0);
    }

    CSockets m_sockets;
    CReportLog m_log;
};

TEST_F(AsyncSocket, UdpDatagramArrivesAsReadReport) {
    const SOCKET receiver = m_sockets.Open(NPlatform::ESocketKind::Udp);
    ASSERT_EQ(NPlatform::BindSocket(receiver, kAddressLoopback, 0), 0);
    ASSERT_EQ(NPlatform::AsyncSelect(receiver, &m_log, kSocketMsg, FD_READ), 0);
    const SOCKET sender = m_sockets.Open(NPlatform::ESocketKind::Udp);
    const char text[] = "hello";
    ASSERT_EQ(NPlatform::SendToSocket(sender, text, 5, kAddressLoopback, BoundPort(receiver)), 5);

    ASSERT_TRUE(WaitFor([&] { return m_log.Count(receiver, FD_READ) > 0; }));
    char buffer[16] = {};
    DWORD from = 0;
    EXPECT_EQ(NPlatform::RecvFromSocket(receiver, buffer, sizeof(buffer), &from), 5);
    EXPECT_STREQ(buffer, "hello");
    EXPECT_EQ(from, kAddressLoopback);
}

TEST_F(AsyncSocket, ConnectAcceptAndDataReports) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    // After a connect the socket says once that it can write.
    EXPECT_EQ(m_log.Count(client, FD_WRITE), 1);

    ASSERT_EQ(NPlatform::SendSocket(client, "abc", 3), 3);
    ASSERT_TRUE(WaitFor([&] { return m_log.Count(server, FD_READ) > 0; }));
    DWORD waiting = 0;
    EXPECT_EQ(NPlatform::BytesWaiting(server, &waiting), 0);
    EXPECT_EQ(waiting, 3u);
    char buffer[8] = {};
    EXPECT_EQ(NPlatform::RecvSocket(server, buffer, sizeof(buffer)), 3);
    EXPECT_EQ(std::string(buffer, 3), "abc");
}

TEST_F(AsyncSocket, ReadIsReportedAgainOnlyAfterAReceive) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    ASSERT_EQ(NPlatform::SendSocket(client, "abcd", 4), 4);
    ASSERT_TRUE(WaitFor([&] { return m_log.Count(server, FD_READ) == 1; }));
    Settle();
    EXPECT_EQ(m_log.Count(server, FD_READ), 1);

    char byte = 0;
    ASSERT_EQ(NPlatform::RecvSocket(server, &byte, 1), 1);
    // Three bytes are still waiting: the receive re-enables the report.
    ASSERT_TRUE(WaitFor([&] { return m_log.Count(server, FD_READ) == 2; }));
}

TEST_F(AsyncSocket, CloseIsReportedAfterTheLastDataWasRead) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    ASSERT_EQ(NPlatform::SendSocket(client, "xy", 2), 2);
    m_sockets.Forget(client);
    ASSERT_EQ(NPlatform::CloseSocket(client), 0);

    ASSERT_TRUE(WaitFor([&] { return m_log.Count(server, FD_READ) > 0; }));
    Settle();
    EXPECT_EQ(m_log.Count(server, FD_CLOSE), 0);
    char buffer[4] = {};
    ASSERT_EQ(NPlatform::RecvSocket(server, buffer, sizeof(buffer)), 2);
    ASSERT_TRUE(WaitFor([&] { return m_log.Count(server, FD_CLOSE) == 1; }));
    EXPECT_EQ(m_log.Find(server, FD_CLOSE)->error, 0);
    Settle();
    EXPECT_EQ(m_log.Count(server, FD_CLOSE), 1);
}

TEST_F(AsyncSocket, RefusedConnectIsReportedWithItsError) {
    // Bound but not listening: a connect to it is refused at once.
    const SOCKET idle = m_sockets.Open(NPlatform::ESocketKind::Tcp);
    ASSERT_EQ(NPlatform::BindSocket(idle, kAddressLoopback, 0), 0);
    const SOCKET client = m_sockets.Open(NPlatform::ESocketKind::Tcp);
    ASSERT_EQ(NPlatform::AsyncSelect(client, &m_log, kSocketMsg, FD_READ | FD_WRITE | FD_CONNECT | FD_CLOSE),
              0);
    NPlatform::ConnectSocket(client, kAddressLoopback, BoundPort(idle));

    ASSERT_TRUE(WaitFor([&] { return m_log.Find(client, FD_CONNECT) != nullptr; }));
    EXPECT_EQ(m_log.Find(client, FD_CONNECT)->error, WSAECONNREFUSED);
    Settle();
    // A connection that never existed neither writes nor closes.
    EXPECT_EQ(m_log.Count(client, FD_WRITE), 0);
    EXPECT_EQ(m_log.Count(client, FD_CLOSE), 0);
    EXPECT_EQ(m_log.Count(client, FD_CONNECT), 1);
}

TEST_F(AsyncSocket, NothingIsReportedForAClosedSocket) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    ASSERT_EQ(NPlatform::SendSocket(client, "z", 1), 1);
    ASSERT_TRUE(WaitFor([&] { return m_log.Count(server, FD_READ) > 0; }));
    const std::size_t before = m_log.reports.size();

    // A report already posted when the socket closes is dropped too: turn the loop until the
    // readiness has been seen and its report waits in the queue.
    ASSERT_EQ(NPlatform::SendSocket(server, "q", 1), 1);
    ASSERT_TRUE(WaitFor([&] { return NPlatform::HasPostedMessages() || m_log.Count(client, FD_READ) > 0; }));
    ASSERT_EQ(m_log.Count(client, FD_READ), 0) << "the report arrived before the socket could be closed";
    m_sockets.Forget(client);
    NPlatform::CloseSocket(client);
    m_sockets.Forget(server);
    NPlatform::CloseSocket(server);
    Settle();
    for (std::size_t i = before; i < m_log.reports.size(); ++i) {
        EXPECT_NE(m_log.reports[i].socket, client);
        EXPECT_NE(m_log.reports[i].socket, server);
    }
}

TEST_F(AsyncSocket, EndingTheRegistrationStopsReports) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    ASSERT_EQ(NPlatform::AsyncSelect(server, nullptr, 0, 0), 0);
    ASSERT_EQ(NPlatform::SendSocket(client, "abc", 3), 3);
    Settle();
    EXPECT_EQ(m_log.Count(server, FD_READ), 0);
}

TEST_F(AsyncSocket, CallsOnAnUnknownSocketFail) {
    EXPECT_EQ(NPlatform::AsyncSelect(987654, &m_log, kSocketMsg, FD_READ), SOCKET_ERROR);
    EXPECT_EQ(NPlatform::WSAGetLastError(), WSAENOTSOCK);
    char byte = 0;
    EXPECT_EQ(NPlatform::RecvSocket(987654, &byte, 1), SOCKET_ERROR);
    EXPECT_EQ(NPlatform::WSAGetLastError(), WSAENOTSOCK);
}

TEST_F(AsyncSocket, WouldBlockIsTheWinsockCode) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    char byte = 0;
    EXPECT_EQ(NPlatform::RecvSocket(server, &byte, 1), SOCKET_ERROR);
    EXPECT_EQ(NPlatform::WSAGetLastError(), WSAEWOULDBLOCK);
}

TEST_F(AsyncSocket, BlockedSendReportsWriteWhenRoomComesFree) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    const int writesBefore = m_log.Count(client, FD_WRITE);
    // Fill the connection until the system refuses more.
    std::vector<char> chunk(65536, 'x');
    int result = 0;
    for (int i = 0; i < 10000; ++i) {
        result = NPlatform::SendSocket(client, chunk.data(), static_cast<int>(chunk.size()));
        if (result == SOCKET_ERROR)
            break;
    }
    ASSERT_EQ(result, SOCKET_ERROR);
    ASSERT_EQ(NPlatform::WSAGetLastError(), WSAEWOULDBLOCK);
    Settle();
    EXPECT_EQ(m_log.Count(client, FD_WRITE), writesBefore);

    // Drain the other end; the blocked sender hears that it may go on.
    ASSERT_TRUE(WaitFor([&] {
        while (NPlatform::RecvSocket(server, chunk.data(), static_cast<int>(chunk.size())) > 0) {
        }
        return m_log.Count(client, FD_WRITE) > writesBefore;
    }));
}

// The peer's TCP takes bytes without its program reading them; what it cannot take waits in
// the sender's socket, unacknowledged, and is counted there, also after the peer reset the
// connection. Acknowledgements that arrive are reported to a socket that asked for them.
TEST_F(AsyncSocket, UnacknowledgedBytesAreCountedAndAcknowledgementsReported) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    ASSERT_EQ(
        NPlatform::AsyncSelect(client, &m_log, kSocketMsg, FD_READ | FD_WRITE | FD_CLOSE | FD_DELIVERED), 0);
    ASSERT_EQ(NPlatform::SendSocket(client, "abc", 3), 3);
    ASSERT_TRUE(WaitFor([&] { return m_log.Count(client, FD_DELIVERED) > 0; }));
    DWORD waiting = 99;
    ASSERT_EQ(NPlatform::UnacknowledgedBytes(client, &waiting), 0);
    EXPECT_EQ(waiting, 0u);

    // The server reads nothing: the client writes until both ends are full.
    const unsigned long long written = 3 + SendUntilFull(client, 'x', 100);
    // On a busy machine the kernel may still be moving bytes into the peer's buffer after the
    // last send: the counts are taken once the peer's buffer holds all that was acknowledged.
    DWORD taken = 0;
    ASSERT_TRUE(WaitFor([&] {
        EXPECT_EQ(NPlatform::BytesWaiting(server, &taken), 0);
        EXPECT_EQ(NPlatform::UnacknowledgedBytes(client, &waiting), 0);
        return written - waiting == taken;
    }));
    EXPECT_GT(waiting, 0u);
    EXPECT_EQ(written - waiting, taken) << "acknowledged is what the peer's TCP took";

    // Closed with unread data, the server resets the connection; the count stays.
    m_sockets.Forget(server);
    ASSERT_EQ(NPlatform::AbortSocket(server), 0);
    ASSERT_TRUE(WaitFor([&] { return m_log.Count(client, FD_CLOSE) > 0; }));
    EXPECT_EQ(m_log.Find(client, FD_CLOSE)->error, WSAECONNRESET);
    DWORD after = 0;
    ASSERT_EQ(NPlatform::UnacknowledgedBytes(client, &after), 0);
    EXPECT_EQ(after, waiting);
}

TEST_F(AsyncSocket, AnAbortedConnectionSendsNothingItStillHeld) {
    SOCKET client = INVALID_SOCKET, server = INVALID_SOCKET;
    ASSERT_NO_FATAL_FAILURE(MakePair(&client, &server));
    ASSERT_EQ(NPlatform::SetSendBufferSize(client, 4096), 0);
    const unsigned long long written = SendUntilFull(client, 'y', 50);
    // On a busy machine the kernel may still be moving bytes into the peer's buffer after the
    // last send: the count is taken once two readings agree.
    DWORD held = 0;
    bool first = true;
    for (const NHangLimit::CDeadline deadline; !deadline.Passed(); first = false) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        DWORD now = 0;
        ASSERT_EQ(NPlatform::UnacknowledgedBytes(client, &now), 0);
        if (!first && now == held)
            break;
        held = now;
    }
    ASSERT_GT(held, 0u);
    m_sockets.Forget(client);
    ASSERT_EQ(NPlatform::AbortSocket(client), 0);

    // The server reads all it can: never the bytes the client still held.
    unsigned long long received = 0;
    std::vector<char> chunk(4096);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int turn = 0; turn < 100; ++turn) {
        const int n = NPlatform::RecvSocket(server, chunk.data(), static_cast<int>(chunk.size()));
        if (n > 0)
            received += static_cast<unsigned long long>(n);
        else if (n == 0 || NPlatform::WSAGetLastError() != WSAEWOULDBLOCK)
            break;
    }
    EXPECT_EQ(received, written - held);
}

struct SParseCase {
    const char* text;
    bool valid;
    DWORD address;
};

class ParseIPv4 : public testing::TestWithParam<SParseCase> {};

TEST_P(ParseIPv4, AcceptsOnlyFourDottedBytes) {
    const SParseCase& c = GetParam();
    DWORD address = 0x12345678;
    EXPECT_EQ(NPlatform::ParseIPv4(c.text, &address), c.valid) << (c.text ? c.text : "(null)");
    if (c.valid) {
        EXPECT_EQ(address, c.address);
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ParseIPv4,
                         testing::Values(SParseCase{"127.0.0.1", true, 0x7F000001},
                                         SParseCase{"0.0.0.0", true, 0},
                                         SParseCase{"255.255.255.255", true, 0xFFFFFFFF},
                                         SParseCase{"192.168.1.20", true, 0xC0A80114},
                                         SParseCase{"256.1.1.1", false, 0}, SParseCase{"1.2.3", false, 0},
                                         SParseCase{"1.2.3.4.5", false, 0}, SParseCase{"1.2.3.4 ", false, 0},
                                         SParseCase{"1..3.4", false, 0}, SParseCase{"a.b.c.d", false, 0},
                                         SParseCase{"1234.1.1.1", false, 0}, SParseCase{"", false, 0},
                                         SParseCase{nullptr, false, 0}));

TEST(SocketErrors, TextsComeFromTheSystem) {
    EXPECT_NE(NPlatform::SocketErrorText(WSAECONNREFUSED).find("refused"), std::string::npos);
    EXPECT_EQ(NPlatform::FormatIPv4(0x7F000001), "127.0.0.1");
    EXPECT_EQ(WSAGETSELECTEVENT(WSAMAKESELECTREPLY(FD_CONNECT, WSAECONNREFUSED)), FD_CONNECT);
    EXPECT_EQ(WSAGETSELECTERROR(WSAMAKESELECTREPLY(FD_CONNECT, WSAECONNREFUSED)), WSAECONNREFUSED);
}

} // namespace
