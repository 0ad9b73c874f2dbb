// What a simulated unit does with the short scripts of the service windows: a script whose last
// record starts generating a pressure or evacuating keeps running until a stop, which ends it
// and the operation with it; an analysis script with an evacuation in its middle runs through as
// before; a unit set to start in a mass initialisation reports it until a stop and an abort end
// it; a stop on an end with no script changes nothing.
#include "SimTestSupport.h"

#include "link/sim/MockManifold.h"
#include "link/sim/MockPump.h"
#include "link/sim/SimInstrument.h"
#include "link/sim/SimUnitSettings.h"
#include "link/sim/SimulateOper.h"
#include "link/sim/SimulateScr.h"

using namespace NSimTest;

namespace {

// kLP and kHP name a channel and a script end at once: the tests pass the same number to Send,
// RunState and GetScriptEnd.
constexpr UINT kOperation = 2, kManual = 3, kLP = 4, kHP = 5;
constexpr int kPhase = 0x7FF1, kStepMarker = 0x7FFD;
// Message ids on a script channel, beside 3, which carries the script itself. A stop leaves run
// state 4 behind; an abort takes the run state back to 0.
constexpr BYTE kStop = 9, kAbort = 10;
// Byte offsets into the body of operation status 100. A step offset points at the step's kind,
// which reads 0 once no operation runs; for an evacuation the crossover follows 8 bytes further
// on.
constexpr UINT kLPStateCode = 32, kLPStep = 48, kHPStateCode = 100, kHPStep = 108;

class SimServiceScriptTest : public CSimUnitTest {
protected:
    // The old messages are cleared first, so Last finds the answer to this request and not an
    // earlier status. The clock is not advanced here, so reading a status does not move the
    // simulated time on.
    Bytes OperationStatus() {
        Clear(kOperation);
        Send(kOperation, 0);
        return Last(kOperation, 100)->body;
    }
    float ManualFloat(UINT offset) {
        Clear(kManual);
        Send(kManual, 0);
        return Read<float>(Last(kManual, 8)->body, offset);
    }
};

// The first float is the rate in psia a minute. Offset 4 is the gauge-two choice, whose crossover
// would sit at offset 16 and stays zero here.
Bytes EvacuationBlock() {
    Bytes block(32, 0);
    NRecordBytes::Store<float>(block.data(), 0.5f);
    NRecordBytes::Store<std::int32_t>(block.data() + 4, 1);
    NRecordBytes::Store<std::uint32_t>(block.data() + 24, 300'000);
    return block;
}

// One operation to be held: its bytes become the script's last record, and stepOffset and stepKind
// say where the status must show it and as what.
struct SHeldCase {
    const char* name;
    UINT channel;
    int stateRecord;
    CScript operation;
    UINT stepOffset;
    DWORD stepKind;
};

} // namespace

TEST_F(SimServiceScriptTest, AnOperationThatEndsTheScriptHoldsItUntilAStop) {
    const SHeldCase cases[] = {
        {"generate LP", kLP, 27, CScript().Double(13, 10.0), kLPStep, CSimulateOper::kStepLPGenerate},
        {"generate HP", kHP, 28, CScript().Double(14, 5000.0), kHPStep, CSimulateOper::kStepHPGenerate},
        {"evacuate LP", kLP, 27, CScript().Add(15, EvacuationBlock()), kLPStep, CSimulateOper::kStepEvacuate},
    };
    for (const SHeldCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kDefaultModel);
        CScript script;
        // The value 2 in the state record is what the status must return as the state code further
        // down. Record 27 sets it for the low-pressure side, 28 for the high-pressure side.
        script.Words(kPhase, 1).Int(c.stateRecord, 2);
        // The operation has to come last: a record after it would make this the case of an
        // operation in mid-script, which ends by itself.
        script.GetBytes().insert(script.GetBytes().end(), c.operation.GetBytes().begin(),
                                 c.operation.GetBytes().end());
        Send(c.channel, 3, script.GetBytes());
        Advance(10'000);
        EXPECT_EQ(RunState(c.channel), 1) << "still running long after its last record";
        EXPECT_EQ(Read<DWORD>(OperationStatus(), c.channel == kLP ? kLPStateCode : kHPStateCode), 2u)
            << "the state the script set";
        EXPECT_EQ(Step(c.channel), 1) << "the step stays reported";
        EXPECT_EQ(Read<DWORD>(OperationStatus(), c.stepOffset), c.stepKind);
        const UINT other = c.channel == kLP ? kHP : kLP;
        EXPECT_EQ(RunState(other), 0) << "the other side is left alone";

        // Starting the script may already have produced a status 11, so the log is emptied to make
        // sure the one read next was caused by the stop.
        Clear(c.channel);
        Send(c.channel, kStop);
        ASSERT_TRUE(Last(c.channel, 11));
        EXPECT_EQ(Last(c.channel, 11)->body[4], 4) << "a stop ends it with run state 4";
        // The script is gone at once, while run state 4 outlives it until the abort below.
        EXPECT_FALSE(m_demo->GetScriptEnd(c.channel).HasScript());
        EXPECT_EQ(Read<DWORD>(OperationStatus(), c.stepOffset), 0u) << "the operation ends with it";
        const UINT stateOffset = c.channel == kLP ? kLPStateCode : kHPStateCode;
        EXPECT_EQ(Read<DWORD>(OperationStatus(), stateOffset), 0u) << "and the side is idle again";
        // Time alone must not clear the stopped state; only after these 3 seconds does the abort
        // bring it to 0.
        Advance(3000);
        EXPECT_EQ(RunState(c.channel), 4);
        Send(c.channel, kAbort);
        EXPECT_EQ(RunState(c.channel), 0);
    }
}

TEST_F(SimServiceScriptTest, AnAbortEndsAHeldOperationToo) {
    Send(kHP, 3, CScript().Words(kPhase, 1).Int(28, 2).Double(14, 8000.0).GetBytes());
    Advance(3000);
    // Without a script still held at this point, the checks after the abort would pass without
    // proving anything.
    ASSERT_EQ(RunState(kHP), 1);
    EXPECT_EQ(Instrument().GetPump().GetMode(), CMockPump::MODE_TARGET);
    Send(kHP, kAbort);
    EXPECT_EQ(RunState(kHP), 0);
    EXPECT_FALSE(Instrument().GetPump().IsRunning());
    EXPECT_EQ(Read<DWORD>(OperationStatus(), kHPStep), 0u);
}

TEST_F(SimServiceScriptTest, GeneratingMovesTheReadingsToTheTarget) {
    Send(kLP, 3, CScript().Words(kPhase, 1).Int(27, 2).Double(13, 30.0).GetBytes());
    Send(kHP, 3, CScript().Words(kPhase, 1).Int(28, 2).Double(14, 2000.0).GetBytes());
    // Read after both scripts are sent but before the clock moves, so it is the pressure from
    // before any generating.
    const float lpBefore = ManualFloat(0);
    Advance(20'000);
    const float lp = ManualFloat(0);
    EXPECT_GT(lp, lpBefore + 5.0f) << "the low-pressure reading rises toward 30";
    EXPECT_NEAR(lp, 30.0f, 1.0f);
    EXPECT_DOUBLE_EQ(Instrument().GetPump().GetTarget(), 2000.0);
    EXPECT_EQ(Instrument().GetPump().GetMode(), CMockPump::MODE_TARGET);
}

TEST_F(SimServiceScriptTest, AnAnalysisScriptWithAnEvacuationInItsMiddleRunsThrough) {
    CScript script;
    // Two more records follow the evacuation, so it is not the last one and must not hold the
    // script. Run state 3 below means ended by itself, as against 4 for stopped.
    script.Words(kPhase, 1).Int(27, 7).Add(15, EvacuationBlock()).Double(16, 0.5).Words(kStepMarker, 2);
    Send(kLP, 3, script.GetBytes());
    Advance(10'000);
    EXPECT_EQ(RunState(kLP), 3) << "ended by itself";
    EXPECT_FALSE(m_demo->GetScriptEnd(kLP).HasScript());
}

TEST_F(SimServiceScriptTest, AUnitStartedInAMassInitialisationReportsItUntilAStopAndAnAbort) {
    for (const bool highPressure : {false, true}) {
        SCOPED_TRACE(highPressure ? "HP" : "LP");
        SSimUnitSettings settings;
        (highPressure ? settings.hpMassInit : settings.lpMassInit) = true;
        // No script is sent in this test: run state 1 and state code 1 come from the settings
        // alone, and only on the side whose flag is set.
        Make(kDefaultModel, kSeed, settings);
        const UINT channel = highPressure ? kHP : kLP;
        const UINT other = highPressure ? kLP : kHP;
        const UINT code = highPressure ? kHPStateCode : kLPStateCode;
        const UINT otherCode = highPressure ? kLPStateCode : kHPStateCode;
        EXPECT_EQ(Read<DWORD>(OperationStatus(), code), 1u);
        EXPECT_EQ(Read<DWORD>(OperationStatus(), otherCode), 0u);
        Advance(5000);
        EXPECT_EQ(RunState(channel), 1);
        EXPECT_EQ(RunState(other), 0);

        Clear(channel);
        Send(channel, kStop);
        ASSERT_TRUE(Last(channel, 11));
        EXPECT_EQ(Last(channel, 11)->body[4], 4);
        // This differs from a held script, where the stop alone already returns the state code to
        // 0.
        EXPECT_EQ(Read<DWORD>(OperationStatus(), code), 1u) << "the state code stays until the abort";
        Send(channel, kAbort);
        EXPECT_EQ(RunState(channel), 0);
        EXPECT_EQ(Read<DWORD>(OperationStatus(), code), 0u);
    }
}

TEST_F(SimServiceScriptTest, TheMassInitialisationKeysOfTheUnitsSectionAreRead) {
    // Only the high-pressure key is answered with 1, so a mix-up of the two sides would show in
    // the flags below.
    const auto read = [](const std::string& key) {
        return key == "SimHPMassInit" ? std::string("1") : std::string();
    };
    const SSimUnitSettings settings = SSimUnitSettings::Read(read);
    EXPECT_TRUE(settings.hpMassInit);
    EXPECT_FALSE(settings.lpMassInit);
    EXPECT_FALSE(SSimUnitSettings().lpMassInit);
}

TEST_F(SimServiceScriptTest, AStopWithoutAScriptChangesNothing) {
    Clear(kLP);
    Send(kLP, kStop);
    EXPECT_FALSE(Last(kLP, 11)) << "no status goes out";
    EXPECT_EQ(RunState(kLP), 0);
    // The second half covers an end whose script has finished: this single record runs out by
    // itself within the 3 seconds, and the stop must leave its run state at 3 instead of turning
    // it into 4.
    Send(kLP, 3, CScript().Words(kStepMarker, 1).GetBytes());
    Advance(3000);
    ASSERT_EQ(RunState(kLP), 3);
    Send(kLP, kStop);
    EXPECT_EQ(RunState(kLP), 3) << "an ended script is not reported stopped afterwards";
}

TEST_F(SimServiceScriptTest, EveryStatusCarriesThePressuresTheHardwareHolds) {
    Send(kLP, 3, CScript().Words(kPhase, 1).Int(27, 2).Double(13, 5.0).GetBytes());
    Send(kHP, 3, CScript().Words(kPhase, 1).Int(28, 2).Double(14, 2000.0).GetBytes());
    Advance(60'000);
    // Both sides must have arrived at their targets first, so that the comparisons below are made
    // on two distinct pressures and swapped fields would be noticed.
    ASSERT_NEAR(Instrument().GetGaugePressure(), 5.0, 0.01);
    ASSERT_NEAR(Instrument().GetPump().GetPressure(), 2000.0, 1.0);
    const Bytes status = OperationStatus();
    // The hardware holds doubles and the status carries floats, hence the cast. The clock stands
    // still between the two readings, so they must agree to float precision.
    EXPECT_FLOAT_EQ(Read<float>(status, 40), static_cast<float>(Instrument().GetGaugePressure()));
    EXPECT_FLOAT_EQ(Read<float>(status, 104), static_cast<float>(Instrument().GetPump().GetPressure()));
    EXPECT_EQ(Read<DWORD>(status, kLPStateCode), 2u);
    EXPECT_EQ(Read<DWORD>(status, kHPStateCode), 2u);
}

TEST_F(SimServiceScriptTest, AnEvacuationLowersThePressureAtItsRateThenToTheVacuum) {
    // The two flags go to offsets 4 and 8 of the block. The crossover goes to offset 16 when
    // gaugeTwo is set and to 12 otherwise.
    struct SCase {
        const char* name;
        std::int32_t gaugeTwo;
        std::int32_t gaugeOne;
        float crossover;
    };
    const SCase cases[] = {
        {"medium crossover as a pressure", 0, 0, 0.2f},
        {"medium crossover on gauge one", 0, 1, 10'000.0f},
        {"fast crossover on gauge two", 1, 0, 900.0f},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Make(kDefaultModel);
        Instrument().SetGaugePressure(14.69);
        Bytes block(32, 0);
        NRecordBytes::Store<float>(block.data(), 2.0f);
        NRecordBytes::Store<std::int32_t>(block.data() + 4, c.gaugeTwo);
        NRecordBytes::Store<std::int32_t>(block.data() + 8, c.gaugeOne);
        NRecordBytes::Store<float>(block.data() + (c.gaugeTwo ? 16 : 12), c.crossover);
        Send(kLP, 3, CScript().Words(kPhase, 1).Int(27, 3).Add(15, block).GetBytes());
        // The records before the evacuation take some time, so the clock goes on in 100 ms ticks,
        // for 10 seconds at most, and stops at the first tick that reports evacuating. The
        // pressure has not begun to fall then, which makes start an exact base for the rate.
        for (int tick = 0; tick < 100 && !Instrument().IsEvacuating(); ++tick)
            Advance(100);
        ASSERT_TRUE(Instrument().IsEvacuating());
        const double start = Instrument().GetGaugePressure();
        EXPECT_NEAR(start, 14.69, 1e-9);
        Advance(30'000);
        // 2 psia a minute for 30 s, give or take one tick.
        EXPECT_NEAR(Instrument().GetGaugePressure(), start - 1.0, 0.02);
        const Bytes status = OperationStatus();
        EXPECT_FLOAT_EQ(Read<float>(status, 40), static_cast<float>(Instrument().GetGaugePressure()));
        EXPECT_EQ(Read<DWORD>(status, kLPStateCode), 3u) << "evacuating";
        EXPECT_FLOAT_EQ(Read<float>(status, kLPStep + 8), c.crossover) << "the step names the crossover";
        // From 14.69 at 2 psia a minute the 0.2 crossover is reached after (14.69 - 0.2) / 2,
        // about 7.25 minutes. The 30 seconds above and these 7 minutes make 7.5, just past it.
        Advance(7 * 60'000);
        EXPECT_NEAR(Instrument().GetGaugePressure(), CMockManifold::kVacuum, 1e-6)
            << "past the crossover, the vacuum";

        Send(kLP, kStop);
        const double stopped = Instrument().GetGaugePressure();
        Advance(5000);
        EXPECT_NEAR(Instrument().GetGaugePressure(), stopped, 1e-3) << "the stop ends the evacuation";
        EXPECT_EQ(Read<DWORD>(OperationStatus(), kLPStateCode), 0u);
    }
}

TEST_F(SimServiceScriptTest, TheSettingsMarkLowPressurePortsNotReady) {
    struct SCase {
        const char* text;
        std::array<bool, 4> ready;
    };
    // The text counts ports from 1 and the array from 0, so "1, 3" clears elements 0 and 2. In "5
    // 0 x" the numbers lie outside the four ports and x is no number, so nothing is marked.
    const SCase cases[] = {
        {"", {true, true, true, true}},
        {"2", {true, false, true, true}},
        {"1, 3", {false, true, false, true}},
        {"5 0 x", {true, true, true, true}},
    };
    constexpr int kFourPortModel = 7;
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.text);
        const SSimUnitSettings settings = SSimUnitSettings::Read([&c](const std::string& key) {
            return key == "SimLPPortNotReady" ? std::string(c.text) : std::string();
        });
        Make(kFourPortModel, kSeed, settings);
        Clear(kManual);
        Send(kManual, 0);
        const Bytes status = Last(kManual, 8)->body;
        // The ready flags are four 32-bit integers in a row, at offsets 88, 92, 96 and 100 of the
        // manual status; any value but 0 counts as ready.
        for (UINT port = 0; port < 4; ++port)
            EXPECT_EQ(Read<std::int32_t>(status, 88 + 4 * port) != 0, c.ready[port]) << "port " << port + 1;
    }
}
