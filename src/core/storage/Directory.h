#pragma once
// The directory of a subset container file (subset type 101): where every other subset lies, and
// the file's free space. Entries of types at or above the sequential threshold record their length
// with the segment header included; the others record the body length.
#include "core/storage/FreeList.h"
#include "core/storage/SubsetFileLinks.h"

#include <cstdint>
#include <set>
#include <vector>

class CSubsetFile;

struct SDirectoryEntry {
    WORD type = 0; // 0: no entry
    DWORD offset = 0;
    DWORD length = 0;

    bool operator==(const SDirectoryEntry&) const = default;
};

class CDirectoryData {
public:
    static constexpr std::size_t kSlots = 1410;
    static constexpr std::size_t kLegacySlots = 60; // directory version 1
    static constexpr std::size_t kEntrySize = 10;

    void Clear();
    // The count, every slot and the free list with its version byte; always the current form.
    std::size_t GetBodySize() const { return 2 + kSlots * kEntrySize + freeList.GetSize(); }
    bool ReadBody(std::istream& is, BYTE version);
    bool WriteBody(std::ostream& os);

    // The header version of the file is "01": no free list is read.
    bool legacy = false;
    // In use, in slot order.
    std::vector<SDirectoryEntry> entries;
    CFreeList freeList;
};

class CDirectory : public CSubsetItem {
public:
    static constexpr WORD kDefaultThreshold = 2000;

    // The empty directory of a new file.
    CDirectory();
    // Reads itself from the file at once; GetResult tells how that went.
    CDirectory(CSubsetFile& file, bool legacy);

    WORD GetSubsetType() const override;
    void Clear() override;
    std::size_t GetSize() const override { return 1 + m_data.GetBodySize(); }
    BYTE GetVersion() const override { return 2; }

    // A shared all-zero entry when the type has none.
    const SDirectoryEntry& FindEntry(WORD type) const;
    DWORD GetEntryOffset(WORD type) const { return FindEntry(type).offset; }
    DWORD GetEntryLength(WORD type) const { return FindEntry(type).length; }
    // Updates the type's entry or appends one; false for a new type when every slot is taken.
    bool SetEntry(WORD type, DWORD offset, DWORD length);
    bool IsFull() const { return m_data.entries.size() >= CDirectoryData::kSlots; }
    // Frees the entry's space; the last entry moves into its slot.
    void RemoveEntry(WORD type);
    // Forgets the entry as RemoveEntry does, but leaves its space out of the free list: the caller
    // frees it once no directory on the disk points there.
    void TakeEntry(WORD type);
    // Where the subsets end: the largest entry end, at least start.
    std::uint64_t GetUsedEnd(std::uint64_t start, DWORD headerSize = 18) const;
    std::uint64_t GetEntryEnd(const SDirectoryEntry& entry, DWORD headerSize = 18) const;
    void TrimFreeList(std::uint64_t end) { m_data.freeList.TrimFrom(end); }
    CFreeList& GetFreeList() { return m_data.freeList; }
    const CFreeList& GetFreeList() const { return m_data.freeList; }
    std::set<WORD> GetTypes() const;
    void SetThreshold(WORD type) { m_threshold = type; }
    WORD GetThreshold() const { return m_threshold; }
    const std::vector<SDirectoryEntry>& GetEntries() const { return m_data.entries; }

    // Whether a directory read from disk can be used: every entry a known, distinct type lying
    // inside the file, beside the file header and the directory's own segment, and no two
    // overlapping.
    bool CheckEntries(std::uint64_t fileSize, std::uint64_t directoryStart, std::uint64_t directoryEnd) const;
    // Drops every entry CheckEntries would refuse: a type 0 or 101, a repeated type, a segment shorter
    // than its header, one that runs past the file or overlaps the header, the directory or an
    // entry kept before it. Returns how many went.
    std::size_t DropBadEntries(std::uint64_t fileSize, std::uint64_t directoryStart,
                               std::uint64_t directoryEnd);
    // Drops every free block that lies outside the file, overlaps the header, the directory, a
    // subset or an earlier block. Returns how many went.
    std::size_t DropBadFreeBlocks(std::uint64_t fileSize, std::uint64_t directoryStart,
                                  std::uint64_t directoryEnd);
    // Takes the file header, the directory's segment and every entry's segment out of a free list
    // (this directory's own, or one it is to carry).
    void KeepOffLive(CFreeList& list, std::uint64_t directoryStart, std::uint64_t directoryEnd) const;
    // Whether any free block overlaps the header, the directory, an entry or another block.
    bool FreeListOverlapsLive(std::uint64_t directoryStart, std::uint64_t directoryEnd) const;

    WORD WriteTo(CSubsetFile& file);
    WORD GetResult() const { return m_result; }

    // The whole state, for putting it back when a write has to be undone.
    const CDirectoryData& GetData() const { return m_data; }
    void SetData(const CDirectoryData& data) { m_data = data; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    CDirectoryData m_data;
    WORD m_result = 0;
    WORD m_threshold = kDefaultThreshold;
};
