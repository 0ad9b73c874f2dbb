/*
 * Counts the users of each bitmap id in one static map and loads a bitmap on its first request.
 * Get finds nothing for an id that was never acquired, and each Acquire needs its own Release.
 */
#include "instrument/manual/MCBitmapCache.h"

#include "platform/window/GdiObjects.h"

std::map<WORD, CMCBitmapCache::SEntry>& CMCBitmapCache::Entries() {
    static std::map<WORD, SEntry> entries;
    return entries;
}

void CMCBitmapCache::Acquire(WORD id) {
    ++Entries()[id].users;
}

void CMCBitmapCache::Release(WORD id) {
    auto& entries = Entries();
    auto it = entries.find(id);
    if (it == entries.end())
        return;
    if (--it->second.users == 0)
        entries.erase(it);
}

std::shared_ptr<CBitmap> CMCBitmapCache::Get(WORD id) {
    auto& entries = Entries();
    auto it = entries.find(id);
    if (it == entries.end())
        return {};
    SEntry& entry = it->second;
    // A failed load is remembered too and not repeated until the entry is erased.
    if (!entry.tried) {
        entry.tried = true;
        auto bitmap = std::make_shared<CBitmap>();
        if (bitmap->LoadBitmap(id))
            entry.bitmap = std::move(bitmap);
    }
    return entry.bitmap;
}

WORD CMCBitmapCache::GetUserCount(WORD id) {
    const auto& entries = Entries();
    const auto it = entries.find(id);
    return it == entries.end() ? 0 : it->second.users;
}
