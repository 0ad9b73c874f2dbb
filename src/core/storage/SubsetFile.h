#pragma once
// An open subset container file: one binary file holding any number of independently readable and
// writable subsets, each known by its 16-bit type. The file keeps its directory with the free list
// and its attribute subset, places each subset it writes, rewrites a subset of unchanged size in
// place and reuses freed space.
//
// Nothing the document on the disk uses is ever written over. Every subset write goes to space no
// directory points at; the new directory follows it there at the commit (Commit, Flush or the
// directory's own write), and the 32-byte header, rewritten last, switches the file from the old
// document to the new one. A crash at any point leaves one of the two, whole. Space behind the new
// document is left out of its directory and cut off once that header is on the disk.
//
// Only a commit makes writes part of the document: whoever means to keep what it wrote commits it.
// What is still uncommitted when the file closes is undone, and a save that gives up undoes its
// writes itself (Rollback): the file gets back the bytes it had at the last commit, and the
// directory and the attributes in memory are those of the document on the disk again. Writes that
// a failed commit left stay for the next one, so that a writer can try again. A subset whose write
// failed spoils every commit until it is written again, so that a save that lost one of its parts
// never lands as a mix of new and old.
// While the file is open for writing, an advisory lock keeps a second writer off it; that one gets
// the file read-only. A directory with damaged entries opens read-only with the entries that are
// sound.
#include "core/storage/Directory.h"
#include "core/storage/FAttrSubset.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileFormat.h"
#include "core/storage/SubsetFileLinks.h"
#include "platform/runtime/FileLock.h"
#include "platform/runtime/RegularFile.h"

#include <cstdint>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CSeqFileSegment;

// One step a save takes on the disk, shown to a test hook before it is taken.
struct SSubsetFileIo {
    // REPLACE: the whole file, written under a temporary name and renamed into place. TRUNCATE:
    // the file cut to `offset` bytes once a commit has let go of its tail. READ: `count` bytes read
    // at `offset`; SIZE: the file's size asked of the system (both shown only to a hook that asked
    // for reads).
    enum EKind { WRITE, SYNC, REPLACE, TRUNCATE, READ, SIZE } kind;
    std::uint64_t offset;
    const std::string* bytes; // the bytes of a write
    std::uint64_t count = 0;
};
class CReadSegment;
class CWriteSegment;
class CSubsetFile;

// Holds the read reports of a file (CSubsetFile::HoldReadReports) for its own lifetime; a null file
// holds nothing.
class CHeldReadReports {
public:
    explicit CHeldReadReports(CSubsetFile* file);
    ~CHeldReadReports();
    CHeldReadReports(const CHeldReadReports&) = delete;
    CHeldReadReports& operator=(const CHeldReadReports&) = delete;

private:
    CSubsetFile* m_file;
};

// Holds the error reports of a file (CSubsetFile::HoldErrorReports) for its own lifetime; a null
// file holds nothing.
class CHeldErrorReports {
public:
    explicit CHeldErrorReports(CSubsetFile* file);
    ~CHeldErrorReports();
    CHeldErrorReports(const CHeldErrorReports&) = delete;
    CHeldErrorReports& operator=(const CHeldErrorReports&) = delete;

private:
    CSubsetFile* m_file;
};

