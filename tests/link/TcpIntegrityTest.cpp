// The message layer over the media the program really uses, with the connection cut and made
// again at random points: the network medium without CRC (frames), and the per-channel streams.
// Every message is delivered once and in order, or reported not delivered; none is reported
// sent and then missing, not even one written to the socket after the unit closed and before
// the program noticed. Cuts come from the unit's side after it has taken in what had arrived,
// as a relay that drops the connection would leave it; the program notices each cut, reports
// what the unit's TCP never acknowledged, and connects again.
#include "LoopbackUnit.h"
#include "StreamServer.h"
#include "TransportTestSupport.h"

#include "link/CommDataLink.h"
#include "link/CommMonitor.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommPhysicalTCPNotify.h"
#include "link/CommTransport.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <list>
#include <map>
#include <random>
#include <set>

using namespace NTransportTest;

namespace {

constexpr UINT kChannel = 3;
constexpr DWORD kMessages = 10'000;

Bytes MessageBody(unsigned seed, DWORD number) {
    std::mt19937 random(seed * 1000003u + number);
    // Mostly short, some of several segments.
    const size_t size = random() % 8 == 0 ? 1025 + random() % 3000 : random() % 600;
    Bytes body(4 + size);
    for (int i = 0; i < 4; ++i)
        body[i] = static_cast<BYTE>(number >> (8 * i));
    for (size_t i = 4; i < body.size(); ++i)
        body[i] = static_cast<BYTE>(random());
    return body;
}

DWORD NumberOf(const Bytes& body) {
    return body.size() < 4 ? 0xFFFFFFFF
                           : static_cast<DWORD>(body[0] | (body[1] << 8) | (body[2] << 16) | (body[3] << 24));
}

// The program's sender: keeps every body until the transport names it sent or dropped.
class CSender : public CCommTransport {
public:
    CSender(CCommDataLink* link, unsigned seed) : CCommTransport(link, kChannel, true), m_seed(seed) {}

    bool SendNext() {
        if (next == kMessages || IsQueueFull() || GetStreamPendingCount() >= 64)
            return false;
        m_bodies[next] = MessageBody(m_seed, next);
        const Bytes& body = m_bodies[next];
        ++next;
        SendMessage(static_cast<BYTE>(next), body.data(), static_cast<UINT>(body.size()));
        return true;
    }
    void OnMessageSent(BYTE, const BYTE* data, UINT) override { Done(data, sent); }
    void OnMessageDropped(BYTE, const BYTE* data, UINT) override { Done(data, dropped); }

    DWORD next = 0;
    std::vector<DWORD> sent, dropped;

private:
    void Done(const BYTE* data, std::vector<DWORD>& into) {
        for (auto it = m_bodies.begin(); it != m_bodies.end(); ++it) {
            if (it->second.data() == data) {
                into.push_back(it->first);
                m_bodies.erase(it);
                return;
            }
        }
        ADD_FAILURE() << "a body was named that is not waiting";
    }

    unsigned m_seed;
    std::map<DWORD, Bytes> m_bodies;
};

// The unit's receiver in frames.
class CReceiver : public CCommTransport {
public:
    explicit CReceiver(CCommDataLink* link) : CCommTransport(link, kChannel, false) {}
    BYTE* GetReceiveBuffer(BYTE, UINT length) override {
        m_inbox.assign(length, 0);
        return m_inbox.data();
    }
    void OnMessage(BYTE, BYTE* buffer, UINT length) override {
        received.emplace_back(buffer, buffer + length);
    }
    std::vector<Bytes> received;

private:
    Bytes m_inbox;
};

class TcpIntegrityTest : public testing::TestWithParam<std::tuple<bool, unsigned>> {
protected:
    TcpIntegrityTest() : m_ports(Streams()) {
        m_previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(m_ports.Base());
        m_unit.SetLocal(true);
        PointAtUnit(m_tcp, m_unit);
        m_startup.Bind(m_link);
    }
    ~TcpIntegrityTest() override { CCommTransport::SetStreamBasePort(m_previousBase); }

    bool Streams() const { return std::get<0>(GetParam()); }
    unsigned Seed() const { return std::get<1>(GetParam()); }

    void Turn() {
        m_clock.Advance(100);
        NPlatform::RunDueTimers();
        for (int i = 0; i < 3; ++i)
            NPlatform::WaitForEvents(0);
    }

    // What the unit took in, as message numbers, cut into messages afresh on every connection.
    std::vector<DWORD> Received() {
        if (!Streams()) {
            std::vector<DWORD> numbers;
            for (const Bytes& body : m_receiver.received)
                numbers.push_back(NumberOf(body));
            return numbers;
        }
        return m_streamNumbers;
    }

