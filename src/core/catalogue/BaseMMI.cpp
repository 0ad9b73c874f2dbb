/*
 * Ties a client's lifetime to its hub and gives neutral default answers.
 */
#include "core/catalogue/BaseMMI.h"

#include "core/catalogue/Hub.h"

CBaseMMI::CBaseMMI(Hub* hub) : m_hub(hub) {
    if (m_hub)
        m_hub->Attach(this);
}

CBaseMMI::~CBaseMMI() {
    if (!m_hub)
        return;
    // Derived parts are already destroyed here, so virtual calls reach this class's versions.
    m_hub->RemoveClient(this);
    m_hub->Detach(this);
}

void CBaseMMI::OnNotify(const CHubKey& /*key*/, CBaseRequest& /*event*/) {}

int CBaseMMI::OnQuery(const CHubKey& /*key*/, CBaseRequest& /*request*/) {
    return HUB_NO_OBJECTION;
}
