/*
 * Keeps the unused stretches of a container file as blocks of offset and length, sorted by offset.
 * Add and Normalize merge neighbours, Allocate hands out space from the blocks, and Exclude and
 * TrimFrom take away what is not free. m_capacity counts the records of the stream form; it must
 * cover the blocks and both marks or WriteBody refuses, so the code that adds blocks raises it.
 * ReadBody only sorts what it reads; Normalize then merges and limits it.
 */
#include "core/storage/FreeList.h"

#include "core/data/ByteStream.h"
#include "core/storage/SubsetFileFormat.h"

#include <algorithm>
#include <istream>
#include <ostream>

namespace {

constexpr DWORD kFirstMark = 0xFFFFFFFF;
constexpr DWORD kLastMark = 0x7FFFFFFF;
// The two marks around the blocks in the stream form.
constexpr std::size_t kMarkRecords = 2;

} // namespace

void CFreeList::Clear() {
    m_blocks.clear();
    m_capacity = kCapacityStep;
}

WORD CFreeList::CapacityFor(std::size_t blocks) {
    // Room for the blocks, both marks and at least one more block.
    const std::size_t needed = ((blocks + kMarkRecords) / kCapacityStep + 1) * kCapacityStep;
    // The upper limit is the largest multiple of the step that a WORD can hold, so the cast cannot
    // wrap.
    return static_cast<WORD>(std::min<std::size_t>(needed, 0xFFFF / kCapacityStep * kCapacityStep));
}

void CFreeList::Sort() {
    std::sort(m_blocks.begin(), m_blocks.end(), [](const SFreeBlock& a, const SFreeBlock& b) {
        return a.offset != b.offset ? a.offset < b.offset : a.length < b.length;
    });
}

// Needs the blocks sorted by offset, since each is compared only with the last merged one. Blocks
// {100, 50} and {150, 30} touch at 150 and become {100, 80}. Taking the larger end keeps a block
// that lies inside its predecessor from shortening it.
void CFreeList::Merge() {
    if (m_blocks.empty())
        return;
    std::vector<SFreeBlock> merged;
    merged.push_back(m_blocks.front());
    for (std::size_t i = 1; i < m_blocks.size(); ++i) {
        SFreeBlock& current = merged.back();
        const SFreeBlock& next = m_blocks[i];
        // A gap that could hold no more than a segment header is of no use on its own.
        if (next.offset <= current.End() + NSubsetFile::kSegmentHeaderSize) {
            current.length = static_cast<DWORD>(std::max(current.End(), next.End()) - current.offset);
            continue;
        }
        merged.push_back(next);
    }
    m_blocks = std::move(merged);
}

void CFreeList::Add(DWORD offset, DWORD length) {
    if (length == 0)
        return;
    m_blocks.push_back({offset, length});
    Sort();
    Merge();
    m_capacity = std::max(m_capacity, CapacityFor(m_blocks.size()));
}

// Takes the first block that is long enough and cuts from its front: size 30 from {100, 80}
// returns 100 and leaves {130, 50}, so the order by offset holds. The result 0 means that nothing
// was allocated.
DWORD CFreeList::Allocate(DWORD size) {
    if (size == 0 || size >= kLastMark)
        return 0;
    const auto fits = std::find_if(m_blocks.begin(), m_blocks.end(),
                                   [size](const SFreeBlock& block) { return block.length >= size; });
    if (fits == m_blocks.end())
        return 0;
    const DWORD offset = fits->offset;
    fits->offset += size;
    fits->length -= size;
    if (fits->length == 0)
        m_blocks.erase(fits);
    return offset;
}

// Goes by the start alone: a block that begins before end stays whole.
void CFreeList::TrimFrom(std::uint64_t end) {
    std::erase_if(m_blocks, [end](const SFreeBlock& block) { return block.offset >= end; });
}

