#pragma once
// A folder's names read as the file system holds them, byte for byte, on threads of their own that
// the system may hold for as long as it likes (a stalled share, a slow network folder): no one
// waits for such a thread, which owns all it touches and ends on its own. Why a folder could not
// be read is kept in the system's words, so that a folder the user may not read is never taken
// for an empty one.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

namespace NPlatform {

struct SFolderName {
    std::string bytes;
    // A link to a folder is a folder, and so is a link whose target did not tell its kind in time
    // (a share that has gone silent): entering it tells the user the folder does not answer.
    bool folder = false;
};

struct SFolderNames {
    std::vector<SFolderName> names;
    // The system's reason the folder could not be read whole ("Permission denied"); empty when it was.
    std::string error;
};

// The entries of folder (its path in the file system's bytes) but "." and "..", as far as stop
// lets the reading go.
SFolderNames ReadFolderNames(const std::string& folder, const std::stop_token& stop);

// Where a reading is when it calls the hook: before the folder is opened, after each entry read,
// and once the folder is read whole.
enum class EFolderReadStep { Opening, Entry, Read };
// Called on the reading thread at each step with the folder's path. Tests hold or slow a reading
// with it, as a stalled or slow share does, or change the folder at a given moment.
using FolderReadHook = std::function<void(const std::string& folder, EFolderReadStep step)>;
// Answers the hook in force before.
FolderReadHook InstallFolderReadHook(FolderReadHook hook);

// What the file system said of a path, its links followed.
struct SPathStatus {
    // The system answered in time.
    bool answered = false;
    // It answered with the path's status, not an error.
    bool found = false;
    bool folder = false;
    std::int64_t size = -1;
    std::int64_t modifiedMs = 0;
};

// How long the looks at a folder's links and folders may go without an answer before the rest of
// them are taken as silent.
inline constexpr std::chrono::milliseconds kPathLookQuiet{500};

// The status of each path, looked at in turn on a thread that nobody waits for, as far as the
// system answers: one that keeps it quiet for longer than quiet is left unanswered, and the looks
// go on past it on another thread, up to a few such; past those the rest is left unanswered too. A
// share gone silent behind a link or a mount point so holds only those threads, and the entries
// after it are still looked at.
std::vector<SPathStatus> StatusesWithin(std::vector<std::string> paths, std::chrono::milliseconds quiet);

// Runs work on a thread that nobody waits for.
void StartFolderThread(std::function<void()> work);
// Threads started so that are still running, also those whose dialog has gone: a test ends once
// they have.
int RunningFolderThreads();

} // namespace NPlatform
