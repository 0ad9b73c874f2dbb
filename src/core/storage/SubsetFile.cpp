#include "core/storage/SubsetFile.h"

#include "core/data/ByteStream.h"
#include "core/runtime/UserMessage.h"
#include "core/storage/SeqFileSegment.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/FileSystem.h"
#include "platform/runtime/LetGoCloser.h"
#include "platform/runtime/RegularFile.h"

#include <algorithm>
#include <boost/format.hpp>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>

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
// How long an open waits for this program's own close of the same file, still running on its
// closing thread, to let the file's lock go: that close ends within moments of a share answering.
constexpr std::chrono::milliseconds kOwnCloseWait{2000};

// The file may not be written by this user or on this file system, or another writer holds it.
bool IsRefusal(int error) {
    return error == EAGAIN || error == EACCES || error == EPERM || error == EROFS;
}

int SystemError() {
    return errno != 0 ? errno : EIO;
}

// FNV-1a, 64 bits; continued from `hash` for bytes that follow others.
std::uint64_t Fnv1a(std::string_view bytes, std::uint64_t hash = 14695981039346656037ULL) {
    for (const char byte : bytes) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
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
    // Closing is no save: a document closed without one stays on the disk as it was.
    if (m_stream && !m_readOnly && m_valid)
        Rollback();
    CloseFile();
}

void CSubsetFile::CloseWithoutWaiting(std::unique_ptr<CSubsetFile> file) {
    if (!file)
        return;
    // A file of a local disk closes here, as every file did before: nothing there stops
    // answering, and an open right after finds it free.
    if (!file->MayWait()) {
        file.reset();
        return;
    }
    std::string path = file->m_spec.GetLocalPath();
    while (!file->m_segments.empty())
        file->m_segments.back()->Close(CSeqFileSegment::REASON_NORMAL);
    // Whoever held the file has let it go: nothing from the closing thread may reach them.
    file->m_hub = nullptr;
    file->m_catalogue = nullptr;
    file->m_closingAway = true;
    file->HoldErrorReports();
    if (file->OwesUndo()) {
        // Moved, not copied: a copy left here could be the last one, and its close would then be
        // this thread's, waiting for the share after all.
        std::shared_ptr<CSubsetFile> closing(std::move(file));
        NPlatform::LetGoClose([closing = std::move(closing)] { closing->FinishClosing(); }, std::move(path));
        return;
    }
    // Closing is no save, and nothing is left to undo: the rest of the handle goes here, its
    // descriptors (and with them the lock) on the closing thread.
    std::shared_ptr<std::iostream> stream(std::move(file->m_stream));
    auto lock = std::make_shared<NPlatform::CFileLock>(std::move(file->m_lock));
    file.reset();
    if (!stream && !lock->IsOpen())
        return;
    NPlatform::LetGoClose(
        [stream = std::move(stream), lock = std::move(lock)]() mutable {
            stream.reset();
            lock->Release();
        },
        std::move(path));
}

bool CSubsetFile::MayWait() const {
    return !m_hasStamp || NPlatform::CloseMayWait(m_stamp.device);
}

bool CSubsetFile::OwesUndo() const {
    if (!m_stream || m_readOnly || !m_valid || m_changedByOther)
        return false;
    return !m_undo.empty() || !m_written.empty() || m_rollbackPending;
}

void CSubsetFile::FinishClosing() {
    // One try, as the close on the holder's thread made it: it waits for as long as the disk is
    // silent, and lands once it answers.
    if (OwesUndo())
        RestoreCommittedBytes();
    CloseFile();
}

void CSubsetFile::OnError(int code) {
    m_lastError = code;
    if (m_errorReportHolds > 0)
        return;
    m_reportedError = code;
    PostFileErrorMessage(code, m_spec);
}

void CSubsetFile::ReleaseErrorReports() {
    if (m_errorReportHolds > 0)
        --m_errorReportHolds;
}

CHeldErrorReports::CHeldErrorReports(CSubsetFile* file) : m_file(file) {
    if (m_file)
        m_file->HoldErrorReports();
}

CHeldErrorReports::~CHeldErrorReports() {
    if (m_file)
        m_file->ReleaseErrorReports();
}

std::int64_t CSubsetFile::Now() const {
    return NPlatform::CurrentClock().Now();
}

// ---------------------------------------------------------------------------------------------
// Opening and closing

void CSubsetFile::OpenExisting(int mode) {
    m_readOnly = mode == 1 || mode == 3;
    // Not even the lock's open may touch a pipe or a device.
    std::error_code ec;
    NPlatform::EEntryKind kind = NPlatform::EEntryKind::Regular;
    std::int64_t lastWriteTime = 0;
    if (NPlatform::EntryKindAndWriteTime(m_spec.GetLocalPath(), kind, lastWriteTime, ec) &&
        kind != NPlatform::EEntryKind::Regular) {
        OnError(ERR_NOT_A_FILE);
        return;
    }
    if (!m_readOnly)
        WaitForOwnClose();
    if (!m_readOnly && !AcquireLock(false)) {
        // Another writer has it, or this user may not write it: the document can still be read.
        if (!IsRefusal(m_lock.GetError())) {
            OnError(m_lock.GetError());
            return;
        }
        m_readOnly = true;
    }
    if (const int error = OpenStream(!m_readOnly); error != 0) {
        m_lock.Release();
        OnError(error);
        return;
    }
    CSubsetFileHeader header;
    errno = 0;
    if (!header.Read(*m_stream) || !CheckSubsetHeader(header)) {
        // A header the system could not read now says nothing of the file: the user is told the
        // system's reason, not that the file is no document.
        const bool readFailed = m_stream->bad();
        const int error = readFailed ? SystemError() : ERR_INVALID;
        CloseFile();
        if (readFailed)
            OnError(error);
        else
            m_lastError = error;
        return;
    }
    m_header = header;
    m_directory = std::make_unique<CDirectory>(*this, header.IsLegacyVersion());
    m_valid = m_directory->GetResult() != 0 && ValidateDirectory();
    if (!m_valid) {
        const bool directoryReadFailed = m_directory->GetResult() == 0 && m_lastError != ERR_INVALID;
        m_directory.reset();
        CloseFile();
        // As with the header: a directory the system could not read now is no damage.
        if (directoryReadFailed)
            OnError(m_lastError);
        return;
    }
    m_attributes = std::make_unique<CFAttrSubset>(this);
    m_committedAttributes = m_attributes->GetGroup();
    NoteCommitted();
}

