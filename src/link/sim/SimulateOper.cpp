#include "link/sim/SimulateOper.h"

#include "link/RecordBytes.h"
#include "link/sim/MockPump.h"
#include "link/sim/ScrCommTransportSim.h"
#include "link/sim/SimInstrument.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using NRecordBytes::Load;
using NRecordBytes::Store;

namespace {

constexpr BYTE kAskStatus = 0;
constexpr BYTE kOperationStatus = 100;

// Raw transducer counts to psia, as the unit converts a servo target given in counts.
constexpr double kCountsZero = 10922.857142857138;
constexpr double kPsiPerCount = 0.0009155592759234069;

constexpr UINT kPortRecordSize = 16;
constexpr UINT kHPFactorOffset1 = 32;
constexpr UINT kHPFactorOffset2 = 40;
constexpr UINT kEvacuateCalibrate = 28;
constexpr UINT kMediumCrossover = 12;
constexpr UINT kFastCrossover = 16;
constexpr double kMicronsPerPsi = 51.71 * 1000.0;
constexpr UINT kLPServoSlot = 5;
constexpr UINT kHPSlots[] = {8, 9};
constexpr std::int32_t kUncalibrated = -1;
constexpr std::int32_t kLPRecordingCode = 4;

constexpr float kFirstPressure = 0.00001f;
constexpr double kFirstVolume = 1e-30;
constexpr double kVolumeScale = -0.001;
constexpr UINT kStemOffset = 4;
constexpr UINT kConstantOffset = 8;
constexpr UINT kHeadOffset = 12;
constexpr float kFullProgress = 100.0f;

bool Has(UINT length, UINT size) {
    return length >= size;
}

} // namespace

CSimulateOper::TSamples CSimulateOper::DefaultSamples() {
    TSamples samples;
    for (UINT i = 0; i < kModelPorts; ++i)
        samples[i] = CSimSampleModel::DefaultForPort(i);
    return samples;
}

CSimulateOper::CSimulateOper(CCommDataLink* link, CSimInstrument& instrument, TSimCalBlockPtr calibration,
                             const TSamples& samples)
    : CSimTransport(link, 2, true), m_instrument(instrument), m_calibration(std::move(calibration)),
      m_samples(samples) {
    Store<DWORD>(m_status.data() + kLPSource, 1);
    m_playbackTimer.SetEventHandler(this);
}

CSimulateOper::~CSimulateOper() = default;

void CSimulateOper::OnMessage(BYTE id, BYTE* /*buffer*/, UINT /*length*/) {
    if (id == kAskStatus)
        SendOperationStatus();
}

void CSimulateOper::SendOperationStatus() {
    ShowReadings();
    SendCopy(kOperationStatus, m_status.data(), kStatusSize);
}

// Every status record carries the pressures the hardware holds now, as a unit reports them
// whatever it runs; a side whose table plays reports the table's pressure instead.
void CSimulateOper::ShowReadings() {
    if (!m_lp.active)
        Store<float>(m_status.data() + kLPPressure, static_cast<float>(m_instrument.GetGaugePressure()));
    if (!m_hp.active)
        Store<float>(m_status.data() + kHPPressure, static_cast<float>(m_instrument.GetPump().GetPressure()));
}

void CSimulateOper::OnRecord(CScrCommTransportSim& end, int type, UINT length, const BYTE* payload) {
    switch (type) {
    case 0:
    case 1:
        if (Has(length, 2))
            m_instrument.SetValve(Load<WORD>(payload), type == 0);
        return;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        RunServo(type, length, payload);
        return;
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
        RunPump(type, length, payload);
        return;
    case 13:
    case 14:
    case 15:
    case 16:
        RunStep(type, length, payload);
        return;
    case 18:
    case 19:
    case 20:
    case 21:
    case 27:
    case 28:
        RunState(end, type, length, payload);
        return;
    case 29:
        if (LoadTable(m_lp, end, length, payload, kLPTableSize, kLPStepCountOffset, kLPMaxSteps)) {
            ++m_lpRuns;
            MakeModels(m_lp, false);
        }
        return;
    case 30:
        if (Has(length, 8)) {
            m_hpValues[0] = Load<std::int32_t>(payload);
            m_hpValues[1] = Load<std::int32_t>(payload + 4);
        }
        return;
    case 31:
        if (LoadTable(m_hp, end, length, payload, kHPTableSize, kHPStepCountOffset, kHPMaxSteps))
            MakeModels(m_hp, true);
        return;
    default:
        return;
    }
}

