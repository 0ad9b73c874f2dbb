#pragma once
// Files the program reads and writes are plain files. A pipe, a socket or a device (also behind a
// link) is never opened as one: opening a pipe for reading waits until something writes to it, and
// a device has no end. Every open here returns at once.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <system_error>

namespace NPlatform {

enum class EEntryKind { Folder, Regular, Other };

// The error an open reports for a path that names something other than a plain file.
constexpr int kNotRegularFile = -1;

// What a folder listing needs of one entry, from one look at the file system with links followed:
// its kind and its last write time in seconds since 1970, and when asked the same time in
// nanoseconds (two writes within one second differ there). False (ec set) when it cannot be read.
bool EntryKindAndWriteTime(const std::string& path, EEntryKind& kind, std::int64_t& lastWriteTime,
                           std::error_code& ec, std::int64_t* lastWriteTimeNs = nullptr);

// Called with the path on the looking thread before EntryKindAndWriteTime looks at the file. Tests
// hold a look with it, as a share that stopped answering holds it. Answers the hook in force before.
using FileStatusHook = std::function<void(const std::string& path)>;
FileStatusHook InstallFileStatusHook(FileStatusHook hook);

// Why this process may not write the file (or create it, when it is missing, in its folder): EACCES
// for the read-only mark or missing permission, EROFS for a read-only file system, another system
// error number for anything else; 0 when it may.
int WriteRefusal(const std::string& path);

// Opens an existing plain file as a binary stream, for reading or for reading and writing, never
// creating one. Null on failure with error set to the system's error number, or kNotRegularFile.
std::unique_ptr<std::iostream> OpenRegularFile(const std::string& path, bool forWriting, int& error);

// Which file an open stream has and how it stands: the same file unchanged gives an equal stamp; a
// file put in its place under the same name, or one another program wrote, a different one where
// the file system's times tell. The change time is the file system's own: a writer that keeps the
// modification time (touch -r, cp -p) cannot keep it. A share with whole-second times gives two
// writes within one second the same times, so a stamp alone never proves a file unchanged.
struct SFileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t lastWriteNs = 0;
    std::int64_t changeNs = 0;
    bool operator==(const SFileStamp&) const = default;
};

// The stamp of the file a stream from OpenRegularFile has open; false when it cannot be read.
bool StampOfOpenFile(std::iostream& stream, SFileStamp& stamp);

// Called with every stamp StampOfOpenFile reads, which it may change: tests round its times as a
// share with whole-second times reports them. Answers the hook in force before.
using FileStampHook = std::function<void(SFileStamp& stamp)>;
FileStampHook InstallFileStampHook(FileStampHook hook);

// What OpenRegularFileForWriting does with a file that is already there.
enum class EWriteMode { Append, Truncate };

// Opens a plain file for writing, making it (0666 less the umask) when it is missing: new bytes go
// to its end, or it is emptied first. A pipe (with or without a reader), a socket or a device is
// refused without a byte written and before anything is emptied. Null on failure with error set
// as for OpenRegularFile.
std::unique_ptr<std::ostream> OpenRegularFileForWriting(const std::string& path, EWriteMode mode, int& error);

} // namespace NPlatform
