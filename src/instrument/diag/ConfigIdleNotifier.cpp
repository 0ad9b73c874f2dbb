#include "instrument/diag/ConfigIdleNotifier.h"

#include "instrument/InstrumentSystemT300.h"

CConfigIdleNotifier::CConfigIdleNotifier(CInstrumentSystemBase* unit, std::shared_ptr<CInstConfigBase> config)
    : CInstConfigData(std::move(config)), m_unit(unit) {
    Attach();
}

CConfigIdleNotifier::~CConfigIdleNotifier() {
    Detach();
}

void CConfigIdleNotifier::OnBusyChanged(bool /*busy*/) {
    if (m_unit)
        m_unit->CheckSchedule();
}
