#pragma once
// A file descriptor of the system, closed with its scope.
#include <utility>

namespace NPlatform {

// Closes a descriptor of the system (kept out of line: the system's header stays out of the headers).
void CloseDescriptor(int fd);

class CDescriptor {
public:
    explicit CDescriptor(int fd = -1) : m_fd(fd) {}
    ~CDescriptor() { Reset(); }
    CDescriptor(const CDescriptor&) = delete;
    CDescriptor& operator=(const CDescriptor&) = delete;
    CDescriptor(CDescriptor&& other) noexcept : m_fd(other.Release()) {}
    CDescriptor& operator=(CDescriptor&& other) noexcept {
        Reset(other.Release());
        return *this;
    }

    int Get() const { return m_fd; }
    bool Valid() const { return m_fd >= 0; }
    int Release() { return std::exchange(m_fd, -1); }
    void Reset(int fd = -1) {
        if (m_fd >= 0)
            CloseDescriptor(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

} // namespace NPlatform
