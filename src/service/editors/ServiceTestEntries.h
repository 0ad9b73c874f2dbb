#pragma once
// The service entries of the units' menus as the service tests offer them: the problem-diagnostic
// package, and Import Service Tests, which opens the chosen test files in their windows.
#include "service/package/ProblemDiagnosticEntries.h"

class CServiceTestEntries : public CProblemDiagnosticEntries {
public:
    bool OffersServiceTestImport() const override { return true; }
    void ImportServiceTestFiles(int variant) override;
};

// Once, at program start, after the problem-diagnostic package: the units' service entries offer
// both.
void InstallServiceTestEntries();
