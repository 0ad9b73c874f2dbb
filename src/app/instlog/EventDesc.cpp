// The instrument event log: entries and their descriptors, the log and its configuration, the
// log file with its iterator and daily pruning, and the message templates.

#include "app/instlog/EventDesc.h"

#include <climits>
#include <map>

namespace NInstLog {
namespace {

std::map<EventKey, EventDescPtr>& DescRegistry() {
    static std::map<EventKey, EventDescPtr> registry;
    return registry;
}

std::map<int, EventKey>& NumberRegistry() {
    static std::map<int, EventKey> registry;
    return registry;
}

} // namespace

const SEventDesc& NullEventDesc() {
    static const SEventDesc desc;
    return desc;
}

EventDescPtr MakeNullEventDesc() {
    return std::make_shared<const SEventDesc>(NullEventDesc());
}

void RegisterEventDesc(const SEventDesc& desc) {
    const EventKey key(desc.category, desc.eventId);
    auto copy = std::make_shared<const SEventDesc>(desc);
    DescRegistry().emplace(key, std::move(copy));
    NumberRegistry().emplace(desc.number, key);
}

EventDescPtr FindRegisteredEventDesc(int category, int eventId) {
    const auto& registry = DescRegistry();
    if (eventId >= 0) {
        const auto it = registry.find(EventKey(category, eventId));
        return it != registry.end() ? it->second : MakeNullEventDesc();
    }
    // The last key of the category sorts just below the first key after (category, highest id).
    auto it = registry.upper_bound(EventKey(category, INT_MAX));
    if (it == registry.begin())
        return MakeNullEventDesc();
    --it;
    return it->first.first == category ? it->second : MakeNullEventDesc();
}

const EventKey& GetRegisteredEventKey(int number) {
    static const EventKey none(0, 0);
    const auto& registry = NumberRegistry();
    const auto it = registry.find(number);
    return it != registry.end() ? it->second : none;
}

void GetRegisteredEventDescs(std::vector<EventDescPtr>& out) {
    for (const auto& [key, desc] : DescRegistry())
        out.push_back(desc);
}

} // namespace NInstLog