class CSubsetFile : public CSubsetFileErrorNotifyInterface {
public:
    // Modes 1 and 3 open read-only; 2 opens read-write and starts a new file when the file is missing
    // but its folder exists; any other mode opens read-write and needs the file. The catalogue checks
    // IsValid and GetLastError afterwards.
    CSubsetFile(ISubsetFileHub* hub, const CFileSpec& spec, const CHubKey& key, int mode,
                ISubsetFileCatalogue* catalogue = nullptr);
    // Closes every open sequential segment and the file; what was not committed is undone.
    ~CSubsetFile() override;
    // The close for a holder that must not wait for the disk (the user's interface thread), whose
    // file may lie on a share that stopped answering. A file of a local disk closes here as the
    // destructor closes it. Otherwise the segments close here, and the rest goes to a thread of its
    // own that nothing waits for: with nothing left to undo the disk is asked nothing here, and that
    // thread closes the descriptors (each close is a call to a share) and releases the lock. An undo still
    // owed (a failed save whose bytes could not all be put back) is done there, once the disk answers, on the
    // file as this handle left it; the lock stays held until then, so that a second open meanwhile (which
    // waits a little for that thread first) gets the file read-only and writes nothing the undo would then
    // write over. Nothing is reported from there: the file has no window any more.
    static void CloseWithoutWaiting(std::unique_ptr<CSubsetFile> file);
    // Whether the file lies where a close, or any other look at it, may wait: a network or
    // user-space file system, or one the system does not name.
    bool MayWait() const;
    CSubsetFile(const CSubsetFile&) = delete;
    CSubsetFile& operator=(const CSubsetFile&) = delete;

    // Keeps the code as the last error and shows the file-error report for the file, unless the
    // reports are held.
    void OnError(int code) override;
    // While held, an error is kept as the last error but not shown: a caller that must not stop
    // for a box (a run saving its data between two batches of the unit) tells the user itself,
    // and IsLastErrorReported stays false. Holds nest; CHeldErrorReports takes one for a scope.
    void HoldErrorReports() { ++m_errorReportHolds; }
    void ReleaseErrorReports();
    bool AreErrorReportsHeld() const { return m_errorReportHolds > 0; }
    // A holder refused a write and told the user why itself: the code is the last error, shown.
    void NoteReportedError(int code) { m_lastError = m_reportedError = code; }

    bool IsValid() const { return m_valid; }
    int GetLastError() const { return m_lastError; }
    // The last error was shown to the user already (by OnError); a caller need not tell it again.
    bool IsLastErrorReported() const { return m_lastError != 0 && m_reportedError == m_lastError; }
    bool IsReadOnly() const { return m_readOnly; }
    // Some directory entries were unusable and left out; the file was opened read-only.
    bool IsDamaged() const { return m_damaged; }
    // Subsets listed in the directory whose bytes were found damaged the last time they were read,
    // and which a reader therefore got from elsewhere (the default file) or not at all.
    const std::set<WORD>& GetUnreadableTypes() const { return m_unreadable; }
    // Subsets whose last read the system failed (an I/O error, a share that dropped): nothing is
    // known of their bytes, and a reader got them from elsewhere or not at all. Read again, such a
    // subset leaves the set.
    const std::set<WORD>& GetReadFailedTypes() const { return m_readFailed; }
    // Why a type of GetUnreadableTypes or GetReadFailedTypes failed to read; 0 for a type that read.
    int GetReadError(WORD type) const;
    // While held, a subset whose body fails to read is noted (GetUnreadableTypes, GetReadError)
    // but not reported: a document that reads all its parts tells the user once, naming those it
    // could not read. Holds nest; CHeldReadReports takes one for a scope.
    void HoldReadReports() { ++m_readReportHolds; }
    void ReleaseReadReports();
    // Writes and commits the directory when anything changed since the last commit; refused while a
    // subset whose write failed was not written again.
    bool CommitDirectory();

private:
    // The header's write or its sync failed: puts the old header back, and where the disk refuses
    // that, reads the header again. True when the file holds the header written, and with it the
    // new document; otherwise errno is again the error of the header's write or sync.
    bool HeaderHeldAfterFailure(const std::string& header);
    // The header as the document on the disk has it, kept by the first write over it since the last
    // commit; null when nothing was written there.
    const std::string* CommittedHeaderBytes() const;

public:
    // Undoes every write since the last commit: the file's bytes, its directory and its attributes
    // are again those of the document on the disk. A save that stops before its commit calls it.
    void Rollback();
    // Ends a save's writes: a failed save (saved false) is undone. Returns saved.
    bool RollbackUnless(bool saved) {
        if (!saved)
            Rollback();
        return saved;
    }
    // Each commit that lands and each rollback ends a save's epoch. What a save wrote during an
    // epoch is part of the document on the disk once that epoch ended with a commit; a rollback
    // took it away. A holder that keeps in memory what it wrote (a recorded block, the segment a
    // record names) notes the epoch of its write and asks here before it lets go of it.
    std::uint64_t GetSaveEpoch() const { return m_epoch; }
    // The epoch ended with a landed commit: false while it is open and when a rollback ended it.
    bool HasEpochLanded(std::uint64_t epoch) const {
        return epoch < m_epoch && m_rolledBackEpochs.count(epoch) == 0;
    }
    // A rollback ended the epoch: what was written in it is gone from the file.
    bool WasEpochRolledBack(std::uint64_t epoch) const { return m_rolledBackEpochs.count(epoch) != 0; }
    // An attribute the file goes by without holding it (filled from the folder's cache when the
    // file was opened): set in memory and kept through a rollback, as the file's own would be.
    void SetKnownAttribute(WORD id, const CStr& text);
    // A subset's write failed since the last commit and was not written again since: a commit now
    // would land without it, so it fails and undoes the writes.
    bool HasFailedWrite() const { return !m_failedTypes.empty(); }
    // The caller saves without the subset whose write failed: the file keeps the one it had.
    void SaveWithoutFailedWrite(WORD type) { m_failedTypes.erase(type); }
    // Called before every write and every sync, and with reads set before every read too; a false
    // answer makes that step fail as a full or broken disk would. For tests that stop a save at
    // each of its steps.
    void SetIoHook(std::function<bool(const SSubsetFileIo&)> hook, bool reads = false) {
        m_ioHook = std::move(hook);
        m_ioHookReads = reads && m_ioHook;
    }
    // Commits the attributes and the directory once more where that lets the file be cut shorter:
    // a save's own commit could not put them into the space of the parts it replaced. True when
    // nothing was to gain or the commit landed; false with the error kept when it failed.
    bool CommitWhereSmaller();
    bool IsOpen() const { return m_stream != nullptr; }
    const CFileSpec& GetFileSpec() const { return m_spec; }
    const CHubKey& GetKey() const { return m_key; }
    const CSubsetFileHeader& GetHeader() const { return m_header; }
    const CDirectory* GetDirectory() const { return m_directory.get(); }
    ISubsetFileHub* GetHub() const { return m_hub; }

