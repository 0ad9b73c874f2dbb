// The simulated unit: the in-process instrument with its mock hardware, its channel ends and
// the script executor, beside the host-side link it answers.

#include "link/sim/DemoPhysicalT300.h"

#include "link/sim/SimInstrument.h"
#include "link/sim/SimulateInit.h"
#include "link/sim/SimulateManual.h"
#include "link/sim/SimulateOper.h"
#include "link/sim/SimulateScr.h"
#include "link/sim/SimulateStartupArm.h"
#include "platform/runtime/Clock.h"

namespace {

constexpr UINT kLPScriptChannel = 4;
constexpr UINT kHPScriptChannel = 5;
constexpr int kStartupMode = 0;

} // namespace

bool CDemoPhysicalT300::HasFourPorts(int modelCode) {
    return modelCode == 1 || modelCode == 3 || modelCode == 5 || modelCode == 7;
}

std::uint64_t CDemoPhysicalT300::ClockSeed() {
    return static_cast<std::uint64_t>(NPlatform::CurrentClock().Now());
}

CDemoPhysicalT300::CDemoPhysicalT300(int modelCode, std::uint64_t seed, const SSimUnitSettings& settings)
    : m_random(seed), m_calibration(std::make_shared<TSimCalBlock>()) {
    const bool fourPorts = HasFourPorts(modelCode);
    m_instrument = std::make_unique<CSimInstrument>(fourPorts ? 4 : 2, fourPorts ? 2 : 1, m_random);
    for (UINT port = 0; port < SSimUnitSettings::kPorts; ++port)
        m_instrument->SetLPPortReady(port, !settings.lpPortNotReady[port]);
    CCommDataLink* link = &GetPeerDataLink();
    m_lpScript = std::make_unique<CSimulateScr>(link, kLPScriptChannel);
    m_hpScript = std::make_unique<CSimulateScr>(link, kHPScriptChannel);
    m_operation = std::make_unique<CSimulateOper>(link, *m_instrument, m_calibration, settings.samples);
    m_lpScript->SetExecutor(m_operation.get());
    m_hpScript->SetExecutor(m_operation.get());
    m_startup = std::make_unique<CSimulateStartupArm>(link, kStartupMode, settings);
    m_init = std::make_unique<CSimulateInit>(link, m_calibration, modelCode);
    m_manual = std::make_unique<CSimulateManual>(link, *m_instrument, *m_lpScript, m_calibration);
    if (settings.lpMassInit)
        m_operation->StartMassInit(false, *m_lpScript);
    if (settings.hpMassInit)
        m_operation->StartMassInit(true, *m_hpScript);
}

// The channel ends go first, while the unit's data link they sit on still exists; the manual
// end refers to the script end, the script ends to the executor.
CDemoPhysicalT300::~CDemoPhysicalT300() {
    m_manual.reset();
    m_init.reset();
    m_startup.reset();
    m_lpScript.reset();
    m_hpScript.reset();
    m_operation.reset();
    m_instrument.reset();
}

CSimulateScr& CDemoPhysicalT300::GetScriptEnd(UINT channel) const {
    return channel == kHPScriptChannel ? *m_hpScript : *m_lpScript;
}
