/*
 * Encodes and decodes recorded blocks byte by byte, and keeps the store in which each data array
 * fills its own ring of them. StartRecording drops the old arrays, so the array count and then the
 * channels are set after it. Each data point then takes GetRecordPointer, the caller's values and
 * AddRecord, in that order. Record counts and the full mark live in the block bytes themselves,
 * while SArray holds which ring positions are oldest and current. CopyBlock hands out the bytes in
 * use.
 */
#include "link/ScrRecBlockSet.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

void PutWord(BYTE* out, WORD value) {
    out[0] = static_cast<BYTE>(value & 0xFF);
    out[1] = static_cast<BYTE>(value >> 8);
}

WORD GetWord(const BYTE* in) {
    return static_cast<WORD>(in[0] | (in[1] << 8));
}

void PutDword(BYTE* out, DWORD value) {
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<BYTE>(value >> (8 * i));
}

// Each byte is widened before its shift, so a high bit in the top byte does not shift into the
// sign of an int.
DWORD GetDword(const BYTE* in) {
    return static_cast<DWORD>(in[0]) | (static_cast<DWORD>(in[1]) << 8) | (static_cast<DWORD>(in[2]) << 16) |
           (static_cast<DWORD>(in[3]) << 24);
}

} // namespace

namespace NScrRecBlock {

// `out` is written only when all checks pass, so a refused block leaves the caller's header as it
// was.
bool ReadHeader(const BYTE* data, UINT length, SHeader& out) {
    if (!data || length < kHeaderSize)
        return false;
    SHeader header;
    header.array = GetWord(data + kArrayOffset);
    header.channels = GetWord(data + kChannelsOffset);
    header.full = GetWord(data + kFullOffset);
    header.number = GetWord(data + kNumberOffset);
    header.records = GetWord(data + kRecordsOffset);
    // The capacity test comes first because it bounds both numbers: at most 253 records and,
    // unless there are none, 252 channels. UsedSize below then cannot overflow.
    if (header.records > RecordCapacity(header.channels))
        return false;
    // With 3 channels and 63 records, (63 x 4 + 3) x 4 = 1020 bytes must have arrived.
    if (UsedSize(header.records, header.channels) > length)
        return false;
    out = header;
    return true;
}

// Bytes 10 and 11 stay as they are, so the caller clears the block first if they must be 0.
void WriteHeader(BYTE* block, const SHeader& header) {
    PutWord(block + kArrayOffset, header.array);
    PutWord(block + kChannelsOffset, header.channels);
    PutWord(block + kFullOffset, header.full);
    PutWord(block + kNumberOffset, header.number);
    PutWord(block + kRecordsOffset, header.records);
}

DWORD RecordTime(const BYTE* record) {
    return GetDword(record);
}

// Skips the 4-byte time stamp: value 2 starts at byte 12 of the record. `index` is not checked
// against the channel count.
float RecordValue(const BYTE* record, UINT index) {
    const DWORD bits = GetDword(record + 4 + 4 * index);
    float value = 0;
    static_assert(sizeof(value) == sizeof(bits));
    // Copying the bits keeps the float exactly as sent and avoids reading a DWORD through a float
    // pointer.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

} // namespace NScrRecBlock

using namespace NScrRecBlock;

BYTE* ScrRecBlockRecordAt(BYTE* block, UINT channels, UINT n) {
    return block + kHeaderSize + n * RecordSize(channels);
}

const BYTE* ScrRecBlockRecordAt(const BYTE* block, UINT channels, UINT n) {
    return block + kHeaderSize + n * RecordSize(channels);
}

// The extra last slot, index `blockCount`, is the spare, so it exists even with a count of 0.
CScrRecBlockSet::CScrRecBlockSet(UINT blockCount) : m_slots(blockCount + 1), m_blockCount(blockCount) {
    for (TBlock& block : m_slots)
        block.fill(0);
    WriteHeader(Spare().data(), SHeader{});
}

CScrRecBlockSet::~CScrRecBlockSet() = default;

// Arrays without blocks are treated as invalid too, which keeps the modulo in SlotAt from dividing
// by 0.
const CScrRecBlockSet::SArray* CScrRecBlockSet::FindArray(UINT array) const {
    if (array >= m_arrayCount || m_arrays[array].blocks == 0)
        return nullptr;
    return &m_arrays[array];
}

CScrRecBlockSet::SArray* CScrRecBlockSet::FindArray(UINT array) {
    return const_cast<SArray*>(std::as_const(*this).FindArray(array));
}

// `position` may run past the ring's end and wraps: with firstSlot 33 and 33 blocks, position 34
// is slot 34.
CScrRecBlockSet::TBlock& CScrRecBlockSet::SlotAt(const SArray& entry, UINT position) {
    return m_slots[entry.firstSlot + position % entry.blocks];
}

const CScrRecBlockSet::TBlock& CScrRecBlockSet::SlotAt(const SArray& entry, UINT position) const {
    return m_slots[entry.firstSlot + position % entry.blocks];
}

UINT CScrRecBlockSet::GetBlocksPerArray(UINT array) const {
    const SArray* entry = FindArray(array);
    return entry ? entry->blocks : 0;
}

UINT CScrRecBlockSet::GetChannels(UINT array) const {
    const SArray* entry = FindArray(array);
    return entry ? entry->channels : 0;
}

// The same count again changes nothing and keeps the records. To start afresh with an equal count,
// clear first.
void CScrRecBlockSet::SetArrayCount(UINT count) {
    count = std::min(count, kMaxArrays);
    if (count == m_arrayCount)
        return;
    m_arrayCount = count;
    // 100 blocks for 3 arrays give 33 each, from slots 0, 33 and 66; slot 99 stays idle. More
    // arrays than blocks give 0, and then no array is valid. The cap keeps the share within the
    // WORD that stores it.
    const UINT perArray = count == 0 ? 0 : std::min<UINT>(m_blockCount / count, 0xFFFF);
    // Runs over the whole table, so that entries beyond the new count are reset as well.
    for (UINT i = 0; i < kMaxArrays; ++i) {
        SArray& entry = m_arrays[i];
        entry = SArray{};
        entry.firstSlot = m_blockCount;
        if (i >= count || perArray == 0)
            continue;
        entry.blocks = static_cast<WORD>(perArray);
        entry.firstSlot = i * perArray;
        // What an earlier recording left in the slot must not count as records of this one.
        BeginBlock(SlotAt(entry, 0), i, entry, 0);
    }
    m_changed = true;
}

// The whole block is cleared, so the record count and full mark start at 0 and no old values
// remain behind the header.
void CScrRecBlockSet::BeginBlock(TBlock& block, UINT array, const SArray& entry, WORD number) {
    block.fill(0);
    SHeader header;
    header.array = static_cast<WORD>(array);
    header.channels = entry.channels;
    header.number = number;
    WriteHeader(block.data(), header);
}

// The channel count fixes the record size and with it the place of every record, so it may not
// change under records already stored. The block is begun again to carry the new count in its
// header.
void CScrRecBlockSet::SetArrayChannels(UINT array, UINT channels) {
    SArray* entry = FindArray(array);
    if (!entry || channels > kMaxChannels)
        return;
    TBlock& first = SlotAt(*entry, entry->currentPosition);
    if (entry->current != 0 || GetWord(first.data() + kRecordsOffset) != 0)
        return;
    entry->channels = static_cast<WORD>(channels);
    BeginBlock(first, array, *entry, 0);
    m_changed = true;
}

// Array count and channels set before this call are lost. Time stamps count from here.
void CScrRecBlockSet::StartRecording() {
    SetArrayCount(0);
    m_stopwatch.Start();
    m_recording = true;
    m_changed = true;
}

// The blocks stay readable afterwards; only the recording calls stop reaching them.
void CScrRecBlockSet::StopRecording() {
    m_recording = false;
    for (UINT i = 0; i < m_arrayCount; ++i) {
        if (const SArray* entry = FindArray(i))
            PutWord(SlotAt(*entry, entry->currentPosition).data() + kFullOffset, 1);
    }
    m_changed = true;
}

// With 3 blocks, current 2 at position 2 and oldest 0 at position 0, the new block is number 3 at
// position 0, and the oldest becomes 1 at position 1. In a ring of one block, the oldest moves
// along with the current.
void CScrRecBlockSet::AdvanceBlock(UINT array, SArray& entry) {
    const auto number = static_cast<WORD>(entry.current + 1);
    const UINT position = (entry.currentPosition + 1) % entry.blocks;
    // The oldest has to move on before its slot is cleared, or its number would point at the new
    // block.
    if (position == entry.oldestPosition) {
        entry.oldest = static_cast<WORD>(entry.oldest + 1);
        entry.oldestPosition = (entry.oldestPosition + 1) % entry.blocks;
    }
    BeginBlock(SlotAt(entry, position), array, entry, number);
    entry.current = number;
    entry.currentPosition = position;
    m_changed = true;
}

// Asking again without AddRecord gives the same place, as only AddRecord raises the count. The
// spare block offers 1012 bytes after its header, just enough for the largest record of 252
// channels.
BYTE* CScrRecBlockSet::GetRecordPointer(UINT array) {
    SArray* entry = FindArray(array);
    if (!entry || !m_recording)
        return ScrRecBlockRecordAt(Spare().data(), 0, 0);
    // A full block stays current until another record is wanted, so the ring loses its oldest
    // block no sooner than needed.
    if (GetWord(SlotAt(*entry, entry->currentPosition).data() + kFullOffset) != 0)
        AdvanceBlock(array, *entry);
    BYTE* block = SlotAt(*entry, entry->currentPosition).data();
    return ScrRecBlockRecordAt(block, entry->channels, GetWord(block + kRecordsOffset));
}

// The stamp is the time of this call, not of GetRecordPointer. Bytes from 4 on are left alone,
// since the caller has put the values there.
void CScrRecBlockSet::AddRecord(UINT array) {
    SArray* entry = FindArray(array);
    if (!entry || !m_recording)
        return;
    BYTE* block = SlotAt(*entry, entry->currentPosition).data();
    const UINT capacity = RecordCapacity(entry->channels);
    const WORD count = GetWord(block + kRecordsOffset);
    // A record that does not fit was never given a place by GetRecordPointer.
    if (GetWord(block + kFullOffset) != 0 || count >= capacity)
        return;
    PutDword(ScrRecBlockRecordAt(block, entry->channels, count), m_stopwatch.GetElapsed());
    PutWord(block + kRecordsOffset, static_cast<WORD>(count + 1));
    // The mark is set with the last record that fits: 3 channels give 1012 / 16 = 63, so the 63rd
    // record closes the block.
    if (count + 1U >= capacity)
        PutWord(block + kFullOffset, 1);
    m_changed = true;
}

// 0 is also a real block number, so the result alone does not tell an unusable array from a
// recording's start.
WORD CScrRecBlockSet::GetOldestBlock(UINT array) const {
    const SArray* entry = FindArray(array);
    return entry && entry->channels != 0 ? entry->oldest : 0;
}

WORD CScrRecBlockSet::GetCurrentBlock(UINT array) const {
    const SArray* entry = FindArray(array);
    return entry && entry->channels != 0 ? entry->current : 0;
}

WORD CScrRecBlockSet::GetRecordsInCurrentBlock(UINT array) const {
    const SArray* entry = FindArray(array);
    if (!entry || entry->channels == 0)
        return 0;
    return GetWord(SlotAt(*entry, entry->currentPosition).data() + kRecordsOffset);
}

// Both distances are taken modulo 65536, so the lookup holds when block numbers wrap: with oldest
// 65534 and current 1, block 0 has age 2 of 3 kept and lies two positions after the oldest.
std::vector<BYTE> CScrRecBlockSet::CopyBlock(UINT array, WORD blockNumber) const {
    const SArray* entry = FindArray(array);
    const TBlock* block = &Spare();
    if (entry) {
        // Blocks still in the ring are found by their distance from the oldest; any other
        // number falls on the slot it would have had.
        const auto age = static_cast<WORD>(blockNumber - entry->oldest);
        const auto kept = static_cast<WORD>(entry->current - entry->oldest);
        const UINT position = age <= kept ? entry->oldestPosition + age : blockNumber;
        block = &SlotAt(*entry, position);
    }
    const WORD channels = GetWord(block->data() + kChannelsOffset);
    const WORD records = GetWord(block->data() + kRecordsOffset);
    // Both limits keep the copy inside the slot whatever its header says. A block without records
    // still yields its 12 header bytes.
    const UINT used =
        std::min(UsedSize(std::min<UINT>(records, RecordCapacity(channels)), channels), kBlockSize);
    return std::vector<BYTE>(block->begin(), block->begin() + used);
}