void CSimulateOper::RunServo(int type, UINT length, const BYTE* payload) {
    switch (type) {
    case 2:
        if (Has(length, 4))
            m_instrument.ServoSetOn(Load<std::int32_t>(payload) != 0);
        return;
    case 3:
    case 4:
        m_instrument.ServoSetRaise(type == 3);
        return;
    case 5:
        if (Has(length, 8) && std::isfinite(Load<double>(payload)))
            m_instrument.ServoSetTarget(Load<double>(payload));
        return;
    case 6:
        if (Has(length, 2))
            m_instrument.ServoSetTarget((Load<WORD>(payload) - kCountsZero) * kPsiPerCount);
        return;
    default:
        return;
    }
}

void CSimulateOper::RunPump(int type, UINT length, const BYTE* payload) {
    CMockPump& pump = m_instrument.GetPump();
    const bool hasDouble = Has(length, 8) && std::isfinite(Load<double>(payload));
    switch (type) {
    case 7:
        pump.Off();
        return;
    case 8:
        if (hasDouble)
            pump.GoToTarget(Load<double>(payload));
        return;
    case 9:
        if (hasDouble)
            pump.RunAtRate(Load<double>(payload));
        return;
    case 10:
        pump.GoDown();
        return;
    case 11:
        if (Has(length, 4))
            pump.SetDirection(Load<std::int32_t>(payload) != 0);
        return;
    case 12:
        if (Has(length, 8))
            pump.RunFixedPower(Load<WORD>(payload), Load<std::int32_t>(payload + 4) != 0);
        return;
    default:
        return;
    }
}

void CSimulateOper::RunStep(int type, UINT length, const BYTE* payload) {
    switch (type) {
    case 13:
    case 14: {
        if (!Has(length, 8))
            return;
        const double target = Load<double>(payload);
        SetStep(type == 13 ? kLPStep : kHPStep, type == 13 ? kStepLPGenerate : kStepHPGenerate,
                static_cast<float>(target));
        if (!std::isfinite(target))
            break;
        // The readings move toward the target, so that a running generate shows them moving.
        if (type == 13) {
            m_instrument.StopEvacuation();
            m_instrument.SetLPTarget(target);
        } else
            m_instrument.GetPump().GoToTarget(target);
        break;
    }
    case 15:
        if (!Has(length, kEvacuationSize))
            return;
        Evacuate(payload);
        break;
    case 16:
        SetStep(kLPStep, kStepFill);
        break;
    default:
        return;
    }
    SendOperationStatus();
}

void CSimulateOper::EndHeldOperation(CScrCommTransportSim& /*end*/, int record) {
    // The held operation was all the side did: with it the side is idle again.
    switch (record) {
    case 13:
    case 15:
        m_instrument.ClearLPTarget();
        m_instrument.StopEvacuation();
        SetStep(kLPStep, 0);
        SetState(kLPState, 0);
        break;
    case 14:
        m_instrument.GetPump().Off();
        SetStep(kHPStep, 0);
        SetState(kHPState, 0);
        break;
    default:
        return;
    }
    SendOperationStatus();
}

void CSimulateOper::OnScriptCleared(CScrCommTransportSim& end) {
    // What the cleared script recorded of the low-pressure side stops with it.
    if (&end == m_lpStateEnd)
        m_lpRecording = false;
    const bool lp = EndSide(end, m_lpMassInit, m_lpStateEnd, kLPState);
    const bool hp = EndSide(end, m_hpMassInit, m_hpStateEnd, kHPState);
    if (lp || hp)
        SendOperationStatus();
}

// The side's state code goes back to 0 when the cleared end ran its mass initialisation or set
// its code; true when the status record changed (a mass initialisation's end is always told).
bool CSimulateOper::EndSide(const CScrCommTransportSim& end, CScrCommTransportSim*& massInit,
                            CScrCommTransportSim*& stateEnd, UINT stateOffset) {
    const bool endsMassInit = &end == massInit;
    if (!endsMassInit && &end != stateEnd)
        return false;
    if (endsMassInit)
        massInit = nullptr;
    if (&end == stateEnd)
        stateEnd = nullptr;
    const bool wasSet = Load<DWORD>(m_status.data() + stateOffset) != 0;
    SetState(stateOffset, 0);
    return endsMassInit || wasSet;
}

