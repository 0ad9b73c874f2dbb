#include "core/storage/SubsetFile.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SeqFileSegment.h"
#include "platform/runtime/Clock.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <sstream>

namespace {

using namespace NSubsetFile;

constexpr UINT kIdsRequestAnswerUnknown = 1394;
constexpr UINT kIdsBodySizeMismatch = 1396;
constexpr UINT kIdsNothingWritten = 1399;

// Offsets stay within what the header's signed 32-bit fields can name.
constexpr std::uint64_t kMaxFileEnd = 0x7FFFFFFF;
// A write segment gives way by at least this much, so that it moves seldom.
constexpr DWORD kSegmentGap = 131072;
constexpr std::size_t kCopyChunk = 1 << 16;

int SystemError() {
    return errno != 0 ? errno : EIO;
}

std::string SegmentImage(WORD type, DWORD length, const std::string& body) {
    std::ostringstream os(std::ios::binary);
    CSegmentHeader{type, length}.Write(os);
    os.write(body.data(), static_cast<std::streamsize>(body.size()));
    return std::move(os).str();
}

} // namespace

CSubsetFile::CSubsetFile(ISubsetFileHub* hub, const CFileSpec& spec, const CHubKey& key, int mode,
                         ISubsetFileCatalogue* catalogue)
    : m_hub(hub), m_spec(spec), m_key(key), m_header(CSubsetFileHeader::ForNewFile(Now())),
      m_catalogue(catalogue) {
    if (m_spec.FileExists()) {
        OpenExisting(mode);
        return;
    }
    if (mode == 2 && m_spec.FolderExists()) {
        StartNewFile();
        return;
    }
    OnError(ERR_NO_FILE);
}

CSubsetFile::~CSubsetFile() {
    while (!m_segments.empty())
        m_segments.back()->Close(CSeqFileSegment::REASON_NORMAL);
    if (m_stream && !m_readOnly)
        FlushStream(true);
    CloseFile();
}

void CSubsetFile::OnError(int code) {
    m_lastError = code;
    PostFileErrorMessage(code, m_spec);
}

