#pragma once
// User diagnostics of a unit: a service-test wizard of kind 2 whose tests are made from templates
// and whose reports go to the user-diagnostics folder; its record has a subset of its own.
#include "service/run/ServiceTestWizard.h"

class CUserDiagWizard : public CServiceTestWizard {
public:
    CUserDiagWizard(const SAnalysisUnit& unit, CScrCommTransport* channel);
    WORD GetSubsetType() const override { return kUserDiagSubset; }
    // Also points the destination at the user-diagnostics folder.
    void Clear() override;
};
