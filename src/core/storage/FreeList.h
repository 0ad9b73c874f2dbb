#pragma once
// The free space of a subset container file: blocks {offset, length} sorted by offset, merged when
// they touch or lie at most one segment header apart, handed out first fit. Its stream form keeps
// room for `capacity` 8-byte records, so that the directory that carries it keeps its size until
// the list outgrows that room.
#include "core/data/DataContainer.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

struct SFreeBlock {
    DWORD offset = 0;
    DWORD length = 0;

    std::uint64_t End() const { return std::uint64_t{offset} + length; }
    bool operator==(const SFreeBlock&) const = default;
};

class CFreeList : public CDataContainer {
public:
    static constexpr WORD kCapacityStep = 50;
    static constexpr WORD kMaxCapacity = 0xFFFF / kCapacityStep * kCapacityStep;

    void Clear() override;
    // 8 bytes per record of the capacity, the two counts and the version byte.
    std::size_t GetSize() const override { return 8u * m_capacity + 5; }
    BYTE GetVersion() const override { return 1; }

    void Add(DWORD offset, DWORD length);
    // The offset of the first block that holds size bytes, taken from its front; 0 when none does.
    DWORD Allocate(DWORD size);
    // Drops every block that starts at or after end.
    void TrimFrom(std::uint64_t end);
    // Takes the spans [start, end) out of the blocks, splitting a block that a span lies inside.
    // Merging swallows gaps of up to one segment header, and an empty sequential segment is exactly
    // that: what is in use must be taken out again after every merge.
    void Exclude(std::vector<std::pair<std::uint64_t, std::uint64_t>> spans);
    // Raises the capacity, if needed, so that `more` further blocks fit without raising it again.
    void ReserveFor(std::size_t more);
    // Raises the capacity to at least `capacity` (a multiple of the step).
    void RaiseCapacity(WORD capacity) { m_capacity = std::max(m_capacity, capacity); }
    // Puts a list read from a file under the rules the writer keeps: a capacity that is a multiple
    // of the step with room for the blocks, both marks and one more block.
    void Normalize();
    // When the blocks would not fit in the largest capacity, the smallest ones are given up: a
    // little space is lost, but the list can always be written.
    void Compact();
    // Drops the blocks for which `bad` is true, asking in offset order.
    template <class Pred> std::size_t DropIf(Pred bad);

    const std::vector<SFreeBlock>& GetBlocks() const { return m_blocks; }
    WORD GetCapacity() const { return m_capacity; }

protected:
    WORD ReadBody(std::istream& is) override;
    WORD WriteBody(std::ostream& os) override;

private:
    static WORD CapacityFor(std::size_t blocks);
    void Sort();
    void Merge();

    std::vector<SFreeBlock> m_blocks;
    WORD m_capacity = kCapacityStep;
};

template <class Pred> std::size_t CFreeList::DropIf(Pred bad) {
    std::vector<SFreeBlock> kept;
    for (const SFreeBlock& block : m_blocks) {
        if (!bad(block))
            kept.push_back(block);
    }
    const std::size_t dropped = m_blocks.size() - kept.size();
    m_blocks = std::move(kept);
    return dropped;
}