void CFreeList::Exclude(std::vector<std::pair<std::uint64_t, std::uint64_t>> spans) {
    std::erase_if(spans, [](const auto& span) { return span.second <= span.first; });
    if (spans.empty() || m_blocks.empty())
        return;
    std::sort(spans.begin(), spans.end());
    // The largest end up to each span, so that one search finds the first span reaching a block.
    std::vector<std::uint64_t> reach(spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i)
        reach[i] = std::max(spans[i].second, i > 0 ? reach[i - 1] : 0);
    std::vector<SFreeBlock> kept;
    kept.reserve(m_blocks.size());
    // Keeps what the spans leave of each block. From 100 to 200, with spans 120 to 140 and 180 to
    // 250, the pieces {100, 20} and {140, 40} remain.
    for (const SFreeBlock& block : m_blocks) {
        std::uint64_t start = block.offset;
        const std::uint64_t end = block.End();
        // reach does not decrease, which the binary search needs. The spans it skips all end at or
        // before start.
        auto span = spans.begin() + (std::upper_bound(reach.begin(), reach.end(), start) - reach.begin());
        for (; span != spans.end() && span->first < end && start < end; ++span) {
            if (span->second <= start)
                continue;
            if (span->first > start)
                kept.push_back({static_cast<DWORD>(start), static_cast<DWORD>(span->first - start)});
            start = std::max(start, span->second);
        }
        if (start < end)
            kept.push_back({static_cast<DWORD>(start), static_cast<DWORD>(end - start)});
    }
    m_blocks = std::move(kept);
    m_capacity = std::max(m_capacity, CapacityFor(m_blocks.size()));
}

// Merging comes before Compact, because fewer blocks may already fit and then no space is dropped.
void CFreeList::Normalize() {
    const std::size_t rounded = (std::size_t{m_capacity} + kCapacityStep - 1) / kCapacityStep * kCapacityStep;
    m_capacity = static_cast<WORD>(std::min<std::size_t>(rounded, kMaxCapacity));
    Merge();
    Compact();
    m_capacity = std::max(m_capacity, CapacityFor(m_blocks.size()));
}

void CFreeList::Compact() {
    // Room for both marks and one more block, as Add keeps it.
    constexpr std::size_t kMostBlocks = kMaxCapacity - kMarkRecords - 1;
    if (m_blocks.size() <= kMostBlocks)
        return;
    std::vector<SFreeBlock> bySize = m_blocks;
    // Puts the longest blocks in front, in no particular order, so the smallest are the ones given
    // up. Sort must follow, as Merge and Exclude rely on the order by offset.
    std::nth_element(bySize.begin(), bySize.begin() + static_cast<std::ptrdiff_t>(kMostBlocks), bySize.end(),
                     [](const SFreeBlock& a, const SFreeBlock& b) { return a.length > b.length; });
    bySize.resize(kMostBlocks);
    m_blocks = std::move(bySize);
    Sort();
}

void CFreeList::ReserveFor(std::size_t more) {
    m_capacity = std::max(m_capacity, CapacityFor(m_blocks.size() + more));
}

WORD CFreeList::ReadBody(std::istream& is) {
    WORD capacity = 0;
    WORD inUse = 0;
    if (!NStream::Read(is, capacity) || !NStream::Read(is, inUse))
        return 0;
    // Records in use beyond the room the list has can only come from damage.
    if (inUse > capacity || !NStream::CanRead(is, 8u * capacity))
        return 0;
    // A failure before this point leaves the list as it was; a later one leaves it partly filled.
    m_blocks.clear();
    const std::size_t blocks = inUse >= kMarkRecords ? inUse - kMarkRecords : 0;
    for (std::size_t record = 0; record < capacity; ++record) {
        SFreeBlock block;
        if (!NStream::Read(is, block.offset) || !NStream::Read(is, block.length))
            return 0;
        // Record 0 is the first mark and the blocks follow it. The last mark and the unused
        // records are read as well, so that the stream ends up behind the list.
        if (record >= 1 && record <= blocks)
            m_blocks.push_back(block);
    }
    m_capacity = capacity;
    Sort();
    return 1;
}

WORD CFreeList::WriteBody(std::ostream& os) {
    const std::size_t inUse = m_blocks.size() + kMarkRecords;
    if (inUse > m_capacity)
        return 0;
    NStream::Write(os, m_capacity);
    NStream::Write(os, static_cast<WORD>(inUse));
    NStream::Write(os, kFirstMark);
    NStream::Write(os, DWORD{0});
    for (const SFreeBlock& block : m_blocks) {
        NStream::Write(os, block.offset);
        NStream::Write(os, block.length);
    }
    NStream::Write(os, kLastMark);
    NStream::Write(os, DWORD{0});
    // Unused records are written as zeros, so the body takes 4 + 8 * m_capacity bytes however many
    // blocks there are.
    for (std::size_t record = inUse; record < m_capacity; ++record) {
        NStream::Write(os, DWORD{0});
        NStream::Write(os, DWORD{0});
    }
    return os ? 1 : 0;
}
