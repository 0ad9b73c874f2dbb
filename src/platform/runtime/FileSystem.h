#pragma once
// The file-system calls of the path and file classes. Paths are file-system names (UTF-8, '/').
// Calls that can meet a file-system error report it through ec and never throw; a missing file is
// not an error for the queries.
#include "platform/runtime/Descriptor.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace NPlatform {

// The file a symbolic link points to (the path itself when it is no link or cannot be followed):
// renaming over a link would replace the link, and the file it points to is the one meant.
std::string ResolveLink(const std::string& path);
// False for a missing path; ec is set only for errors other than "not found".
bool PathExists(const std::string& path, std::error_code& ec);
bool IsDirectory(const std::string& path, std::error_code& ec);
// The path (absolute) opened with these flags (O_PATH and others), one step down it at a time: each
// step is one call of the file system, where a look at the whole path is a call for every step the
// system does not keep, made perhaps one after another. answered is called after each step, so that
// a slow share is seen answering. Invalid where the path leads to nothing the flags allow.
CDescriptor OpenPathStepByStep(const std::string& path, int flags, const std::function<void()>& answered);
// As IsDirectory, looking a step at a time as OpenPathStepByStep does (a relative path at once).
bool IsDirectoryStepByStep(const std::string& path, const std::function<void()>& answered);
// Called with the path on the looking thread before PathExists, IsDirectory, IsRegularFile or
// IsReadOnlyFile looks at it. Tests hold a look with it, as a share that stopped answering holds
// it. Answers the hook in force before.
using PathLookHook = std::function<void(const std::string& path)>;
PathLookHook InstallPathLookHook(PathLookHook hook);
// The absolute path with every link, "." and ".." resolved; the part past the longest existing
// prefix is only made lexically normal. Empty (with ec set) when that fails.
std::string CanonicalPath(const std::string& path, std::error_code& ec);
// A plain file (following links): not a folder, device or pipe.
bool IsRegularFile(const std::string& path, std::error_code& ec);
// The file carries the read-only mark (no owner-write bit, binding every user), or this process may
// not write it: the effective user's access, whoever owns the file, or a read-only file system.
bool IsReadOnlyFile(const std::string& path, std::error_code& ec);
// Opens an existing plain file for appending and closes it again; false for anything else.
bool CanOpenForAppend(const std::string& path);
// Seconds since 1970 (UTC); 0 with ec set on failure.
std::int64_t LastWriteTime(const std::string& path, std::error_code& ec);
// Whether the path is a folder and its last write time in seconds, from one look at the file
// system: a folder listing asks this of every file. False (ec set) when it cannot be read.
bool FolderOrWriteTime(const std::string& path, bool& isFolder, std::int64_t& lastWriteTime,
                       std::error_code& ec);
// The same in nanoseconds, for telling apart changes within one second.
std::int64_t LastWriteTimeNs(const std::string& path, std::error_code& ec);
// False with ec clear when there was nothing to remove.
bool RemoveFile(const std::string& path, std::error_code& ec);
// failIfExists: an existing target is left alone and the copy fails.
bool CopyFile(const std::string& from, const std::string& to, bool failIfExists, std::error_code& ec);
// The names (not paths) of the entries of one folder, "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& folder, std::error_code& ec);

// The system's temporary folder, with a trailing '/'; empty when there is none.
std::string TempFolder();
// Creates a new empty file with a unique name (the first three characters of prefix, a unique part,
// ".TMP") in folder; returns its path, or empty on failure.
std::string CreateTempFile(const std::string& folder, std::string_view prefix);
// Writes the bytes to a temporary file in the same folder, flushes it and renames it over path; the
// old file keeps its contents when any step fails. A new file takes the old one's permissions.
bool WriteFileAtomic(const std::string& path, std::string_view bytes);
// Which step of an atomic write failed, for messages that say what went wrong.
enum class EAtomicWriteFailure { kNone, kNoTemporary, kWrite, kRename };
bool WriteFileAtomic(const std::string& path, std::string_view bytes, EAtomicWriteFailure* failure);
// Made new: the bytes go to a new temporary file in the same folder, with the mode, synced, and it is
// renamed over path. Whatever stands at path, a link included (to a file or to a folder), is
// replaced, never written through, and nothing a link points to is touched. The old file keeps its
// contents when any step fails.
bool ReplaceWithNewFile(const std::string& path, std::string_view bytes, unsigned mode);
// The whole content of the plain file at path; false for a link, a folder, a pipe or anything else
// that is not a plain file, and for a read that fails.
bool ReadPlainFile(const std::string& path, std::string& bytes);

// A plain file as one look at its path finds it, the path itself and no file a link points to.
struct SPlainFile {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long size = 0;
    // False for nothing there, a link, a folder or anything else that is not a plain file.
    bool found = false;

    bool IsSameFile(const SPlainFile& other) const {
        return found && other.found && device == other.device && inode == other.inode;
    }
};
SPlainFile PlainFileAt(const std::string& path);
// Makes a new file at path holding the bytes, with the mode, synced to the disk. Whatever already
// stands at path (a link included, which is neither followed nor touched) makes it fail. On
// failure (ec set) nothing of it is left. made: the new file.
bool CreateNewFile(const std::string& path, std::string_view bytes, unsigned mode, SPlainFile& made,
                   std::error_code& ec);
// Renames from over to; whatever stands at to, a link included, is replaced, not written through.
bool RenameFile(const std::string& from, const std::string& to, std::error_code& ec);
// The bytes take the place of the plain file at path whole, or the file stays as it was; either way
// it keeps its owner, group, mode, extended attributes (ACL entries among them) and every hard
// link. They go to a new file beside it that takes all of those, synced and renamed over it: the
// path then names another file, and whoever holds the old one open goes on reading the old bytes
// until it opens the path again. Where no such file can be made (a folder this process may not write
// into, no room, an owner or attribute it may not give) or the file has other names, the bytes go
// over the file's own content, once the file system has given room for all of them; where it gives
// none (a full disk, or a file system that cannot say), nothing is written. A link at path is refused
// and not followed. ec: why not (a want of room, where either way met one).
bool ReplaceFileWhole(const std::string& path, std::string_view bytes, std::error_code& ec);
// The permission bits of what the path names (links followed); 0644 when it cannot be looked at.
unsigned FileMode(const std::string& path);

} // namespace NPlatform
