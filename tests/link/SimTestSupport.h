#pragma once
// A simulated unit behind the program's own data link, over the in-process pair, on the fake
// clock: program-side channels record what the unit answers, with readers of a script end's
// status and recorded blocks. And a builder for the record scripts the unit runs.
#include "TransportTestSupport.h"

#include "link/CommDataLink.h"
#include "link/RecordBytes.h"
#include "link/ScrRecBlockSet.h"
#include "link/sim/DemoPhysicalT300.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace NSimTest {

using NTransportTest::Bytes;
using NTransportTest::SMessage;

template <class T> void Append(Bytes& bytes, T value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    NRecordBytes::Store<T>(bytes.data() + at, value);
}

template <class T> T Read(const Bytes& bytes, std::size_t offset) {
    EXPECT_LE(offset + sizeof(T), bytes.size());
    if (offset + sizeof(T) > bytes.size())
        return T{};
    return NRecordBytes::Load<T>(bytes.data() + offset);
}

// Records one after the other: i32 type, i32 payload length, payload.
class CScript {
public:
    CScript& Add(int type, const Bytes& payload = {}) {
        Append<std::int32_t>(m_bytes, type);
        Append<std::int32_t>(m_bytes, static_cast<std::int32_t>(payload.size()));
        m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    // A control record whose payload is two u16 words and four zero bytes.
    CScript& Words(int type, WORD a, WORD b = 0) {
        Bytes payload;
        Append<WORD>(payload, a);
        Append<WORD>(payload, b);
        Append<DWORD>(payload, 0);
        return Add(type, payload);
    }
    CScript& Int(int type, std::int32_t value) {
        Bytes payload;
        Append<std::int32_t>(payload, value);
        Append<std::int32_t>(payload, 0);
        return Add(type, payload);
    }
    // A record start (0x7FFA: u32 interval, u16 array, u16 count) or a stored point (0x7FFC:
    // u16 array, u16 count, u32 0), each followed by the variable ids and zeros to a multiple of 8.
    CScript& RecordStart(WORD array, DWORD intervalMs, const std::vector<WORD>& variables) {
        Bytes payload;
        Append<DWORD>(payload, intervalMs);
        Append<WORD>(payload, array);
        Append<WORD>(payload, static_cast<WORD>(variables.size()));
        return Add(0x7FFA, WithVariables(payload, variables));
    }
    CScript& Store(WORD array, const std::vector<WORD>& variables) {
        Bytes payload;
        Append<WORD>(payload, array);
        Append<WORD>(payload, static_cast<WORD>(variables.size()));
        Append<DWORD>(payload, 0);
        return Add(0x7FFC, WithVariables(payload, variables));
    }
    CScript& Double(int type, double value) {
        Bytes payload;
        Append<double>(payload, value);
        return Add(type, payload);
    }
    const Bytes& GetBytes() const { return m_bytes; }
    Bytes& GetBytes() { return m_bytes; }

private:
    static Bytes WithVariables(Bytes payload, const std::vector<WORD>& variables) {
        for (const WORD variable : variables)
            Append<WORD>(payload, variable);
        payload.resize((payload.size() + 7) / 8 * 8, 0);
        return payload;
    }

    Bytes m_bytes;
};

// A recorded block as message 13 carried it: each record's time stamp and values.
struct SBlock {
    NScrRecBlock::SHeader header;
    std::vector<DWORD> times;
    std::vector<std::vector<float>> records;
};

class CSimUnitTest : public testing::Test {
protected:
    static constexpr int kDefaultModel = 8;
    static constexpr std::uint64_t kSeed = 7;

    CSimUnitTest() { Make(kDefaultModel); }

    void Make(int modelCode, std::uint64_t seed = kSeed, const SSimUnitSettings& settings = {}) {
        for (auto& channel : m_channels)
            channel.reset();
        m_link.reset();
        m_demo.reset();
        m_demo = std::make_unique<CDemoPhysicalT300>(modelCode, seed, settings);
        m_link = std::make_unique<CCommDataLink>(m_demo.get());
        for (UINT channel = 0; channel < m_channels.size(); ++channel)
            m_channels[channel] =
                std::make_unique<NTransportTest::CRecordingTransport>(m_link.get(), channel);
        Settle();
    }

    void Send(UINT channel, BYTE id, const Bytes& body = {}) {
        m_bodies.push_back(body);
        const Bytes& kept = m_bodies.back();
        m_channels[channel]->SendMessage(id, kept.empty() ? nullptr : kept.data(),
                                         static_cast<UINT>(kept.size()));
        Settle();
    }
    void Settle() { NPlatform::PumpMessages(); }
    // Time passes in the steps of the thread timer.
    void Advance(DWORD ms) {
        for (DWORD passed = 0; passed < ms; passed += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            Settle();
        }
    }

    const std::vector<SMessage>& Messages(UINT channel) const { return m_channels[channel]->messages; }
    std::vector<SMessage> Messages(UINT channel, BYTE id) const {
        std::vector<SMessage> found;
        for (const SMessage& message : Messages(channel)) {
            if (message.id == id)
                found.push_back(message);
        }
        return found;
    }
    std::optional<SMessage> Last(UINT channel, BYTE id) const {
        const std::vector<SMessage> found = Messages(channel, id);
        if (found.empty())
            return std::nullopt;
        return found.back();
    }
    void Clear(UINT channel) { m_channels[channel]->messages.clear(); }

    CSimInstrument& Instrument() const { return m_demo->GetInstrument(); }

    // A script end's status, asked for now.
    Bytes Status(UINT channel) {
        Clear(channel);
        Send(channel, 0);
        const std::optional<SMessage> status = Last(channel, 11);
        EXPECT_TRUE(status);
        return status ? status->body : Bytes(28, 0);
    }
    int RunState(UINT channel) { return static_cast<std::int8_t>(Status(channel)[4]); }
    WORD Step(UINT channel) { return Read<WORD>(Status(channel), 6); }

    // One block of an array, fetched with message 2.
    SBlock Block(UINT channel, WORD array, WORD number) {
        Bytes request;
        Append<WORD>(request, array);
        Append<WORD>(request, number);
        Clear(channel);
        Send(channel, 2, request);
        SBlock block;
        const std::optional<SMessage> answer = Last(channel, 13);
        EXPECT_TRUE(answer);
        if (!answer || !NScrRecBlock::ReadHeader(answer->body.data(), static_cast<UINT>(answer->body.size()),
                                                 block.header)) {
            ADD_FAILURE() << "no readable block";
            return block;
        }
        for (UINT n = 0; n < block.header.records; ++n) {
            const BYTE* record = ScrRecBlockRecordAt(answer->body.data(), block.header.channels, n);
            block.times.push_back(NScrRecBlock::RecordTime(record));
            std::vector<float> values;
            for (UINT v = 0; v < block.header.channels; ++v)
                values.push_back(NScrRecBlock::RecordValue(record, v));
            block.records.push_back(values);
        }
        return block;
    }

    NPlatform::CFakeClock m_clock{50'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    std::unique_ptr<CDemoPhysicalT300> m_demo;
    std::unique_ptr<CCommDataLink> m_link;
    std::array<std::unique_ptr<NTransportTest::CRecordingTransport>, 6> m_channels;
    std::list<Bytes> m_bodies;
};

} // namespace NSimTest
