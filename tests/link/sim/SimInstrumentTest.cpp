// The simulated hardware: the manifold as built, the gauge, the servo, the pump and the manual
// status record, ticked by hand or on the fake clock.
#include "link/sim/SimInstrument.h"
#include "core/numeric/Random.h"
#include "link/ManualStatus.h"
#include "link/RecordBytes.h"
#include "link/sim/MockGauge.h"
#include "link/sim/MockManifold.h"
#include "link/sim/MockPump.h"
#include "link/sim/MockServo.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using NRecordBytes::Load;

namespace {

// Pins down how the simulated hardware behaves, from valves and pump on their own up to a complete
// CSimInstrument held by the fixture. The valves form a network: the gauge looks through the open
// ones for a source of pressure and moves half way to it per tick, and the servo takes part by
// turning its charged dose volume into such a source. Tests set valves, servo or pump first, then
// step the parts by hand through Tick or let the timer do it on the fake clock. Status tests pass
// a 256-byte record to FillManualStatus and read it back by offset; its noise comes from a seeded
// generator.
constexpr double kVacuum = 0.00003867;

class SimInstrumentTest : public testing::Test {
protected:
    // Gauge, servo and pump as one tick of the instrument moves them, without the timer.
    void Tick(int count = 1) {
        // The order matters to the expected numbers: the gauge moves before the servo, so a charge
        // made in one tick first shows at the gauge in the next. The servo test below relies on
        // it, with the charge in tick 1 and the gauge moving in tick 2.
        for (int i = 0; i < count; ++i) {
            m_sim.GetManifold().GetGauge().Update();
            m_sim.GetManifold().GetServo().Update();
            m_sim.GetPump().Update();
        }
    }
    double Gauge() const { return m_sim.GetGaugePressure(); }
    CMockValve& Valve(const std::string& name) const { return *m_sim.GetManifold().FindValve(name); }
    // Starts from a zeroed record on each call, so it does not suit fields that build on their
    // previous value, such as the drift at offset 160; tests of those keep their own record
    // between calls.
    std::array<BYTE, 256> Status() {
        std::array<BYTE, 256> record{};
        m_sim.FillManualStatus(record.data());
        return record;
    }

    // Members are constructed in this order and destroyed in reverse, so the fake clock is in
    // place before m_sim exists and outlasts it. The generator likewise has to come before the
    // instrument that is given it.
    NPlatform::CFakeClock m_clock{1000};
    NPlatform::CScopedClock m_scoped{m_clock};
    CRandom m_random{11};
    CSimInstrument m_sim{2, 1, m_random};
};

} // namespace

