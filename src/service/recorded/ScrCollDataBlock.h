#pragma once
// One stored block of a recorded table: up to about 56 KB of records kept in a segment of its own
// in the test file (segment id = block id, 2,000 to 2,999), so that a long run appends without
// rewriting what is on the disk and a reader loads only the block it needs.
#include "core/storage/CoordSubset.h"

#include <cstdint>
#include <vector>

class CScrCollectedData;

// Subsets of a test file below this id are plain subsets (the blocks among them); from it on they
// are the segments of the script and the section list.
inline constexpr WORD kScrSegmentThreshold = 3100;

class CScrCollDataBlock : public CCoordSubset {
public:
    static constexpr WORD kFirstId = 2000;
    static constexpr WORD kLastId = 2999;
    // A block is closed once its records pass this size; a record of a recording block adds at
    // most 1,012 bytes more.
    static constexpr DWORD kFillBytes = 56320;
    static constexpr DWORD kMaxRecordBytes = 1012;
    static constexpr DWORD kGrowBytes = 1024;

    // Binds to the parent's file and reads the block's segment; a new block (no records) starts
    // empty whatever the segment holds.
    CScrCollDataBlock(WORD blockId, WORD recordCount, CScrCollectedData* parent);

    WORD GetSubsetType() const override { return m_blockId; }
    WORD GetBlockId() const { return m_blockId; }
    // Through the rule that lets a run write while other windows hold the file.
    bool WriteSubset(CSubsetFile* file) override;

    // False when the record was not stored (the block is full or v does not match its records).
    bool AppendRecord(const BYTE* record, WORD valueCount);
    // Record r, or none when r is beyond the block.
    const BYTE* GetRecord(DWORD r) const;

    WORD GetRecordCount() const { return m_recordCount; }
    WORD GetValueCount() const { return m_valueCount; }
    DWORD GetLength() const { return static_cast<DWORD>(m_length); }
    // Read from the file as stored (segment present and sound), or made new.
    bool WasRead() const { return m_read; }
    // Records appended since the block was last written or read.
    bool HasUnwritten() const { return m_unwritten; }
    // Holds records its own file does not have or is about to lose: appended since the last write,
    // or written in a save that a rollback undid.
    bool NeedsWrite() const;
    // Its records are in the document on the disk: read from there, made new without any, or
    // written in a save whose commit landed. Until then the block stays in memory.
    bool IsOnDisk() const;

    void Clear() override;
    std::size_t GetSize() const override { return 1 + 4 + m_length; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    std::vector<BYTE> m_data; // its size is the capacity
    std::size_t m_length = 0;
    WORD m_valueCount = 0;
    WORD m_recordCount = 0;
    WORD m_blockId;
    bool m_read = false;
    bool m_unwritten = false;
    // The own file's save epoch of the last write there; 0 when not written since it was read.
    std::uint64_t m_writtenEpoch = 0;
};
