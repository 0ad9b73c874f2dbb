#pragma once
// A process killed in the middle of an atomic write leaves its temporary file (a hidden name
// starting with CAtomicOutputFile::kTempPrefix) beside the target, and nothing else ever removes
// it. At start the program clears the ones a run before it left behind.
#include <cstdint>
#include <string>

namespace NPlatform {

// Removes the temporary files of atomic writes in folder and in its sub-folders down to depth
// levels (0: the folder alone) whose last change came before notAfterNs (nanoseconds since 1970)
// and that no process holds a lock on. A newer file may belong to a write still running (another
// instance, or this one), so it stays. Links to folders are not followed. Returns how many went.
int RemoveStaleTempFiles(const std::string& folder, std::int64_t notAfterNs, int depth);

} // namespace NPlatform
