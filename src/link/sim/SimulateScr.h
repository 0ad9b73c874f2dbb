#pragma once
// The script channel ends of a simulated unit, as the demo physical layer makes them.
#include "link/sim/ScrCommTransportSim.h"

class CSimulateScr : public CScrCommTransportSim {
public:
    using CScrCommTransportSim::CScrCommTransportSim;
};