    // The users the catalogue has handed the file to.
    WORD AddUser() { return ++m_users; }
    WORD GetUserCount() const { return m_users; }
    // Closes the open segments whose user no longer holds the file's key; returns the users left.
    WORD ReleaseUser();

    // Reads the subset of the item's type from the file; when that fails, the catalogue may supply
    // it from the default file of its kind. Returns the read's result, 0 on failure.
    WORD ReadItem(CSubsetItem& item);
    // As ReadItem, but when asked to and the file has other users, one of them that is editing the
    // subset hands over its unsaved copy.
    WORD ReadSubset(CSubsetItem& item, bool askOthers);
    // Writes the item's subset (the directory for type 101); true when the body is in the file.
    bool WriteSubset(CSubsetItem& item);
    // Writes the attribute subset, flushes to the disk and refreshes the folder's attribute cache.
    bool Commit();
    // Commits what was written, then clears the stream's error state and puts both positions at 0.
    bool Flush();
    // Flushes, closes and opens the stream again in the mode it had.
    bool Reopen();
    // Forgets the subset; the directory without it reaches the disk with the next commit (Commit or
    // Flush), and its space is free from then on.
    void RemoveSubset(WORD type);
    void RemoveSubsetsFrom100();
    std::set<WORD> GetSubsetTypes() const;

    // Attributes change in memory only; Commit writes them.
    const CStr& GetAttribute(WORD id) const;
    void SetAttribute(WORD id, const CStr& text);
    void SetNumericAttribute3(int value);
    bool HasAttribute(const CAppNameEntry& wanted) const;
    bool MatchesAttributes(const CAppNameEntry& wanted) const;
    CFAttrGroup* GetAttributes();
    // The attributes as the file on the disk holds them: those read on opening or last committed,
    // without changes made since (a listing shows what the file holds).
    const CFAttrGroup& GetCommittedAttributes() const { return m_committedAttributes; }
    // The attributes in memory differ from those of the document on the disk, known ones it does
    // not hold yet among them.
    bool HasUncommittedAttributes() const;

