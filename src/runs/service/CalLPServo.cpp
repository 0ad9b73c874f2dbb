/*
 * Creates the servo calibration's wizard, initialises it and registers it for the unit's script
 * data before it is handed to the service controller.
 */
#include "runs/service/CalLPServo.h"

#include "runs/service/CalLPServoWizzard.h"
#include "runs/service/ServiceWindowDesc.h"

namespace {

std::unique_ptr<CServiceWizzard> MakeServoWizzard(const SServiceUnit& unit, CCalSystem* calSystem) {
    auto wizard = std::make_unique<CCalLPServoWizzard>(unit, calSystem);
    wizard->Initialise();
    // The wizard's destructor undoes this registration.
    wizard->CScrDataNotify::Register();
    return wizard;
}

} // namespace

CCalLPServo::CCalLPServo(const SServiceUnit& unit, CCalSystem* calSystem)
    : CServiceController(NServiceWindows::kCalLPServo, MakeServoWizzard(unit, calSystem), unit, kFrameSize) {}
