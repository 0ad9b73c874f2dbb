// Scripts run by a simulated unit: the step timer, control records, repeat blocks, hold, stop and
// abort, batched status, the recording set read back through message 2, the record executor, and
// the playback of the analysis tables, all through the program's transports and data link.
#include "SimTestSupport.h"

#include "link/ScrRecBlockSet.h"
#include "link/sim/MockPump.h"
#include "link/sim/SimInstrument.h"
#include "link/sim/SimSampleModel.h"
#include "link/sim/SimulateOper.h"
#include "link/sim/SimulateScr.h"

#include <cmath>
#include <optional>

using namespace NSimTest;

namespace {

// Channel numbers given to Send, Last and Messages. kLP and kHP also select the script end that
// GetScriptEnd returns, so a script downloaded on one of them runs independently of the other.
constexpr UINT kInit = 1, kOperation = 2, kManual = 3, kLP = 4, kHP = 5;
// Record numbers of the control records that steer a script: counting arrays, defining and
// storing, repeating, marking steps and waiting for a playback. The small literal numbers used in
// the tests (5, 27, 29 and so on) are the records that act on the model.
constexpr int kPhase = 0x7FF1, kRepeat = 0x7FF2, kRepeatEnd = 0x7FF3, kEndOfData = 0x7FF4;
constexpr int kArrays = 0x7FF8, kDefine = 0x7FF9, kStore = 0x7FFC, kStepMarker = 0x7FFD;

// A port record of an analysis table: four f32.
void PutPort(Bytes& table, UINT offset, float q0, float q1, float q2, float q3) {
    // A port record fills 16 bytes, so the ports of a table start at 0, 16, 32 and 48. The four
    // values are the mass, the stem volume, the constant that scales stored volumes, and the head.
    // The writes go through a raw pointer, so the table must already have its full size.
    const float values[] = {q0, q1, q2, q3};
    for (UINT i = 0; i < 4; ++i)
        NRecordBytes::Store<float>(table.data() + offset + 4 * i, values[i]);
}

// The stem volume of the penetrometers in the tables (mL).
constexpr float kStem = 0.4f;
// A model with four low-pressure ports.
constexpr int kFourPortModel = 7;

// Builds a low-pressure table with one measured port and a second that takes no part. Despite its
// name, volume is the port's constant: a stored volume is the sample's volume divided by volume *
// -0.001, so -2 gives a divisor of 0.002. The pressures must fit the table, because nothing here
// checks their number.
Bytes LPTable(const std::vector<float>& pressures, float volume) {
    Bytes table(CSimulateOper::kLPTableSize, 0);
    PutPort(table, 0, 0.5f, kStem, volume, 0.0f);
    PutPort(table, 16, 1.0f, 1.0f, 0.0f, 0.0f); // takes no part
    NRecordBytes::Store<DWORD>(table.data() + 76, static_cast<DWORD>(pressures.size()));
    // The step count lies at 76 and the steps start at 80, 8 bytes apart. The pressure is the
    // first float of a step; the other four bytes stay zero.
    for (std::size_t k = 0; k < pressures.size(); ++k)
        NRecordBytes::Store<float>(table.data() + 80 + 8 * k, pressures[k]);
    return table;
}

class SimScriptTest : public CSimUnitTest {
protected:
    // Message 3 carries the whole script, and the run starts with it; no separate start message is
    // needed.
    void Download(UINT channel, const CScript& script) { Send(channel, 3, script.GetBytes()); }

    // Asks for a new status and returns its body. The optional from Last is used unchecked, so the
    // reply must have arrived by the time Send returns.
    Bytes OperationStatus() {
        Send(kOperation, 0);
        return Last(kOperation, 100)->body;
    }

    // Hands records straight to the script end, without a download or the step timer. They take
    // effect during the call, so a test can check the model on the next line without advancing the
    // clock.
    void Run(UINT channel, const Bytes& commands) {
        m_demo->GetScriptEnd(channel).RunCommands(commands.data(), static_cast<UINT>(commands.size()));
    }
    // Reads the operation end's record directly, so no request or reply is added to the messages a
    // test counts.
    const BYTE* OperRecord() const { return m_demo->GetOperationEnd().GetStatusRecord(); }
};

// The markers carry 1, 2, 3 and so on, so the step reported by the status tells how many records
// have been executed.
CScript Markers(int count) {
    CScript script;
    for (int i = 1; i <= count; ++i)
        script.Words(kStepMarker, static_cast<WORD>(i));
    return script;
}

} // namespace

// The clock stands at 300, 600, 1600 and 2600 ms at the checks. With the first record due at 500
// ms and the others a second apart, at 1500 and 2500 ms, the expected steps are 0, 1, 2 and 3.
TEST_F(SimScriptTest, ADownloadStartsTheRunAndAStepFollowsEverySecond) {
    Download(kLP, Markers(3));
    const std::optional<SMessage> first = Last(kLP, 11);
    ASSERT_TRUE(first) << "the download is answered with a status";
    // Byte 4 of the status is the run state. These tests see 1 while a script runs, 3 when it has
    // finished, 4 when it was stopped and 0 after an abort.
    EXPECT_EQ(first->body[4], 1);
    EXPECT_EQ(Step(kLP), 0);
    Advance(300);
    EXPECT_EQ(Step(kLP), 0);
    Advance(300);
    EXPECT_EQ(Step(kLP), 1) << "the first record after 500 ms";
    Advance(1000);
    EXPECT_EQ(Step(kLP), 2);
    EXPECT_EQ(RunState(kLP), 1);
    Advance(1000);
    // The word at 6 is the latest step and the word at 8 the highest one so far. They agree here
    // because the markers rise; the next test separates them.
    const Bytes status = Status(kLP);
    EXPECT_EQ(Read<WORD>(status, 6), 3);
    EXPECT_EQ(Read<WORD>(status, 8), 3);
    EXPECT_EQ(status[4], 3) << "finished at once after the last record";
    EXPECT_FALSE(m_demo->GetScriptEnd(kLP).IsStepTimerArmed());
}