std::int64_t CSubsetFile::Now() const {
    return NPlatform::CurrentClock().Now();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void CSubsetFile::OpenExisting(int mode) {
    m_readOnly = mode == 1 || mode == 3;
    if (!m_readOnly && !m_lock.Acquire(m_spec.GetLocalPath(), false)) {
        // Another writer has it: this one may still read.
        if (m_lock.GetError() != EAGAIN) {
            OnError(m_lock.GetError());
            return;
        }
        m_readOnly = true;
    }
    if (!OpenStream(!m_readOnly)) {
        m_lock.Release();
        OnError(SystemError());
        return;
    }
    CSubsetFileHeader header;
    if (!header.Read(*m_stream) || !CheckSubsetHeader(header)) {
        CloseFile();
        m_lastError = ERR_INVALID;
        return;
    }
    m_header = header;
    m_directory = std::make_unique<CDirectory>(*this, header.IsLegacyVersion());
    m_valid = m_directory->GetResult() != 0 && ValidateDirectory();
    if (!m_valid) {
        m_directory.reset();
        CloseFile();
        return;
    }
    m_attributes = std::make_unique<CFAttrSubset>(this);
}

void CSubsetFile::StartNewFile() {
    m_header.directoryOffset = -1;
    m_header.directoryLength = 0;
    m_directory = std::make_unique<CDirectory>();
    m_directory->Clear();
    m_attributes = std::make_unique<CFAttrSubset>();
    m_valid = true;
}

bool CSubsetFile::OpenStream(bool forWriting) {
    const auto mode =
        forWriting ? std::ios::in | std::ios::out | std::ios::binary : std::ios::in | std::ios::binary;
    errno = 0;
    m_stream = std::make_unique<std::fstream>(m_spec.GetLocalPath(), mode);
    if (m_stream->is_open())
        return true;
    m_stream.reset();
    return false;
}

void CSubsetFile::CloseFile() {
    m_stream.reset();
    m_lock.Release();
}

bool CSubsetFile::ValidateDirectory() {
    const std::uint64_t fileSize = FileSize();
    if (!m_directory->CheckEntries(fileSize, DirectoryStart(), DirectoryEnd())) {
        m_lastError = ERR_INVALID;
        return false;
    }
    m_directory->DropBadFreeBlocks(fileSize, DirectoryStart(), DirectoryEnd());
    return true;
}

bool CSubsetFile::CreateFile() {
    const std::string path = m_spec.GetLocalPath();
    if (path.empty()) {
        OnError(ENOENT);
        return false;
    }
    // The lock comes first, so that a file some other writer holds is never cut short.
    if (!m_lock.Acquire(path, true)) {
        OnError(m_lock.GetError() == EAGAIN ? EACCES : m_lock.GetError());
        return false;
    }
    errno = 0;
    const bool truncated = std::ofstream(path, std::ios::out | std::ios::trunc | std::ios::binary).is_open();
    if (!truncated || !OpenStream(true)) {
        const int error = SystemError();
        CloseFile();
        OnError(error);
        return false;
    }
    m_header.created = static_cast<std::int32_t>(Now());
    m_header.modified = m_header.created;
    m_header.directoryOffset = -1;
    m_header.directoryLength = 0;
    if (WriteHeader() && WriteDirectory())
        return Flush();
    // A file without a directory could not be opened again; it goes rather than stay behind.
    CloseFile();
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    m_header.directoryOffset = -1;
    m_header.directoryLength = 0;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Reading

WORD CSubsetFile::ReadItem(CSubsetItem& item) {
    const WORD type = item.GetSubsetType();
    if (ReadFromFile(item, type) == 0)
        return 1;
    if (type == kDirectoryType || type == kReservedType || !m_catalogue)
        return 0;
    return m_catalogue->ReadFromDefaultFile(item, type);
}

int CSubsetFile::ReadFromFile(CSubsetItem& item, WORD type) {
    Flush();
    std::int64_t offset = 0;
    std::int64_t length = 0;
    if (type == kDirectoryType) {
        offset = m_header.directoryOffset;
        length = m_header.directoryLength;
    } else if (m_directory) {
        const SDirectoryEntry& entry = m_directory->FindEntry(type);
        offset = entry.type != 0 ? static_cast<std::int64_t>(entry.offset) : -1;
        length = entry.length;
    }
    if (!m_stream || offset < 0 || length < 0 || (type != kDirectoryType && !m_directory)) {
        m_lastError = ERR_NOT_FOUND;
        return ERR_NOT_FOUND;
    }
    const int error = ReadSubsetSegment(*m_stream, type, offset, static_cast<DWORD>(length), item);
    if (error == EIO && type == kDirectoryType) {
        // A directory whose body cannot be read as one fails the open like a damaged header.
        m_lastError = ERR_INVALID;
        return ERR_INVALID;
    }
    if (error != 0)
        OnError(error);
    return error;
}

WORD CSubsetFile::ReadSubset(CSubsetItem& item, bool askOthers) {
    if (!askOthers || m_users < 2 || !m_hub)
        return ReadItem(item);
    std::string data;
    const int answer = m_hub->RequestSubsetData(item, item.GetSubsetType(), m_spec.GetPath(), data);
    switch (answer) {
    case 0:
        OnError(ERR_REFUSED);
        return 0;
    case 1: {
        std::istringstream is(std::move(data), std::ios::binary);
        return item.Read(is);
    }
    case 2:
        return ReadItem(item);
    default:
        PostUserMessageId(kIdsRequestAnswerUnknown);
        return 0;
    }
}

// ---------------------------------------------------------------------------------------------
// Writing

bool CSubsetFile::WriteSubset(CSubsetItem& item) {
    if (m_readOnly) {
        m_lastError = ERR_READ_ONLY;
        return false;
    }
    if (!m_directory) {
        m_lastError = ERR_NOT_FOUND;
        return false;
    }
    if (!m_stream && !CreateFile())
        return false;
    const WORD type = item.GetSubsetType();
    if (type == kDirectoryType)
        return WriteDirectory();
    // Types from the threshold on are sequential segments, whose entries count their header; a
    // plain subset recorded among them would be measured 18 bytes short.
    if (type == 0 || type >= m_directory->GetThreshold()) {
        m_lastError = ERR_NOT_FOUND;
        return false;
    }
    std::string body;
    if (!Serialize(item, type, body))
        return false;
    m_header.modified = static_cast<std::int32_t>(Now());
    const SDirectoryEntry old = m_directory->FindEntry(type);
    const bool ok = old.type != 0 && old.length == body.size() ? WriteInPlace(type, old.offset, body)
                                                               : WriteMoved(type, old, body);
    Flush();
    return ok;
}

bool CSubsetFile::Serialize(CSubsetItem& item, WORD type, std::string& body) {
    const std::size_t promised = item.GetSize();
    std::ostringstream os(std::ios::binary);
    const WORD written = item.Write(os);
    body = std::move(os).str();
    if (written == 0 || !os) {
        OnError(EIO);
        return false;
    }
    if (body.size() > kMaxFileEnd - kSegmentHeaderSize) {
        OnError(EFBIG);
        return false;
    }
    if (body.size() == promised)
        return true;
    // Written to the file, such a body would run into the next segment or leave a gap the
    // directory does not know of; nothing is written.
    m_lastError = ERR_SIZE;
    const CStr path = m_spec.GetPath();
    if (body.empty())
        PostUserMessage(CStr(FormatFromResource(kIdsNothingWritten) % path));
    else
        PostUserMessage(
            CStr(FormatFromResource(kIdsBodySizeMismatch) % path % type % body.size() % promised));
    return false;
}

bool CSubsetFile::WriteInPlace(WORD type, DWORD offset, const std::string& body) {
    errno = 0;
    if (WriteAt(offset, SegmentImage(type, static_cast<DWORD>(body.size()), body)) && FlushStream(false))
        return true;
    OnError(SystemError());
    return false;
}

bool CSubsetFile::WriteMoved(WORD type, const SDirectoryEntry& old, const std::string& body) {
    if (old.type == 0 && m_directory->IsFull()) {
        OnError(ERR_DIRECTORY_FULL);
        return false;
    }
    SSnapshot undo = TakeSnapshot();
    const std::uint64_t size = kSegmentHeaderSize + body.size();
    const DWORD offset = AllocateSpace(size);
    if (offset == 0) {
        Restore(undo);
        return false;
    }
    // A write segment that gave way for this space has its new place on the disk already; an undo
    // keeps that and only gives the space back.
    const bool segmentMoved = undo.persisted != m_persisted;
    if (segmentMoved)
        undo = TakeSnapshot();
    const auto fail = [&] {
        Restore(undo);
        if (segmentMoved)
            ReleaseSpace(offset, size);
        return false;
    };
    errno = 0;
    // A subset that replaces an older copy must be on the disk before the directory forgets that
    // copy; a new one has nothing to lose.
    const bool replaces = old.type != 0;
    if (!WriteAt(offset, SegmentImage(type, static_cast<DWORD>(body.size()), body)) ||
        !FlushStream(replaces)) {
        const int error = SystemError();
        fail();
        OnError(error);
        return false;
    }
    m_directory->SetEntry(type, offset, static_cast<DWORD>(body.size()));
    if (old.type != 0 && old.length != 0) {
        ReleaseSpace(old.offset, std::uint64_t{old.length} + kSegmentHeaderSize);
        m_pendingFreeMarks.push_back({old.offset, old.length});
    }
    RefreshSegmentBounds(type);
    if (!WriteDirectory())
        return fail();
    return true;
}

bool CSubsetFile::WriteDirectory() {
    if (!m_stream || !m_directory)
        return false;
    const std::size_t size = m_directory->GetSize();
    if (HasDirectoryOnDisk() && size == static_cast<std::size_t>(m_header.directoryLength)) {
        std::ostringstream os(std::ios::binary);
        if (m_directory->Write(os) == 0 || os.str().size() != size) {
            m_lastError = ERR_SIZE;
            return false;
        }
        return WriteDirectoryInPlace(std::move(os).str());
    }
    return MoveDirectory();
}

bool CSubsetFile::WriteDirectoryInPlace(const std::string& image) {
    errno = 0;
    // Space this directory frees may be written over next; the disk must know it is free first.
    if (!WriteAt(static_cast<std::uint64_t>(m_header.directoryOffset),
                 SegmentImage(kDirectoryType, static_cast<DWORD>(image.size()), image)) ||
        !FlushStream(m_freedSinceSync)) {
        OnError(SystemError());
        return false;
    }
    m_freedSinceSync = false;
    ++m_persisted;
    WritePendingFreeMarks();
    return true;
}

bool CSubsetFile::MoveDirectory() {
    const SSnapshot snapshot = TakeSnapshot();
    const bool hadPlace = HasDirectoryOnDisk();
    const std::uint64_t oldStart = DirectoryStart();
    const std::int32_t oldLength = m_header.directoryLength;
    // Room for the old place and for the gap a moving write segment leaves, so that the size
    // measured here is the size written.
    m_directory->GetFreeList().ReserveFor(2);
    const std::size_t size = m_directory->GetSize();
    ++m_directoryMoving;
    const DWORD offset = AllocateSpace(kSegmentHeaderSize + size);
    --m_directoryMoving;
    if (offset == 0) {
        Restore(snapshot);
        return false;
    }
    const std::uint64_t newEnd = std::uint64_t{offset} + kSegmentHeaderSize + size;
    if (hadPlace) {
        ReleaseSpace(oldStart, std::uint64_t(oldLength) + kSegmentHeaderSize, offset, newEnd);
        m_pendingFreeMarks.push_back({static_cast<DWORD>(oldStart), static_cast<DWORD>(oldLength)});
    }
    std::ostringstream os(std::ios::binary);
    if (m_directory->Write(os) == 0 || os.str().size() != size) {
        Restore(snapshot);
        m_lastError = ERR_SIZE;
        return false;
    }
    errno = 0;
    if (!WriteAt(offset, SegmentImage(kDirectoryType, static_cast<DWORD>(size), os.str())) ||
        !FlushStream(true)) {
        const int error = SystemError();
        Restore(snapshot);
        OnError(error);
        return false;
    }
    const CSubsetFileHeader previous = m_header;
    m_header.directoryOffset = static_cast<std::int32_t>(offset);
    m_header.directoryLength = static_cast<std::int32_t>(size);
    m_header.modified = static_cast<std::int32_t>(Now());
    if (!WriteHeader()) {
        m_header = previous;
        Restore(snapshot);
        return false;
    }
    m_freedSinceSync = false;
    ++m_persisted;
    WritePendingFreeMarks();
    return true;
}

bool CSubsetFile::WriteHeader() {
    std::ostringstream os(std::ios::binary);
    m_header.Write(os);
    errno = 0;
    if (WriteAt(0, os.str()) && FlushStream(true))
        return true;
    OnError(SystemError());
    return false;
}

void CSubsetFile::WritePendingFreeMarks() {
    const auto& blocks = m_directory->GetFreeList().GetBlocks();
    for (const SFreeMark& mark : m_pendingFreeMarks) {
        // Only a mark whose place is still free: it may have been handed out again meanwhile.
        const bool stillFree = std::any_of(blocks.begin(), blocks.end(), [&](const SFreeBlock& block) {
            return block.offset <= mark.offset &&
                   block.End() >= std::uint64_t{mark.offset} + kSegmentHeaderSize;
        });
        if (!stillFree)
            continue;
        std::ostringstream os(std::ios::binary);
        CSegmentHeader{kFreeType, mark.length}.Write(os);
        WriteAt(mark.offset, os.str());
    }
    m_pendingFreeMarks.clear();
    FlushStream(false);
}

DWORD CSubsetFile::AllocateSpace(std::uint64_t size) {
    if (size >= kMaxFileEnd) {
        OnError(EFBIG);
        return 0;
    }
    if (const DWORD offset = m_directory->GetFreeList().Allocate(static_cast<DWORD>(size)))
        return offset;
    return AllocateAtEnd(static_cast<DWORD>(size));
}

DWORD CSubsetFile::AllocateAtEnd(DWORD size) {
    if (!m_directory)
        return 0;
    if (CSeqFileSegment* segment = FindOpenWriteSegment())
        return MoveWriteSegment(*segment, size);
    const std::uint64_t end = GetUsedEnd();
    m_directory->TrimFreeList(end);
    if (end + size > kMaxFileEnd) {
        OnError(EFBIG);
        return 0;
    }
    return static_cast<DWORD>(end);
}

std::uint64_t CSubsetFile::GetUsedEnd() const {
    if (!m_directory)
        return kFileHeaderSize;
    return m_directory->GetUsedEnd(HasDirectoryOnDisk() ? DirectoryEnd() : kFileHeaderSize);
}

DWORD CSubsetFile::MoveWriteSegment(CSeqFileSegment& segment, DWORD size) {
    const WORD type = segment.GetSubsetType();
    const SDirectoryEntry entry = m_directory->FindEntry(type);
    std::uint64_t gap = (size & ~DWORD{0xFFFF}) + std::uint64_t{kSegmentGap};
    // Behind everything else as well, or appending to it would overwrite what lies there.
    CDirectory others;
    others.SetData(m_directory->GetData());
    others.SetThreshold(m_directory->GetThreshold());
    others.RemoveEntry(type);
    const std::uint64_t othersEnd =
        others.GetUsedEnd(HasDirectoryOnDisk() ? DirectoryEnd() : kFileHeaderSize);
    if (othersEnd > std::uint64_t{entry.offset} + gap)
        gap = ((othersEnd - entry.offset + 0xFFFF) & ~std::uint64_t{0xFFFF});
    const std::uint64_t newOffset = entry.offset + gap;
    if (newOffset + entry.length > kMaxFileEnd) {
        OnError(EFBIG);
        return 0;
    }
    errno = 0;
    if (!CopyBackward(entry.offset, newOffset, entry.length) || !FlushStream(true)) {
        OnError(SystemError());
        return 0;
    }
    m_directory->SetEntry(type, static_cast<DWORD>(newOffset), entry.length);
    RefreshSegmentBounds(type);
    const std::uint64_t rest = gap - size;
    ReleaseSpace(std::uint64_t{entry.offset} + size, rest);
    m_pendingFreeMarks.push_back(
        {static_cast<DWORD>(entry.offset + size), static_cast<DWORD>(rest - kSegmentHeaderSize)});
    // The old copy is about to be overwritten; the directory must point at the new one first. A
    // directory that is itself moving writes the header right after and carries the new place.
    if (m_directoryMoving == 0 && !WriteDirectory())
        return 0;
    return entry.offset;
}

bool CSubsetFile::CopyBackward(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
    // From the end down, so that an overlap of source and target never reads copied bytes.
    std::string chunk;
    std::uint64_t left = length;
    while (left > 0) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(left, kCopyChunk));
        left -= part;
        chunk.resize(part);
        if (!ReadAt(from + left, chunk.data(), part) || !WriteAt(to + left, chunk))
            return false;
    }
    return true;
}

