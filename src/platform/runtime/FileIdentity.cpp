/*
 * Turns one stat of a path, or one fstat of a descriptor, into a device and inode pair marked
 * known; a failed look leaves both zero and carries its errno instead.
 */
#include "platform/runtime/FileIdentity.h"

#include <cerrno>
#include <sys/stat.h>

namespace NPlatform {

namespace {

SFileIdentity IdentityOf(const struct stat& info) {
    return {static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino), true,
            0};
}

SFileIdentity Unknown(int error) {
    SFileIdentity identity;
    // An unknown identity leaves here with a nonzero error: 0 becomes EIO, ENOENT stays ENOENT.
    identity.error = error != 0 ? error : EIO;
    return identity;
}

} // namespace

SFileIdentity FileIdentityOf(const std::string& path) {
    struct stat info {};
    if (path.empty())
        return Unknown(ENOENT);
    if (::stat(path.c_str(), &info) != 0)
        return Unknown(errno);
    return IdentityOf(info);
}

SFileIdentity FileIdentityOfOpen(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) != 0)
        return Unknown(errno);
    return IdentityOf(info);
}

} // namespace NPlatform
