/*
 * Reads or appends one subset through a window, data start and length, taken from its directory
 * entry. A segment that passes the constructor's checks attaches itself to its CSubsetFile, which
 * calls SetBounds when the entry moves or grows, until Close detaches it. The position counts from
 * the data start, so it survives a move. Nothing opens a closed segment again.
 */
#include "core/storage/SeqFileSegment.h"

#include "core/storage/Directory.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileFormat.h"

#include <algorithm>
#include <cstring>
#include <sstream>

CSeqFileSegment::CSeqFileSegment(CSubsetFile* file, CBaseMMI* user, WORD type, bool checkAccess)
    : m_user(user), m_type(type) {
    if (!file || !file->GetDirectory()) {
        // The reason sits above the low four bits: reason 3 gives 1 + 3 * 16 = 49.
        m_state = static_cast<WORD>(kClosed | (REASON_NO_ENTRY << 4));
        return;
    }
    const SDirectoryEntry& entry = file->GetDirectory()->FindEntry(type);
    // An entry shorter than its header would make the unsigned subtraction in SetBounds wrap to a
    // huge length.
    if (entry.type == 0 || entry.length < NSubsetFile::kSegmentHeaderSize) {
        m_state = static_cast<WORD>(kClosed | (REASON_NO_ENTRY << 4));
        return;
    }
    if (checkAccess && !file->UserHoldsKey(user)) {
        m_state = static_cast<WORD>(kClosed | (REASON_ACCESS << 4));
        return;
    }
    if (!HeaderMatches(*file, entry)) {
        m_state = static_cast<WORD>(kClosed | (REASON_STREAM << 4));
        return;
    }
    m_file = file;
    m_state = kOpen;
    SetBounds(entry);
    m_file->AttachSegment(this);
}

bool CSeqFileSegment::HeaderMatches(CSubsetFile& file, const SDirectoryEntry& entry) {
    // A directory entry is only a claim; the segment is read only where the file bears it out. The
    // header carries length 0 as written, or the data length.
    char bytes[NSubsetFile::kSegmentHeaderSize] = {};
    bool good = false;
    if (file.ReadSegmentBytes(entry.offset, bytes, sizeof bytes, good) != sizeof bytes)
        return false;
    std::istringstream is(std::string(bytes, sizeof bytes), std::ios::binary);
    CSegmentHeader header;
    if (!header.Read(is) || std::memcmp(bytes, "SUBSET", 6) != 0 || header.type != entry.type)
        return false;
    // An entry of header size plus 100 passes with a header length of 0 or 100.
    return header.length == 0 || header.length == entry.length - NSubsetFile::kSegmentHeaderSize;
}

CSeqFileSegment::CSeqFileSegment(WORD type, WORD reason)
    : m_state(static_cast<WORD>(kClosed | (reason << 4))), m_type(type) {}

CSeqFileSegment::~CSeqFileSegment() {
    Close(REASON_NORMAL);
}

void CSeqFileSegment::SetBounds(const SDirectoryEntry& entry) {
    m_dataStart = entry.offset + NSubsetFile::kSegmentHeaderSize;
    m_dataLength = entry.length - NSubsetFile::kSegmentHeaderSize;
    // An entry can also shrink, as after a rollback; the position then falls back to the new end.
    m_position = std::min(m_position, m_dataLength);
}

void CSeqFileSegment::StartWriting() {
    if (!IsOpen())
        return;
    // The file finds the segment that must give way by this flag, so one that failed to open never
    // counts as a writer.
    m_writing = true;
    m_position = m_dataLength;
}

void CSeqFileSegment::Close(WORD reason) {
    // The file's destructor closes segments until its list is empty, so this detaching is what
    // ends that loop. A second close only replaces the reason.
    if (m_file)
        m_file->DetachSegment(this);
    m_file = nullptr;
    m_user = nullptr;
    m_writing = false;
    m_state = static_cast<WORD>(kClosed | (reason << 4));
}

WORD CSeqFileSegment::Read(void* buffer, DWORD count, DWORD* outCount) {
    if (!IsOpen()) {
        m_lastCount = 0;
        return m_state;
    }
    const DWORD left = m_position < m_dataLength ? m_dataLength - m_position : 0;
    const DWORD wanted = std::min(count, left);
    bool good = true;
    const DWORD got = m_file->ReadSegmentBytes(std::uint64_t{m_dataStart} + m_position, buffer, wanted, good);
    m_position += got;
    m_lastCount = got;
    if (outCount)
        *outCount = got;
    // With 30 bytes left and 50 asked for, a caller without outCount gets the 30 and a closed
    // segment. With outCount the segment stays open, and the next such read, which gets 0, closes
    // it.
    if (got == count || (outCount && got > 0)) {
        if (!good)
            Close(REASON_STREAM);
    } else {
        Close(REASON_END);
    }
    return m_state;
}

WORD CSeqFileSegment::Write(const void* data, DWORD count) {
    if (!IsOpen()) {
        m_lastCount = 0;
        return m_state;
    }
    if (!m_writing) {
        Close(REASON_STREAM);
        return m_state;
    }
    const std::uint64_t at = std::uint64_t{m_dataStart} + m_position;
    const bool written = m_file->WriteSegmentBytes(at, data, count);
    // Bytes that reached the file but not the directory entry do not count: they lie past the end
    // of everything the directory knows.
    const bool recorded = written && count > 0 && m_file->UpdateSegmentLength(m_type, at + count);
    m_lastCount = recorded ? count : 0;
    // UpdateSegmentLength has already grown m_dataLength through SetBounds, so the position is at
    // the end again.
    if (recorded)
        m_position += count;
    if (!written || (count > 0 && !recorded)) {
        Close(REASON_STREAM);
        return m_state;
    }
    if (m_position > kMaxDataLength)
        Close(REASON_TOO_LARGE);
    return m_state;
}

CWriteSegment::CWriteSegment(CSubsetFile* file, CBaseMMI* user, WORD type)
    : CSeqFileSegment(file, user, type, true) {
    StartWriting();
}

void CWriteSegment::EnsureLast() {
    CSubsetFile* file = File();
    if (!IsOpen() || !file)
        return;
    // Asking for 0 bytes at the end makes the file move its open write segment, which is this one.
    // With a used end of 5000 the segment goes to 5000 + 131072 = 136072.
    if (file->GetUsedEnd() != std::uint64_t{GetDataStart()} + GetDataLength())
        file->AllocateAtEnd(0);
}