    bool SetUserStatus(CBaseMMI* user, int status);
    void SetSequentialThreshold(WORD type);

    // Always a segment; one that could not be opened comes closed with its reason.
    std::shared_ptr<CReadSegment> OpenReadSegment(CBaseMMI* user, WORD type, bool checkAccess);
    std::shared_ptr<CWriteSegment> OpenWriteSegment(CBaseMMI* user, WORD base);
    // A sequential segment whose data is known whole before it is written: on the disk the same
    // as one written piece by piece, but placed like any other subset, in freed space where a
    // block holds it and at the end otherwise, so that a document that writes a new segment at
    // every save reuses the space of the one it replaced. The type given to it; 0 on failure
    // (read-only file, a user who does not hold the file's key, another write segment open, no
    // free type, data too long, a write failed).
    WORD WriteWholeSegment(CBaseMMI* user, WORD base, const std::string& data);

    // Puts a new file on the disk at once, as a whole: header, then the empty directory at offset 32.
    bool CreateFile();
    // Space of `size` bytes behind everything in use (or, while a write segment is open, where that
    // segment begins, the segment moving forward). 0 when the file cannot grow that far.
    DWORD AllocateAtEnd(DWORD size);
    // Where the subsets and the directory end.
    std::uint64_t GetUsedEnd() const;

    // Another holder put a copy over the file (renamed over it, or written over its bytes): what
    // this handle kept of the file it had goes (the undo bytes, the directory, the attributes, the
    // writes of the open save and its open segments), and the file is opened again at its path and
    // read as it now is. False when it no longer opens: then nothing is written through the handle.
    bool ReadAgainFromDisk();

private:
    friend class CSeqFileSegment;

    friend class CWriteSegment;

    struct SFreeMark {
        DWORD offset;
        DWORD length;
    };

    void OpenExisting(int mode);
    void StartNewFile();
    // 0, or why the file could not be opened: the system's error number or ERR_NOT_A_FILE.
    int OpenStream(bool forWriting);
    bool AcquireLock(bool create);
    void WaitForOwnClose() const;
    void NoteUnlockedFolder();
    void CloseFile();
    bool ValidateDirectory();
    int ReadFromFile(CSubsetItem& item, WORD type);

    bool Serialize(CSubsetItem& item, WORD type, std::string& body);
    bool WriteToFreshSpace(WORD type, const SDirectoryEntry& old, const std::string& body);
    // Space the document on the disk still uses: free from the next commit on.
    void Release(std::uint64_t offset, std::uint64_t length, DWORD markLength);
    // Space no directory points at: free at once.
    void GiveBack(std::uint64_t offset, std::uint64_t length);
    void RestoreFreeList(const CFreeList& list);
    // The free list as the next directory will carry it: with the space this save gave up.
    // [roomStart, roomEnd): where the new directory goes, when known.
    CFreeList FreeListAfterCommit(const CFreeList& base, std::uint64_t roomStart,
                                  std::uint64_t roomEnd) const;
    // The directory's size with a free list of that capacity.
    std::size_t DirectorySize(WORD capacity) const;
    // Room for the directory as the commit will write it, with its free list's capacity and its
    // size. 0 on failure.
    DWORD TakeDirectoryRoom(WORD& capacity, std::size_t& size);
    void WritePendingFreeMarks();
    // A part of the document copied from its place to a free one lower in the file.
    struct SMove {
        std::uint64_t from;
        std::uint64_t to;
        std::size_t length;
    };
    // Points the directory in memory at free places lower in the file for the parts at its end,
    // from the last one down while each finds one: the copies the commit then has to write.
    std::vector<SMove> PlanMovesDown();
    // The moves of a commit that shortens the file, planned as PlanMovesDown does; with the
    // directory first, the lowest room it fits is kept free of them.
    std::vector<SMove> PlanCompaction(bool directoryFirst);
    // Where the file ends after the commit of that plan, which is left planned; 0 when the
    // directory finds no room.
    std::uint64_t PlannedEnd(bool directoryFirst);
    // The directory in memory is again the one on the disk; nothing was written.
    void ForgetPlan();
    // Where the document ends once a commit puts its directory at [.., directoryEnd); 0 while a
    // write segment is open, for that one grows behind its recorded length.
    std::uint64_t EndAfterCommit(std::uint64_t directoryEnd) const;
    // Cuts off the file behind the committed document.
    void CutFreeTail();
    DWORD AllocateSpace(std::uint64_t size);
    DWORD MoveWriteSegment(CSeqFileSegment& segment, DWORD size);
    bool CopyForward(std::uint64_t from, std::uint64_t to, std::uint64_t length);

