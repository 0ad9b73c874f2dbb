/*
 * Sets up a user-diagnostic test wizard, restoring its record only once its own overrides are in
 * force.
 */
#include "service/run/UserDiagWizard.h"

CUserDiagWizard::CUserDiagWizard(const SAnalysisUnit& unit, CScrCommTransport* channel)
    : CServiceTestWizard(KIND_USER_DIAG, unit, channel, false) {
    Initialise();
}

void CUserDiagWizard::Clear() {
    CServiceTestWizard::Clear();
    PointDestinationAtUserFolder();
}