TEST(MockManifoldTest, TheNetworkIsBuiltAsItsTableSays) {
    struct SRow {
        const char* name;
        std::set<std::string> neighbours;
        bool open;
    };
    // Rows stand in the order of GetValves, since the loop below compares by position. Every link
    // is listed from both ends (1 names Gauge, and Gauge names 1), so a new link needs two edits
    // here. A three-way valve appears as two entries, Conn and Vent, which are not neighbours of
    // each other.
    const SRow rows[] = {
        {"1", {"2", "5", "6", "8", "9Conn", "9Vent", "ServoDose", "Gauge"}, false},
        {"2", {"1", "3", "5", "6", "7Conn", "8", "9Conn", "9Vent", "Vac", "Gauge"}, false},
        {"3", {"2", "4", "7Conn", "8", "ServoEvac", "Vac"}, false},
        {"4", {"3", "8", "ServoEvac", "Gas"}, false},
        {"5", {"1", "2", "6", "7Conn", "7Vent", "8", "9Conn", "9Vent", "Gauge"}, false},
        {"6", {"1", "2", "5", "7Conn", "7Vent", "8", "9Conn", "9Vent", "Gauge"}, false},
        {"7Conn", {"2", "3", "5", "6", "Vac"}, false},
        {"7Vent", {"5", "6", "Atm1"}, true},
        {"8", {"1", "2", "3", "4", "5", "6", "9Conn", "9Vent", "ServoEvac", "Gauge"}, false},
        {"9Conn", {"1", "2", "5", "6", "8", "Gauge"}, true},
        {"9Vent", {"1", "2", "5", "6", "8", "Atm2", "Gauge"}, false},
        {"10", {}, false},
        {"ServoDose", {"1"}, false},
        {"ServoEvac", {"3", "4", "8"}, false},
        {"Atm1", {"7Vent"}, true},
        {"Atm2", {"9Vent"}, true},
        {"Vac", {"2", "3", "7Conn"}, true},
        {"Gas", {"4"}, true},
        {"Gauge", {"1", "2", "5", "6", "8", "9Conn", "9Vent"}, true},
    };
    CMockManifold manifold;
    ASSERT_EQ(manifold.GetValves().size(), std::size(rows));
    std::set<int> ids;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const SRow& row = rows[i];
        SCOPED_TRACE(row.name);
        const CMockValve& valve = *manifold.GetValves()[i];
        EXPECT_EQ(valve.GetName(), row.name);
        // Looking the name up must give the very same object, not an equal copy, because the
        // instrument's setters and the tests have to act on one shared state.
        EXPECT_EQ(manifold.FindValve(row.name), &valve);
        EXPECT_EQ(valve.IsOpen(), row.open);
        std::set<std::string> neighbours;
        // The neighbours come as pairs of id and valve. They are compared as a set of names, so
        // the order in which the links were added does not count.
        for (const auto& [id, neighbour] : valve.GetNeighbours())
            neighbours.insert(neighbour->GetName());
        EXPECT_EQ(neighbours, row.neighbours);
        EXPECT_TRUE(ids.insert(valve.GetId()).second) << "ids are unique";
    }
    EXPECT_EQ(manifold.FindValve("11"), nullptr);
    // A three-way valve counts as open when its Conn side is open: 7 starts with 7Vent open and is
    // closed, 9 starts with 9Conn open and is open.
    EXPECT_FALSE(manifold.GetThreeWay7().IsOpen());
    EXPECT_TRUE(manifold.GetThreeWay9().IsOpen());

    struct SSource {
        const char* name;
        double pressure;
    };
    for (const SSource& source : {SSource{"Atm1", 14.7}, {"Atm2", 14.7}, {"Vac", kVacuum}, {"Gas", 50.0}}) {
        EXPECT_TRUE(manifold.FindValve(source.name)->IsSource()) << source.name;
        EXPECT_DOUBLE_EQ(manifold.FindValve(source.name)->GetPressure(), source.pressure) << source.name;
    }
}

// Builds the chain a - b - c with links in both directions, so the walk must also cope with
// meeting the valve it came from. With b closed, Collect yields a and b but not c. With b open it
// yields all three, although c itself is still closed.
TEST(MockValveTest, AClosedValveIsCollectedButNothingIsReachedThroughIt) {
    CMockValve a("a", 0), b("b", 1), c("c", 2);
    a.AddNeighbour(&b);
    b.AddNeighbour(&a);
    b.AddNeighbour(&c);
    c.AddNeighbour(&b);
    a.SetOpen(true);
    CMockValve::TSet set;
    a.Collect(set);
    EXPECT_EQ(set.size(), 2u);
    b.SetOpen(true);
    // Emptied so that the second count comes from the second walk alone.
    set.clear();
    a.Collect(set);
    EXPECT_EQ(set.size(), 3u);
}

// At the start 9Conn is the one open valve next to the gauge, and the other valves it leads to are
// closed, so no source is reached. The gauge then keeps its pressure instead of drifting.
TEST_F(SimInstrumentTest, TheGaugeReachesNoSourceAtFirstAndKeeps147) {
    Tick(20);
    EXPECT_DOUBLE_EQ(Gauge(), 14.7);
}

TEST_F(SimInstrumentTest, OpeningValve2HalvesTheGaugesDistanceToVacuumEachTick) {
    m_sim.SetValve(2, true);
    double expected = 14.7;
    for (int i = 0; i < 5; ++i) {
        Tick();
        // Same formula as the gauge, carried along so that rounding agrees as well: 14.7 becomes
        // about 7.35 after the first tick and about 3.675 after the second.
        expected = (kVacuum + expected) / 2.0;
        EXPECT_DOUBLE_EQ(Gauge(), expected) << i;
    }
}

TEST_F(SimInstrumentTest, ClosingValve9JoinsTheGaugeToTheSecondAtmosphere) {
    m_sim.SetValve(2, true);
    Tick(10);
    m_sim.SetValve(2, false);
    // Ten halvings leave 14.7 / 1024, so low is about 0.0144. It is far enough from 14.7 for the
    // venting below to show clearly.
    const double low = Gauge();
    Tick(3);
    EXPECT_DOUBLE_EQ(Gauge(), low) << "nothing reached with 2 closed";
    m_sim.SetValve(9, false);
    EXPECT_TRUE(Valve("9Vent").IsOpen());
    EXPECT_FALSE(Valve("9Conn").IsOpen());
    Tick();
    EXPECT_DOUBLE_EQ(Gauge(), (14.7 + low) / 2.0);
    // Each tick halves what is left, so after 60 more the distance to 14.7 is far below the
    // tolerance of 1e-9.
    Tick(60);
    EXPECT_NEAR(Gauge(), 14.7, 1e-9);
}

