#pragma once
// The operation channel (2) of a simulated unit and its record executor. It answers a status
// request with the operation status record (148 bytes), carries out the model records of the
// scripts and manual commands on the simulated hardware, and plays back the pressure tables of an
// analysis: every 500 ms the next table pressure, recorded with the intruded volume of the sample
// simulated on each port into array 0 of the script end that sent the table, and each change of
// direction into array 1. While a table plays, the status record reports the pressure, each
// port's volume and the progress through the table, as a unit does.
//
// Operation status record, little-endian: LP port progress 0, LP port volumes 16, u32 LP state
// code 32, u32 LP pressure source 36, LP pressure 40, LP step 48 (36 bytes: u32 kind, 8 f32
// parameters), HP progress 84, HP volumes 92, u32 HP state code 100, HP pressure 104, HP step
// 108, u32 change counter 144.
#include "core/runtime/TimeOneShot.h"
#include "link/sim/ScrSimT410.h"
#include "link/sim/SimCalibration.h"
#include "link/sim/SimSampleModel.h"
#include "link/sim/SimTransport.h"

#include <array>
#include <optional>
#include <vector>

class CSimInstrument;

class CSimulateOper : public CSimTransport, public CScrSimT410, public CTimeOneShotEvH {
public:
    static constexpr UINT kStatusSize = 148;
    static constexpr UINT kLPProgress = 0;
    static constexpr UINT kLPVolumes = 16;
    static constexpr UINT kLPState = 32;
    static constexpr UINT kLPSource = 36;
    static constexpr UINT kLPPressure = 40;
    static constexpr UINT kLPStep = 48;
    static constexpr UINT kHPProgress = 84;
    static constexpr UINT kHPVolumes = 92;
    static constexpr UINT kHPState = 100;
    static constexpr UINT kHPPressure = 104;
    static constexpr UINT kHPStep = 108;
    static constexpr UINT kChangeCounter = 144;
    static constexpr UINT kStepSize = 36;

    static constexpr UINT kLPTableSize = 20'080;
    static constexpr UINT kHPTableSize = 60'080;
    static constexpr UINT kLPStepCountOffset = 76;
    static constexpr UINT kHPStepCountOffset = 72;
    static constexpr UINT kPressuresOffset = 80;
    static constexpr UINT kPressureStride = 8;
    static constexpr UINT kLPMaxSteps = 2'500;
    static constexpr UINT kHPMaxSteps = 7'500;
    static constexpr DWORD kPlaybackMs = 500;
    static constexpr UINT kEvacuationSize = 32;

    // Step kinds and state codes the executor reports.
    static constexpr DWORD kStepHPGenerate = 3;
    static constexpr DWORD kStepLPGenerate = 6;
    static constexpr DWORD kStepEvacuate = 7;
    static constexpr DWORD kStepFill = 11;
    static constexpr DWORD kStateRising = 11;
    static constexpr DWORD kStateFalling = 12;

    // The recorded variables the unit measures.
    static constexpr UINT kVariableLPPressure = 1;
    static constexpr UINT kVariablePumpPressure = 2;
    static constexpr UINT kVariableVacuum = 3;
    static constexpr UINT kVariableServoTarget = 4;
    static constexpr UINT kVariableTemperature = 7;

    static constexpr UINT kModelPorts = 4;
    using TSamples = std::array<SSimSample, kModelPorts>;

    // The instrument and the calibration block must outlive the end. Low-pressure port i
    // simulates samples[i]; a high-pressure port goes on with the sample of the low-pressure port
    // the host named for it (SetHPSampleOrigin), else with the sample of the low-pressure run its
    // entry names (sample mass, stem volume and constant), else samples[i].
    CSimulateOper(CCommDataLink* link, CSimInstrument& instrument, TSimCalBlockPtr calibration,
                  const TSamples& samples = DefaultSamples());
    static TSamples DefaultSamples();
    ~CSimulateOper() override;

    void OnMessage(BYTE id, BYTE* buffer, UINT length) override;
    void SendOperationStatus();

    bool IsIdle() const override { return !m_playbackTimer.IsArmed(); }
    bool StoreRecordingHook(CScrCommTransportSim& end, UINT array) override;
    // 1 the low pressure and 3 the vacuum of the manifold gauge, 2 the pump pressure, 4 the servo
    // target, 7 the mercury temperature; every other variable 0.
    float ReadVariable(UINT variable) override;
    // Generating stops the pump or the low-pressure target; the side's step clears.
    void EndHeldOperation(CScrCommTransportSim& end, int record) override;
    // An abort ends what the cleared script had the side do: a mass initialisation, or the state
    // code its record 27 or 28 set (the servo calibration's recording with it); the side's state
    // code goes back to 0.
    void OnScriptCleared(CScrCommTransportSim& end) override;
    // The low-pressure port of this unit on which the sample of a high-pressure port ran its
    // low-pressure run, as the host knows it from the sample; none when the sample did not run
    // here. Told before the high-pressure table arrives, it names the sample the port simulates
    // for that table (and only that one), whatever the unit remembers.
    void SetHPSampleOrigin(UINT hpPort, std::optional<UINT> lpPort);
    // The unit is in a mass initialisation of one side: state code 1 and a run held on `end`.
    void StartMassInit(bool highPressure, CScrCommTransportSim& end);
    // The analysis playback.
    void OnTimeOut() override;

