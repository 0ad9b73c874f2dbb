/*
 * Registers an observer with its configuration for exactly its own lifetime; without a
 * configuration it registers nowhere.
 */
#include "instrument/InstConfigNotify.h"

#include "instrument/InstConfigBase.h"

#include <utility>

CInstConfigNotify::CInstConfigNotify(std::shared_ptr<CInstConfigBase> config) : m_config(std::move(config)) {
    if (m_config)
        m_config->AddNotifyObserver(this);
}

CInstConfigNotify::~CInstConfigNotify() {
    if (m_config)
        m_config->RemoveNotifyObserver(this);
}
