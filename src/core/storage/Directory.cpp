/*
 * Keeps the table that maps each subset type to its place in a container file, together with the
 * list of free space. CDirectoryData parses and writes the raw form, and CDirectory adds look-up,
 * updates and consistency checks over the same entries and free list. Parsing refuses only an
 * impossible count or missing data, so offsets from disk still have to pass CheckEntries or
 * DropBadEntries. DropBadFreeBlocks belongs after DropBadEntries, because it measures blocks
 * against the entries still held. The threshold decides whether a segment header is added to an
 * entry's length, so it must be set before these checks.
 */
#include "core/storage/Directory.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetFile.h"
#include "core/storage/SubsetFileFormat.h"

#include <algorithm>
#include <cstdint>
#include <istream>
#include <limits>
#include <ostream>
#include <string>
#include <utility>

namespace {

// Serves both as the result of a failed look-up and as the filler for unused slots on writing.
// Static lifetime lets FindEntry return it by reference.
const SDirectoryEntry kNoEntry{};

// Half-open: end is the first byte after the range, so ranges that merely touch do not overlap.
struct SRange {
    std::uint64_t start;
    std::uint64_t end;
};

// Against a range 20 to 100, a start of 99 overlaps and a start of 100 does not.
bool Overlaps(const SRange& a, std::uint64_t start, std::uint64_t end) {
    return start < a.end && a.start < end;
}

// The unsigned number stored in the bytes, lowest byte first.
std::uint32_t LittleEndian(const char* bytes, std::size_t size) {
    std::uint32_t value = 0;
    // Runs from the last byte down so that the highest one is shifted in first: bytes 34 12 give
    // 0x12, then 0x1234.
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | static_cast<std::uint8_t>(bytes[i]);
    return value;
}

} // namespace

// The legacy flag stays, so a later read still follows the form of the file.
void CDirectoryData::Clear() {
    entries.clear();
    freeList.Clear();
}

// The count and the whole table are read before entries is touched, so a failure there keeps the
// old entries. A failure in the free list comes after they have been replaced.
bool CDirectoryData::ReadBody(std::istream& is, BYTE version) {
    WORD count = 0;
    if (!NStream::Read(is, count))
        return false;
    // Version 1 has 600 bytes of slots, later versions 14100. All of them are consumed however
    // small the count is, because the free list starts after the last slot.
    const std::size_t slots = version >= 2 ? kSlots : kLegacySlots;
    // Entries past the slots would come from nowhere; a count that claims them is damage.
    if (count > slots || !NStream::CanRead(is, slots * kEntrySize))
        return false;
    // The slots in one read: read field by field they were most of the time a document took to open.
    std::string table(slots * kEntrySize, '\0');
    if (!is.read(table.data(), static_cast<std::streamsize>(table.size())))
        return false;
    entries.clear();
    for (std::size_t slot = 0; slot < count; ++slot) {
        const char* at = table.data() + slot * kEntrySize;
        // A slot holds the type in bytes 0 to 1, the offset in 2 to 5 and the length in 6 to 9.
        // Decoding by byte keeps struct padding and host byte order out of it.
        entries.push_back(SDirectoryEntry{static_cast<WORD>(LittleEndian(at, 2)),
                                          static_cast<DWORD>(LittleEndian(at + 2, 4)),
                                          static_cast<DWORD>(LittleEndian(at + 6, 4))});
    }
    freeList.Clear();
    if (legacy)
        return true;
    return freeList.Read(is) != 0;
}

// Writes the current form even when legacy is set. The count must not exceed kSlots, or ReadBody
// would refuse the result; ReadBody and SetEntry both hold to that limit.
bool CDirectoryData::WriteBody(std::ostream& os) {
    NStream::Write(os, static_cast<WORD>(entries.size()));
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const SDirectoryEntry& entry = slot < entries.size() ? entries[slot] : kNoEntry;
        NStream::Write(os, entry.type);
        NStream::Write(os, entry.offset);
        NStream::Write(os, entry.length);
    }
    return os && freeList.Write(os) != 0;
}

CDirectory::CDirectory() = default;

CDirectory::CDirectory(CSubsetFile& file, bool legacy) {
    // Has to come before the read, because the body reader consults the flag to decide whether a
    // free list follows.
    m_data.legacy = legacy;
    m_result = file.ReadItem(*this);
}

WORD CDirectory::GetSubsetType() const {
    return NSubsetFile::kDirectoryType;
}

void CDirectory::Clear() {
    m_data.Clear();
    m_result = 1;
}

WORD CDirectory::ReadBody(std::istream& is) {
    return m_data.ReadBody(is, GetVersionByte()) ? 1 : 0;
}

