#pragma once
// An open subset container file: one binary file holding any number of independently readable and
// writable subsets, each known by its 16-bit type. The file keeps its directory with the free list
// and its attribute subset, places each subset it writes, rewrites a subset of unchanged size in
// place and reuses freed space.
//
// Nothing already in the file is overwritten until the data that replaces it is safely elsewhere: a
// subset that moves is written to its new place and flushed to the disk before the directory points
// at it, and its old place is marked free only after that. A write that fails leaves the file's
// directory and the old data as they were. While the file is open for writing, an advisory lock
// keeps a second writer off it; that one gets the file read-only.
#include "core/storage/Directory.h"
#include "core/storage/FAttrSubset.h"
#include "core/storage/FileSpec.h"
#include "core/storage/SubsetFileFormat.h"
#include "core/storage/SubsetFileLinks.h"
#include "platform/runtime/FileLock.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CSeqFileSegment;
class CReadSegment;
class CWriteSegment;

class CSubsetFile : public CSubsetFileErrorNotifyInterface {
public:
    // Modes 1 and 3 open read-only; 2 opens read-write and starts a new file when the file is missing
    // but its folder exists; any other mode opens read-write and needs the file. The catalogue checks
    // IsValid and GetLastError afterwards.
    CSubsetFile(ISubsetFileHub* hub, const CFileSpec& spec, const CHubKey& key, int mode,
                ISubsetFileCatalogue* catalogue = nullptr);
    // Closes every open sequential segment and the file.
    ~CSubsetFile() override;
    CSubsetFile(const CSubsetFile&) = delete;
    CSubsetFile& operator=(const CSubsetFile&) = delete;

    // Keeps the code as the last error and shows the file-error report for the file.
    void OnError(int code) override;

    bool IsValid() const { return m_valid; }
    int GetLastError() const { return m_lastError; }
    bool IsReadOnly() const { return m_readOnly; }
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
    // Flushes the stream, clears its error state and puts both positions at 0.
    bool Flush();
    // Flushes, closes and opens the stream again in the mode it had.
    bool Reopen();
    // Forgets the subset and frees its space; the directory reaches the disk with the next write.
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

    bool SetUserStatus(CBaseMMI* user, int status);
    void SetSequentialThreshold(WORD type);

    // Always a segment; one that could not be opened comes closed with its reason.
    std::shared_ptr<CReadSegment> OpenReadSegment(CBaseMMI* user, WORD type, bool checkAccess);
    std::shared_ptr<CWriteSegment> OpenWriteSegment(CBaseMMI* user, WORD base);

    // Puts a new file on the disk: header, then the empty directory at offset 32.
    bool CreateFile();
    // Space of `size` bytes behind everything in use (or, while a write segment is open, where that
    // segment begins, the segment moving forward). 0 when the file cannot grow that far.
    DWORD AllocateAtEnd(DWORD size);
    // Where the subsets and the directory end.
    std::uint64_t GetUsedEnd() const;

private:
    friend class CSeqFileSegment;
    friend class CWriteSegment;

    struct SSnapshot {
        CDirectoryData directory;
        CSubsetFileHeader header;
        unsigned persisted = 0;
    };
    struct SFreeMark {
        DWORD offset;
        DWORD length;
    };

    void OpenExisting(int mode);
    void StartNewFile();
    bool OpenStream(bool forWriting);
    void CloseFile();
    bool ValidateDirectory();
    int ReadFromFile(CSubsetItem& item, WORD type);

    bool Serialize(CSubsetItem& item, WORD type, std::string& body);
    bool WriteInPlace(WORD type, DWORD offset, const std::string& body);
    bool WriteMoved(WORD type, const SDirectoryEntry& old, const std::string& body);
    bool WriteDirectory();
    bool WriteDirectoryInPlace(const std::string& image);
    bool MoveDirectory();
    bool WriteHeader();
    DWORD AllocateSpace(std::uint64_t size);
    DWORD MoveWriteSegment(CSeqFileSegment& segment, DWORD size);
    bool CopyBackward(std::uint64_t from, std::uint64_t to, std::uint64_t length);
    // Frees a block and drops whatever free space overlaps a live subset or the directory.
    void ReleaseSpace(std::uint64_t offset, std::uint64_t length);
    void ReleaseSpace(std::uint64_t offset, std::uint64_t length, std::uint64_t directoryStart,
                      std::uint64_t directoryEnd);
    void WritePendingFreeMarks();

    SSnapshot TakeSnapshot() const;
    // Puts the directory and the header back as they were when the snapshot was taken.
    void Restore(const SSnapshot& snapshot);

    bool WriteAt(std::uint64_t offset, const std::string& bytes);
    bool ReadAt(std::uint64_t offset, char* buffer, std::size_t count);
    bool FlushStream(bool durable);
    std::uint64_t FileSize();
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
    bool UpdateSegmentLength(WORD type, std::uint64_t newEnd);
    DWORD ReadSegmentBytes(std::uint64_t offset, void* buffer, DWORD count, bool& good);
    bool WriteSegmentBytes(std::uint64_t offset, const void* data, DWORD count);
    void UpdateCatalogue();

    ISubsetFileHub* m_hub = nullptr;
    bool m_readOnly = false;
    WORD m_users = 0;
    CFileSpec m_spec;
    CHubKey m_key;
    std::unique_ptr<std::fstream> m_stream;
    NPlatform::CFileLock m_lock;
    bool m_valid = false;
    int m_lastError = 0;
    CSubsetFileHeader m_header;
    std::unique_ptr<CFAttrSubset> m_attributes;
    ISubsetFileCatalogue* m_catalogue = nullptr;
    std::unique_ptr<CDirectory> m_directory;
    std::vector<CSeqFileSegment*> m_segments;
    // Marks for freed blocks, written once the directory that frees them is on the disk.
    std::vector<SFreeMark> m_pendingFreeMarks;
    // Counts the directory writes that reached the file.
    unsigned m_persisted = 0;
    // Space was freed that the directory on the disk may still list as in use.
    bool m_freedSinceSync = false;
    // While the directory itself moves, a write segment that gives way does not write the directory.
    int m_directoryMoving = 0;
};