void CSubsetFile::ReleaseSpace(std::uint64_t offset, std::uint64_t length) {
    ReleaseSpace(offset, length, DirectoryStart(), DirectoryEnd());
}

void CSubsetFile::ReleaseSpace(std::uint64_t offset, std::uint64_t length, std::uint64_t directoryStart,
                               std::uint64_t directoryEnd) {
    if (length == 0 || offset + length > kMaxFileEnd)
        return;
    m_directory->GetFreeList().Add(static_cast<DWORD>(offset), static_cast<DWORD>(length));
    m_freedSinceSync = true;
    // Merging swallows gaps of up to one segment header; an empty sequential segment is exactly
    // that big and must not vanish into free space.
    m_directory->DropBadFreeBlocks(std::numeric_limits<std::uint64_t>::max(), directoryStart, directoryEnd);
}

CSubsetFile::SSnapshot CSubsetFile::TakeSnapshot() const {
    return {m_directory->GetData(), m_header, m_persisted};
}

void CSubsetFile::Restore(const SSnapshot& snapshot) {
    m_pendingFreeMarks.clear();
    m_directory->SetData(snapshot.directory);
    m_header = snapshot.header;
    RefreshAllSegmentBounds();
}

// ---------------------------------------------------------------------------------------------
// Stream helpers