// The phase record's 4 counts toward the highest step too. After 4, 2 and 1 the latest step is 1,
// while the highest stays 4.
TEST_F(SimScriptTest, TheHighestStepIsKept) {
    CScript script;
    script.Words(kPhase, 4).Words(kStepMarker, 2).Words(kStepMarker, 1);
    Download(kLP, script);
    Advance(5000);
    const Bytes status = Status(kLP);
    EXPECT_EQ(Read<WORD>(status, 6), 1);
    EXPECT_EQ(Read<WORD>(status, 8), 4);
}

// The body holds a single store, so the number of records in array 0 equals the number of passes.
// A count of 0 still runs the body once, just as a count of 1 does.
TEST_F(SimScriptTest, ARepeatBlockRunsItsBodyCountTimes) {
    const std::pair<WORD, std::size_t> cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}};
    for (const auto& [count, passes] : cases) {
        SCOPED_TRACE(count);
        // A new unit for each count, so the records of the previous case cannot add to this one.
        Make(kDefaultModel);
        CScript script;
        script.Words(kArrays, 1)
            .Words(kDefine, 0, 2)
            .Words(kRepeat, count)
            .Words(kStore, 0, 2)
            .Add(kRepeatEnd);
        Download(kLP, script);
        Advance(20'000);
        EXPECT_EQ(RunState(kLP), 3);
        const SBlock block = Block(kLP, 0, 0);
        EXPECT_EQ(block.records.size(), passes);
        for (const std::vector<float>& values : block.records) {
            ASSERT_EQ(values.size(), 2u);
            // Without a playback or the recording flag a stored value is a simulated whole number
            // from 0 to 9. Other tests rely on that range to tell simulated values from real ones.
            for (const float value : values) {
                EXPECT_EQ(value, std::floor(value));
                EXPECT_GE(value, 0.0f);
                EXPECT_LT(value, 10.0f);
            }
        }
        EXPECT_EQ(block.header.full, 1) << "the recording ended";
    }
}

// Message 7 holds and message 8 resumes; byte 5 of the status shows the hold. The 4000 ms spent on
// hold would have been enough for the four remaining markers, yet the step stays at 1, and one
// second after the resume it is 2.
TEST_F(SimScriptTest, HoldStopsTheSteppingAndResumeContinues) {
    Download(kLP, Markers(5));
    Advance(600);
    ASSERT_EQ(Step(kLP), 1);
    Send(kLP, 7);
    EXPECT_EQ(Last(kLP, 11)->body[5], 1);
    Advance(4000);
    EXPECT_EQ(Step(kLP), 1);
    Send(kLP, 8);
    EXPECT_EQ(Last(kLP, 11)->body[5], 0);
    Advance(1000);
    EXPECT_EQ(Step(kLP), 2);
}

// A stop has two stages: the run state becomes 4 at once, but the script is dropped when the step
// timer next expires. The ten markers after the store keep the script unfinished when the stop
// arrives.
TEST_F(SimScriptTest, StopEndsAtTheNextExpiryAndLeavesTheRecordingReadable) {
    CScript script;
    script.Words(kArrays, 1).Words(kDefine, 0, 1).Words(kStore, 0, 1);
    for (int i = 0; i < 10; ++i)
        script.Words(kStepMarker, static_cast<WORD>(i));
    Download(kLP, script);
    Advance(3000);
    Send(kLP, 9);
    EXPECT_EQ(Last(kLP, 11)->body[4], 4) << "reported stopped at once";
    EXPECT_TRUE(m_demo->GetScriptEnd(kLP).HasScript());
    Advance(1000);
    EXPECT_FALSE(m_demo->GetScriptEnd(kLP).HasScript());
    EXPECT_EQ(RunState(kLP), 4);
    const SBlock block = Block(kLP, 0, 0);
    EXPECT_EQ(block.records.size(), 1u);
    EXPECT_EQ(block.header.full, 1);
}

// Unlike a stop, an abort disarms the timer at once and discards the recording. The expected 28
// zero bytes are a status header whose array count, the word at 26, is 0, so no array entries
// follow it.
TEST_F(SimScriptTest, AbortClearsTheStatusAndTheRecording) {
    CScript script;
    script.Words(kArrays, 2)
        .Words(kDefine, 0, 1)
        .Words(kStore, 0, 1)
        .Words(kStepMarker, 9)
        .Words(kStepMarker, 9);
    Download(kLP, script);
    Advance(3000);
    Send(kLP, 10);
    const Bytes status = Last(kLP, 11)->body;
    EXPECT_EQ(status, Bytes(28, 0)) << "run state 0, no arrays";
    EXPECT_FALSE(m_demo->GetScriptEnd(kLP).IsStepTimerArmed());
    Send(kLP, 4);
    Advance(3000);
    EXPECT_EQ(Status(kLP), Bytes(28, 0)) << "a continue cannot resume an aborted script";
}

// After the 28-byte header each array takes 8 bytes, with its record count 4 bytes into the entry.
// Two arrays therefore give 28 + 16 = 44 bytes, with the counts at 32 and 40.
TEST_F(SimScriptTest, TheStatusListsEveryArray) {
    CScript script;
    script.Words(kArrays, 2)
        .Words(kDefine, 0, 3)
        .Words(kDefine, 1, 1)
        .Words(kStore, 0, 3)
        .Words(kStepMarker, 1);
    Download(kLP, script);
    Advance(4000);
    const Bytes status = Status(kLP);
    ASSERT_EQ(Read<WORD>(status, 26), 2);
    ASSERT_EQ(status.size(), 28u + 16u);
    EXPECT_EQ(Read<WORD>(status, 28), 0);
    EXPECT_EQ(Read<WORD>(status, 30), 0);
    EXPECT_EQ(Read<WORD>(status, 32), 1) << "one record in array 0";
    EXPECT_EQ(Read<WORD>(status, 36 + 4), 0) << "none in array 1";
}