void CSimulateOper::SetHPSampleOrigin(UINT hpPort, std::optional<UINT> lpPort) {
    if (hpPort < m_hpOrigins.size())
        m_hpOrigins[hpPort] = lpPort;
}

void CSimulateOper::StartMassInit(bool highPressure, CScrCommTransportSim& end) {
    (highPressure ? m_hpMassInit : m_lpMassInit) = &end;
    SetState(highPressure ? kHPState : kLPState, 1);
    end.StartHeldRun();
}

// The step reports the rate and where the evacuation changes over, as the status panel shows
// them. The crossover is the fast one on the second gauge, else the medium one: a vacuum-gauge
// reading in microns of mercury when a gauge is named, else a pressure. The side evacuates at the
// rate down to the crossover, then to the vacuum.
void CSimulateOper::Evacuate(const BYTE* payload) {
    std::memcpy(m_evacuation.data(), payload, kEvacuationSize);
    const bool gaugeTwo = Load<std::int32_t>(payload + 4) != 0;
    const float rate = Load<float>(payload);
    const float crossover = Load<float>(payload + (gaugeTwo ? kFastCrossover : kMediumCrossover));
    const bool vacuumGauge = gaugeTwo || Load<std::int32_t>(payload + 8) != 0;
    SetStep(kLPStep, kStepEvacuate, rate, crossover, vacuumGauge ? 1.0f : 0.0f);
    m_instrument.ClearLPTarget();
    m_instrument.StartEvacuation(rate, vacuumGauge ? crossover / kMicronsPerPsi : crossover);
}

void CSimulateOper::RunState(CScrCommTransportSim& end, int type, UINT length, const BYTE* payload) {
    switch (type) {
    case 18:
        m_instrument.StopEvacuation();
        SetStep(kLPStep, 0);
        SendOperationStatus();
        SetState(kLPState, 0);
        break;
    case 19:
        SetState(kHPState, 0);
        SendOperationStatus();
        SetStep(kHPStep, 0);
        break;
    case 20:
    case 21:
        SetState(type == 20 ? kLPState : kHPState, 1);
        break;
    case 27:
        if (!Has(length, 4))
            return;
        // The low-pressure state the unit reports; the servo calibration's code also records.
        m_lpRecording = Load<std::int32_t>(payload) == kLPRecordingCode;
        SetState(kLPState, Load<DWORD>(payload));
        m_lpStateEnd = &end;
        break;
    case 28:
        if (!Has(length, 4))
            return;
        SetState(kHPState, Load<DWORD>(payload));
        m_hpStateEnd = &end;
        break;
    default:
        return;
    }
    SendOperationStatus();
}

void CSimulateOper::SetStep(UINT offset, DWORD kind, float p1, float p2, float p3) {
    std::fill_n(m_status.data() + offset, kStepSize, BYTE{0});
    Store<DWORD>(m_status.data() + offset, kind);
    Store<float>(m_status.data() + offset + 4, p1);
    Store<float>(m_status.data() + offset + 8, p2);
    Store<float>(m_status.data() + offset + 12, p3);
}

void CSimulateOper::SetState(UINT offset, DWORD code) {
    Store<DWORD>(m_status.data() + offset, code);
}

void CSimulateOper::BumpChangeCounter() {
    Store<DWORD>(m_status.data() + kChangeCounter, Load<DWORD>(m_status.data() + kChangeCounter) + 1);
}

void CSimulateOper::MarkUncalibrated(UINT slot) {
    Store<std::int32_t>(m_calibration->data() + NSimCalibration::SlotOffset(slot) + NSimCalibration::kDate,
                        kUncalibrated);
}

// A table shorter than its record, or one without steps, starts nothing; a step count beyond
// what the table holds is cut to it.
bool CSimulateOper::LoadTable(SPlayback& playback, CScrCommTransportSim& end, UINT length,
                              const BYTE* payload, UINT size, UINT countOffset, UINT maxSteps) {
    if (!Has(length, size))
        return false;
    playback.table.assign(payload, payload + size);
    playback.steps = std::min<DWORD>(Load<DWORD>(payload + countOffset), maxSteps);
    playback.recipient = &end;
    playback.rising = false;
    playback.index = 0;
    playback.active = playback.steps > 0;
    if (playback.active && !m_playbackTimer.IsArmed())
        m_playbackTimer.Start(kPlaybackMs);
    return true;
}