void CSubsetFile::StartNewFile() {
    m_header.directoryOffset = -1;
    m_header.directoryLength = 0;
    m_directory = std::make_unique<CDirectory>();
    m_directory->Clear();
    m_attributes = std::make_unique<CFAttrSubset>();
    m_valid = true;
}

// A file this program let go a moment ago (a window closed, an open that failed) may still be held
// by its closing thread, whose descriptors and lock close once the share answers: the open waits a
// little for that close first rather than take the file read-only from this program itself.
void CSubsetFile::WaitForOwnClose() const {
    NPlatform::WaitForLetGoClose(m_spec.GetLocalPath(), kOwnCloseWait);
}

bool CSubsetFile::AcquireLock(bool create) {
    if (!m_lock.Acquire(m_spec.GetLocalPath(), create))
        return false;
    if (!m_lock.IsLocked())
        NoteUnlockedFolder();
    return true;
}

void CSubsetFile::NoteUnlockedFolder() {
    // Said once per folder: every file there behaves alike, and the log is not to fill with it.
    static std::set<std::string> told;
    const std::string folder = std::filesystem::path(m_spec.GetLocalPath()).parent_path().string();
    if (!told.insert(folder).second)
        return;
    CStr text;
    text = "Files in " + folder + " are written without a lock (" + std::strerror(m_lock.GetError()) +
           "): the file system cannot lock them.";
    PostLogMessage(text);
}

int CSubsetFile::OpenStream(bool forWriting) {
    int error = 0;
    m_stream = NPlatform::OpenRegularFile(m_spec.GetLocalPath(), forWriting, error);
    if (m_stream)
        return 0;
    return error == NPlatform::kNotRegularFile ? ERR_NOT_A_FILE : error;
}

void CSubsetFile::CloseFile() {
    m_stream.reset();
    m_lock.Release();
}

bool CSubsetFile::ValidateDirectory() {
    std::uint64_t fileSize = 0;
    // A size the system cannot tell now says nothing of the entries: the file is not opened now,
    // and no entry is taken for damaged.
    if (!FileSize(fileSize)) {
        OnError(SystemError());
        return false;
    }
    // A damaged entry costs that entry, not the file: the rest opens read-only, so that the data can
    // still be read and saved elsewhere, and nothing here writes over what the bad entry covers.
    if (m_directory->DropBadEntries(fileSize, DirectoryStart(), DirectoryEnd()) > 0) {
        m_readOnly = true;
        m_damaged = true;
        m_lock.Release();
        OnError(ERR_INVALID);
    }
    m_directory->DropBadFreeBlocks(fileSize, DirectoryStart(), DirectoryEnd());
    m_directory->GetFreeList().Normalize();
    // Merging again may have joined blocks across an empty sequential segment.
    m_directory->KeepOffLive(m_directory->GetFreeList(), DirectoryStart(), DirectoryEnd());
    m_committedEnd = std::max<std::uint64_t>(DirectoryEnd(), m_directory->GetUsedEnd(kFileHeaderSize));
    return true;
}

bool CSubsetFile::CreateFile() {
    const std::string path = m_spec.GetLocalPath();
    if (path.empty()) {
        OnError(ENOENT);
        return false;
    }
    // A file that has appeared meanwhile and that another writer holds is not replaced.
    std::error_code ec;
    if (NPlatform::PathExists(path, ec)) {
        NPlatform::CFileLock holder;
        if (!holder.Acquire(path, false)) {
            OnError(holder.GetError() == EAGAIN ? EACCES : holder.GetError());
            return false;
        }
    }
    // The first image (header and empty directory) is put in place whole, under a temporary name
    // first: a save stopped at any point leaves no file or one that opens.
    CSubsetFileHeader header = m_header;
    header.created = static_cast<std::int32_t>(Now());
    header.modified = header.created;
    std::ostringstream directory(std::ios::binary);
    if (m_directory->Write(directory) == 0) {
        OnError(EIO);
        return false;
    }
    const std::string body = std::move(directory).str();
    header.directoryOffset = static_cast<std::int32_t>(kFileHeaderSize);
    header.directoryLength = static_cast<std::int32_t>(body.size());
    std::ostringstream image(std::ios::binary);
    header.Write(image);
    const std::string bytes =
        std::move(image).str() + SegmentImage(kDirectoryType, static_cast<DWORD>(body.size()), body);
    if (m_ioHook && !m_ioHook({SSubsetFileIo::REPLACE, 0, &bytes})) {
        OnError(EIO);
        return false;
    }
    errno = 0;
    if (!NPlatform::WriteFileAtomic(path, bytes)) {
        OnError(SystemError());
        return false;
    }
    if (!AcquireLock(false)) {
        OnError(m_lock.GetError() == EAGAIN ? EACCES : m_lock.GetError());
        return false;
    }
    if (const int error = OpenStream(true); error != 0) {
        CloseFile();
        OnError(error);
        return false;
    }
    m_header = header;
    m_dirty = false;
    m_committedEnd = DirectoryEnd();
    NoteCommitted();
    return ResetStream();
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
    ResetStream();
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
    const int error = MayRead(static_cast<std::uint64_t>(offset), static_cast<std::uint64_t>(length))
                          ? ReadSubsetSegment(*m_stream, type, offset, static_cast<DWORD>(length), item)
                          : SystemError();
    if (error != 0 && type == kDirectoryType) {
        // A directory whose bytes do not read as one fails the open like a damaged header; one the
        // system could not read now fails it with the system's reason, which says nothing of the file.
        m_lastError = IsDamageError(error) ? ERR_INVALID : error;
        return m_lastError;
    }
    if (error == 0) {
        m_unreadable.erase(type);
        m_readFailed.erase(type);
        m_readErrors.erase(type);
        return 0;
    }
    // Only bytes that say so make a part damaged; a read the system failed is read again when the
    // part is next needed.
    if (IsDamageError(error)) {
        m_unreadable.insert(type);
        m_readFailed.erase(type);
    } else {
        m_readFailed.insert(type);
        m_unreadable.erase(type);
    }
    m_readErrors[type] = error;
    if (m_readReportHolds > 0)
        m_lastError = error;
    else
        OnError(error);
    return error;
}

