/*
 * Puts a run monitor between two recorders, so a test can feed it from one side and read its
 * behaviour on both. What CRunMonitorRig sends from the unit's end crosses a link pair to the
 * transport; the monitor reacts by calling CHooks and by sending requests, which gather at the
 * unit's end. The slots object is shared by the monitor and the hooks, so a port state written
 * through the hooks is what the monitor reads back. The sending helpers settle the link before
 * they return, so a test can check results straight after the call. Clock time moves through
 * Advance, which also runs the timers.
 */
#pragma once
// A run monitor on a real script channel whose far end is a scripted unit: the test sends the
// unit's status, log records and recorded blocks, and reads what the program asked for. Time is
// the fake clock. The run state is a recorder of the monitor's calls.
#include "tests/link/ChannelTestSupport.h"

#include "core/data/ByteStream.h"
#include "link/RecordBytes.h"
#include "link/ScrCommTransport.h"
#include "link/ScrRecBlockSet.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/monitor/ScrAnlMonSlots.h"
#include "scripts/record/ScrScriptT410.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace NRunMonitorTest {

using NChannelTest::Bytes;

// The station's samples: which slots hold one, and their state words.
class CSlots : public IScrAnlMonSlots {
public:
    // The words are sized from has because the parameter has already been moved from. This relies
    // on has being declared before words, since members are initialised in declaration order.
    explicit CSlots(std::vector<bool> present) : has(std::move(present)), words(has.size(), 0) {}
    UINT GetSlotCount() const override { return static_cast<UINT>(has.size()); }
    // An index past the end reads as an empty slot: with {true, true}, slot 2 gives false.
    bool HasSample(UINT slot) const override { return slot < has.size() && has[slot]; }
    WORD GetSampleState(UINT slot) const override { return slot < words.size() ? words[slot] : 0; }

    std::vector<bool> has;
    // Zero marks a port that is not running. CHooks writes 1 at the start of a run and switches
    // between 2 and 1 as it is held and resumed.
    std::vector<WORD> words;
};

// One call of OnDataBlock. records is the block's total from its header and first the index of the
// first new point, so records 10 with first 4 means six points were added.
struct SDelivered {
    WORD array = 0;
    WORD number = 0;
    WORD records = 0;
    UINT first = 0;
};

// A gap the monitor reported: count blocks of the array from block first on. The defaulted
// comparison lets a test match a whole list of gaps at once.
struct SSkipped {
    UINT array = 0;
    WORD first = 0;
    WORD count = 0;
    bool operator==(const SSkipped&) const = default;
};

// The run state as the monitor sees it: every call is noted.
class CHooks : public IAnalysisRunHooks {
public:
    explicit CHooks(CSlots& slots) : m_slots(slots) {}