// Each port that takes part gets its sample, scaled to the stem of the penetrometer the table
// names for it. A high-pressure table also names the pressure and the volume its sample's
// low-pressure run ended at (no head stood above the sample there): the sample has seen that
// pressure, and its curve is moved to pass through that volume.
void CSimulateOper::MakeModels(SPlayback& playback, bool highPressure) {
    const UINT ports = highPressure ? m_instrument.GetHPPorts() : m_instrument.GetLPPorts();
    playback.models.assign(ports, std::nullopt);
    playback.offsets.assign(ports, 0.0);
    const UINT volumes = highPressure ? kHPVolumes : kLPVolumes;
    const UINT progress = highPressure ? kHPProgress : kLPProgress;
    for (UINT i = 0; i < ports; ++i) {
        Store<float>(m_status.data() + volumes + 4 * i, 0.0f);
        Store<float>(m_status.data() + progress + 4 * i, 0.0f);
        if (!TakesPart(playback, i, highPressure) || i >= kModelPorts)
            continue;
        const float stem = Load<float>(playback.table.data() + kPortRecordSize * i + kStemOffset);
        CSimSampleModel& model =
            playback.models[i].emplace(SampleOf(playback, i, highPressure), std::isfinite(stem) ? stem : 0.0);
        if (!highPressure)
            continue;
        const double pressure = Load<float>(playback.table.data() + kHPFactorOffset1 + 4 * i);
        const double volume = Load<float>(playback.table.data() + kHPFactorOffset2 + 4 * i);
        if (!std::isfinite(pressure) || !std::isfinite(volume))
            continue;
        playback.offsets[i] = volume - model.Step(pressure);
    }
    // The host names the origins anew for every high-pressure table.
    if (highPressure)
        m_hpOrigins.fill(std::nullopt);
}

CSimulateOper::SRunSample CSimulateOper::EntryOf(const SPlayback& playback, UINT port) {
    const BYTE* record = playback.table.data() + kPortRecordSize * port;
    SRunSample entry;
    entry.mass = Load<float>(record);
    entry.stem = Load<float>(record + kStemOffset);
    entry.constant = Load<float>(record + kConstantOffset);
    return entry;
}

bool CSimulateOper::SRunSample::SameEntry(const SRunSample& other) const {
    return mass == other.mass && stem == other.stem && constant == other.constant;
}

// A low-pressure run notes each port's sample under its entry (sample mass and penetrometer) with
// the volume it reached. A high-pressure port simulates the sample of the low-pressure port the
// host named for it, which the sample file records and which therefore holds across a restart of
// the program; without one, the sample whose entry it repeats and whose volume it names as the one
// the sample's low-pressure run ended at, wherever that run was. An entry never seen keeps the
// port's own sample.
const SSimSample& CSimulateOper::SampleOf(const SPlayback& playback, UINT port, bool highPressure) {
    SRunSample entry = EntryOf(playback, port);
    if (!highPressure) {
        if (m_runSamples.size() >= kRunSamplesKept)
            m_runSamples.erase(m_runSamples.begin());
        entry.sample = m_samples[port];
        entry.run = m_lpRuns;
        entry.port = port;
        m_runSamples.push_back(entry);
        return m_samples[port];
    }
    if (port < m_hpOrigins.size() && m_hpOrigins[port] && *m_hpOrigins[port] < kModelPorts)
        return m_samples[*m_hpOrigins[port]];
    const float reached = Load<float>(playback.table.data() + kHPFactorOffset2 + 4 * port);
    const SRunSample* nearest = nullptr;
    for (const SRunSample& known : m_runSamples) {
        // The later of two as near.
        if (known.SameEntry(entry) &&
            (!nearest || std::fabs(known.reached - reached) <= std::fabs(nearest->reached - reached)))
            nearest = &known;
    }
    return nearest ? nearest->sample : m_samples[port];
}

void CSimulateOper::NoteReached(const std::vector<double>& volumes) {
    for (SRunSample& known : m_runSamples) {
        if (known.run == m_lpRuns && known.port < volumes.size())
            known.reached = static_cast<float>(volumes[known.port]);
    }
}

