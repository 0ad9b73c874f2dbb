#pragma once
// One record in a unit's state file, read or written by opening the file for that one access and
// committing at once. Several owners (the run wizards, the log monitors, the log window, the
// diagnostics) keep their records in the same file, so none of them may hold it bound.
#include "core/storage/FileSpec.h"

class CSubsetItem;

enum class EStateRecordRead {
    kNoFile,    // no state file yet (or no spec): nothing to restore
    kRead,      // the record was read
    kNotOpened, // the file exists but could not be opened; the record is untouched
    kFailed,    // the record could not be read
};

EStateRecordRead ReadStateFileRecord(const CFileSpec& spec, CSubsetItem& record);

// False when the file cannot be opened for writing, the write fails or the commit fails.
bool WriteStateFileRecord(const CFileSpec& spec, CSubsetItem& record);