    void TakeStream() {
        CStreamServer& server = m_ports[kChannel];
        if (server.Connections() != m_streamConnection) {
            m_streamConnection = server.Connections();
            m_streamTaken = 0;
        }
        const Bytes& bytes = server.received;
        while (bytes.size() - m_streamTaken >= 5) {
            const BYTE* at = bytes.data() + m_streamTaken;
            const UINT length = at[1] | (at[2] << 8) | (at[3] << 16) | (static_cast<UINT>(at[4]) << 24);
            if (bytes.size() - m_streamTaken < 5 + static_cast<size_t>(length))
                return;
            m_streamNumbers.push_back(NumberOf(Bytes(at + 5, at + 5 + length)));
            m_streamTaken += 5 + length;
        }
    }

    // The unit first takes in everything the program's socket has taken, so that what is cut
    // is only what the program had not yet written.
    void Cut() {
        if (Streams()) {
            CTCPTermFE* stream = m_sender->GetStream();
            if (!stream->IsConnected() || !m_ports[kChannel].IsConnected())
                return;
            TakeStream();
            ASSERT_TRUE(m_ports[kChannel].ReadUntilAndClose(stream->GetWrittenOnConnection()));
            TakeStream();
        } else {
            if (!m_unit.IsConnected() || m_tcp.GetState() != CCommPhysicalTCP::STATE_CONNECTED)
                return;
            ASSERT_TRUE(m_unit.ReadUntil(m_tcp.GetWrittenOnConnection()));
            m_unit.DrainAndClose();
        }
        ++m_cuts;
    }

    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CUnitPorts m_ports;
    WORD m_previousBase = 0;
    CLoopbackUnit m_unit;
    CCommDataLink m_unitLink{&m_unit};
    CReceiver m_receiver{&m_unitLink};
    CLoopbackStartup m_startup;
    CCommPhysicalTCP m_tcp{&m_startup};
    CCommDataLink m_link{&m_tcp};
    CSender* m_sender = nullptr;
    int m_cuts = 0;
    int m_streamConnection = 0;
    size_t m_streamTaken = 0;
    std::vector<DWORD> m_streamNumbers;
};

} // namespace

TEST_P(TcpIntegrityTest, EveryMessageIsDeliveredOnceInOrderOrReportedNotDelivered) {
    ASSERT_TRUE(m_ports.IsReady());
    CSender sender(&m_link, Seed());
    m_sender = &sender;
    m_tcp.Start();
    std::mt19937 random(Seed());
    std::uniform_int_distribution<int> gap(20, 250);
    int untilCut = gap(random);
    for (int turn = 0; turn < 200'000; ++turn) {
        const bool finished =
            sender.next == kMessages && sender.sent.size() + sender.dropped.size() == kMessages;
        if (finished)
            break;
        for (int i = 0; i < 8 && sender.SendNext(); ++i) {
        }
        Turn();
        if (Streams())
            TakeStream();
        if (--untilCut == 0) {
            ASSERT_NO_FATAL_FAILURE(Cut());
            untilCut = gap(random);
        }
    }
    for (int i = 0; i < 20; ++i)
        Turn();
    if (Streams())
        TakeStream();

    ASSERT_EQ(sender.next, kMessages);
    ASSERT_EQ(sender.sent.size() + sender.dropped.size(), kMessages) << "every message is accounted for";
    EXPECT_GT(m_cuts, 3);
    EXPECT_GT(sender.sent.size(), kMessages / 2);

    const std::vector<DWORD> received = Received();
    for (size_t i = 1; i < received.size(); ++i)
        ASSERT_LT(received[i - 1], received[i]) << "once and in order";
    const std::set<DWORD> arrived(received.begin(), received.end());
    for (DWORD number : sender.sent)
        ASSERT_TRUE(arrived.count(number)) << "message " << number << " was reported sent and never arrived";
    for (DWORD number : sender.dropped)
        ASSERT_FALSE(arrived.count(number)) << "message " << number << " was reported dropped and arrived";
}

INSTANTIATE_TEST_SUITE_P(Media, TcpIntegrityTest,
                         testing::Combine(testing::Values(false, true), testing::Values(1u, 29u, 4242u)),
                         [](const testing::TestParamInfo<std::tuple<bool, unsigned>>& info) {
                             return std::string(std::get<0>(info.param) ? "Streams" : "Frames") + "Seed" +
                                    std::to_string(std::get<1>(info.param));
                         });