// The three calls are made without a Settle in between, so the first status is still under way
// when the others are asked for. The second request becomes pending and the third merges with it,
// which gives two messages instead of three.
TEST_F(SimScriptTest, AStatusAskedForWhileOneIsInFlightFollowsIt) {
    CSimulateScr& end = m_demo->GetScriptEnd(kLP);
    end.SendStatus();
    EXPECT_TRUE(end.IsStatusInFlight());
    end.SendStatus();
    end.SendStatus();
    Settle();
    EXPECT_EQ(Messages(kLP, 11).size(), 2u) << "the second and third are one pending status";
    EXPECT_FALSE(end.IsStatusInFlight());
}

// Batches are counted. After two begins, the first end leaves one batch open and sends nothing,
// and the second end sends the status. The third end has no matching begin and must not send
// another.
TEST_F(SimScriptTest, NestedRecordingOperationsSendOneStatus) {
    CSimulateScr& end = m_demo->GetScriptEnd(kLP);
    end.BeginBatch();
    end.BeginBatch();
    end.EndBatch();
    Settle();
    EXPECT_TRUE(Messages(kLP, 11).empty());
    end.EndBatch();
    end.EndBatch();
    Settle();
    EXPECT_EQ(Messages(kLP, 11).size(), 1u);
}

