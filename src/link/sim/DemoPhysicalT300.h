#pragma once
// The physical layer of a demonstration unit: the in-process medium whose far end carries a whole
// simulated unit. The unit's data link sits on the peer end with the simulated channel ends on
// it: start-up (0), initialisation (1), operation with the script executor (2), manual (3) and
// the two script ends (4, 5), all driving one simulated instrument. Above this layer the program
// runs exactly as for a unit on the network.
#include "core/numeric/Random.h"
#include "link/CommPhysicalLocal.h"
#include "link/sim/SimCalibration.h"
#include "link/sim/SimUnitSettings.h"

#include <cstdint>
#include <memory>

class CSimInstrument;
class CSimulateInit;
class CSimulateManual;
class CSimulateOper;
class CSimulateScr;
class CSimulateStartupArm;

class CDemoPhysicalT300 : public CCommPhysicalLocal {
public:
    // Model codes 1, 3, 5 and 7 have four low-pressure and two high-pressure ports, the others
    // two and one. The simulated readings and data come from a generator started with `seed`;
    // the settings give the samples on the ports and where the unit keeps its firmware state.
    CDemoPhysicalT300(int modelCode, std::uint64_t seed, const SSimUnitSettings& settings = {});
    ~CDemoPhysicalT300() override;

    // A seed from the clock, for a unit that is to behave differently on every start.
    static std::uint64_t ClockSeed();
    static bool HasFourPorts(int modelCode);

    CSimInstrument& GetInstrument() const { return *m_instrument; }
    CSimulateStartupArm& GetStartupEnd() const { return *m_startup; }
    CSimulateInit& GetInitEnd() const { return *m_init; }
    CSimulateManual& GetManualEnd() const { return *m_manual; }
    CSimulateOper& GetOperationEnd() const { return *m_operation; }
    // Channel 4 (low pressure) or 5 (high pressure).
    CSimulateScr& GetScriptEnd(UINT channel) const;
    const TSimCalBlock& GetCalibration() const { return *m_calibration; }

private:
    CRandom m_random;
    TSimCalBlockPtr m_calibration;
    std::unique_ptr<CSimInstrument> m_instrument;
    std::unique_ptr<CSimulateScr> m_lpScript;
    std::unique_ptr<CSimulateScr> m_hpScript;
    std::unique_ptr<CSimulateOper> m_operation;
    std::unique_ptr<CSimulateStartupArm> m_startup;
    std::unique_ptr<CSimulateInit> m_init;
    std::unique_ptr<CSimulateManual> m_manual;
};