TEST_F(SimInstrumentTest, ValveNumbersNameThePlainAndTheThreeWayValves) {
    for (const int number : {1, 2, 3, 4, 5, 6, 8, 10}) {
        m_sim.SetValve(number, true);
        EXPECT_TRUE(Valve(std::to_string(number)).IsOpen()) << number;
        m_sim.SetValve(number, false);
        EXPECT_FALSE(Valve(std::to_string(number)).IsOpen()) << number;
    }
    m_sim.SetValve(7, true);
    EXPECT_TRUE(Valve("7Conn").IsOpen());
    EXPECT_FALSE(Valve("7Vent").IsOpen());
    m_sim.SetValve(7, false);
    EXPECT_FALSE(Valve("7Conn").IsOpen());
    EXPECT_TRUE(Valve("7Vent").IsOpen());
    // Numbers that name no valve must be ignored. The servo's own valves stand in the same network
    // but must stay out of reach of SetValve.
    for (const int number : {0, 11, -1, 100})
        m_sim.SetValve(number, true);
    EXPECT_FALSE(Valve("ServoDose").IsOpen());
}

// With 1 and 8 open the dose side reaches the evacuation side over ServoDose - 1 - 8 - ServoEvac.
// The servo then stays idle although it is on: its tick counter does not move, its valves stay
// shut and the gauge keeps 14.7 for all 25 ticks.
TEST_F(SimInstrumentTest, TheServoNeverActsWhileItsValvesReachEachOther) {
    CMockServo& servo = m_sim.GetManifold().GetServo();
    m_sim.SetValve(1, true);
    m_sim.SetValve(8, true);
    m_sim.ServoSetTarget(30.0);
    m_sim.ServoSetOn(true);
    Tick(25);
    EXPECT_FALSE(Valve("ServoDose").IsOpen());
    EXPECT_FALSE(Valve("ServoEvac").IsOpen());
    EXPECT_FALSE(Valve("ServoDose").IsSource());
    EXPECT_EQ(servo.GetTickCounter(), 0u);
    EXPECT_DOUBLE_EQ(Gauge(), 14.7);
}

TEST_F(SimInstrumentTest, TheServoChargesTheDoseVolumeEveryTenthTick) {
    CMockServo& servo = m_sim.GetManifold().GetServo();
    m_sim.SetValve(1, true); // dose side: the gauge
    m_sim.SetValve(4, true); // evacuation side: the gas supply at 50
    m_sim.ServoSetTarget(30.0);
    m_sim.ServoSetOn(true);
    Tick();
    // Needed 2 x 30 - 14.7 = 45.3, below the supply; the charge moves half way to it.
    EXPECT_DOUBLE_EQ(servo.GetChargePressure(), 30.0);
    EXPECT_TRUE(Valve("ServoDose").IsSource());
    EXPECT_FALSE(Valve("ServoEvac").IsOpen());
    Tick();
    EXPECT_DOUBLE_EQ(Gauge(), (30.0 + 14.7) / 2.0) << "the gauge now reaches the charged dose volume";
    const double charged = servo.GetChargePressure();
    // Together with the two ticks above this makes ten, and the charge of tick 1 must still stand.
    // The single tick after it is the eleventh, when the servo acts again and works from the
    // pressure the gauge has reached by then.
    Tick(8);
    EXPECT_DOUBLE_EQ(servo.GetChargePressure(), charged) << "nothing between the tenth ticks";
    Tick();
    EXPECT_NE(servo.GetChargePressure(), charged);

    // A changed setting starts afresh and takes the dose volume's charge away.
    m_sim.ServoSetRaise(false);
    // Were the dose volume still a source, the gauge would go on moving towards a charge made for
    // the old setting.
    EXPECT_FALSE(Valve("ServoDose").IsSource());
    EXPECT_EQ(servo.GetTickCounter(), 0u);
    m_sim.ServoSetOn(false);
    EXPECT_FALSE(Valve("ServoDose").IsOpen());
    Tick(3);
    EXPECT_EQ(servo.GetTickCounter(), 0u);
}

