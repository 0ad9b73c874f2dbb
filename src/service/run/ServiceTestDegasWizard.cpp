/*
 * Makes a degas wizard, initialised here so GetSubsetType answers with its override.
 */
#include "service/run/ServiceTestDegasWizard.h"

CServiceTestDegasWizard::CServiceTestDegasWizard(const SAnalysisUnit& unit, CScrCommTransport* channel)
    : CServiceTestWizard(KIND_DEGAS, unit, channel, false) {
    Initialise();
}
