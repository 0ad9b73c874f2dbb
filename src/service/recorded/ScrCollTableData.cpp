// A recorded table of a service test.

#include "service/recorded/ScrCollTableData.h"

#include "core/data/ByteStream.h"
#include "service/recorded/ScrCollDataBlock.h"
#include "service/recorded/ScrCollDataNotify.h"
#include "service/recorded/ScrCollectedData.h"

#include <algorithm>
#include <cstring>

namespace {

DWORD RecordBytes(WORD valueCount) {
    return (static_cast<DWORD>(valueCount) + 1) * 4;
}

} // namespace

CScrCollTableData::CScrCollTableData(CScrCollectedData* owner) : m_owner(owner) {}

CScrCollTableData::~CScrCollTableData() = default;

void CScrCollTableData::Clear() {
    m_blocks.clear();
    m_firsts.clear();
    m_unsaved.clear();
    m_loaded.reset();
    m_loadedIndex = 0;
    m_loadedFirst = 0;
    RecordCount = 0;
    ValueCount = 0;
}

void CScrCollTableData::DropLoadedBlock() {
    m_unsaved.clear();
    m_loaded.reset();
    m_loadedIndex = 0;
    m_loadedFirst = 0;
}

CScrCollDataBlock* CScrCollTableData::GetLoadedBlock(std::size_t entry) const {
    if (m_loaded && m_loadedIndex == entry)
        return m_loaded.get();
    for (const SUnsavedBlock& unsaved : m_unsaved) {
        if (unsaved.entry == entry)
            return unsaved.block.get();
    }
    return nullptr;
}

void CScrCollTableData::LetLoadedBlockGo() {
    // The file ends up the same either way; writing only what is new keeps a live view that walks
    // a long table during a run from writing and syncing the test once per block. A block whose
    // records are not yet in the document on the disk (its write failed, or the commit after it
    // did not land) stays in memory and goes with the next save of the test.
    if (m_loaded && m_loaded->NeedsWrite())
        m_owner->SaveDocumentForBlock();
    if (m_loaded && !m_loaded->IsOnDisk())
        m_unsaved.push_back(SUnsavedBlock{m_loadedIndex, std::move(m_loaded)});
    m_loaded.reset();
    m_loadedIndex = 0;
    m_loadedFirst = 0;
}

std::unique_ptr<CScrCollDataBlock> CScrCollTableData::TakeUnsavedBlock(std::size_t entry) {
    for (auto it = m_unsaved.begin(); it != m_unsaved.end(); ++it) {
        if (it->entry == entry) {
            std::unique_ptr<CScrCollDataBlock> block = std::move(it->block);
            m_unsaved.erase(it);
            return block;
        }
    }
    return nullptr;
}

bool CScrCollTableData::IsBlockTableSound() const {
    DWORD sum = 0;
    WORD previous = 0;
    for (const SBlockEntry& entry : m_blocks) {
        if (entry.id < CScrCollDataBlock::kFirstId || entry.id > CScrCollDataBlock::kLastId ||
            entry.id <= previous)
            return false;
        previous = entry.id;
        sum += entry.records;
    }
    if (sum != RecordCount)
        return false;
    return RecordCount == 0 || RecordBytes(ValueCount) <= CScrCollDataBlock::kMaxRecordBytes;
}

WORD CScrCollTableData::ReadBody(std::istream& is) {
    Clear();
    WORD count = 0;
    if (!NStream::Read(is, count) || !NStream::CanRead(is, 4ULL * count))
        return 0;
    m_blocks.resize(count);
    bool read = true;
    for (SBlockEntry& entry : m_blocks)
        read = read && NStream::Read(is, entry.id) && NStream::Read(is, entry.records);
    read = read && NStream::Read(is, RecordCount) && NStream::Read(is, ValueCount);
    // The index follows the block table, however much of it was read.
    IndexBlocks();
    return read && IsBlockTableSound() ? 1 : 0;
}

void CScrCollTableData::IndexBlocks() {
    m_firsts.clear();
    m_firsts.reserve(m_blocks.size());
    DWORD first = 0;
    for (const SBlockEntry& entry : m_blocks) {
        m_firsts.push_back(first);
        first += entry.records;
    }
}

std::size_t CScrCollTableData::FindBlockOf(DWORD index) const {
    // The last entry that starts at or before the record: entries without records start where
    // the next one does and are passed over.
    const auto after = std::upper_bound(m_firsts.begin(), m_firsts.end(), index);
    return static_cast<std::size_t>(after - m_firsts.begin()) - 1;
}

WORD CScrCollTableData::WriteBody(std::ostream& os) {
    NStream::Write(os, static_cast<WORD>(m_blocks.size()));
    for (const SBlockEntry& entry : m_blocks) {
        NStream::Write(os, entry.id);
        NStream::Write(os, entry.records);
    }
    NStream::Write(os, RecordCount);
    NStream::Write(os, ValueCount);
    return os ? 1 : 0;
}