int CSubsetFile::GetReadError(WORD type) const {
    const auto found = m_readErrors.find(type);
    return found == m_readErrors.end() ? 0 : found->second;
}

void CSubsetFile::ReleaseReadReports() {
    if (m_readReportHolds > 0)
        --m_readReportHolds;
}

CHeldReadReports::CHeldReadReports(CSubsetFile* file) : m_file(file) {
    if (m_file)
        m_file->HoldReadReports();
}

CHeldReadReports::~CHeldReadReports() {
    if (m_file)
        m_file->ReleaseReadReports();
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
//
// The 32-byte header is the commit record. A write puts the subset's new body in space that neither
// the directory on the disk nor the one in memory points at; the old body stays where it was, still
// part of the document the disk describes. Commit writes the new directory to such space as well,
// pushes everything to the disk and only then points the header at it. Space given up by a save is
// entered in the free list only then, so that the save itself never writes over the document it
// replaces: a crash at any point leaves the old document or the new one, whole.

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
        return CommitDirectory();
    // Types from the threshold on are sequential segments, whose entries count their header; a
    // plain subset recorded among them would be measured 18 bytes short.
    if (type == 0 || type >= m_directory->GetThreshold()) {
        m_lastError = ERR_NOT_FOUND;
        return false;
    }
    std::string body;
    if (!Serialize(item, type, body)) {
        NoteFailedWrite(type);
        return false;
    }
    const SDirectoryEntry old = m_directory->FindEntry(type);
    const bool ok = WriteToFreshSpace(type, old, body);
    ResetStream();
    if (!ok)
        NoteFailedWrite(type);
    else
        m_failedTypes.erase(type);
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

bool CSubsetFile::WriteToFreshSpace(WORD type, const SDirectoryEntry& old, const std::string& body) {
    if (old.type == 0 && m_directory->IsFull()) {
        OnError(ERR_DIRECTORY_FULL);
        return false;
    }
    const CFreeList undo = m_directory->GetFreeList();
    const std::uint64_t size = kSegmentHeaderSize + body.size();
    const DWORD offset = AllocateSpace(size);
    if (offset == 0) {
        RestoreFreeList(undo);
        return false;
    }
    errno = 0;
    if (!WriteAt(offset, SegmentImage(type, static_cast<DWORD>(body.size()), body))) {
        const int error = SystemError();
        // Nothing on the disk points at the space; it may be handed out again.
        RestoreFreeList(undo);
        OnError(error);
        return false;
    }
    m_header.modified = static_cast<std::int32_t>(Now());
    m_directory->SetEntry(type, offset, static_cast<DWORD>(body.size()));
    if (old.type != 0)
        Release(old.offset, std::uint64_t{old.length} + kSegmentHeaderSize, old.length);
    m_dirty = true;
    RefreshSegmentBounds(type);
    return true;
}

void CSubsetFile::Release(std::uint64_t offset, std::uint64_t length, DWORD markLength) {
    if (length == 0 || offset + length > kMaxFileEnd)
        return;
    m_released.push_back({static_cast<DWORD>(offset), static_cast<DWORD>(length)});
    // Space written in this save and given up again may lie behind everything else: the end must
    // not be handed out over it while the next directory is to list it as free.
    m_releasedEnd = std::max(m_releasedEnd, offset + length);
    m_pendingFreeMarks.push_back({static_cast<DWORD>(offset), markLength});
}

void CSubsetFile::RestoreFreeList(const CFreeList& list) {
    // A write segment that gave way keeps its new place; the list must not hand that out.
    m_directory->GetFreeList() = list;
    m_directory->DropBadFreeBlocks(std::numeric_limits<std::uint64_t>::max(), DirectoryStart(),
                                   DirectoryEnd());
}

void CSubsetFile::GiveBack(std::uint64_t offset, std::uint64_t length) {
    if (length == 0 || offset + length > kMaxFileEnd)
        return;
    CFreeList& list = m_directory->GetFreeList();
    list.Add(static_cast<DWORD>(offset), static_cast<DWORD>(length));
    // Merging may reach across what this document or the one on the disk still uses.
    m_directory->KeepOffLive(list, DirectoryStart(), DirectoryEnd());
    std::vector<std::pair<std::uint64_t, std::uint64_t>> released;
    for (const SFreeBlock& block : m_released)
        released.emplace_back(block.offset, block.End());
    list.Exclude(std::move(released));
}

CFreeList CSubsetFile::FreeListAfterCommit(const CFreeList& base, std::uint64_t roomStart,
                                           std::uint64_t roomEnd) const {
    CFreeList list = base;
    for (const SFreeBlock& block : m_released)
        list.Add(block.offset, block.length);
    if (HasDirectoryOnDisk())
        list.Add(static_cast<DWORD>(DirectoryStart()), static_cast<DWORD>(DirectoryEnd() - DirectoryStart()));
    // The blocks given up may lie on both sides of a segment of the new document.
    m_directory->KeepOffLive(list, roomStart, roomEnd);
    list.Compact();
    return list;
}

std::size_t CSubsetFile::DirectorySize(WORD capacity) const {
    CDirectoryData measured = m_directory->GetData();
    measured.freeList.RaiseCapacity(capacity);
    return 1 + measured.GetBodySize();
}

DWORD CSubsetFile::TakeDirectoryRoom(WORD& capacity, std::size_t& size) {
    // The directory's size follows its free list's capacity, and taking the room can change how
    // many blocks the list will hold: a block used up whole may have joined two blocks that this
    // save gives up. So the list is measured again once the room is taken; when it outgrew the room,
    // the room goes back and room for the longer list is taken. One step of capacity is room for
    // far more blocks than one taking can add.
    capacity = FreeListAfterCommit(m_directory->GetFreeList(), 0, 0).GetCapacity();
    for (int attempt = 0; attempt < 3; ++attempt) {
        size = DirectorySize(capacity);
        const DWORD offset = AllocateSpace(kSegmentHeaderSize + size);
        if (offset == 0)
            return 0;
        const std::uint64_t end = std::uint64_t{offset} + kSegmentHeaderSize + size;
        const WORD needed = FreeListAfterCommit(m_directory->GetFreeList(), offset, end).GetCapacity();
        if (needed <= capacity)
            return offset;
        GiveBack(offset, kSegmentHeaderSize + size);
        capacity = needed;
    }
    m_lastError = ERR_SIZE;
    return 0;
}

bool CSubsetFile::CommitDirectory() {
    if (!m_stream || !m_directory || m_readOnly)
        return false;
    if (!m_failedTypes.empty()) {
        // The save lost a part: what it wrote besides is no document until that part is written
        // again. Its error was told already.
        m_lastError = m_failedWriteError;
        return false;
    }
    // Nothing of a save whose undo is still to land may count as the document on the disk.
    errno = 0;
    if (m_rollbackPending && !RestoreCommittedBytes()) {
        OnError(SystemError());
        return false;
    }
    if (!m_dirty && HasDirectoryOnDisk())
        return true;
    const CFreeList undo = m_directory->GetFreeList();
    const auto fail = [&](int error) {
        RestoreFreeList(undo);
        if (error != 0)
            OnError(error);
        return false;
    };
    WORD capacity = 0;
    std::size_t size = 0;
    const DWORD offset = TakeDirectoryRoom(capacity, size);
    if (offset == 0)
        return fail(0);
    const std::uint64_t roomEnd = std::uint64_t{offset} + kSegmentHeaderSize + size;
    CDirectoryData next = m_directory->GetData();
    next.freeList = FreeListAfterCommit(next.freeList, offset, roomEnd);
    next.freeList.RaiseCapacity(capacity);
    // The space behind the new document is cut off once the commit has landed: the directory that
    // lands must not list it as free, or it would name space past the end of the file.
    if (const std::uint64_t end = EndAfterCommit(roomEnd))
        next.freeList.Exclude({{end, std::numeric_limits<std::uint64_t>::max()}});
    CDirectory image;
    image.SetData(next);
    std::ostringstream os(std::ios::binary);
    if (image.Write(os) == 0 || os.str().size() != size) {
        m_lastError = ERR_SIZE;
        return fail(0);
    }
    errno = 0;
    // Every body of the save and the new directory reach the disk before the header names them.
    if (!WriteAt(offset, SegmentImage(kDirectoryType, static_cast<DWORD>(size), os.str())) || !Sync())
        return fail(SystemError());
    CSubsetFileHeader header = m_header;
    header.directoryOffset = static_cast<std::int32_t>(offset);
    header.directoryLength = static_cast<std::int32_t>(size);
    header.modified = static_cast<std::int32_t>(Now());
    std::ostringstream headerImage(std::ios::binary);
    header.Write(headerImage);
    errno = 0;
    if ((!WriteAt(0, headerImage.str()) || !Sync()) && !HeaderHeldAfterFailure(headerImage.str())) {
        const int error = SystemError();
        // The disk may hold either header now; neither directory may be written over.
        m_unsureEnd = std::max<std::uint64_t>(m_unsureEnd, roomEnd);
        RestoreFreeList(undo);
        m_directory->GetFreeList().DropIf(
            [&](const SFreeBlock& block) { return block.offset < roomEnd && offset < block.End(); });
        OnError(error);
        return false;
    }
    m_header = header;
    m_directory->SetData(next);
    m_released.clear();
    m_releasedEnd = 0;
    // The disk names this directory now, not one whose header write failed before.
    m_unsureEnd = 0;
    m_dirty = false;
    m_committedEnd = std::max<std::uint64_t>(DirectoryEnd(), m_directory->GetUsedEnd(kFileHeaderSize));
    WritePendingFreeMarks();
    CutFreeTail();
    NoteCommitted();
    ++m_epoch;
    // A failure of an earlier try is over once the document is on the disk.
    m_lastError = 0;
    m_reportedError = 0;
    assert(!m_directory->FreeListOverlapsLive(DirectoryStart(), DirectoryEnd()));
    return true;
}

bool CSubsetFile::HeaderHeldAfterFailure(const std::string& header) {
    const int error = SystemError();
    const std::string* old = CommittedHeaderBytes();
    // No write reached the header: the file holds the old document.
    if (!old || old->size() != header.size()) {
        errno = error;
        return false;
    }
    // The old header goes back first, as the save's undo would put it: where it lands and is synced,
    // the file holds the old document for certain, and the save failed.
    if (PutBytes(0, *old) && Sync()) {
        errno = error;
        return false;
    }
    // The disk refused the old header as well. A header whose sync failed may lie in the system's
    // cache and not on the platter, but what the read answers is what every reader of the file gets
    // now: the document the file holds for its user, who is told that one. A read that fails tells
    // nothing, and the save stays failed, its undo kept for the next try.
    std::string now(header.size(), '\0');
    const bool read = ReadAt(0, now.data(), now.size());
    m_stream->clear();
    if (!read || now != header) {
        errno = error;
        return false;
    }
    CStr text;
    text = "The disk reported an error while the header of " + m_spec.GetLocalPath() + " was written (" +
           FileErrorText(error).GetNarrow() +
           "), and the old header could not be put back: the file holds the saved document.";
    PostLogMessage(text);
    return true;
}

const std::string* CSubsetFile::CommittedHeaderBytes() const {
    // The first write over the header since the last commit kept the bytes the file had then.
    const auto found =
        std::find_if(m_undo.begin(), m_undo.end(), [](const SUndo& undo) { return undo.offset == 0; });
    return found == m_undo.end() ? nullptr : &found->bytes;
}

bool CSubsetFile::CommitWhereSmaller() {
    // Only right after a landed commit, with nothing of another save or a holder's segment about.
    if (!m_stream || m_readOnly || !m_directory || !m_attributes || m_dirty || !m_failedTypes.empty() ||
        m_rollbackPending || m_changedByOther || !m_segments.empty() || !m_lock.IsOpen() ||
        HasUncommittedAttributes())
        return true;
    // A size the system cannot tell now leaves the room where it is, and the caller says so.
    std::uint64_t size = 0;
    if (!FileSize(size)) {
        OnError(SystemError());
        return false;
    }
    const int lastError = m_lastError;
    // The parts moved first take the lowest free places, and what they leave may hold no room the
    // directory fits; the directory placed first may leave a part where it is. The order that ends
    // the file sooner is the one committed.
    std::optional<bool> directoryFirst;
    std::uint64_t shortest = size;
    for (const bool first : {false, true}) {
        const std::uint64_t end = PlannedEnd(first);
        ForgetPlan();
        if (end != 0 && end < shortest) {
            shortest = end;
            directoryFirst = first;
        }
    }
    m_lastError = lastError;
    if (!directoryFirst)
        return true;
    // The commit takes the directory's room in the same way once the moved parts are written.
    const std::vector<SMove> moves = PlanCompaction(*directoryFirst);
    for (const SMove& move : moves) {
        std::string image(move.length, '\0');
        errno = 0;
        if (!ReadAt(move.from, image.data(), image.size()) || !WriteAt(move.to, image)) {
            OnError(SystemError());
            return false;
        }
    }
    return CommitDirectory();
}

std::vector<CSubsetFile::SMove> CSubsetFile::PlanCompaction(bool directoryFirst) {
    // The directory itself may be all that lies at the end.
    m_dirty = true;
    if (!directoryFirst)
        return PlanMovesDown();
    WORD capacity = 0;
    std::size_t size = 0;
    const DWORD room = TakeDirectoryRoom(capacity, size);
    std::vector<SMove> moves = PlanMovesDown();
    // Kept free for the directory, which takes the lowest room it fits again at the commit.
    if (room != 0)
        GiveBack(room, kSegmentHeaderSize + size);
    return moves;
}

std::uint64_t CSubsetFile::PlannedEnd(bool directoryFirst) {
    PlanCompaction(directoryFirst);
    WORD capacity = 0;
    std::size_t size = 0;
    const DWORD room = TakeDirectoryRoom(capacity, size);
    return room == 0 ? 0 : EndAfterCommit(std::uint64_t{room} + kSegmentHeaderSize + size);
}

std::vector<CSubsetFile::SMove> CSubsetFile::PlanMovesDown() {
    std::vector<SDirectoryEntry> entries = m_directory->GetEntries();
    std::sort(entries.begin(), entries.end(),
              [](const SDirectoryEntry& a, const SDirectoryEntry& b) { return a.offset > b.offset; });
    std::vector<SMove> moves;
    // From the end of the file down: a part that finds no free place below it keeps the file as
    // long as it is, and those before it need not move.
    for (const SDirectoryEntry& entry : entries) {
        if (entry.type == 0 || entry.type == kDirectoryType)
            continue;
        const std::uint64_t length = m_directory->GetEntryEnd(entry) - entry.offset;
        const CFreeList before = m_directory->GetFreeList();
        const DWORD to =
            length < kMaxFileEnd ? m_directory->GetFreeList().Allocate(static_cast<DWORD>(length)) : 0;
        if (to == 0 || to >= entry.offset) {
            m_directory->GetFreeList() = before;
            break;
        }
        m_directory->SetEntry(entry.type, to, entry.length);
        Release(entry.offset, length, static_cast<DWORD>(length - kSegmentHeaderSize));
        moves.push_back({entry.offset, to, static_cast<std::size_t>(length)});
    }
    return moves;
}

void CSubsetFile::ForgetPlan() {
    m_directory->SetData(m_committedDirectory);
    m_released.clear();
    m_releasedEnd = 0;
    m_pendingFreeMarks.clear();
    m_dirty = false;
}

void CSubsetFile::WritePendingFreeMarks() {
    const auto& blocks = m_directory->GetFreeList().GetBlocks();
    for (const SFreeMark& mark : m_pendingFreeMarks) {
        // Only a mark whose place is still free; the marks are for people reading the file.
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
}

std::uint64_t CSubsetFile::EndAfterCommit(std::uint64_t directoryEnd) const {
    if (FindOpenWriteSegment())
        return 0;
    return std::max(directoryEnd, m_directory->GetUsedEnd(kFileHeaderSize));
}

void CSubsetFile::CutFreeTail() {
    // Only behind a header that is on the disk: until then the old document may lie in the tail. A
    // crash before the cut leaves a longer file whose tail nothing names; a cut that fails, the same.
    const std::uint64_t end = EndAfterCommit(DirectoryEnd());
    std::uint64_t size = 0;
    if (end == 0 || !FileSize(size) || size <= end || !m_lock.IsOpen())
        return;
    if (m_ioHook && !m_ioHook({SSubsetFileIo::TRUNCATE, end, nullptr}))
        return;
    if (m_stream->flush())
        m_lock.Truncate(end);
    m_stream->clear();
    NoteStamp();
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
    // Behind what the directory in memory uses and behind what the document on the disk uses.
    const std::uint64_t floor = std::max(
        {std::uint64_t{kFileHeaderSize}, DirectoryEnd(), m_committedEnd, m_unsureEnd, m_releasedEnd});
    return m_directory->GetUsedEnd(floor);
}

DWORD CSubsetFile::MoveWriteSegment(CSeqFileSegment& segment, DWORD size) {
    const WORD type = segment.GetSubsetType();
    const SDirectoryEntry entry = m_directory->FindEntry(type);
    // The requested space goes behind everything, and the segment's copy goes behind that with room
    // to spare, so that it moves seldom. Its old place stays as it is until a commit lets go of it.
    const std::uint64_t start = GetUsedEnd();
    const std::uint64_t gap = (size & ~DWORD{0xFFFF}) + std::uint64_t{kSegmentGap};
    const std::uint64_t newOffset = start + gap;
    if (newOffset + entry.length > kMaxFileEnd) {
        OnError(EFBIG);
        return 0;
    }
    errno = 0;
    if (!CopyForward(entry.offset, newOffset, entry.length)) {
        OnError(SystemError());
        return 0;
    }
    m_directory->TrimFreeList(start);
    m_directory->SetEntry(type, static_cast<DWORD>(newOffset), entry.length);
    Release(entry.offset, entry.length, 0);
    m_dirty = true;
    RefreshSegmentBounds(type);
    // The rest of the gap lies behind everything any directory knows: free at once.
    if (gap - size > kSegmentHeaderSize)
        GiveBack(start + size, gap - size);
    return static_cast<DWORD>(start);
}

bool CSubsetFile::CopyForward(std::uint64_t from, std::uint64_t to, std::uint64_t length) {
    std::string chunk;
    for (std::uint64_t done = 0; done < length;) {
        const std::size_t part = static_cast<std::size_t>(std::min<std::uint64_t>(length - done, kCopyChunk));
        chunk.resize(part);
        if (!ReadAt(from + done, chunk.data(), part) || !WriteAt(to + done, chunk))
            return false;
        done += part;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Stream helpers

bool CSubsetFile::WriteAt(std::uint64_t offset, const std::string& bytes) {
    if (!m_stream)
        return false;
    // The file is no longer the one this save's writes were planned on.
    if (m_changedByOther) {
        errno = ESTALE;
        return false;
    }
    // Until a rollback's bytes are all back, the disk may name what this write would go over.
    if (!m_restoring && m_rollbackPending && !RestoreCommittedBytes())
        return false;
    // Nothing is written over bytes of the document on the disk that could not be kept first: the
    // save fails before its write, and the file stays as it was.
    const std::size_t kept = m_undo.size();
    if (!m_restoring && !KeepForUndo(offset, bytes.size())) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    const bool written = PutBytes(offset, bytes);
    if (!m_restoring) {
        const int error = errno;
        NoteWritten(offset, bytes, m_undo.size() > kept ? &m_undo.back().bytes : nullptr, written);
        errno = error;
    }
    return written;
}

bool CSubsetFile::PutBytes(std::uint64_t offset, const std::string& bytes) {
    if (m_ioHook && !m_ioHook({SSubsetFileIo::WRITE, offset, &bytes})) {
        errno = EIO;
        return false;
    }
    m_stream->clear();
    if (!m_stream->seekp(static_cast<std::streamoff>(offset))) {
        NoteStamp();
        return false;
    }
    m_stream->write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Handed to the system at once: a write never waits in this process for a later one.
    const bool written = static_cast<bool>(m_stream->flush());
    NoteStamp();
    return written;
}

void CSubsetFile::NoteWritten(std::uint64_t offset, const std::string& bytes, const std::string* old,
                              bool landed) {
    if (bytes.empty())
        return;
    const std::uint64_t end = offset + bytes.size();
    SWritten written{offset, bytes.size(), old ? old->size() : 0, landed, landed ? Fnv1a(bytes) : 0, {}};
    if (old)
        written.oldHashes.push_back(Fnv1a(*old));
    // A place written again may hold what any write there went over; one written over in part no
    // longer holds what its write left, and the later write speaks for it.
    std::erase_if(m_written, [&](const SWritten& earlier) {
        if (earlier.offset >= end || offset >= earlier.offset + earlier.length)
            return false;
        if (earlier.offset == offset && earlier.length == written.length)
            written.oldHashes.insert(written.oldHashes.end(), earlier.oldHashes.begin(),
                                     earlier.oldHashes.end());
        return true;
    });
    // A segment written piece by piece behind the committed file is one place.
    if (!m_written.empty() && landed && !old) {
        SWritten& last = m_written.back();
        if (last.landed && last.keptLength == 0 && last.offset + last.length == offset) {
            last.newHash = Fnv1a(bytes, last.newHash);
            last.length += bytes.size();
            return;
        }
    }
    m_written.push_back(std::move(written));
}

CSubsetFile::EFileState CSubsetFile::HoldsWhatWasLeft() {
    std::uint64_t size = 0;
    if (!FileSize(size))
        return EFileState::Unknown;
    std::string now;
    for (const SWritten& written : m_written) {
        const std::uint64_t there =
            written.offset >= size ? 0 : std::min(written.length, size - written.offset);
        if (there < written.keptLength || (written.landed && there < written.length))
            return EFileState::Changed;
        now.resize(static_cast<std::size_t>(there));
        if (there > 0 && !ReadAt(written.offset, now.data(), now.size()))
            return EFileState::Unknown;
        if (written.landed && there == written.length && Fnv1a(now) == written.newHash)
            continue;
        const std::uint64_t keptHash =
            Fnv1a(std::string_view(now).substr(0, static_cast<std::size_t>(written.keptLength)));
        if (written.keptLength > 0 && std::find(written.oldHashes.begin(), written.oldHashes.end(),
                                                keptHash) != written.oldHashes.end())
            continue;
        // A write that did not land behind the committed file left nothing known there; the undo
        // cuts it off.
        if (!written.landed && written.keptLength == 0)
            continue;
        return EFileState::Changed;
    }
    return EFileState::AsLeft;
}

void CSubsetFile::NoteStamp() {
    if (m_stream && NPlatform::StampOfOpenFile(*m_stream, m_stamp))
        m_hasStamp = true;
}

CSubsetFile::EFileState CSubsetFile::FileState() {
    if (!m_hasStamp)
        return EFileState::AsLeft;
    NPlatform::SFileStamp now;
    if (!m_stream || !NPlatform::StampOfOpenFile(*m_stream, now))
        return EFileState::Unknown;
    if (now.device != m_stamp.device || now.inode != m_stamp.inode || now.size != m_stamp.size)
        return EFileState::Changed;
    // Times alone do not tell: another writer may keep the modification time, and a share with
    // whole-second times gives a rewrite within the same second the same times. What this handle
    // wrote is read back.
    if (!m_written.empty())
        return HoldsWhatWasLeft();
    return now == m_stamp ? EFileState::AsLeft : EFileState::Changed;
}

bool CSubsetFile::KeepForUndo(std::uint64_t offset, std::size_t count) {
    if (offset >= m_committedSize || count == 0)
        return true;
    const std::size_t kept =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, m_committedSize - offset));
    std::string old(kept, '\0');
    errno = 0;
    if (!ReadAt(offset, old.data(), kept))
        return false;
    m_undo.push_back({offset, std::move(old)});
    return true;
}

bool CSubsetFile::RestoreCommittedBytes() {
    if (!m_stream)
        return true;
    // Nothing was written since the last commit: the disk is not asked anything, so that a close
    // never waits for a share that went silent.
    if (m_undo.empty() && m_written.empty() && !m_rollbackPending) {
        m_unsureEnd = 0;
        return true;
    }
    std::uint64_t size = 0;
    if (!FileSize(size)) {
        // The disk does not answer: whatever is to undo waits for it.
        m_rollbackPending = true;
        return false;
    }
    if (m_undo.empty() && size <= m_committedSize) {
        m_rollbackPending = false;
        m_unsureEnd = 0;
        return true;
    }
    // The bytes kept belong to the file as this handle left it. Another program may have written
    // it since, or put another file under its name: nothing of the old one goes there.
    switch (FileState()) {
    case EFileState::AsLeft:
        break;
    case EFileState::Changed:
        if (m_closingAway) {
            // The file has no window to tell any more, and the log is not written from the
            // closing thread: the undo just goes.
            m_undo.clear();
            m_written.clear();
            m_rollbackPending = false;
            return false;
        }
        DropUndoForChangedFile();
        return false;
    case EFileState::Unknown:
        // The disk does not answer: the undo waits for it.
        m_rollbackPending = true;
        return false;
    }
    const bool restored = PutBackCommittedBytes();
    // Bytes that did not all land are kept and put back again before anything else is written, and
    // at the latest at the close: the disk may still name what the undone save wrote, so the file is
    // not cut under it either.
    m_rollbackPending = !restored;
    if (!restored)
        return false;
    m_undo.clear();
    m_written.clear();
    // With the old bytes back the disk names the old directory and nothing else.
    m_unsureEnd = 0;
    return true;
}

void CSubsetFile::DropUndoForChangedFile() {
    m_undo.clear();
    m_written.clear();
    m_rollbackPending = false;
    m_unsureEnd = 0;
    m_changedByOther = true;
    CStr text;
    text = "The undo of a failed save of " + m_spec.GetLocalPath() +
           " was dropped: another program has written or replaced the file since.";
    PostLogMessage(text);
}

bool CSubsetFile::PutBackCommittedBytes() {
    bool restored = true;
    m_restoring = true;
    // Newest first: a place written twice gets its oldest bytes last.
    for (auto undo = m_undo.rbegin(); undo != m_undo.rend() && restored; ++undo)
        restored = WriteAt(undo->offset, undo->bytes);
    m_restoring = false;
    restored = restored && Sync();
    m_stream->clear();
    // The tail goes only once the old header is back for certain: it may hold what a new one names.
    std::uint64_t size = 0;
    if (restored && !FileSize(size))
        restored = false;
    if (restored && size > m_committedSize && m_lock.IsOpen()) {
        if (m_ioHook && !m_ioHook({SSubsetFileIo::TRUNCATE, m_committedSize, nullptr}))
            restored = false;
        else
            restored = m_stream->flush() && m_lock.Truncate(m_committedSize);
        m_stream->clear();
        NoteStamp();
    }
    return restored;
}

void CSubsetFile::NoteCommitted() {
    m_committedHeader = m_header;
    if (m_directory)
        m_committedDirectory = m_directory->GetData();
    // Unknown now, the size is where the document ends: what lies behind it nothing names.
    if (!FileSize(m_committedSize))
        m_committedSize = std::max(m_committedEnd, DirectoryEnd());
    NoteStamp();
    m_undo.clear();
    m_written.clear();
    m_failedTypes.clear();
    m_failedWriteError = 0;
}

void CSubsetFile::NoteFailedWrite(WORD type) {
    m_failedTypes.insert(type);
    m_failedWriteError = m_lastError != 0 ? m_lastError : EIO;
}

void CSubsetFile::Rollback() {
    m_failedTypes.clear();
    m_failedWriteError = 0;
    if (!m_directory || m_readOnly)
        return;
    m_rolledBackEpochs.insert(m_epoch++);
    if (!m_changedByOther)
        RestoreCommittedBytes();
    if (m_changedByOther) {
        // What this handle knew is of a file that is no longer there as it was.
        m_changedByOther = false;
        ReadAgainFromDisk();
        return;
    }
    m_header = m_committedHeader;
    m_directory->SetData(m_committedDirectory);
    if (m_attributes)
        m_attributes->GetGroup() = m_committedAttributes;
    m_released.clear();
    m_releasedEnd = 0;
    m_pendingFreeMarks.clear();
    m_dirty = false;
    RefreshAllSegmentBounds();
    ResetStream();
}

bool CSubsetFile::MayRead(std::uint64_t offset, std::uint64_t count) {
    if (!m_ioHookReads || m_ioHook({SSubsetFileIo::READ, offset, nullptr, count}))
        return true;
    errno = EIO;
    return false;
}

bool CSubsetFile::ReadAt(std::uint64_t offset, char* buffer, std::size_t count) {
    if (!m_stream || !MayRead(offset, count))
        return false;
    m_stream->clear();
    if (!m_stream->seekg(static_cast<std::streamoff>(offset)))
        return false;
    m_stream->read(buffer, static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(m_stream->gcount()) == count;
}

bool CSubsetFile::Sync() {
    if (!m_stream)
        return false;
    if (m_ioHook && !m_ioHook({SSubsetFileIo::SYNC, 0, nullptr})) {
        errno = EIO;
        return false;
    }
    if (!m_stream->flush())
        return false;
    if (m_lock.IsOpen() && !m_lock.Sync()) {
        errno = m_lock.GetError();
        return false;
    }
    return true;
}

bool CSubsetFile::FileSize(std::uint64_t& size) {
    size = 0;
    if (!m_stream)
        return true;
    if (m_ioHookReads && !m_ioHook({SSubsetFileIo::SIZE, 0, nullptr})) {
        errno = EIO;
        return false;
    }
    m_stream->clear();
    errno = 0;
    m_stream->seekg(0, std::ios::end);
    const auto end = m_stream->tellg();
    m_stream->clear();
    if (end < 0) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    size = static_cast<std::uint64_t>(end);
    return true;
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
    const bool committed = m_readOnly || CommitDirectory();
    return ResetStream() && committed;
}

bool CSubsetFile::ResetStream() {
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
    return OpenStream(!m_readOnly) == 0;
}

// ---------------------------------------------------------------------------------------------
// Directory and attributes

void CSubsetFile::RemoveSubset(WORD type) {
    if (!m_directory)
        return;
    // A segment over freed space would read whatever is written there next.
    CloseSegments(type, CSeqFileSegment::REASON_NO_ENTRY);
    const SDirectoryEntry entry = m_directory->FindEntry(type);
    if (entry.type == 0)
        return;
    // The space is free once a directory without the entry is on the disk, not before.
    const std::uint64_t length = m_directory->GetEntryEnd(entry) - entry.offset;
    m_directory->TakeEntry(type);
    Release(entry.offset, length, static_cast<DWORD>(length - kSegmentHeaderSize));
    m_dirty = true;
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

void CSubsetFile::SetKnownAttribute(WORD id, const CStr& text) {
    SetAttribute(id, text);
    if (!m_attributes)
        return;
    m_committedAttributes.SetAttribute(id, text);
    m_knownNotHeld.insert(id);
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

bool CSubsetFile::HasUncommittedAttributes() const {
    if (!m_attributes)
        return false;
    if (!m_knownNotHeld.empty())
        return true;
    const CFAttrGroup& now = m_attributes->GetGroup();
    if (now.GetCount() != m_committedAttributes.GetCount())
        return true;
    for (WORD index = 0; index < now.GetCount(); ++index) {
        if (now.GetIdAt(index) != m_committedAttributes.GetIdAt(index) ||
            !(now.GetTextAt(index) == m_committedAttributes.GetTextAt(index)))
            return true;
    }
    return false;
}

bool CSubsetFile::Commit() {
    if (!m_stream || m_readOnly || !m_attributes)
        return false;
    const bool written = m_failedTypes.empty() && m_attributes->WriteTo(*this) != 0;
    // After a failed write the directory's commit refuses and keeps the write's error.
    const bool committed = CommitDirectory() && written;
    ResetStream();
    // The catalogue lists what the file holds: after a failed commit that is still the document as
    // it was, and whatever changed on the disk changed the file's time, so it is read again.
    if (!committed)
        return false;
    m_committedAttributes = m_attributes->GetGroup();
    m_knownNotHeld.clear();
    UpdateCatalogue();
    return true;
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
    const WORD type = FindFreeSequentialType(base);
    if (type == 0 || m_directory->IsFull())
        return std::make_shared<CWriteSegment>(type, R::REASON_NO_TYPE);
    if (!CreateSequentialEntry(type))
        return std::make_shared<CWriteSegment>(type, R::REASON_STREAM);
    auto segment = std::make_shared<CWriteSegment>(this, user, type);
    segment->EnsureLast();
    return segment;
}

WORD CSubsetFile::FindFreeSequentialType(WORD base) const {
    for (unsigned candidate = base + kFirstSequentialType; candidate <= kLastSequentialType; ++candidate) {
        if (m_directory->FindEntry(static_cast<WORD>(candidate)).type == 0)
            return static_cast<WORD>(candidate);
    }
    return 0;
}

WORD CSubsetFile::WriteWholeSegment(CBaseMMI* user, WORD base, const std::string& data) {
    if (m_readOnly || !m_directory || !UserHoldsKey(user) || FindOpenWriteSegment() ||
        data.size() > CSeqFileSegment::kMaxDataLength)
        return 0;
    if (!m_stream && !CreateFile())
        return 0;
    const WORD type = FindFreeSequentialType(base);
    if (type == 0 || m_directory->IsFull())
        return 0;
    // The header of a sequential segment carries length 0; its directory entry counts the header.
    const std::uint64_t size = kSegmentHeaderSize + data.size();
    const CFreeList undo = m_directory->GetFreeList();
    const DWORD offset = AllocateSpace(size);
    if (offset == 0) {
        RestoreFreeList(undo);
        return 0;
    }
    errno = 0;
    if (!WriteAt(offset, SegmentImage(type, 0, data))) {
        const int error = SystemError();
        // Nothing on the disk points at the space; it may be handed out again.
        RestoreFreeList(undo);
        OnError(error);
        return 0;
    }
    m_header.modified = static_cast<std::int32_t>(Now());
    m_directory->SetEntry(type, offset, static_cast<DWORD>(size));
    m_dirty = true;
    return type;
}

bool CSubsetFile::CreateSequentialEntry(WORD type) {
    const std::uint64_t end = GetUsedEnd();
    m_directory->TrimFreeList(end);
    if (end + kSegmentHeaderSize > kMaxFileEnd) {
        OnError(EFBIG);
        return false;
    }
    std::ostringstream os(std::ios::binary);
    CSegmentHeader{type, 0}.Write(os);
    errno = 0;
    if (!WriteAt(end, os.str())) {
        OnError(SystemError());
        return false;
    }
    m_header.modified = static_cast<std::int32_t>(Now());
    m_directory->SetEntry(type, static_cast<DWORD>(end), kSegmentHeaderSize);
    m_dirty = true;
    return true;
}

bool CSubsetFile::UpdateSegmentLength(WORD type, std::uint64_t newEnd) {
    const SDirectoryEntry entry = m_directory->FindEntry(type);
    if (entry.type == 0 || newEnd < entry.offset || newEnd - entry.offset > kMaxFileEnd)
        return false;
    // The segment lies behind everything and the free list holds nothing there, so growing it
    // takes no space from anyone; the directory records the new length with the next commit.
    m_directory->SetEntry(type, entry.offset, static_cast<DWORD>(newEnd - entry.offset));
    m_header.modified = static_cast<std::int32_t>(Now());
    m_dirty = true;
    RefreshSegmentBounds(type);
    return true;
}

DWORD CSubsetFile::ReadSegmentBytes(std::uint64_t offset, void* buffer, DWORD count, bool& good) {
    good = false;
    if (!m_stream || !MayRead(offset, count))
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
    return WriteAt(offset, bytes);
}

// ---------------------------------------------------------------------------------------------
// A copy put over the file by another holder

bool CSubsetFile::ReadAgainFromDisk() {
    while (!m_segments.empty())
        m_segments.back()->Close(CSeqFileSegment::REASON_NORMAL);
    // Nothing kept of the file that was here may reach the one that is: the open save's writes end
    // as a rollback's would, but nothing is put back and nothing is cut.
    m_rolledBackEpochs.insert(m_epoch++);
    m_undo.clear();
    m_written.clear();
    m_rollbackPending = false;
    m_failedTypes.clear();
    m_failedWriteError = 0;
    m_released.clear();
    m_releasedEnd = 0;
    m_pendingFreeMarks.clear();
    m_unsureEnd = 0;
    m_dirty = false;
    // Attributes the file goes by without holding them stay known, as at the first opening.
    std::map<WORD, CStr> known;
    for (WORD id : m_knownNotHeld)
        known[id] = m_committedAttributes.GetAttributeText(id);
    const bool readOnly = m_readOnly && !m_damaged;
    CloseFile();
    m_valid = false;
    m_damaged = false;
    m_directory.reset();
    m_attributes.reset();
    m_committedAttributes = CFAttrGroup();
    m_knownNotHeld.clear();
    m_unreadable.clear();
    m_readFailed.clear();
    m_readErrors.clear();
    m_committedEnd = 0;
    m_committedSize = 0;
    if (m_spec.FileExists())
        OpenExisting(readOnly ? 3 : 2);
    if (!m_valid) {
        CloseFile();
        m_readOnly = true;
        return false;
    }
    for (const auto& [id, text] : known) {
        if (GetAttribute(id).IsEmpty())
            SetKnownAttribute(id, text);
    }
    return true;
}
