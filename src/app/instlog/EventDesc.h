#pragma once
// The descriptors of instrument event-log entries and the two process-wide registries that every
// unit's log shares: descriptors by (category, event id) and the (category, event id) of each
// descriptor number. The first registration of a key wins, so units that register the same
// descriptors share the first unit's.
#include <initializer_list>
#include <memory>
#include <span>
#include <utility>
#include <vector>

namespace NInstLog {

// How one argument of a formatted entry is kept.
struct SArgFormat {
    int kind = 0;
    int columnCode = 0;
    int decimals = 0;
};

struct SEventDesc {
    SEventDesc() = default;
    SEventDesc(int number, int category, int eventId, int textId, int options, int kind)
        : number(number), category(category), eventId(eventId), textId(textId), options(options), kind(kind) {
    }
    // The argument formats come in up to four groups, appended in order.
    SEventDesc(int number, int category, int eventId, int textId, int options, int kind,
               std::initializer_list<std::span<const SArgFormat>> formatGroups)
        : SEventDesc(number, category, eventId, textId, options, kind) {
        for (const auto group : formatGroups)
            formats.insert(formats.end(), group.begin(), group.end());
    }

    int number = 0;
    int category = 0;
    int eventId = 0;
    // The string resource of the descriptor's display text.
    int textId = 0;
    int options = 0;
    // 2: the other-messages wildcard of the log window leaves the event out.
    int kind = 0;
    std::vector<SArgFormat> formats;
};

using EventKey = std::pair<int, int>; // (category, event id)
using EventDescPtr = std::shared_ptr<const SEventDesc>;

// Every field 0, no formats.
const SEventDesc& NullEventDesc();
// A fresh shared copy of the null descriptor: what lookups answer when nothing matches.
EventDescPtr MakeNullEventDesc();

// Copies the descriptor into both registries; a key already present keeps its first descriptor.
void RegisterEventDesc(const SEventDesc& desc);
// An id of 0 or more: that descriptor; a negative id: the highest id of the category. The null
// descriptor when there is none.
EventDescPtr FindRegisteredEventDesc(int category, int eventId);
// (0, 0) for a number that is not registered.
const EventKey& GetRegisteredEventKey(int number);
// Appends every registered descriptor in (category, event id) order.
void GetRegisteredEventDescs(std::vector<EventDescPtr>& out);

} // namespace NInstLog