bool CScrCollTableData::IsLoadedBlockSound(std::size_t entry) const {
    const SBlockEntry& wanted = m_blocks[entry];
    return m_loaded->WasRead() && m_loaded->GetRecordCount() == wanted.records &&
           (wanted.records == 0 || m_loaded->GetValueCount() == ValueCount) &&
           m_loaded->GetLength() == static_cast<DWORD>(wanted.records) * RecordBytes(ValueCount);
}

bool CScrCollTableData::LoadBlock(std::size_t entry) {
    if (m_loaded && m_loadedIndex == entry)
        return IsLoadedBlockSound(entry);
    LetLoadedBlockGo();
    m_loaded = TakeUnsavedBlock(entry);
    if (!m_loaded)
        m_loaded = std::make_unique<CScrCollDataBlock>(m_blocks[entry].id, m_blocks[entry].records, m_owner);
    m_loadedIndex = entry;
    m_loadedFirst = m_firsts[entry];
    return IsLoadedBlockSound(entry);
}

const BYTE* CScrCollTableData::GetRecord(DWORD index) {
    if (index >= RecordCount)
        return nullptr;
    // A reader walking the table stays in the loaded block most of the time.
    if (m_loaded && m_loadedIndex < m_blocks.size() && index >= m_loadedFirst &&
        index - m_loadedFirst < m_blocks[m_loadedIndex].records && IsLoadedBlockSound(m_loadedIndex))
        return m_loaded->GetRecord(index - m_loadedFirst);
    // The index of the blocks' first records finds the block at once: a walk over a long table
    // costs in proportion to its blocks, not to their square.
    const std::size_t j = FindBlockOf(index);
    if (j >= m_blocks.size() || index - m_firsts[j] >= m_blocks[j].records || !LoadBlock(j))
        return nullptr;
    return m_loaded->GetRecord(index - m_firsts[j]);
}

DWORD CScrCollTableData::FindRecordAtOrAfter(DWORD time) {
    for (DWORD i = 0; i < RecordCount; ++i) {
        const BYTE* record = GetRecord(i);
        if (record == nullptr)
            return RecordCount;
        DWORD stamp = 0;
        std::memcpy(&stamp, record, sizeof(stamp));
        if (stamp >= time)
            return i;
    }
    return RecordCount;
}

bool CScrCollTableData::AppendRecord(const BYTE* record, WORD valueCount) {
    if (RecordCount != 0 && valueCount != ValueCount)
        return false;
    bool needBlock =
        m_blocks.empty() ||
        static_cast<DWORD>(m_blocks.back().records) * RecordBytes(valueCount) > CScrCollDataBlock::kFillBytes;
    // A last block that cannot be read back is left as it is; new records go into a new one.
    if (!needBlock && !LoadBlock(m_blocks.size() - 1))
        needBlock = true;
    if (needBlock) {
        const WORD id = m_owner->NextFreeBlockId();
        if (id == 0)
            return false;
        // The full block reaches the file before the table names a block that is not there yet;
        // when it cannot, it stays in memory until a save takes both.
        LetLoadedBlockGo();
        m_blocks.push_back(SBlockEntry{id, 0});
        m_firsts.push_back(RecordCount);
        if (!LoadBlock(m_blocks.size() - 1))
            return false;
    }
    if (!m_loaded->AppendRecord(record, valueCount))
        return false;
    ValueCount = valueCount;
    ++m_blocks.back().records;
    ++RecordCount;
    return true;
}

bool CScrCollTableData::WriteLoadedBlock(CSubsetFile* file) {
    // Once its body is in the file the directory that the save commits names it; the block leaves
    // memory only when a commit has landed with it.
    for (auto it = m_unsaved.begin(); it != m_unsaved.end();) {
        if (it->block->IsOnDisk()) {
            it = m_unsaved.erase(it);
            continue;
        }
        if (it->block->NeedsWrite() && !it->block->WriteSubset(file))
            return false;
        ++it;
    }
    if (!m_loaded || !m_loaded->NeedsWrite())
        return true;
    return m_loaded->WriteSubset(file);
}

bool CScrCollTableData::HoldsUnsavedRecords() const {
    if (m_loaded && !m_loaded->IsOnDisk())
        return true;
    return std::any_of(m_unsaved.begin(), m_unsaved.end(),
                       [](const SUnsavedBlock& unsaved) { return !unsaved.block->IsOnDisk(); });
}

void CScrCollTableData::AddObserver(CScrCollTableDataNotify* observer) {
    if (m_observerCount < kMaxObservers)
        m_observers[m_observerCount++] = observer;
}

void CScrCollTableData::RemoveObserver(CScrCollTableDataNotify* observer) {
    for (std::size_t i = 0; i < m_observerCount; ++i) {
        if (m_observers[i] == observer) {
            m_observers[i] = m_observers[--m_observerCount];
            m_observers[m_observerCount] = nullptr;
            return;
        }
    }
}

void CScrCollTableData::NotifyObservers() {
    for (std::size_t i = 0; i < m_observerCount; ++i)
        m_observers[i]->OnNewData();
}
