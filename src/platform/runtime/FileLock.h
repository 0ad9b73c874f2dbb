#pragma once
// An advisory whole-file write lock that keeps a second writer (another process, or a second handle
// in this one) off a file while it is open for writing. The lock lives on a descriptor of its own,
// so the file's data stream may be closed and reopened without dropping it. Readers take no lock.
#include <string>

namespace NPlatform {

class CFileLock {
public:
    CFileLock() = default;
    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;
    CFileLock(CFileLock&& other) noexcept;
    CFileLock& operator=(CFileLock&& other) noexcept;

    // Opens the file (creating an empty one when create is set) and locks all of it. False when it
    // cannot be opened for writing or another holder has it; GetError then gives the error number.
    // A file system that cannot lock at all (network and user-space file systems answer ENOLCK,
    // EOPNOTSUPP or EINVAL) gives true without the lock: IsLocked is false and GetError says why.
    bool Acquire(const std::string& path, bool create);
    void Release();
    // The file is open for writing through this object, locked or not.
    bool IsOpen() const { return m_fd >= 0; }
    bool IsHeld() const { return m_fd >= 0 && m_locked; }
    bool IsLocked() const { return m_locked; }
    // The error number of the last failed Acquire or Sync: EAGAIN when another holder has the lock.
    int GetError() const { return m_error; }
    // Replaces the lock request of every CFileLock in the process (null: the system's); the
    // function returns 0 or an error number. For tests of file systems that cannot lock.
    static void SetLockRequestForTesting(int (*request)(int fd));
    // Pushes what has been written to the file through any of its streams down to the disk.
    bool Sync();
    // Cuts the file to `size` bytes (a stream writing to it must have flushed first).
    bool Truncate(unsigned long long size);

private:
    int m_fd = -1;
    int m_error = 0;
    bool m_locked = false;
};

// Caps the size of the files this process writes for as long as it lives: a write past the cap
// fails as it would on a full disk. Lets tests see what a failed write leaves behind.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(unsigned long long bytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    unsigned long long m_previousSoft = 0;
    bool m_set = false;
    void (*m_previousHandler)(int) = nullptr;
};

} // namespace NPlatform