TEST(MockPumpTest, TargetModeStepsAtMostTheLargestStepThenHalves) {
    CMockPump pump;
    pump.GoToTarget(5000.0);
    EXPECT_TRUE(pump.IsUp());
    EXPECT_TRUE(pump.IsRunning());
    pump.Update();
    // The first tick is held to the largest step of 1200.3, which gives 1215.0. Half the distance
    // to 5000 would have been about 2493.
    EXPECT_DOUBLE_EQ(pump.GetPressure(), 14.7 + 1200.3);
    for (int i = 0; i < 3; ++i)
        pump.Update();
    const double before = pump.GetPressure();
    // Guards the check that follows: only with less than one largest step left does the next tick
    // have to land exactly half way to the target.
    ASSERT_LT(5000.0 - before, 1200.3);
    pump.Update();
    EXPECT_DOUBLE_EQ(pump.GetPressure(), (5000.0 + before) / 2.0);

    pump.GoToTarget(1e9);
    // Targets are held within 14.7 to 60000. The direction follows from the target, so the clamped
    // -5.0 turns the pump down towards 14.7.
    EXPECT_DOUBLE_EQ(pump.GetTarget(), 60000.0);
    pump.GoToTarget(-5.0);
    EXPECT_FALSE(pump.IsUp());
    EXPECT_DOUBLE_EQ(pump.GetTarget(), 14.7);
}

TEST(MockPumpTest, ARateOfMinusTwoRunsDownTwoDecadesPerMinuteAndStopsAtTheMinimum) {
    CMockPump pump;
    pump.GoToTarget(60000.0);
    // At 1200.3 a tick, the way to 60000 takes about 50 ticks before the halving sets in; 100
    // leave it within 1e-6.
    for (int i = 0; i < 100; ++i)
        pump.Update();
    ASSERT_NEAR(pump.GetPressure(), 60000.0, 1e-6);
    pump.Off();
    pump.Update();
    const double start = pump.GetPressure();

    pump.RunAtRate(-2.0);
    EXPECT_FALSE(pump.IsUp());
    EXPECT_EQ(pump.GetMode(), CMockPump::MODE_RATE);
    // The sign of the command becomes the direction, and the rate is kept as a magnitude.
    EXPECT_DOUBLE_EQ(pump.GetRate(), 2.0);
    pump.Update();
    EXPECT_DOUBLE_EQ(pump.GetPressure(), start) << "the first tick after the command moves nothing";

    // One tick has already gone by, the one that moved nothing. The bound of 1000 keeps a pump
    // that fails to come down from hanging the test.
    int ticks = 1;
    bool limitedByStep = false;
    while (pump.GetPressure() > 14.7 && ticks < 1000) {
        const double before = pump.GetPressure();
        const unsigned n = pump.GetStepCount();
        pump.Update();
        ++ticks;
        // The curve is anchored at the pressure of the command, not at the last tick: start x
        // 10^(-rate x minutes), with n ticks of 0.5 s. For n = 1 that is 60000 x 10^(-1/60), about
        // 57742, a drop of some 2258, so the step limit gives 58799.7 instead. Later the curve
        // flattens and the pump catches up with it. The count must be read before Update, which
        // advances it.
        const double decay = start * std::pow(10.0, -2.0 * 0.5 * n / 60.0);
        EXPECT_LE(before - pump.GetPressure(), 1200.3 + 1e-9);
        EXPECT_DOUBLE_EQ(pump.GetPressure(), std::max(decay, before - 1200.3));
        limitedByStep = limitedByStep || decay < before - 1200.3;
    }
    EXPECT_TRUE(limitedByStep) << "the largest step held the first ticks back";
    EXPECT_LE(pump.GetPressure(), 14.7);
    // The pump stops once it finds itself at or below 14.7, so the last tick may overshoot by one
    // tick's decay: 14.7 x 10^(-1/60) is about 14.15.
    EXPECT_GT(pump.GetPressure(), 14.7 * std::pow(10.0, -2.0 * 0.5 / 60.0) - 1e-9)
        << "a little below at most";
    const double stopped = pump.GetPressure();
    pump.Update();
    EXPECT_DOUBLE_EQ(pump.GetPressure(), stopped);
}

