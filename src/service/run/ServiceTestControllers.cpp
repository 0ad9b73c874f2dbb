#include "service/run/ServiceTestControllers.h"

#include "instrument/InstrumentSystemT300.h"
#include "instrument/windows/UnitWindowDesc.h"
#include "runs/types/AnalysisUnit.h"
#include "runs/window/AnalysisWindows.h"
#include "service/run/ServiceTestController.h"
#include "service/run/ServiceTestWizard.h"

namespace {

void AddServiceTestController(CInstrumentSystemBase& system, const SAnalysisUnit& unit, int kind,
                              const SUnitWindowDesc* desc, CScrCommTransport* channel) {
    system.AddController(std::make_unique<CServiceTestController>(unit, &MakeServiceTestSchematic, kind, desc,
                                                                  channel, system.GetSharedLog()));
}

void AddUnitWindowsWithServiceTests(CInstrumentSystemBase& system) {
    AddAnalysisControllers(system);
    AddServiceTestControllers(system);
}

} // namespace

void AddServiceTestControllers(CInstrumentSystemBase& system) {
    if (!system.GetConfig())
        return;
    const SAnalysisUnit unit = MakeAnalysisUnit(system);
    AddServiceTestController(system, unit, CServiceTestWizard::KIND_USER_DIAG, nullptr, unit.hpScript);
    AddServiceTestController(system, unit, CServiceTestWizard::KIND_SERVICE,
                             &NUnitWindows::kHighPressureServiceTest, unit.hpScript);
    AddServiceTestController(system, unit, CServiceTestWizard::KIND_SERVICE,
                             &NUnitWindows::kLowPressureServiceTest, unit.lpScript);
    // The service entries of the unit's menu go with its service-test windows.
    system.AddServiceMenu();
}

void InstallServiceTestWindows() {
    CInstrumentSystemBase::SetUnitControllersHook(&AddUnitWindowsWithServiceTests);
}
