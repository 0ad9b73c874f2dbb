#pragma once
// A small file system of its own over a test folder (a tmpfs of 256 KiB unless told another size), so
// that a full disk is the real thing. Mounting needs root, which CI has; a test without it skips. The
// folder is let go of when the object goes.
#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>
#include <utility>

class CSmallFileSystem {
public:
    explicit CSmallFileSystem(std::string at, const std::string& size = "256k") : m_at(std::move(at)) {
        const std::string options = "size=" + size + ",mode=0755";
        m_mounted = ::mount("tmpfs", m_at.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~CSmallFileSystem() {
        if (m_mounted)
            ::umount2(m_at.c_str(), MNT_DETACH);
    }
    CSmallFileSystem(const CSmallFileSystem&) = delete;
    CSmallFileSystem& operator=(const CSmallFileSystem&) = delete;

    bool IsMounted() const { return m_mounted; }

    // Mounts it again read-only, as a write-protected share or medium is.
    bool MakeReadOnly() const {
        return m_mounted && ::mount(nullptr, m_at.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    // Writes a file until the file system takes no more; true when it ended full.
    bool Fill() const { return FillAt(m_at); }
    // Gives back what Fill took.
    void Free() const { FreeAt(m_at); }
    // The same on the folder of a small file system mounted by another (a parent process).
    static bool FillAt(const std::string& at) {
        const int fd = ::open((at + "/filler.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0)
            return false;
        const std::string block(4096, 'f');
        ssize_t written = 0;
        while ((written = ::write(fd, block.data(), block.size())) > 0) {
        }
        const int error = errno;
        ::close(fd);
        return written < 0 && error == ENOSPC;
    }
    static void FreeAt(const std::string& at) { ::unlink((at + "/filler.bin").c_str()); }

private:
    std::string m_at;
    bool m_mounted = false;
};