TEST(MockPumpTest, FixedPowerMovesAFractionOfTheLargestStepWithinTheLimits) {
    CMockPump pump;
    pump.RunFixedPower(250.0, true);
    EXPECT_DOUBLE_EQ(pump.GetPowerFraction(), 1.0);
    pump.RunFixedPower(50.0, true);
    pump.Update();
    // Half power gives half of 1200.3, so the pump stands at 614.85. Full power downwards would
    // take it below zero, and the minimum of 14.7 catches it.
    EXPECT_DOUBLE_EQ(pump.GetPressure(), 14.7 + 600.15);
    pump.RunFixedPower(100.0, false);
    pump.Update();
    EXPECT_DOUBLE_EQ(pump.GetPressure(), 14.7) << "never below the minimum";
    EXPECT_TRUE(pump.IsAtMinimum());
}

TEST(MockPumpTest, OnlyAChangeOfDirectionModeOrRunningRestartsTheCount) {
    CMockPump pump;
    pump.RunAtRate(1.0);
    pump.Update();
    pump.Update();
    EXPECT_EQ(pump.GetStepCount(), 2u);
    pump.RunAtRate(3.0);
    EXPECT_EQ(pump.GetStepCount(), 2u) << "same direction, mode and running";
    pump.RunAtRate(-3.0);
    EXPECT_EQ(pump.GetStepCount(), 0u);
    pump.Update();
    pump.SetDirection(false);
    // The direction was already down here; it is the change from rate mode to MODE_OFF that
    // restarts the count. The pump still counts as running until Off.
    EXPECT_EQ(pump.GetMode(), CMockPump::MODE_OFF);
    EXPECT_TRUE(pump.IsRunning());
    EXPECT_EQ(pump.GetStepCount(), 0u);
    pump.Off();
    EXPECT_FALSE(pump.IsRunning());
}

TEST_F(SimInstrumentTest, AHighPressureCycleIsCountedOnce) {
    struct SCase {
        std::vector<double> pressures;
        DWORD cycles;
    };
    // A cycle needs a high pressure first and a low one after it. 26000 is high enough and 24000
    // is not; 16000 is low enough and 17000 is not. Values in between change nothing, so 26000,
    // 18000, 26000, 16000 is one cycle, not two.
    const SCase cases[] = {
        {{26000, 16000}, 1},
        {{26000, 18000, 26000, 16000}, 1},
        {{26000, 16000, 26000, 16000}, 2},
        {{24000, 16000}, 0},
        {{26000, 17000}, 0},
    };
    for (const SCase& c : cases) {
        // A new instrument for each case, since the count adds up over an instrument's life.
        CSimInstrument sim(2, 1, m_random);
        for (const double pressure : c.pressures) {
            sim.GetPump().SetPlaybackPoint(pressure, true);
            std::array<BYTE, 256> record{};
            sim.FillManualStatus(record.data());
            EXPECT_EQ(Load<std::int32_t>(record.data() + NManualStatus::kHPCycleCounter),
                      static_cast<std::int32_t>(sim.GetHPCycles()));
        }
        EXPECT_EQ(sim.GetHPCycles(), c.cycles);
    }
}

TEST_F(SimInstrumentTest, TheManualStatusRecordShowsTheHardware) {
    m_sim.SetValve(3, true);
    m_sim.SetValve(9, false);
    m_sim.ServoSetTarget(22.5);
    m_sim.GetPump().RunFixedPower(29.0, true);
    std::array<BYTE, 256> record{};
    record[156] = 0xAB; // not the hardware's: kept
    m_sim.FillManualStatus(record.data());
    const BYTE* r = record.data();
    EXPECT_NEAR(Load<float>(r + 0), 14.7, 0.01 + 1e-6);
    EXPECT_NEAR(Load<float>(r + 4), 14.7 * 51710.0, 2.5 + 0.01);
    EXPECT_FLOAT_EQ(Load<float>(r + 8), 20.0f);
    EXPECT_FLOAT_EQ(Load<float>(r + 12), 22.5f);
    // Word 24 is the opened valve 3, word 48 the closed valve 9, and word 116 the pump's power of
    // 29 percent.
    const std::vector<std::pair<UINT, std::int32_t>> words = {
        {16, 0},  {20, 0},  {24, 1},  {28, 0},  {32, 0},  {36, 0},  {40, 0},   {44, 0},
        {48, 0},  {80, 0},  {84, 1},  {88, 2},  {92, 1},  {96, 0},  {116, 29}, {120, 0},
        {124, 1}, {128, 1}, {132, 0}, {136, 1}, {140, 0}, {144, 0}, {148, 1},  {152, 0},
    };
    for (const auto& [offset, value] : words)
        EXPECT_EQ(Load<std::int32_t>(r + offset), value) << offset;
    EXPECT_NEAR(Load<float>(r + 104), 14.7, 0.1 + 1e-6);
    EXPECT_FLOAT_EQ(Load<float>(r + 176), static_cast<float>(14.7 * 51710.0));
    EXPECT_FLOAT_EQ(Load<float>(r + 180), 14.7f);
    EXPECT_FLOAT_EQ(Load<float>(r + 192), 14.7f);
    EXPECT_FLOAT_EQ(Load<float>(r + 196), 14.7f);
    EXPECT_NEAR(Load<float>(r + 200), 20.0, 0.1 + 1e-6);
    // The product is cut to a whole number, not rounded: 14.7 x 3333.35 is 49000.245, stored as
    // 49000.
    EXPECT_EQ(Load<std::uint32_t>(r + 224), static_cast<std::uint32_t>(14.7 * 3333.35));
    EXPECT_EQ(r[156], 0xAB);
}