    bool WriteAt(std::uint64_t offset, const std::string& bytes);
    // The write itself, once what it goes over is kept.
    bool PutBytes(std::uint64_t offset, const std::string& bytes);
    // Notes what a write of the open save left at its place (landed) or tried to, and what it went
    // over (old, when kept for undo).
    void NoteWritten(std::uint64_t offset, const std::string& bytes, const std::string* old, bool landed);
    // Keeps what the file holds at [offset, offset + count) where that lies inside the file as last
    // committed, so that Rollback can put it back; false when those bytes cannot be read, and then
    // nothing may be written there.
    bool KeepForUndo(std::uint64_t offset, std::size_t count);
    // A read is about to be made; false when the test hook fails it.
    bool MayRead(std::uint64_t offset, std::uint64_t count);
    // Notes how the file stands after this handle changed it (or tried to).
    void NoteStamp();
    // Whether the open file is the one this handle last wrote, as it left it (an undo may go
    // there), another or changed since, or cannot be told now.
    enum class EFileState { AsLeft, Changed, Unknown };
    EFileState FileState();
    // The file holds at every place this save wrote what the save left there, or what was there
    // before; Unknown when a place cannot be read now.
    EFileState HoldsWhatWasLeft();
    // Puts back the bytes kept for undo, newest first, and cuts the file to its committed size;
    // false when a step failed: the bytes stay kept for the next try and the file is not cut.
    bool RestoreCommittedBytes();
    // The file is not the one the undo was kept of: the undo goes, and the log says so.
    void DropUndoForChangedFile();
    // The steps of RestoreCommittedBytes on the disk.
    bool PutBackCommittedBytes();
    // Whether the handle still owes the disk an undo: a close asks the disk nothing without one.
    bool OwesUndo() const;
    // On the closing thread: the undo owed, tried again until it lands or the file is found
    // changed by another, then the close.
    void FinishClosing();
    // The state of the document on the disk, as the next Rollback returns to.
    void NoteCommitted();
    // The write of the type failed: no commit lands until it is written again.
    void NoteFailedWrite(WORD type);
    bool ReadAt(std::uint64_t offset, char* buffer, std::size_t count);
    // Everything written so far down to the disk.
    bool Sync();
    // Clears the stream's error state and puts both positions at 0.
    bool ResetStream();
    // The file's size; false when the system cannot tell it now (a share that does not answer),
    // which is never taken for a size of 0.
    bool FileSize(std::uint64_t& size);
    std::uint64_t DirectoryStart() const;
    std::uint64_t DirectoryEnd() const;
    bool HasDirectoryOnDisk() const;
    std::int64_t Now() const;

    // The segments' side.
    bool UserHoldsKey(CBaseMMI* user) const;
    void AttachSegment(CSeqFileSegment* segment);
    void DetachSegment(CSeqFileSegment* segment);
    CSeqFileSegment* FindOpenWriteSegment() const;
    void RefreshSegmentBounds(WORD type);
    void RefreshAllSegmentBounds();
    void CloseSegments(WORD type, WORD reason);
    bool CreateSequentialEntry(WORD type);
    // The first sequential type from base on that the directory does not hold; 0 when none is left.
    WORD FindFreeSequentialType(WORD base) const;
    bool UpdateSegmentLength(WORD type, std::uint64_t newEnd);
    DWORD ReadSegmentBytes(std::uint64_t offset, void* buffer, DWORD count, bool& good);
    bool WriteSegmentBytes(std::uint64_t offset, const void* data, DWORD count);
    void UpdateCatalogue();

