#include "platform/runtime/FileSystem.h"

#include "platform/runtime/FileAttributes.h"
#include "platform/runtime/LockedTempFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>

namespace NPlatform {
namespace {

// Never destroyed: a look the system held may end while the program ends.
struct SPathLookHooks {
    std::mutex mutex;
    PathLookHook hook;
    std::atomic<bool> installed{false};
};

SPathLookHooks& PathLookHooks() {
    static auto* hooks = new SPathLookHooks;
    return *hooks;
}

void CallPathLookHook(const std::string& path) {
    SPathLookHooks& hooks = PathLookHooks();
    if (!hooks.installed.load(std::memory_order_acquire))
        return;
    PathLookHook hook;
    {
        const std::lock_guard lock(hooks.mutex);
        hook = hooks.hook;
    }
    if (hook)
        hook(path);
}

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// A missing path (or a path through something that is not a folder) is an answer, not an error.
bool IsMissing(int error) {
    return error == ENOENT || error == ENOTDIR;
}

// stat with the error rules of the queries: false for a missing path, ec for anything else.
bool StatPath(const std::string& path, struct stat& info, std::error_code& ec) {
    ec.clear();
    if (path.empty())
        return false;
    CallPathLookHook(path);
    if (::stat(path.c_str(), &info) == 0)
        return true;
    if (!IsMissing(errno))
        ec = LastError();
    return false;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

std::string ResolveLink(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_symlink(path, ec))
        return path;
    const auto target = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : target.string();
}

PathLookHook InstallPathLookHook(PathLookHook hook) {
    SPathLookHooks& hooks = PathLookHooks();
    const std::lock_guard lock(hooks.mutex);
    hooks.installed.store(static_cast<bool>(hook), std::memory_order_release);
    return std::exchange(hooks.hook, std::move(hook));
}

bool PathExists(const std::string& path, std::error_code& ec) {
    struct stat info {};
    return StatPath(path, info, ec);
}

bool IsDirectory(const std::string& path, std::error_code& ec) {
    struct stat info {};
    return StatPath(path, info, ec) && S_ISDIR(info.st_mode);
}

void CloseDescriptor(int fd) {
    ::close(fd);
}

CDescriptor OpenPathStepByStep(const std::string& path, int flags, const std::function<void()>& answered) {
    if (path.empty() || path.front() != '/')
        return CDescriptor();
    CDescriptor at(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    answered();
    std::size_t from = 0;
    while (at.Valid() && from < path.size()) {
        const std::size_t end = std::min(path.find('/', from), path.size());
        const std::string step = path.substr(from, end - from);
        from = end + 1;
        if (step.empty())
            continue;
        at = CDescriptor(::openat(at.Get(), step.c_str(), flags | O_CLOEXEC));
        answered();
    }
    return at;
}

bool IsDirectoryStepByStep(const std::string& path, const std::function<void()>& answered) {
    std::error_code ec;
    if (path.empty() || path.front() != '/')
        return IsDirectory(path, ec);
    CallPathLookHook(path);
    const CDescriptor at = OpenPathStepByStep(path, O_PATH, answered);
    if (!at.Valid())
        return false;
    // The folder's own status is asked of its file system too: a share's top folder is found by the
    // steps without a call to a share that stopped answering.
    struct stat info {};
    const bool folder = ::fstat(at.Get(), &info) == 0 && S_ISDIR(info.st_mode);
    answered();
    return folder;
}

std::string CanonicalPath(const std::string& path, std::error_code& ec) {
    ec.clear();
    if (path.empty()) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return {};
    }
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    if (ec)
        return {};
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(absolute, ec);
    return ec ? std::string() : resolved.string();
}

bool IsRegularFile(const std::string& path, std::error_code& ec) {
    struct stat info {};
    return StatPath(path, info, ec) && S_ISREG(info.st_mode);
}

bool IsReadOnlyFile(const std::string& path, std::error_code& ec) {
    struct stat info {};
    if (!StatPath(path, info, ec))
        return false;
    // No owner-write bit is the read-only mark, which holds for every user (root too); otherwise
    // the effective user's own access decides, whoever owns the file.
    if ((info.st_mode & S_IWUSR) == 0)
        return true;
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0)
        return false;
    const int error = errno;
    if (error == EACCES || error == EROFS || error == EPERM || error == ETXTBSY)
        return true;
    ec = std::error_code(error, std::generic_category());
    return false;
}

bool CanOpenForAppend(const std::string& path) {
    // Without O_NONBLOCK a pipe would hold the open until something reads it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    const bool plain = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return plain;
}

std::int64_t LastWriteTime(const std::string& path, std::error_code& ec) {
    ec.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        ec = LastError();
        return 0;
    }
    return static_cast<std::int64_t>(info.st_mtim.tv_sec);
}

bool FolderOrWriteTime(const std::string& path, bool& isFolder, std::int64_t& lastWriteTime,
                       std::error_code& ec) {
    ec.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        ec = LastError();
        return false;
    }
    isFolder = S_ISDIR(info.st_mode);
    lastWriteTime = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    return true;
}

