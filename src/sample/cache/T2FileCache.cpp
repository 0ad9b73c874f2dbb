/*
 * Turns a file path into prepared data for the cache and destroys such data again, both through
 * the registered operations. The inherited Acquire calls CreateEntryData when no entry holds the
 * path, and gives the data an entry only if they are not null. DeleteAll ends what is still held
 * when the cache is destroyed.
 */
#include "sample/cache/T2FileCache.h"

#include "core/storage/FileSpec.h"
#include "platform/runtime/FileSystem.h"
#include "sample/cache/PreparedDataAccess.h"

namespace {

constexpr DWORD kStateBuilt = 2;

bool IsExistingFile(const CFileSpec& spec) {
    if (spec.IsNull() || !spec.FileExists())
        return false;
    std::error_code ec;
    return !NPlatform::IsDirectory(spec.GetLocalPath(), ec) && !ec;
}

} // namespace

CT2FileCache& CT2FileCache::Instance() {
    static CT2FileCache cache;
    return cache;
}

// By the time the base destructor runs, this class's DestroyEntryData can no longer be reached.
CT2FileCache::~CT2FileCache() {
    DeleteAll();
}

DWORD CT2FileCache::CreateEntryData(const CStr& path, CT2PreparedData*& data) {
    data = nullptr;
    const SPreparedDataAccess& access = GetPreparedDataAccess();
    if (!access.IsComplete())
        return kCodeNoData;
    const CFileSpec spec(path);
    if (!IsExistingFile(spec))
        return kCodeNoData;
    CT2PreparedData* made = access.createFromFile(spec);
    if (made == nullptr)
        return kCodeNoData;
    // Only the low four bits count, so a status of 0x12 (state 2, warning 1) passes. Refused data
    // are destroyed here because the caller sees only null.
    if ((access.getStatus(*made) & 0x0F) != kStateBuilt) {
        access.destroy(made);
        return kCodeNoData;
    }
    data = made;
    return kCodeReady;
}

void CT2FileCache::DestroyEntryData(CT2PreparedData* data) {
    const SPreparedDataAccess& access = GetPreparedDataAccess();
    if (access.destroy != nullptr)
        access.destroy(data);
}
