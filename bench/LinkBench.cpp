// Throughput of the link: 100 MB of transport-sized segments (1-byte header piece and 1024 data
// bytes, the largest one frame carries) from the program's data link to the unit's, over the
// in-process pair of a simulated unit and over TCP on 127.0.0.1; and 100 MB of messages on a
// channel's own stream, as the program sends once the streams are connected (the network medium
// without CRC below, the channel's TCP stream carrying the messages).
#include "link/LoopbackUnit.h"
#include "link/StreamServer.h"

#include "link/CommDataLink.h"
#include "link/CommDataLinkChannel.h"
#include "link/CommPhysicalLocal.h"
#include "link/CommPhysicalTCP.h"
#include "link/CommTransport.h"
#include "platform/net/AsyncSocket.h"
#include "platform/runtime/MessageLoop.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <functional>

namespace {

constexpr std::uint64_t kTotalBytes = 100ull * 1024 * 1024;
constexpr UINT kSegmentData = 1024;
constexpr UINT kChannel = 4;

// Hands out the same segment over and over, as a transport with a long message would.
class CSourceChannel : public CCommDataLinkChannel {
public:
    CSourceChannel(CCommDataLink* link, std::uint64_t segments)
        : CCommDataLinkChannel(link, kChannel), m_left(segments) {
        m_data.fill(0x5A);
        Attach();
    }
    void OnLinkReset() override { m_left = 0; }
    void OnSegmentSent() override {}
    void OnReceive(const BYTE*, UINT) override {}
    bool HasDataToSend() override { return m_left > 0; }
    void GetNextSegment(const BYTE*& header, UINT& headerLength, const BYTE*& data,
                        UINT& dataLength) override {
        --m_left;
        header = &m_id;
        headerLength = 1;
        data = m_data.data();
        dataLength = kSegmentData;
    }

private:
    std::uint64_t m_left;
    BYTE m_id = 1;
    std::array<BYTE, kSegmentData> m_data{};
};

class CSinkChannel : public CCommDataLinkChannel {
public:
    explicit CSinkChannel(CCommDataLink* link) : CCommDataLinkChannel(link, kChannel) { Attach(); }
    void OnLinkReset() override {}
    void OnSegmentSent() override {}
    void OnReceive(const BYTE*, UINT length) override { received += length - 1; }
    bool HasDataToSend() override { return false; }
    void GetNextSegment(const BYTE*&, UINT& headerLength, const BYTE*&, UINT& dataLength) override {
        headerLength = dataLength = 0;
    }
    std::uint64_t received = 0;
};

void BM_DataLinkInProcess(benchmark::State& state) {
    const std::uint64_t segments = kTotalBytes / kSegmentData;
    for (auto _ : state) {
        CCommPhysicalLocal local;
        CCommDataLink program(&local);
        CSinkChannel sink(&local.GetPeerDataLink());
        CSourceChannel source(&program, segments);
        program.Pump();
        // Each delivery posts the next one, so an empty queue before the end is a stall.
        while (sink.received < kTotalBytes) {
            if (NPlatform::PumpMessages() && sink.received < kTotalBytes) {
                state.SkipWithError("the transfer stalled");
                return;
            }
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_DataLinkInProcess)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DataLinkLoopbackTcp(benchmark::State& state) {
    const std::uint64_t segments = kTotalBytes / kSegmentData;
    for (auto _ : state) {
        state.PauseTiming();
        CLoopbackUnit unit;
        CCommPhysicalTCP tcp(nullptr);
        PointAtUnit(tcp, unit);
        CCommDataLink program(&tcp);
        CCommDataLink unitLink(&unit);
        CSinkChannel sink(&unitLink);
        tcp.Connect(unit.Port(), "127.0.0.1");
        if (!WaitUntil(
                [&] { return unit.IsConnected() && tcp.GetState() == CCommPhysicalTCP::STATE_CONNECTED; })) {
            state.SkipWithError("no loopback connection");
            return;
        }
        state.ResumeTiming();

        CSourceChannel source(&program, segments);
        program.Pump();
        if (!WaitUntil([&] { return sink.received >= kTotalBytes; }, std::chrono::seconds(600))) {
            state.SkipWithError("the transfer stalled");
            return;
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_DataLinkLoopbackTcp)->Unit(benchmark::kMillisecond)->Iterations(1);

// Keeps up to a queue's worth of messages on the stream, all from one body.
class CStreamSender : public CCommTransport {
public:
    static constexpr UINT kBody = 16 * 1024;
    static constexpr UINT kInFlight = 64;

    CStreamSender(CCommDataLink* link, std::uint64_t messages)
        : CCommTransport(link, 3, true), m_left(messages) {
        m_body.fill(0x5A);
    }
    void Fill() {
        while (m_left > 0 && GetStreamPendingCount() < kInFlight && IsStreamModeNow()) {
            --m_left;
            SendMessage(1, m_body.data(), kBody);
        }
    }
    void OnMessageSent(BYTE, const BYTE*, UINT) override { ++sent; }
    void OnMessageDropped(BYTE, const BYTE*, UINT) override { ++dropped; }
    bool IsStreamModeNow() const { return GetDataLink() && GetDataLink()->IsStreamMode(); }

    std::uint64_t sent = 0, dropped = 0;

private:
    std::uint64_t m_left;
    std::array<BYTE, kBody> m_body{};
};

void BM_TransportStreamLoopbackTcp(benchmark::State& state) {
    const std::uint64_t messages = kTotalBytes / CStreamSender::kBody;
    const std::uint64_t wire = messages * (CStreamSender::kBody + CCommTransport::kStreamHeader);
    for (auto _ : state) {
        state.PauseTiming();
        NTransportTest::CUnitPorts ports;
        if (!ports.IsReady()) {
            state.SkipWithError("no free stream ports");
            return;
        }
        const WORD previousBase = CCommTransport::GetStreamBasePort();
        CCommTransport::SetStreamBasePort(ports.Base());
        CLoopbackUnit unit;
        CCommPhysicalTCP tcp(nullptr);
        PointAtUnit(tcp, unit);
        CCommDataLink program(&tcp);
        CStreamSender sender(&program, messages);
        CCommTransport::SetStreamBasePort(previousBase);
        std::uint64_t received = 0;
        // Counted and let go: the unit's side keeps nothing, so only the link is measured.
        ports[3].onReceive = [&](const BYTE*, int n) {
            received += static_cast<std::uint64_t>(n);
            ports[3].received.clear();
        };
        tcp.Connect(unit.Port(), "127.0.0.1");
        if (!WaitUntil([&] { return sender.IsStreamModeNow() && ports[3].IsConnected(); })) {
            state.SkipWithError("no stream connection");
            return;
        }
        state.ResumeTiming();

        sender.Fill();
        if (!WaitUntil(
                [&] {
                    sender.Fill();
                    return received >= wire;
                },
                std::chrono::seconds(600))) {
            state.SkipWithError("the transfer stalled");
            return;
        }
        // The unit may have every byte before the program has seen the last sends complete: the
        // sent notices are waited for, not taken at the moment the bytes arrived.
        WaitUntil([&] { return sender.sent + sender.dropped >= messages; });
        if (sender.dropped != 0 || sender.sent != messages)
            state.SkipWithError("messages were not all reported sent");
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kTotalBytes));
}
BENCHMARK(BM_TransportStreamLoopbackTcp)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
