#pragma once
// Which file a path names: its device and inode. A program that keeps a file open and writes it
// through its handle goes on writing the same file after another program moved a new file over
// the path (or deleted it); comparing the path's identity now with the one it had when the file
// was opened tells whether the path still names the file being written.
#include <string>

namespace NPlatform {

struct SFileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    // False when the path named nothing that could be looked at.
    bool known = false;

    bool operator==(const SFileIdentity& other) const = default;
};

// The identity of the file the path names now (links followed); unknown when it names nothing.
SFileIdentity FileIdentityOf(const std::string& path);

} // namespace NPlatform
