/*
 * Keeps the registered units in a fixed array where a null entry marks a free place, so adding,
 * removing and counting all work by scanning it.
 */
#include "instrument/InstrumentComBase.h"

#include <algorithm>

bool CInstrumentComBase::AddSystem(IRegisteredUnit* system) {
    if (std::find(m_systems.begin(), m_systems.end(), system) != m_systems.end())
        return true;
    const auto free = std::find(m_systems.begin(), m_systems.end(), nullptr);
    if (free == m_systems.end())
        return false;
    *free = system;
    return true;
}

// Nulls the unit's place and leaves the others where they are. A pointer that was not registered
// changes nothing, yet the result is still true when no unit is left.
bool CInstrumentComBase::RemoveSystem(IRegisteredUnit* system) {
    std::replace(m_systems.begin(), m_systems.end(), system, static_cast<IRegisteredUnit*>(nullptr));
    return GetSystemCount() == 0;
}

std::size_t CInstrumentComBase::GetSystemCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_systems.begin(), m_systems.end(), [](auto* system) { return system != nullptr; }));
}

void CInstrumentComBase::CloseAllSystems() {
    const auto systems = m_systems;
    for (IRegisteredUnit* system : systems) {
        if (system)
            system->UnitLost(false, true);
    }
}
