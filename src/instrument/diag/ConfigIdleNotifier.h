#pragma once
// Tells a unit to look at its diagnostics schedule whenever its busy state changes: an entry
// that fell due while the unit was busy is offered once the unit is free.
#include "instrument/InstConfigData.h"

class CInstrumentSystemBase;

class CConfigIdleNotifier : public CInstConfigData {
public:
    CConfigIdleNotifier(CInstrumentSystemBase* unit, std::shared_ptr<CInstConfigBase> config);
    ~CConfigIdleNotifier() override;

    void OnBusyChanged(bool busy) override;

private:
    CInstrumentSystemBase* m_unit;
};
