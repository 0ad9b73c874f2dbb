#pragma once
// A simulated unit behind the program's own data link, over the in-process pair, on the fake
// clock: program-side channels record what the unit answers, with readers of a script end's
// status and recorded blocks. And a builder for the record scripts the unit runs, the loggers the
// tests attach to the program's channels, and the turning of the fake clock.
#include "TransportTestSupport.h"

#include "link/CommDataLink.h"
#include "link/CommManual.h"
#include "link/CommOperation.h"
#include "link/RecordBytes.h"
#include "link/ScrCommTransport.h"
#include "link/ScrRecBlockSet.h"
#include "link/sim/DemoPhysicalT300.h"
#include "link/sim/SimulateOper.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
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

// The time stamps and values of the block's records, whose header is read already.
inline void ReadBlockRecords(const BYTE* bytes, SBlock& block) {
    for (UINT n = 0; n < block.header.records; ++n) {
        const BYTE* record = ScrRecBlockRecordAt(bytes, block.header.channels, n);
        block.times.push_back(NScrRecBlock::RecordTime(record));
        std::vector<float> values;
        for (UINT v = 0; v < block.header.channels; ++v)
            values.push_back(NScrRecBlock::RecordValue(record, v));
        block.records.push_back(values);
    }
}

// Time passes on the fake clock in the steps of the thread timer: each step runs the due timers,
// then lets the loop work (the posted messages, or with sockets their events).
inline void TurnClock(
    NPlatform::CFakeClock& clock, DWORD ms,
    const std::function<void()>& work = [] { NPlatform::PumpMessages(); }) {
    for (DWORD passed = 0; passed < ms; passed += 100) {
        clock.Advance(100);
        NPlatform::RunDueTimers();
        work();
    }
}
// Whether done came true within the limit.
inline bool TurnClockUntil(
    NPlatform::CFakeClock& clock, const std::function<bool()>& done, DWORD limitMs,
    const std::function<void()>& work = [] { NPlatform::PumpMessages(); }) {
    for (DWORD passed = 0; passed < limitMs && !done(); passed += 100)
        TurnClock(clock, 100, work);
    return done();
}

// The run states a script end's status reports.
class CRunStateLog : public CScrStateNotify {
public:
    using CScrStateNotify::CScrStateNotify;
    void OnRunState(std::int8_t state) override { states.push_back(state); }
    std::vector<int> states;
};

// The record counts of a script end's first two arrays and the last recorded block it was sent
// (empty when the block was refused).
class CRecordedBlockLog : public CScrDataNotify {
public:
    using CScrDataNotify::CScrDataNotify;
    void OnArrayStatus(UINT array, WORD, WORD, WORD records) override {
        if (array < counts.size())
            counts[array] = records;
    }
    void OnRecordedBlock(const SScrBlockView* view) override {
        ++blocks;
        block.assign(view->block, view->block + view->length);
    }
    std::array<WORD, 2> counts{};
    int blocks = 0;
    Bytes block;
};

// The low-pressure side's states and the pressures its generate steps aim at.
class CLPOperationLog : public CCommOperationNotify {
public:
    void OnLPState(UINT code) override { states.push_back(code); }
    void OnLPStep(const BYTE* step) override {
        if (NOperationRecord::StepKind(step) == CSimulateOper::kStepLPGenerate)
            pressures.push_back(NOperationRecord::StepParameter(step, 0));
    }
    std::vector<UINT> states;
    std::vector<float> pressures;
};

// Valve 2's state and the gauge's pressure from manual control's status records.
class CValveLog : public CManualSnk {
public:
    void OnManualStatusPart1(const BYTE* part) override {
        valve2 = NRecordBytes::Load<std::int32_t>(part + 20);
        pressure = NRecordBytes::Load<float>(part);
    }
    void OnManualStatusDone() override { ++records; }
    std::int32_t valve2 = -1;
    float pressure = 0.0f;
    int records = 0;
};

// The program's low-pressure script channel (4) with its run-state and block loggers registered,
// and the operation channel with its low-pressure logger attached.
struct SLPAnalysisChannels {
    explicit SLPAnalysisChannels(CCommDataLink& link) : lp(&link, 4), run(&lp), data(&lp), operation(&link) {
        run.Register();
        data.Register();
        operationLog.Attach(&operation);
    }
    CScrCommTransport lp;
    CRunStateLog run;
    CRecordedBlockLog data;
    CCommOperation operation;
    CLPOperationLog operationLog;
};

// The low-pressure table of a run through the pressures, one generate step each.
inline Bytes LPPressureTable(const std::vector<float>& pressures) {
    Bytes table(CSimulateOper::kLPTableSize, 0);
    NRecordBytes::Store<float>(table.data() + 8, -4.0f);
    NRecordBytes::Store<DWORD>(table.data() + 76, static_cast<DWORD>(pressures.size()));
    for (std::size_t k = 0; k < pressures.size(); ++k)
        NRecordBytes::Store<float>(table.data() + 80 + 8 * k, pressures[k]);
    NRecordBytes::Store<float>(table.data() + 16, 1.0f);
    NRecordBytes::Store<float>(table.data() + 20, 1.0f);
    return table;
}

// The analysis script that runs the low-pressure table on port 0 and records as it goes.
inline CScript LPAnalysisScript(const Bytes& table) {
    CScript script;
    script.Words(0x7FF0, 0)
        .Words(0x7FF8, 2)
        .Words(0x7FF9, 0, 4)
        .Words(0x7FF9, 1, 1)
        .Int(27, 7)
        .Add(29, table)
        .Add(0x7FF4)
        .Add(18);
    return script;
}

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
        TurnClock(m_clock, ms, [this] { Settle(); });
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
        ReadBlockRecords(answer->body.data(), block);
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
