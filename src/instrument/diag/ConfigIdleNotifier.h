#pragma once
// Calls its hook whenever the unit's busy state changes: the unit looks at its diagnostics
// schedule then, so that an entry that fell due while the unit was busy is offered once the unit
// is free.
#include "instrument/InstConfigData.h"

#include <functional>

class CConfigIdleNotifier : public CInstConfigData {
public:
    CConfigIdleNotifier(std::function<void()> onBusyChanged, std::shared_ptr<CInstConfigBase> config);
    ~CConfigIdleNotifier() override;

    void OnBusyChanged(bool busy) override;

private:
    std::function<void()> m_onBusyChanged;
};
