/*
 * Joins an observer to its unit's configuration at most once and takes it off the list on
 * destruction, so the list keeps no pointer to a dead observer.
 */
#include "instrument/InstConfigData.h"

#include "instrument/InstConfigBase.h"

#include <utility>

CInstConfigData::CInstConfigData(std::shared_ptr<CInstConfigBase> config) : m_config(std::move(config)) {}

CInstConfigData::~CInstConfigData() {
    Detach();
}

void CInstConfigData::Attach() {
    if (!m_config || m_attached)
        return;
    m_config->AddDataObserver(this);
    m_attached = 1;
}

void CInstConfigData::Detach() {
    if (!m_config || !m_attached)
        return;
    m_config->RemoveDataObserver(this);
    m_attached = 0;
}
