/*
 * Stays attached to the unit's configuration for its whole lifetime and turns a busy change into a
 * call without arguments, so the hook isn't told the new state.
 */
#include "instrument/diag/ConfigIdleNotifier.h"

CConfigIdleNotifier::CConfigIdleNotifier(std::function<void()> onBusyChanged,
                                         std::shared_ptr<CInstConfigBase> config)
    : CInstConfigData(std::move(config)), m_onBusyChanged(std::move(onBusyChanged)) {
    Attach();
}

CConfigIdleNotifier::~CConfigIdleNotifier() {
    Detach();
}

void CConfigIdleNotifier::OnBusyChanged(bool /*busy*/) {
    if (m_onBusyChanged)
        m_onBusyChanged();
}
