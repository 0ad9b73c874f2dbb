#pragma once
// Which file a path names: its device and inode. A program that keeps a file open and writes it
// through its handle goes on writing the same file after another program moved a new file over
// the path (or deleted it); comparing the path's identity now with the one it had when the file
// was opened tells whether the path still names the file being written. A path that cannot be
// looked at (a share that does not answer for a moment, a folder mounted over) gives an unknown
// identity, which tells nothing about the file: only two known identities that differ say that
// the path names another file.
#include <string>

namespace NPlatform {

struct SFileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // False when the path named nothing that could be looked at.
    bool known = false;
    // Why it is unknown: the system's error number of the look.
    int error = 0;

    bool operator==(const SFileIdentity& other) const {
        return device == other.device && inode == other.inode && known == other.known;
    }
    // Both known and naming different files.
    bool IsOtherFile(const SFileIdentity& other) const { return known && other.known && !(*this == other); }
};

// The identity of the file the path names now (links followed); unknown, with the error, when it
// cannot be looked at.
SFileIdentity FileIdentityOf(const std::string& path);
// The identity of an open file.
SFileIdentity FileIdentityOfOpen(int fd);

} // namespace NPlatform
