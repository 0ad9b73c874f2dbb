#pragma once
// One recorded table of a service test: a growing list of timed records (u32 milliseconds, then
// ValueCount floats), stored in blocks of which at most one is kept in memory.
#include "core/data/DataContainer.h"

#include <array>
#include <memory>
#include <vector>

class CScrCollDataBlock;
class CScrCollectedData;
class CScrCollTableDataNotify;
class CSubsetFile;

class CScrCollTableData : public CDataContainer {
public:
    static constexpr std::size_t kMaxObservers = 10;

    struct SBlockEntry {
        WORD id = 0;
        WORD records = 0;
    };

    explicit CScrCollTableData(CScrCollectedData* owner);
    ~CScrCollTableData() override;
    CScrCollTableData(const CScrCollTableData&) = delete;
    CScrCollTableData& operator=(const CScrCollTableData&) = delete;

    // The record (its u32 time, then the values), valid until the next call that loads another
    // block of this table; none for an index at or beyond RecordCount, or when its block is missing
    // from the file or does not hold what the table says. Readers stop at the first null record.
    const BYTE* GetRecord(DWORD index);
    // The first record at or after the time; RecordCount when none is.
    DWORD FindRecordAtOrAfter(DWORD time);
    // False when the record was dropped (no free block id, or the block refused it).
    bool AppendRecord(const BYTE* record, WORD valueCount);

    // An eleventh observer is not taken.
    void AddObserver(CScrCollTableDataNotify* observer);
    void RemoveObserver(CScrCollTableDataNotify* observer);
    void NotifyObservers();

    // Writes the blocks held in memory because their save failed, then the loaded block when it
    // holds records not yet written; true when there was nothing to write.
    bool WriteLoadedBlock(CSubsetFile* file);
    // Records held in memory only: the document on the disk does not have them yet.
    bool HoldsUnsavedRecords() const;
    // The block of the entry when it is in memory (loaded, or kept after a failed save).
    CScrCollDataBlock* GetLoadedBlock(std::size_t entry) const;
    // Drops the blocks in memory without writing them.
    void DropLoadedBlock();

    const std::vector<SBlockEntry>& GetBlocks() const { return m_blocks; }
    // The last block's id, 0 without blocks.
    WORD GetLastBlockId() const { return m_blocks.empty() ? 0 : m_blocks.back().id; }
    // The stored block table is sound: ids within the block range and rising, counts summing to
    // RecordCount, a record of ValueCount values fitting a block.
    bool IsBlockTableSound() const;

    DWORD RecordCount = 0;
    WORD ValueCount = 0;

    void Clear() override;
    std::size_t GetSize() const override { return 9 + 4 * m_blocks.size(); }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    // Makes the entry's block the loaded one, writing the loaded block first when it holds records
    // not yet written. False when the block is missing or does not match its entry.
    bool LoadBlock(std::size_t entry);
    bool IsLoadedBlockSound(std::size_t entry) const;
    // The first records of the blocks from the block table, after it was read.
    void IndexBlocks();
    // The entry whose records hold the index (below RecordCount); the block count when none does.
    std::size_t FindBlockOf(DWORD index) const;
    // The loaded block leaves memory once its new records are in the file; when the save fails
    // it is kept aside.
    void LetLoadedBlockGo();
    std::unique_ptr<CScrCollDataBlock> TakeUnsavedBlock(std::size_t entry);

    struct SUnsavedBlock {
        std::size_t entry = 0;
        std::unique_ptr<CScrCollDataBlock> block;
    };

    CScrCollectedData* m_owner;
    std::vector<SBlockEntry> m_blocks;
    // The table's index of each block's first record, entry by entry.
    std::vector<DWORD> m_firsts;
    std::size_t m_loadedIndex = 0;
    // The table's index of the loaded block's first record.
    DWORD m_loadedFirst = 0;
    std::unique_ptr<CScrCollDataBlock> m_loaded;
    // Blocks whose records are not yet in the document on the disk, in the order they were let go.
    std::vector<SUnsavedBlock> m_unsaved;
    std::array<CScrCollTableDataNotify*, kMaxObservers> m_observers{};
    std::size_t m_observerCount = 0;
};
