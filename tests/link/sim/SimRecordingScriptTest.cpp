// What a simulated unit does with the records of a service-test script: periodic recordings
// between a record start and its record end (or the end of the script), nested ones among them,
// waits of a given time, stored points of the recorded variables' values, and prompts that hold
// the script until the operator's continue; a hold pauses the recordings and the wait, a stop ends
// the wait. The script steps once a second, the first step 500 ms after the download, so every
// time below is counted from the download.
#include "SimTestSupport.h"

#include "core/numeric/Random.h"
#include "link/sim/MockPump.h"
#include "link/sim/SimInstrument.h"
#include "link/sim/SimulateScr.h"

using namespace NSimTest;

namespace {

// Downloads small service scripts to a simulated unit and checks when each record runs and what
// lands in the recorded arrays. Scripts are put together with CScript, sent over one of two
// channels, and run as the test advances the clock; the result is read back as data blocks, as
// status bytes, or directly from the script end. Expected times follow from counting records: the
// first at 500 ms, each next a second later unless a wait, a prompt or a hold comes between.
// Recordings run alongside the steps and keep their own period. Temperatures are predicted by
// drawing from a second generator with the unit's seed.
constexpr UINT kLP = 4, kHP = 5;
// Types of script records, placed in the script by the builder calls.
constexpr int kArrays = 0x7FF8, kDefine = 0x7FF9, kRecordEnd = 0x7FFB, kStepMarker = 0x7FFD;
constexpr int kServoTarget = 5, kWaitTime = 22, kWaitPrompt = 23;
// Commands sent to a running script, unlike the record types above. Download uses 3 and the abort
// below uses 10 in the same way.
constexpr BYTE kContinue = 4, kHold = 7, kResume = 8, kStop = 9;

// The mercury temperature of the simulated unit: 20 °C and the noise of the seeded generator,
// one draw per reading.
std::vector<float> Temperatures(std::uint64_t seed, std::size_t count) {
    CRandom random(seed);
    std::vector<float> values;
    for (std::size_t i = 0; i < count; ++i)
        values.push_back(static_cast<float>(20.0f + (random.NextUnit() - 0.5) * 0.2));
    return values;
}

CScript Prompt(std::int32_t text) {
    Bytes payload;
    // The text number is the second word of the payload. It comes back in the status at offset 14
    // while the prompt is shown.
    Append<std::int32_t>(payload, 0);
    Append<std::int32_t>(payload, text);
    return CScript().Add(kWaitPrompt, payload);
}

CScript& Then(CScript& script, const CScript& more) {
    // Appends the raw bytes of the other script and returns the first one, so records chained
    // after the call go behind the added ones.
    script.GetBytes().insert(script.GetBytes().end(), more.GetBytes().begin(), more.GetBytes().end());
    return script;
}

// Record start of variables 0, 1 and 7 every second into array 0, a wait of 60 s, the record
// end, and a stored point of variables 1, 3 and 7 into array 1.
CScript ServiceScript() {
    CScript script;
    // The arrays are announced and given their widths before anything records into them. These
    // three records also take the steps at 0.5, 1.5 and 2.5 s, which is why the record start falls
    // on 3.5 s; another record in front moves every later time by a second.
    script.Words(kArrays, 2)
        .Words(kDefine, 0, 3)
        .Words(kDefine, 1, 3)
        .RecordStart(0, 1000, {0, 1, 7})
        .Int(kWaitTime, 60'000)
        .Add(kRecordEnd)
        .Store(1, {1, 3, 7});
    return script;
}

// Steps of ServiceScript: the record start at 3.5 s, the wait at 4.5 s, the record end 60 s
// later at 64.5 s, the stored point and the end of the script at 65.5 s.
constexpr DWORD kRecordStartMs = 3'500;
// The wait takes the place of the usual second, it is not added to it: 4'500 + 60'000 = 64'500.
constexpr DWORD kRecordEndMs = 64'500;
constexpr DWORD kStoreMs = 65'500;

// Shorthands over the shared unit fixture. Times in the blocks count from the download on the same
// channel, so a later Download starts them again from zero.
class SimRecordingScriptTest : public CSimUnitTest {
protected:
    void Download(UINT channel, const CScript& script) { Send(channel, 3, script.GetBytes()); }
    // Records of an array in its first block (every case here fits one).
    SBlock Recorded(UINT channel, WORD array) { return Block(channel, array, 0); }
    CSimulateScr& End(UINT channel) const { return m_demo->GetScriptEnd(channel); }
};

std::vector<DWORD> Every(DWORD first, DWORD last, DWORD step) {
    std::vector<DWORD> times;
    // The last time is included when it falls on the grid: 3500 to 64'500 in steps of 1000 gives
    // 62 times. The step must be above zero or the loop does not end.
    for (DWORD t = first; t <= last; t += step)
        times.push_back(t);
    return times;
}

std::vector<float> Column(const SBlock& block, std::size_t index) {
    std::vector<float> values;
    // A record too short for the column gives -1, which no recorded value here takes, so the
    // comparison fails instead of reading past the end.
    for (const std::vector<float>& record : block.records)
        values.push_back(index < record.size() ? record[index] : -1.0f);
    return values;
}

} // namespace

TEST_F(SimRecordingScriptTest, ARecordStartRecordsEverySecondUntilItsEndAndAStoreTakesTheVariables) {
    Download(kLP, ServiceScript());
    // At 65.4 s the record end of 64.5 s has run and the store of 65.5 s has not, so the script is
    // still running with no recording left. The next 200 ms step over the store.
    Advance(kStoreMs - 100);
    EXPECT_EQ(RunState(kLP), 1);
    EXPECT_EQ(End(kLP).GetRecordingCount(), 0u) << "the record end has run";
    Advance(200);
    EXPECT_EQ(RunState(kLP), 3) << "finished after the stored point";

    // One record a second from the record start to the record end, both included.
    const SBlock periodic = Recorded(kLP, 0);
    const std::vector<DWORD> times = Every(kRecordStartMs, kRecordEndMs, 1000);
    ASSERT_EQ(times.size(), 62u);
    EXPECT_EQ(periodic.header.channels, 3);
    EXPECT_EQ(periodic.header.array, 0);
    EXPECT_EQ(periodic.times, times);
    // One draw more than there are periodic records: the first 62 belong to array 0, and the 63rd
    // to the stored point, which reads the temperature last.
    const std::vector<float> temperatures = Temperatures(kSeed, times.size() + 1);
    for (std::size_t k = 0; k < periodic.records.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(periodic.records[k][0], static_cast<float>(k)) << "seconds since the record start";
        EXPECT_FLOAT_EQ(periodic.records[k][1], 14.7f) << "the gauge at atmosphere";
        EXPECT_FLOAT_EQ(periodic.records[k][2], temperatures[k]);
        EXPECT_NEAR(periodic.records[k][2], 20.0f, 0.1f);
    }
    EXPECT_NE(periodic.records[0][2], periodic.records[1][2]) << "the temperature has its noise";

    const SBlock stored = Recorded(kLP, 1);
    ASSERT_EQ(stored.records.size(), 1u);
    EXPECT_EQ(stored.times, std::vector<DWORD>{kStoreMs});
    EXPECT_FLOAT_EQ(stored.records[0][0], static_cast<float>(Instrument().GetGaugePressure()));
    // Variable 3 is the gauge pressure in another unit: 14.7 x 51.71 x 1000 = 760137.
    EXPECT_FLOAT_EQ(stored.records[0][1], static_cast<float>(14.7 * 51.71 * 1000.0)) << "vacuum in microns";
    EXPECT_FLOAT_EQ(stored.records[0][2], temperatures.back());

    const Bytes status = Status(kLP);
    ASSERT_EQ(Read<WORD>(status, 26), 2);
    // Each array has an eight-byte entry from offset 28 on, with its number of records 4 bytes in,
    // so array 1 is read at 36 + 4.
    EXPECT_EQ(Read<WORD>(status, 28 + 4), 62) << "the status counts array 0's records";
    EXPECT_EQ(Read<WORD>(status, 36 + 4), 1);
}

TEST_F(SimRecordingScriptTest, EachVariableReadsItsSource) {
    Instrument().GetPump().SetPlaybackPoint(2000.0, true);
    std::vector<WORD> variables;
    for (WORD v = 0; v <= 12; ++v)
        variables.push_back(v);
    CScript script;
    // The servo target runs at 2.5 s, one step before the store, so variable 4 already reads 21.5.
    // The array is 13 wide to take variables 0 to 12 in one record.
    script.Words(kArrays, 1).Words(kDefine, 0, 13).Double(kServoTarget, 21.5).Store(0, variables);
    Download(kHP, script);
    Advance(4000);
    const SBlock block = Recorded(kHP, 0);
    ASSERT_EQ(block.records.size(), 1u);
    const float gauge = static_cast<float>(Instrument().GetGaugePressure());
    const std::vector<float> expected = {
        3.5f, // the seconds since the script's recording started: the store ran at 3.5 s
        gauge,
        2000.0f,
        static_cast<float>(Instrument().GetGaugePressure() * 51710.0),
        21.5f,
        0.0f,
        0.0f,
        Temperatures(kSeed, 1)[0],
        0.0f,
        0.0f,
        0.0f,
        0.0f,
        0.0f};
    ASSERT_EQ(block.records[0].size(), expected.size());
    for (std::size_t v = 0; v < expected.size(); ++v)
        EXPECT_FLOAT_EQ(block.records[0][v], expected[v]) << "variable " << v;
}

TEST_F(SimRecordingScriptTest, AStoredPointListsItsVariablesInTheirOrderAndPadsTheArrayWithZeros) {
    Instrument().GetPump().SetPlaybackPoint(500.0, true);
    CScript script;
    script.Words(kArrays, 1).Words(kDefine, 0, 4).Store(0, {2, 0, 2});
    Download(kLP, script);
    Advance(3000);
    const SBlock block = Recorded(kLP, 0);
    ASSERT_EQ(block.records.size(), 1u);
    // Variable 2 is the pump's 500 and may appear twice; variable 0 is 2.5 because the store is
    // the third record. The fourth channel has no variable and is filled with zero.
    EXPECT_EQ(block.records[0], (std::vector<float>{500.0f, 2.5f, 500.0f, 0.0f}));
}

TEST_F(SimRecordingScriptTest, ARecordingWithoutItsEndRunsUntilTheEndOfTheScript) {
    CScript script;
    script.Words(kArrays, 1)
        .Words(kDefine, 0, 1)
        .RecordStart(0, 1000, {0})
        .Words(kStepMarker, 1)
        .Words(kStepMarker, 2);
    Download(kLP, script);
    Advance(10'000);
    EXPECT_EQ(RunState(kLP), 3);
    EXPECT_EQ(End(kLP).GetRecordingCount(), 0u);
    const SBlock block = Recorded(kLP, 0);
    // The last marker runs at 4.5 s and ends the script, yet the recording due at the same moment
    // is still taken. The array is then marked full although nothing more than the end of the
    // script closed it.
    EXPECT_EQ(block.times, Every(2500, 4500, 1000))
        << "from the start to the last record, which ends the script";
    EXPECT_EQ(block.header.full, 1);
}

TEST_F(SimRecordingScriptTest, ARecordEndEndsTheRecordingStartedLast) {
    // Recordings close like brackets: a record end carries no array number and takes the latest
    // one still running. An end with none running is passed over and still uses up its step.
    CScript script;
    script.Words(kArrays, 2)
        .Words(kDefine, 0, 1)
        .Words(kDefine, 1, 1)
        .RecordStart(0, 1000, {0}) // 3.5 s
        .Words(kStepMarker, 1)
        .RecordStart(1, 500, {0}) // 5.5 s
        .Words(kStepMarker, 2)
        .Words(kStepMarker, 3)
        .Add(kRecordEnd) // 8.5 s: ends array 1's recording
        .Words(kStepMarker, 4)
        .Words(kStepMarker, 5)
        .Add(kRecordEnd) // 11.5 s: ends array 0's
        .Words(kStepMarker, 6)
        .Add(kRecordEnd) // none runs: nothing
        .Words(kStepMarker, 7);
    Download(kLP, script);
    // At 9 s the first record end, at 8.5 s, has closed the inner recording, while the outer one
    // runs on until 11.5 s.
    Advance(9'000);
    EXPECT_EQ(End(kLP).GetRecordingCount(), 1u);
    Advance(10'000);
    EXPECT_EQ(RunState(kLP), 3);
    EXPECT_EQ(Step(kLP), 7);

    const SBlock outer = Recorded(kLP, 0);
    EXPECT_EQ(outer.times, Every(3500, 11'500, 1000));
    EXPECT_EQ(Column(outer, 0), (std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    const SBlock inner = Recorded(kLP, 1);
    EXPECT_EQ(inner.times, Every(5500, 8500, 500));
    // Variable 0 counts from the start of its own recording, so the inner one begins at 0 at 5.5 s
    // although the outer one already stands at 2.
    EXPECT_EQ(Column(inner, 0), (std::vector<float>{0, 0.5f, 1, 1.5f, 2, 2.5f, 3}));
}

TEST_F(SimRecordingScriptTest, AHoldPausesTheWaitAndTheRecordings) {
    CScript script;
    script.Words(kArrays, 1)
        .Words(kDefine, 0, 1)
        .RecordStart(0, 1000, {0}) // 2.5 s
        .Int(kWaitTime, 10'000)    // 3.5 s: the record end would run at 13.5 s
        .Add(kRecordEnd)
        .Words(kStepMarker, 9);
    Download(kLP, script);
    Advance(6000);
    Send(kLP, kHold);
    // Byte 5 of the status tells that the script is held; the run state is a separate byte, at
    // offset 4.
    EXPECT_EQ(Last(kLP, 11)->body[5], 1);
    Advance(5000);
    EXPECT_EQ(Recorded(kLP, 0).times, Every(2500, 5500, 1000)) << "nothing recorded while held";
    EXPECT_TRUE(End(kLP).IsWaitingForTime());

    // Resumed at 11 s: the recording goes on half a second later, as it stood at the hold, and
    // the wait has its 7.5 s left, so the record end runs at 18.5 s.
    Send(kLP, kResume);
    Advance(7000);
    // No step marker has run yet, so the step still reads 0. Had the wait gone on during the hold,
    // it would have ended at 13.5 s and the marker would have run long ago.
    EXPECT_EQ(Step(kLP), 0) << "still waiting at 18 s";
    EXPECT_EQ(End(kLP).GetRecordingCount(), 1u);
    Advance(2000);
    EXPECT_EQ(Step(kLP), 9);
    EXPECT_EQ(RunState(kLP), 3);
    std::vector<DWORD> times = Every(2500, 5500, 1000);
    for (const DWORD t : Every(11'500, 18'500, 1000))
        times.push_back(t);
    const SBlock block = Recorded(kLP, 0);
    EXPECT_EQ(block.times, times);
    // The hold shifts the schedule but not the time base: the first record after it is taken at
    // 11.5 s and reads 11.5 - 2.5 = 9, right after the 3 of 5.5 s.
    EXPECT_EQ(Column(block, 0), (std::vector<float>{0, 1, 2, 3, 9, 10, 11, 12, 13, 14, 15, 16}))
        << "the seconds since the record start count the hold";
}

TEST_F(SimRecordingScriptTest, AStopEndsTheWaitAndTheScriptWithRunState4) {
    CScript script;
    script.Words(kArrays, 1)
        .Words(kDefine, 0, 1)
        .RecordStart(0, 1000, {0})
        .Int(kWaitTime, 60'000)
        .Add(kRecordEnd)
        .Words(kStepMarker, 9);
    Download(kLP, script);
    Advance(10'000);
    ASSERT_TRUE(End(kLP).IsWaitingForTime());
    Send(kLP, kStop);
    // The reply to the stop already shows state 4, while the script itself is let go within the
    // following second.
    EXPECT_EQ(Last(kLP, 11)->body[4], 4) << "reported stopped at once";
    Advance(1000);
    EXPECT_FALSE(End(kLP).HasScript()) << "the wait did not keep the script";
    EXPECT_FALSE(End(kLP).IsWaitingForTime());
    EXPECT_EQ(End(kLP).GetRecordingCount(), 0u);
    Advance(5000);
    EXPECT_EQ(RunState(kLP), 4);
    EXPECT_EQ(Step(kLP), 0) << "no record after the wait ran";
    const SBlock block = Recorded(kLP, 0);
    // The stop came at 10 s, but the record due at 10.5 s is still taken, because the recording
    // lasts until the script is let go.
    EXPECT_EQ(block.times, Every(2500, 10'500, 1000)) << "the recording ended with the script";
    EXPECT_EQ(block.header.full, 1);
}

TEST_F(SimRecordingScriptTest, AWaitOfAGivenTimeHoldsTheNextRecordThatLong) {
    // The wait is the first record, at 0.5 s; a wait of 0 leaves the usual second.
    const std::pair<DWORD, DWORD> cases[] = {{0, 1500}, {2500, 3000}, {30'000, 30'500}};
    for (const auto& [wait, next] : cases) {
        SCOPED_TRACE(wait);
        // A new unit for each case, so that neither the clock nor the step number of the previous
        // one carries over.
        Make(kDefaultModel);
        CScript script;
        script.Int(kWaitTime, static_cast<std::int32_t>(wait)).Words(kStepMarker, 1).Words(kStepMarker, 2);
        Download(kLP, script);
        Advance(next - 100);
        EXPECT_EQ(Step(kLP), 0);
        Advance(100);
        EXPECT_EQ(Step(kLP), 1) << "the record after the wait";
        Advance(1000);
        EXPECT_EQ(Step(kLP), 2) << "then one a second again";
    }
}

TEST_F(SimRecordingScriptTest, AWaitAtTheEndOfTheScriptEndsItWhenItIsOver) {
    // The wait starts at 1.5 s and ends at 6.5 s. The checks at 6 s and 7 s stand on either side,
    // showing that a wait as the last record keeps the script running for its full time.
    Download(kLP, CScript().Words(kStepMarker, 1).Int(kWaitTime, 5000));
    Advance(6000);
    EXPECT_EQ(RunState(kLP), 1);
    Advance(1000);
    EXPECT_EQ(RunState(kLP), 3);
}

TEST_F(SimRecordingScriptTest, APromptHoldsTheScriptUntilTheContinue) {
    // Both prompts carry the same text number 5, so a client can tell the second from the first
    // only by the count at offset 10.
    CScript script;
    script.Words(kStepMarker, 1);
    Then(script, Prompt(5)).Words(kStepMarker, 2);
    Then(script, Prompt(5)).Words(kStepMarker, 3);
    Download(kLP, script);
    Advance(12'000);
    Bytes status = Status(kLP);
    EXPECT_EQ(Read<WORD>(status, 6), 1) << "held at the prompt";
    EXPECT_EQ(status[12], 1) << "the prompt is shown";
    EXPECT_EQ(status[13], 0);
    EXPECT_EQ(Read<WORD>(status, 14), 5) << "its text";
    const WORD firstCount = Read<WORD>(status, 10);
    EXPECT_TRUE(End(kLP).IsWaitingForPrompt());

    Clear(kLP);
    Send(kLP, kContinue);
    status = Last(kLP, 11)->body;
    EXPECT_EQ(status[12], 0) << "the prompt is gone";
    // The continue runs the waiting record itself, without waiting for the next step: marker 2 at
    // 12 s, then the second prompt a second later.
    EXPECT_EQ(Read<WORD>(status, 6), 2) << "the next record ran at once";
    Advance(1000);
    status = Status(kLP);
    EXPECT_EQ(status[12], 1) << "the second prompt";
    EXPECT_NE(Read<WORD>(status, 10), firstCount) << "told apart from the first";
    Advance(5000);
    EXPECT_EQ(RunState(kLP), 1);
    Send(kLP, kContinue);
    // No time passes between the continue and this check: marker 3 runs within the command, and as
    // the last record it finishes the script.
    EXPECT_EQ(RunState(kLP), 3) << "the last record ran and ended the script";
}

TEST_F(SimRecordingScriptTest, AContinueWithoutAPromptChangesNothing) {
    // Steps fall at 0.5, 1.5 and, after the wait, 6.5 s. The continue arrives at 2 s; at 5 s
    // marker 2 must not have run, and the last advance ends exactly on 6.5 s.
    Download(kLP, CScript().Words(kStepMarker, 1).Int(kWaitTime, 5000).Words(kStepMarker, 2));
    Advance(2000);
    Send(kLP, kContinue);
    Advance(3000);
    EXPECT_EQ(Step(kLP), 1) << "the wait is not cut short";
    Advance(1500);
    EXPECT_EQ(Step(kLP), 2);
}

TEST_F(SimRecordingScriptTest, AStopEndsAPrompt) {
    CScript script;
    script.Words(kStepMarker, 1);
    Then(script, Prompt(3)).Words(kStepMarker, 2);
    Download(kLP, script);
    Advance(3000);
    ASSERT_EQ(Status(kLP)[12], 1);
    Send(kLP, kStop);
    const Bytes stopped = Last(kLP, 11)->body;
    EXPECT_EQ(stopped[4], 4);
    // The prompt disappears in the reply to the stop, so the operator is not asked about a script
    // that is ending. Marker 2 behind the prompt does not run, and the step stays at 1.
    EXPECT_EQ(stopped[12], 0) << "the prompt goes with the stop";
    Advance(1000);
    EXPECT_FALSE(End(kLP).HasScript());
    EXPECT_EQ(Step(kLP), 1);
}

TEST_F(SimRecordingScriptTest, AnAbortOrANewDownloadEndsTheRecordingsWaitsAndPrompts) {
    for (const bool abort : {true, false}) {
        SCOPED_TRACE(abort ? "abort" : "download");
        Make(kDefaultModel);
        CScript script;
        script.Words(kArrays, 1).Words(kDefine, 0, 1).RecordStart(0, 500, {0});
        Then(script, Prompt(1));
        Download(kLP, script);
        // At 5 s the recording started at 2.5 s and the prompt of 3.5 s are both active, which the
        // two assertions make sure of before the command is sent.
        Advance(5000);
        ASSERT_EQ(End(kLP).GetRecordingCount(), 1u);
        ASSERT_TRUE(End(kLP).IsWaitingForPrompt());
        if (abort)
            Send(kLP, 10);
        else
            Download(kLP, CScript().Words(kStepMarker, 4).Int(kWaitTime, 1000));
        // Unlike a stop, an abort or a new download clears everything within the command, so the
        // checks need no further time.
        EXPECT_EQ(End(kLP).GetRecordingCount(), 0u);
        EXPECT_FALSE(End(kLP).IsWaitingForPrompt());
        EXPECT_EQ(Status(kLP)[12], 0);
        Advance(5000);
        // An abort leaves state 0. The new script runs its marker at 0.5 s and its wait from 1.5
        // to 2.5 s, so it has finished by now with state 3.
        EXPECT_EQ(RunState(kLP), abort ? 0 : 3);
    }
}

TEST_F(SimRecordingScriptTest, TheRecordedValuesFollowTheSeedAndTheClock) {
    // Makes a new unit for every run, so clock and generator start afresh, and 70 s take it past
    // the last record at 65.5 s. The two blocks are returned by value and stay valid when the next
    // run replaces the unit.
    const auto run = [this](std::uint64_t seed) {
        Make(kDefaultModel, seed);
        Download(kLP, ServiceScript());
        Advance(70'000);
        return std::make_pair(Recorded(kLP, 0), Recorded(kLP, 1));
    };
    const auto first = run(kSeed);
    const auto again = run(kSeed);
    EXPECT_EQ(first.first.times, again.first.times);
    EXPECT_EQ(first.first.records, again.first.records);
    EXPECT_EQ(first.second.records, again.second.records);
    const auto other = run(kSeed + 1);
    EXPECT_EQ(first.first.times, other.first.times);
    // Times and seconds come from the clock alone and must agree for any two seeds; the
    // temperature column carries the seed's noise.
    EXPECT_EQ(Column(first.first, 0), Column(other.first, 0));
    EXPECT_NE(Column(first.first, 2), Column(other.first, 2)) << "another seed, other noise";
}

TEST_F(SimRecordingScriptTest, BothScriptEndsRecordOnTheirOwn) {
    Download(kLP, ServiceScript());
    Advance(10'000);
    CScript hp;
    hp.Words(kArrays, 1)
        .Words(kDefine, 0, 1)
        .RecordStart(0, 2000, {0})
        .Words(kStepMarker, 1)
        .Words(kStepMarker, 2);
    Download(kHP, hp);
    Advance(10'000);
    // The second script is downloaded at 10 s but its times start from its own download: 2500 and
    // 4500. It ends there, and its end must not touch the recording on the other channel, which
    // runs until 64.5 s.
    EXPECT_EQ(Recorded(kHP, 0).times, Every(2500, 4500, 2000));
    EXPECT_EQ(End(kLP).GetRecordingCount(), 1u) << "the low-pressure recording runs on";
    EXPECT_EQ(End(kHP).GetRecordingCount(), 0u);
}