// Record 5 sets the servo target and record 27 with code 4 turns the recording flag on; code 3
// turns it off again. The target of 21.5 lies above the range of the simulated values, so the two
// stored points cannot be confused.
TEST_F(SimScriptTest, WithTheLPRecordingFlagAStoredPointIsTheServoTarget) {
    CScript script;
    script.Words(kArrays, 1)
        .Words(kDefine, 0, 1)
        .Double(5, 21.5)
        .Int(27, 4)
        .Words(kStore, 0, 1)
        .Int(27, 3)
        .Words(kStore, 0, 1);
    Download(kLP, script);
    Advance(10'000);
    const SBlock block = Block(kLP, 0, 0);
    ASSERT_EQ(block.records.size(), 2u);
    EXPECT_FLOAT_EQ(block.records[0][0], 21.5f);
    EXPECT_LT(block.records[1][0], 10.0f) << "simulated values again without the flag";
    EXPECT_FALSE(m_demo->GetOperationEnd().IsLPRecording());
}

// Array 0 holds one value per record, so a store that asks for 60000 still adds one record of one
// value. The store into array 7, which was not defined, adds nothing: 3 + 1 stores into array 0
// leave four records.
TEST_F(SimScriptTest, AStoredPointNeverWritesMoreValuesThanItsArrayHolds) {
    CScript script;
    script.Words(kArrays, 1).Words(kDefine, 0, 1);
    for (int i = 0; i < 3; ++i)
        script.Words(kStore, 0, 60000);
    script.Words(kStore, 7, 100).Words(kStore, 0, 1);
    Download(kLP, script);
    Advance(10'000);
    const SBlock block = Block(kLP, 0, 0);
    EXPECT_EQ(block.records.size(), 4u);
    EXPECT_EQ(block.header.channels, 1);
}

// Array 0 gets a pressure and a volume for both ports, hence four values per record, and array 1
// gets the step at which a direction begins. The end-of-data record keeps the script waiting until
// the playback is over, so record 18 cannot clear the generate step too early.
TEST_F(SimScriptTest, ARisingThenFallingTableIsPlayedBackIntoArraysZeroAndOne) {
    const std::vector<float> pressures = {1.0f, 2.0f, 3.0f, 2.5f, 2.0f};
    const float volume = -2.0f;
    CScript script;
    script.Words(kArrays, 2)
        .Words(kDefine, 0, 4)
        .Words(kDefine, 1, 1)
        .Add(29, LPTable(pressures, volume))
        .Add(kEndOfData)
        .Add(18);
    Download(kLP, script);
    Advance(4000);
    EXPECT_TRUE(m_demo->GetOperationEnd().IsLPPlaying());
    EXPECT_TRUE(m_demo->GetScriptEnd(kLP).HasScript()) << "the script waits for the playback";
    Advance(6000);
    EXPECT_FALSE(m_demo->GetOperationEnd().IsLPPlaying());
    EXPECT_EQ(RunState(kLP), 3);

    const SBlock data = Block(kLP, 0, 0);
    // The low-pressure playback stores one extra record with tiny values before the first step, so
    // step k of the table is found in record k + 1.
    ASSERT_EQ(data.records.size(), pressures.size() + 1);
    const double scale = volume * -0.001;
    EXPECT_FLOAT_EQ(data.records[0][0], 0.00001f);
    EXPECT_FLOAT_EQ(data.records[0][1], static_cast<float>(1e-30 / scale));
    // Step remembers the highest pressure reached, and the way down depends on it. The comparison
    // model must therefore go through the same pressures in the same order; reading single points
    // from the rising curve would miss the entrapment at 2.5 and 2.0.
    CSimSampleModel sample(CSimSampleModel::DefaultForPort(0), kStem);
    for (std::size_t k = 0; k < pressures.size(); ++k) {
        const std::vector<float>& values = data.records[k + 1];
        EXPECT_FLOAT_EQ(values[0], pressures[k]) << k;
        EXPECT_FLOAT_EQ(values[1], static_cast<float>(sample.Step(pressures[k]) / scale)) << k;
        EXPECT_EQ(values[2], 0.0f) << "port 2 takes no part";
        EXPECT_EQ(values[3], 0.0f);
    }
    const SBlock markers = Block(kLP, 1, 0);
    ASSERT_EQ(markers.records.size(), 2u);
    EXPECT_EQ(markers.records[0][0], 0.0f) << "rising from step 0";
    // The pressures 1, 2 and 3 rise, and 2.5 at index 3 is the first lower one, so the falling
    // marker holds 3.
    EXPECT_EQ(markers.records[1][0], 3.0f) << "falling from the first lower step";

    // The operation channel showed the generate step of each pressure; the terminate record
    // cleared it at the end.
    std::vector<float> shown;
    std::vector<DWORD> states;
    // The status can be sent more than once during a step, so equal pressures in a row are
    // collapsed before the list is compared with the table. The states are kept unfiltered,
    // because the test asks merely whether rising and falling occurred.
    for (const SMessage& message : Messages(kOperation, 100)) {
        if (Read<DWORD>(message.body, 48) == CSimulateOper::kStepLPGenerate &&
            (shown.empty() || shown.back() != Read<float>(message.body, 52)))
            shown.push_back(Read<float>(message.body, 52));
        states.push_back(Read<DWORD>(message.body, 32));
    }
    EXPECT_EQ(shown, pressures);
    EXPECT_NE(std::find(states.begin(), states.end(), CSimulateOper::kStateRising), states.end());
    EXPECT_NE(std::find(states.begin(), states.end(), CSimulateOper::kStateFalling), states.end());
    const Bytes last = OperationStatus();
    EXPECT_EQ(Read<DWORD>(last, 32), 0u);
    EXPECT_EQ(Read<DWORD>(last, 48), 0u);
}

// While a table plays the status record says what a unit's panel shows: the pressure of the
// step, each port's intruded volume and how far through the table the run is.
TEST_F(SimScriptTest, ThePlaybackReportsPressureVolumesAndProgress) {
    const std::vector<float> pressures = {2.0f, 10.0f, 100.0f, 400.0f};
    Bytes table = LPTable(pressures, -2.0f);
    // Replaces the idle second port of LPTable with a measured one, so that two samples with
    // different pores play side by side.
    PutPort(table, 16, 0.7f, kStem, -2.0f, 0.0f);
    CScript script;
    script.Words(kArrays, 2).Words(kDefine, 0, 4).Words(kDefine, 1, 1).Add(29, table).Add(kEndOfData);
    Download(kLP, script);
    Advance(10'000);
    ASSERT_FALSE(m_demo->GetOperationEnd().IsLPPlaying());

    CSimSampleModel first(CSimSampleModel::DefaultForPort(0), kStem);
    CSimSampleModel second(CSimSampleModel::DefaultForPort(1), kStem);
    std::vector<float> seen;
    for (const SMessage& message : Messages(kOperation, 100)) {
        if (Read<DWORD>(message.body, 48) != CSimulateOper::kStepLPGenerate)
            continue;
        const float p = Read<float>(message.body, 52);
        // A repeated status of the same step is skipped. Otherwise seen would grow too fast, and
        // the progress derived from its size would be wrong.
        if (!seen.empty() && seen.back() == p)
            continue;
        seen.push_back(p);
        SCOPED_TRACE(p);
        EXPECT_EQ(Read<float>(message.body, 40), p);
        EXPECT_EQ(Read<DWORD>(message.body, 36), 1u) << "read on the transducer";
        // The panel shows the volume itself, not divided by the port's constant as the stored
        // records are.
        EXPECT_FLOAT_EQ(Read<float>(message.body, 16), static_cast<float>(first.Step(p)));
        EXPECT_FLOAT_EQ(Read<float>(message.body, 20), static_cast<float>(second.Step(p)));
        // Progress is the share of steps reached, so the four pressures give 25, 50, 75 and 100
        // percent. Both ports share one table and advance together.
        const float progress = 100.0f * seen.size() / pressures.size();
        EXPECT_FLOAT_EQ(Read<float>(message.body, 0), progress);
        EXPECT_FLOAT_EQ(Read<float>(message.body, 4), progress);
        EXPECT_EQ(Read<float>(message.body, 8), 0.0f) << "no third port on this unit";
    }
    EXPECT_EQ(seen, pressures);
    // With the default mercury (180.86 µm at 1 psia) 400 psia reaches pores of about 0.45 µm. That
    // is just past the first port's median of 0.5 µm but well past the second port's 1.0 µm.
    EXPECT_LT(Read<float>(OperationStatus(), 16), Read<float>(OperationStatus(), 20))
        << "the wider pores of the second port are filled further at 400 psia";
    EXPECT_FLOAT_EQ(Read<float>(OperationStatus(), 0), 100.0f) << "the last values stay";
}

// The high-pressure table has two port records. The pressure and volume at which the first port's
// sample ended its low-pressure run are at 32 and 40, the step count is at 72, and the steps start
// at 80 as in the low-pressure table.
TEST_F(SimScriptTest, TheHPTableMovesThePumpAndMarksTheHighPressureCalibration) {
    Bytes table(CSimulateOper::kHPTableSize, 0);
    PutPort(table, 0, 0.5f, kStem, -1.0f, 0.0f);
    // The sample's low-pressure run ended at 30 psia with 0.01 mL.
    NRecordBytes::Store<float>(table.data() + 32, 30.0f);
    NRecordBytes::Store<float>(table.data() + 40, 0.01f);
    NRecordBytes::Store<DWORD>(table.data() + 72, 2);
    NRecordBytes::Store<float>(table.data() + 80, 100.0f);
    NRecordBytes::Store<float>(table.data() + 88, 2000.0f);
    CScript script;
    script.Words(kArrays, 2).Words(kDefine, 0, 2).Words(kDefine, 1, 1).Int(28, 7);
    Bytes pair;
    Append<std::int32_t>(pair, 0);
    Append<std::int32_t>(pair, 1);
    script.Add(30, pair).Add(31, table).Add(kEndOfData).Add(19);
    Download(kHP, script);
    Advance(12'000);
    EXPECT_EQ(RunState(kHP), 3);
    EXPECT_DOUBLE_EQ(Instrument().GetPump().GetPressure(), 2000.0);
    EXPECT_TRUE(Instrument().GetPump().IsUp());

    const SBlock data = Block(kHP, 0, 0);
    ASSERT_EQ(data.records.size(), 2u) << "no extra first record on the high-pressure side";
    EXPECT_FLOAT_EQ(data.records[1][0], 2000.0f);
    const CSimSampleModel sample(CSimSampleModel::DefaultForPort(0), kStem);
    // The curve is shifted so that it passes through 0.01 mL at 30 psia: the volume at 2000 psia
    // is 0.01 plus what the sample takes up between 30 and 2000. Dividing by 0.001 follows from
    // the port's constant of -1.
    const double volume = 0.01f + sample.IntrusionVolume(2000.0) - sample.IntrusionVolume(30.0);
    EXPECT_FLOAT_EQ(data.records[1][1], static_cast<float>(volume / 0.001))
        << "the sample's curve, going on from where its low-pressure run ended";
    // The pressures rise throughout, so array 1 holds one direction marker and no falling one.
    EXPECT_EQ(Block(kHP, 1, 0).records.size(), 1u);

    Send(kInit, 1);
    const Bytes calibration = Last(kInit, 101)->body;
    EXPECT_EQ(Read<std::int32_t>(calibration, 256), -1);
    EXPECT_EQ(Read<std::int32_t>(calibration, 288), -1);
    EXPECT_EQ(Read<DWORD>(OperationStatus(), 144), 1u);
}

// The download marks an empty port by a mass of 1 without constant or head, with stem volume 0
// on the low-pressure side and 1 on the high-pressure side: such a port takes no part, and its
// panel fields show neither volume nor progress.
TEST_F(SimScriptTest, AnEmptyPortInEitherFormShowsNoProgress) {
    const struct {
        const char* name;
        float stem;
    } forms[] = {{"low-pressure form", 0.0f}, {"high-pressure form", 1.0f}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        Make(kDefaultModel);
        Bytes table = LPTable({2.0f, 10.0f, 100.0f}, -2.0f);
        PutPort(table, 16, 1.0f, form.stem, 0.0f, 0.0f);
        CScript script;
        script.Words(kArrays, 2).Words(kDefine, 0, 4).Words(kDefine, 1, 1).Add(29, table).Add(kEndOfData);
        Download(kLP, script);
        Advance(10'000);
        ASSERT_FALSE(m_demo->GetOperationEnd().IsLPPlaying());
        // The port index counts from 0, so this is the empty second port. It gets no model at all,
        // which is why its volume and progress stay 0 while the first port reaches 100.
        EXPECT_EQ(m_demo->GetOperationEnd().GetLPModel(1), nullptr);
        const Bytes status = OperationStatus();
        EXPECT_FLOAT_EQ(Read<float>(status, 0), 100.0f) << "the measured port";
        EXPECT_EQ(Read<float>(status, 4), 0.0f) << "no progress on the empty port";
        EXPECT_EQ(Read<float>(status, 20), 0.0f) << "no volume on the empty port";
        for (const std::vector<float>& values : Block(kLP, 0, 0).records)
            EXPECT_EQ(values[3], 0.0f);
    }
}

// A sample measured at low pressure on the third port and at high pressure on the first goes on
// with its own pores, not with those of the sample the first port simulates: the high-pressure
// entry repeats its low-pressure entry (mass and penetrometer) and names the volume it reached.
TEST_F(SimScriptTest, TheHighPressureRunGoesOnWithTheSampleOfItsLowPressureRun) {
    Make(kFourPortModel);
    const std::vector<float> lpPressures = {2.0f, 10.0f, 30.0f};
    Bytes lp(CSimulateOper::kLPTableSize, 0);
    PutPort(lp, 0, 1.0f, 0.0f, 0.0f, 0.0f);
    PutPort(lp, 16, 1.0f, 0.0f, 0.0f, 0.0f);
    PutPort(lp, 32, 0.75f, kStem, -2.0f, 0.0f);
    // This port makes the mass ambiguous. A match by mass alone could pick the fourth port, so the
    // high-pressure entry finds the third one only if the penetrometer's constant is compared as
    // well.
    PutPort(lp, 48, 0.75f, kStem, -3.0f, 0.0f); // another penetrometer, same mass
    NRecordBytes::Store<DWORD>(lp.data() + 76, static_cast<DWORD>(lpPressures.size()));
    for (std::size_t k = 0; k < lpPressures.size(); ++k)
        NRecordBytes::Store<float>(lp.data() + 80 + 8 * k, lpPressures[k]);
    CScript lpScript;
    lpScript.Words(kArrays, 2).Words(kDefine, 0, 8).Words(kDefine, 1, 1).Add(29, lp).Add(kEndOfData).Add(18);
    Download(kLP, lpScript);
    Advance(10'000);
    ASSERT_FALSE(m_demo->GetOperationEnd().IsLPPlaying());
    const CSimSampleModel* third = m_demo->GetOperationEnd().GetLPModel(2);
    ASSERT_NE(third, nullptr);
    // Rounded to float because the table stores it that way. The expected volume below starts from
    // the same rounded number as the unit does.
    const float reached = static_cast<float>(third->VolumeAt(30.0, 30.0));

    Bytes hp(CSimulateOper::kHPTableSize, 0);
    PutPort(hp, 0, 0.75f, kStem, -2.0f, 0.0f);
    PutPort(hp, 16, 1.0f, 1.0f, 0.0f, 0.0f);
    NRecordBytes::Store<float>(hp.data() + 32, 30.0f);
    NRecordBytes::Store<float>(hp.data() + 40, reached);
    NRecordBytes::Store<DWORD>(hp.data() + 72, 1);
    NRecordBytes::Store<float>(hp.data() + 80, 2000.0f);
    CScript hpScript;
    hpScript.Words(kArrays, 2).Words(kDefine, 0, 4).Words(kDefine, 1, 1).Add(31, hp).Add(kEndOfData).Add(19);
    Download(kHP, hpScript);
    Advance(10'000);
    const CSimSampleModel* continued = m_demo->GetOperationEnd().GetHPModel(0);
    ASSERT_NE(continued, nullptr);
    EXPECT_EQ(continued->GetSample().medianDiameter, CSimSampleModel::DefaultForPort(2).medianDiameter);
    EXPECT_NE(continued->GetSample().medianDiameter, CSimSampleModel::DefaultForPort(0).medianDiameter);
    const SBlock data = Block(kHP, 0, 0);
    ASSERT_EQ(data.records.size(), 1u);
    const CSimSampleModel sample(CSimSampleModel::DefaultForPort(2), kStem);
    const double volume = reached + sample.IntrusionVolume(2000.0) - sample.IntrusionVolume(30.0);
    EXPECT_FLOAT_EQ(data.records[0][1], static_cast<float>(volume / 0.002));

    // An entry no low-pressure run had keeps the port's own sample.
    PutPort(hp, 0, 0.5f, kStem, -2.0f, 0.0f);
    CScript another;
    another.Words(kArrays, 2).Words(kDefine, 0, 4).Words(kDefine, 1, 1).Add(31, hp).Add(kEndOfData).Add(19);
    Download(kHP, another);
    Advance(10'000);
    ASSERT_NE(m_demo->GetOperationEnd().GetHPModel(0), nullptr);
    EXPECT_EQ(m_demo->GetOperationEnd().GetHPModel(0)->GetSample().medianDiameter,
              CSimSampleModel::DefaultForPort(0).medianDiameter);
}

// After a restart of the program the unit remembers no low-pressure run: the host names the
// low-pressure port the sample file records, and the high-pressure port goes on with that port's
// sample for the one table that follows. A port not named, or one the unit does not have, keeps
// its own sample.
TEST_F(SimScriptTest, TheNamedLowPressurePortGivesTheHighPressureSampleWithoutAnEarlierRun) {
    struct SCase {
        const char* name;
        std::optional<UINT> origin;
        UINT simulated;
    };
    // simulated is the port whose sample should be used. Index 9 is beyond the four ports of this
    // model and must fall back to port 0, like a missing name.
    const SCase cases[] = {
        {"the third port named", 2u, 2},
        {"no port named", std::nullopt, 0},
        {"a port the unit does not have", 9u, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kFourPortModel);
        const CSimSampleModel origin(CSimSampleModel::DefaultForPort(c.simulated), kStem);
        // Taken from the sample the case expects, so that the volume in the table lies on the
        // curve that should be continued.
        const float reached = static_cast<float>(origin.VolumeAt(30.0, 30.0));
        Bytes hp(CSimulateOper::kHPTableSize, 0);
        PutPort(hp, 0, 0.75f, kStem, -2.0f, 0.0f);
        PutPort(hp, 16, 1.0f, 1.0f, 0.0f, 0.0f);
        NRecordBytes::Store<float>(hp.data() + 32, 30.0f);
        NRecordBytes::Store<float>(hp.data() + 40, reached);
        NRecordBytes::Store<DWORD>(hp.data() + 72, 1);
        NRecordBytes::Store<float>(hp.data() + 80, 2000.0f);
        CScript script;
        script.Words(kArrays, 2)
            .Words(kDefine, 0, 4)
            .Words(kDefine, 1, 1)
            .Add(31, hp)
            .Add(kEndOfData)
            .Add(19);
        // The name must be set before the download, since the playback picks its sample when it
        // takes up the table.
        m_demo->GetOperationEnd().SetHPSampleOrigin(0, c.origin);
        Download(kHP, script);
        Advance(10'000);
        const CSimSampleModel* simulated = m_demo->GetOperationEnd().GetHPModel(0);
        ASSERT_NE(simulated, nullptr);
        EXPECT_EQ(simulated->GetSample().medianDiameter,
                  CSimSampleModel::DefaultForPort(c.simulated).medianDiameter);
        const SBlock data = Block(kHP, 0, 0);
        ASSERT_EQ(data.records.size(), 1u);
        const double volume = reached + origin.IntrusionVolume(2000.0) - origin.IntrusionVolume(30.0);
        EXPECT_FLOAT_EQ(data.records[0][1], static_cast<float>(volume / 0.002));

        // The name held for that table only.
        Send(kHP, 10);
        Download(kHP, script);
        Advance(10'000);
        ASSERT_NE(m_demo->GetOperationEnd().GetHPModel(0), nullptr);
        EXPECT_EQ(m_demo->GetOperationEnd().GetHPModel(0)->GetSample().medianDiameter,
                  CSimSampleModel::DefaultForPort(0).medianDiameter);
    }
}

// The abort that clears a script ends the state code the script's record 27 or 28 gave its side
// (the servo calibration's 4 records the servo target until then); a state another end set stays.
TEST_F(SimScriptTest, AnAbortEndsTheSideStateTheClearedScriptSet) {
    struct SCase {
        const char* name;
        UINT scriptEnd;
        int record;
        std::int32_t code;
        UINT abortedEnd;
        UINT stateOffset;
        DWORD after;
    };
    // The third case aborts the high-pressure end while the low-pressure script set the state. Its
    // code 4 must survive, since the script that set it was not cleared.
    const SCase cases[] = {
        {"the servo calibration's low-pressure state", kLP, 27, 4, kLP, CSimulateOper::kLPState, 0},
        {"a high-pressure analysis state", kHP, 28, 7, kHP, CSimulateOper::kHPState, 0},
        {"the other end aborted", kLP, 27, 4, kHP, CSimulateOper::kLPState, 4},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kDefaultModel);
        CScript script;
        script.Words(kArrays, 1).Words(kDefine, 0, 1).Int(c.record, c.code);
        // Twenty markers at one per second keep the script running well past the abort at 3
        // seconds, so the state is ended by the abort and not by the script finishing.
        for (int i = 0; i < 20; ++i)
            script.Words(kStepMarker, 1);
        Download(c.scriptEnd, script);
        Advance(3000);
        ASSERT_EQ(NRecordBytes::Load<DWORD>(OperRecord() + c.stateOffset), static_cast<DWORD>(c.code));
        // Code 4 occurs only in the low-pressure cases of this table, so comparing the code is
        // enough to tell whether the recording flag should be on.
        EXPECT_EQ(m_demo->GetOperationEnd().IsLPRecording(), c.code == 4);
        Send(c.abortedEnd, 10);
        Advance(1000);
        EXPECT_EQ(NRecordBytes::Load<DWORD>(OperationStatus().data() + c.stateOffset), c.after);
        EXPECT_EQ(m_demo->GetOperationEnd().IsLPRecording(), c.after == 4);
    }
}

// The three tables are one with a step count of 0, a low-pressure one of 100 bytes and a
// high-pressure one of 60000 bytes. None starts a playback, and the script still runs to its end.
TEST_F(SimScriptTest, ATableWithoutStepsOrCutShortStartsNothing) {
    CScript script;
    script.Add(29, LPTable({}, -1.0f)).Add(29, Bytes(100, 0)).Add(31, Bytes(60'000, 0)).Words(kStepMarker, 5);
    Download(kLP, script);
    Advance(6000);
    EXPECT_FALSE(m_demo->GetOperationEnd().IsLPPlaying());
    EXPECT_FALSE(m_demo->GetOperationEnd().IsHPPlaying());
    EXPECT_EQ(RunState(kLP), 3);
}

TEST_F(SimScriptTest, AStepCountBeyondTheTableIsCutToIt) {
    Bytes table = LPTable({5.0f}, -1.0f);
    // The count claims far more steps than the table has room for. The playback must end after the
    // 2500 that fit instead of reading on past the table.
    NRecordBytes::Store<DWORD>(table.data() + 76, 0xFFFFFFFF);
    Run(kLP, CScript().Add(29, table).GetBytes());
    ASSERT_TRUE(m_demo->GetOperationEnd().IsLPPlaying());
    // Each step takes 500 ms, so 2500 steps need 1,250,000 ms; the extra second is slack for the
    // end of the playback.
    Advance(2'500 * 500 + 1000);
    EXPECT_FALSE(m_demo->GetOperationEnd().IsLPPlaying());
    EXPECT_EQ(m_demo->GetOperationEnd().GetLPPlaybackIndex(), 2'500u);
}

// A record starts with its number and its length, both 32 bits. The lengths tried are negative or
// reach past the end of the script, with four bytes really following. The valid marker before it
// still counts, so the step is 1 and the run state is 3, as after a normal end.
TEST_F(SimScriptTest, AMalformedRecordEndsTheScript) {
    for (const std::int32_t length : {-8, 1000}) {
        SCOPED_TRACE(length);
        Make(kDefaultModel);
        CScript script = Markers(1);
        Append<std::int32_t>(script.GetBytes(), kStepMarker);
        Append<std::int32_t>(script.GetBytes(), length);
        Append<std::int32_t>(script.GetBytes(), 2);
        Download(kLP, script);
        Advance(5000);
        EXPECT_EQ(RunState(kLP), 3);
        EXPECT_EQ(Step(kLP), 1);
    }
}

// The mapping is linear, so two points fix it: 16384 counts give 5 and 54613 give 40 within the
// tolerance. The second number is above 32767 and would come out negative if the word were read as
// signed.
TEST_F(SimScriptTest, ServoTargetInCountsMapsOntoThePressureRange) {
    const std::pair<int, double> cases[] = {{16384, 5.0}, {54613, 40.0}};
    for (const auto& [counts, pressure] : cases) {
        SCOPED_TRACE(counts);
        Run(kLP, CScript().Words(6, counts).GetBytes());
        EXPECT_NEAR(Instrument().GetServoTarget(), pressure, 1e-3);
    }
}

TEST_F(SimScriptTest, TheExecutorCarriesOutTheModelRecords) {
    CMockPump& pump = Instrument().GetPump();
    // Record 0 switches a numbered output on and record 1 switches it off. In the manual status
    // output n is found at 12 + 4 * n, so 3 and 7 are read at 24 and 40.
    Run(kLP, CScript().Words(0, 3).Words(0, 7).GetBytes());
    Clear(kManual);
    Send(kManual, 0);
    const Bytes manual = Last(kManual, 8)->body;
    EXPECT_EQ(Read<std::int32_t>(manual, 24), 1);
    EXPECT_EQ(Read<std::int32_t>(manual, 40), 1);
    Run(kLP, CScript().Words(1, 3).GetBytes());
    Send(kManual, 0);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 24), 0);

    Run(kLP, CScript().Int(2, 1).Add(4).Double(5, 33.0).GetBytes());
    EXPECT_DOUBLE_EQ(Instrument().GetServoTarget(), 33.0);
    Send(kManual, 0);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 80), 1);
    EXPECT_EQ(Read<std::int32_t>(Last(kManual, 8)->body, 84), 0);
    Run(kLP, CScript().Words(6, 20000).GetBytes());
    // The exact form of the counts mapping: 20000 counts give about 8.31.
    EXPECT_NEAR(Instrument().GetServoTarget(), (20000 - 10922.857142857138) * 0.0009155592759234069, 1e-12);

    Run(kLP, CScript().Double(8, 5000.0).GetBytes());
    EXPECT_EQ(pump.GetMode(), CMockPump::MODE_TARGET);
    EXPECT_DOUBLE_EQ(pump.GetTarget(), 5000.0);
    // The sign of the rate gives the direction, so -1.5 makes the pump run down.
    Run(kLP, CScript().Double(9, -1.5).GetBytes());
    EXPECT_EQ(pump.GetMode(), CMockPump::MODE_RATE);
    EXPECT_FALSE(pump.IsUp());
    Run(kLP, CScript().Int(11, 1).GetBytes());
    EXPECT_EQ(pump.GetMode(), CMockPump::MODE_OFF);
    EXPECT_TRUE(pump.IsUp());
    Run(kLP, CScript().Words(12, 30, 0).GetBytes());
    EXPECT_EQ(pump.GetMode(), CMockPump::MODE_FIXED_POWER);
    // The record gives the power in percent, while the pump keeps a fraction: 30 becomes 0.3.
    EXPECT_DOUBLE_EQ(pump.GetPowerFraction(), 0.3);
    Run(kLP, CScript().Add(10).GetBytes());
    EXPECT_DOUBLE_EQ(pump.GetTarget(), 14.7);
    Run(kLP, CScript().Add(7).GetBytes());
    EXPECT_FALSE(pump.IsRunning());
    // Depends on the target of 14.7 that record 10 set above. Neither a NaN nor a record without
    // its value may replace it.
    Run(kLP, CScript().Double(8, std::nan("")).Add(8).GetBytes());
    EXPECT_DOUBLE_EQ(pump.GetTarget(), 14.7) << "no value, or not a number: nothing";
}

TEST_F(SimScriptTest, StepAndStateRecordsChangeTheOperationStatus) {
    struct SCase {
        Bytes records;
        UINT offset;
        DWORD value;
        float parameter;
    };
    // The evacuation record mixes types: floats at 0 and 12 and an integer at 8. The first float
    // becomes the step's parameter; the other two are checked after the loop.
    Bytes evacuation(32, 0);
    NRecordBytes::Store<float>(evacuation.data(), 0.25f);
    NRecordBytes::Store<std::int32_t>(evacuation.data() + 8, 1);
    NRecordBytes::Store<float>(evacuation.data() + 12, 5.0f);
    // The order matters, because the cases share one unit. Records 18 and 19 come last so that
    // they have something to clear: step 11 at 48 left by record 16, and step 3 at 108 left by
    // record 14.
    const SCase cases[] = {
        {CScript().Double(13, 12.5).GetBytes(), 48, 6, 12.5f},
        {CScript().Double(14, 3000.0).GetBytes(), 108, 3, 3000.0f},
        {CScript().Add(15, evacuation).GetBytes(), 48, 7, 0.25f},
        {CScript().Add(16).GetBytes(), 48, 11, 0.0f},
        {CScript().Add(20).GetBytes(), 32, 1, 0.0f},
        {CScript().Add(21).GetBytes(), 100, 1, 0.0f},
        {CScript().Int(27, 3).GetBytes(), 32, 3, 0.0f},
        {CScript().Int(28, 7).GetBytes(), 100, 7, 0.0f},
        {CScript().Add(18).GetBytes(), 48, 0, 0.0f},
        {CScript().Add(19).GetBytes(), 108, 0, 0.0f},
    };
    for (const SCase& c : cases) {
        Clear(kOperation);
        Run(kLP, c.records);
        Settle();
        ASSERT_FALSE(Messages(kOperation, 100).empty()) << c.offset << " sends the status";
        const Bytes status = Last(kOperation, 100)->body;
        EXPECT_EQ(Read<DWORD>(status, c.offset), c.value) << c.offset;
        // The fields at 48 and 108 are steps, and a step's parameter follows 4 bytes later. For
        // the state codes at 32 and 100 the parameter in the table is not used.
        if (c.offset == 48 || c.offset == 108) {
            EXPECT_FLOAT_EQ(Read<float>(status, c.offset + 4), c.parameter) << c.offset;
        }
    }
    // Record 18 cleared the step in the loop, so the evacuation is run again before its crossover
    // fields are read. The gauge was given as the integer 1 and appears in the status as the float
    // 1.0.
    Run(kLP, CScript().Add(15, evacuation).GetBytes());
    EXPECT_FLOAT_EQ(Read<float>(Bytes(OperRecord(), OperRecord() + 148), 56), 5.0f) << "the medium crossover";
    EXPECT_FLOAT_EQ(Read<float>(Bytes(OperRecord(), OperRecord() + 148), 60), 1.0f) << "crossover gauge 1";

    // The evacuation just run also sends a status. It has to be delivered and cleared first, or it
    // would be counted against the records below.
    Settle();
    Clear(kOperation);
    Run(kLP, CScript().Add(17).Add(22).Add(32).Add(33).Add(99).Add(-5).GetBytes());
    Settle();
    EXPECT_TRUE(Messages(kOperation, 100).empty()) << "nothing sent for these";
}
