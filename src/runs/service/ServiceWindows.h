#pragma once
// A unit's service windows: the evacuate and generate controllers, the hardware calibration and
// low-pressure servo calibration windows, and the two mass-initialisation monitors (high
// pressure first). The unit's start-up hook makes them after the first status of every channel
// arrived, so the state codes and run states they test are known.
class CInstrumentSystemBase;

void AddServiceControllers(CInstrumentSystemBase& system);
void AddMassInitMonitors(CInstrumentSystemBase& system);
