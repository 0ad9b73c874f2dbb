/*
 * Adds the service-test controllers to a unit's windows and ends their runs with the program.
 * InstallServiceTestWindows sets a hook that, when called for a unit, adds the analysis
 * controllers and then the service-test ones. Each controller is built with the system's shared
 * log and handed to the system, which the schedule is given to as well.
 */
#include "service/run/ServiceTestControllers.h"

#include "instrument/InitStartupType.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "instrument/windows/UnitWindowDesc.h"
#include "runs/types/AnalysisUnit.h"
#include "runs/window/AnalysisWindows.h"
#include "service/run/ServiceTestController.h"
#include "service/run/ServiceTestWizard.h"
#include "service/schedule/ScrScheduleDiagnosticData.h"

namespace {

CServiceTestController* AddServiceTestController(CInstrumentSystemBase& system, const SAnalysisUnit& unit,
                                                 int kind, const SUnitWindowDesc* desc,
                                                 CScrCommTransport* channel) {
    auto controller = std::make_unique<CServiceTestController>(unit, &MakeServiceTestSchematic, kind, desc,
                                                               channel, system.GetSharedLog());
    // Taken before the move, which leaves the unique_ptr empty; the pointer does not own the
    // controller and is valid only while the system keeps it.
    CServiceTestController* made = controller.get();
    system.AddController(std::move(controller));
    return made;
}

void AddUnitWindowsWithServiceTests(CInstrumentSystemBase& system) {
    AddAnalysisControllers(system);
    AddServiceTestControllers(system);
}

} // namespace

void AddServiceTestControllers(CInstrumentSystemBase& system) {
    // A system without a configuration gets no controllers, no schedule and no service menu.
    if (!system.GetConfig())
        return;
    const SAnalysisUnit unit = MakeAnalysisUnit(system);
    // The scheduled diagnostics first: the schedule, the folders of its copies and the controller
    // that runs them, which the unit's schedule check then drives.
    std::unique_ptr<CScrScheduleDiagnosticData> schedule = OpenUnitSchedule(unit.config);
    CServiceTestController* scheduled =
        AddServiceTestController(system, unit, CServiceTestWizard::KIND_SCHEDULED, nullptr, unit.hpScript);
    // Needs the scheduled controller to exist already, since the schedule is handed over together
    // with its runner.
    system.SetScheduleData(std::move(schedule), scheduled);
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

void EndSimulatedServiceTestsWithTheProgram() {
    CInitStartupType::ForEachController([](CInstrumentControllerBase& controller) {
        // Other controllers fail the cast and are skipped; the loop itself does not test whether a
        // unit is simulated.
        if (auto* service = dynamic_cast<const CServiceTestController*>(&controller))
            service->GetWizard().EndRunWithTheProgram();
    });
}
