#pragma once
// The temporary file of an atomic write. From the moment it is made until it has been renamed over
// its target or removed, this process holds an exclusive lock (flock) on it, and the start-up
// clean-up of every instance removes only temporary files it can lock itself: a write paused
// part-way, however long, keeps its file. The lock belongs to the open file, not to the process,
// so it stays while the descriptor written through is closed, until the rename is done.
#include <string>
#include <string_view>

namespace NPlatform {

class CLockedTempFile {
public:
    // Every temporary file's name starts with this.
    static constexpr std::string_view kTempPrefix = ".hgtmp";

    CLockedTempFile() = default;
    // Removes the file unless it was released.
    ~CLockedTempFile() { Remove(); }
    CLockedTempFile(const CLockedTempFile&) = delete;
    CLockedTempFile& operator=(const CLockedTempFile&) = delete;

    // Makes a new temporary file in folder, locked. False, with errno set, when none can be made.
    bool Create(const std::string& folder);
    // The descriptor to write through; -1 once closed.
    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    // Closes the descriptor written through; the lock stays. False (errno set) when the close
    // reports an error, such as a write the system could not finish.
    bool CloseForWriting();
    // After the rename: the lock goes, the file (under its new name) stays.
    void Release();
    // The file goes while still locked, then the lock.
    void Remove();

private:
    void CloseAll();

    std::string m_path;
    int m_fd = -1;
    // A second descriptor of the same open file: it keeps the lock once m_fd is closed.
    int m_lockFd = -1;
};

} // namespace NPlatform