const CSimSampleModel* CSimulateOper::ModelOf(const SPlayback& playback, UINT port) {
    return port < playback.models.size() && playback.models[port] ? &*playback.models[port] : nullptr;
}

const CSimSampleModel* CSimulateOper::GetLPModel(UINT port) const {
    return ModelOf(m_lp, port);
}

const CSimSampleModel* CSimulateOper::GetHPModel(UINT port) const {
    return ModelOf(m_hp, port);
}

bool CSimulateOper::StoreRecordingHook(CScrCommTransportSim& end, UINT array) {
    if (!m_lpRecording)
        return false;
    end.RecordValues(array, {static_cast<float>(m_instrument.GetServoTarget())});
    return true;
}

float CSimulateOper::ReadVariable(UINT variable) {
    switch (variable) {
    case kVariableLPPressure:
        return static_cast<float>(m_instrument.GetGaugePressure());
    case kVariablePumpPressure:
        return static_cast<float>(m_instrument.GetPump().GetPressure());
    case kVariableVacuum:
        return static_cast<float>(m_instrument.GetVacuumMicrons());
    case kVariableServoTarget:
        return static_cast<float>(m_instrument.GetServoTarget());
    case kVariableTemperature:
        return m_instrument.ReadMercuryTemperature();
    default:
        return 0.0f;
    }
}

float CSimulateOper::Pressure(const SPlayback& playback, DWORD step) const {
    return Load<float>(playback.table.data() + kPressuresOffset + kPressureStride * step);
}

bool CSimulateOper::TakesPart(const SPlayback& playback, UINT port, bool highPressure) const {
    // The download marks an empty port by a mass of 1 without constant or head; its stem volume
    // is 0 on the low-pressure side and 1 on the high-pressure side.
    const BYTE* record = playback.table.data() + kPortRecordSize * port;
    const bool idle = Load<float>(record) == 1.0f && Load<float>(record + kConstantOffset) == 0.0f &&
                      Load<float>(record + kHeadOffset) == 0.0f;
    if (idle)
        return false;
    if (!highPressure)
        return true;
    return Load<float>(playback.table.data() + kHPFactorOffset1 + 4 * port) != 0.0f &&
           Load<float>(playback.table.data() + kHPFactorOffset2 + 4 * port) != 0.0f;
}

float CSimulateOper::VolumeParameter(const SPlayback& playback, UINT port) const {
    return Load<float>(playback.table.data() + kPortRecordSize * port + kConstantOffset);
}

// On the high-pressure side the mercury in the stem stands above the sample: the sample sees the
// gauge's pressure plus that head, as the reduction of a high-pressure point assumes.
std::vector<double> CSimulateOper::StepVolumes(SPlayback& playback, float pressure, bool highPressure) {
    std::vector<double> volumes(playback.models.size(), 0.0);
    for (UINT i = 0; i < playback.models.size(); ++i) {
        if (!playback.models[i])
            continue;
        const double head = highPressure ? HeadPressure(playback, i) : 0.0;
        volumes[i] = playback.models[i]->Step(pressure, head) + playback.offsets[i];
    }
    return volumes;
}

double CSimulateOper::HeadPressure(const SPlayback& playback, UINT port) {
    const float head = Load<float>(playback.table.data() + kPortRecordSize * port + kHeadOffset);
    return std::isfinite(head) ? head : 0.0;
}

// For each port that takes part: the pressure, and its sample's volume as the transducer reads
// it through the penetrometer's constant.
std::vector<float> CSimulateOper::PortValues(const SPlayback& playback, float pressure,
                                             const std::vector<double>& volumes) const {
    std::vector<float> values(2 * playback.models.size(), 0.0f);
    for (UINT i = 0; i < playback.models.size(); ++i) {
        if (!playback.models[i])
            continue;
        values[2 * i] = pressure;
        const double q2 = VolumeParameter(playback, i);
        if (q2 == 0.0 || !std::isfinite(q2))
            continue;
        values[2 * i + 1] = static_cast<float>(volumes[i] / (q2 * kVolumeScale));
    }
    return values;
}

