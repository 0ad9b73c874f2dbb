#include "platform/runtime/StaleTempFiles.h"

#include "platform/runtime/AtomicOutputFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NPlatform {
namespace {

struct SDirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

std::int64_t ChangeTimeNs(const struct stat& info) {
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool IsTempName(const std::string& name) {
    const std::string_view prefix = CAtomicOutputFile::kTempPrefix;
    return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0;
}

// Whether some process holds a record lock (fcntl) on the open file.
bool HasRecordLock(int fd) {
    struct flock region {};
    region.l_type = F_RDLCK;
    region.l_whence = SEEK_SET;
    return ::fcntl(fd, F_GETLK, &region) != 0 || region.l_type != F_UNLCK;
}

// A file some process holds a lock on is in use, whatever its age: the program's own writers hold
// one (flock) on their temporary file until it is renamed. The file goes only while this sweep
// holds that lock itself, so no writer can take it up in between.
bool RemoveUnlessLocked(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return false;
    const bool removed =
        ::flock(fd, LOCK_EX | LOCK_NB) == 0 && !HasRecordLock(fd) && ::unlink(path.c_str()) == 0;
    ::close(fd); // lets go of the lock
    return removed;
}

bool RemoveIfStale(const std::string& path, const struct stat& info, std::int64_t notAfterNs) {
    if (!S_ISREG(info.st_mode) || ChangeTimeNs(info) >= notAfterNs)
        return false;
    return RemoveUnlessLocked(path);
}

} // namespace

int RemoveStaleTempFiles(const std::string& folder, std::int64_t notAfterNs, int depth) {
    std::unique_ptr<DIR, SDirCloser> dir(::opendir(folder.c_str()));
    if (!dir)
        return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "/" + name;
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode)) {
            if (depth > 0)
                removed += RemoveStaleTempFiles(path, notAfterNs, depth - 1);
            continue;
        }
        if (IsTempName(name) && RemoveIfStale(path, info, notAfterNs))
            ++removed;
    }
    return removed;
}

} // namespace NPlatform
