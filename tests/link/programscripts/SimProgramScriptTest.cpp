// A simulated unit running a service-test script as the program builds it: the step list's own
// compiler writes the records (record start, a wait of 60 s, record end, a prompt, a stored
// point), the program's script channel downloads them, hears the unit's status, answers the
// prompt and fetches the recorded blocks. So the unit is shown to read exactly what the program
// writes.
#include "SimTestSupport.h"

#include "core/numeric/Random.h"
#include "link/ScrCommTransport.h"
#include "link/ScrRecBlockSet.h"
#include "link/sim/SimulateScr.h"
#include "scripts/compiler/ScrAnlScript.h"
#include "scripts/record/ScrDownload.h"
#include "scripts/record/ScrScriptT410.h"
#include "scripts/steps/ScrAnlRecordStart.h"
#include "scripts/steps/ScrAnlWaitStep.h"

#include <functional>
#include <tuple>

using namespace NSimTest;

namespace {

constexpr UINT kLPChannel = 4;
constexpr std::uint64_t kSeed = 11;

struct SPrompt {
    bool flag;
    BYTE kind;
    WORD text;
    bool operator==(const SPrompt& other) const {
        return std::tie(flag, kind, text) == std::tie(other.flag, other.kind, other.text);
    }
};

class CRunLog : public CRunStateLog {
public:
    using CRunStateLog::CRunStateLog;
    void OnWaitPrompt(bool flag, BYTE kind, WORD text) override { prompts.push_back({flag, kind, text}); }
    std::vector<SPrompt> prompts;
};

template <class TStep>
std::unique_ptr<TStep> Recording(const char16_t* name, std::initializer_list<int> variables) {
    auto step = std::make_unique<TStep>();
    step->GetData().SetName(CStr(name));
    for (const int variable : variables)
        step->GetData().Select(variable, true);
    return step;
}

class SimProgramScriptTest : public testing::Test {
protected:
    SimProgramScriptTest() {
        m_run.Register();
        m_data.Register();
    }

    void Advance(DWORD ms) { TurnClock(m_clock, ms); }
    bool AdvanceUntil(const std::function<bool()>& done, DWORD limitMs) {
        return TurnClockUntil(m_clock, done, limitMs);
    }
    // Appends a step and registers its recording, as the step-list editor does.
    void Append(std::unique_ptr<CScrAnlStep> step) {
        CScrAnlStep* raw = step.get();
        m_list.InsertAt(std::move(step), m_list.GetCount());
        raw->RegisterRecording(m_list.GetCollector());
    }
    void Download() {
        CScrScriptT410 script(CScrScriptBase::kRunScriptSize);
        m_list.BuildScript(script);
        ASSERT_EQ(ScrDownloadScript(script, m_channel, 0), EScrDownload::kSent);
        NPlatform::PumpMessages();
    }
    SBlock Fetch(WORD array, WORD number) {
        m_data.block.clear();
        SBlock block;
        if (!m_channel.RequestRecordedBlocks(array, number, &m_data) ||
            !AdvanceUntil([this] { return !m_data.block.empty(); }, 2000) ||
            !NScrRecBlock::ReadHeader(m_data.block.data(), static_cast<UINT>(m_data.block.size()),
                                      block.header)) {
            ADD_FAILURE() << "no block " << number << " of array " << array;
            return block;
        }
        ReadBlockRecords(m_data.block.data(), block);
        return block;
    }
    bool Ended() const { return !m_run.states.empty() && m_run.states.back() != 1; }
    bool HasScript() const { return m_demo.GetScriptEnd(kLPChannel).HasScript(); }

