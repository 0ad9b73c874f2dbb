#include "instrument/InstrumentComBase.h"

#include "instrument/InstrumentSystemT300.h"

#include <algorithm>

bool CInstrumentComBase::AddSystem(CInstrumentSystemBase* system) {
    if (std::find(m_systems.begin(), m_systems.end(), system) != m_systems.end())
        return true;
    const auto free = std::find(m_systems.begin(), m_systems.end(), nullptr);
    if (free == m_systems.end())
        return false;
    *free = system;
    return true;
}

bool CInstrumentComBase::RemoveSystem(CInstrumentSystemBase* system) {
    std::replace(m_systems.begin(), m_systems.end(), system, static_cast<CInstrumentSystemBase*>(nullptr));
    return GetSystemCount() == 0;
}

std::size_t CInstrumentComBase::GetSystemCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_systems.begin(), m_systems.end(), [](auto* system) { return system != nullptr; }));
}

void CInstrumentComBase::CloseAllSystems() {
    const auto systems = m_systems;
    for (CInstrumentSystemBase* system : systems) {
        if (system)
            system->UnitLost(false, true);
    }
}
