/*
 * Compares and copies the owner, permission bits and extended attributes of files, and renames a
 * file without overwriting, all through Linux system calls. Attribute reads share two helpers: one
 * asks for the size and then the data, the other splits a list of names. Calls that take a path
 * look at a final symbolic link itself, not at its target. Failure is reported as false or 0, and
 * the rename also hands back an error code.
 */
#include "platform/runtime/FileAttributes.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace NPlatform {
namespace {

using TAttributes = std::map<std::string, std::string>;

// An attribute's value, or the list of names, read in two calls: it may grow between them.
template <typename TGet> bool AttributeValue(TGet get, std::string& value) {
    // ERANGE on the second call means the data outgrew the buffer, so the size is asked again, at
    // most four times in all.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return false;
        value.assign(static_cast<std::size_t>(size), '\0');
        // A call with size 0 would only ask for the size again, so an empty value skips it.
        const ssize_t got = size == 0 ? 0 : get(value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return false;
        // The value may also have shrunk since the size was asked; the surplus zero bytes are cut
        // off.
        value.resize(static_cast<std::size_t>(got));
        return true;
    }
    errno = ERANGE;
    return false;
}

// The names a list call gives, NUL-separated.
template <typename TList> bool AttributeNames(TList list, std::vector<std::string>& names) {
    names.clear();
    std::string buffer;
    if (!AttributeValue(list, buffer))
        return false;
    // For "user.a", NUL, "user.b", NUL the names start at 0 and 7, and start then reaches 14, the
    // buffer's size, which ends the loop. A last name without a NUL is still taken.
    for (std::size_t start = 0; start < buffer.size();) {
        const std::size_t end = buffer.find('\0', start);
        const std::size_t stop = end == std::string::npos ? buffer.size() : end;
        if (stop > start)
            names.push_back(buffer.substr(start, stop - start));
        start = stop + 1;
    }
    return true;
}

// Every extended attribute of the path itself (not what a link points to).
bool AttributesAt(const std::string& path, TAttributes& attributes) {
    attributes.clear();
    std::vector<std::string> names;
    if (!AttributeNames([&](char* list, std::size_t size) { return ::llistxattr(path.c_str(), list, size); },
                        names))
        return false;
    for (const std::string& name : names) {
        std::string value;
        if (!AttributeValue(
                [&](void* data, std::size_t size) {
                    return ::lgetxattr(path.c_str(), name.c_str(), data, size);
                },
                value)) {
            // Gone since the list: it is not the file's any more.
            if (errno == ENODATA)
                continue;
            return false;
        }
        attributes.emplace(name, std::move(value));
    }
    return true;
}

std::vector<std::string> AttributeNamesOf(int fd) {
    std::vector<std::string> names;
    if (!AttributeNames([fd](char* list, std::size_t size) { return ::flistxattr(fd, list, size); }, names))
        return {};
    return names;
}

} // namespace

// Gives 0 for an empty path, a failed lookup and whatever is not a regular file, symbolic links
// included.
unsigned long long LinkCountOf(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return 0;
    return static_cast<unsigned long long>(info.st_nlink);
}

bool SameOwnerAndAttributes(const std::string& a, const std::string& b) {
    struct stat first {};
    struct stat second {};
    if (::lstat(a.c_str(), &first) != 0 || ::lstat(b.c_str(), &second) != 0 || !S_ISREG(first.st_mode) ||
        !S_ISREG(second.st_mode))
        return false;
    // The mask takes in the set-user-ID, set-group-ID and sticky bits along with the permissions,
    // and leaves out the file type.
    if (first.st_uid != second.st_uid || first.st_gid != second.st_gid ||
        (first.st_mode & 07777) != (second.st_mode & 07777))
        return false;
    TAttributes firstAttributes;
    TAttributes secondAttributes;
    // The maps are sorted by name, so the order in which the system lists the attributes does not
    // matter.
    return AttributesAt(a, firstAttributes) && AttributesAt(b, secondAttributes) &&
           firstAttributes == secondAttributes;
}

// The owner and attributes come from like, but the permission bits come from mode. A failure
// midway leaves the changes already made to fd in place.
bool TakeOwnerAndAttributes(int fd, const std::string& like, unsigned mode) {
    struct stat old {};
    struct stat made {};
    if (::lstat(like.c_str(), &old) != 0 || ::fstat(fd, &made) != 0)
        return false;
    // Ownership is changed only when it differs, so no right to change owners is needed when both
    // ids already match.
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
        return false;
    TAttributes attributes;
    if (!AttributesAt(like, attributes))
        return false;
    // What the new file took from its folder (a default ACL) and the old one has not.
    for (const std::string& name : AttributeNamesOf(fd)) {
        if (attributes.count(name) == 0 && ::fremovexattr(fd, name.c_str()) != 0 && errno != ENODATA)
            return false;
    }
    for (const auto& [name, value] : attributes) {
        // Flags of 0 create the attribute or replace its value, whichever applies.
        if (::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    // The mode goes last because fchown can clear the set-ID bits and writing an access ACL can
    // alter the permission bits.
    return ::fchmod(fd, static_cast<mode_t>(mode & 07777)) == 0;
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::error_code& ec) {
    ec.clear();
    // The kernel checks for the target and renames in one step, so no file can appear in between;
    // an existing target gives EEXIST.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    ec = {errno, std::generic_category()};
    return false;
}

} // namespace NPlatform