    NPlatform::CFakeClock m_clock{120'000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CDemoPhysicalT300 m_demo{8, kSeed};
    CCommDataLink m_link{&m_demo};
    CScrCommTransport m_channel{&m_link, kLPChannel};
    CRunLog m_run{&m_channel};
    CRecordedBlockLog m_data{&m_channel};
    CScrAnlScript m_list;
};

// The service test: "Continuous" records variables 0, 1 and 7 every second, a wait of 60 s, the
// record end, a prompt, and "Store" stores variables 1, 3 and 7.
void BuildServiceTest(const std::function<void(std::unique_ptr<CScrAnlStep>)>& append) {
    append(Recording<CScrAnlRecordStart>(u"Continuous", {0, 1, 7}));
    auto wait = std::make_unique<CScrAnlWaitStep>();
    wait->m_mode = CScrAnlWaitStep::kSeconds;
    wait->m_seconds = 60.0;
    append(std::move(wait));
    append(std::make_unique<CScrAnlRecordStop>());
    auto prompt = std::make_unique<CScrAnlWaitStep>();
    prompt->m_mode = CScrAnlWaitStep::kPrompt;
    prompt->m_prompt = u"Check the valves";
    append(std::move(prompt));
    append(Recording<CScrAnlStoreRecording>(u"Store", {1, 3, 7}));
}

} // namespace

TEST_F(SimProgramScriptTest, TheUnitRecordsWaitsPromptsAndStoresAsTheCompiledScriptSays) {
    BuildServiceTest([this](std::unique_ptr<CScrAnlStep> step) { Append(std::move(step)); });
    Download();
    // The compiled records, one a second from 0.5 s on: script start, step 0, the array count,
    // array 0's definition, the record start (4.5 s), step 1, the wait (6.5 s, 60 s long), step 2
    // (66.5 s), the record end (67.5 s), step 3, the prompt (69.5 s).
    ASSERT_TRUE(AdvanceUntil([this] { return !m_run.prompts.empty(); }, 80'000));
    const WORD text = m_run.prompts.back().text;
    EXPECT_EQ(m_run.prompts, (std::vector<SPrompt>{{true, 0, text}}));
    EXPECT_EQ(m_list.GetText(text), CStr(u"Check the valves")) << "the prompt's running text";
    // One record a second from 4.5 s to 67.5 s: 64 records, 63 of which fill the first block.
    EXPECT_EQ(m_data.counts[0], 1) << "the second block's";
    Advance(30'000);
    EXPECT_EQ(m_run.prompts.size(), 1u);
    EXPECT_FALSE(Ended()) << "the prompt holds the script";

    ASSERT_TRUE(m_channel.SendContinue());
    ASSERT_TRUE(AdvanceUntil([this] { return Ended(); }, 10'000));
    EXPECT_EQ(m_run.states.back(), 3);
    EXPECT_EQ(m_run.prompts.back(), (SPrompt{false, 0, 0})) << "the prompt went with the continue";
    EXPECT_EQ(m_data.counts[0], 1) << "the declarations of the store step kept array 0";
    EXPECT_EQ(m_data.counts[1], 1);

    CRandom random(kSeed);
    const auto temperature = [&random] {
        return static_cast<float>(20.0f + (random.NextUnit() - 0.5) * 0.2);
    };
    SBlock periodic = Fetch(0, 0);
    EXPECT_EQ(periodic.header.channels, 3);
    EXPECT_EQ(periodic.header.full, 1);
    const SBlock second = Fetch(0, 1);
    EXPECT_EQ(second.header.number, 1);
    periodic.times.insert(periodic.times.end(), second.times.begin(), second.times.end());
    periodic.records.insert(periodic.records.end(), second.records.begin(), second.records.end());
    ASSERT_EQ(periodic.records.size(), 64u);
    for (std::size_t k = 0; k < periodic.records.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(periodic.times[k], 4500 + 1000 * k);
        EXPECT_FLOAT_EQ(periodic.records[k][0], static_cast<float>(k));
        EXPECT_FLOAT_EQ(periodic.records[k][1], 14.7f);
        EXPECT_FLOAT_EQ(periodic.records[k][2], temperature());
    }
    const SBlock stored = Fetch(1, 0);
    ASSERT_EQ(stored.records.size(), 1u);
    EXPECT_FLOAT_EQ(stored.records[0][0], 14.7f);
    EXPECT_FLOAT_EQ(stored.records[0][1], 14.7f * 51710.0f);
    EXPECT_FLOAT_EQ(stored.records[0][2], temperature());
}

TEST_F(SimProgramScriptTest, AHoldFromTheProgramPausesTheRecordingAndAStopEndsTheWait) {
    BuildServiceTest([this](std::unique_ptr<CScrAnlStep> step) { Append(std::move(step)); });
    Download();
    Advance(10'000); // the record start at 4.5 s, the wait from 6.5 s
    ASSERT_TRUE(m_channel.SendHold());
    Advance(20'000);
    ASSERT_TRUE(m_channel.SendResume());
    Advance(5'000);
    ASSERT_TRUE(m_channel.SendStop());
    NPlatform::PumpMessages();
    EXPECT_EQ(m_run.states.back(), 4) << "reported stopped at once";
    ASSERT_TRUE(AdvanceUntil([this] { return !HasScript(); }, 1'000))
        << "the wait of 60 s does not keep the script";
    EXPECT_EQ(m_run.states.back(), 4);
    EXPECT_TRUE(m_run.prompts.empty()) << "the prompt after the wait never came";
    const SBlock periodic = Fetch(0, 0);
    std::vector<DWORD> times;
    for (DWORD t = 4500; t <= 9500; t += 1000)
        times.push_back(t);
    for (DWORD t = 30'500; t <= 35'500; t += 1000)
        times.push_back(t);
    EXPECT_EQ(periodic.times, times) << "none in the 20 s of the hold";
}