std::int64_t LastWriteTimeNs(const std::string& path, std::error_code& ec) {
    ec.clear();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        ec = LastError();
        return 0;
    }
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
}

bool RemoveFile(const std::string& path, std::error_code& ec) {
    ec.clear();
    if (::unlink(path.c_str()) == 0)
        return true;
    if (!IsMissing(errno))
        ec = LastError();
    return false;
}

bool CopyFile(const std::string& from, const std::string& to, bool failIfExists, std::error_code& ec) {
    const auto options = failIfExists ? std::filesystem::copy_options::none
                                      : std::filesystem::copy_options::overwrite_existing;
    return std::filesystem::copy_file(from, to, options, ec);
}

std::vector<std::string> ListFolder(const std::string& folder, std::error_code& ec) {
    std::vector<std::string> names;
    ec.clear();
    std::filesystem::directory_iterator it(folder, ec);
    for (const std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    return names;
}

std::string TempFolder() {
    std::error_code ec;
    const auto folder = std::filesystem::temp_directory_path(ec);
    if (ec || folder.empty())
        return {};
    return WithTrailingSlash(folder.string());
}

std::string CreateTempFile(const std::string& folder, std::string_view prefix) {
    if (folder.empty())
        return {};
    static constexpr char kSuffix[] = ".TMP";
    std::string pattern = WithTrailingSlash(folder);
    pattern.append(prefix.substr(0, 3));
    pattern += "XXXXXX";
    pattern += kSuffix;
    const int fd = ::mkostemps(pattern.data(), static_cast<int>(sizeof(kSuffix) - 1), O_CLOEXEC);
    if (fd < 0)
        return {};
    ::close(fd);
    return pattern;
}

bool WriteFileAtomic(const std::string& requestedPath, std::string_view bytes) {
    return WriteFileAtomic(requestedPath, bytes, nullptr);
}

namespace {

// The bytes in a new temporary file of the folder (locked until renamed, so that no start-up
// clean-up takes it meanwhile; removed on failure), with the mode and synced, renamed over target.
bool WriteThroughTemporary(const std::string& folder, const std::string& target, std::string_view bytes,
                           mode_t mode, EAtomicWriteFailure& why) {
    why = EAtomicWriteFailure::kNoTemporary;
    CLockedTempFile temp;
    if (!temp.Create(folder))
        return false;
    why = EAtomicWriteFailure::kWrite;
    const int fd = temp.Fd();
    if (::fchmod(fd, mode) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0 || !temp.CloseForWriting())
        return false;
    why = EAtomicWriteFailure::kRename;
    if (::rename(temp.Path().c_str(), target.c_str()) != 0)
        return false;
    temp.Release();
    why = EAtomicWriteFailure::kNone;
    return true;
}

} // namespace

bool WriteFileAtomic(const std::string& requestedPath, std::string_view bytes, EAtomicWriteFailure* failure) {
    EAtomicWriteFailure ignored = EAtomicWriteFailure::kNone;
    EAtomicWriteFailure& why = failure ? *failure : ignored;
    why = EAtomicWriteFailure::kNoTemporary;
    if (requestedPath.empty())
        return false;
    const std::string path = ResolveLink(requestedPath);
    struct stat old {};
    const mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    return WriteThroughTemporary(FolderOf(path), path, bytes, mode, why);
}

bool ReplaceWithNewFile(const std::string& path, std::string_view bytes, unsigned mode) {
    EAtomicWriteFailure ignored = EAtomicWriteFailure::kNone;
    return !path.empty() &&
           WriteThroughTemporary(FolderOf(path), path, bytes, static_cast<mode_t>(mode & 07777), ignored);
}

bool ReadPlainFile(const std::string& path, std::string& bytes) {
    bytes.clear();
    // Not through a link, and never a pipe's open that waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool whole = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    char buffer[8192];
    while (whole) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        bytes.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(fd);
    return whole;
}

namespace {

SPlainFile PlainFileOf(const struct stat& info) {
    SPlainFile file;
    file.device = static_cast<unsigned long long>(info.st_dev);
    file.inode = static_cast<unsigned long long>(info.st_ino);
    file.size = static_cast<unsigned long long>(info.st_size);
    file.found = true;
    return file;
}

} // namespace

SPlainFile PlainFileAt(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return PlainFileOf(info);
}

namespace {

// A new file at path (nothing that stands there followed or touched), given what `give` gives it,
// then the bytes, synced; on failure (ec set, the first cause) nothing of it is left.
template <typename TGive>
bool CreateNewFileGiven(const std::string& path, std::string_view bytes, TGive give, SPlainFile& made,
                        std::error_code& ec) {
    ec.clear();
    made = SPlainFile();
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        ec = LastError();
        return false;
    }
    struct stat info {};
    const bool written = give(fd) && WriteAll(fd, bytes) && ::fsync(fd) == 0 && ::fstat(fd, &info) == 0;
    if (!written)
        ec = LastError();
    if (::close(fd) != 0 && written)
        ec = LastError();
    if (ec) {
        ::unlink(path.c_str());
        return false;
    }
    made = PlainFileOf(info);
    return true;
}

} // namespace

