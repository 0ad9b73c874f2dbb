#pragma once
// The controller of a unit's low-pressure servo calibration window (offset 36 of the unit's
// block): a service controller whose wizard also gets the unit's calibration system. Its frame is
// the low-pressure panel's with five more panel rows, a third wider than the panel.
#include "runs/service/ServiceController.h"

class CCalSystem;

class CCalLPServo : public CServiceController {
public:
    static constexpr SServiceFrameSize kFrameSize{3, 5, 4};

    CCalLPServo(const SServiceUnit& unit, CCalSystem* calSystem);
};
