/*
 * Keeps one process-wide registry that maps family names to shared option sets, with one set
 * marked as current. Registration fills the map, selection points `current` at a registered set,
 * and a lookup of an unknown name falls back to `current`. The sets are handed out as shared
 * pointers, so a later merge into a registered set shows up for everyone holding it.
 */
#include "core/storage/SubsetOptions.h"

#include <algorithm>
#include <utility>

namespace {

struct SRegistry {
    // Family names in collation order.
    std::map<CStr, std::shared_ptr<CSubsetOptions>> byName;
    // Never null: selection assigns only registered sets, and RestoreCurrentSubsetOptions turns
    // null away.
    std::shared_ptr<CSubsetOptions> current = std::make_shared<CSubsetOptions>();
};

SRegistry& Registry() {
    static SRegistry registry;
    return registry;
}

} // namespace

bool CSubsetOptions::GetFlag(int id) const {
    const auto found = m_flags.find(id);
    return found != m_flags.end() && found->second != 0;
}

void CSubsetOptions::AddName(const CStr& name) {
    if (std::find(m_names.begin(), m_names.end(), name) == m_names.end())
        m_names.push_back(name);
}

void CSubsetOptions::MergeFrom(const CSubsetOptions& other) {
    // Map insertion skips existing keys: an id that is 1 here and 0 in `other` stays 1.
    m_flags.insert(other.m_flags.begin(), other.m_flags.end());
    m_extraFlags.insert(other.m_extraFlags.begin(), other.m_extraFlags.end());
}

std::shared_ptr<CSubsetOptions> GetCurrentSubsetOptions() {
    return Registry().current;
}

std::shared_ptr<CSubsetOptions> FindSubsetOptions(const CStr& name) {
    const SRegistry& registry = Registry();
    const auto found = registry.byName.find(name);
    return found == registry.byName.end() ? registry.current : found->second;
}

bool HasSubsetOptions(const CStr& name) {
    return Registry().byName.count(name) != 0;
}

void SelectFileContext(const CStr& name) {
    SRegistry& registry = Registry();
    const auto found = registry.byName.find(name);
    if (found != registry.byName.end())
        registry.current = found->second;
}

std::shared_ptr<CSubsetOptions> RestoreCurrentSubsetOptions(std::shared_ptr<CSubsetOptions> options) {
    SRegistry& registry = Registry();
    if (!options)
        return registry.current;
    return std::exchange(registry.current, std::move(options));
}

bool RegisterSubsetOptions(const CStr& name, const CSubsetOptions* options) {
    if (!options)
        return true;
    SRegistry& registry = Registry();
    // Keys are ordered by CStr's locale collation, so names that collate alike share one entry.
    const auto found = registry.byName.find(name);
    if (found != registry.byName.end()) {
        found->second->AddName(name);
        found->second->MergeFrom(*options);
        return true;
    }
    // A copy, so later changes to the caller's object do not reach the registry.
    auto entry = std::make_shared<CSubsetOptions>(*options);
    entry->AddName(name);
    return registry.byName.emplace(name, std::move(entry)).second;
}