TEST_F(SimInstrumentTest, CountersAndDriftsFollowTheRequests) {
    // Lives across the calls on purpose, because the drift at offset 160 is added to what the
    // caller's record already holds.
    std::array<BYTE, 256> record{};
    for (DWORD call = 1; call <= 61; ++call) {
        const float before = Load<float>(record.data() + 160);
        m_sim.FillManualStatus(record.data());
        // Calls 1 to 29 add 0.07, calls 30 to 59 take it away, and 60 and 61 add again, so the
        // loop sees both turning points.
        const float step = call % 60 < 30 ? 0.07f : -0.07f;
        EXPECT_FLOAT_EQ(Load<float>(record.data() + 160), before + step) << call;
        // Neighbouring counters run one step apart: the first call writes 1, 2, 3, 0 here and 1,
        // 2, 3, 4, 0 in the five below.
        for (UINT k = 0; k < 4; ++k)
            EXPECT_EQ(Load<std::int32_t>(record.data() + 208 + 4 * k),
                      static_cast<std::int32_t>((call + k) % 4));
        for (UINT k = 0; k < 5; ++k)
            EXPECT_EQ(Load<std::int32_t>(record.data() + 232 + 4 * k),
                      static_cast<std::int32_t>((call + k) % 5));
    }
}

TEST_F(SimInstrumentTest, TheSameSeedGivesTheSameNoise) {
    CRandom a(99), b(99);
    // Each instrument has its own generator. Sharing one would interleave the draws and the
    // records would differ.
    CSimInstrument first(2, 1, a), second(2, 1, b);
    for (int i = 0; i < 5; ++i) {
        std::array<BYTE, 256> one{}, two{};
        first.FillManualStatus(one.data());
        second.FillManualStatus(two.data());
        EXPECT_EQ(one, two);
    }
}

TEST_F(SimInstrumentTest, ItTicksEvery500MsOnTheClock) {
    m_sim.SetValve(2, true);
    EXPECT_EQ(m_sim.GetTickCount(), 0u);
    // Timers are run after every 100 ms, so a due tick is served close to its time; 1000 ms cover
    // two periods of 500 ms.
    for (int i = 0; i < 10; ++i) {
        m_clock.Advance(100);
        NPlatform::RunDueTimers();
    }
    EXPECT_GE(m_sim.GetTickCount(), 1u);
    EXPECT_LE(m_sim.GetTickCount(), 2u);
    EXPECT_LT(Gauge(), 14.7 / 2.0 + 1e-9);
}

TEST(RandomTest, SeedsRepeatAndRangesHold) {
    CRandom a(5), b(5), c(6);
    EXPECT_EQ(a.Next(), b.Next());
    EXPECT_NE(a.Next(), c.Next());
    for (int i = 0; i < 1000; ++i) {
        const double unit = a.NextUnit();
        EXPECT_GE(unit, 0.0);
        EXPECT_LT(unit, 1.0);
        // The upper bound is exclusive, as with NextUnit. An empty or reversed range gives the
        // lower bound, as the last two checks show.
        const int value = a.NextInt(0, 10);
        EXPECT_GE(value, 0);
        EXPECT_LT(value, 10);
    }
    EXPECT_EQ(a.NextInt(3, 3), 3);
    EXPECT_EQ(a.NextInt(4, 1), 4);
}
