#pragma once
// Recorded data blocks. While an analysis script runs, the unit records data points into up to
// 128 data arrays, each a ring of 1024-byte blocks; the program fetches them block by block
// (script message 2, answered by message 13 with the used part of one block).
//
// Block layout, little-endian:
//   0  u16 data array index
//   2  u16 channels c (values per record)
//   4  u16 full (1 when no further record fits or the recording ended)
//   6  u16 block number within the array, counting up from 0 for the whole recording
//   8  u16 records in the block
//   10 2 bytes not written
//   12 records of (c + 1) x 4 bytes: u32 milliseconds since the recording started, then c
//      values of 4 bytes (f32 as the simulated unit writes them)
//
// CScrRecBlockSet is the store the simulated unit records into and answers requests from.
#include "core/runtime/Stopwatch.h"
#include "platform/runtime/WinTypes.h"

#include <array>
#include <vector>

namespace NScrRecBlock {

constexpr UINT kBlockSize = 1024;
constexpr UINT kHeaderSize = 12;
constexpr UINT kMaxArrays = 128;
constexpr UINT kArrayOffset = 0;
constexpr UINT kChannelsOffset = 2;
constexpr UINT kFullOffset = 4;
constexpr UINT kNumberOffset = 6;
constexpr UINT kRecordsOffset = 8;
// The most values a record may carry and still fit a block once.
constexpr UINT kMaxChannels = (kBlockSize - kHeaderSize) / 4 - 1;

constexpr UINT RecordSize(UINT channels) {
    return (channels + 1) * 4;
}
// 0 for a channel count whose record does not fit a block.
constexpr UINT RecordCapacity(UINT channels) {
    return channels > kMaxChannels ? 0 : (kBlockSize - kHeaderSize) / RecordSize(channels);
}
// The bytes of a block that message 13 carries.
constexpr UINT UsedSize(UINT records, UINT channels) {
    return (records * (channels + 1) + 3) * 4;
}

struct SHeader {
    WORD array = 0;
    WORD channels = 0;
    WORD full = 0;
    WORD number = 0;
    WORD records = 0;
};

// Reads a received block's header; false when the bytes are too few for the header or for the
// records it declares, or the records would not fit a block. Only then may the records be read.
bool ReadHeader(const BYTE* data, UINT length, SHeader& out);
void WriteHeader(BYTE* block, const SHeader& header);

// Reading a record: its time stamp and value i (0-based) of a block checked by ReadHeader.
DWORD RecordTime(const BYTE* record);
float RecordValue(const BYTE* record, UINT index);

} // namespace NScrRecBlock

// Where record n of a block with c channels starts.
BYTE* ScrRecBlockRecordAt(BYTE* block, UINT channels, UINT n);
const BYTE* ScrRecBlockRecordAt(const BYTE* block, UINT channels, UINT n);

class CScrRecBlockSet {
public:
    // `blockCount` blocks shared out among the arrays, plus one spare block that takes
    // whatever is addressed to no valid array.
    explicit CScrRecBlockSet(UINT blockCount);
    virtual ~CScrRecBlockSet();
    CScrRecBlockSet(const CScrRecBlockSet&) = delete;
    CScrRecBlockSet& operator=(const CScrRecBlockSet&) = delete;

    // At most 128 arrays; a new count shares the blocks out afresh (blocks / count each) and
    // forgets every array's records and channels.
    void SetArrayCount(UINT count);
    void Clear() { SetArrayCount(0); }
    // Only before the array holds a record; a channel count whose record would not fit a block
    // is refused.
    void SetArrayChannels(UINT array, UINT channels);

    void StartRecording();
    // Marks the current block of every array full.
    void StopRecording();
    bool IsRecording() const { return m_recording; }

    // Where the array's next record goes (values from byte 4 of it on); a new block is begun
    // when the current one is full, overwriting the oldest when the ring is used up. The
    // spare block's first record for an invalid array, one without blocks, or while not
    // recording.
    BYTE* GetRecordPointer(UINT array);
    // Stamps the time into the record GetRecordPointer gave and counts it.
    void AddRecord(UINT array);

    // 0 for an invalid array or one without channels.
    WORD GetOldestBlock(UINT array) const;
    WORD GetCurrentBlock(UINT array) const;
    WORD GetRecordsInCurrentBlock(UINT array) const;
    // The used part of a block; the spare block's for an invalid array.
    std::vector<BYTE> CopyBlock(UINT array, WORD blockNumber) const;

    UINT GetArrayCount() const { return m_arrayCount; }
    UINT GetBlockCount() const { return m_blockCount; }
    UINT GetBlocksPerArray(UINT array) const;
    UINT GetChannels(UINT array) const;
    // Set by every change, for the owner to notice.
    bool IsChanged() const { return m_changed; }
    void ResetChanged() { m_changed = false; }

private:
    using TBlock = std::array<BYTE, NScrRecBlock::kBlockSize>;

    struct SArray {
        WORD oldest = 0;
        WORD current = 0;
        WORD blocks = 0;
        WORD channels = 0;
        UINT firstSlot = 0;
        // Ring positions of the oldest and current blocks, kept apart from the numbers so that
        // the ring stays in order when the 16-bit block number wraps.
        UINT oldestPosition = 0;
        UINT currentPosition = 0;
    };

    const SArray* FindArray(UINT array) const;
    SArray* FindArray(UINT array);
    TBlock& SlotAt(const SArray& entry, UINT position);
    const TBlock& SlotAt(const SArray& entry, UINT position) const;
    TBlock& Spare() { return m_slots[m_blockCount]; }
    const TBlock& Spare() const { return m_slots[m_blockCount]; }
    void BeginBlock(TBlock& block, UINT array, const SArray& entry, WORD number);
    void AdvanceBlock(UINT array, SArray& entry);

    std::vector<TBlock> m_slots;
    UINT m_blockCount;
    UINT m_arrayCount = 0;
    std::array<SArray, NScrRecBlock::kMaxArrays> m_arrays{};
    bool m_recording = false;
    CStopwatch m_stopwatch;
    bool m_changed = false;
};
