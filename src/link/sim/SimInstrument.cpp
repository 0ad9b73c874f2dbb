/*
 * Simulates the unit's hardware in two separate flows. A one-shot timer drives OnTimeOut, which
 * moves the gauge, servo and pump on by one step and arms the timer again; the setters change the
 * state that the next step starts from. Status requests run on their own: FillManualStatus samples
 * that state into the caller's record, adds noise from the shared generator and advances a request
 * counter. High-pressure cycles and the drifting readings therefore move with the requests, not
 * with the timer.
 */
#include "link/sim/SimInstrument.h"

#include "core/numeric/Random.h"
#include "link/ManualStatus.h"
#include "link/RecordBytes.h"
#include "link/sim/MockGauge.h"
#include "link/sim/MockManifold.h"
#include "link/sim/MockPump.h"
#include "link/sim/MockServo.h"

#include <algorithm>
#include <cmath>
#include <string>

using namespace NManualStatus;

namespace {

template <class T> void Put(BYTE* record, UINT offset, T value) {
    NRecordBytes::Store<T>(record + offset, value);
}

// One psi is about 51.71 mm of mercury and a millimetre is 1000 microns, so 0.001 psia reads as
// 51.71 microns.
constexpr double kGaugeMicronsPerPsi = 51.71 * 1000.0;
constexpr double kGaugeCountsPerPsi = 3333.35;
constexpr float kTemperature = 20.0f;
// The full width of the noise, not its amplitude: Noise centres the draw, so unit draws from 0 to
// 1 give 19.9 to 20.1.
constexpr double kTemperatureNoise = 0.2;
constexpr float kDrift = 0.07f;
constexpr DWORD kDriftPeriod = 60;
constexpr double kReadingLimit = 5000.0;

// Offsets of the valve words in the record, for the plain valves 1 to 6 and 8.
struct SValveWord {
    const char* name;
    UINT offset;
};
// The words lie four bytes apart in valve order, so valve 7 is 24 bytes past kValveStates.
constexpr UINT ValveWord(int valve) {
    return kValveStates + 4 * static_cast<UINT>(valve - 1);
}
// FillValves looks these names up in the manifold and dereferences the result, so a valve must
// exist for each. Valve 10 can be set but has no word here.
constexpr SValveWord kValveWords[] = {{"1", ValveWord(1)}, {"2", ValveWord(2)}, {"3", ValveWord(3)},
                                      {"4", ValveWord(4)}, {"5", ValveWord(5)}, {"6", ValveWord(6)},
                                      {"8", ValveWord(8)}};
constexpr UINT kThreeWay7Offset = ValveWord(7);
constexpr UINT kThreeWay9Offset = ValveWord(9);
// Not read by the program; the pump's flag that nothing sets.
constexpr UINT kHPPumpUnset = 132;
// Hardware readings that follow the gauge and the pump, and words that count the requests.
constexpr UINT kGaugeMicrons = 176;
constexpr UINT kPumpReadingLimited = 192;
constexpr UINT kPumpReading = 196;
constexpr UINT kCycleWords = 208;
constexpr UINT kGaugeCounts = 224;
constexpr UINT kGaugeCounts2 = 228;
constexpr UINT kRoundWords = 232;
// Readings that drift up and down.
constexpr UINT kDriftingOffsets[] = {160, 164, 168, 172, 184, 188};

std::int32_t Flag(bool value) {
    return value ? 1 : 0;
}

} // namespace

CSimInstrument::CSimInstrument(UINT lpPorts, UINT hpPorts, CRandom& random)
    : m_manifold(std::make_unique<CMockManifold>()), m_pump(std::make_unique<CMockPump>()),
      m_lpPorts(lpPorts), m_hpPorts(hpPorts), m_random(random) {
    // The timer starts last because OnTimeOut uses both the manifold and the pump.
    m_timer.SetEventHandler(this);
    m_timer.Start(kTickMs);
}

// Defined here because the header only forward-declares the manifold and the pump, and unique_ptr
// needs the complete types to delete them.
CSimInstrument::~CSimInstrument() = default;

void CSimInstrument::SetValve(int number, bool open) {
    if (number == 7) {
        m_manifold->GetThreeWay7().SetOpen(open);
        return;
    }
    if (number == 9) {
        m_manifold->GetThreeWay9().SetOpen(open);
        return;
    }
    // The other numbers up to 10 are the plain valves, named by their numbers.
    if (number >= 1 && number <= 10)
        m_manifold->FindValve(std::to_string(number))->SetOpen(open);
}

void CSimInstrument::ServoSetOn(bool on) {
    m_manifold->GetServo().SetOn(on);
}

void CSimInstrument::ServoSetRaise(bool raise) {
    m_manifold->GetServo().SetRaise(raise);
}

void CSimInstrument::ServoSetTarget(double target) {
    m_manifold->GetServo().SetTarget(target);
}

