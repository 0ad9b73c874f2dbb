/*
 * Reads the type's channel, configuration and samples data once, at the call, so later
 * replacements do not reach the factory.
 */
#include "runs/monitor/InstallRunMonitor.h"

#include "instrument/InstConfigT410.h"
#include "runs/monitor/ScrAnlMon.h"
#include "runs/samples/HgPoroSamplesData.h"
#include "runs/types/AnalysisWizardType.h"

void InstallRunMonitor(CAnalysisWizardType& type) {
    type.SetRunMonitorFactory(
        MakeAnalysisRunMonitorFactory(type.GetScriptChannel(), type.GetUnit().config, type.GetSamplesData()));
}