    const BYTE* GetStatusRecord() const { return m_status.data(); }
    bool IsLPPlaying() const { return m_lp.active; }
    bool IsHPPlaying() const { return m_hp.active; }
    DWORD GetLPPlaybackIndex() const { return m_lp.index; }
    DWORD GetHPPlaybackIndex() const { return m_hp.index; }
    bool IsLPRecording() const { return m_lpRecording; }
    // The payload of the last evacuation record (32 bytes).
    const std::array<BYTE, kEvacuationSize>& GetEvacuationBlock() const { return m_evacuation; }
    // The sample on a port of the table that plays or played last, or null when the port took no
    // part.
    const CSimSampleModel* GetLPModel(UINT port) const;
    const CSimSampleModel* GetHPModel(UINT port) const;

protected:
    void OnRecord(CScrCommTransportSim& end, int type, UINT length, const BYTE* payload) override;

private:
    // One side's table and where its playback stands.
    struct SPlayback {
        std::vector<BYTE> table;
        DWORD steps = 0;
        DWORD index = 0;
        bool active = false;
        bool rising = false;
        CScrCommTransportSim* recipient = nullptr;
        // Per port: the simulated sample (none when the port takes no part) and the volume added
        // to its curve, so that a high-pressure run goes on from the volume its sample reached.
        std::vector<std::optional<CSimSampleModel>> models;
        std::vector<double> offsets;
    };

    void RunPump(int type, UINT length, const BYTE* payload);
    void RunServo(int type, UINT length, const BYTE* payload);
    void RunStep(int type, UINT length, const BYTE* payload);
    void RunState(CScrCommTransportSim& end, int type, UINT length, const BYTE* payload);
    void SetStep(UINT offset, DWORD kind, float p1 = 0.0f, float p2 = 0.0f, float p3 = 0.0f);
    void SetState(UINT offset, DWORD code);
    bool EndSide(const CScrCommTransportSim& end, CScrCommTransportSim*& massInit,
                 CScrCommTransportSim*& stateEnd, UINT stateOffset);
    void ShowReadings();
    void Evacuate(const BYTE* payload);
    bool LoadTable(SPlayback& playback, CScrCommTransportSim& end, UINT length, const BYTE* payload,
                   UINT size, UINT countOffset, UINT maxSteps);
    void BumpChangeCounter();
    void MarkUncalibrated(UINT slot);

    // A port's entry in a table: the sample's mass and its penetrometer's stem volume and
    // constant; with the volume its low-pressure run reached, they name the sample from that run
    // to its high-pressure run.
    struct SRunSample {
        float mass = 0;
        float stem = 0;
        float constant = 0;
        float reached = 0;
        SSimSample sample;
        // The low-pressure run (counted from 1) and the port.
        unsigned run = 0;
        UINT port = 0;
        bool SameEntry(const SRunSample& other) const;
    };
    static constexpr std::size_t kRunSamplesKept = 64;
    static SRunSample EntryOf(const SPlayback& playback, UINT port);
    const SSimSample& SampleOf(const SPlayback& playback, UINT port, bool highPressure);
    // The volumes the low-pressure ports' samples reached at this step.
    void NoteReached(const std::vector<double>& volumes);

    void PlayLP();
    void PlayHP();
    float Pressure(const SPlayback& playback, DWORD step) const;
    // A change of direction at this step is noted in array 1.
    void NoteDirection(SPlayback& playback, float pressure);
    bool TakesPart(const SPlayback& playback, UINT port, bool highPressure) const;
    float VolumeParameter(const SPlayback& playback, UINT port) const;
    void MakeModels(SPlayback& playback, bool highPressure);
    // The volume (mL) of each port's sample at this step; 0 for a port that takes no part.
    std::vector<double> StepVolumes(SPlayback& playback, float pressure, bool highPressure);
    static double HeadPressure(const SPlayback& playback, UINT port);
    std::vector<float> PortValues(const SPlayback& playback, float pressure,
                                  const std::vector<double>& volumes) const;
    // The live fields of the status record: pressure, port volumes and progress.
    void ShowLive(const SPlayback& playback, bool highPressure, float pressure,
                  const std::vector<double>& volumes);
    static const CSimSampleModel* ModelOf(const SPlayback& playback, UINT port);
    std::vector<float> FirstLPValues() const;
    void Advance(SPlayback& playback);

    CSimInstrument& m_instrument;
    TSimCalBlockPtr m_calibration;
    std::array<BYTE, kStatusSize> m_status{};
    CTimeOneShot m_playbackTimer;
    SPlayback m_lp;
    SPlayback m_hp;
    std::array<BYTE, kEvacuationSize> m_evacuation{};
    std::array<std::int32_t, 2> m_hpValues{};
    bool m_lpRecording = false;
    TSamples m_samples;
    // The samples of the low-pressure runs, the latest last.
    std::vector<SRunSample> m_runSamples;
    unsigned m_lpRuns = 0;
    CScrCommTransportSim* m_lpMassInit = nullptr;
    CScrCommTransportSim* m_hpMassInit = nullptr;
    // The script ends whose record 27 or 28 set the side's state code.
    CScrCommTransportSim* m_lpStateEnd = nullptr;
    CScrCommTransportSim* m_hpStateEnd = nullptr;
    // Per high-pressure port: the low-pressure port its next table's sample came from.
    std::array<std::optional<UINT>, kModelPorts> m_hpOrigins{};
};
