#pragma once
// The fixed records of a subset container file: the 32-byte file header at offset 0 and the 18-byte
// segment header in front of every subset, with the reserved subset types and the error codes of the
// format. Both records are written and read field by field, little-endian.
#include "platform/runtime/WinTypes.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <iosfwd>

class CDataContainer;

namespace NSubsetFile {

constexpr std::size_t kFileHeaderSize = 32;
constexpr std::size_t kSegmentHeaderSize = 18;

// Subset types with a meaning of their own.
constexpr WORD kFreeType = 1;        // the mark of a freed block
constexpr WORD kAttributeType = 100; // the file's attributes
constexpr WORD kDirectoryType = 101; // found through the file header, never through itself
constexpr WORD kReservedType = 102;  // never looked up in a default file
constexpr WORD kFirstSequentialType = 2000;
constexpr WORD kLastSequentialType = 3409;

// Error codes of the format, beside the system's error numbers.
enum EError : int {
    ERR_NO_FILE = 2,           // missing, and not to be started
    ERR_READ_ONLY = 13,        // a write to a file opened read-only
    ERR_NOT_FOUND = 1001,      // no such subset, or no stream or item
    ERR_SEEK = 1002,           // the subset's offset cannot be reached
    ERR_SEGMENT = 1003,        // the segment header does not match the directory
    ERR_REFUSED = 1004,        // another user refused to hand over its data
    ERR_INVALID = 1005,        // the header or the directory is unreadable or impossible
    ERR_SIZE = 1006,           // the body's size differs from what it promised
    ERR_DIRECTORY_FULL = 1007, // every directory slot is taken
    ERR_NOT_A_FILE = 1013,     // a pipe, socket or device, which is never opened as a document
};

// The error of a subset's read says that the file's bytes are damaged (a segment header or a body
// that does not fit the directory, a file shorter than it says); any other error is a read the
// system failed now (an I/O error, a share that dropped), which says nothing of the file and may
// pass when the subset is read again.
bool IsDamageError(int code);

} // namespace NSubsetFile

// The file header. The times and the directory fields are signed 32-bit, as stored.
struct CSubsetFileHeader {
    std::array<char, 12> magic{};
    std::array<char, 2> version{};
    std::array<char, 2> reserved{};
    std::int32_t created = 0;
    std::int32_t modified = 0;
    std::int32_t directoryOffset = -1; // -1: no directory written
    std::int32_t directoryLength = -1;

    // Current magic and version, both times `now`, no directory.
    static CSubsetFileHeader ForNewFile(std::time_t now);

    bool Read(std::istream& is);
    bool Write(std::ostream& os) const;
    // Version "01": the directory of such a file carries no free list that can be trusted.
    bool IsLegacyVersion() const { return version[0] == '0' && version[1] == '1'; }
};

// Either magic, version "02" or "01", and "00" after it; the times and the directory play no part.
bool CheckSubsetHeader(const CSubsetFileHeader& header);
// Whether the stream's first bytes (as many as it has, at least one) begin either magic: a file
// that does is one of this program's documents, damaged if it cannot be read; one that does not
// is some other program's file.
bool BeginsLikeSubsetFile(std::istream& is);
// As BeginsLikeSubsetFile, for a caller that tells the user: a read the system failed (an I/O
// error, a share that dropped) says nothing of the file's bytes, and is told with the system's
// error number in `error` rather than as some other program's file.
enum class EFileBeginning { Subset, Other, ReadFailed };
EFileBeginning ReadFileBeginning(std::istream& is, int& error);

struct CSegmentHeader {
    WORD type = 0;
    DWORD length = 0;

    // "FREE  " for a freed block, "SUBSET" for anything else, then the type as decimal text.
    bool Write(std::ostream& os) const;
    // Only the type and the length are taken; the tag and the text are for people reading the file.
    bool Read(std::istream& is);
};

// The receiver of the errors that the format routines find; by default it ignores them.
class CSubsetFileErrorNotifyInterface {
public:
    virtual ~CSubsetFileErrorNotifyInterface() = default;
    virtual void OnError(int /*code*/) {}
};

// Reads the segment of a subset at `offset`: its header must carry the type and the length the
// directory gave, and the body, `length` bytes, is handed to the item's Read from memory, so that a
// body reader never reads into the next segment. 0 when read; ERR_SEEK or ERR_SEGMENT when the
// bytes say the file is damaged (a header that does not match, a body that runs past the end of
// the file or that the item cannot read); a system error number when the system failed the read.
int ReadSubsetSegment(std::istream& is, WORD type, std::int64_t offset, DWORD length, CDataContainer& item);