double CSimInstrument::GetServoTarget() const {
    return m_manifold->GetServo().GetTarget();
}

double CSimInstrument::GetGaugePressure() const {
    return m_manifold->GetGauge().GetPressure();
}

double CSimInstrument::GetVacuumMicrons() const {
    return GetGaugePressure() * kGaugeMicronsPerPsi;
}

float CSimInstrument::ReadMercuryTemperature() {
    return static_cast<float>(kTemperature + Noise(kTemperatureNoise));
}

void CSimInstrument::StartEvacuation(double ratePerMinute, double crossover) {
    m_evacuating = true;
    // A rate that is negative, infinite or not a number becomes 0, which holds the reading still
    // while it is above the crossover.
    m_evacuationRate = std::isfinite(ratePerMinute) && ratePerMinute > 0.0 ? ratePerMinute : 0.0;
    m_crossover = std::isfinite(crossover) && crossover > 0.0 ? crossover : 0.0;
}

void CSimInstrument::SetGaugePressure(double pressure) {
    // A value that is not finite is dropped; once in the gauge it would survive the averaging done
    // in OnTimeOut.
    if (std::isfinite(pressure))
        m_manifold->GetGauge().SetPressure(pressure);
}

void CSimInstrument::OnTimeOut() {
    // While the low-pressure side generates or evacuates, its reading follows that rather than
    // the valves.
    CMockGauge& gauge = m_manifold->GetGauge();
    // Evacuation takes precedence over a low-pressure target. The target stays stored meanwhile
    // and takes effect again on the first tick after StopEvacuation.
    if (m_evacuating) {
        const double p = gauge.GetPressure();
        // The rate is per minute and a tick is 500 ms: 12 psia per minute gives 0.1 per tick. With
        // a crossover of 0.05, a reading of 0.12 is clamped to 0.05, and the following tick starts
        // the halving towards the vacuum.
        const double step = m_evacuationRate * kTickMs / 60'000.0;
        gauge.SetPressure(p > m_crossover ? std::max(p - step, m_crossover)
                                          : (p + CMockManifold::kVacuum) / 2.0);
    } else if (m_hasLPTarget) {
        // From 10 towards a target of 30 the reading goes 20, 25, 27.5, closing in without a jump.
        gauge.SetPressure((gauge.GetPressure() + m_lpTarget) / 2.0);
    } else {
        gauge.Update();
    }
    m_manifold->GetServo().Update();
    m_pump->Update();
    ++m_ticks;
    // The timer fires once per start, so without this line the simulation would stop after one
    // tick.
    m_timer.Start(kTickMs);
}

// Counts with two marks so that small swings do not count: 26000 sets the mark, 20000 changes
// nothing, 16000 counts one cycle and clears the mark. The pressure is sampled on status requests,
// so a peak that falls between two requests is missed.
void CSimInstrument::CountHPCycle() {
    const double pressure = m_pump->GetPressure();
    if (pressure > kCycleHighMark) {
        m_hpMark = true;
    } else if (pressure < kCycleLowMark && m_hpMark) {
        ++m_hpCycles;
        m_hpMark = false;
    }
}

double CSimInstrument::Noise(double scale) {
    // Shifts the draw to centre on zero: a draw of 0.75 with scale 0.2 gives 0.05.
    return (m_random.NextUnit() - 0.5) * scale;
}

void CSimInstrument::FillValves(BYTE* record) const {
    for (const SValveWord& word : kValveWords)
        Put<std::int32_t>(record, word.offset, Flag(m_manifold->FindValve(word.name)->IsOpen()));
    Put<std::int32_t>(record, kThreeWay7Offset, Flag(m_manifold->GetThreeWay7().IsOpen()));
    Put<std::int32_t>(record, kThreeWay9Offset, Flag(m_manifold->GetThreeWay9().IsOpen()));
    const CMockServo& servo = m_manifold->GetServo();
    Put<std::int32_t>(record, kLPServoOn, Flag(servo.IsOn()));
    Put<std::int32_t>(record, kLPServoRaising, Flag(servo.IsRaise()));
    // Words of ports the unit lacks are left untouched. The loop indexes m_lpPortNotReady, so
    // kLPPortCount must not exceed its 4 entries. Four ready ports report 2, 1, 2, 3, as port 0
    // shares its state value with port 2.
    const UINT ports = std::min<UINT>(m_lpPorts, kLPPortCount);
    for (UINT i = 0; i < ports; ++i)
        Put<std::int32_t>(record, kLPPortStates + 4 * i,
                          m_lpPortNotReady[i] ? 0
                          : i == 0            ? 2
                                              : static_cast<std::int32_t>(i));
}

void CSimInstrument::SetLPPortReady(UINT port, bool ready) {
    if (port < m_lpPortNotReady.size())
        m_lpPortNotReady[port] = !ready;
}

