// A stored block of a recorded table.

#include "service/recorded/ScrCollDataBlock.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "service/recorded/ChildSegmentWrite.h"
#include "service/recorded/ScrCollectedData.h"

#include <cstring>

namespace {

constexpr std::size_t kPieceBytes = 4096;

// One 4-byte unit more than there are values: 3 values take 16 bytes. The count is widened first,
// so 65535 values give 262144 bytes instead of wrapping.
DWORD RecordBytes(WORD valueCount) {
    return (static_cast<DWORD>(valueCount) + 1) * 4;
}

} // namespace

// A count other than zero is not stored here; m_recordCount comes from ReadBody or AppendRecord.
CScrCollDataBlock::CScrCollDataBlock(WORD blockId, WORD recordCount, CScrCollectedData* parent)
    : CCoordSubset(parent), m_blockId(blockId) {
    Bind();
    if (recordCount == 0) {
        Clear();
        // A new block is as usable as one read back whole.
        m_read = true;
    }
    m_unwritten = false;
}

// Keeps the buffer and resets only the used length, so m_data may be larger than m_length
// afterwards.
void CScrCollDataBlock::Clear() {
    m_length = 0;
    m_valueCount = 0;
    m_recordCount = 0;
    m_read = false;
}

bool CScrCollDataBlock::WriteSubset(CSubsetFile* file) {
    const bool written = WriteChildSegment(*this, file);
    // Only a write into the block's own file counts as saved; a copy into another file leaves the
    // state alone. The epoch lets NeedsWrite and IsOnDisk ask later what became of that save.
    if (written && file == GetSubsetFile()) {
        m_unwritten = false;
        m_writtenEpoch = file->GetSaveEpoch();
    }
    return written;
}

bool CScrCollDataBlock::NeedsWrite() const {
    if (m_unwritten)
        return true;
    const CSubsetFile* file = GetSubsetFile();
    // A block already written is due again when the save that carried it was rolled back. Epoch 0
    // means that no such save is on record.
    return m_writtenEpoch != 0 && file && file->WasEpochRolledBack(m_writtenEpoch);
}

bool CScrCollDataBlock::IsOnDisk() const {
    if (m_unwritten)
        return false;
    if (m_writtenEpoch == 0)
        return true;
    const CSubsetFile* file = GetSubsetFile();
    return file && file->HasEpochLanded(m_writtenEpoch);
}

// m_data.size() is the room reserved and m_length the part used. The first record fixes the width;
// a different width or a full block answers false and changes nothing.
bool CScrCollDataBlock::AppendRecord(const BYTE* record, WORD valueCount) {
    if (m_recordCount != 0 && valueCount != m_valueCount)
        return false;
    const std::size_t bytes = RecordBytes(valueCount);
    if (m_data.size() < m_length + bytes) {
        // The limit is tested before growing, so the last step may take the buffer past
        // kFillBytes; records still go in until that room is used up.
        if (m_data.size() > kFillBytes)
            return false;
        std::size_t capacity = m_data.size() + kGrowBytes;
        // One step is enough for any record a recording block holds; a larger one still fits.
        while (capacity < m_length + bytes)
            capacity += kGrowBytes;
        // Resizing can move the buffer, so pointers from GetRecord do not hold beyond an append.
        m_data.resize(capacity);
    }
    m_valueCount = valueCount;
    std::memcpy(m_data.data() + m_length, record, bytes);
    m_length += bytes;
    ++m_recordCount;
    m_unwritten = true;
    return true;
}

const BYTE* CScrCollDataBlock::GetRecord(DWORD r) const {
    if (r >= m_recordCount)
        return nullptr;
    // With 3 values a record has 16 bytes, so record 2 starts at byte 32.
    const std::size_t offset = static_cast<std::size_t>(r) * RecordBytes(m_valueCount);
    if (offset + RecordBytes(m_valueCount) > m_length)
        return nullptr;
    return m_data.data() + offset;
}

WORD CScrCollDataBlock::ReadBody(std::istream& is) {
    // Cleared first, so a read that fails leaves an empty block with m_read false.
    Clear();
    WORD records = 0;
    WORD values = 0;
    if (!NStream::Read(is, records) || !NStream::Read(is, values))
        return 0;
    const std::size_t length = static_cast<std::size_t>(records) * RecordBytes(values);
    // The stored counts are checked before memory is reserved, so damaged ones cannot ask for more
    // than kFillBytes + kMaxRecordBytes.
    if (records != 0 && (RecordBytes(values) > kMaxRecordBytes || length > kFillBytes + kMaxRecordBytes))
        return 0;
    // Read into a separate buffer that replaces m_data only once all of it has arrived.
    std::vector<BYTE> data(length);
    std::size_t done = 0;
    while (done < length) {
        // 10000 bytes come as 4096, 4096 and 1808, each checked against the stream before it is
        // read.
        const std::size_t piece = std::min(kPieceBytes, length - done);
        if (!NStream::CanRead(is, piece))
            return 0;
        is.read(reinterpret_cast<char*>(data.data() + done), static_cast<std::streamsize>(piece));
        if (!is)
            return 0;
        done += piece;
    }
    m_data = std::move(data);
    m_length = length;
    m_recordCount = records;
    m_valueCount = records == 0 ? 0 : values;
    m_read = true;
    m_unwritten = false;
    m_writtenEpoch = 0;
    return 1;
}

// Writes the counts in the order ReadBody expects, then only the used m_length bytes, not the
// spare room behind them.
WORD CScrCollDataBlock::WriteBody(std::ostream& os) {
    NStream::Write(os, m_recordCount);
    NStream::Write(os, m_valueCount);
    std::size_t done = 0;
    while (done < m_length && os) {
        const std::size_t piece = std::min(kPieceBytes, m_length - done);
        os.write(reinterpret_cast<const char*>(m_data.data() + done), static_cast<std::streamsize>(piece));
        done += piece;
    }
    return os ? 1 : 0;
}