bool CreateNewFile(const std::string& path, std::string_view bytes, unsigned mode, SPlainFile& made,
                   std::error_code& ec) {
    return CreateNewFileGiven(
        path, bytes, [mode](int fd) { return ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0; }, made,
        ec);
}

bool CreateNewFileLike(const std::string& path, std::string_view bytes, const std::string& like,
                       SPlainFile& made, std::error_code& ec) {
    const unsigned mode = FileMode(like);
    // What this process may not give (another's owner, an attribute of a kind it may not set)
    // the file goes without: the mode it always gets.
    return CreateNewFileGiven(
        path, bytes,
        [&](int fd) {
            return TakeOwnerAndAttributes(fd, like, mode) ||
                   ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
        },
        made, ec);
}

bool RenameFile(const std::string& from, const std::string& to, std::error_code& ec) {
    ec.clear();
    if (::rename(from.c_str(), to.c_str()) == 0)
        return true;
    ec = LastError();
    return false;
}

namespace {

// A rename is on the disk once its folder is.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

// The bytes in a new file beside the old one, with its owner, group, extended attributes (its ACL
// entries among them) and mode, synced and renamed over it. False (ec: the first cause) when any of
// it cannot be done: the old file is then as it was.
bool ReplaceThroughNewFile(const std::string& path, std::string_view bytes, const struct stat& old,
                           std::error_code& ec) {
    const std::string folder = FolderOf(path);
    CLockedTempFile temp;
    if (!temp.Create(folder) || !TakeOwnerAndAttributes(temp.Fd(), path, old.st_mode & 07777) ||
        !WriteAll(temp.Fd(), bytes) || ::fsync(temp.Fd()) != 0 || !temp.CloseForWriting()) {
        ec = LastError();
        return false;
    }
    // Another process may have given the old file another name, owner or attribute meanwhile.
    struct stat now {};
    if (::lstat(path.c_str(), &now) != 0 || now.st_ino != old.st_ino || now.st_dev != old.st_dev ||
        now.st_nlink != 1 || !SameOwnerAndAttributes(path, temp.Path())) {
        ec = std::make_error_code(std::errc::operation_not_permitted);
        return false;
    }
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) {
        ec = LastError();
        return false;
    }
    temp.Release();
    SyncFolder(folder);
    return true;
}

// The bytes over the content of the file itself, once the file system has given room for every one
// of them: a write that would run out of room part-way is never begun. The file keeps its owner,
// mode, attributes and every name it has.
bool WriteOverWithRoomTaken(const std::string& path, std::string_view bytes, const struct stat& old,
                            std::error_code& ec) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        ec = LastError();
        return false;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        ec = LastError();
    else if (!S_ISREG(info.st_mode) || info.st_ino != old.st_ino || info.st_dev != old.st_dev)
        ec = std::make_error_code(std::errc::invalid_argument);
    else if (!bytes.empty() && ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, static_cast<off_t>(bytes.size())) != 0)
        ec = LastError();
    else if (!WriteAll(fd, bytes) || ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0 ||
             ::fsync(fd) != 0)
        ec = LastError();
    if (::close(fd) != 0 && !ec)
        ec = LastError();
    return !ec;
}

bool IsNoRoom(const std::error_code& ec) {
    return ec.value() == ENOSPC || ec.value() == EDQUOT;
}

// Why neither route could replace the file: a want of room, where either met one (with room, one of
// them would have done it); else the write in place's own cause, unless the file system cannot give
// room ahead, when the new file's is the one to tell.
std::error_code CauseOf(const std::error_code& newFile, const std::error_code& inPlace) {
    if (IsNoRoom(inPlace) || !newFile)
        return inPlace;
    if (IsNoRoom(newFile) || inPlace.value() == EOPNOTSUPP || inPlace.value() == ENOTSUP)
        return newFile;
    return inPlace;
}

} // namespace

bool ReplaceFileWhole(const std::string& path, std::string_view bytes, std::error_code& ec) {
    ec.clear();
    struct stat old {};
    if (::lstat(path.c_str(), &old) != 0) {
        ec = LastError();
        return false;
    }
    if (!S_ISREG(old.st_mode)) {
        ec = std::make_error_code(std::errc::invalid_argument);
        return false;
    }
    // A new file in its place would leave every other name of it holding the old bytes.
    std::error_code newFile;
    if (old.st_nlink == 1 && ReplaceThroughNewFile(path, bytes, old, newFile))
        return true;
    // No new file beside it (a folder this process may not write into, no room), or none that could
    // carry all it carries: the file's own room, where the file system gives it first.
    std::error_code inPlace;
    if (WriteOverWithRoomTaken(path, bytes, old, inPlace))
        return true;
    ec = CauseOf(newFile, inPlace);
    return false;
}

unsigned FileMode(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return 0644;
    return static_cast<unsigned>(info.st_mode & 07777);
}

} // namespace NPlatform