void CSimInstrument::FillPump(BYTE* record) const {
    const CMockPump& pump = *m_pump;
    Put<float>(record, kHPPumpTarget, static_cast<float>(pump.GetTarget()));
    Put<float>(record, kHPPumpRate, static_cast<float>(pump.GetRate()));
    // Sent as a whole percentage, rounded to the nearest: a fraction of 0.426 becomes 43.
    Put<std::uint32_t>(record, kHPPumpPower,
                       static_cast<std::uint32_t>(std::lround(pump.GetPowerFraction() * 100.0)));
    Put<std::int32_t>(record, kHPAtUpperLimit, Flag(pump.IsAtMaximum()));
    Put<std::int32_t>(record, kHPAtLowerLimit, Flag(pump.IsAtMinimum()));
    Put<std::int32_t>(record, kHPPumpRunning, Flag(pump.IsRunning()));
    Put<std::int32_t>(record, kHPPumpUnset, Flag(pump.GetUnsetFlag()));
    Put<std::int32_t>(record, kHPPumpDirection, Flag(pump.IsUp()));
    // The three mode words are compared with one mode value, so at most one of them is 1.
    Put<std::int32_t>(record, kHPPumpTargetMode, Flag(pump.GetMode() == CMockPump::MODE_TARGET));
    Put<std::int32_t>(record, kHPPumpRateMode, Flag(pump.GetMode() == CMockPump::MODE_RATE));
    Put<std::int32_t>(record, kHPPumpFixedPowerMode, Flag(pump.GetMode() == CMockPump::MODE_FIXED_POWER));
    Put<std::int32_t>(record, kHPCycleCounter, static_cast<std::int32_t>(m_hpCycles));
}

void CSimInstrument::FillReadings(BYTE* record) const {
    // Requests whose count modulo 60 is 0 to 29 step up, 30 to 59 step down, so 60 steps cancel
    // out apart from rounding.
    const float drift = m_statusCalls % kDriftPeriod < kDriftPeriod / 2 ? kDrift : -kDrift;
    // The step is added to what the record already holds, so the caller must pass the same
    // initialised record again for the drift to build up. A freshly zeroed record would show just
    // 0.07 or -0.07.
    for (const UINT offset : kDriftingOffsets)
        Put<float>(record, offset, NRecordBytes::Load<float>(record + offset) + drift);
    const double gauge = GetGaugePressure();
    const double pump = m_pump->GetPressure();
    Put<float>(record, kGaugeMicrons, static_cast<float>(gauge * kGaugeMicronsPerPsi));
    Put<float>(record, kReadingLPPressure, static_cast<float>(gauge));
    // Held at 5000 here while the next word carries the full value: 30000 psia is stored as 5000
    // and 30000.
    Put<float>(record, kPumpReadingLimited, static_cast<float>(std::min(pump, kReadingLimit)));
    Put<float>(record, kPumpReading, static_cast<float>(pump));
    // Four consecutive counts modulo 4, shifted by one per request: the first request writes 1, 2,
    // 3, 0 and the second 2, 3, 0, 1.
    for (DWORD k = 0; k < 4; ++k)
        Put<std::int32_t>(record, kCycleWords + 4 * k, static_cast<std::int32_t>((m_statusCalls + k) % 4));
    // The cast drops the fraction: 14.7 psia gives 49000.245, stored as 49000.
    const auto counts = static_cast<std::uint32_t>(gauge * kGaugeCountsPerPsi);
    Put<std::uint32_t>(record, kGaugeCounts, counts);
    Put<std::uint32_t>(record, kGaugeCounts2, counts);
    for (DWORD k = 0; k < 5; ++k)
        Put<std::int32_t>(record, kRoundWords + 4 * k, static_cast<std::int32_t>((m_statusCalls + k) % 5));
}

void CSimInstrument::FillManualStatus(BYTE* record) {
    // Both counters advance before anything is written, so FillPump and FillReadings already show
    // this request's values.
    ++m_statusCalls;
    CountHPCycle();
    const double gauge = GetGaugePressure();
    // The four noise draws in record order: 0, 4, 104, 200.
    Put<float>(record, kLPPressure, static_cast<float>(gauge + Noise(0.02)));
    Put<float>(record, kVacuumGauge, static_cast<float>(GetVacuumMicrons() + Noise(5.0)));
    Put<float>(record, kAbsTemperature, kTemperature);
    Put<float>(record, kLPServoTarget, static_cast<float>(GetServoTarget()));
    FillValves(record);
    Put<float>(record, kHPPressure, static_cast<float>(m_pump->GetPressure() + Noise(0.2)));
    FillPump(record);
    FillReadings(record);
    // Draws from the generator last; moving it ahead of the other draws would give the fields
    // different noise for the same random sequence.
    Put<float>(record, kMercuryTemperature, ReadMercuryTemperature());
}
