#pragma once
// The hardware of a simulated (demonstration) unit: the valve manifold with its gauge and
// low-pressure servo, and the high-pressure pump, advanced every 500 ms. The simulated channels
// turn script records and manual commands into calls here, and read it back as the manual status
// record (256 bytes). Pressures in psia.
#include "core/runtime/TimeOneShot.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <memory>

class CMockManifold;
class CMockPump;
class CRandom;

class CSimInstrument : public CTimeOneShotEvH {
public:
    static constexpr DWORD kTickMs = 500;
    static constexpr UINT kManualStatusSize = 256;
    // A high-pressure cycle: above the upper mark, then below the lower one.
    static constexpr double kCycleHighMark = 25000.0;
    static constexpr double kCycleLowMark = 17000.0;

    // Noise comes from `random`, which must outlive the instrument. Starts ticking at once.
    CSimInstrument(UINT lpPorts, UINT hpPorts, CRandom& random);
    ~CSimInstrument() override;
    CSimInstrument(const CSimInstrument&) = delete;
    CSimInstrument& operator=(const CSimInstrument&) = delete;

    // 1 to 6, 8 and 10 are plain valves, 7 and 9 the three-way valves (closed: vent side); other
    // numbers do nothing.
    void SetValve(int number, bool open);

    void ServoSetOn(bool on);
    void ServoSetRaise(bool raise);
    void ServoSetTarget(double target);
    double GetServoTarget() const;

    CMockPump& GetPump() const { return *m_pump; }
    CMockManifold& GetManifold() const { return *m_manifold; }
    double GetGaugePressure() const;
    // The gauge's pressure as the vacuum reading shows it, in microns of mercury.
    double GetVacuumMicrons() const;
    // The mercury temperature as the unit reports it: 20 °C with a little noise (one draw).
    float ReadMercuryTemperature();
    // The low-pressure reading is brought to the target, half way each tick, until cleared.
    void SetLPTarget(double target) {
        m_lpTarget = target;
        m_hasLPTarget = true;
    }
    void ClearLPTarget() { m_hasLPTarget = false; }
    bool HasLPTarget() const { return m_hasLPTarget; }
    // Evacuation of the low-pressure side: the reading falls by the rate (psia per minute) each
    // tick down to the crossover pressure, then half way to the vacuum each tick, until stopped.
    void StartEvacuation(double ratePerMinute, double crossover);
    void StopEvacuation() { m_evacuating = false; }
    bool IsEvacuating() const { return m_evacuating; }
    // The reading held at a pressure, as an analysis table plays it.
    void SetGaugePressure(double pressure);

    // A low-pressure port (0-based) that is not ready reports state 0 in the manual status.
    void SetLPPortReady(UINT port, bool ready);

    // Writes the fields of the manual status record that the hardware fills; the other bytes keep
    // what they held.
    void FillManualStatus(BYTE* record);

    UINT GetLPPorts() const { return m_lpPorts; }
    UINT GetHPPorts() const { return m_hpPorts; }
    DWORD GetTickCount() const { return m_ticks; }
    DWORD GetHPCycles() const { return m_hpCycles; }

    // Gauge, servo, pump, in this order; then the next tick.
    void OnTimeOut() override;

private:
    void CountHPCycle();
    double Noise(double scale);
    void FillValves(BYTE* record) const;
    void FillPump(BYTE* record) const;
    void FillReadings(BYTE* record) const;

    DWORD m_ticks = 0;
    CTimeOneShot m_timer;
    bool m_hpMark = false;
    DWORD m_hpCycles = 0;
    std::unique_ptr<CMockManifold> m_manifold;
    std::unique_ptr<CMockPump> m_pump;
    UINT m_lpPorts;
    UINT m_hpPorts;
    CRandom& m_random;
    // Status requests answered so far; the drifting readings follow it.
    DWORD m_statusCalls = 0;
    double m_lpTarget = 0;
    bool m_hasLPTarget = false;
    std::array<bool, 4> m_lpPortNotReady{};
    bool m_evacuating = false;
    double m_evacuationRate = 0;
    double m_crossover = 0;
};