    ISubsetFileHub* m_hub = nullptr;
    bool m_readOnly = false;
    WORD m_users = 0;
    CFileSpec m_spec;
    CHubKey m_key;
    std::unique_ptr<std::iostream> m_stream;
    NPlatform::CFileLock m_lock;
    bool m_valid = false;
    int m_lastError = 0;
    int m_reportedError = 0;
    CSubsetFileHeader m_header;
    std::unique_ptr<CFAttrSubset> m_attributes;
    CFAttrGroup m_committedAttributes;
    ISubsetFileCatalogue* m_catalogue = nullptr;
    std::unique_ptr<CDirectory> m_directory;
    std::vector<CSeqFileSegment*> m_segments;
    bool m_damaged = false;
    std::set<WORD> m_unreadable;
    std::set<WORD> m_readFailed;
    std::map<WORD, int> m_readErrors;
    int m_readReportHolds = 0;
    int m_errorReportHolds = 0;
    // The directory in memory differs from the one on the disk.
    bool m_dirty = false;
    // Space given up since the last commit; the document on the disk may still use it.
    std::vector<SFreeBlock> m_released;
    // Marks for freed blocks, written once the directory that frees them is on the disk.
    std::vector<SFreeMark> m_pendingFreeMarks;
    // Where the document on the disk ends; nothing is placed at the end before it.
    std::uint64_t m_committedEnd = 0;
    // Where the space given up since the last commit ends.
    std::uint64_t m_releasedEnd = 0;
    // The end of a directory whose header write failed: the disk may point at it.
    std::uint64_t m_unsureEnd = 0;
    std::function<bool(const SSubsetFileIo&)> m_ioHook;
    bool m_ioHookReads = false;
    // The file as this handle left it; an undo lands only on that file, unchanged.
    NPlatform::SFileStamp m_stamp;
    bool m_hasStamp = false;
    // An undo was dropped because another program changed or replaced the file: the handle reads
    // the file again at the next rollback instead of going back to what it knew.
    bool m_changedByOther = false;
    // The document on the disk as of the last commit (or the opening).
    CSubsetFileHeader m_committedHeader;
    CDirectoryData m_committedDirectory;
    std::uint64_t m_committedSize = 0;
    // What writes since the last commit wrote over inside the committed file, oldest first.
    struct SUndo {
        std::uint64_t offset;
        std::string bytes;
    };
    std::vector<SUndo> m_undo;
    // Each place written since the last commit: what the write put there (when it landed) and what
    // it and earlier writes of the same place went over, as hashes. A stamp cannot tell a file
    // another program rewrote at the same size within the same second on a share with whole-second
    // times; the bytes can.
    struct SWritten {
        std::uint64_t offset;
        std::uint64_t length;
        // The part at the start whose old bytes were kept (inside the committed file).
        std::uint64_t keptLength;
        bool landed;
        std::uint64_t newHash;
        std::vector<std::uint64_t> oldHashes;
    };
    std::vector<SWritten> m_written;
    bool m_restoring = false;
    // A rollback did not put all its bytes back: tried again before the next write or commit, and at
    // the close.
    bool m_rollbackPending = false;
    // Closing off the user's interface thread: nothing is reported to the user from there.
    bool m_closingAway = false;
    // The types whose write failed since the last commit and the error of the last such failure.
    std::set<WORD> m_failedTypes;
    int m_failedWriteError = 0;
    // The save epoch now open, and those a rollback ended (few: only failed saves roll back).
    std::uint64_t m_epoch = 1;
    std::set<std::uint64_t> m_rolledBackEpochs;
    // Known attributes the file does not hold until a commit writes them.
    std::set<WORD> m_knownNotHeld;
};
