#pragma once
// An output file written by streaming that never leaves a damaged file at its target: the bytes go
// to a temporary file in the target's folder, and only Commit, after the last byte was written,
// flushed and synced, renames it over the target. A failed write, a failed commit or an object
// destroyed without Commit removes the temporary file, so the earlier file stays as it was.
// A process killed part-way can leave only a file carrying the temporary name (kTempPrefix). The
// temporary file stays locked while it is written, so no start-up clean-up takes it meanwhile.
#include "platform/runtime/LockedTempFile.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace NPlatform {

class CAtomicOutputFile {
public:
    // Every temporary file starts with this name, in the target's folder.
    static constexpr std::string_view kTempPrefix = CLockedTempFile::kTempPrefix;

    CAtomicOutputFile() = default;
    explicit CAtomicOutputFile(const std::string& path) { Open(path); }
    ~CAtomicOutputFile();
    CAtomicOutputFile(const CAtomicOutputFile&) = delete;
    CAtomicOutputFile& operator=(const CAtomicOutputFile&) = delete;

    // Makes the temporary file for path (a symbolic link is followed to the file it names). False,
    // with Error() set, when the target is a folder or no file can be made in its folder.
    bool Open(const std::string& path);
    // Appends bytes. After the first failure every later call fails and Commit refuses.
    bool Write(std::string_view bytes);
    // Flushes, syncs, closes and renames over the target. A new file gets 0644, a replaced one
    // keeps its permissions, and its owner and group where this process may give them. False, with
    // Error() set and the temporary file gone, on any failure.
    bool Commit();
    // Gives the output up: the temporary file goes, the target is not touched.
    void Abandon();

    bool IsOpen() const { return m_temp.Fd() >= 0; }
    bool Failed() const { return !m_error.empty(); }
    // What failed, with the path and the system's reason, in plain words; empty while all is well.
    const std::string& Error() const { return m_error; }
    // The system's error number of that failure (EISDIR for a folder, EINVAL for no path).
    int ErrorCode() const { return m_errorCode; }
    // The target as asked for.
    const std::string& Path() const { return m_requested; }
    const std::string& TempPath() const { return m_temp.Path(); }
    // Bytes accepted so far (written or in the buffer).
    std::uint64_t Size() const { return m_size; }

private:
    bool Flush();
    bool Fail(const std::string& what, int error);
    void RemoveTemp();
    // Gives the new file the owner and group of the file it replaces, where permitted.
    void KeepOwnership(const struct stat& old);

    std::string m_requested;
    std::string m_target;
    std::string m_buffer;
    std::string m_error;
    std::uint64_t m_size = 0;
    int m_errorCode = 0;
    CLockedTempFile m_temp;
};

} // namespace NPlatform
