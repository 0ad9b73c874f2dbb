#pragma once
// The controllers of a unit that the service tests look for: the service wizard's of a command
// offset and the mass-initialisation monitor's of a side. Null when the unit, or the controller,
// is not there.
#include "instrument/InstrumentSystemT300.h"
#include "runs/service/MassInitController.h"
#include "runs/service/ServiceController.h"

namespace NServiceTest {

inline CServiceController* ServiceControllerOf(CInstrumentSystemBase* unit, UINT offset) {
    if (!unit)
        return nullptr;
    for (const auto& controller : unit->GetControllers()) {
        auto* service = dynamic_cast<CServiceController*>(controller.get());
        if (service && service->GetDesc().commandOffset == offset)
            return service;
    }
    return nullptr;
}

inline CMassInitController* MassInitControllerOf(CInstrumentSystemBase* unit, bool highPressure) {
    if (!unit)
        return nullptr;
    for (const auto& controller : unit->GetControllers()) {
        auto* monitor = dynamic_cast<CMassInitController*>(controller.get());
        if (monitor && monitor->GetMonitor().IsHighPressure() == highPressure)
            return monitor;
    }
    return nullptr;
}

} // namespace NServiceTest