WORD CDirectory::WriteBody(std::ostream& os) {
    return m_data.WriteBody(os) ? 1 : 0;
}

const SDirectoryEntry& CDirectory::FindEntry(WORD type) const {
    // Type 0 marks an empty slot, so a zero entry that came in from disk must not be found as a
    // subset.
    if (type == 0)
        return kNoEntry;
    const auto found = std::find_if(m_data.entries.begin(), m_data.entries.end(),
                                    [type](const SDirectoryEntry& entry) { return entry.type == type; });
    return found == m_data.entries.end() ? kNoEntry : *found;
}

// Updating an entry does not give its old space to the free list; that is left to the caller.
bool CDirectory::SetEntry(WORD type, DWORD offset, DWORD length) {
    if (type == 0)
        return false;
    for (SDirectoryEntry& entry : m_data.entries) {
        if (entry.type == type) {
            entry.offset = offset;
            entry.length = length;
            return true;
        }
    }
    // Tested after the search, so a full directory can still update the types it already holds.
    if (IsFull())
        return false;
    m_data.entries.push_back({type, offset, length});
    return true;
}

void CDirectory::RemoveEntry(WORD type) {
    auto found = std::find_if(m_data.entries.begin(), m_data.entries.end(),
                              [type](const SDirectoryEntry& entry) { return entry.type == type; });
    if (type == 0 || found == m_data.entries.end())
        return;
    // Below the threshold the length leaves out the segment header. With the threshold at 2000,
    // type 500 of length 100 frees 100 bytes plus the header, and type 2500 frees exactly 100.
    const DWORD header = type < m_threshold ? NSubsetFile::kSegmentHeaderSize : 0;
    m_data.freeList.Add(found->offset, found->length + header);
    // Comes last, because it overwrites or pops the element that found points to.
    TakeEntry(type);
}

// The last entry fills the gap, so slot order changes: taking A out of A, B, C leaves C, B.
// Indexes and references into the entries must not be kept across this call.
void CDirectory::TakeEntry(WORD type) {
    auto found = std::find_if(m_data.entries.begin(), m_data.entries.end(),
                              [type](const SDirectoryEntry& entry) { return entry.type == type; });
    if (type == 0 || found == m_data.entries.end())
        return;
    *found = m_data.entries.back();
    m_data.entries.pop_back();
}

std::uint64_t CDirectory::GetEntryEnd(const SDirectoryEntry& entry, DWORD headerSize) const {
    // Widened before adding: offset 0xFFFFFFF0 and length 0x20 give 0x100000010, which fails a
    // file size check, where 32 bits would wrap to 0x10.
    const std::uint64_t end = std::uint64_t{entry.offset} + entry.length;
    return entry.type < m_threshold ? end + headerSize : end;
}

std::uint64_t CDirectory::GetUsedEnd(std::uint64_t start, DWORD headerSize) const {
    std::uint64_t end = start;
    for (const SDirectoryEntry& entry : m_data.entries)
        end = std::max(end, GetEntryEnd(entry, headerSize));
    return end;
}

std::set<WORD> CDirectory::GetTypes() const {
    std::set<WORD> types;
    for (const SDirectoryEntry& entry : m_data.entries)
        types.insert(entry.type);
    return types;
}

bool CDirectory::CheckEntries(std::uint64_t fileSize, std::uint64_t directoryStart,
                              std::uint64_t directoryEnd) const {
    // With the header and the directory's own segment among the ranges, the neighbour test below
    // also catches entries that run into them.
    std::vector<SRange> ranges{{0, NSubsetFile::kFileHeaderSize}, {directoryStart, directoryEnd}};
    std::set<WORD> seen;
    for (const SDirectoryEntry& entry : m_data.entries) {
        if (entry.type == 0 || entry.type == NSubsetFile::kDirectoryType || !seen.insert(entry.type).second)
            return false;
        // A sequential segment's length covers its own header.
        if (entry.type >= m_threshold && entry.length < NSubsetFile::kSegmentHeaderSize)
            return false;
        const std::uint64_t end = GetEntryEnd(entry);
        if (end > fileSize)
            return false;
        ranges.push_back({entry.offset, end});
    }
    std::sort(ranges.begin(), ranges.end(),
              [](const SRange& a, const SRange& b) { return a.start < b.start; });
    // Comparing neighbours is enough: as long as no pair has failed, the previous range has the
    // largest end so far. After 0 to 20 and 50 to 80, a range starting at 80 passes and one at 79
    // fails.
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i].start < ranges[i - 1].end)
            return false;
    }
    return true;
}