    CStr GetPromptTitle() override { return CStr(u"Run"); }
    // The remainder keeps the index to one digit, so index 12 gives "Prompt 2".
    CStr GetPromptText(UINT /*flags*/, WORD textIndex) override {
        return CStr(u"Prompt " + std::u16string(1, static_cast<char16_t>(u'0' + textIndex % 10)));
    }
    // A script given by the test wins over refuseScript. With neither, the script holds just its
    // start, and with refuseScript it carries an error, which is how a test makes the build fail.
    void BuildRunScript(CScrScriptT410& script) override {
        Note("Build");
        if (build)
            build(script);
        else if (refuseScript)
            script.SetError();
        else
            script.AddScriptStart();
    }
    WORD GetScriptId() override { return 0; }
    // The note comes before the port states change; empty slots keep the word they had.
    void OnRunStarted() override {
        Note("Started");
        for (UINT slot = 0; slot < m_slots.GetSlotCount(); ++slot) {
            if (m_slots.HasSample(slot))
                SetPortState(slot, 1);
        }
    }
    void AfterDownload() override { Note("AfterDownload"); }
    // Expects a readable header and at least one new point, then appends the points from first on.
    // A block delivered twice as it grows therefore adds no point twice, as long as first is
    // right.
    bool OnDataBlock(const BYTE* block, UINT length, UINT first) override {
        NScrRecBlock::SHeader header;
        EXPECT_TRUE(NScrRecBlock::ReadHeader(block, length, header));
        EXPECT_LT(first, header.records);
        blocks.push_back({header.array, header.number, header.records, first});
        for (UINT n = first; n < header.records; ++n) {
            const BYTE* record = ScrRecBlockRecordAt(block, header.channels, n);
            std::vector<float> values;
            // Only the channel values are kept; the record's time is not.
            for (UINT v = 0; v < header.channels; ++v)
                values.push_back(NScrRecBlock::RecordValue(record, v));
            points[header.array].push_back(values);
        }
        Note("Block");
        return true;
    }
    void AttachSampleLogs() override { Note("Attach"); }
    void DetachSampleLogs() override { Note("Detach"); }
    // to_string takes the state as an int, so a state of 3 is noted as "Ended 3" and not as a
    // character.
    void OnRunEnded(std::int8_t lastRunState) override { Note("Ended " + std::to_string(lastRunState)); }
    void OnRunFinished() override { Note("Finished"); }
    // Ports whose word is zero are passed over, so holding a run does not make an idle port look
    // started.
    void SetHeld(bool held) override {
        Note(held ? "Held" : "Resumed");
        for (UINT slot = 0; slot < m_slots.GetSlotCount(); ++slot) {
            if (m_slots.HasSample(slot) && m_slots.words[slot] != 0)
                m_slots.words[slot] = held ? 2 : 1;
        }
    }
    // Counted apart from calls, so saves do not appear in the recorded order of the other hooks.
    void SaveSamples() override { ++saves; }
    void SetPortState(UINT slot, WORD word) override {
        if (slot < m_slots.words.size())
            m_slots.words[slot] = word;
    }
    void OnBlocksSkipped(UINT array, WORD firstBlock, WORD count) override {
        skipped.push_back({array, firstBlock, count});
    }

    // Matches the whole text: an end of run must be asked for with its state, as in "Ended 3".
    int Count(const std::string& call) const {
        int n = 0;
        for (const std::string& c : calls)
            n += c == call ? 1 : 0;
        return n;
    }

    std::vector<std::string> calls;
    std::vector<SDelivered> blocks;
    // Indexed by the array number in the block header; each entry is one point with a value per
    // channel, gathered across blocks.
    std::vector<std::vector<float>> points[NScrRecBlock::kMaxArrays];
    std::vector<SSkipped> skipped;
    int saves = 0;
    bool refuseScript = false;
    // The script to run, when the test gives one.
    std::function<void(CScrScriptT410&)> build;

private:
    void Note(std::string call) { calls.push_back(std::move(call)); }
    CSlots& m_slots;
};

// Every message the program shows the operator while it lives (the log lines too).
class CUserMessages : public IUserMessageService {
public:
    // Installing returns the service that was there, and the destructor puts it back. Nested
    // recorders must therefore end in reverse order, and a copy, which would restore a second
    // time, is ruled out.
    CUserMessages() : m_previous(InstallUserMessageService(this)) {}
    ~CUserMessages() override { InstallUserMessageService(m_previous); }
    CUserMessages(const CUserMessages&) = delete;
    CUserMessages& operator=(const CUserMessages&) = delete;

    // Log lines are answered but not kept. For the rest, shown and kinds grow together, so the
    // same index in both means the same message.
    int Show(int kind, const CStr& text, HWND, DWORD) override {
        if (kind == UMK_LOG)
            return 0;
        shown.emplace_back(text.GetNarrow());
        kinds.push_back(kind);
        return 0;
    }

    std::vector<std::string> shown;
    // The kind of each message shown.
    std::vector<int> kinds;

private:
    IUserMessageService* m_previous;
};

// The part of a status that describes one array; SendStatus writes the three words at offsets 0, 2
// and 4 of the entry.
struct SArrayEntry {
    WORD oldest = 0;
    WORD current = 0;
    WORD points = 0;
};

