#include "platform/runtime/AtomicOutputFile.h"

#include "platform/runtime/FileSystem.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace NPlatform {
namespace {

// Larger outputs reach the disk in pieces of this size.
constexpr std::size_t kBufferSize = 64 * 1024;

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error = written < 0 ? errno : ENOSPC;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

} // namespace

CAtomicOutputFile::~CAtomicOutputFile() {
    Abandon();
}

bool CAtomicOutputFile::Open(const std::string& path) {
    Abandon();
    m_requested = path;
    m_error.clear();
    m_errorCode = 0;
    m_size = 0;
    if (path.empty())
        return Fail("No file name was given for the output", EINVAL);
    m_target = ResolveLink(path);
    struct stat info {};
    if (::stat(m_target.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return Fail("\"" + path + "\" is a folder, not a file", EISDIR);

    if (!m_temp.Create(FolderOf(m_target)))
        return Fail("Cannot create a temporary file in the folder of \"" + path + "\"", errno);
    m_buffer.reserve(kBufferSize);
    return true;
}

bool CAtomicOutputFile::Write(std::string_view bytes) {
    if (!IsOpen() || Failed())
        return false;
    m_size += bytes.size();
    if (m_buffer.size() + bytes.size() < kBufferSize) {
        m_buffer.append(bytes);
        return true;
    }
    if (!Flush())
        return false;
    if (bytes.size() < kBufferSize) {
        m_buffer.append(bytes);
        return true;
    }
    int error = 0;
    if (!WriteAll(m_temp.Fd(), bytes, error))
        return Fail("Cannot write \"" + m_requested + "\"", error);
    return true;
}

bool CAtomicOutputFile::Flush() {
    int error = 0;
    const bool ok = WriteAll(m_temp.Fd(), m_buffer, error);
    m_buffer.clear();
    return ok || Fail("Cannot write \"" + m_requested + "\"", error);
}

bool CAtomicOutputFile::Commit() {
    if (!IsOpen() || Failed()) {
        if (m_error.empty())
            Fail("The output \"" + m_requested + "\" was not open", EBADF);
        RemoveTemp();
        return false;
    }
    if (!Flush())
        return false;
    struct stat old {};
    const bool replaces = ::stat(m_target.c_str(), &old) == 0;
    const mode_t mode = replaces ? (old.st_mode & 07777) : 0644;
    // Before the mode: a change of owner clears the set-id bits the mode puts back.
    if (replaces)
        KeepOwnership(old);
    if (::fchmod(m_temp.Fd(), mode) != 0)
        return Fail("Cannot set the permissions of \"" + m_requested + "\"", errno);
    if (::fsync(m_temp.Fd()) != 0)
        return Fail("Cannot write \"" + m_requested + "\" to the disk", errno);
    // The lock stays until the rename is done.
    if (!m_temp.CloseForWriting())
        return Fail("Cannot finish writing \"" + m_requested + "\"", errno);
    if (::rename(m_temp.Path().c_str(), m_target.c_str()) != 0)
        return Fail("Cannot replace \"" + m_requested + "\"", errno);
    m_temp.Release();
    return true;
}

// The new file takes the old one's owner and group where this process may give them: root may
// give both, an owner only a group it belongs to. Where neither is permitted the new file is this
// process's, as a file it makes anew would be, and the write goes on.
void CAtomicOutputFile::KeepOwnership(const struct stat& old) {
    if (::fchown(m_temp.Fd(), old.st_uid, old.st_gid) == 0)
        return;
    (void)::fchown(m_temp.Fd(), static_cast<uid_t>(-1), old.st_gid);
}

void CAtomicOutputFile::Abandon() {
    RemoveTemp();
    m_buffer.clear();
}

bool CAtomicOutputFile::Fail(const std::string& what, int error) {
    if (m_error.empty()) {
        m_error = what;
        m_errorCode = error;
        // Our own checks say all in their text; the system's reason follows the others.
        if (error != 0 && error != EINVAL && error != EISDIR && error != EBADF)
            m_error += std::string(": ") + std::strerror(error);
    }
    RemoveTemp();
    return false;
}

void CAtomicOutputFile::RemoveTemp() {
    m_temp.Remove();
}

} // namespace NPlatform
