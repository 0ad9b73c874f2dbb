#include "platform/runtime/RegularFile.h"

#include <atomic>
#include <cerrno>
#include <ext/stdio_filebuf.h>
#include <fcntl.h>
#include <istream>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace NPlatform {

namespace {

// A write the system refused is dropped from the buffer at once: kept there, it would go out with
// the next flush or seek, over whatever the writer has put back at that place meanwhile.
class CFileBuffer : public __gnu_cxx::stdio_filebuf<char> {
public:
    using stdio_filebuf::stdio_filebuf;

protected:
    int_type overflow(int_type c) override {
        const int_type result = stdio_filebuf::overflow(c);
        if (traits_type::eq_int_type(result, traits_type::eof()) && pbase() < pptr())
            DropUnwritten();
        return result;
    }

private:
    void DropUnwritten() {
        _M_set_buffer(-1);
        _M_writing = false;
    }
};

constexpr std::int64_t kNanoseconds = 1'000'000'000;

// The stream owns its buffer, which owns (and closes) the descriptor.
class CDescriptorStream : public std::iostream {
public:
    CDescriptorStream(int fd, std::ios::openmode mode) : std::iostream(nullptr), m_buffer(fd, mode) {
        rdbuf(&m_buffer);
    }

    int Descriptor() { return m_buffer.fd(); }

private:
    CFileBuffer m_buffer;
};

// Never destroyed: a look the system held may end while the program ends.
struct SStatusHookRegistry {
    std::mutex mutex;
    FileStatusHook hook;
    std::atomic<bool> installed{false};
};

SStatusHookRegistry& StatusHooks() {
    static auto* registry = new SStatusHookRegistry;
    return *registry;
}

void CallStatusHook(const std::string& path) {
    SStatusHookRegistry& registry = StatusHooks();
    if (!registry.installed.load(std::memory_order_acquire))
        return;
    FileStatusHook hook;
    {
        const std::lock_guard lock(registry.mutex);
        hook = registry.hook;
    }
    if (hook)
        hook(path);
}

EEntryKind KindOf(const struct stat& info) {
    if (S_ISDIR(info.st_mode))
        return EEntryKind::Folder;
    return S_ISREG(info.st_mode) ? EEntryKind::Regular : EEntryKind::Other;
}

} // namespace

bool EntryKindAndWriteTime(const std::string& path, EEntryKind& kind, std::int64_t& lastWriteTime,
                           std::error_code& ec, std::int64_t* lastWriteTimeNs) {
    ec.clear();
    CallStatusHook(path);
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        ec = std::error_code(errno, std::generic_category());
        return false;
    }
    kind = KindOf(info);
    lastWriteTime = static_cast<std::int64_t>(info.st_mtim.tv_sec);
    if (lastWriteTimeNs)
        *lastWriteTimeNs = lastWriteTime * kNanoseconds + static_cast<std::int64_t>(info.st_mtim.tv_nsec);
    return true;
}

FileStatusHook InstallFileStatusHook(FileStatusHook hook) {
    SStatusHookRegistry& registry = StatusHooks();
    const std::lock_guard lock(registry.mutex);
    registry.installed.store(static_cast<bool>(hook), std::memory_order_release);
    return std::exchange(registry.hook, std::move(hook));
}

int WriteRefusal(const std::string& path) {
    struct stat info {};
    std::string target = path;
    if (::stat(path.c_str(), &info) != 0) {
        if (errno != ENOENT)
            return errno != 0 ? errno : EIO;
        // A new file: its folder must take it.
        const std::size_t slash = path.find_last_of('/');
        target = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
    } else if ((info.st_mode & S_IWUSR) == 0) {
        // The read-only mark binds every user, root too.
        return EACCES;
    }
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) == 0)
        return 0;
    return errno != 0 ? errno : EACCES;
}

std::unique_ptr<std::iostream> OpenRegularFile(const std::string& path, bool forWriting, int& error) {
    error = 0;
    // Without O_NONBLOCK the open of a pipe would wait for a writer; the kind is asked of the
    // descriptor itself, so nothing can be swapped in between the look and the open.
    const int fd = ::open(path.c_str(), (forWriting ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = errno != 0 ? errno : EIO;
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = errno != 0 ? errno : EIO;
        ::close(fd);
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        error = kNotRegularFile;
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    const std::ios::openmode mode =
        forWriting ? std::ios::in | std::ios::out | std::ios::binary : std::ios::in | std::ios::binary;
    return std::make_unique<CDescriptorStream>(fd, mode);
}

namespace {

// Stamps are read on the user-interface thread only.
FileStampHook& StampHook() {
    static FileStampHook hook;
    return hook;
}

std::int64_t Nanoseconds(const struct timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * kNanoseconds + static_cast<std::int64_t>(time.tv_nsec);
}

} // namespace

bool StampOfOpenFile(std::iostream& stream, SFileStamp& stamp) {
    auto* file = dynamic_cast<CDescriptorStream*>(&stream);
    struct stat info {};
    if (!file || ::fstat(file->Descriptor(), &info) != 0)
        return false;
    stamp = {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino),
             static_cast<std::uint64_t>(info.st_size), Nanoseconds(info.st_mtim), Nanoseconds(info.st_ctim)};
    if (StampHook())
        StampHook()(stamp);
    return true;
}

FileStampHook InstallFileStampHook(FileStampHook hook) {
    return std::exchange(StampHook(), std::move(hook));
}

namespace {

int LastErrorOr(int fallback) {
    return errno != 0 ? errno : fallback;
}

// Keeps the descriptor when it names a plain file, back in blocking mode; closes it otherwise.
bool KeepIfPlainFile(int fd, int& error) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        error = LastErrorOr(EIO);
        ::close(fd);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = kNotRegularFile;
        ::close(fd);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return true;
}

} // namespace

std::unique_ptr<std::ostream> OpenRegularFileForWriting(const std::string& path, EWriteMode mode,
                                                        int& error) {
    error = 0;
    errno = 0;
    const bool append = mode == EWriteMode::Append;
    // O_TRUNC would empty a file before its kind is known; the kind is asked of the descriptor.
    const int fd = ::open(
        path.c_str(), O_WRONLY | O_CREAT | (append ? O_APPEND : 0) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A writer that will not wait is refused by a pipe nobody reads.
        error = errno == ENXIO ? kNotRegularFile : LastErrorOr(EIO);
        return nullptr;
    }
    if (!KeepIfPlainFile(fd, error))
        return nullptr;
    if (!append && ::ftruncate(fd, 0) != 0) {
        error = LastErrorOr(EIO);
        ::close(fd);
        return nullptr;
    }
    const std::ios::openmode streamMode =
        append ? std::ios::out | std::ios::app | std::ios::binary : std::ios::out | std::ios::binary;
    return std::make_unique<CDescriptorStream>(fd, streamMode);
}

} // namespace NPlatform