// A recorded block as the unit sends it: `records` points of `channels` values, value v of point n
// being 100 n + v plus the block number times 1000.
inline Bytes MakeBlock(WORD array, WORD channels, WORD number, WORD records, bool full) {
    Bytes block(NScrRecBlock::UsedSize(records, channels), 0);
    NScrRecBlock::SHeader header;
    header.array = array;
    header.channels = channels;
    header.full = full ? 1 : 0;
    header.number = number;
    header.records = records;
    NScrRecBlock::WriteHeader(block.data(), header);
    for (UINT n = 0; n < records; ++n) {
        BYTE* record = ScrRecBlockRecordAt(block.data(), channels, n);
        // The record opens with its time in four bytes, 1000 apart from one point to the next, and
        // the values follow it.
        NRecordBytes::Store<DWORD>(record, 1000 * n);
        // Block 2, point 3, value 1 becomes 2301, stored 8 bytes into the record. Values tell
        // blocks apart only up to ten points: point 10 of block 2 equals point 0 of block 3.
        for (UINT v = 0; v < channels; ++v)
            NRecordBytes::Store<float>(record + 4 + 4 * v, static_cast<float>(1000 * number + 100 * n + v));
    }
    return block;
}

class CRunMonitorRig : public testing::Test {
protected:
    explicit CRunMonitorRig(std::vector<bool> slots = {true, true})
        : m_slots(std::make_shared<CSlots>(slots)) {
        // Both ends take the same channel number and exist before the pair connects. The monitor
        // is made last because it needs the transport, the hooks and the slots.
        m_channel = std::make_unique<CScrCommTransport>(&m_pair.link, kChannel);
        m_unit = std::make_unique<NChannelTest::CUnitEnd>(&m_pair.UnitLink(), kChannel);
        m_pair.Connect();
        m_hooks = std::make_unique<CHooks>(*m_slots);
        MakeMonitor();
    }
    // The monitor goes first, and what it left on the link is handled while the transport, the
    // unit's end and the hooks are still alive.
    ~CRunMonitorRig() override {
        m_mon.reset();
        Settle();
    }

    // The old monitor is destroyed before the new one is built; assigning alone would leave two on
    // the channel for a moment. The hooks keep their records, so a test can compare before and
    // after a restart.
    void MakeMonitor() {
        m_mon.reset();
        m_mon = std::make_unique<CScrAnlMon>(*m_hooks, m_channel.get(), nullptr, m_slots);
    }

    static void Settle() { NChannelTest::CLinkPair::Settle(); }

    // Time passes in the thread timer's steps.
    void Advance(DWORD ms) {
        // Time is rounded up to whole steps: Advance(250) passes 300 ms. Settling inside the loop
        // lets an answer arrive before the next timers run.
        for (DWORD passed = 0; passed < ms; passed += 100) {
            m_clock.Advance(100);
            NPlatform::RunDueTimers();
            Settle();
        }
    }

    void SendStatus(std::int8_t runState, const std::vector<SArrayEntry>& arrays = {}, WORD firstLog = 0,
                    WORD endLog = 0, bool held = false) {
        using namespace NScrStatus;
        // The fixed part comes first and the array entries follow it, so entry 2 starts at kSize +
        // 2 * kEntrySize. Fields not set below stay zero, the prompt flags among them, so a new
        // status withdraws earlier prompts.
        Bytes s(kSize + kEntrySize * arrays.size(), 0);
        s[kRunState] = static_cast<BYTE>(runState);
        s[kHeld] = held ? 1 : 0;
        NRecordBytes::Store<WORD>(s.data() + kFirstRecord, firstLog);
        NRecordBytes::Store<WORD>(s.data() + kEndRecord, endLog);
        NRecordBytes::Store<WORD>(s.data() + kArrayCount, static_cast<WORD>(arrays.size()));
        for (std::size_t i = 0; i < arrays.size(); ++i) {
            BYTE* entry = s.data() + kSize + kEntrySize * i;
            NRecordBytes::Store<WORD>(entry, arrays[i].oldest);
            NRecordBytes::Store<WORD>(entry + 2, arrays[i].current);
            NRecordBytes::Store<WORD>(entry + 4, arrays[i].points);
        }
        // Kept so that SendPrompts can change the prompts without disturbing the run state and the
        // arrays.
        m_lastStatus = s;
        m_unit->Send(kStatus, s);
        Settle();
    }
    // The last status with the prompt fields set.
    void SendPrompts(bool wait, WORD textIndex, bool value, WORD valueIndex) {
        using namespace NScrStatus;
        // Before any status has been sent, the prompts go out on a blank one with run state 0 and
        // no arrays.
        Bytes s = m_lastStatus.empty() ? Bytes(kSize, 0) : m_lastStatus;
        s[kWaitFlag] = wait ? 1 : 0;
        NRecordBytes::Store<WORD>(s.data() + kWaitValue, textIndex);
        s[kValueFlag] = value ? 1 : 0;
        NRecordBytes::Store<WORD>(s.data() + kValueValue, valueIndex);
        m_lastStatus = s;
        m_unit->Send(kStatus, s);
        Settle();
    }

