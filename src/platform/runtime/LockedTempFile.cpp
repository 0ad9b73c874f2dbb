/*
 * Makes a uniquely named temporary file and keeps it under an exclusive flock. Create holds two
 * descriptors of the one open file, one for writing and one for the lock. CloseForWriting gives up
 * the first; Release drops both and leaves the file on disk, while Remove deletes it as well.
 */
#include "platform/runtime/LockedTempFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace NPlatform {
namespace {

// The clean-up of an instance starting just then may take the new file between its making and
// its lock: it is then gone, and another name is tried.
constexpr int kAttempts = 8;

bool LockExclusive(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR)
            return false;
    }
    return true;
}

// An unlinked file can still be locked through its descriptor; a link count of 0 shows its name is
// gone.
bool StillLinked(int fd) {
    struct stat info {};
    return ::fstat(fd, &info) == 0 && info.st_nlink > 0;
}

void CloseKeepingErrno(int fd) {
    const int error = errno;
    ::close(fd);
    errno = error;
}

} // namespace

bool CLockedTempFile::Create(const std::string& folder) {
    Remove();
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        std::string pattern = folder + "/" + std::string(kTempPrefix) + "XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0)
            return false;
        if (!LockExclusive(fd)) {
            ::unlink(pattern.c_str());
            CloseKeepingErrno(fd);
            return false;
        }
        if (!StillLinked(fd)) {
            ::close(fd);
            continue;
        }
        // The flock belongs to the open file, which both descriptors share, so it outlasts the
        // close of m_fd.
        const int lockFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (lockFd < 0) {
            ::unlink(pattern.c_str());
            CloseKeepingErrno(fd);
            return false;
        }
        m_path = std::move(pattern);
        m_fd = fd;
        m_lockFd = lockFd;
        return true;
    }
    errno = EEXIST;
    return false;
}

bool CLockedTempFile::CloseForWriting() {
    if (m_fd < 0)
        return true;
    const int fd = m_fd;
    // Cleared even if the close fails, so the number, perhaps reused by then, is never closed
    // twice.
    m_fd = -1;
    return ::close(fd) == 0;
}

void CLockedTempFile::Release() {
    CloseAll();
    m_path.clear();
}

void CLockedTempFile::Remove() {
    if (!m_path.empty())
        ::unlink(m_path.c_str());
    Release();
}

void CLockedTempFile::CloseAll() {
    CloseForWriting();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
    m_lockFd = -1;
}

} // namespace NPlatform