bool CSubsetFile::WriteAt(std::uint64_t offset, const std::string& bytes) {
    if (!m_stream)
        return false;
    m_stream->clear();
    if (!m_stream->seekp(static_cast<std::streamoff>(offset)))
        return false;
    m_stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(*m_stream);
}

bool CSubsetFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) {
    if (!m_stream)
        return false;
    m_stream->clear();
    if (!m_stream->seekg(static_cast<std::streamoff>(offset)))
        return false;
    m_stream->read(buffer, static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(m_stream->gcount()) == count;
}

bool CSubsetFile::FlushStream(bool durable) {
    if (!m_stream)
        return false;
    if (!m_stream->flush())
        return false;
    if (durable && m_lock.IsHeld() && !m_lock.Sync()) {
        errno = m_lock.GetError();
        return false;
    }
    return true;
}

std::uint64_t CSubsetFile::FileSize() {
    if (!m_stream)
        return 0;
    m_stream->clear();
    m_stream->seekg(0, std::ios::end);
    const auto end = m_stream->tellg();
    m_stream->clear();
    return end < 0 ? 0 : static_cast<std::uint64_t>(end);
}

bool CSubsetFile::HasDirectoryOnDisk() const {
    return m_header.directoryOffset >= 0 && m_header.directoryLength > 0;
}

std::uint64_t CSubsetFile::DirectoryStart() const {
    return HasDirectoryOnDisk() ? static_cast<std::uint64_t>(m_header.directoryOffset) : 0;
}

std::uint64_t CSubsetFile::DirectoryEnd() const {
    if (!HasDirectoryOnDisk())
        return 0;
    return static_cast<std::uint64_t>(m_header.directoryOffset) + kSegmentHeaderSize +
           static_cast<std::uint64_t>(m_header.directoryLength);
}

bool CSubsetFile::Flush() {
    if (!m_stream)
        return false;
    const bool flushed = static_cast<bool>(m_stream->flush());
    m_stream->clear();
    m_stream->seekg(0);
    m_stream->seekp(0);
    return flushed;
}

bool CSubsetFile::Reopen() {
    if (!m_stream)
        return false;
    m_stream->flush();
    m_stream.reset();
    // A read-only file stays read-only: opening it for writing could fail, or let this handle write
    // where another writer holds the lock.
    if (OpenStream(!m_readOnly))
        return true;
    return false;
}

// ---------------------------------------------------------------------------------------------
// Directory and attributes

void CSubsetFile::RemoveSubset(WORD type) {
    if (!m_directory)
        return;
    // A segment over freed space would read whatever is written there next.
    CloseSegments(type, CSeqFileSegment::REASON_NO_ENTRY);
    if (m_directory->FindEntry(type).type == 0)
        return;
    m_directory->RemoveEntry(type);
    m_freedSinceSync = true;
    m_directory->DropBadFreeBlocks(std::numeric_limits<std::uint64_t>::max(), DirectoryStart(),
                                   DirectoryEnd());
}

void CSubsetFile::RemoveSubsetsFrom100() {
    for (WORD type : GetSubsetTypes()) {
        if (type >= kAttributeType)
            RemoveSubset(type);
    }
}

std::set<WORD> CSubsetFile::GetSubsetTypes() const {
    return m_directory ? m_directory->GetTypes() : std::set<WORD>{};
}

const CStr& CSubsetFile::GetAttribute(WORD id) const {
    static const CStr empty;
    return m_attributes ? m_attributes->GetAttributeText(id) : empty;
}

void CSubsetFile::SetAttribute(WORD id, const CStr& text) {
    if (m_attributes)
        m_attributes->SetAttribute(id, text);
}

void CSubsetFile::SetNumericAttribute3(int value) {
    CStr text;
    text = std::to_string(value);
    SetAttribute(FATTR_STATUS, text);
}

bool CSubsetFile::HasAttribute(const CAppNameEntry& wanted) const {
    return m_attributes && m_attributes->HasValue(wanted);
}

bool CSubsetFile::MatchesAttributes(const CAppNameEntry& wanted) const {
    return m_attributes && m_attributes->Matches(wanted);
}

CFAttrGroup* CSubsetFile::GetAttributes() {
    return m_attributes ? &m_attributes->GetGroup() : nullptr;
}

bool CSubsetFile::Commit() {
    if (!m_stream || m_readOnly || !m_attributes)
        return false;
    const bool written = m_attributes->WriteTo(*this) != 0;
    FlushStream(true);
    Flush();
    UpdateCatalogue();
    return written;
}

void CSubsetFile::UpdateCatalogue() {
    if (m_catalogue && m_attributes)
        m_catalogue->UpdateAttributeCache(m_spec, m_attributes->GetGroup(), m_spec.GetLastWriteTime());
}

// ---------------------------------------------------------------------------------------------
// Users and sequential segments

bool CSubsetFile::SetUserStatus(CBaseMMI* user, int status) {
    return m_hub && m_hub->SetStatus(user, m_key, status);
}

bool CSubsetFile::UserHoldsKey(CBaseMMI* user) const {
    // A file used without a hub has nobody to coordinate with.
    return !m_hub || m_hub->IsRegistered(user, m_key);
}

WORD CSubsetFile::ReleaseUser() {
    const std::vector<CSeqFileSegment*> open = m_segments;
    for (CSeqFileSegment* segment : open) {
        if (m_hub && !m_hub->IsRegistered(segment->GetUser(), m_key))
            segment->Close(CSeqFileSegment::REASON_ACCESS);
    }
    if (m_users > 0)
        --m_users;
    return m_users;
}

void CSubsetFile::SetSequentialThreshold(WORD type) {
    if (m_directory)
        m_directory->SetThreshold(type);
}

void CSubsetFile::AttachSegment(CSeqFileSegment* segment) {
    m_segments.push_back(segment);
}

void CSubsetFile::DetachSegment(CSeqFileSegment* segment) {
    std::erase(m_segments, segment);
}

CSeqFileSegment* CSubsetFile::FindOpenWriteSegment() const {
    const auto found = std::find_if(m_segments.begin(), m_segments.end(),
                                    [](const CSeqFileSegment* segment) { return segment->IsWriting(); });
    return found == m_segments.end() ? nullptr : *found;
}

void CSubsetFile::RefreshSegmentBounds(WORD type) {
    const SDirectoryEntry& entry = m_directory->FindEntry(type);
    if (entry.type == 0 || entry.length < kSegmentHeaderSize) {
        CloseSegments(type, CSeqFileSegment::REASON_NO_ENTRY);
        return;
    }
    for (CSeqFileSegment* segment : m_segments) {
        if (segment->GetSubsetType() == type)
            segment->SetBounds(entry);
    }
}

void CSubsetFile::RefreshAllSegmentBounds() {
    std::set<WORD> types;
    for (const CSeqFileSegment* segment : m_segments)
        types.insert(segment->GetSubsetType());
    for (WORD type : types)
        RefreshSegmentBounds(type);
}

void CSubsetFile::CloseSegments(WORD type, WORD reason) {
    const std::vector<CSeqFileSegment*> open = m_segments;
    for (CSeqFileSegment* segment : open) {
        if (segment->GetSubsetType() == type)
            segment->Close(reason);
    }
}

std::shared_ptr<CReadSegment> CSubsetFile::OpenReadSegment(CBaseMMI* user, WORD type, bool checkAccess) {
    return std::make_shared<CReadSegment>(this, user, type, checkAccess);
}

std::shared_ptr<CWriteSegment> CSubsetFile::OpenWriteSegment(CBaseMMI* user, WORD base) {
    using R = CSeqFileSegment::EReason;
    if (m_readOnly || !m_directory)
        return std::make_shared<CWriteSegment>(0, R::REASON_NOT_WRITABLE);
    if (FindOpenWriteSegment())
        return std::make_shared<CWriteSegment>(0, R::REASON_SECOND_WRITER);
    if (!m_stream && !CreateFile())
        return std::make_shared<CWriteSegment>(0, R::REASON_NOT_WRITABLE);
    WORD type = 0;
    for (unsigned candidate = base + kFirstSequentialType; candidate <= kLastSequentialType; ++candidate) {
        if (m_directory->FindEntry(static_cast<WORD>(candidate)).type == 0) {
            type = static_cast<WORD>(candidate);
            break;
        }
    }
    if (type == 0 || m_directory->IsFull())
        return std::make_shared<CWriteSegment>(type, R::REASON_NO_TYPE);
    if (!CreateSequentialEntry(type))
        return std::make_shared<CWriteSegment>(type, R::REASON_STREAM);
    auto segment = std::make_shared<CWriteSegment>(this, user, type);
    segment->EnsureLast();
    return segment;
}

bool CSubsetFile::CreateSequentialEntry(WORD type) {
    if (!WriteDirectory())
        return false;
    const SSnapshot snapshot = TakeSnapshot();
    const std::uint64_t end = GetUsedEnd();
    m_directory->TrimFreeList(end);
    if (end + kSegmentHeaderSize > kMaxFileEnd) {
        OnError(EFBIG);
        return false;
    }
    std::ostringstream os(std::ios::binary);
    CSegmentHeader{type, 0}.Write(os);
    errno = 0;
    if (!WriteAt(end, os.str()) || !FlushStream(false)) {
        const int error = SystemError();
        Restore(snapshot);
        OnError(error);
        return false;
    }
    m_header.modified = static_cast<std::int32_t>(Now());
    m_directory->SetEntry(type, static_cast<DWORD>(end), kSegmentHeaderSize);
    if (WriteDirectory())
        return true;
    Restore(snapshot);
    return false;
}

bool CSubsetFile::UpdateSegmentLength(WORD type, std::uint64_t newEnd) {
    const SDirectoryEntry entry = m_directory->FindEntry(type);
    if (entry.type == 0 || newEnd < entry.offset || newEnd - entry.offset > kMaxFileEnd)
        return false;
    const SSnapshot snapshot = TakeSnapshot();
    m_directory->SetEntry(type, entry.offset, static_cast<DWORD>(newEnd - entry.offset));
    m_header.modified = static_cast<std::int32_t>(Now());
    // Free space the segment has grown into is free no longer.
    m_directory->DropBadFreeBlocks(std::numeric_limits<std::uint64_t>::max(), DirectoryStart(),
                                   DirectoryEnd());
    RefreshSegmentBounds(type);
    if (WriteDirectory())
        return true;
    Restore(snapshot);
    return false;
}

DWORD CSubsetFile::ReadSegmentBytes(std::uint64_t offset, void* buffer, DWORD count, bool& good) {
    good = false;
    if (!m_stream)
        return 0;
    m_stream->clear();
    if (!m_stream->seekg(static_cast<std::streamoff>(offset)))
        return 0;
    m_stream->read(static_cast<char*>(buffer), count);
    const auto got = static_cast<DWORD>(m_stream->gcount());
    good = static_cast<bool>(*m_stream);
    m_stream->clear();
    return got;
}

bool CSubsetFile::WriteSegmentBytes(std::uint64_t offset, const void* data, DWORD count) {
    if (m_readOnly || offset + count > kMaxFileEnd)
        return false;
    const std::string bytes(static_cast<const char*>(data), count);
    // Not pushed to the disk one by one: the bytes lie past everything else, so a loss can only
    // shorten the segment's own tail.
    return WriteAt(offset, bytes) && FlushStream(false);
}