    // Takes raw bytes, so a test can also send a block that MakeBlock would not build.
    void Answer(const Bytes& block) {
        m_unit->Send(CScrCommTransport::kRecordedBlock, block);
        Settle();
    }
    void AnswerBlock(WORD array, WORD channels, WORD number, WORD records, bool full) {
        Answer(MakeBlock(array, channels, number, records, full));
    }
    // Log records with these numbers, as the answer to the log reader's request.
    void SendLogRecords(const std::vector<WORD>& numbers) {
        Bytes body;
        for (const WORD number : numbers) {
            const std::size_t at = body.size();
            // A record is 8 bytes: its length, its number, then zeros. Numbers {5, 6} give a body
            // of 16 bytes.
            body.resize(at + 8, 0);
            NRecordBytes::Store<WORD>(body.data() + at, 8);
            NRecordBytes::Store<WORD>(body.data() + at + 2, number);
        }
        // The request comes first, so that the records find a reader waiting when they arrive.
        m_channel->RequestRecords(0, &m_logReader);
        m_unit->Send(CScrCommTransport::kRecords, body);
        Settle();
    }

    // What the program sent the unit with this identifier, oldest first.
    std::vector<Bytes> Sent(BYTE id) const {
        std::vector<Bytes> found;
        for (const auto& message : m_unit->received) {
            if (message.id == id)
                found.push_back(message.body);
        }
        return found;
    }
    // The block requests as (array, block).
    std::vector<std::pair<WORD, WORD>> Requests() const {
        std::vector<std::pair<WORD, WORD>> requests;
        for (const Bytes& body : Sent(CScrCommTransport::kRequestBlock)) {
            // Bodies of another length are left out, so this list can be shorter than what Sent
            // returns for the same identifier.
            if (body.size() == 4)
                requests.emplace_back(NRecordBytes::Load<WORD>(body.data()),
                                      NRecordBytes::Load<WORD>(body.data() + 2));
        }
        return requests;
    }
    std::pair<WORD, WORD> LastRequest() const {
        const auto requests = Requests();
        // With no request made, both words are 0xFFFF, which cannot be mistaken for a request for
        // array 0, block 0.
        return requests.empty() ? std::pair<WORD, WORD>{0xFFFF, 0xFFFF} : requests.back();
    }
    std::size_t Aborts() const { return Sent(CScrCommTransport::kAbort).size(); }
    // Starts the counts of requests and aborts afresh; what the hooks recorded stays.
    void ClearSent() { m_unit->received.clear(); }

    static constexpr UINT kChannel = 4;
    static constexpr BYTE kStatus = CScrCommTransport::kStatus;

    // Declared first so that the clock is in place before the link and the monitor are made and
    // outlasts them.
    NPlatform::CFakeClock m_clock{10'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    NChannelTest::CLinkPair m_pair;
    std::unique_ptr<CScrCommTransport> m_channel;
    std::unique_ptr<NChannelTest::CUnitEnd> m_unit;
    std::shared_ptr<CSlots> m_slots;
    std::unique_ptr<CHooks> m_hooks;
    std::unique_ptr<CScrAnlMon> m_mon;
    // Stands in for the unit's log reader, the one sink of the channel's log records.
    CScrDataNotify m_logReader{nullptr};
    Bytes m_lastStatus;
};

} // namespace NRunMonitorTest
