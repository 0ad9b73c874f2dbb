#pragma once
// The service-test windows of every started unit: the scheduled diagnostics (with the unit's
// schedule), the user diagnostics and the high-pressure service test on the unit's high-pressure
// script channel, the low-pressure service test on its low-pressure one. main.cpp installs them
// once, beside the analysis windows.
class CInstrumentSystemBase;

// Makes the unit's service-test controllers and appends them to its windows, in that order. The
// schedule is read from the unit's file (written there when the unit has none yet), the folders of
// its copies are made, and the unit's schedule check runs its due entries through the scheduled
// controller.
void AddServiceTestControllers(CInstrumentSystemBase& system);
// Hooks the analysis windows and then the service-test windows into every unit's start-up.
void InstallServiceTestWindows();
// A service test on a simulated unit ends with the program, which the unit goes with: every such
// run of every started unit ends as interrupted, before the units close.
void EndSimulatedServiceTestsWithTheProgram();
