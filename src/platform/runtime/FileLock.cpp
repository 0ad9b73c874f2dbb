/*
 * Takes a write lock without waiting, and caps file sizes through the process's resource limit.
 * Acquire drops what the object held, opens the file, then asks for the lock; Sync and Truncate
 * work on the descriptor it keeps, and closing that in Release drops the lock. The size limit and
 * the SIGXFSZ handler belong to the whole process, so nested caps must end in reverse order.
 */
#include "platform/runtime/FileLock.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <utility>

namespace NPlatform {

namespace {

int RequestLock(int fd) {
    // Open-file-description locks belong to this descriptor alone: closing some other descriptor of
    // the same file (a reader, a reopened stream) does not drop them, and a second handle in this
    // process conflicts with them just as another process does.
    struct flock request {};
    request.l_type = F_WRLCK;
    request.l_whence = SEEK_SET;
    request.l_start = 0;
    // Start 0 with length 0 covers the file to its end however far it grows; the zeroed request
    // also leaves l_pid at 0, which this kind of lock requires.
    request.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &request) == 0 ? 0 : errno;
}

int (*g_lockRequest)(int fd) = nullptr;

bool CannotLockHere(int error) {
    return error == ENOLCK || error == EOPNOTSUPP || error == EINVAL || error == ENOSYS;
}

} // namespace

void CFileLock::SetLockRequestForTesting(int (*request)(int fd)) {
    g_lockRequest = request;
}

CFileLock::~CFileLock() {
    Release();
}

CFileLock::CFileLock(CFileLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_error(other.m_error),
      m_locked(std::exchange(other.m_locked, false)) {}

CFileLock& CFileLock::operator=(CFileLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_error = other.m_error;
        m_locked = std::exchange(other.m_locked, false);
    }
    return *this;
}

bool CFileLock::Acquire(const std::string& path, bool create) {
    Release();
    const int flags = O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        m_error = errno;
        return false;
    }
    const int error = g_lockRequest ? g_lockRequest(fd) : RequestLock(fd);
    m_fd = fd;
    m_error = error;
    m_locked = error == 0;
    // Where locking is not supported the descriptor stays open, so Sync and Truncate still work:
    // after ENOLCK, IsOpen is true and IsHeld false.
    if (error == 0 || CannotLockHere(error))
        return true;
    ::close(fd);
    m_fd = -1;
    // A conflicting lock may be reported as either number, so both become EAGAIN; an EACCES from
    // the open above stays EACCES.
    m_error = (error == EAGAIN || error == EACCES) ? EAGAIN : error;
    return false;
}

void CFileLock::Release() {
    if (m_fd < 0)
        return;
    ::close(m_fd);
    m_fd = -1;
    m_locked = false;
}

bool CFileLock::Sync() {
    if (m_fd < 0)
        return false;
    if (::fdatasync(m_fd) == 0)
        return true;
    m_error = errno;
    return false;
}

bool CFileLock::Truncate(unsigned long long size) {
    if (m_fd < 0)
        return false;
    if (::ftruncate(m_fd, static_cast<off_t>(size)) == 0)
        return true;
    m_error = errno;
    return false;
}

CFileSizeLimit::CFileSizeLimit(unsigned long long bytes) {
    // Without this the kernel ends the process at the first write past the cap instead of failing it.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_FSIZE, &limit) != 0)
        return;
    m_previousSoft = limit.rlim_cur;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    // A soft limit above the hard one would be refused: with a hard limit of 4096, asking for
    // 10000 sets 4096.
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_cur > limit.rlim_max)
        limit.rlim_cur = limit.rlim_max;
    m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

CFileSizeLimit::~CFileSizeLimit() {
    if (m_set) {
        struct rlimit limit {};
        // Read again so that the hard limit is written back as it stands now and only the soft one
        // changes.
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0) {
            limit.rlim_cur = static_cast<rlim_t>(m_previousSoft);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }
    std::signal(SIGXFSZ, m_previousHandler == SIG_ERR ? SIG_DFL : m_previousHandler);
}

} // namespace NPlatform
