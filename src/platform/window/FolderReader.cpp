#include "platform/window/FolderReader.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

bool IsFolder(const std::string& folder, const dirent& entry) {
    if (entry.d_type == DT_DIR)
        return true;
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return false;
    struct stat status {};
    const std::string path = folder.ends_with('/') ? folder + entry.d_name : folder + '/' + entry.d_name;
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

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
        read.names.push_back({std::string(name), IsFolder(folder, *entry)});
    }
    if (hook && read.error.empty() && !stop.stop_requested())
        hook(folder, EFolderReadStep::Read);
    return read;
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
