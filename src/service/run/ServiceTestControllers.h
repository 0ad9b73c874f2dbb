#pragma once
// The service-test windows of every started unit: the user diagnostics and the high-pressure
// service test on the unit's high-pressure script channel, the low-pressure service test on its
// low-pressure one. main.cpp installs them once, beside the analysis windows.
class CInstrumentSystemBase;

// Makes the unit's service-test controllers and appends them to its windows, in that order.
void AddServiceTestControllers(CInstrumentSystemBase& system);
// Hooks the analysis windows and then the service-test windows into every unit's start-up.
void InstallServiceTestWindows();
