#pragma once
// The analysis windows of every started unit: once a unit has made its own windows it gets one
// analysis controller per wizard kind (0-3 always; 4, the penetrometer calibration, for the model
// codes 4-7). main.cpp installs this once at start-up.
#include "runs/wizard/AnalysisWizard.h"

class CInstrumentSystemBase;

// Makes and registers the unit's analysis controllers.
void AddAnalysisControllers(CInstrumentSystemBase& system);
// Hooks AddAnalysisControllers into every unit's start-up.
void InstallAnalysisWindows();
// The program ends: every analysis running on a simulated unit of the started units ends as
// interrupted (CAnalysisWizard::EndRunWithTheProgram), before the units close.
void EndSimulatedRunsWithTheProgram();
// The selection state the analysis wizards start with.
CAnalysisWizard::TSelectStateFactory AnalysisSelectStateFactory();