void CSimulateOper::ShowLive(const SPlayback& playback, bool highPressure, float pressure,
                             const std::vector<double>& volumes) {
    Store<float>(m_status.data() + (highPressure ? kHPPressure : kLPPressure), pressure);
    const UINT volumeOffset = highPressure ? kHPVolumes : kLPVolumes;
    const UINT progressOffset = highPressure ? kHPProgress : kLPProgress;
    const float done = playback.steps == 0 ? kFullProgress
                                           : kFullProgress * static_cast<float>(playback.index + 1) /
                                                 static_cast<float>(playback.steps);
    for (UINT i = 0; i < volumes.size(); ++i) {
        if (!playback.models[i])
            continue;
        Store<float>(m_status.data() + volumeOffset + 4 * i, static_cast<float>(volumes[i]));
        Store<float>(m_status.data() + progressOffset + 4 * i, done);
    }
}

std::vector<float> CSimulateOper::FirstLPValues() const {
    const UINT ports = m_instrument.GetLPPorts();
    std::vector<float> values(2 * ports, 0.0f);
    for (UINT i = 0; i < ports; ++i) {
        if (!TakesPart(m_lp, i, false))
            continue;
        values[2 * i] = kFirstPressure;
        const double scale = VolumeParameter(m_lp, i) * kVolumeScale;
        values[2 * i + 1] = scale == 0.0 ? 0.0f : static_cast<float>(kFirstVolume / scale);
    }
    return values;
}

void CSimulateOper::NoteDirection(SPlayback& playback, float pressure) {
    const bool rising = playback.index == 0 || Pressure(playback, playback.index - 1) <= pressure;
    if (rising == playback.rising)
        return;
    playback.rising = rising;
    playback.recipient->RecordValues(1, {static_cast<float>(playback.index)});
}

void CSimulateOper::Advance(SPlayback& playback) {
    if (++playback.index >= playback.steps)
        playback.active = false;
}

void CSimulateOper::PlayLP() {
    CScrCommTransportSim& recipient = *m_lp.recipient;
    if (m_lp.index == 0 && Load<std::int32_t>(m_evacuation.data() + kEvacuateCalibrate) != 0) {
        MarkUncalibrated(kLPServoSlot);
        BumpChangeCounter();
    }
    recipient.BeginBatch();
    if (m_lp.index == 0)
        recipient.RecordValues(0, FirstLPValues());
    const float pressure = Pressure(m_lp, m_lp.index);
    NoteDirection(m_lp, pressure);
    // The table takes over the low-pressure side from the evacuation before it.
    m_instrument.StopEvacuation();
    m_instrument.SetGaugePressure(pressure);
    const std::vector<double> volumes = StepVolumes(m_lp, pressure, false);
    NoteReached(volumes);
    ShowLive(m_lp, false, pressure, volumes);
    SetStep(kLPStep, kStepLPGenerate, pressure);
    SendOperationStatus();
    SetState(kLPState, m_lp.rising ? kStateRising : kStateFalling);
    SendOperationStatus();
    recipient.RecordValues(0, PortValues(m_lp, pressure, volumes));
    recipient.EndBatch();
    Advance(m_lp);
}

void CSimulateOper::PlayHP() {
    CScrCommTransportSim& recipient = *m_hp.recipient;
    if (m_hp.index == 0 && m_hpValues[1] != 0) {
        for (const UINT slot : kHPSlots)
            MarkUncalibrated(slot);
        BumpChangeCounter();
    }
    recipient.BeginBatch();
    const float pressure = Pressure(m_hp, m_hp.index);
    NoteDirection(m_hp, pressure);
    m_instrument.GetPump().SetPlaybackPoint(pressure, m_hp.rising);
    const std::vector<double> volumes = StepVolumes(m_hp, pressure, true);
    ShowLive(m_hp, true, pressure, volumes);
    SetStep(kHPStep, kStepHPGenerate, pressure);
    SendOperationStatus();
    SetState(kHPState, m_hp.rising ? kStateRising : kStateFalling);
    SendOperationStatus();
    recipient.RecordValues(0, PortValues(m_hp, pressure, volumes));
    recipient.EndBatch();
    Advance(m_hp);
}

void CSimulateOper::OnTimeOut() {
    if (m_lp.active)
        PlayLP();
    if (m_hp.active)
        PlayHP();
    if (m_lp.active || m_hp.active)
        m_playbackTimer.Start(kPlaybackMs);
}
