#pragma once
// The degas test of a unit: a service-test wizard of kind 1 that keeps its record under a subset
// of its own.
#include "service/run/ServiceTestWizard.h"

class CServiceTestDegasWizard : public CServiceTestWizard {
public:
    CServiceTestDegasWizard(const SAnalysisUnit& unit, CScrCommTransport* channel);
    WORD GetSubsetType() const override { return kDegasSubset; }
};
