#include "platform/runtime/InstanceGuard.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace NPlatform {

CInstanceGuard::~CInstanceGuard() {
    Release();
}

CInstanceGuard::EResult CInstanceGuard::Acquire(const std::string& path) {
    Release();
    // Not inherited by child processes, which would otherwise keep the program "running".
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        m_error = errno;
        return GUARD_FAILED;
    }
    // A lock of the open file itself (not of the process), so a second guard in this process
    // meets it too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_error = errno;
        ::close(fd);
        return m_error == EWOULDBLOCK ? GUARD_HELD_ELSEWHERE : GUARD_FAILED;
    }
    m_fd = fd;
    m_error = 0;
    return GUARD_ACQUIRED;
}

void CInstanceGuard::Release() {
    if (m_fd < 0)
        return;
    // The file stays: removing it could let a starting copy lock a file that is then gone.
    ::close(m_fd);
    m_fd = -1;
}

} // namespace NPlatform
