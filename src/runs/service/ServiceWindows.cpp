/*
 * Gives a unit's instrument system its service controllers and mass-initialisation monitors, each
 * group built from one set of the unit's objects.
 */
#include "runs/service/ServiceWindows.h"

#include "instrument/InstrumentSystemT300.h"
#include "runs/calibration/CalHWInstController.h"
#include "runs/service/CalLPServo.h"
#include "runs/service/MassInitController.h"
#include "runs/service/ServiceController.h"

void AddServiceControllers(CInstrumentSystemBase& system) {
    // The controllers are built on the unit's config, so a system without one gets none.
    if (!system.GetConfig())
        return;
    const SServiceUnit unit = MakeServiceUnit(system);
    system.AddController(std::make_unique<CEvacuateLP>(unit));
    system.AddController(std::make_unique<CGenerateLP>(unit));
    system.AddController(std::make_unique<CGenerateHP>(unit));
    system.AddController(
        std::make_unique<CCalHWInstController>(unit.config, unit.manual, system.GetCalSystem(), unit.log));
    system.AddController(std::make_unique<CCalLPServo>(unit, system.GetCalSystem()));
}

void AddMassInitMonitors(CInstrumentSystemBase& system) {
    if (!system.GetConfig())
        return;
    const SServiceUnit unit = MakeServiceUnit(system);
    // The flag names the side, true for high pressure. Making a monitor registers it, so the
    // window of an active one opens during these calls.
    system.AddController(std::make_unique<CMassInitController>(unit, true));
    system.AddController(std::make_unique<CMassInitController>(unit, false));
}
