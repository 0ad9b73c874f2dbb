#pragma once
// The problem-diagnostic package as a unit reaches it: each unit's data made when the unit binds
// its service entries (read from "probdiag<serial>.dat", or written there when the file holds
// none), and the dialog on the unit's menu command.
#include "instrument/ServiceEntries.h"

class CProblemDiagnosticData;

class CProblemDiagnosticEntries : public IServiceEntries {
public:
    std::unique_ptr<IUnitProblemDiagnostic> MakeProblemDiagnostic(CInstrumentSystemBase& unit) override;
};

// The data behind a unit's problem-diagnostic entry; null for an entry of another kind.
CProblemDiagnosticData* GetProblemDiagnosticData(IUnitProblemDiagnostic* entry);

// Once, at program start: the units' service entries offer the package.
void InstallProblemDiagnosticPackage();