// Earlier slots win. With entries at 100 to 200, 150 to 250 and 200 to 300, the second goes and
// the third stays, since a dropped entry never enters taken or seen. The space of dropped entries
// is not added to the free list.
std::size_t CDirectory::DropBadEntries(std::uint64_t fileSize, std::uint64_t directoryStart,
                                       std::uint64_t directoryEnd) {
    std::vector<SRange> taken{{0, NSubsetFile::kFileHeaderSize}, {directoryStart, directoryEnd}};
    const auto overlapsTaken = [&](std::uint64_t start, std::uint64_t end) {
        return std::any_of(taken.begin(), taken.end(),
                           [&](const SRange& range) { return Overlaps(range, start, end); });
    };
    std::set<WORD> seen;
    std::vector<SDirectoryEntry> kept;
    for (const SDirectoryEntry& entry : m_data.entries) {
        const std::uint64_t end = GetEntryEnd(entry);
        const bool bad = entry.type == 0 || entry.type == NSubsetFile::kDirectoryType ||
                         seen.count(entry.type) != 0 ||
                         (entry.type >= m_threshold && entry.length < NSubsetFile::kSegmentHeaderSize) ||
                         end > fileSize || overlapsTaken(entry.offset, end);
        if (bad)
            continue;
        seen.insert(entry.type);
        taken.push_back({entry.offset, end});
        kept.push_back(entry);
    }
    const std::size_t dropped = m_data.entries.size() - kept.size();
    m_data.entries = std::move(kept);
    return dropped;
}

std::size_t CDirectory::DropBadFreeBlocks(std::uint64_t fileSize, std::uint64_t directoryStart,
                                          std::uint64_t directoryEnd) {
    std::vector<SRange> live{{0, NSubsetFile::kFileHeaderSize}, {directoryStart, directoryEnd}};
    for (const SDirectoryEntry& entry : m_data.entries)
        live.push_back({entry.offset, GetEntryEnd(entry)});
    std::sort(live.begin(), live.end(), [](const SRange& a, const SRange& b) { return a.start < b.start; });
    // The largest end among the ranges up to each one, so that one search finds any overlap.
    std::vector<std::uint64_t> reach(live.size());
    // Entries may overlap here, so the last range before a block need not reach furthest. Ranges 0
    // to 20, 30 to 90 and 40 to 50 give 20, 90, 90, and a block at 60 to 70 is caught by the 90.
    for (std::size_t i = 0; i < live.size(); ++i)
        reach[i] = std::max(live[i].end, i > 0 ? reach[i - 1] : 0);
    const auto overlapsLive = [&](std::uint64_t start, std::uint64_t end) {
        // Ranges starting before `end`; the last of them reaching past `start` overlaps.
        const auto after =
            std::lower_bound(live.begin(), live.end(), end,
                             [](const SRange& range, std::uint64_t at) { return range.start < at; });
        const std::size_t count = static_cast<std::size_t>(after - live.begin());
        return count > 0 && reach[count - 1] > start;
    };
    std::uint64_t previousEnd = 0;
    // The blocks are sorted by offset, so an overlap with an earlier block shows against the last
    // one kept.
    return m_data.freeList.DropIf([&](const SFreeBlock& block) {
        const std::uint64_t start = block.offset;
        const std::uint64_t end = block.End();
        const bool bad =
            block.length == 0 || end > fileSize || start < previousEnd || overlapsLive(start, end);
        // Moves only for a kept block, so a dropped one with a huge end cannot condemn those after
        // it.
        if (!bad)
            previousEnd = end;
        return bad;
    });
}

// The live ranges come from this directory's entries, whichever list is passed in, and only that
// list changes.
void CDirectory::KeepOffLive(CFreeList& list, std::uint64_t directoryStart,
                             std::uint64_t directoryEnd) const {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> live{{0, NSubsetFile::kFileHeaderSize},
                                                              {directoryStart, directoryEnd}};
    live.reserve(m_data.entries.size() + 2);
    for (const SDirectoryEntry& entry : m_data.entries)
        live.emplace_back(entry.offset, GetEntryEnd(entry));
    list.Exclude(std::move(live));
}

// Runs the dropping pass on a copy and reports whether anything went. The maximum file size
// switches off the past-the-file test, but a block of length zero still counts.
bool CDirectory::FreeListOverlapsLive(std::uint64_t directoryStart, std::uint64_t directoryEnd) const {
    CDirectory probe;
    probe.m_data = m_data;
    // GetEntryEnd depends on the threshold; with the default one, some live ranges could end a
    // header too early or too late.
    probe.m_threshold = m_threshold;
    return probe.DropBadFreeBlocks(std::numeric_limits<std::uint64_t>::max(), directoryStart, directoryEnd) !=
           0;
}

WORD CDirectory::WriteTo(CSubsetFile& file) {
    m_result = file.WriteSubset(*this) ? 1 : 0;
    return m_result;
}
