/*
 * Registers the event categories and keeps one unit's view factories by kind. Descriptor and key
 * lookups pass straight to the NInstLog registry functions and use none of this object's members.
 */
#include "app/instlog/InstLogConfig.h"

#include "app/instlog/InstLogViewFactory.h"

#include <algorithm>

CInstLogConfig::CInstLogConfig(NInstLog::UnitConfigPtr unit) : m_unit(std::move(unit)) {
    // The text id follows the category: k = 2 gets 2820 + 2 = 2822.
    for (int k = 0; k < kCategoryCount; ++k)
        NInstLog::RegisterEventDesc(NInstLog::SEventDesc(k, k, 1, kFirstCategoryTextId + k, 0, 0));
    // Every log can show its window; a unit replaces this factory by its own.
    auto factory = std::make_shared<CInstLogViewFactory>(m_unit);
    for (int box = 0; box < 3; ++box)
        factory->EnableCategory(box, true);
    SetViewFactory(std::move(factory), 0);
}

std::weak_ptr<NInstLog::CViewFactory> CInstLogConfig::GetViewFactory(int kind) const {
    // A lookup with find leaves the map unchanged for an unknown kind, where operator[] would
    // insert an empty factory.
    const auto it = m_factories.find(std::max(kind, 0));
    if (it == m_factories.end())
        return {};
    return it->second;
}

const NInstLog::EventKey& CInstLogConfig::GetEventKey(int number) const {
    return NInstLog::GetRegisteredEventKey(number);
}

void CInstLogConfig::GetEventDescs(std::vector<NInstLog::EventDescPtr>& out) const {
    NInstLog::GetRegisteredEventDescs(out);
}

NInstLog::EventDescPtr CInstLogConfig::FindEventDesc(int category, int eventId) const {
    return NInstLog::FindRegisteredEventDesc(category, eventId);
}

void CInstLogConfig::SetViewFactory(std::shared_ptr<NInstLog::CViewFactory> factory, int kind) {
    // Replacing a factory drops this object's hold on the old one, so weak references to it may
    // expire.
    m_factories[std::max(kind, 0)] = std::move(factory);
}
