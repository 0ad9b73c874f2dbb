#pragma once
// The close of a file that may lie on a share which stopped answering, done off the user's
// interface thread: the last look at the file, the undo still owed to it, the close of its
// descriptors (a share is told of each one) and the release of its lock each wait for the share as
// long as it stays silent. The work runs on a thread of its own, which is let go at once: neither
// the command that closed the file nor the end of the program ever waits for it, and it ends on its
// own once the system answers it (a program that ends while it waits takes it along).
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace NPlatform {

// Whether closing a file of that device (a stat's st_dev) may wait: one of a network or user-space
// file system, or of a device the system does not name. A local disk answers at once, and its
// files are closed where they are let go, so that an open right after finds them free. Asks only
// the system's own table of mounts, never the file system itself.
bool CloseMayWait(std::uint64_t device);

// Starts the work on a thread of its own; without a thread to be had, it runs here. `file` is the
// path of the file the work closes, for WaitForLetGoClose.
void LetGoClose(std::function<void()> work, std::string file = {});
// Closes handed off whose work has not ended yet.
int PendingLetGoCloses();
// For an open of a file this program has just let go, whose closing thread may still hold its lock:
// waits at most `bound` for the closes of `file` handed off to end (at once where none is running).
// True where none is left.
bool WaitForLetGoClose(const std::string& file, std::chrono::milliseconds bound);

} // namespace NPlatform
