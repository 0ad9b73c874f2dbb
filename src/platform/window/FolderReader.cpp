#include "platform/window/FolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

namespace NPlatform {

namespace {

// Never destroyed: a thread the system held may still look at them while the program ends.
struct SFolderThreadRegistry {
    std::mutex mutex;
    FolderReadHook hook;
    std::atomic<int> running{0};
};

SFolderThreadRegistry& Registry() {
    static auto* registry = new SFolderThreadRegistry;
    return *registry;
}

FolderReadHook CurrentHook() {
    SFolderThreadRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    return registry.hook;
}

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// A folder or a file the name's own entry tells; a link's target, or an entry the file system does
// not tell the kind of, is looked at.
bool KindKnown(const dirent& entry) {
    return entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN;
}

std::string PathIn(const std::string& folder, const char* name) {
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

SPathStatus FollowedStatus(const std::string& path) {
    SPathStatus status;
    status.answered = true;
    struct stat found {};
    if (::stat(path.c_str(), &found) != 0)
        return status;
    status.found = true;
    status.folder = S_ISDIR(found.st_mode);
    status.size = static_cast<std::int64_t>(found.st_size);
    status.modifiedMs =
        static_cast<std::int64_t>(found.st_mtim.tv_sec) * 1000 + found.st_mtim.tv_nsec / 1000000;
    return status;
}

// Shared by the thread that looks and the one that waits for it, which may give up on it.
struct SStatusLooks {
    std::mutex mutex;
    std::condition_variable answered;
    std::vector<SPathStatus> statuses;
    std::size_t done = 0;
    bool abandoned = false;
};

struct SDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

} // namespace

SFolderNames ReadFolderNames(const std::string& folder, const std::stop_token& stop) {
    const FolderReadHook hook = CurrentHook();
    if (hook)
        hook(folder, EFolderReadStep::Opening);
    SFolderNames read;
    // Listing needs the right to read the folder, and looking at its files the right to search it:
    // without either the folder is unreadable, not empty.
    if (::faccessat(AT_FDCWD, folder.c_str(), R_OK | X_OK, AT_EACCESS) != 0) {
        read.error = Reason(errno);
        return read;
    }
    const std::unique_ptr<DIR, SDirCloser> dir(::opendir(folder.c_str()));
    if (!dir) {
        read.error = Reason(errno);
        return read;
    }
    std::vector<std::size_t> unknownKinds;
    std::vector<std::string> unknownPaths;
    while (!stop.stop_requested()) {
        errno = 0;
        const dirent* entry = ::readdir(dir.get());
        if (!entry) {
            if (errno != 0)
                read.error = Reason(errno);
            break;
        }
        if (hook)
            hook(folder, EFolderReadStep::Entry);
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        if (!KindKnown(*entry)) {
            unknownKinds.push_back(read.names.size());
            unknownPaths.push_back(PathIn(folder, entry->d_name));
        }
        read.names.push_back({std::string(name), entry->d_type == DT_DIR});
    }
    if (!unknownPaths.empty() && !stop.stop_requested()) {
        const std::vector<SPathStatus> statuses = StatusesWithin(std::move(unknownPaths), kPathLookQuiet);
        for (std::size_t index = 0; index < unknownKinds.size(); ++index)
            read.names[unknownKinds[index]].folder = !statuses[index].answered || statuses[index].folder;
    }
    if (hook && read.error.empty() && !stop.stop_requested())
        hook(folder, EFolderReadStep::Read);
    return read;
}

namespace {

// Paths held by a silent share that the looks go on past; past these the rest is left unanswered,
// so that a folder of many entries behind one silent share is listed within a few seconds.
constexpr int kMostHeldPaths = 8;

// Looks at paths[from] and those after it on a thread of their own until one keeps the system quiet
// for longer than quiet; answers the first path not looked at (paths.size() when all were).
std::size_t LookFrom(const std::vector<std::string>& paths, std::size_t from, std::chrono::milliseconds quiet,
                     std::vector<SPathStatus>& statuses) {
    const std::size_t count = paths.size() - from;
    auto looks = std::make_shared<SStatusLooks>();
    looks->statuses.resize(count);
    StartFolderThread([looks, rest = std::vector<std::string>(
                                  paths.begin() + static_cast<std::ptrdiff_t>(from), paths.end())] {
        for (std::size_t index = 0; index < rest.size(); ++index) {
            {
                const std::lock_guard lock(looks->mutex);
                if (looks->abandoned)
                    return;
            }
            const SPathStatus status = FollowedStatus(rest[index]);
            {
                const std::lock_guard lock(looks->mutex);
                looks->statuses[index] = status;
                looks->done = index + 1;
            }
            looks->answered.notify_all();
        }
    });
    std::unique_lock lock(looks->mutex);
    while (looks->done < count) {
        const std::size_t before = looks->done;
        if (!looks->answered.wait_for(lock, quiet, [&] { return looks->done != before; }))
            break;
    }
    looks->abandoned = true;
    std::copy_n(looks->statuses.begin(), looks->done, statuses.begin() + static_cast<std::ptrdiff_t>(from));
    return from + looks->done;
}

} // namespace

std::vector<SPathStatus> StatusesWithin(std::vector<std::string> paths, std::chrono::milliseconds quiet) {
    std::vector<SPathStatus> statuses(paths.size());
    std::size_t from = 0;
    for (int held = 0; from < paths.size() && held <= kMostHeldPaths; ++held) {
        // The path that kept the system quiet stays unanswered; the looks go on after it.
        from = LookFrom(paths, from, quiet, statuses) + 1;
    }
    return statuses;
}

FolderReadHook InstallFolderReadHook(FolderReadHook hook) {
    SFolderThreadRegistry& registry = Registry();
    const std::lock_guard lock(registry.mutex);
    return std::exchange(registry.hook, std::move(hook));
}

void StartFolderThread(std::function<void()> work) {
    Registry().running.fetch_add(1);
    try {
        std::thread([work = std::move(work)]() mutable {
            // What the work holds goes before the thread counts as ended.
            std::exchange(work, {})();
            Registry().running.fetch_sub(1);
        }).detach();
    } catch (...) {
        Registry().running.fetch_sub(1);
        throw;
    }
}

int RunningFolderThreads() {
    return Registry().running.load();
}

} // namespace NPlatform
