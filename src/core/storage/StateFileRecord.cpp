/*
 * Reads or writes one record through a CSubsetFile that lives only for the call, without a hub, so
 * no other holder is asked for data.
 */
#include "core/storage/StateFileRecord.h"

#include "core/storage/SubsetFile.h"

#include <filesystem>
#include <system_error>

namespace {

constexpr int kStateFileReadMode = 3;
constexpr int kStateFileWriteMode = 2;

} // namespace

EStateRecordRead ReadStateFileRecord(const CFileSpec& spec, CSubsetItem& record) {
    std::error_code error;
    if (spec.GetPath().IsEmpty() || !std::filesystem::exists(spec.GetLocalPath(), error))
        return EStateRecordRead::kNoFile;
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, kStateFileReadMode);
    if (!file.IsValid())
        return EStateRecordRead::kNotOpened;
    return file.ReadSubset(record, false) != 0 ? EStateRecordRead::kRead : EStateRecordRead::kFailed;
}

bool WriteStateFileRecord(const CFileSpec& spec, CSubsetItem& record) {
    if (spec.GetPath().IsEmpty())
        return false;
    CSubsetFile file(nullptr, spec, CHubKey{0, spec.GetPath()}, kStateFileWriteMode);
    // Mode 2 falls back to read-only when another writer holds the lock.
    if (!file.IsValid() || file.IsReadOnly())
        return false;
    // Without the commit, the file's destructor would roll the written record back.
    return file.WriteSubset(record) && file.Commit();
}
