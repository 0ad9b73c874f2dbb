#pragma once
// The folders that take the copies of a unit's scheduled tests: one per frequency, named by the
// frequency's string, in the user-diagnostics folder (file-selector entry 4).
#include "core/text/Str.h"

inline constexpr int kScheduleFolderEntry = 4;

// The folder of a frequency (0 monthly .. 3 once) with its trailing separator; empty for any other
// value or while there is no file subsystem.
CStr ScheduleFolderOf(int frequency);

// Makes each of the four folders that is missing, one level deep; a folder that cannot be made is
// not reported (the copies fail where they are saved).
void CreateScheduleFolders();
