#pragma once
// A sequential segment: a subset written as an open-ended stream and read back as one, for data
// blocks that cannot be measured before they are written. Its directory entry records the length
// with the segment header included; the header in the file carries length 0. The subset file makes
// the segments, keeps a list of the open ones and moves a growing one forward when other subsets
// need space at the end of the file.
#include "platform/runtime/WinTypes.h"

#include <cstdint>

class CBaseMMI;
class CSubsetFile;
struct SDirectoryEntry;

class CSeqFileSegment {
public:
    // The low four bits of the state.
    static constexpr WORD kOpen = 5;
    static constexpr WORD kClosed = 1;
    // Past this many data bytes a write segment closes.
    static constexpr DWORD kMaxDataLength = 40'100'000;

    enum EReason : WORD {
        REASON_NORMAL = 0,
        REASON_ACCESS = 1,        // the user does not hold (or left) the file's key
        REASON_SECOND_WRITER = 2, // another segment of the file is open for writing
        REASON_NO_ENTRY = 3,      // no directory entry for the type, or no file
        REASON_END = 4,           // end of data
        REASON_STREAM = 5,        // stream failure, or a write through a read segment
        REASON_NO_TYPE = 6,       // no free subset type for a new write segment
        REASON_TOO_LARGE = 8,     // the data grew past kMaxDataLength
        REASON_NOT_WRITABLE = 9,  // read-only file, or it cannot be created
    };

    // Closed with reason 0.
    virtual ~CSeqFileSegment();
    CSeqFileSegment(const CSeqFileSegment&) = delete;
    CSeqFileSegment& operator=(const CSeqFileSegment&) = delete;

    // Reads from the current position. Returns the state. The segment stays open when all bytes
    // asked for came, or when outCount is given and at least one did; otherwise it closes with end
    // of data.
    WORD Read(void* buffer, DWORD count, DWORD* outCount = nullptr);
    // Appends; returns the state.
    WORD Write(const void* data, DWORD count);
    void Close(WORD reason);

    WORD GetState() const { return m_state; }
    bool IsOpen() const { return (m_state & 0x0F) == kOpen; }
    WORD GetReason() const { return static_cast<WORD>(m_state >> 4); }
    WORD GetSubsetType() const { return m_type; }
    CBaseMMI* GetUser() const { return m_user; }
    bool IsWriting() const { return m_writing; }
    DWORD GetDataStart() const { return m_dataStart; }
    DWORD GetDataLength() const { return m_dataLength; }
    DWORD GetPosition() const { return m_position; }
    DWORD GetLastCount() const { return m_lastCount; }

protected:
    // Opens over the directory entry of the type; without a file or an entry it starts closed with
    // reason 3, and with checkAccess a user who does not hold the file's key closes it with reason 1.
    CSeqFileSegment(CSubsetFile* file, CBaseMMI* user, WORD type, bool checkAccess);
    // A segment that was never opened.
    CSeqFileSegment(WORD type, WORD reason);

    CSubsetFile* File() const { return m_file; }
    static bool HeaderMatches(CSubsetFile& file, const SDirectoryEntry& entry);
    void StartWriting();

private:
    friend class CSubsetFile;
    // Takes data start and length from the entry (the file calls this when the entry changes).
    void SetBounds(const SDirectoryEntry& entry);

    CBaseMMI* m_user = nullptr;
    CSubsetFile* m_file = nullptr;
    DWORD m_dataStart = 0;
    DWORD m_dataLength = 0;
    DWORD m_position = 0;
    DWORD m_lastCount = 0;
    WORD m_state = kClosed;
    WORD m_type = 0;
    bool m_writing = false;
};

class CReadSegment : public CSeqFileSegment {
public:
    CReadSegment(CSubsetFile* file, CBaseMMI* user, WORD type, bool checkAccess)
        : CSeqFileSegment(file, user, type, checkAccess) {}
    CReadSegment(WORD type, WORD reason) : CSeqFileSegment(type, reason) {}
};

class CWriteSegment : public CSeqFileSegment {
public:
    // Opens over the entry the file has just made for it (access checked) and appends from its end.
    CWriteSegment(CSubsetFile* file, CBaseMMI* user, WORD type);
    CWriteSegment(WORD type, WORD reason) : CSeqFileSegment(type, reason) {}

    // Moves the segment forward when something lies behind it, so that appending never overwrites.
    void EnsureLast();
};
