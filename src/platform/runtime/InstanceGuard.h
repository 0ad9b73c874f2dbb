#pragma once
// The guard that keeps a second copy of the program from running on the same program folder: a
// lock on a file there, held for as long as the guard lives. The system drops the lock when the
// process ends in any way, so a crashed copy never blocks the next one.
#include <string>

namespace NPlatform {

class CInstanceGuard {
public:
    enum EResult {
        GUARD_ACQUIRED,
        // Another holder (another process, or another guard in this one) has the lock.
        GUARD_HELD_ELSEWHERE,
        // The lock file cannot be made or locked; GetError tells why.
        GUARD_FAILED,
    };

    CInstanceGuard() = default;
    ~CInstanceGuard();
    CInstanceGuard(const CInstanceGuard&) = delete;
    CInstanceGuard& operator=(const CInstanceGuard&) = delete;

    // Creates the file when needed (UTF-8 path) and locks it without waiting.
    EResult Acquire(const std::string& path);
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // The error number of the last failed Acquire.
    int GetError() const { return m_error; }

private:
    int m_fd = -1;
    int m_error = 0;
};

} // namespace NPlatform
