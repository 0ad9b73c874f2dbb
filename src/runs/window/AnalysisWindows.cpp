/*
 * Sets up the analysis windows of each unit and ends simulated runs at program end.
 * InstallAnalysisWindows registers AddAnalysisControllers as a hook on the unit class, and the
 * hook adds controllers to the unit it is given. EndSimulatedRunsWithTheProgram goes the other
 * way, from every controller to its wizard.
 */
#include "runs/window/AnalysisWindows.h"

#include "instrument/InitStartupType.h"
#include "instrument/InstConfigT410.h"
#include "instrument/InstrumentSystemT300.h"
#include "runs/select/SelectSampleState.h"
#include "runs/service/ServiceWindows.h"
#include "runs/window/AnalysisController.h"
#include "runs/window/AnalysisWindowDesc.h"

CAnalysisWizard::TSelectStateFactory AnalysisSelectStateFactory() {
    return MakeSelectSampleStateFactory();
}

void AddAnalysisControllers(CInstrumentSystemBase& system) {
    const auto& config = system.GetConfig();
    // Without a configuration there is no model code, so not even the service windows are added.
    if (!config)
        return;
    const int model = config->GetModelCode();
    // The service windows come first and the mass-initialisation monitors last.
    AddServiceControllers(system);
    for (int kind = 0; kind < NAnalysisWindows::kKinds; ++kind) {
        // The penetrometer calibration belongs to the unit models 4 to 7 only.
        if (kind == NAnalysisWindows::kPenCalibration && (model < 4 || model > 7))
            continue;
        auto controller =
            CreateAnalysisController(kind, system, system.GetSharedLog(), AnalysisSelectStateFactory());
        // A kind that yields no controller is skipped and the loop goes on.
        if (controller)
            system.AddController(std::move(controller));
    }
    AddMassInitMonitors(system);
}

void InstallAnalysisWindows() {
    CInstrumentSystemBase::SetUnitControllersHook(&AddAnalysisControllers);
}

void EndSimulatedRunsWithTheProgram() {
    CInitStartupType::ForEachController([](CInstrumentControllerBase& controller) {
        // Controllers of other types, and analysis controllers whose wizard is not a
        // CAnalysisWizard, give null here and are passed over.
        const auto* analysis = dynamic_cast<const CAnalysisController*>(&controller);
        if (auto* wizard = analysis ? dynamic_cast<CAnalysisWizard*>(&analysis->GetWizard()) : nullptr)
            wizard->EndRunWithTheProgram();
    });
}
