#pragma once
// What a file carries besides its bytes: its owner and group, its mode, its extended attributes
// (ACL entries among them: the system.posix_acl_* attributes) and its hard links. A file written
// new in another's place must carry all of it, or the place is written over instead; a copy kept
// for a later put-back carries it too, so that renaming the copy over the file changes nothing of
// it but the bytes.
#include "platform/runtime/FileSystem.h"

#include <string>
#include <string_view>
#include <system_error>

namespace NPlatform {

// How many names (hard links) the plain file at path has; 0 for nothing there, a link or anything
// else that is not a plain file.
unsigned long long LinkCountOf(const std::string& path);
// The plain files at a and b (neither a link) have the same owner, group, mode and extended
// attributes, value for value.
bool SameOwnerAndAttributes(const std::string& a, const std::string& b);
// Gives the open file fd the owner, group and extended attributes of the file at like (not through
// a link), and then the mode: the owner first, since a change of owner clears the set-id bits, and
// the mode last, since it must agree with the ACL's mask. Attributes fd has and like has not go.
// False (errno set) at the first that cannot be given.
bool TakeOwnerAndAttributes(int fd, const std::string& like, unsigned mode);
// CreateNewFile, the new file given the owner, group, mode and extended attributes of the file at
// like where this process may give them (the mode at least).
bool CreateNewFileLike(const std::string& path, std::string_view bytes, const std::string& like,
                       SPlainFile& made, std::error_code& ec);
// Renames from to `to` only when nothing stands at `to` (a link included): EEXIST otherwise.
bool RenameWithoutReplacing(const std::string& from, const std::string& to, std::error_code& ec);

} // namespace NPlatform
